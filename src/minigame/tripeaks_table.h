#pragma once
// Tripeaks: cards laid out in overlapping layers are played, one at a time, onto one or two
// waste piles whose top card has an adjacent number (1 to 6, with 1 and 6 adjacent). The table
// deals, plays, counts combos, keeps an undo stack, reshuffles and redeals; the editor lays out
// boards for profiles that may use the developer tools.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"
#include "platform/lua/weak_target.h"
#include "scene/table_base.h"
#include "scene/table_editor.h"
#include "scene/table_shuffle.h"
#include "ui/ui_sprite.h"

namespace ui {
class UIWidget;
}

class ZAVTriTable;

// One playing card.
class ZAVTriTile : public tabletop::TableTile {
 public:
  ZAVTriTile(const std::string& name, const std::string& backImage, int32_t value, int32_t suit);

  void RenderAt(const math::Vec2& position) override;
  void Render() override;
  void RenderFace() override;
  void RenderBack();
  void RenderShadow(const math::Vec2& position);

  void SetValue(int32_t value);
  // Layer, cell, name, tint and face-down flag of the other card.
  void CopyFrom(const ZAVTriTile& other);
  // ((value - 1) mod 6) + 1, the remainder taken towards zero.
  static int32_t NumberOf(int32_t value) { return static_cast<int32_t>((int64_t{value} - 1) % 6 + 1); }
  int32_t GetNumber() const { return m_Number; }
  // The picture name of a face ("tp015a_moon_001").
  static std::string FaceImage(int32_t suit, int32_t number);
  // The card's place on the board (the layer's offset included).
  math::Vec2 Place() const { return GetPosition(); }

  bool m_bFaceDown = false;
  ui::UISprite m_Back;
  ui::UISprite m_Shadow;
  ui::UISprite m_Selection;
  int32_t m_Suit;
  int32_t m_Number = 0;
  std::string m_BackImage;

 private:
  bool ShowsFace();
  void DrawSprite(ui::UISprite& sprite, const math::Vec2& pos, const math::Vec2& size, uint32_t colour);
};

class ZavTriSFX : public tabletop::TableSFX {
 public:
  explicit ZavTriSFX(ZAVTriTable* table);
  virtual void LoadEffects();
  void EmitTrail(const math::Vec2& position, const math::Vec2& area);

  tabletop::Part2DSFXSet* m_pTrail = nullptr;
  tabletop::Part2DSFXSet* m_pPopOut = nullptr;
  tabletop::SpriteSFXSet* m_pScoreNumbers = nullptr;
};

// The particle trail behind the flying card, shared by the three card animations.
class ZAVTriTrail {
 public:
  explicit ZAVTriTrail(ZAVTriTable* table) : m_pOwner(table) { m_Timer.Start(0.01f); }
  // Before the shuffle's own step: the timer; after it: a trail at the flying card.
  void Advance(float dt) { m_Timer.Update(dt); }
  void Emit(const tabletop::TableShuffle& shuffle, const tabletop::TableShuffle::Entry* current);

  ZAVTriTable* m_pOwner;
  math::Counter m_Timer;
};

// Cards dealt in from a point, one after another.
class ZAVTriShufflePart : public tabletop::TableShuffle {
 public:
  explicit ZAVTriShufflePart(ZAVTriTable* table) : m_Trail(table) {}
  bool Update(float dt) override;
  void Render() override;

  ZAVTriTrail m_Trail;
};

// Cards gathered from their places to a point, the last appended first.
class ZAVTriShuffleBackwardPart : public tabletop::TableShuffleBackward {
 public:
  explicit ZAVTriShuffleBackwardPart(ZAVTriTable* table) : m_Trail(table) {}
  bool Update(float dt) override;
  void Render() override;

  ZAVTriTrail m_Trail;
};

// One card flying from its place to a waste pile; every other card stays drawn in place.
class ZAVTriShuffleSelection : public tabletop::TableShuffle {
 public:
  explicit ZAVTriShuffleSelection(ZAVTriTable* table) : m_Trail(table) {}
  void Start(float x, float y, float speed) override;
  bool Update(float dt) override;

  ZAVTriTrail m_Trail;
};

