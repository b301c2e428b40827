/*
 * Provides the shared pair-matching machinery. MatchItem is a sprite with motion fields, and
 * MatchItemList keeps items in draw order, deleting them when it owns them.
 * ZAVMinigamePairMatchingBase drives picking: OnMouseDown hits the topmost item, then selects it
 * or pairs it with the current selection by m_Kind. A first pick made when few items remain ends
 * the round, either through the virtual NextRound (so a subclass can deal again) or through
 * OnSolved. Matched items stay in the list, only flagged. Init fills m_LandSpots from the panel's
 * "land_spots" children, which PickLandSpot relies on.
 */
#include "minigame/pair_match.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/audio_manager.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/script_constants.h"
#include "ui/ui_widget.h"

// ------------------------------------------------------------------ MatchItem

MatchItem::MatchItem() {
  m_SineFreq = script::GetConstant("MatchItem_sineamp", 0.7f);
  // Lengths from constants are divided by 600, so the default 40 gives 40/600 ≈ 0.067 of the 0..1
  // screen.
  m_SineAmp = script::GetConstant("MatchItem_MaxSine", 40.0f) / 600.0f;
  m_BobHeight = script::GetConstant("MatchItem_BobHeight", 10.0f) / 600.0f;
  const float lo = script::GetConstant("MatchItem_SPEED_MIN", 0.1f);
  const float hi = script::GetConstant("MatchItem_SPEED_MAX", 0.1f);
  // With both defaults at 0.1 every item gets speed 0.1; the draw only varies when the constants
  // differ.
  m_Speed = math::Random::GetInstance().RandFloat(lo, hi);
}

bool MatchItem::HitTest(const math::Vec2& point) const {
  // An item at (0.5,0.5) of size (0.2,0.1) takes x in 0.4..0.6 and y in 0.45..0.55.
  return std::fabs(point.x - m_Position.x) <= m_Size.x * 0.5f && std::fabs(point.y - m_Position.y) <= m_Size.y * 0.5f;
}

bool MatchItem::IsOnScreen(const math::Vec2& offset, float scale) const {
  const math::Vec2 p = (m_Position - offset) * scale;
  return p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f;
}

void MatchItem::Render() {
  // The sprite draws from m_Pos and m_Rotation, so the item's position and heading are copied in
  // on every render.
  m_Pos = m_Position;
  m_Rotation = m_Heading.GetAngle();
  RenderRotated();
  if (m_bSelected) {
    // The second, additive pass brightens a selected item; the flag is reset so later draws are
    // plain.
    m_bAdditive = true;
    RenderRotated();
    m_bAdditive = false;
  }
}

MatchItem* MatchItem::Clone() const {
  auto* copy = new MatchItem;
  // Only the picture and mask are rebuilt in the new sprite; the fields below are copied one by
  // one, and the caller owns the result.
  copy->Create(m_ImageName, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  copy->CreateMask();
  copy->m_Position = m_Position;
  copy->m_PrevPosition = m_PrevPosition;
  copy->m_FlightStart = m_FlightStart;
  copy->m_FlightTarget = m_FlightTarget;
  copy->m_Timer = m_Timer;
  copy->m_Heading = m_Heading;
  copy->m_bResting = m_bResting;
  copy->m_bMatched = m_bMatched;
  copy->m_bSelected = m_bSelected;
  copy->m_Kind = m_Kind;
  copy->m_Speed = m_Speed;
  copy->m_BobHeight = m_BobHeight;
  copy->m_SineAmp = m_SineAmp;
  copy->m_SineFreq = m_SineFreq;
  return copy;
}

// ------------------------------------------------------------------ MatchItemList

MatchItem* MatchItemList::FindAt(const math::Vec2& point) const {
  // Searching from the back follows draw order, so of overlapping items the one drawn last wins.
  for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it)
    if ((*it)->HitTest(point)) return *it;
  return nullptr;
}

void MatchItemList::RenderAll(const math::Vec2& offset, float scale) {
  for (MatchItem* item : m_Items)
    if (item->IsOnScreen(offset, scale)) item->Render();
}

bool MatchItemList::Remove(MatchItem* item) {
  for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
    if (*it != item) continue;
    m_Items.erase(it);
    // Only an owning list deletes; otherwise the item is left to its owner.
    if (m_bOwns) delete item;
    return true;
  }
  return false;
}

void MatchItemList::RemoveMatched() {
  // Counting down keeps the indices still to visit valid after each erase.
  for (size_t i = m_Items.size(); i-- > 0;) {
    if (!m_Items[i]->m_bMatched) continue;
    MatchItem* item = m_Items[i];
    m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(i));
    if (m_bOwns) delete item;
  }
}

