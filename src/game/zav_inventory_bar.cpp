// The inventory bar of the HUD: eight slots over the unused inventory entries, the scroll
// arrows, the slot names and descriptions on the info bar, taking a slot's item into the hand,
// and the items that fly into the bar (pickups) or swing back to it (returns).
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/audio_manager.h"
#include "foundation/strman.h"
#include "foundation/random.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_game.h"
#include "game/zav_game_item.h"
#include "game/zav_game_ui.h"
#include "game/zav_game_zoomin.h"
#include "game/zav_tutorial.h"
#include "game/zav_vars.h"
#include "minigame/zav_animation.h"
#include "minigame/zav_minigame_base.h"
#include "scene/part2d.h"
#include "ui/ui_manager.h"

namespace {

// Index of the ZAVVars integer that StoreScroll writes m_ScrollPos to.
constexpr int32_t kVarScroll = 54;
constexpr const char* kMultiPartItem = "rm001_item_011";
// Distance per second for StepTowards, and also Arrives' threshold: a flight has arrived once it
// is closer than one step's travel (at dt 0.016 that is 0.012).
constexpr float kFlightSpeed = 0.75f;
// Degrees per second that a return flight turns while it swings.
constexpr float kSwingSpeed = 500.0f;
// y the bottom panel slides to when hidden, past the 1.0 bottom edge that the pointer test in
// TickInventoryBar uses.
constexpr float kBarHiddenHeight = 1.1f;

constexpr int32_t kSoundArrived = 18;
constexpr int32_t kSoundWhoosh = 19;
constexpr int32_t kSoundReturned = 48;
constexpr int32_t kSoundReturn = 74;

void PlaySound(int32_t index) {
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySoundByIndex(index, false, 1.0f);
}

GameInventory& Inventory() { return GameInventory::GetInstance(); }

bool IsMultiPartItem(const ItemData* record) { return record && lang::EqualNoCase(record->StringID, kMultiPartItem); }

// A partly collected item stays in its slot, greyed.
bool IsCollected(const ItemData* record) {
  // Either flag is enough: with MaxQuantity 3, a CollectedCount of 2 is not collected, so
  // TakeSlotItem refuses the slot and OnSlotClicked shows a failure text.
  return record && (record->IsCollectionComplete || record->CollectedCount == record->MaxQuantity);
}

float Length(const math::Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

void ZAVGameUI::WireInventoryBar() {
  if (m_pInvLeftArrow)
    m_pInvLeftArrow->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{this, &ZAVGameUI::OnLeftArrowReleased});
  if (m_pInvRightArrow)
    m_pInvRightArrow->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{this, &ZAVGameUI::OnRightArrowReleased});
  m_pPanelBottom = FindWidget(m_pGameScreen, "panel_bottom");
  m_pTooltipText = FindWidget(m_pGameScreen, "tooltip_text");
  m_pInvList = FindWidget(m_pGameScreen, "inv_list");
  m_pInvTitle = FindWidget(m_pGameScreen, "inv_title");
  // Places the bar at its shown height; TickInventoryBar slides it from there.
  if (m_pPanelBottom) m_pPanelBottom->SetPosition(math::Vec2(m_pPanelBottom->GetPosition().x, m_BarShownHeight));
  for (int32_t n = 0; n < kSlotCount; ++n) {
    Slot& slot = m_Slots[n];
    const std::string name = "inv_slot" + std::to_string(n + 1);
    slot.slot = FindWidget(m_pGameScreen, name);
    slot.icon = FindWidget(m_pGameScreen, name + "_icon");
    // -1 marks an empty slot; FillSlots resets it each tick, and the render, click and hit-test
    // loops stop on it.
    slot.position = -1;
    // A slot without an icon widget gets no handlers, but its slot widget still follows
    // SetInventorySlotsVisible.
    if (!slot.icon) continue;
    slot.icon->SetEventHandler(ui::EVENT_LMB_CLICK, ui::EventHandler{this, &ZAVGameUI::OnSlotClickEvent});
    slot.icon->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{this, &ZAVGameUI::OnSlotReleaseEvent});
  }
}