struct ZAVTriUndoRecord {
  enum Kind : int32_t { kPlay = 0, kReshuffle = 3 };
  int32_t kind = kPlay;
  std::vector<int32_t> values;
  int32_t layer = 0;
  int32_t column = 0;
  int32_t row = 0;
  int32_t value = 0;
  int32_t pile = 0;
};

// The counters and buttons of the panel "tripeaks"; every operation does nothing without it.
class ZAVTriScorePanel {
 public:
  // The panel is looked up among the loaded panels; fallback is used when none is found there
  // and it is named "tripeaks" (the minigame's own panel, held out of the panel list).
  void Create(ui::UIWidget* fallback);
  void SetCombo(int32_t n) { SetCounter(m_pCombo, n); }
  void SetMaxCombo(int32_t n) { SetCounter(m_pMaxCombo, n); }
  void SetDeckSize(int32_t n) { SetCounter(m_pDeckSize, n); }
  void SetReshuffles(int32_t n);
  void ShowButtons(bool visible);

  ui::UIWidget* m_pPanel = nullptr;
  ui::UIWidget* m_pScore = nullptr;
  ui::UIWidget* m_pMaxCombo = nullptr;
  ui::UIWidget* m_pCombo = nullptr;
  ui::UIWidget* m_pDeckSize = nullptr;
  ui::UIWidget* m_pReshuffleButton = nullptr;
  ui::UIWidget* m_pReshuffleValue = nullptr;
  ui::UIWidget* m_pUndoButton = nullptr;

 private:
  static void SetCounter(ui::UIWidget* widget, int32_t n);
};

class ZAVTriEditor : public tabletop::TableEditor {
 public:
  explicit ZAVTriEditor(ZAVTriTable* table);
  void OnMouseWheel(int32_t step, const math::Vec2& position) override;
};

// Scripts reach it through the game's GetTable and may keep it past a restart: a call on it once
// it is gone is a script error.
class ZAVTriTable : public tabletop::TableBase, public lua::WeakTarget {
 public:
  static constexpr int32_t kMaxPiles = 2;
  static constexpr const char* kBackground = "levels/tripeaks_background_01.lua";

  // Suit 1 moon, 2 number, 3 stars; one or two waste piles.
  ZAVTriTable(int32_t suit, int32_t piles);
  ~ZAVTriTable() override;

  using tabletop::TableBase::Load;
  using tabletop::TableBase::Save;
  using tabletop::TableBase::Clear;
  void Update(float dt) override;
  // The board without its waste piles.
  bool Save(const std::string& file) override;
  void Clear(int32_t flags) override;
  tabletop::TableTile* CreateTile(const std::string& name, int32_t value) override;
  void OnMouseButton(int32_t button, const math::Vec2& position) override;
  void OnMouseMove(const math::Vec2& from, const math::Vec2& to) override;
  void OnKey(int32_t key) override;
  virtual void RenderBoard();
  // Loads the layout (over the background board unless it is the same file) and deals.
  virtual bool Load(const std::string& layout, const std::string& background);
  virtual void SetBackground(const std::string& image);

  void Undo();
  void Reshuffle();
  void Redeal(bool withPiles);
  void StartEditor();
  void ShutdownEditor();
  int32_t GetBoardCardCount() const { return m_BoardCards; }

  static bool NumbersMatch(int32_t a, int32_t b);
  static bool Matches(const ZAVTriTile* card, const ZAVTriTile* waste);
  // -1, the pile's index, or piles + 1 when more than one pile matches.
  int32_t FindTargetPile(ZAVTriTile* card);
  void OnCardClicked(ZAVTriTile* card);
  void SelectPile(int32_t pile);
  void DealCardValues();
  void RefreshFreeCards();
  void OnCardPlayed(ZAVTriTile* card, int32_t pile);
  void CheckNoMoves();
  void PushUndo(int32_t kind, ZAVTriTile* card, int32_t pile);
  void RecyclePiles();
  void SwapPileCard(int32_t pile, int32_t position);
  math::Vec2 GetDealPoint() const;
  void ResetPlayState();

