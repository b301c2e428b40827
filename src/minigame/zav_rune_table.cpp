/*
 * Runs the rune mahjong board: it loads a layout, deals rune faces onto the tiles, and turns
 * clicks into selections, matched pairs, tray powers, undo and reshuffles. A matching pair is sent
 * flying to its midpoint as the running shuffle, and Update calls CompleteMatch once that shuffle
 * ends. Update also steps the reshuffle's pop-out, redeal and deal-in, and the end pause, in the
 * same way. RecountPairs runs after board changes to refresh tile looks, hint flags and the
 * panel's pair count. ZAVRuneSFX holds the particle sets and face shatters, and the two
 * RuneShuffle classes pace the deal-in and pop-out one tile at a time.
 */
#include "minigame/zav_rune_table.h"

#include <algorithm>
#include <utility>

#include "audio/audio_manager.h"
#include "foundation/console.h"
#include "foundation/crt_rand.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "graphics/sprite_batch.h"
#include "minigame/zav_rune_data.h"
#include "scene/part2d.h"
#include "scene/vfx_shatter.h"

namespace {

// The most recently constructed table, returned to scripts by GetRunejongBoard; the destructor
// clears it only while it still points at that table.
ZAVRuneTable* s_pCurrent = nullptr;

// Flags of RecountPairs.
constexpr int32_t kLooks = 1, kGroups = 2, kHintFlags = 4, kHintAnimations = 16;
// Seconds with no pair and no reshuffle left before the no-moves prompt runs; the countdown pauses
// while an animation runs.
constexpr float kNoticeDelay = 1.5f;
// Pause held after the board empties or the end pair is taken.
constexpr float kEndDelay = 1.5f;
// Seconds between consecutive tiles in the deal-in and the pop-out.
constexpr float kDealDelay = 0.015f;
constexpr float kFlightSpeed = 1.5f;
// Deals RedistributeFaces tries before it keeps one that has no free pair.
constexpr int32_t kRedistributeTries = 99;
// Cap on RunToEnd's 0.1 s steps, so an animation that never reports finished cannot hang a click.
constexpr int32_t kMaxRunToEndSteps = 100000;

void Play(const char* sound) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySound(sound, true);
}

// Faces 25 to 45 go to the tray instead of pairing when clicked; UseTraySlot gives 41 to 45 an
// action and simply empties the slot for the others.
bool IsTrayFace(int32_t face) { return face >= 25 && face <= 45; }

}  // namespace

ZAVRuneTable* GetRunejongBoard() { return s_pCurrent; }

// ---- effects -----------------------------------------------------------------------------

ZAVRuneSFX::~ZAVRuneSFX() = default;

void ZAVRuneSFX::LoadEffects() {
  // Sets are owned by m_Sets; the returned raw pointers are what the Burst methods use.
  auto make = [this](const std::string& file) {
    auto set = std::make_unique<tabletop::Part2DSFXSet>(this);
    set->Load(file);
    tabletop::Part2DSFXSet* raw = set.get();
    m_Sets.push_back(std::move(set));
    return raw;
  };
  m_pExplode = make("effects/rune_explode.p2d");
  m_pPopIn = make("effects/rune_pop_in.p2d");
  m_pPopOut = make("effects/rune_pop_out.p2d");
  for (int32_t i = 0; i < 4; ++i) m_pMatch[i] = make("effects/rune_match" + std::to_string(i + 1) + ".p2d");
}

void ZAVRuneSFX::Update(float dt) {
  TableSFX::Update(dt);
  // Walks backward so erasing an entry does not skip the next one; a shatter is dropped once it is
  // not exploding or has no live pieces left.
  for (size_t i = m_Shatters.size(); i-- > 0;) {
    vfx::VFXShatterFXBase* fx = m_Shatters[i].get();
    fx->Update(dt);
    if (!fx->IsExploded() || fx->GetLiveCount() <= 0) m_Shatters.erase(m_Shatters.begin() + std::ptrdiff_t(i));
  }
}

void ZAVRuneSFX::Render() {
  // Shatters are drawn beneath the base class's particle sets.
  for (auto& fx : m_Shatters) fx->Render(m_Offset, 1.0f);
  TableSFX::Render();
}

void ZAVRuneSFX::BurstExplode(int32_t count, const math::Vec2& position, const math::Vec2& size) {
  if (m_pExplode) m_pExplode->BurstInArea(count, position, size);
}

void ZAVRuneSFX::BurstPopIn(int32_t count, const math::Vec2& position, const math::Vec2& size) {
  if (m_pPopIn) m_pPopIn->BurstInArea(count, position, size);
}