void ZAVGameUI::StoreScroll() { ZAVVars::SetInt(kVarScroll, m_ScrollPos); }

void ZAVGameUI::SetInventorySlotsVisible(bool visible) {
  for (Slot& slot : m_Slots)
    if (slot.slot) slot.slot->SetIsVisible(visible);
  m_bSlotsVisible = visible;
}

void ZAVGameUI::SetInventoryListVisible(bool visible) {
  if (m_pInvList) m_pInvList->SetIsVisible(visible);
  m_bListVisible = visible;
}

void ZAVGameUI::SetInventoryTitle(const std::string& text) {
  if (m_pInvTitle) m_pInvTitle->SetText(text);
}

// ------------------------------------------------------------------ scrolling

void ZAVGameUI::OnLeftArrowReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVGameUI*>(receiver)->ScrollLeft(); }

void ZAVGameUI::OnRightArrowReleased(void* receiver, int32_t, ui::UIWidget*) {
  static_cast<ZAVGameUI*>(receiver)->ScrollRight();
}

void ZAVGameUI::ScrollLeft() {
  if (m_ScrollPos <= 0) return;
  --m_ScrollPos;
  StoreScroll();
}

void ZAVGameUI::ScrollRight() {
  // Stops once the last unused entry is in the last slot: with 10 unused entries and 8 slots,
  // m_ScrollPos runs from 0 to 2.
  if (m_ScrollPos + kSlotCount >= Inventory().CountUnused()) return;
  ++m_ScrollPos;
  StoreScroll();
}

void ZAVGameUI::ScrollToEnd() {
  const int32_t unused = Inventory().CountUnused();
  // Only moves forward: with 10 unused entries a position of 0 becomes 2, and a position of 2 or
  // more is kept. The value is stored either way.
  if (m_ScrollPos + kSlotCount < unused) m_ScrollPos = unused - kSlotCount;
  StoreScroll();
}

// ------------------------------------------------------------------ slots

void ZAVGameUI::FillSlots(float dt) {
  GameInventory& inventory = Inventory();
  const int32_t count = inventory.GetCount();
  // One pass over the inventory with `at` shared across slots, skipping entries that are not
  // unused and then the first m_ScrollPos unused ones. For example, statuses [unused, other,
  // unused, unused] with scroll 1 give slot 0 position 2 and slot 1 position 3, and the rest stay
  // -1.
  int32_t skip = m_ScrollPos;
  int32_t at = 0;
  for (Slot& slot : m_Slots) {
    slot.position = -1;
    while (at < count) {
      const int32_t position = at++;
      if (inventory.GetStatusAt(position) != GameInvItem::STATUS_UNUSED) continue;
      if (skip > 0) {
        --skip;
        continue;
      }
      slot.position = position;
      // Icons are updated only for entries that are placed in a slot.
      inventory.UpdateIconsAt(position, dt);
      break;
    }
  }
}

int32_t ZAVGameUI::GetSlotItemAt(const math::Vec2& point) const {
  // m_BarMode stays 0 until TickInventoryBar sees the pointer near the bottom edge; until then no
  // slot reports a hit.
  if (!m_bSlotsVisible || m_BarMode == 0) return -1;
  for (const Slot& slot : m_Slots)
    if (slot.icon && slot.icon->HitTest(point)) return slot.position;
  return -1;
}

bool ZAVGameUI::ShowHoveredItemName() {
  if (!m_bSlotsVisible || m_BarMode == 0 || !m_pPanelBottom || !m_pPanelBottom->GetIsVisible() || !m_pGame) return false;
  const int32_t position = GetSlotItemAt(m_pGame->m_PointerPos);
  // While the description hold still runs, the hovered name does not replace the description a
  // click put on the info bar.
  if (position == -1 || !(m_DescriptionHold.GetRemaining() < 0.0f)) return false;
  const ItemData* record = Inventory().GetItemDataAt(position);
  if (!record) return false;
  SetInfoBarText(record->Name, false, true);
  return true;
}

