/*
 * Runs a Tripeaks round on a tile table: loading a board, dealing card values, playing free cards
 * onto one or two waste piles, combos, undo, reshuffle and redeal. Card moves are driven by
 * shuffle animations. OnCardClicked and Redeal start a shuffle, and Update finishes the move once
 * m_pShuffle is gone, with m_bFlight and m_DealState recording which step is pending. Waste pile
 * cards live in the board's layers and are also held in m_PileCards, so each path that clears or
 * reloads layers must null those pointers. Level settings come from ZAVTriData, which loads lazily
 * on first use.
 */
#include "minigame/tripeaks_table.h"

#include <algorithm>
#include <cstdio>

#include "foundation/console.h"
#include "foundation/crt_rand.h"
#include "foundation/log.h"
#include "graphics/sprite_batch.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {
constexpr float kCardWidth = 0.07f;
constexpr float kCardHeight = 0.12833333f;
constexpr int32_t kWasteRow = 11;

void RunLua(const std::string& text) { console::Console::GetInstance().Do(text); }
}  // namespace

// ---- score panel -------------------------------------------------------------------------

void ZAVTriScorePanel::Create(ui::UIWidget* fallback) {
  m_pPanel = ui::GetUIMan().GetPanel("tripeaks");
  // The fallback is used only if it is itself named "tripeaks". Without a panel, every widget
  // pointer stays null.
  if (!m_pPanel && fallback && fallback->GetName() == "tripeaks") m_pPanel = fallback;
  if (!m_pPanel) return;
  m_pScore = m_pPanel->GetWidgetByName("tripeaks_score");
  m_pMaxCombo = m_pPanel->GetWidgetByName("tripeaks_maxcombo");
  m_pCombo = m_pPanel->GetWidgetByName("tripeaks_combo");
  m_pDeckSize = m_pPanel->GetWidgetByName("tripeaks_decksize");
  m_pReshuffleButton = m_pPanel->GetWidgetByName("tripeaks_reshuffle_btn");
  m_pReshuffleValue = m_pPanel->GetWidgetByName("tripeaks_reshuffle_val");
  m_pUndoButton = m_pPanel->GetWidgetByName("tripeaks_undo_button");
}

void ZAVTriScorePanel::SetCounter(ui::UIWidget* widget, int32_t n) {
  if (!widget) return;
  char text[16];
  // Shows three digits capped at 999: 7 gives "007" and 1234 gives "999".
  std::snprintf(text, sizeof(text), "%.3d", std::min(n, 999));
  widget->SetText(text);
}

void ZAVTriScorePanel::SetReshuffles(int32_t n) {
  if (!m_pReshuffleButton || !m_pReshuffleValue) return;
  m_pReshuffleValue->SetText(std::to_string(n));
  // The button is greyed out once no reshuffles are left.
  if (n != 0) m_pReshuffleButton->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  else m_pReshuffleButton->SetColor(0.3f, 0.3f, 0.3f, 1.0f);
}

void ZAVTriScorePanel::ShowButtons(bool visible) {
  for (ui::UIWidget* w : {m_pReshuffleButton, m_pReshuffleValue, m_pUndoButton})
    if (w) w->SetIsVisible(visible);
}

// ---- table -------------------------------------------------------------------------------

ZAVTriTable::ZAVTriTable(int32_t suit, int32_t piles)
    : TableBase(true), m_Suit(suit), m_Piles(std::clamp(piles, 1, kMaxPiles)) {
  // With two piles, PileColumn gives 11 and int(14.5) = 14. With one pile it gives 13.
  m_FirstPileColumn = m_Piles == 1 ? 13.0f : 11.5f;
  m_Width = 26;
  m_Height = 13;
  m_TileSize = math::Vec2(kCardWidth, kCardHeight);
  m_Origin = math::Vec2(0.0125f, 0.01666667f);
  m_LeftEdgeSize = math::Vec2(0.0f, 0.0f);
  m_BottomEdgeSize = math::Vec2(0.0f, 0.0f);
  SetSpriteBatch(std::make_unique<SpriteBatch>());
}