void ZAVRuneSFX::BurstPopOut(int32_t count, const math::Vec2& position, const math::Vec2& size) {
  if (m_pPopOut) m_pPopOut->BurstInArea(count, position, size);
}

void ZAVRuneSFX::BurstMatch(int32_t count, const math::Vec2& position, const math::Vec2& size) {
  // Each match burst uses one of the four match sets, picked at random.
  if (tabletop::Part2DSFXSet* set = m_pMatch[CrtRand() % 4]) set->BurstInArea(count, position, size);
}

void ZAVRuneSFX::ShatterFace(tabletop::TableTile* tile, const math::Vec2& position) {
  auto fx = std::make_unique<vfx::VFXShatterRectFX>(true);
  // A face whose picture cannot be set on the shatter gets no effect at all.
  if (!fx->SetImage(FacePictureName(tile->m_Value), 3, 4)) return;
  fx->SetDamping(0.5f);
  fx->m_Position = position;
  fx->Explode(math::Vec2(0.1f, 0.15f), math::Vec2(0.33f, 0.75f), math::Vec2(0.3f, 270.0f), math::Vec2(0.0f, 0.0f));
  m_Shatters.push_back(std::move(fx));
}

// ---- animations --------------------------------------------------------------------------

int32_t RuneShuffleIn::s_Corner = 0;

// Moving entries start at the four corners in turn; s_Corner persists across deals so each deal-in
// starts at the next corner, and the mask keeps it non-negative after it wraps. Static entries sit
// on their targets from the start, and the x and y arguments are not used.
void RuneShuffleIn::Start(float, float, float speed) {
  static const math::Vec2 kCorners[4] = {{-0.2f, -0.2f}, {-0.2f, 1.2f}, {1.2f, -0.2f}, {1.2f, 1.2f}};
  m_Speed = speed;
  m_bFinished = false;
  for (Entry& e : m_Entries) {
    if (e.moves) {
      e.current = kCorners[s_Corner % 4];
      s_Corner = (s_Corner + 1) & 0x7FFFFFFF;
    } else {
      e.current = e.target;
    }
  }
  m_Current = m_Entries.begin();
  m_Timer = m_Delay;
}

bool RuneShuffleIn::Update(float dt) {
  if (m_bFinished) return true;
  if (m_Current == m_Entries.end()) {
    m_bFinished = true;
    return true;
  }
  // Each moving entry is put on its cell at once, then waits out the delay before its pop-in burst
  // and StepToNext, so a tile takes at least one frame and about kDealDelay seconds.
  if (m_Current->moves) {
    m_Current->current = m_Current->target;
    m_Timer -= dt;
    if (!(m_Timer < 0.0f)) return false;
    if (ZAVRuneSFX* sfx = m_pTable->GetSFX()) sfx->BurstPopIn(10, m_Current->target, m_pTable->m_TileSize);
  }
  return StepToNext();
}

void RuneShuffleRemove::Start(float x, float y, float speed) {
  TableShuffleBackward::Start(x, y, speed);
  m_Timer = m_Delay;
}

bool RuneShuffleRemove::Update(float dt) {
  if (m_bFinished) return true;
  if (m_Current == m_Entries.end()) {
    m_bFinished = true;
    return true;
  }
  // Each moving entry waits the delay, bursts, moves off-screen and stops being drawn; with
  // m_bRemoveTiles it is also taken off the board and deleted, and the entry's pointer is nulled.
  if (m_Current->moves) {
    m_Timer -= dt;
    if (!(m_Timer < 0.0f)) return false;
    if (ZAVRuneSFX* sfx = m_pTable->GetSFX()) sfx->BurstPopOut(10, m_Current->current, m_pTable->m_TileSize);
    m_Current->current = math::Vec2(-0.1f, -0.1f);
    m_Current->drawn = false;
    if (m_bRemoveTiles && m_Current->tile) {
      m_pTable->RemoveTile(m_Current->tile);
      delete m_Current->tile;
      m_Current->tile = nullptr;
    }
  }
  return StepToNext();
}

// ---- table -------------------------------------------------------------------------------

ZAVRuneTable::ZAVRuneTable() : TableBase(true) {
  // A board of 35 columns by 16 rows; the sizes and origin are in the same units as the tile
  // positions.
  m_Width = 35;
  m_Height = 16;
  m_TileSize = math::Vec2(0.0525f, 0.0983333f);
  m_LeftEdgeSize = math::Vec2(0.00625f, 0.106667f);
  m_BottomEdgeSize = math::Vec2(0.05875f, 0.00833333f);
  m_Origin = math::Vec2(0.025f, 0.05f);
  SetSpriteBatch(std::make_unique<SpriteBatch>());
  s_pCurrent = this;
}

