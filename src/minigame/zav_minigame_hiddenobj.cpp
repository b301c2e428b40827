/*
 * Runs a hidden-object room. The constructor reads list options from the room text, InitUI shapes
 * the HUD's clue list, and StartLevel trims the findable items to the clue count on a first visit,
 * sorts them into the list and replays found items from the state bits. A click on a listed,
 * untaken, visible item sends its sprite flying to its clue cell, while other clicks count as
 * misses that can spin the pointer. Render calls OnSolved once every clue has a flight and none of
 * those items still shows.
 */
#include "minigame/zav_minigame_hiddenobj.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/audio_manager.h"
#include "foundation/console.h"
#include "foundation/game_application.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "foundation/random.h"
#include "foundation/strman.h"
#include "game/item_database.h"
#include "game/zav_game_item.h"
#include "game/zav_rms.h"
#include "game/zav_vars.h"
#include "minigame/zav_minigame_world.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "ui/ui_list_widget.h"

namespace {

// The clue list ends this far above the screen's bottom edge (a fraction of its height).
constexpr float kScreenMargin = 0.004f;

// Sound indexes of the game's sound list.
constexpr int32_t kSoundItemPickedUp = 18;
constexpr int32_t kSoundItemWhoosh = 19;
constexpr float kSpinTime = 5.0f;
constexpr float kSpinRadius = 0.05f;

void PlayByIndex(int32_t sound) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySoundByIndex(sound, true, 1.0f);
}

std::string Number(int32_t n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", n);
  return buffer;
}