ZAVTriTable::~ZAVTriTable() {
  // Weak references go first, so scripts still holding the table see it as gone before any member
  // is torn down.
  InvalidateWeakRefs();
  m_pShuffle.reset();
  if (m_pTriEditor) m_pTriEditor->SetBrush(nullptr);
  // The brush and the editor are detached before the editor object is freed.
  SetEditor(nullptr);
  m_pTriEditor.reset();
  m_pEffects = nullptr;
  m_pSFX.reset();
}

bool ZAVTriTable::IsPileCard(const tabletop::TableTile* tile) const {
  for (int32_t i = 0; i < m_Piles; ++i)
    if (tile && m_PileCards[i] == tile) return true;
  return false;
}

int32_t ZAVTriTable::CountAllTiles() const {
  int32_t n = 0;
  for (const auto& layer : m_Layers) n += layer->CountTiles();
  return n;
}

tabletop::TableTile* ZAVTriTable::CreateTile(const std::string& name, int32_t value) {
  auto* card = new ZAVTriTile(name, m_CardBack, value, m_Suit);
  // Only tiles named "card_unturn" start face down, so cards made as "Card" start face up.
  card->m_bFaceDown = name == "card_unturn";
  return card;
}

ZAVTriTile* ZAVTriTable::ReplaceCard(tabletop::TableTile*& slot, int32_t value) {
  auto* old = static_cast<ZAVTriTile*>(slot);
  auto* card = static_cast<ZAVTriTile*>(CreateTile("Card", value));
  // The new card takes the old one's place before the slot is repointed and the old card is
  // deleted. The slot reference is the layer's own, so the board sees the new card.
  card->CopyFrom(*old);
  slot = card;
  delete old;
  return card;
}

void ZAVTriTable::DestroyTile(tabletop::TableTile* tile) {
  if (!tile) return;
  RemoveTile(tile);
  delete tile;
}

void ZAVTriTable::RemovePileCards() {
  for (int32_t i = 0; i < kMaxPiles; ++i) {
    DestroyTile(m_PileCards[i]);
    m_PileCards[i] = nullptr;
  }
}

ZAVTriTile* ZAVTriTable::PutPileCard(int32_t pile, int32_t value) {
  auto* card = static_cast<ZAVTriTile*>(CreateTile("Card", value));
  if (!AddTile(card, 0, PileColumn(pile), PileRow())) {
    LOG_WARNING << "Tripeaks: no room for waste pile " << pile << " at " << PileColumn(pile) << ", " << PileRow();
    // On failure the pile slot is set to null, not left pointing at the deleted card.
    delete card;
    card = nullptr;
  }
  m_PileCards[pile] = card;
  return card;
}

void ZAVTriTable::Clear(int32_t flags) {
  // The brush is dropped before the base clear removes the tiles.
  if (m_pTriEditor) m_pTriEditor->SetBrush(nullptr);
  TableBase::Clear(flags);
  // The layers owned the pile cards.
  if (flags & kLayers) m_PileCards[0] = m_PileCards[1] = nullptr;
}

bool ZAVTriTable::Save(const std::string& file) {
  m_FileName = file;
  // Pile cards are marked unsaved so the file holds only the board. The flags are restored
  // afterwards.
  for (ZAVTriTile* pile : m_PileCards)
    if (pile) pile->m_bSaved = false;
  const bool ok = TableBase::Save(file, kAll);
  for (ZAVTriTile* pile : m_PileCards)
    if (pile) pile->m_bSaved = true;
  return ok;
}

void ZAVTriTable::SetBackground(const std::string& image) { SetBackgroundImage(image); }

math::Vec2 ZAVTriTable::GetDealPoint() const {
  // Without a placed pile card, deals come from the screen centre. Otherwise they come from the
  // horizontal centre at the pile row's height.
  if (!m_PileCards[0] || !m_PileCards[0]->m_pLayer) return math::Vec2(0.5f, 0.5f);
  return math::Vec2(0.5f - kCardWidth * 0.5f, m_PileCards[0]->GetPosition().y);
}

void ZAVTriTable::ResetPlayState() {
  m_pRandom.reset();
  for (auto& history : m_PileHistory) history.clear();
  m_pFlightCard = nullptr;
}