// Weak script references go first; the running animation is destroyed before the editor and
// effects because shuffles call back into the table and its SFX, and m_pEffects is nulled before
// m_pSFX so the base never holds freed effects.
ZAVRuneTable::~ZAVRuneTable() {
  InvalidateWeakRefs();
  if (s_pCurrent == this) s_pCurrent = nullptr;
  m_pShuffle.reset();
  if (m_pEditor) m_pEditor->SetBrush(nullptr);
  SetEditor(nullptr);
  m_pOwnedEditor.reset();
  m_pEffects = nullptr;
  m_pSFX.reset();
}

tabletop::TableTile* ZAVRuneTable::CreateTile(const std::string& name, int32_t value) {
  return new ZAVRuneTile(name, value);
}

// Tiles of other types are skipped; the list is a snapshot, so deleting tiles while walking it, as
// RemoveRuneEverywhere does, leaves the loop intact.
std::vector<ZAVRuneTile*> ZAVRuneTable::Tiles() {
  std::vector<ZAVRuneTile*> tiles;
  for (auto& layer : m_Layers)
    layer->ForEachTile(
        [&tiles](tabletop::TableTile*& slot) {
          if (auto* t = dynamic_cast<ZAVRuneTile*>(slot)) tiles.push_back(t);
        },
        0);
  return tiles;
}

bool ZAVRuneTable::IsTileSelectable(tabletop::TableTile* tile) {
  if (!tile || !tile->m_pLayer || !IsTileFree(tile)) return false;
  const tabletop::TableLayer* layer = tile->m_pLayer;
  auto sideEmpty = [&](int32_t column) {
    for (int32_t r = tile->m_Row - 1; r <= tile->m_Row + 1; ++r)
      if (layer->IsOccupied(column, r)) return false;
    return true;
  };
  // Besides IsTileFree, one side two columns away must be empty over the rows above, at and below;
  // for a tile at column 10, row 4, that is column 8 or column 12, rows 3 to 5, on the same layer.
  return sideEmpty(tile->m_Column - 2) || sideEmpty(tile->m_Column + 2);
}

void ZAVRuneTable::RestoreTileLook(ZAVRuneTile* tile) {
  if (tile) tile->SetNormal();
}

void ZAVRuneTable::DeleteTile(tabletop::TableTile* tile) {
  if (!tile) return;
  // Selection pointers are cleared before deletion so none is left pointing at the freed tile.
  if (tile == m_pFirst) m_pFirst = nullptr;
  if (tile == m_pSecond) m_pSecond = nullptr;
  RemoveTile(tile);
  delete tile;
}

void ZAVRuneTable::OnTileClicked(ZAVRuneTile* tile) {
  if (!tile || tile == m_pFirst || !IsTileSelectable(tile)) return;
  // With no power armed, a tray face never pairs: the selection is dropped, the face is added to
  // the tray, the tile is deleted and the first filled tray slot is used at once.
  if (m_ArmedSlot < 0 && IsTrayFace(tile->m_Value)) {
    RestoreTileLook(m_pFirst);
    RestoreTileLook(m_pSecond);
    m_pFirst = m_pSecond = nullptr;
    AddToTray(tile->m_Value);
    DeleteTile(tile);
    m_TileCount = std::max(m_TileCount - 1, 0);
    for (int32_t i = 0; i < kTraySlots; ++i)
      if (m_Tray[i] != 0) {
        UseTraySlot(i);
        break;
      }
    return;
  }
  // On a first pick, an armed remove power acts on it immediately and consumes the selection.
  if (!m_pFirst) {
    m_pFirst = tile;
    tile->SetSelected();
    if (ApplyArmedPower()) {
      m_pFirst = nullptr;
      return;
    }
    Play("subgame_match_two");
  } else if (!m_pSecond) {
    m_pSecond = tile;
    // On a second pick, an armed change power uses both tiles; otherwise equal faces start the
    // flight and an unequal face becomes the new first pick.
    if (!ApplyArmedPower()) {
      if (m_pFirst->m_Value == m_pSecond->m_Value) {
        // Each match starts a fresh undo log holding just this pair.
        if (m_pUndo) m_pUndo->Clear();
        RecordUndo(m_pFirst, ZAVRuneUndo::kRemoval);
        RecordUndo(m_pSecond, ZAVRuneUndo::kRemoval);
        if (IsTrayFace(m_pSecond->m_Value)) AddToTray(m_pSecond->m_Value);
        Play("subgame_match_two");
        // All other tiles join the flight without moving so they keep being drawn while the pair
        // flies to m_FlightTarget, the midpoint of the two; Update calls CompleteMatch when the
        // flight ends.
        auto* flight = new tabletop::TableShuffleParallel();
        for (ZAVRuneTile* t : Tiles())
          if (t != m_pFirst && t != m_pSecond) flight->Append(t, false);
        flight->Append(m_pFirst, true);
        flight->Append(m_pSecond, true);
        m_pSecond->SetSelected();
        m_FlightTarget = (m_pFirst->GetPosition() + m_pSecond->GetPosition()) * 0.5f;
        flight->Start(m_FlightTarget.x, m_FlightTarget.y, kFlightSpeed);
        SetShuffle(flight);
        m_bPairInFlight = true;
      } else {
        RestoreTileLook(m_pFirst);
        m_pFirst = tile;
        tile->SetSelected();
        Play("subgame_match_one");
        m_pSecond = nullptr;
      }
    }
  }
  RecountPairs(RecountFlags());
}