float Length(const math::Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

// "nolist" in the room text hides the list; a "[...]" part after the first character shows an item
// panel named by the text between the first "[" and the last "]" and also hides it, so
// "hall[keys]" shows "keys".
ZAVMinigameHiddenObj::ZAVMinigameHiddenObj(ZAVMinigameWorld* world, const std::string& panelName,
                                           const std::string& roomText, int32_t number)
    : ZAVMinigameBase(world, panelName, number), m_RoomText(roomText) {
  if (m_pWorld) m_pWorld->CancelDrag();
  m_bListShown = roomText.find("nolist") == std::string::npos;
  const size_t open = roomText.find('[');
  const size_t close = roomText.rfind(']');
  if (open != std::string::npos && open > 0 && close != std::string::npos && close > open) {
    if (m_pWorld) m_pWorld->ShowItemPanel(roomText.substr(open + 1, close - open - 1));
    m_bListShown = false;
  }
  m_bClickToContinue = false;
  m_bArtSlides = false;
  // The help bubble waits 60 seconds of unsolved play; each find restarts the wait.
  m_HelpTimer.Start(60.0f);
}

// Closes the control popup through the console, hides the hidden-object panel and returns the
// sparkle acquired in StartLevel to its cache.
ZAVMinigameHiddenObj::~ZAVMinigameHiddenObj() {
  console::Console::GetInstance().Do("END_POPUP('minigame_control_panel', 'control_bg')");
  if (m_pWorld) m_pWorld->SetHiddenObjectPanelVisible(false);
  part2d::Part2DCache::GetInstance().Release(m_pSparkle);
}

// Without a HUD m_pClueList stays null, so clicks are never finds and every list step is skipped.
void ZAVMinigameHiddenObj::InitUI() {
  if (!m_pWorld || !m_pWorld->HasHUD()) return;
  m_pClueList = m_pWorld->GetClueList();
  if (m_pClueList) {
    m_pWorld->SetInventoryListVisible(m_bListShown);
    m_pWorld->SetInventorySlotsVisible(false);
    m_pWorld->SetInventoryTitle("CLUES_TXT");
    ui::UIListWidget& list = *m_pClueList;
    // Placed within its parent, the HUD's bottom bar.
    if (g_pGameApp && g_pGameApp->IsCheating()) {
      m_Rows = 7;
      m_Columns = 3;
      m_ClueCount = 21;
      list.SetPosition(math::Vec2(0.05f, -0.1f));
      list.SetSize(math::Vec2(0.63f, 0.2f));
    } else {
      list.SetPosition(math::Vec2(0.050837f, 0.007813f));
      // All three rows on the screen: a bar that sits low takes them shorter.
      const float room = 1.0f - kScreenMargin - list.GetPosition().y;
      list.SetSize(math::Vec2(0.634766f, std::min(0.117188f, room)));
    }
    list.ClearList();
    list.SetFlags(48);
    list.SetColumnSpacing(0.0f);
    list.SetRowSpacing(0.0f);
    // Rows and columns split the list evenly at 0.9995 of each share; the list starts with one
    // column and the others are added.
    list.SetRowHeight(list.GetSize().y * 0.9995f / float(m_Rows));
    for (int32_t i = 0; i < m_Columns; ++i) {
      if (i > 0) list.AddColumn("");
      list.SetColumnWidth(list.GetSize().x * 0.9995f / float(m_Columns), i);
    }
  }
  m_pWorld->SetHiddenObjectPanelVisible(true);
}

// The index in m_RoomItems is also the item's bit in the state variable.
int32_t ZAVMinigameHiddenObj::IndexOf(const ZAVGameItem* item) const {
  for (size_t k = 0; k < m_RoomItems.size(); ++k)
    if (m_RoomItems[k] == item) return int32_t(k);
  return -1;
}

bool ZAVMinigameHiddenObj::HasFlight(const ZAVGameItem* item) const {
  for (const FoundItemFlight& f : m_Flights)
    if (f.item == item) return true;
  return false;
}

// A cell's data is the room item's number + 1: the list's empty cells hold 0.
bool ZAVMinigameHiddenObj::FindClue(const ZAVGameItem* item, int32_t* row, int32_t* column) const {
  // False without a list or for an item not in the room.
  const int32_t k = IndexOf(item);
  return m_pClueList && k >= 0 && m_pClueList->FindItem(k + 1, row, column);
}

void ZAVMinigameHiddenObj::StartLevel() {
  LoadLayers(m_RoomText);
  m_Name = m_RoomText;
  if (ZAVRMS* rms = ZAVRMS::GetInstance()) rms->LoadRoomSettings(*this);
  const bool hasRecord = m_bVisited;
  m_pSparkle = part2d::Part2DCache::GetInstance().Acquire("effects/cursor_02.p2d");

  struct Candidate {
    ZAVGameItem* item;
    bool reward;
  };
  std::vector<Candidate> candidates;
  // Every item enters m_RoomItems, with or without a record, so indexes match the state bits.
  for (ZAVGameItem* item : m_Items) {
    m_RoomItems.push_back(item);
    const ItemData* record = item->m_pItemData;
    if (!record) continue;
    if (record->IsInventoryItem) {
      candidates.push_back({item, true});
      m_Rewards.push_back(item->m_Name);
    } else if (hasRecord || m_bPlayedBefore) {
      // Once per layer of the item's key whose bit is clear.
      for (size_t i = 0; i < m_LayerNames.size(); ++i)
        if (m_LayerNames[i] == record->StringID && !IsStateBitSet(int32_t(i))) candidates.push_back({item, false});
    } else {
      candidates.push_back({item, false});
    }
  }
  if (!hasRecord && !m_bPlayedBefore) {
    // Only items that are no reward are taken out, drawn evenly among them; when the rewards
    // alone outnumber the clues, all of them stay.
    math::Random& random = math::Random::GetInstance();
    std::vector<ZAVGameItem*> removed;
    // Example: 15 candidates, 12 clues and 2 rewards: three of the 13 others are drawn at random,
    // removed from the room and marked taken.
    while (int32_t(candidates.size()) > m_ClueCount) {
      std::vector<size_t> others;
      for (size_t i = 0; i < candidates.size(); ++i)
        if (!candidates[i].reward) others.push_back(i);
      if (others.empty()) break;
      const size_t pick = others[size_t(random.RandInt(0, int32_t(others.size()) - 1))];
      removed.push_back(candidates[pick].item);
      candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
    }
    for (ZAVGameItem* item : removed) {
      RemoveItem(item);
      item->m_bTaken = true;
    }
  }
  // Falls back to the key itself when the string table has no text; stable_sort keeps room order
  // among equal names.
  auto localized = [](const ZAVGameItem* item) {
    const std::string& name = item->m_pItemData->Name;
    const std::u16string& text = lang::StrMan::GetInstance().GetString(name);
    return text.empty() ? lang::Utf8ToWide(name) : text;
  };
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const Candidate& a, const Candidate& b) { return localized(a.item) < localized(b.item); });
  if (m_pClueList) {
    int32_t row = -1;
    // Candidates fill the grid row by row, a row being added at each column 0; with 3 columns
    // candidate 4 lands in row 1, column 1.
    for (size_t i = 0; i < candidates.size(); ++i) {
      const int32_t column = int32_t(i) % m_Columns;
      const std::string& name = candidates[i].item->m_pItemData->Name;
      if (column == 0) row = m_pClueList->AddItem(name, int32_t(i) / m_Columns);
      else m_pClueList->SetItemText(name, row, column);
      m_pClueList->SetItemData(IndexOf(candidates[i].item) + 1, row, column);
    }
    // Clamped to the grid's cells; Render needs this many flights to solve.
    m_ClueCount = std::min(m_Rows * m_Columns, int32_t(candidates.size()));
  }
  // Bit 0 is also the completed-panel bit of the base: an item without a record (the room's
  // background, drawn first) can never be found, so its bit restores nothing.
  for (size_t k = 0; m_Number >= 0 && k < m_RoomItems.size(); ++k) {
    ZAVGameItem* item = m_RoomItems[k];
    // A saved find greys its clue and adds a flight that never moves, one screen width to the
    // left, so it counts toward solving.
    if (!item->m_pItemData || !ZAVVars::TestBit(m_Number, int32_t(k))) continue;
    int32_t row = 0, column = 0;
    if (FindClue(item, &row, &column)) m_pClueList->SetItemColor(kGrey, row, column, false);
    FoundItemFlight flight;
    flight.item = item;
    flight.position = item->m_Sprite.m_Pos - math::Vec2(1.0f, 0.0f);
    m_Flights.push_back(flight);
    item->StartFade(0.0f, 0.0f, 0.0f);
  }
  // The quantity text starts at the candidate count.
  if (m_pWorld) m_pWorld->SetItemQuantityText(Number(int32_t(candidates.size())));
}