void ZAVTriTable::StartShuffle(tabletop::TableShuffle* shuffle, const math::Vec2& point) {
  shuffle->m_SoundName = "tripeaks_deal";
  shuffle->m_bRestartSound = true;
  // The speed grows with the card count: 100 entries give 0.03 * 100 + 6 = 9.
  const float speed = 0.03f * float(shuffle->GetEntries().size()) + 6.0f;
  SetShuffle(shuffle);
  shuffle->Start(point.x, point.y, speed);
}

bool ZAVTriTable::Load(const std::string& layout, const std::string& background) {
  m_pShuffle.reset();
  m_FileName = layout;
  bool ok;
  // The background file supplies everything but the layers, and the layout supplies only layers.
  // ok reports only the layout load.
  if (!background.empty() && background != layout) {
    TableBase::Load(background, ~kLayers);
    ok = TableBase::Load(layout, kLayers);
  } else {
    ok = TableBase::Load(layout, kAll);
  }
  m_FileName = layout;
  // The layers went with the load; so did the pile cards.
  m_PileCards[0] = m_PileCards[1] = nullptr;
  const int32_t decks = ZAVTriData::GetInstance().GetDecks();
  // This clears m_pRandom, so it must run before the new generator is created.
  ResetPlayState();
  // A new board starts without the moves of the last one.
  m_Undo.clear();
  m_pRandom = std::make_unique<tabletop::TableRandom>(8, decks);
  DealCardValues();
  m_TotalCards = CountAllTiles();
  // The effects pointer is cleared before the old SFX object is replaced, so it never points at a
  // freed one.
  m_pEffects = nullptr;
  m_pSFX = std::make_unique<ZavTriSFX>(this);
  m_pSFX->LoadEffects();
  m_pEffects = m_pSFX.get();
  m_Combo = m_MaxCombo = 0;
  m_DealState = 0;
  m_bFlight = false;
  m_PreferredPile = m_ComboPile = -1;
  m_ReshufflesLeft = 2;
  if (!m_pScorePanel) {
    m_pScorePanel = std::make_unique<ZAVTriScorePanel>();
    m_pScorePanel->Create(m_pHostPanel);
  }
  m_pScorePanel->SetCombo(0);
  m_pScorePanel->SetMaxCombo(0);
  m_pScorePanel->SetDeckSize(m_TotalCards);
  m_pScorePanel->ShowButtons(true);
  m_pScorePanel->SetReshuffles(2);
  RefreshFreeCards();
  // In the editor the pile cards are removed again and nothing is animated.
  if (m_pTriEditor) {
    RemovePileCards();
    return ok;
  }
  auto* deal = new ZAVTriShufflePart(this);
  ForEachCard([&](tabletop::TableTile*& slot) { deal->Append(slot, true); });
  for (int32_t i = 0; i < m_Piles; ++i)
    if (m_PileCards[i]) deal->Append(m_PileCards[i], true);
  StartShuffle(deal, GetDealPoint());
  return ok;
}

void ZAVTriTable::DealCardValues() {
  ForEachCard(
      [&](tabletop::TableTile*& slot) {
        // Only values up to 8 are redrawn, each from 1 to 8. Higher values are kept.
        if (slot->m_Value <= 8) ReplaceCard(slot, m_pRandom ? m_pRandom->Next() : CrtRand() % 8 + 1);
        slot->SetNormal();
      },
      0, true);
  // In each column, the topmost tile in the waste row (11, which equals PileRow with a height of
  // 13) is destroyed, along with any pile pointer to it.
  for (int32_t column = 0; column < m_Width; ++column) {
    for (auto it = m_Layers.rbegin(); it != m_Layers.rend(); ++it) {
      if (tabletop::TableTile* tile = (*it)->GetTile(column, kWasteRow)) {
        if (IsPileCard(tile)) m_PileCards[tile == m_PileCards[0] ? 0 : 1] = nullptr;
        DestroyTile(tile);
        break;
      }
    }
  }
  // Each pile then gets a fresh card.
  for (int32_t i = 0; i < m_Piles; ++i) {
    DestroyTile(m_PileCards[i]);
    PutPileCard(i, m_pRandom ? m_pRandom->Next() : CrtRand() % 8 + 1);
  }
}

bool ZAVTriTable::NumbersMatch(int32_t a, int32_t b) {
  // Numbers run from 1 to 6 and wrap: 3 matches 2 and 4, 1 matches 6, and equal numbers never
  // match.
  return a - b == 1 || b - a == 1 || (a == 1 && b == 6) || (a == 6 && b == 1);
}