void ZAVRuneTable::CompleteMatch() {
  m_bPairInFlight = false;
  ZAVRuneTile* first = m_pFirst;
  ZAVRuneTile* second = m_pSecond;
  // A selection cleared during the flight leaves nothing to finish.
  if (!first || !second) return;
  if (m_pSFX) {
    m_pSFX->BurstMatch(100, m_FlightTarget, m_TileSize);
    m_pSFX->ShatterFace(first, m_FlightTarget);
  }
  // A pair of end runes finishes the board: when more than two tiles are counted the rest pop out
  // and are removed, and Update then holds the end pause.
  if (second->m_Value == kEndRune) {
    DeleteTile(first);
    DeleteTile(second);
    if (m_TileCount > 2) StartPopOut(true);
    m_bEndSequence = true;
    m_bDone = true;
    Play("subgame_match_correct");
    return;
  }
  Play("subgame_match_correct");
  DeleteTile(first);
  DeleteTile(second);
  m_TileCount = std::max(m_TileCount - 2, 0);
  if (m_pUI) m_pUI->SetTiles(m_TileCount);
  RecountPairs(RecountFlags());
  // After each ordinary match the first filled tray slot is used automatically.
  for (int32_t i = 0; i < kTraySlots; ++i)
    if (m_Tray[i] != 0) {
      UseTraySlot(i);
      break;
    }
}

void ZAVRuneTable::AddToTray(int32_t face) {
  // The face is dropped when all kTraySlots slots are full.
  for (int32_t i = 0; i < kTraySlots; ++i)
    if (m_Tray[i] == 0) {
      m_Tray[i] = face;
      if (m_pUI) m_pUI->SetTraySlot(i, FacePictureName(face), "");
      return;
    }
}