// Every kMissesToSpin-th miss in a row starts a spin and blocks input; a find resets the count.
void ZAVMinigameHiddenObj::Miss() {
  if (++m_MissCount < kMissesToSpin) return;
  m_MissCount = 0;
  m_SpinTimer = math::Counter(kSpinTime);
  m_SpinTargetRadius = kSpinRadius;
  if (m_pWorld) m_pWorld->SetInputBlocked(true);
}

// The flight first grows from 1 to 1.2. The item is unhovered, disabled, made visible in its
// record and taken, and the bit of every room item of the same name, compared without case, is
// set.
void ZAVMinigameHiddenObj::Find(ZAVGameItem* item) {
  int32_t row = 0, column = 0;
  if (FindClue(item, &row, &column)) m_pClueList->SetItemColor(kGrey, row, column, false);
  m_HelpTimer.Start(60.0f);
  FoundItemFlight flight;
  flight.item = item;
  flight.position = item->m_Sprite.m_Pos;
  flight.flying = true;
  flight.scale = 1.0f;
  flight.targetScale = 1.2f;
  m_Flights.push_back(flight);
  PlayByIndex(kSoundItemWhoosh);
  // Counts down as clues minus flights: 12 clues and 5 flights show 7.
  if (!m_bListShown && m_pWorld) m_pWorld->SetItemQuantityText(Number(m_ClueCount - int32_t(m_Flights.size())));
  if (m_pHoveredItem == item) m_pHoveredItem = nullptr;
  item->SetHovered(false);
  item->m_bEnabled = false;
  if (item->m_pItemData) item->m_pItemData->IsVisible = true;
  item->m_bTaken = true;
  for (size_t k = 0; m_Number >= 0 && k < m_RoomItems.size(); ++k)
    if (lang::EqualNoCase(m_RoomItems[k]->m_Name, item->m_Name)) ZAVVars::SetBit(m_Number, int32_t(k));
  m_MissCount = 0;
}

