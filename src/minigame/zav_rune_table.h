#pragma once
// The rune mahjong board: layered tiles with rune faces; pairs of free tiles of one rune are
// removed, a pair of end runes finishes the board, tray tiles become powers. It deals the faces
// from the level's weights, animates deal, flight and pop-out, keeps a one-action undo log,
// drives the panel counters and hosts the board editor.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "minigame/zav_rune_tile.h"
#include "platform/lua/weak_target.h"
#include "scene/table_base.h"
#include "scene/table_editor.h"
#include "scene/table_shuffle.h"
#include "scene/vfx_shatter.h"

struct lua_State;
namespace vfx {
class VFXShatterFXBase;
}
namespace ui {
class UIWidget;
}

class ZAVRuneTable;

class ZAVRuneSFX : public tabletop::TableSFX {
 public:
  explicit ZAVRuneSFX(tabletop::TableBase* table) : TableSFX(table) {}
  ~ZAVRuneSFX() override;
  void Update(float dt) override;
  void Render() override;
  // The seven sets: explode, pop-in, pop-out, match 1 to 4.
  void LoadEffects();

  void BurstExplode(int32_t count, const math::Vec2& position, const math::Vec2& size);
  void BurstPopIn(int32_t count, const math::Vec2& position, const math::Vec2& size);
  void BurstPopOut(int32_t count, const math::Vec2& position, const math::Vec2& size);
  void BurstMatch(int32_t count, const math::Vec2& position, const math::Vec2& size);
  void ShatterFace(tabletop::TableTile* tile, const math::Vec2& position);

  tabletop::Part2DSFXSet* m_pExplode = nullptr;
  tabletop::Part2DSFXSet* m_pPopIn = nullptr;
  tabletop::Part2DSFXSet* m_pPopOut = nullptr;
  tabletop::Part2DSFXSet* m_pMatch[4] = {};
  std::vector<std::unique_ptr<vfx::VFXShatterFXBase>> m_Shatters;
};

// The shared pace of the deal-in and the pop-out: one stone per step, a delay between steps.
template <class Base>
class RuneShuffle : public Base {
 public:
  RuneShuffle(ZAVRuneTable* table, float delay) : m_Delay(delay), m_pTable(table) {}

  float m_Delay;
  float m_Timer = 0.0f;
  ZAVRuneTable* m_pTable;

 protected:
  // On to the next moving entry with the sound and a new delay; true once past the last.
  bool StepToNext() {
    if (!this->NextEntry()) this->m_bFinished = true;
    m_Timer = m_Delay;
    this->PlaySound();
    return this->m_bFinished;
  }
};

// Tiles land on their cells one after the other, each coming from the next screen corner.
class RuneShuffleIn : public RuneShuffle<tabletop::TableShuffle> {
 public:
  using RuneShuffle::RuneShuffle;
  void Start(float x, float y, float speed) override;
  bool Update(float dt) override;

  // Next start corner, shared by every deal-in.
  static int32_t s_Corner;
};

// Tiles vanish one after the other, optionally taken off the board.
class RuneShuffleRemove : public RuneShuffle<tabletop::TableShuffleBackward> {
 public:
  RuneShuffleRemove(ZAVRuneTable* table, float delay, bool removeTiles)
      : RuneShuffle(table, delay), m_bRemoveTiles(removeTiles) {}
  void Start(float x, float y, float speed) override;
  bool Update(float dt) override;

  bool m_bRemoveTiles;
};

class ZAVRuneEditor : public tabletop::TableEditor {
 public:
  using TableEditor::TableEditor;
  void OnKey(int32_t key) override;
  // The options panel's list takes the wheel first.
  void OnMouseWheel(int32_t step, const math::Vec2& position) override;
};

class ZAVRuneTable : public tabletop::TableBase, public lua::WeakTarget {
 public:
  static constexpr int32_t kEndRune = 24;
  static constexpr int32_t kTraySlots = 5;
  static constexpr const char* kNoMovesScript =
      "CreatePrompt('NO_MORE_MOVES_PROMPT', 'NO_MORE_MOVES', 'GetRunejongBoard():EndRJ(false)')";