void ZAVGameUI::OnSlotClickEvent(void* receiver, int32_t, ui::UIWidget* widget) {
  static_cast<ZAVGameUI*>(receiver)->OnSlotClicked(widget);
}

void ZAVGameUI::OnSlotReleaseEvent(void* receiver, int32_t, ui::UIWidget* widget) {
  static_cast<ZAVGameUI*>(receiver)->OnSlotReleased(widget);
}

bool ZAVGameUI::IsInventoryLocked() const {
  // A world locks the inventory when it runs a minigame that does not use it; both the room and
  // any open close-up are checked.
  auto locks = [](const ZAVGame* world) {
    ZAVMinigameBase* game = world ? world->GetMinigame() : nullptr;
    return game && !game->UsesInventory();
  };
  return m_pGame && (locks(m_pGame) || locks(m_pGame->GetCloseUp()));
}

// A press takes the item into the hand as a release does: a drag from the bar drops it where the
// button is let go, in the room or in an open close-up or minigame that uses the inventory.
void ZAVGameUI::OnSlotClicked(ui::UIWidget* icon) {
  // Runs before the checks below, so the item can be taken even while the tutorial suppresses the
  // info text.
  TakeSlotItem(icon);
  if (IsTutorialActive() || IsInventoryLocked() || !m_bSlotsVisible) return;
  for (const Slot& slot : m_Slots) {
    // Slots fill from the front, so the first empty slot ends the search.
    if (slot.position == -1) break;
    if (slot.icon != icon) continue;
    const ItemData* record = Inventory().GetItemDataAt(slot.position);
    if (!record) break;
    if (IsCollected(record)) {
      SetInfoBarText(record->Description, true, true);
    } else {
      char key[32];
      // The number from RandInt(1, 5) is padded to two digits, so 3 gives
      // "FAIL_INCOMPLETE_03_TXT".
      std::snprintf(key, sizeof key, "FAIL_INCOMPLETE_%.2d_TXT", math::Random::GetInstance().RandInt(1, 5));
      SetInfoBarText(key, true, true);
    }
    break;
  }
  // Started even when no slot matched or the text was skipped, so hovered names stay suppressed
  // for m_InfoDisplayTime after any press.
  m_DescriptionHold.Start(m_InfoDisplayTime);
}

bool ZAVGameUI::IsFlying(int32_t position) const {
  auto same = [position](const Flight& f) { return f.position == position; };
  return std::any_of(m_PickupFlights.begin(), m_PickupFlights.end(), same) ||
         std::any_of(m_ReturnFlights.begin(), m_ReturnFlights.end(), same);
}

void ZAVGameUI::OnSlotReleased(ui::UIWidget* icon) { TakeSlotItem(icon); }

void ZAVGameUI::TakeSlotItem(ui::UIWidget* icon) {
  if (!m_bSlotsVisible || IsInventoryLocked() || !m_pGame) return;
  for (const Slot& slot : m_Slots) {
    if (slot.position == -1) break;
    if (slot.icon != icon) continue;
    // A null record also returns here, because IsCollected is false for null.
    if (!IsCollected(Inventory().GetItemDataAt(slot.position))) return;
    // An entry that is still flying into the bar or back to it cannot be taken.
    if (IsFlying(slot.position)) return;
    // Passes the item to the game only as an inventory position plus the dragging flag.
    m_pGame->m_HeldPos = slot.position;
    m_pGame->m_bDragging = true;
    return;
  }
}

// ------------------------------------------------------------------ flights