// The base sees the click only while no found item is mid-fade.
void ZAVMinigameHiddenObj::OnMouseUp(int32_t button, const math::Vec2& position) {
  if (!m_bFading) ZAVMinigameBase::OnMouseUp(button, position);
  if (!m_pClueList) return;
  ZAVGameItem* item = FindItemAt(position);
  // Anything but a visible, listed, untaken item, empty space included, is a miss.
  if (!item || item->m_Alpha <= 0.0f || !FindClue(item, nullptr, nullptr) || item->m_bTaken) {
    Miss();
    return;
  }
  Find(item);
}

// While the spin runs the pointer is forced onto a circle round m_SpinCentre: the radius grows at
// 0.1 per second to 0.05, after three quarters of the five seconds the target drops to 0, and it
// shrinks at 0.2 per second until reaching 0 ends the spin. Example: 0.5 s to open, the target
// drops at 3.75 s, and it closes 0.25 s later.
void ZAVMinigameHiddenObj::Update(float dt) {
  ZAVMinigameBase::Update(dt);
  m_SpinTimer.Advance(dt);
  if (!m_SpinTimer.IsDone()) {
    if (m_SpinRadius < m_SpinTargetRadius) {
      m_SpinRadius = std::min(m_SpinRadius + dt * 0.1f, m_SpinTargetRadius);
    } else if (m_SpinRadius > m_SpinTargetRadius) {
      m_SpinRadius -= dt * 0.2f;
      if (m_SpinRadius < m_SpinTargetRadius) {
        m_SpinRadius = m_SpinTargetRadius;
        m_SpinTimer.SetRemaining(-1.0f);
      }
    }
    const float a = m_SpinTimer.GetRemaining() * 7.5f;
    input::MouseManager::GetInstance().SetPosition(m_SpinCentre + math::Vec2(std::cos(a), std::sin(a)) * m_SpinRadius);
    if (m_SpinTimer.GetDuration() > 0.0f && 1.0f - m_SpinTimer.GetRemaining() / m_SpinTimer.GetDuration() > 0.75f)
      m_SpinTargetRadius = 0.0f;
  } else if (m_pWorld) {
    // After the spin input is unblocked and the centre follows the pointer.
    m_pWorld->SetInputBlocked(false);
    m_SpinCentre = m_pWorld->GetPointer();
  }
  // Closing cuts any spin short and skips help, hover and flight updates.
  if (m_bClosing) {
    m_SpinTimer.SetRemaining(-1.0f);
    return;
  }
  if (!m_bSolved) {
    m_HelpTimer.Advance(dt);
    // The bubble shows once, after the help timer ends, when no fairy bubble is open.
    if (ZAVVars::GetInt(kHelpShownVar) == 0 && m_pWorld && m_pWorld->HasHUD() && m_HelpTimer.IsDone() &&
        !m_pWorld->IsFairyTextBubbleOpen()) {
      m_pWorld->ShowFairyTextBubble("HELP_POPUP_TXT");
      ZAVVars::SetInt(kHelpShownVar, 1);
    }
  }
  m_pHoveredItem = FindItemAt(m_Cursor);
  UpdateFlights(dt);
  if (m_pSparkle) m_pSparkle->Update(dt);
}

