#pragma once
// A close-up puzzle described entirely by its panel: containers of fixed names hold the pieces
// (sockets, switches, triggers and their lights, items, add-item pieces, notes, dials and their
// lights, colour sources and destinations). Solved when every piece is in its solution state.
// The panel is loaded once and kept, so the pieces are read at the start and written back by
// the destructor.
#include <memory>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "minigame/zav_minigame_base.h"
#include "ui/ui_sprite.h"

struct AlphaMask;

class ZAVMinigameCombinationBase : public ZAVMinigameBase {
 public:
  // A widget with the alpha mask of its normal image at collection (none without an image).
  struct MaskedWidget {
    ui::UIWidget* widget = nullptr;
    std::unique_ptr<AlphaMask> mask;
  };
  struct Trigger {
    ui::UIWidget* widget = nullptr;
    std::string normalImage;
    std::string overImage;
    int32_t id = 0;
  };
  struct Note {
    std::string overImage;
    std::string normalImage;
    math::Counter lit;
    ui::UIWidget* widget = nullptr;
  };

  // The last saved bit; bit 31 never reads back.
  static constexpr int32_t kLastSavedBit = 30;

  ZAVMinigameCombinationBase(ZAVMinigameWorld* world, const std::string& panelName, int32_t number);
  ~ZAVMinigameCombinationBase() override;
  bool IsFadedIn() override { return false; }
  bool UsesInventory() override { return true; }
  void InitUI() override;
  void StartLevel() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  void OnMouseDown(int32_t button, const math::Vec2& position) override;
  void OnMouseUp(int32_t button, const math::Vec2& position) override;
  void OnInventoryItemDrop(int32_t item, const math::Vec2& position) override;
  void Leave() override;
  bool CheckSolution(bool silent) override;
  void ResetPuzzle() override;

  // Piece actions of a left-button release on a piece widget.
  void OnTriggerReleased(ui::UIWidget* widget);
  void OnItemReleased(ui::UIWidget* widget);
  void OnAddItemReleased(ui::UIWidget* widget);
  void OnNoteReleased(ui::UIWidget* widget);
  void OnDialReleased(ui::UIWidget* widget);

  // A covers B when A's hit test takes one of B's four corners.
  static bool Covers(ui::UIWidget* a, ui::UIWidget* b);
  // The integer after the last "_" of a name (0 without one).
  static int32_t NumberAfterLastUnderscore(const std::string& name);

  bool m_bHover = false;
  int32_t m_StateVar = -1;
  int32_t m_NoteProgress = 0;
  std::vector<MaskedWidget> m_Masked;
  std::vector<ui::UIWidget*> m_Sockets;
  std::vector<MaskedWidget> m_Switches;
  std::vector<ui::UIWidget*> m_TriggerLights;
  std::vector<ui::UIWidget*> m_Items;
  std::vector<ui::UIWidget*> m_AddItems;
  std::vector<ui::UIWidget*> m_Dials;
  std::vector<ui::UIWidget*> m_DialLights;
  std::vector<Trigger> m_Triggers;
  std::vector<Note> m_CorrectNotes;
  std::vector<Note> m_IdleNotes;
  std::vector<std::string> m_AddItemNames;
  std::vector<std::string> m_SwitchSolutions;
  std::vector<std::string> m_SwitchStarts;
  std::vector<std::string> m_DialLightSolutions;
  std::vector<std::string> m_TriggerLightTexts;
  std::string m_NoteSoundRoot;
  std::string m_ColourSound;
  bool m_bHoldingColour = false;
  bool m_bCursorMode = false;
  int32_t m_DefaultCursorKind = 0;
  ui::UISprite m_HeldSprite;
  std::string m_ColourRoot;
  std::string m_HeldColour;
  std::string m_DefaultCursorName;
  std::vector<ui::UIWidget*> m_ColourSources;
  std::vector<MaskedWidget> m_Destinations;
  std::vector<std::string> m_DestinationSolutions;
  std::vector<std::string> m_DestinationStarts;

 protected:
  // Input is taken: no dialogue is open.
  bool InputOpen() const;
  // Piece actions other than drops: input open and not solved.
  bool PieceInputOpen() const { return InputOpen() && !m_bSolved; }

 private:
  // The container's children; a missing container gives none.
  std::vector<ui::UIWidget*> Children(const std::string& name);
  // A widget of the panel; a missing one is logged.
  ui::UIWidget* Lookup(const std::string& name);
  // Walks the panel depth first, each widget before its children.
  void CollectMasked(ui::UIWidget* widget);
  // The first state sprite placed on the widget takes the point with its alpha mask.
  static bool SpriteHit(ui::UIWidget* widget, const math::Vec2& point);
  // Hides the description widgets a filled socket covers (see StartLevel).
  void ClearDescriptionsOver(ui::UIWidget* socket);
  void SetSavedBit(int32_t bit);
  bool TestSavedBit(int32_t bit) const;
  void LightNote(Note& note);
  void PlayNote(int32_t number);
  void FlyToInventory(const std::string& name, ui::UIWidget* from);
  void OnSwitchPressed(MaskedWidget& sw);
};