  ZAVRuneTable();
  ~ZAVRuneTable() override;

  void Update(float dt) override;
  bool Save(const std::string& file) override;
  using TableBase::Save;
  void Clear(int32_t flags) override;
  using TableBase::Clear;
  tabletop::TableTile* CreateTile(const std::string& name, int32_t value) override;
  void OnMouseButton(int32_t button, const math::Vec2& position) override;
  void OnMouseMove(const math::Vec2& from, const math::Vec2& to) override;
  void OnMouseWheel(int32_t, const math::Vec2&) override {}
  void OnKey(int32_t key) override;
  virtual void RenderWithEditorOverlay();
  virtual void OnMouseHeld(int32_t button, const math::Vec2& position);
  virtual void SetBackground(const std::string& image) { SetBackgroundImage(image); }

  // Reads a level (the background's sections, the layout's layers) and deals it.
  void Load(const std::string& layout, const std::string& background);
  void Undo();
  void Shuffle();
  void Hint();
  void EndRJ(bool done) { m_bDone = done; }
  void StartRJEditor();
  void ShutdownRJEditor();
  void SaveBoardCommand(bool quick);
  void LoadBoardCommand();
  void DrawArmedPowerCursor();
  // The panel the counters fall back to when no listed panel "runejong_game" exists.
  void SetHostPanel(ui::UIWidget* panel) { m_pHostPanel = panel; }

  bool IsTileSelectable(tabletop::TableTile* tile);
  void OnTileClicked(ZAVRuneTile* tile);
  bool ApplyArmedPower();
  void AddToTray(int32_t face);
  void UseTraySlot(int32_t index);
  void ClearTray();
  void RemoveRuneEverywhere();
  void ChangeRune();
  void RecountPairs(int32_t flags);
  void DealFaces();
  void RedistributeFaces();
  void CountTiles();
  void RestoreTileLook(ZAVRuneTile* tile);
  void FlashMatchingHints(ZAVRuneTile* tile);
  void RecordUndo(tabletop::TableTile* tile, int32_t kind);
  void StartDealIn();
  void StartPopOut(bool removeTiles);
  // Runs the running animation in steps of 0.1 s until it is finished.
  void RunToEnd();
  // Every tile in the standard order (layers from the bottom, rows, columns).
  std::vector<ZAVRuneTile*> Tiles();
  ZAVRuneSFX* GetSFX() const { return m_pSFX.get(); }

  ZAVRuneTile* m_pFirst = nullptr;
  ZAVRuneTile* m_pSecond = nullptr;
  std::unique_ptr<ZAVRuneUI> m_pUI;
  std::unique_ptr<ZAVRuneUndo> m_pUndo;
  int32_t m_Tray[kTraySlots] = {};
  int32_t m_ArmedSlot = -1;
  ui::UISprite m_PowerCursor;
  std::vector<int32_t> m_FacePool;
  bool m_bPairInFlight = false;
  bool m_bEndSequence = false;
  int32_t m_ReshufflePhase = 0;
  int32_t m_TileCount = 0;
  int32_t m_ReshufflesLeft = 0;
  int32_t m_AvailablePairs = 0;
  int32_t m_BrushFace = 1;
  float m_Clock = 999.0f;
  float m_NoMovesTimer = -1.0f;
  float m_EndTimer = -1.0f;
  float m_HintTimer = -1.0f;
  math::Vec2 m_FlightTarget;
  bool m_bDone = false;
  bool m_bNoMovesGiven = false;

 private:
  int32_t RecountFlags() const { return m_HintTimer > 0.0f ? 15 : 11; }
  void CompleteMatch();
  // Takes the tile off the board and deletes it.
  void DeleteTile(tabletop::TableTile* tile);
  // The two refusals of saving and closing the editor; true when the board may be saved.
  bool CheckSavable();

  std::unique_ptr<ZAVRuneSFX> m_pSFX;
  std::unique_ptr<ZAVRuneEditor> m_pOwnedEditor;
  ui::UIWidget* m_pHostPanel = nullptr;
};

// The running table for scripts ("GetRunejongBoard"); null when no rune mahjong runs.
ZAVRuneTable* GetRunejongBoard();