math::Vec2 ZAVGameUI::ArcPoint(float t, float bulge, const math::Vec2& a, const math::Vec2& b) {
  // Walks the straight line from a to b and pushes the point sideways along d's perpendicular by
  // sin(pi t) times bulge, so the offset is zero at both ends and largest at the middle. Example:
  // a (0,0), b (1,0), bulge 0.2, t 0.5 gives (0.5, 0.2). The perpendicular is as long as d, so the
  // bulge grows with the distance.
  t = std::clamp(t, 0.0f, 1.0f);
  const math::Vec2 d = b - a;
  const math::Vec2 side(-d.y, d.x);
  return a + d * t + side * (std::sin(t * 3.14159265f) * bulge);
}

void ZAVGameUI::StartItemFlight(int32_t position, const math::Vec2& start, ZAVGameItem* roomItem) {
  Flight flight;
  flight.position = position;
  // Each pickup starts with a pulse: TickPickupFlight grows the scale from 1 to 1.5 and shrinks it
  // back before the timed flight starts.
  flight.pulsing = true;
  flight.scale = 1.0f;
  flight.pulseTarget = 1.5f;
  flight.current = start;
  flight.start = start;
  flight.roomItem.Reset(roomItem);
  m_PickupFlights.push_back(flight);

  if (roomItem && IsMultiPartItem(roomItem->m_pItemData)) {
    const ItemData* record = roomItem->m_pItemData;
    // The counter is seeded from the parts already collected, then counts parts in flight. Once it
    // reaches MaxQuantity, clicks are held until the last part lands (TickPickupFlight clears the
    // hold). Example: 1 of 3 collected, so this pickup makes 2 and the next makes 3 and sets the
    // hold.
    if (m_PartCounter == 0) m_PartCounter = record->CollectedCount;
    ++m_PartCounter;
    if (m_PartCounter == record->MaxQuantity && m_pGame) m_pGame->m_bClickHold = true;
  }
  // Brings the end of the unused entries into view before the flight needs a visible slot in
  // FlightTarget.
  ScrollToEnd();
  if (position < m_ScrollPos) {
    m_ScrollPos = position;
    StoreScroll();
  }
}

void ZAVGameUI::StartReturnFlight(int32_t position, float x, float y, ZAVGameItem* roomItem) {
  Flight flight;
  flight.position = position;
  // Five half swings at kSwingSpeed: +45, -45, +45, -45, +45 degrees. A whoosh plays at the
  // fourth, and the timed flight starts after the fifth.
  flight.swingsLeft = 5;
  flight.angle = 0.0f;
  flight.angleTarget = 45.0f;
  flight.current = math::Vec2(x, y);
  flight.start = flight.current;
  flight.roomItem.Reset(roomItem);
  m_ReturnFlights.push_back(flight);
  PlaySound(kSoundReturn);
}

bool ZAVGameUI::FlightTarget(const Flight& flight, math::Vec2& target) const {
  GameInventory& inventory = Inventory();
  int32_t index = 0;
  // The slot index is the number of unused entries before the flight's position, shifted by the
  // scroll. Entries scrolled off to the left aim at the first slot. Example: 10 unused entries
  // before it with scroll 0 give index 10, past slot 7, so the method returns false.
  for (int32_t p = 0; p < flight.position && p < inventory.GetCount(); ++p)
    if (inventory.GetStatusAt(p) == GameInvItem::STATUS_UNUSED) ++index;
  index -= m_ScrollPos;
  if (index < 0) index = 0;
  if (index > kSlotCount - 1) return false;
  const ui::UIWidget* icon = m_Slots[index].icon;
  // Aims at the centre of the slot icon, or at (0.5, 0.95) when the slot has no icon widget.
  target = icon ? icon->GetPosition() + icon->GetSize() * 0.5f : math::Vec2(0.5f, 0.95f);
  return true;
}

void ZAVGameUI::StartFlightProper(Flight& flight) {
  const float span = std::max(std::fabs(flight.start.x - flight.target.x), std::fabs(flight.start.y - flight.target.y));
  // Duration is 1.5 times the larger axis distance, clamped to 0.3–0.7 s: a distance of 0.4 gives
  // 0.6 s, and 0.1 gives 0.15, raised to 0.3.
  flight.timer.Start(std::clamp(span * 1.5f, 0.3f, 0.7f));
}