bool ZAVTriTable::Matches(const ZAVTriTile* card, const ZAVTriTile* waste) {
  if (!card || !waste) return false;
  return NumbersMatch(card->GetNumber(), waste->GetNumber());
}

int32_t ZAVTriTable::FindTargetPile(ZAVTriTile* card) {
  // Covered cards have no target.
  if (!IsTileFree(card)) return -1;
  int32_t found = -1, matches = 0;
  for (int32_t i = 0; i < m_Piles; ++i)
    if (Matches(card, m_PileCards[i])) {
      found = i;
      ++matches;
    }
  // If both piles match, the result is m_Piles + 1, which the caller resolves.
  return matches > 1 ? m_Piles + 1 : found;
}

void ZAVTriTable::SelectPile(int32_t pile) {
  for (ZAVTriTile* card : m_PileCards)
    if (card) card->SetNormal();
  m_PreferredPile = pile;
}

void ZAVTriTable::RefreshFreeCards() {
  m_BoardCards = 0;
  ForEachCard([&](tabletop::TableTile*& slot) {
    ++m_BoardCards;
    auto* card = static_cast<ZAVTriTile*>(slot);
    if (IsTileFree(card)) {
      card->SetNormal();
      card->m_bFaceDown = false;
      if (int32_t(m_ReservedCells.size()) < m_Piles) m_ReservedCells.emplace_back(card->m_Column, card->m_Row);
    } else {
      card->SetDisabled();
    }
  });
}

void ZAVTriTable::OnMouseButton(int32_t button, const math::Vec2& position) {
  if (m_pEditor) {
    TableBase::OnMouseButton(button, position);
    return;
  }
  if (m_pShuffle) return;
  if (ui::UIWidget* yesno = ui::GetUIMan().GetPanel("yesno"); yesno && yesno->GetIsVisible()) return;
  if (auto* card = static_cast<ZAVTriTile*>(PickTile(position))) OnCardClicked(card);
}

void ZAVTriTable::OnMouseMove(const math::Vec2& from, const math::Vec2& to) { TableBase::OnMouseMove(from, to); }

void ZAVTriTable::OnCardClicked(ZAVTriTile* card) {
  for (int32_t i = 0; i < m_Piles; ++i)
    if (m_PileCards[i] == card) {
      SelectPile(i);
      return;
    }
  int32_t target = FindTargetPile(card);
  if (target < 0) return;
  if (target > m_Piles) {
    // Two or more piles matched. The preferred pile wins if it is among them; otherwise one is
    // picked at random.
    std::vector<int32_t> matching;
    for (int32_t i = 0; i < m_Piles; ++i)
      if (Matches(card, m_PileCards[i])) matching.push_back(i);
    if (std::find(matching.begin(), matching.end(), m_PreferredPile) != matching.end()) target = m_PreferredPile;
    else target = matching[size_t(CrtRand()) % matching.size()];
  }
  // The undo record is taken before anything moves, while the target pile still shows its old top
  // card.
  PushUndo(ZAVTriUndoRecord::kPlay, card, target);
  m_bFlight = true;
  m_pFlightCard = card;
  m_FlightPile = target;
  auto* play = new ZAVTriShuffleSelection(this);
  // Every other card and both piles are appended as stationary entries, and only the played card
  // flies. Update completes the move once this shuffle ends.
  ForEachCard(
      [&](tabletop::TableTile*& slot) {
        if (slot != card) play->Append(slot, false);
      },
      8);
  for (int32_t i = 0; i < m_Piles; ++i)
    if (m_PileCards[i]) play->Append(m_PileCards[i], false);
  play->Append(card, true);
  play->m_SoundName = "tripeaks_deal";
  play->m_bRestartSound = true;
  SetShuffle(play);
  const math::Vec2 to = m_PileCards[target]->GetPosition();
  play->Start(to.x, to.y, 3.5f);
}

void ZAVTriTable::OnCardPlayed(ZAVTriTile*, int32_t pile) {
  if (pile == m_ComboPile) {
    ++m_Combo;
  } else {
    m_Combo = 1;
    m_ComboPile = pile;
  }
  m_MaxCombo = std::max(m_MaxCombo, m_Combo);
  if (m_pScorePanel) {
    m_pScorePanel->SetCombo(m_Combo);
    m_pScorePanel->SetMaxCombo(m_MaxCombo);
  }
  RefreshFreeCards();
  for (ZAVTriTile* card : m_PileCards)
    if (card) card->SetNormal();
}