  ZAVTriTile* GetPileCard(int32_t pile) const { return pile >= 0 && pile < m_Piles ? m_PileCards[pile] : nullptr; }
  bool IsPileCard(const tabletop::TableTile* tile) const;
  int32_t PileColumn(int32_t pile) const { return int32_t(3.0f * float(pile) + m_FirstPileColumn); }
  int32_t PileRow() const { return m_Height - 2; }
  // Every card of the board (pile cards skipped unless asked for), as slots that may be replaced.
  template <typename Fn>
  void ForEachCard(Fn&& fn, int32_t flags = 0, bool withPiles = false);
  // The card in the slot replaced by a new one of that value, keeping its place and looks.
  ZAVTriTile* ReplaceCard(tabletop::TableTile*& slot, int32_t value);
  int32_t CountAllTiles() const;
  // The editor's help, the card count and the current file, and the centre guides.
  void RenderEditorOverlay();

  int32_t m_Suit;
  int32_t m_Piles;
  float m_FirstPileColumn;
  ZAVTriTile* m_PileCards[kMaxPiles] = {nullptr, nullptr};
  std::vector<int32_t> m_PileHistory[kMaxPiles];
  std::vector<std::pair<int32_t, int32_t>> m_ReservedCells;
  std::vector<int32_t> m_ValuePool;
  std::unique_ptr<tabletop::TableRandom> m_pRandom;
  int32_t m_BoardCards = 0;
  int32_t m_PlayableCount = 0;
  int32_t m_TotalCards = 0;
  bool m_bFlight = false;
  ZAVTriTile* m_pFlightCard = nullptr;
  int32_t m_FlightPile = 0;
  int32_t m_Combo = 0;
  int32_t m_ComboPile = -1;
  int32_t m_MaxCombo = 0;
  int32_t m_DealState = 0;
  bool m_bRedealPiles = false;
  int32_t m_PreferredPile = -1;
  int32_t m_ReshufflesLeft = 2;
  std::string m_CardBack = "tp015a_back_001";
  std::vector<std::unique_ptr<ZAVTriUndoRecord>> m_Undo;
  std::unique_ptr<ZAVTriScorePanel> m_pScorePanel;
  std::unique_ptr<ZavTriSFX> m_pSFX;
  std::unique_ptr<ZAVTriEditor> m_pTriEditor;
  // The minigame's own panel, for the score panel when "tripeaks" is not in the panel list.
  ui::UIWidget* m_pHostPanel = nullptr;

 private:
  void RemovePileCards();
  ZAVTriTile* PutPileCard(int32_t pile, int32_t value);
  void StartShuffle(tabletop::TableShuffle* shuffle, const math::Vec2& point);
  void FinishRedeal();
  void DestroyTile(tabletop::TableTile* tile);
  void ResetBrush();
  void LoadFromDialog();
  void SaveFromKey();
};

template <typename Fn>
void ZAVTriTable::ForEachCard(Fn&& fn, int32_t flags, bool withPiles) {
  for (auto& layer : m_Layers)
    layer->ForEachTile(
        [&](tabletop::TableTile*& slot) {
          if (withPiles || !IsPileCard(slot)) fn(slot);
        },
        flags);
}

// The settings of TRIPEAKS_LEVELDATA in "scripts/tripeaks_leveldata.lua", chosen by number; the
// deck count sets how evenly the card values are dealt.
class ZAVTriData {
 public:
  struct Level {
    std::string name = "noname";
    std::string deckImage = "card_back_1";
    std::string layout = "level/tripeaks_1.lua";
    int32_t decks = 1;
    int32_t wild = 0;
    int32_t redeal = 0;
    int32_t reshuffle = 0;
    int32_t reshuffleCount = 0;
    int32_t specialTotal = 0;
  };
  static constexpr const char* kFile = "scripts/tripeaks_leveldata.lua";

  static ZAVTriData& GetInstance();
  virtual ~ZAVTriData() = default;
  void SetLevel(int32_t index);
  int32_t GetDecks();
  void Load();

  bool m_bLoaded = false;
  int32_t m_Index = 0;
  std::vector<std::unique_ptr<Level>> m_Levels;

 private:
  bool Read(const std::string& file);
};