namespace {

// Moves the flight one step towards its target; true when it is there.
bool Arrives(ZAVGameUI::Flight& flight, float dt) {
  const math::Vec2 d = flight.target - flight.current;
  return Length(d) < kFlightSpeed * dt;
}

void FollowArc(ZAVGameUI::Flight& flight, float dt, bool pickup) {
  if (flight.timer.GetDuration() == 0.0f) return;
  // t is the elapsed fraction of the flight timer. The bulge sign depends on whether the flight
  // heads left or right.
  const float t = std::clamp(1.0f - flight.timer.GetRemaining() / flight.timer.GetDuration(), 0.0f, 1.0f);
  const float bulge = flight.start.x >= flight.target.x ? 0.2f : -0.2f;
  // Once the timer has a duration, this arc position replaces the straight step StepTowards made
  // earlier in the same tick; the arc ends on the target at t 1, and Arrives fires on a later
  // tick.
  flight.current = ZAVGameUI::ArcPoint(t, bulge, flight.start, flight.target);
  if (pickup)
    flight.rotation = t * 270.0f;
  else
    flight.angle = t * 270.0f;
}

void StepTowards(ZAVGameUI::Flight& flight, float dt) {
  // Advances the timer that FollowArc reads.
  flight.timer.Advance(dt);
  const math::Vec2 d = flight.target - flight.current;
  const float length = Length(d);
  // The length test avoids dividing by zero when the flight already sits on its target.
  if (length > 0.0f) flight.current = flight.current + d * (kFlightSpeed * dt / length);
}

}  // namespace

bool ZAVGameUI::TickPickupFlight(Flight& flight, float dt) {
  if (Arrives(flight, dt)) {
    GameInventory& inventory = Inventory();
    ItemData* record = inventory.GetItemDataAt(flight.position);
    // Arrival adds one part, never beyond MaxQuantity. The entry found by StringID is set unused
    // so it shows in the bar, and the complete flag is set when the count reaches the maximum.
    if (record && record->CollectedCount < record->MaxQuantity) {
      record->CollectedCount += 1;
      if (GameInvItem* entry = inventory.FindItem(record->StringID)) {
        entry->SetStatus(GameInvItem::STATUS_UNUSED);
        if (record->CollectedCount == record->MaxQuantity) record->IsCollectionComplete = true;
      }
    }
    // Releases the click hold that StartItemFlight set for the multi-part item once its last part
    // is in.
    if (IsMultiPartItem(record) && record->CollectedCount >= record->MaxQuantity && m_pGame) m_pGame->m_bClickHold = false;
    if (m_pTutorial) m_pTutorial->OnItemArrived(record);
    // The room item is removed only on arrival, because RenderInventory draws the flight with that
    // item's sprite.
    if (ZAVGameItem* item = flight.roomItem.Get(); item && m_pGame) {
      // The open close-up holds the item it gave, else the room.
      ZAVLevel* room = m_pGame->GetCloseUp();
      (room ? room : m_pGame)->RemoveItem(item);
    }
    PlaySound(kSoundArrived);
    // False makes TickInventoryBar erase the flight.
    return false;
  }
  // Scale rises at 1 per second to 1.5, and in the same tick starts falling back to 1. Reaching 1
  // starts the timer and the whoosh, so the pulse takes about one second before the item moves.
  if (flight.pulsing) {
    if (flight.scale < flight.pulseTarget) {
      flight.scale += dt;
      if (flight.scale >= flight.pulseTarget) {
        flight.scale = flight.pulseTarget;
        flight.pulseTarget = 1.0f;
      }
    }
    if (flight.scale > flight.pulseTarget) {
      flight.scale -= dt;
      if (flight.scale <= flight.pulseTarget) {
        flight.scale = flight.pulseTarget;
        flight.pulsing = false;
        flight.pulseTarget = 1.0f;
        StartFlightProper(flight);
        PlaySound(kSoundWhoosh);
      }
    }
  } else {
    // The item moves only after the pulse is over.
    StepTowards(flight, dt);
  }
  FollowArc(flight, dt, true);
  return true;
}