void MatchItemList::Clear() {
  if (m_bOwns)
    for (MatchItem* item : m_Items) delete item;
  m_Items.clear();
}

// ------------------------------------------------------------------ ZAVMinigamePairMatchingBase

ZAVMinigamePairMatchingBase::ZAVMinigamePairMatchingBase(ZAVMinigameWorld* world, const std::string& panelName,
                                                         int32_t number)
    : ZAVMinigameBase(world, panelName, number) {}

ZAVMinigamePairMatchingBase::~ZAVMinigamePairMatchingBase() {
  // m_pSelection points into m_Items, so it is dropped before Clear deletes the items.
  m_pSelection = nullptr;
  m_Items.Clear();
  m_LandSpots.clear();
}

ui::UIWidget* ZAVMinigamePairMatchingBase::FindPanelWidget(const std::string& name) const {
  if (!m_pPanel) return nullptr;
  ui::UIWidget* w = m_pPanel->GetWidgetByName(name);
  if (!w) LOG_WARNING << "Can't find widget " << name << "in panel " << m_pPanel->GetName();
  return w;
}

void ZAVMinigamePairMatchingBase::PlaySound(const std::string& name) {
  if (name.empty()) return;
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySound(name, true);
}

void ZAVMinigamePairMatchingBase::Init() {
  ZAVMinigameBase::Init();
  m_LandSpots.clear();
  // Without a land_spots widget the list stays empty and PickLandSpot accepts any screen point.
  if (ui::UIWidget* spots = FindPanelWidget("land_spots")) spots->GetChildren(m_LandSpots);
}

void ZAVMinigamePairMatchingBase::Render(const math::Vec2&, const math::Vec2&) {
  m_Items.RenderAll(math::Vec2(0.0f, 0.0f), 1.0f);
}

void ZAVMinigamePairMatchingBase::OnMouseDown(int32_t, const math::Vec2& position) {
  MatchItem* item = m_Items.FindAt(position);
  if (!item || item->m_bSelected) return;
  if (!m_pSelection) {
    m_pSelection = item;
    item->m_bSelected = true;
    PlaySound("subgame_match_two");
    // The end test runs on first picks only. With m_EndThreshold 1 and one item left, picking it
    // deals the next round while m_RoundsLeft > 1, and otherwise solves the game.
    if (static_cast<int64_t>(m_Items.Size()) <= m_EndThreshold) {
      if (m_RoundsLeft > 1) NextRound();
      else OnSolved();
    }
    return;
  }
  PlaySound("subgame_match_one");
  // Same kind: both are flagged matched and the selection is cleared for a fresh first pick.
  if (item->m_Kind == m_pSelection->m_Kind) {
    ++m_PairsFound;
    item->m_bMatched = true;
    m_pSelection->m_bMatched = true;
    m_pSelection = nullptr;
    PlaySound("subgame_match_correct");
    return;
  }
  // A different kind moves the selection to the new item; nothing counts a miss.
  m_pSelection->m_bSelected = false;
  m_pSelection = item;
  item->m_bSelected = true;
}

void ZAVMinigamePairMatchingBase::NextRound() {
  --m_RoundsLeft;
  m_PairsFound = 0;
  // StartLevel is virtual, so the subclass's set-up runs with the lowered round count.
  StartLevel();
}

math::Vec2 ZAVMinigamePairMatchingBase::PickLandSpot() {
  math::Random& random = math::Random::GetInstance();
  math::Vec2 point = random.RandVec2(0.0f, 1.0f);
  if (m_LandSpots.empty()) return point;
  // Each try draws a fresh point and keeps it if any spot's hit test accepts it.
  for (int tries = 0; tries < kLandSpotTries; ++tries) {
    if (tries > 0) point = random.RandVec2(0.0f, 1.0f);
    for (ui::UIWidget* spot : m_LandSpots)
      if (spot->HitTest(point)) return point;
  }
  // No land spot accepts a point of the screen: the first one's centre, held to the screen.
  ui::UIWidget* spot = m_LandSpots.front();
  LOG_WARNING << "No land spot of " << (m_pPanel ? m_pPanel->GetName() : m_UIName) << " takes a point after "
              << kLandSpotTries << " tries";
  const math::Vec2 centre = spot->GetPosition() + spot->GetSize() * 0.5f;
  // Clamped because a spot's centre may lie off screen, so the fallback point stays within 0..1.
  return math::Vec2(std::clamp(centre.x, 0.0f, 1.0f), std::clamp(centre.y, 0.0f, 1.0f));
}

std::string MatchPictureName(const std::string& prefix, int32_t number) {
  char digits[16];
  // %.3d pads with zeros to at least three digits, so 7 gives "007" while 1234 stays "1234".
  std::snprintf(digits, sizeof(digits), "%.3d", number);
  return prefix + digits;
}