// Each flight retargets every frame so the item's centre heads for the middle of its clue column
// at the top of its row, or to a fixed point when no clue is found. It moves one screen unit per
// second once its scale is back at 1. Arriving within one step stops it, fades the item and plays
// the pick-up sound.
void ZAVMinigameHiddenObj::UpdateFlights(float dt) {
  math::Random& random = math::Random::GetInstance();
  for (FoundItemFlight& f : m_Flights) {
    ZAVGameItem* item = f.item;
    const math::Vec2 size = item->m_Sprite.m_Size;
    // Sparkles trail a flying item at a random point within its size while it is right of the left
    // edge and above the bottom.
    if (f.flying && f.position.x > 0.0f && f.position.y < 1.0f && m_pSparkle) {
      const math::Vec2 centre = f.position + size * 0.5f;
      const math::Vec2 jitter(random.RandFloat(-size.x * 0.5f, size.x * 0.5f), random.RandFloat(-size.y * 0.5f, size.y * 0.5f));
      m_pSparkle->Emit(dt, centre + jitter, math::Vec2(0.0f, 0.0f));
    }
    item->Update(dt);
    int32_t row = 0, column = 0;
    if (FindClue(item, &row, &column)) {
      const float w0 = m_pClueList->GetColumnWidth(0);
      f.target = m_pClueList->GetPosition() +
                 math::Vec2(float(column) * w0 + w0 * 0.5f, float(row) * m_pClueList->GetRowHeight(row, false)) -
                 size * 0.5f;
    } else {
      f.target = math::Vec2(0.5f, 0.9f);
    }
    const math::Vec2 to = f.target - f.position;
    const float distance = Length(to);
    const math::Vec2 step = distance > 0.0f ? to * (dt / distance) : math::Vec2(0.0f, 0.0f);
    if (!f.flying) continue;
    if (f.scale == 1.0f && f.targetScale == 1.0f) {
      f.position = f.position + step;
    } else if (f.scale < f.targetScale) {
      f.scale = std::min(f.scale + dt * 0.5f, f.targetScale);
      if (f.scale >= f.targetScale) f.targetScale = 1.0f;
    } else {
      f.scale = std::max(f.scale - dt * 0.5f, f.targetScale);
    }
    if (distance < Length(step) || distance == 0.0f) {
      f.flying = false;
      item->StartFade(1.0f, 1.0f, 0.0f);
      item->m_bTaken = true;
      PlayByIndex(kSoundItemPickedUp);
    }
  }
}

// m_bFading, read by OnMouseUp, is true while any found item is partly faded.
void ZAVMinigameHiddenObj::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  m_Offset = topLeft;
  RenderItems(&topLeft, &bottomRight);
  m_bFading = false;
  bool shown = false;
  for (const FoundItemFlight& f : m_Flights) {
    if (f.item->m_Alpha > 0.0f && f.item->m_Alpha < 1.0f) m_bFading = true;
    if (f.item->m_Alpha > 0.0f) shown = true;
  }
  // Solving needs one flight per clue with every found item fully faded out.
  if (!shown && !m_bSolved && int32_t(m_Flights.size()) == m_ClueCount) OnSolved();
  ZAVMinigameBase::Render(topLeft, bottomRight);
  if (m_pWorld) m_pWorld->RenderHintEffect();
}

// Each flight draws its item at the flight's position and scale while it overlaps the screen, then
// puts the sprite's own position and size back for the room drawing.
void ZAVMinigameHiddenObj::RenderAboveHUD() {
  if (m_bClosing) return;
  const math::Vec2 zero(0.0f, 0.0f), one(1.0f, 1.0f);
  if (m_pSparkle) m_pSparkle->Render(zero, 1.0f, zero, one);
  for (const FoundItemFlight& f : m_Flights) {
    ui::UISprite& sprite = f.item->m_Sprite;
    const math::Vec2 size = sprite.m_Size;
    if (!(-size.x < f.position.x && f.position.x < 1.0f && -size.y < f.position.y && f.position.y < 1.0f)) continue;
    const math::Vec2 pos = sprite.m_Pos;
    sprite.m_Pos = f.position;
    sprite.m_Size = size * f.scale;
    sprite.Render();
    sprite.m_Pos = pos;
    sprite.m_Size = size;
  }
}

// Draws at random among listed, untaken, visible items, discarding any whose record is missing or
// visible or that already has a flight, and points the hint at the first one left; false when none
// qualifies.
bool ZAVMinigameHiddenObj::ShowHint() {
  std::vector<ZAVGameItem*> open;
  for (ZAVGameItem* item : m_RoomItems)
    if (FindClue(item, nullptr, nullptr) && !item->m_bTaken && item->m_Alpha > 0.0f) open.push_back(item);
  math::Random& random = math::Random::GetInstance();
  while (!open.empty()) {
    const size_t i = size_t(random.RandInt(0, int32_t(open.size()) - 1));
    ZAVGameItem* item = open[i];
    open.erase(open.begin() + std::ptrdiff_t(i));
    if (!item->m_pItemData || item->m_pItemData->IsVisible || HasFlight(item)) continue;
    if (m_pWorld) m_pWorld->ShowHintAt(item->m_Sprite.m_Pos + item->m_Sprite.m_Size * 0.5f);
    return true;
  }
  return false;
}