bool ZAVGameUI::TickReturnFlight(Flight& flight, float dt) {
  if (Arrives(flight, dt)) {
    PlaySound(kSoundReturned);
    return false;
  }
  if (flight.swingsLeft > 0) {
    if (flight.angle < flight.angleTarget) {
      flight.angle += kSwingSpeed * dt;
      if (flight.angle >= flight.angleTarget) {
        --flight.swingsLeft;
        if (flight.swingsLeft == 1) {
          PlaySound(kSoundWhoosh);
          flight.angleTarget = 0.0f;
        } else if (flight.swingsLeft == 0) {
          StartFlightProper(flight);
        } else {
          flight.angleTarget = -45.0f;
        }
      }
    }
    if (flight.angle > flight.angleTarget) {
      flight.angle -= kSwingSpeed * dt;
      if (flight.angle <= flight.angleTarget) {
        --flight.swingsLeft;
        if (flight.swingsLeft == 1)
          PlaySound(kSoundWhoosh);
        else if (flight.swingsLeft == 0)
          StartFlightProper(flight);
        flight.angleTarget = 45.0f;
      }
    }
  } else {
    StepTowards(flight, dt);
  }
  FollowArc(flight, dt, false);
  return true;
}

void ZAVGameUI::TickInventoryBar(float dt) {
  // The bar gets ready once the pointer comes near the bottom edge.
  if (m_BarMode == 0 && m_pGame && m_pPanelBottom) {
    // The pointer must be within half the panel's height of the bottom edge: with a panel height
    // of 0.2, y must exceed 0.9. Nothing in this method sets the mode back to 0.
    if (m_pGame->m_PointerPos.y > 1.0f - m_pPanelBottom->GetSize().y * 0.5f) m_BarMode = 2;
  }
  GameInventory& inventory = Inventory();
  if (m_bSlotsVisible && m_BarMode != 0) {
    const int32_t unused = inventory.CountUnused();
    if (m_pInvLeftArrow) {
      // Arrows dim to half brightness at the same bounds that ScrollLeft and ScrollRight stop at.
      const float c = m_ScrollPos < 1 ? 0.5f : 1.0f;
      m_pInvLeftArrow->SetColor(c, c, c, 1.0f);
    }
    if (m_pInvRightArrow) {
      const float c = m_ScrollPos + kSlotCount < unused ? 1.0f : 0.5f;
      m_pInvRightArrow->SetColor(c, c, c, 1.0f);
    }
    FillSlots(dt);
  }

  // Pickup flights are ticked first, then return flights.
  for (std::vector<Flight>* list : {&m_PickupFlights, &m_ReturnFlights}) {
    const bool pickup = list == &m_PickupFlights;
    for (size_t i = 0; i < list->size();) {
      Flight& flight = (*list)[i];
      // FlightTarget recomputes the target every tick, so scrolling redirects a flight already in
      // the air.
      if (!FlightTarget(flight, flight.target)) break;  // this one and every later one wait
      const bool flying = pickup ? TickPickupFlight(flight, dt) : TickReturnFlight(flight, dt);
      if (flying)
        ++i;
      else
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  if (m_pItemEffect) {
    // Emits sparkles over an icon-sized rectangle centred on each pickup flight.
    for (const Flight& flight : m_PickupFlights) {
      GameInvItem* entry = inventory.GetItemAt(flight.position);
      if (!entry) continue;
      const math::Vec2 size = entry->GetIconSize(true);
      m_pItemEffect->Emit(dt, flight.current - size * 0.5f, size);
    }
    m_pItemEffect->Update(dt);
  }

  if (m_pPanelBottom) {
    float y = m_pPanelBottom->GetPosition().y;
    // Slides at m_BarSpeed per second; y grows downward, clamped to m_BarShownHeight when shown
    // and to kBarHiddenHeight when hidden.
    if (m_bBarShown)
      y = std::max(m_BarShownHeight, y - m_BarSpeed * dt);
    else
      y = std::min(kBarHiddenHeight, y + m_BarSpeed * dt);
    m_pPanelBottom->SetPosition(math::Vec2(m_pPanelBottom->GetPosition().x, y));
  }
}

void ZAVGameUI::RenderInventory() {
  GameInventory& inventory = Inventory();
  if (m_bSlotsVisible && m_BarMode != 0) {
    for (const Slot& slot : m_Slots) {
      if (slot.position == -1) break;
      if (!slot.icon) continue;
      const ItemData* record = inventory.GetItemDataAt(slot.position);
      auto flying = [&](const std::vector<Flight>& list) {
        return std::any_of(list.begin(), list.end(), [&](const Flight& f) { return f.position == slot.position; });
      };
      // A slot is hidden while its item flies in, except when the item has several parts and one
      // is already collected. A 3-part item with 1 part in keeps its stack visible; a single item
      // (MaxQuantity 1) stays hidden until it lands.
      if (flying(m_PickupFlights) && record && !(record->MaxQuantity != 1 && record->CollectedCount >= 1)) continue;
      // A returning item stays hidden in its slot until it lands.
      if (flying(m_ReturnFlights) && record) continue;
      const math::Vec2 min = slot.icon->GetPosition();
      inventory.RenderSlotIcon(slot.position, min, min + slot.icon->GetSize(), false);
    }
  }
  for (const Flight& flight : m_PickupFlights) {
    ZAVGameItem* item = flight.roomItem.Get();
    if (item && item->m_Sprite.IsLoaded()) {
      // Borrows the room item's sprite, setting position, size and rotation for the flight and
      // restoring size and rotation afterwards; m_Pos keeps the flight position.
      ui::UISprite& sprite = item->m_Sprite;
      const math::Vec2 size = sprite.m_Size;
      const float rotation = sprite.m_Rotation;
      sprite.m_Pos = flight.current;
      sprite.m_Size = size * flight.scale;
      sprite.m_Rotation = flight.rotation;
      sprite.RenderRotated();
      sprite.m_Size = size;
      sprite.m_Rotation = rotation;
    } else {
      // Items without a loaded sprite are drawn from the inventory icon, scaled and turned the
      // same way.
      inventory.RenderIconAt(flight.position, flight.current, true, true, flight.scale, flight.rotation);
    }
  }
  for (const Flight& flight : m_ReturnFlights) {
    ZAVGameItem* item = flight.roomItem.Get();
    if (item && item->m_Sprite.IsLoaded()) {
      ui::UISprite& sprite = item->m_Sprite;
      const float rotation = sprite.m_Rotation;
      sprite.m_Pos = flight.current;
      sprite.m_Rotation = flight.angle;
      sprite.RenderRotated();
      sprite.m_Rotation = rotation;
    } else {
      inventory.RenderIconAt(flight.position, flight.current, true, true, 1.0f, flight.angle);
    }
  }
  // Draw order, from bottom to top: slots, flights, sparkles, the game's animations and minigame
  // overlay, the tutorial, then the fairy and journal effects.
  if (m_pItemEffect) m_pItemEffect->Render(math::Vec2(0.0f, 0.0f), 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
  if (m_pGame) {
    m_pGame->GetAnimations().Render(math::Vec2(0.0f, 0.0f), 0, 0);
    m_pGame->RenderMinigameOverlay();
  }
  if (m_pTutorial) m_pTutorial->Render();
  if (m_pFairyChargeEffect)
    m_pFairyChargeEffect->Render(math::Vec2(0.0f, 0.0f), 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
  if (m_pJournalEffect) m_pJournalEffect->Render(math::Vec2(0.0f, 0.0f), 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
}