void ZAVTriTable::Update(float dt) {
  TableBase::Update(dt);
  // An open editor cancels any running animation.
  if (m_pEditor) m_pShuffle.reset();
  if (m_bFlight) {
    if (!m_pShuffle) {
      m_bFlight = false;
      const int32_t pile = m_FlightPile;
      ZAVTriTile* card = m_pFlightCard;
      m_pFlightCard = nullptr;
      // The covered top card's value goes into the pile history, where redeals and undo draw it
      // back from.
      if (m_PileCards[pile]) m_PileHistory[pile].push_back(m_PileCards[pile]->m_Value);
      DestroyTile(m_PileCards[pile]);
      m_PileCards[pile] = nullptr;
      RemoveTile(card);
      // If the card cannot be placed it is deleted and the pile stays empty.
      if (AddTile(card, 0, PileColumn(pile), PileRow())) {
        m_PileCards[pile] = card;
      } else {
        delete card;
      }
      OnCardPlayed(m_PileCards[pile], pile);
      SelectPile(pile);
    }
  } else if (m_DealState != 0 && !m_pShuffle) {
    if (m_DealState == 1) {
      FinishRedeal();
    } else {
      m_DealState = 0;
      RefreshFreeCards();
    }
  }
  if (!m_pShuffle && !m_pEditor) CheckNoMoves();
}

void ZAVTriTable::CheckNoMoves() {
  const int32_t previous = m_PlayableCount;
  m_PlayableCount = 0;
  ForEachCard([&](tabletop::TableTile*& slot) {
    if (FindTargetPile(static_cast<ZAVTriTile*>(slot)) >= 0) ++m_PlayableCount;
  });
  // The popup fires only on the change from some playable cards to none while cards remain, so it
  // does not repeat every frame.
  if (previous > 0 && m_PlayableCount == 0 && m_BoardCards > 0) RunLua("START_POPUP('no_moves_left','PromptBG')");
}

void ZAVTriTable::RenderBoard() {
  Render(true);
  if (m_pTriEditor) RenderEditorOverlay();
}

// ---- reshuffle, redeal and undo ----------------------------------------------------------

void ZAVTriTable::PushUndo(int32_t kind, ZAVTriTile* card, int32_t pile) {
  auto record = std::make_unique<ZAVTriUndoRecord>();
  record->kind = kind;
  if (kind == ZAVTriUndoRecord::kPlay) {
    // A play stores the pile's old top value (1 if empty) and the card's layer, cell and value, so
    // Undo can put both back.
    record->values.push_back(m_PileCards[pile] ? m_PileCards[pile]->m_Value : 1);
    record->layer = card->GetLayerIndex();
    record->column = card->m_Column;
    record->row = card->m_Row;
    record->value = card->m_Value;
    record->pile = pile;
  } else {
    // A reshuffle stores every board value in ForEachCard order. Undo writes them back in that
    // same order.
    ForEachCard([&](tabletop::TableTile*& slot) { record->values.push_back(slot->m_Value); });
    record->value = -1;
  }
  m_Undo.push_back(std::move(record));
}

void ZAVTriTable::Reshuffle() {
  if (m_DealState != 0 || m_pShuffle) return;
  if (m_ReshufflesLeft < 1) {
    // The game's prompt takes the caption, the text and the OK script.
    RunLua("CreatePrompt('RESHUFFLE_PROMPT', 'NO_RESHUFFLE_LEFT_TEXT', '')");
    return;
  }
  --m_ReshufflesLeft;
  if (m_pScorePanel) m_pScorePanel->SetReshuffles(m_ReshufflesLeft);
  PushUndo(ZAVTriUndoRecord::kReshuffle, nullptr, 0);
  Redeal(true);
}

