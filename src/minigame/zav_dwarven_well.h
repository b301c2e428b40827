#pragma once
// The dwarven well: a block well in which the player digs through a wall of coloured blocks.
// A click on a group of two or more connected blocks of one colour breaks it (shards and
// particles, the blocks above hop and fall); a click on a special fires it. The level is won
// (the well freezes) when nothing destructible is left; a stuck level offers a restart.
#include <memory>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"
#include "graphics/sprite_batch.h"
#include "platform/lua/weak_target.h"
#include "scene/base_well.h"
#include "scene/transient_backdrop.h"
#include "scene/well_editor.h"
#include "ui/ui_number.h"
#include "ui/ui_sprite.h"

struct lua_State;
class ZAVDwarvenUI;
class ZAVDwarvenBlock;
namespace part2d {
class Part2D;
}
namespace vfx {
class VFXShatterTriFX;
}
namespace ui {
class UIWidget;
}

class ZAVDwarvenWell : public well::GameWell,
                       public well::EditableWell,
                       public backdrop::TransientAddon,
                       public lua::WeakTarget {
 public:
  static constexpr int32_t kColumns = 25;
  static constexpr int32_t kRows = 19;
  static constexpr int32_t kKeyF6 = 117;
  static constexpr const char* kNoMovesScript = "START_POPUP('no_moves_left','PromptBG')";
  static constexpr const char* kNoMovesCloseScript = "END_POPUP('no_moves_left','PromptBG')";

  struct BackgroundTile {
    ui::UISprite sprite;
    int32_t hasTile = 0;
    int32_t column = 0;
    int32_t row = 0;
  };

  explicit ZAVDwarvenWell(int32_t gameValue);
  ~ZAVDwarvenWell() override;

  // ---- the well table
  void Clear() override;
  void OnSettled() override;
  well::BaseBlock* CreateBlock(const std::string& type, const std::string& colour, int32_t column, int32_t row,
                               int32_t width, int32_t height) override;
  bool Save(const std::string& file) override;
  using well::GameWell::Save;
  void Render() override;
  void Update(float dt) override;
  void WriteGameData(WriteLua& writer) override;
  void ReadGameData(lua_State* L) override;
  // The file's background picture becomes the well's background name.
  void ReadInfo(lua_State* L) override;
  bool IsEditing() const override { return m_pEditor != nullptr; }
  // Blocks settle only while no editor is open.
  void SettleBlocks() override;

  // ---- the editable table
  bool SetBackgroundImage(const std::string& name) override;
  void OnMouseDown(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void OnMouseMove(const math::Vec2& from, const math::Vec2& to) override;
  void OnKey(const input::KeyState& key) override;
  void SetEditorOpen(bool open) override;
  well::BaseWell* GetWell() override { return this; }
  well::BaseDecoration* CreateDecoration(const std::string& picture) override;
  using well::GameWell::CreateDecoration;
  well::BaseDecoration* FindDecorationAt(const math::Vec2& pos) override;
  void RemoveDecoration(well::BaseDecoration* decoration) override;
  well::BaseBlock* CreateBlock(const std::string& type) override;
  std::string GetFileName() override { return m_FileName; }

  // ---- the game
  bool LoadLevel(const std::string& levelFile, const std::string& backgroundFile);
  void StartLevel();
  void ResetLevel();
  void RenderEffects();
  // Mouse down by button index (any button) and key by code, as the host forwards them.
  void OnMouseDown(int32_t button, const math::Vec2& pos);
  void OnKey(int32_t key);

  int32_t FindGroup(const math::Vec2& pos, std::vector<well::BaseBlock*>& list, bool tag);
  void UntagGroup(std::vector<well::BaseBlock*>& list);
  bool PreviewQuota(int32_t size);
  bool AllQuotasMet() const;
  bool IsStill() const;
  void CheckMoves();
  bool NothingLeftToClear() const;
  void ReloadAfterNoMoves();
  void BuildBackgroundTiles();
  void UpdateBackgroundTile(int32_t cell, bool clear);
  void ConvertSpecialsForEditor();
  void RenderEffectPreview();

  bool IsEditorOpen() const { return m_pEditor != nullptr; }
  int32_t GetGroupColour() const { return m_GroupColour; }
  ZAVDwarvenUI* GetHUD() const { return m_pHUD.get(); }

  // The class "ZAVDwarvenWell" with "ResetLevel", and "GetDwarvenWell" for the well in play.
  static void RegisterLuaBindings(lua_State* L);
  // The well the running collapse game plays (null when none).
  static ZAVDwarvenWell* GetCurrent();
  static void SetCurrent(ZAVDwarvenWell* well);

  std::vector<std::unique_ptr<BackgroundTile>> m_BackgroundTiles;
  // The tiles' and blocks' quads go out through it (null: one by one).
  std::unique_ptr<SpriteBatch> m_pBatch = std::make_unique<SpriteBatch>();
  std::vector<well::BaseBlock*> m_HoverGroup;
  bool m_bPreviewShowing = false;
  ui::UISprite m_PreviewSprite;
  math::Counter m_SettleCheck{0.25f};
  ui::UINumber m_ClickNumber;
  math::Vec2 m_ClickNumberPos;
  float m_PulseTime = 0.0f;
  float m_PulseScale = 1.0f;
  bool m_bPointerOverWell = false;
  bool m_bPulseActive = false;
  int32_t m_HoverSize = 0;
  bool m_bHoverMeetsQuota = false;
  int32_t m_Quotas[6] = {};
  int32_t m_QuotaCount = 0;
  int32_t m_Clicks = 0;
  math::Counter m_EndCounter{0.25f};
  int32_t m_GroupColour = 33;
  std::unique_ptr<ZAVDwarvenUI> m_pHUD;
  bool m_bReloadPending = false;
  std::string m_LevelFile;
  std::string m_BackgroundFile;
  bool m_bNoMovesShown = false;
  float m_IdleTimer = 0.0f;
  part2d::Part2D* m_pParticles = nullptr;
  std::vector<std::unique_ptr<vfx::VFXShatterTriFX>> m_Shatters;
  math::Vec2 m_PointerPos{0.0f, 0.0f};
  // A level has loaded and started: only then can the well be stuck or won.
  bool m_bLevelReady = false;

 private:
  // The no-moves popup's button that the well hooked, so that it can be unhooked.
  ui::UIWidget* m_pPromptOK = nullptr;
  lua::WeakToken* m_pPromptToken = nullptr;
  void UnhookPrompt();
  void RemoveFromHoverGroup(const well::BaseBlock* block);

 public:
  void RemoveDeadBlocks() override;
  void RemoveBlock(well::BaseBlock* block, bool del) override;
};