void ZAVRuneTable::UseTraySlot(int32_t index) {
  if (index < 0 || index >= kTraySlots || m_Tray[index] == 0) return;
  const int32_t face = m_Tray[index];
  auto empty = [&] {
    m_Tray[index] = 0;
    if (m_pUI) m_pUI->SetTraySlot(index, "", "");
  };
  // 41 adds a reshuffle, 42 shows hints and 43 undoes, each emptying its slot; 44 and 45 stay in
  // the slot as an armed power until ApplyArmedPower uses them; any other face only empties the
  // slot.
  switch (face) {
    case 41:
      ++m_ReshufflesLeft;
      if (m_pUI) m_pUI->SetReshuffles(m_ReshufflesLeft);
      RecountPairs(RecountFlags());
      empty();
      break;
    case 42:
      Hint();
      empty();
      break;
    case 43:
      Undo();
      empty();
      break;
    case 44:
    case 45:
      // Arming drops the current selection so the next picks feed the power.
      m_ArmedSlot = index;
      m_PowerCursor.Create(FacePictureName(face), math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
      if (m_pUI) m_pUI->HighlightTraySlot(index, true);
      RestoreTileLook(m_pFirst);
      RestoreTileLook(m_pSecond);
      m_pFirst = m_pSecond = nullptr;
      break;
    default:
      empty();
      break;
  }
}

// Returns true only when the armed power was used; too few picks keeps it armed, and a pick above
// kEndRune disarms it while leaving its face in the slot.
bool ZAVRuneTable::ApplyArmedPower() {
  if (m_ArmedSlot < 0) return false;
  const int32_t power = m_Tray[m_ArmedSlot];
  auto disarm = [&] {
    if (m_pUI) m_pUI->HighlightTraySlot(m_ArmedSlot, false);
    m_ArmedSlot = -1;
  };
  if (power == 44) {
    if (!m_pFirst) return false;
    if (m_pFirst->m_Value > kEndRune) {
      disarm();
      return false;
    }
    RemoveRuneEverywhere();
  } else if (power == 45) {
    if (!m_pFirst || !m_pSecond) return false;
    if (m_pFirst->m_Value > kEndRune || m_pSecond->m_Value > kEndRune) {
      disarm();
      return false;
    }
    ChangeRune();
  } else {
    return false;
  }
  if (m_pUI) m_pUI->SetTraySlot(m_ArmedSlot, "", "");
  m_Tray[m_ArmedSlot] = 0;
  disarm();
  return true;
}

// Deletes every tile showing the first pick's rune, logging each as a removal; the log is cleared
// only when at least one tile matches.
void ZAVRuneTable::RemoveRuneEverywhere() {
  const int32_t rune = m_pFirst->m_Value;
  RestoreTileLook(m_pFirst);
  RestoreTileLook(m_pSecond);
  m_pFirst = m_pSecond = nullptr;
  bool first = true;
  for (ZAVRuneTile* t : Tiles()) {
    if (t->m_Value != rune) continue;
    if (first && m_pUndo) m_pUndo->Clear();
    first = false;
    RecordUndo(t, ZAVRuneUndo::kRemoval);
    if (m_pSFX) m_pSFX->BurstExplode(100, t->GetPosition(), m_TileSize);
    DeleteTile(t);
    m_TileCount = std::max(m_TileCount - 1, 0);
  }
  RecountPairs(RecountFlags());
}

// Every tile showing the second pick's rune takes the first pick's rune; picks of 5 then 9 turn
// all 9s into 5s, each old face logged for undo.
void ZAVRuneTable::ChangeRune() {
  const int32_t a = m_pFirst->m_Value, b = m_pSecond->m_Value;
  RestoreTileLook(m_pFirst);
  RestoreTileLook(m_pSecond);
  m_pFirst = m_pSecond = nullptr;
  bool first = true;
  for (ZAVRuneTile* t : Tiles()) {
    if (t->m_Value != b) continue;
    if (first && m_pUndo) m_pUndo->Clear();
    first = false;
    RecordUndo(t, ZAVRuneUndo::kFaceChange);
    t->m_Value = a;
    t->RefreshPictures();
    if (m_pSFX) m_pSFX->BurstExplode(100, t->GetPosition(), m_TileSize);
  }
  RecountPairs(RecountFlags());
}

void ZAVRuneTable::ClearTray() {
  for (int32_t i = 0; i < kTraySlots; ++i) {
    m_Tray[i] = 0;
    if (m_pUI) m_pUI->SetTraySlot(i, "", "");
  }
  m_ArmedSlot = -1;
}

void ZAVRuneTable::RecountPairs(int32_t flags) {
  std::vector<std::pair<int32_t, std::vector<ZAVRuneTile*>>> groups;
  for (ZAVRuneTile* t : Tiles()) {
    const bool free = IsTileSelectable(t);
    // Hint flags are cleared here only once the hint timer has gone below zero.
    if (m_HintTimer < 0.0f) t->m_bHint = false;
    if (flags & kLooks) {
      if (free && t->m_State != tabletop::TableTile::kSelected) t->SetNormal();
      else if (!free) t->SetDisabled();
    }
    // Only free tiles with faces up to kEndRune are grouped, and a rune counts as one pair however
    // many free tiles show it: free faces 3, 3, 3 and 7 give one pair.
    if ((flags & (kGroups | kHintFlags)) && free && t->m_Value <= kEndRune) {
      auto it = std::find_if(groups.begin(), groups.end(), [t](const auto& g) { return g.first == t->m_Value; });
      if (it == groups.end()) groups.push_back({t->m_Value, {t}});
      else it->second.push_back(t);
    }
  }
  if (groups.empty()) return;
  int32_t pairs = 0;
  for (auto& g : groups) {
    if (g.second.size() < 2) continue;
    ++pairs;
    for (ZAVRuneTile* t : g.second) {
      // With kHintFlags every tile of a pairable group is flagged, and with kHintAnimations too
      // its pulse starts; Hint passes 31 to get both.
      if (flags & kHintFlags) t->m_bHint = true;
      if ((flags & kHintFlags) && (flags & kHintAnimations)) t->StartHintAnimation();
    }
  }
  m_AvailablePairs = pairs;
  if (m_pUI) m_pUI->SetPairs(pairs);
}

void ZAVRuneTable::FlashMatchingHints(ZAVRuneTile* tile) {
  // Nothing flashes once a second tile has been picked.
  if (!tile || m_pSecond) return;
  for (ZAVRuneTile* t : Tiles())
    if (t != tile && t->m_bHint && t->m_Value == tile->m_Value) t->StartHintAnimation();
}

void ZAVRuneTable::Hint() {
  RestoreTileLook(m_pFirst);
  RestoreTileLook(m_pSecond);
  m_pFirst = m_pSecond = nullptr;
  // The hint lasts the data's hint time; Update counts it down and recounts when it runs out.
  m_HintTimer = float(ZAVRuneData::GetInstance().GetHintTime());
  RecountPairs(31);
}

void ZAVRuneTable::RecordUndo(tabletop::TableTile* tile, int32_t kind) {
  if (!m_pUndo) return;
  m_pUndo->Record(tile, kind);
  // Record clears the log when the kind changes, so the undo button follows whether anything is
  // logged now.
  if (m_pUI) m_pUI->SetUndoAvailable(!m_pUndo->IsEmpty());
}

void ZAVRuneTable::Undo() {
  // Refused while an animation runs, since the shuffle holds tile pointers.
  if (!m_pUndo || m_pShuffle || m_pUndo->IsEmpty()) return;
  // Removal entries come back as new tiles on their layer and cell, and a tile the cell refuses is
  // deleted; face-change entries rewrite the tile still at that cell. The log holds one action and
  // is emptied after.
  if (m_pUndo->m_Kind == ZAVRuneUndo::kRemoval) {
    for (const auto& e : m_pUndo->m_Entries) {
      tabletop::TableTile* tile = CreateTile(e->name, e->face);
      tabletop::TableLayer* layer = FindLayer(e->layer);
      if (layer && layer->PlaceTile(tile, e->column, e->row)) ++m_TileCount;
      else delete tile;
    }
  } else {
    for (const auto& e : m_pUndo->m_Entries) {
      tabletop::TableLayer* layer = FindLayer(e->layer);
      auto* tile = layer ? dynamic_cast<ZAVRuneTile*>(layer->GetTile(e->column, e->row)) : nullptr;
      if (!tile) continue;
      tile->m_Value = e->face;
      tile->RefreshPictures();
    }
  }
  m_pUndo->Clear();
  m_pFirst = m_pSecond = nullptr;
  if (m_pUI) {
    m_pUI->SetUndoAvailable(false);
    m_pUI->SetTiles(m_TileCount);
  }
  RecountPairs(RecountFlags());
}

// Spends one reshuffle and enters phase 1: the tiles pop out without being removed, and Update
// redeals and deals them back in once the pop-out ends.
void ZAVRuneTable::Shuffle() {
  if (m_ReshufflesLeft <= 0 || m_pShuffle) return;
  --m_ReshufflesLeft;
  if (m_pUI) m_pUI->SetReshuffles(m_ReshufflesLeft);
  m_ReshufflePhase = 1;
  StartPopOut(false);
}

// End runes and above keep their places because DealFaces skips them; the pool takes the other
// faces, so each rune keeps its count. Every tile is logged as a face change so the reshuffle can
// be undone.
void ZAVRuneTable::RedistributeFaces() {
  RestoreTileLook(m_pFirst);
  RestoreTileLook(m_pSecond);
  m_pFirst = m_pSecond = nullptr;
  if (m_pUndo) m_pUndo->Clear();
  m_FacePool.clear();
  for (ZAVRuneTile* t : Tiles()) {
    RecordUndo(t, ZAVRuneUndo::kFaceChange);
    if (t->m_Value < kEndRune) m_FacePool.push_back(t->m_Value);
  }
  for (int32_t i = 0; i < kRedistributeTries; ++i) {
    DealFaces();
    // 7 adds hint flags while a hint runs; 3 refreshes only looks and groups.
    RecountPairs(m_HintTimer > 0.0f ? 7 : 3);
    if (m_AvailablePairs >= 1) break;
  }
}

void ZAVRuneTable::DealFaces() {
  ZAVRuneData& data = ZAVRuneData::GetInstance();
  std::vector<ZAVRuneTile*> tiles = Tiles();
  // An empty pool, as on load, is filled with drawn runes in pairs plus end runes up to two: 144
  // tiles with 4 special and no ends give (144 - 4 - 0) / 2 = 70 runes, so 140 faces and 2 end
  // runes.
  if (m_FacePool.empty()) {
    int32_t special = 0, ends = 0;
    for (ZAVRuneTile* t : tiles) {
      if (t->m_Value > kEndRune) ++special;
      else if (t->m_Value == kEndRune) ++ends;
    }
    const int32_t pairs = (m_TileCount - special - ends) / 2;
    for (int32_t i = 0; i < pairs; ++i) {
      const int32_t face = data.DrawRandomRune();
      m_FacePool.push_back(face);
      m_FacePool.push_back(face);
    }
    for (int32_t i = ends; i < 2; ++i) m_FacePool.push_back(kEndRune);
  }
  for (ZAVRuneTile* t : tiles) {
    if (t->m_Value >= kEndRune) continue;
    if (!m_FacePool.empty()) {
      // Each tile takes a random pool entry that is then erased, so every pooled face is used
      // once; a tile left after the pool runs dry gets a fresh random rune.
      const size_t k = size_t(CrtRand()) % m_FacePool.size();
      t->m_Value = m_FacePool[k];
      m_FacePool.erase(m_FacePool.begin() + std::ptrdiff_t(k));
    } else {
      t->m_Value = data.DrawRandomRune();
    }
    t->RefreshPictures();
  }
  m_FacePool.clear();
}

void ZAVRuneTable::CountTiles() {
  int32_t count = 0;
  for (auto& layer : m_Layers) count += layer->CountTiles();
  m_TileCount = count;
}

void ZAVRuneTable::Load(const std::string& layout, const std::string& background) {
  m_pFirst = m_pSecond = nullptr;
  // A distinct background file supplies every section but the layers, and the layout supplies the
  // layers; otherwise one file supplies everything.
  if (!background.empty() && background != layout) {
    TableBase::Load(background, ~int32_t(kLayers));
    TableBase::Load(layout, kLayers);
  } else {
    TableBase::Load(layout, kAll);
  }
  m_FileName = layout;
  CountTiles();
  if (!m_pUI) {
    m_pUI = std::make_unique<ZAVRuneUI>();
    m_pUI->Bind(m_pHostPanel);
  }
  // -1 marks the no-moves and end countdowns as not started.
  m_NoMovesTimer = -1.0f;
  m_EndTimer = -1.0f;
  ZAVRuneData& data = ZAVRuneData::GetInstance();
  // The data's time limit is scaled by 60 to give the clock in seconds.
  m_Clock = float(data.GetTimeLimit() * 60);
  m_HintTimer = 0.0f;
  if (!m_pUndo) m_pUndo = std::make_unique<ZAVRuneUndo>();
  m_pUndo->Clear();
  DealFaces();
  ClearTray();
  RecountPairs(3);
  // A deal without a single free pair is dealt again.
  if (m_AvailablePairs < 1) RedistributeFaces();
  m_ReshufflesLeft = data.GetReshuffles();
  m_bPairInFlight = false;
  m_bEndSequence = false;
  m_ReshufflePhase = 0;
  if (m_pUI) m_pUI->SetTiles(m_TileCount);
  StartDealIn();
  // Nulled before the old SFX is replaced so the base never points at the freed one.
  m_pEffects = nullptr;
  m_pSFX = std::make_unique<ZAVRuneSFX>(this);
  m_pSFX->LoadEffects();
  m_pEffects = m_pSFX.get();
  m_bDone = false;
  m_bNoMovesGiven = false;
}

bool ZAVRuneTable::Save(const std::string& file) {
  m_FileName = file;
  return TableBase::Save(file, kAll);
}

void ZAVRuneTable::Clear(int32_t flags) {
  if (m_pEditor) m_pEditor->SetBrush(nullptr);
  m_pFirst = m_pSecond = nullptr;
  TableBase::Clear(flags);
}

void ZAVRuneTable::StartDealIn() {
  m_bPairInFlight = false;
  auto* deal = new RuneShuffleIn(this, kDealDelay);
  // Every tile is appended as moving, so all tiles land one by one.
  for (auto& layer : m_Layers) layer->ForEachTile([deal](tabletop::TableTile*& slot) { deal->Append(slot, true); }, 2 | 8);
  deal->m_SoundName = "subgame_match_deal_hard";
  deal->m_bRestartSound = false;
  deal->Start(-0.2f, -0.2f, 1.0f);
  SetShuffle(deal);
}

void ZAVRuneTable::StartPopOut(bool removeTiles) {
  // With removeTiles the tiles leave the board for good; without it they are only hidden for the
  // reshuffle's redeal.
  auto* pop = new RuneShuffleRemove(this, kDealDelay, removeTiles);
  pop->m_SoundName = "runejong_placed";
  pop->m_bRestartSound = false;
  for (auto& layer : m_Layers) layer->ForEachTile([pop](tabletop::TableTile*& slot) { pop->Append(slot, true); }, 2 | 8);
  pop->Start(-0.2f, -0.2f, 1.0f);
  SetShuffle(pop);
}

void ZAVRuneTable::RunToEnd() {
  // With 0.1 s steps against 0.015 s delays each tile finishes in one step, so a deal of 144 tiles
  // ends in about 145 steps.
  for (int32_t i = 0; i < kMaxRunToEndSteps && m_pShuffle && !m_pShuffle->IsFinished(); ++i) m_pShuffle->Update(0.1f);
}

void ZAVRuneTable::OnMouseButton(int32_t button, const math::Vec2& position) {
  if (m_pEditor) {
    TableBase::OnMouseButton(button, position);
    return;
  }
  // A click during an animation only fast-forwards it and selects nothing.
  if (m_pShuffle) {
    RunToEnd();
    return;
  }
  OnTileClicked(dynamic_cast<ZAVRuneTile*>(PickTile(position)));
}

void ZAVRuneTable::OnMouseHeld(int32_t button, const math::Vec2& position) {
  const input::KeyboardManager& keys = input::KeyboardManager::GetInstance();
  // While key code 16 is down, a held button does nothing.
  if (keys.IsKeyDown(16)) return;
  if (m_pEditor && m_pEditor->m_bPainting) TableBase::OnMouseButton(button, position);
}

void ZAVRuneTable::OnMouseMove(const math::Vec2& from, const math::Vec2& to) {
  TableBase::OnMouseMove(from, to);
  if (m_pEditor) return;
  tabletop::TableTile* old = PickTile(from);
  tabletop::TableTile* now = PickTile(to);
  // Hover touches only tiles in kNormal so selected and disabled tiles keep their look; the tile
  // left behind reverts only if it was highlighted.
  if (old && old != now && old->m_State == tabletop::TableTile::kHighlighted) old->SetNormal();
  if (now && now->m_State == tabletop::TableTile::kNormal) now->SetHighlighted();
}

void ZAVRuneTable::Update(float dt) {
  // Taken before TableBase::Update, which may finish and drop the animation, so its end is noticed
  // this frame.
  const bool wasRunning = m_pShuffle != nullptr;
  TableBase::Update(dt);
  if (!m_pEditor) {
    // An empty board sets m_bDone and starts the end countdown, which runs only between
    // animations.
    if (m_TileCount == 0) {
      if (m_EndTimer == -1.0f) m_EndTimer = kEndDelay;
      else if (!m_pShuffle) m_EndTimer -= dt;
      m_bDone = true;
    } else if (m_AvailablePairs < 1 && m_ReshufflesLeft < 1 && !m_bNoMovesGiven && !m_bDone) {
      if (m_NoMovesTimer == -1.0f) m_NoMovesTimer = kNoticeDelay;
      else if (!m_pShuffle) m_NoMovesTimer -= dt;
      if (m_NoMovesTimer < 0.0f) {
        m_bNoMovesGiven = true;
        console::Console::GetInstance().Do(kNoMovesScript);
      }
    }
    m_Clock = std::max(m_Clock - dt, 0.0f);
    if (m_HintTimer > 0.0f) {
      m_HintTimer -= dt;
      // When the hint time runs out, 11 refreshes looks and groups without hint flags, and the
      // negative timer clears the old flags.
      if (m_HintTimer < 0.0f) RecountPairs(11);
    }
    if (m_pUI) m_pUI->SetTimer(int32_t(m_Clock));
  } else {
    // In editor mode any running animation is dropped.
    m_pShuffle.reset();
  }
  // Phase 1 waits for the pop-out, then redeals and deals in; phase 2 waits for that deal-in and
  // ends. Each branch returns early, so pair flights and recounts wait for the reshuffle.
  if (m_ReshufflePhase != 0) {
    if (m_pShuffle) return;
    if (m_ReshufflePhase == 1) {
      RedistributeFaces();
      StartDealIn();
      m_ReshufflePhase = 2;
    } else {
      m_ReshufflePhase = 0;
    }
    return;
  }
  // The end pause counts kEndDelay down after the final pop-out ends.
  if (m_bEndSequence) {
    if (m_pShuffle) return;
    if (m_EndTimer == -1.0f) m_EndTimer = kEndDelay;
    else m_EndTimer -= dt;
    if (m_EndTimer < 0.0f) m_bEndSequence = false;
    return;
  }
  if (m_bPairInFlight) {
    if (m_pShuffle) return;
    CompleteMatch();
    return;
  }
  // Any animation that just ended triggers a recount.
  if (wasRunning && !m_pShuffle) RecountPairs(RecountFlags());
}

void ZAVRuneTable::DrawArmedPowerCursor() {
  if (m_ArmedSlot < 0) return;
  // Draws the armed power's picture at the mouse at its own image size.
  m_PowerCursor.SetPlacement(input::MouseManager::GetInstance().GetPosition(), m_PowerCursor.GetImageSize(1.0f), 0.0f,
                             0xFFFFFFFFu);
  m_PowerCursor.Render();
}