void ZAVTriTable::Redeal(bool withPiles) {
  if (m_DealState != 0 || m_pShuffle) return;
  m_bRedealPiles = withPiles;
  m_ValuePool.clear();
  // The pool keeps the current values, so a redeal only moves values around and never makes new
  // ones.
  ForEachCard([&](tabletop::TableTile*& slot) { m_ValuePool.push_back(slot->m_Value); });
  m_DealState = 1;
  auto* gather = new ZAVTriShuffleBackwardPart(this);
  ForEachCard([&](tabletop::TableTile*& slot) { gather->Append(slot, true); });
  for (int32_t i = 0; i < m_Piles; ++i)
    if (m_PileCards[i]) gather->Append(m_PileCards[i], withPiles);
  StartShuffle(gather, GetDealPoint());
  RefreshFreeCards();
}

void ZAVTriTable::FinishRedeal() {
  if (m_bRedealPiles) RecyclePiles();
  // Reserved cells are rebuilt from scratch. RefreshFreeCards records the first m_Piles free cards
  // it visits.
  m_ReservedCells.clear();
  RefreshFreeCards();
  // A move per pile where the pool allows it.
  size_t cursor = 0;
  // Each pile gets at most one matching value on a free card. For example, with pool {2, 5, 3} and
  // a pile showing 4, 5 is the first match and goes to the reserved cell at the cursor.
  for (int32_t i = 0; i < int32_t(m_ReservedCells.size()) && i < m_Piles; ++i) {
    auto it = std::find_if(m_ValuePool.begin(), m_ValuePool.end(), [&](int32_t v) {
      return m_PileCards[i] && NumbersMatch(ZAVTriTile::NumberOf(v), m_PileCards[i]->GetNumber());
    });
    if (it != m_ValuePool.end()) {
      const int32_t v = *it;
      m_ValuePool.erase(it);
      if (cursor < m_ReservedCells.size()) {
        const auto& cell = m_ReservedCells[cursor];
        tabletop::TableTile* top = GetTopTileAt(cell.first, cell.second);
        if (top && !IsPileCard(top)) static_cast<ZAVTriTile*>(top)->SetValue(v);
      }
      if (m_ValuePool.empty()) break;
      ++cursor;
    } else {
      // Without a match, that reserved cell is released for random filling and the cursor stays
      // put.
      if (cursor < m_ReservedCells.size()) m_ReservedCells.erase(m_ReservedCells.begin() + std::ptrdiff_t(cursor));
      if (m_ValuePool.empty()) break;
    }
  }
  // Cards not reserved take the remaining pool values at random, each value used once.
  ForEachCard([&](tabletop::TableTile*& slot) {
    const bool reserved = std::find(m_ReservedCells.begin(), m_ReservedCells.end(),
                                    std::make_pair(slot->m_Column, slot->m_Row)) != m_ReservedCells.end();
    if (reserved || m_ValuePool.empty()) return;
    const size_t pick = size_t(CrtRand()) % m_ValuePool.size();
    const int32_t v = m_ValuePool[pick];
    m_ValuePool.erase(m_ValuePool.begin() + std::ptrdiff_t(pick));
    ReplaceCard(slot, v)->SetNormal();
  });
  auto* deal = new ZAVTriShufflePart(this);
  ForEachCard([&](tabletop::TableTile*& slot) { deal->Append(slot, true); });
  for (int32_t i = 0; i < m_Piles; ++i) {
    if (!m_PileCards[i]) continue;
    // Piles appended here are dealt in. Prepended piles stay still and are drawn first.
    if (m_bRedealPiles) deal->Append(m_PileCards[i], true);
    else deal->Prepend(m_PileCards[i], false);
  }
  StartShuffle(deal, GetDealPoint());
  m_DealState = 2;
  m_bRedealPiles = false;
}

void ZAVTriTable::RecyclePiles() {
  bool any = false;
  // Nothing is recycled until some card has been played onto a pile.
  for (int32_t i = 0; i < m_Piles; ++i) any = any || !m_PileHistory[i].empty();
  if (!any) return;
  ZAVTriTile scratch("Card", m_CardBack, 1, m_Suit);
  for (int32_t i = 0; i < m_Piles; ++i) {
    const std::vector<int32_t>& history = m_PileHistory[i];
    if (history.empty()) continue;
    int32_t chosen = -1;
    for (size_t j = 0; j < history.size(); ++j) {
      scratch.SetValue(history[j]);
      // m_PlayableCount doubles as a scratch count here. CheckNoMoves at the end treats its last
      // value as the previous count.
      m_PlayableCount = 0;
      ForEachCard([&](tabletop::TableTile*& slot) {
        auto* card = static_cast<ZAVTriTile*>(slot);
        if (IsTileFree(card) && Matches(card, &scratch)) ++m_PlayableCount;
      });
      // The first history value that can be played is kept, and each later one replaces it with a
      // one-in-two chance.
      if (m_PlayableCount > 0) {
        if (chosen < 0) chosen = int32_t(j);
        else if (CrtRand() & 1) chosen = int32_t(j);
      }
    }
    // If no value can be played, a random one from the history is used.
    if (chosen < 0) chosen = CrtRand() % int32_t(history.size());
    SwapPileCard(i, chosen);
  }
  CheckNoMoves();
}

void ZAVTriTable::SwapPileCard(int32_t pile, int32_t position) {
  std::vector<int32_t>& history = m_PileHistory[pile];
  if (position < 0 || position >= int32_t(history.size())) return;
  const int32_t value = history[size_t(position)];
  // The current top card goes to the front of the history before the chosen value replaces it.
  if (m_PileCards[pile]) history.insert(history.begin(), m_PileCards[pile]->m_Value);
  DestroyTile(m_PileCards[pile]);
  m_PileCards[pile] = nullptr;
  PutPileCard(pile, value);
}

void ZAVTriTable::Undo() {
  // Undo waits for any deal or animation to finish.
  if (m_Undo.empty() || m_DealState != 0 || m_pShuffle) return;
  ZAVTriUndoRecord& record = *m_Undo.back();
  if (record.kind == ZAVTriUndoRecord::kPlay) {
    const int32_t p = record.pile;
    ZAVTriTile* card = GetPileCard(p);
    if (card) {
      RemoveTile(card);
      m_PileCards[p] = nullptr;
      // The played card goes back to its recorded layer and cell, and is deleted if that cell is
      // taken.
      if (!AddTile(card, record.layer, record.column, record.row)) delete card;
    }
    // The pile gets the value it showed before the play.
    PutPileCard(p, record.values.empty() ? 1 : record.values.front());
    RefreshFreeCards();
  } else {
    size_t next = 0;
    // Extra cards beyond the recorded values keep their current ones.
    ForEachCard([&](tabletop::TableTile*& slot) {
      if (next >= record.values.size()) return;
      ReplaceCard(slot, record.values[next++])->SetNormal();
    });
    RefreshFreeCards();
    // Each pile takes the front of its history back, and the current top card is pushed to the
    // front in its place.
    for (int32_t i = 0; i < m_Piles; ++i) {
      std::vector<int32_t>& history = m_PileHistory[i];
      if (history.empty()) continue;
      const int32_t v = history.front();
      history.erase(history.begin());
      if (m_PileCards[i]) history.insert(history.begin(), m_PileCards[i]->m_Value);
      DestroyTile(m_PileCards[i]);
      m_PileCards[i] = nullptr;
      PutPileCard(i, v);
    }
    RefreshFreeCards();
  }
  // An undo breaks the combo.
  m_Combo = 0;
  m_Undo.pop_back();
}

// ---- level settings ----------------------------------------------------------------------

ZAVTriData& ZAVTriData::GetInstance() {
  static ZAVTriData instance;
  return instance;
}

void ZAVTriData::Load() {
  // A reload drops the old levels first, so they are never duplicated.
  if (m_bLoaded) {
    m_Levels.clear();
    m_Index = 0;
    m_bLoaded = false;
  }
  m_bLoaded = Read(kFile);
}

void ZAVTriData::SetLevel(int32_t index) {
  if (!m_bLoaded) Load();
  if (index < 0) index = 0;
  // Out-of-range indexes are clamped: -3 gives 0, and 10 with four levels gives 3. With no levels
  // the index becomes -1.
  m_Index = index < int32_t(m_Levels.size()) ? index : int32_t(m_Levels.size()) - 1;
}

int32_t ZAVTriData::GetDecks() {
  if (!m_bLoaded) Load();
  // A missing level or invalid index means one deck.
  if (m_Levels.empty() || m_Index < 0 || m_Index >= int32_t(m_Levels.size())) return 1;
  return m_Levels[size_t(m_Index)]->decks;
}
