/*
 * Loads the butterfly levels once from a Lua table and plays the pair-matching swarm described by
 * one of them. The data singleton keeps the records by name; each minigame looks its level up at
 * construction, or builds a fallback record with slow speeds. StartLevel fills the item set with
 * pairs plus one unpaired butterfly. Each frame every butterfly alternates between resting on its
 * spot and flying to a spot picked by PickLandSpot, and matched items are removed after all have
 * moved. Positions live in the 0..1 square and wrap across its edges.
 */
#include "minigame/butterflies.h"

#include <algorithm>
#include <cmath>

#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "scene/bg_scene.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

// ------------------------------------------------------------------ level data

ZAVMinigameButterfliesData& ZAVMinigameButterfliesData::GetInstance() {
  // The function-local static makes Load run once, on the first call, with the default file; a
  // failed load leaves no levels, so every Find returns null.
  static ZAVMinigameButterfliesData instance;
  static const bool loaded = instance.Load();
  (void)loaded;
  return instance;
}

bool ZAVMinigameButterfliesData::Load(const std::string& fileName) {
  // Cleared first, so a later Load replaces the levels instead of adding to them, even when the
  // file then fails.
  m_Levels.Clear();
  if (!script::StateHolder::Load(fileName)) return false;
  const script::LuaObject table = GetObject("BUTTERFLY_DATA");
  if (!table.IsTable()) return false;
  // Only the array part 1..length is read; entries that are not tables are skipped. The defaults
  // below are the same as ButterflyLevelData's own.
  for (int i = 1; i <= table.GetLength(); ++i) {
    const script::LuaObject entry = table[i];
    if (!entry.IsTable()) continue;
    auto level = std::make_unique<ZAVMinigameButterflies::ButterflyLevelData>();
    level->Name = script::GetString(entry, "Name", "");
    level->UI = script::GetString(entry, "UI", "butterfly");
    level->Image = script::GetString(entry, "Image", "butterfly_");
    level->Count = script::GetInt(entry, "Count", 30);
    level->Types = script::GetInt(entry, "Types", 10);
    level->SpeedMin = script::GetFloat(entry, "SpeedMin", 0.3f);
    level->SpeedMax = script::GetFloat(entry, "SpeedMax", 0.5f);
    level->SitTimeMin = script::GetFloat(entry, "SitTimeMin", 7.0f);
    level->SitTimeMax = script::GetFloat(entry, "SitTimeMax", 10.0f);
    level->MaxSine = script::GetFloat(entry, "MaxSine", 0.05f);
    level->BobHeight = script::GetFloat(entry, "BobHeight", 0.0125f);
    // A skipped record is freed by the unique_ptr when it goes out of scope.
    if (level->Name.empty() || m_Levels.Find(level->Name)) continue;
    // The name is copied before release: the two arguments of Add may be evaluated in either
    // order, and release could null the pointer before the name is read. The set owns the record
    // from here on.
    const std::string name = level->Name;
    m_Levels.Add(name, level.release());
  }
  return true;
}

// ------------------------------------------------------------------ the minigame

ZAVMinigameButterflies::ZAVMinigameButterflies(ZAVMinigameWorld* world, const std::string& levelName, int32_t number)
    : ZAVMinigamePairMatchingBase(world, levelName, number),
      m_pScene(std::make_unique<background::BGScene>()),
      m_LevelName(levelName) {
  m_pLevel = ZAVMinigameButterfliesData::GetInstance().Find(levelName);
  // An unknown level plays with default fields except both speeds, which are kFallbackSpeed; the
  // game owns that record.
  if (!m_pLevel) {
    m_pFallback = std::make_unique<ButterflyLevelData>();
    m_pFallback->SpeedMin = kFallbackSpeed;
    m_pFallback->SpeedMax = kFallbackSpeed;
    m_pLevel = m_pFallback.get();
  }
  // Written as a negated test so that NaN speeds are reported too.
  if (!(m_pLevel->SpeedMin > 0.0f && m_pLevel->SpeedMax > 0.0f))
    LOG_WARNING << "Butterfly level " << levelName << " has speeds " << m_pLevel->SpeedMin << " to "
                << m_pLevel->SpeedMax << "; butterflies without a speed above 0 fly at " << kFallbackSpeed;
  if (m_pPanel) m_pPanel->SetIsVisible(false);
  // A level whose UI file is its own name keeps the panel the base loaded from it.
  const std::string& uiName = m_pLevel->UI;
  // Another panel is loaded unless UI is empty, or the base already has a panel and UI equals the
  // level name ignoring case. Example: level "BUTTERFLY1" with UI "butterfly" loads
  // "ui/butterfly.ui".
  if (!uiName.empty() && !(m_pPanel && lang::EqualNoCase(uiName, levelName))) {
    ui::UIManager& man = ui::GetUIMan();
    // The panel list taken before AddPanel shows whether AddPanel loaded a new panel or returned
    // one it already held; only a new one is taken out of the manager's list, and ReplacePanel is
    // told which case it is.
    const std::vector<ui::UIWidget*> before = man.GetPanels();
    if (ui::UIWidget* panel = man.AddPanel("ui/" + uiName + ".ui")) {
      const bool loadedNow = std::find(before.begin(), before.end(), panel) == before.end();
      if (loadedNow) man.RemovePanel(panel, false);
      ReplacePanel(panel, loadedNow);
    }
  }
  m_EndThreshold = 1;
}

ZAVMinigameButterflies::~ZAVMinigameButterflies() = default;

math::Vec2 ZAVMinigameButterflies::SpawnPoint() {
  math::Random& random = math::Random::GetInstance();
  // The point lies in the rectangle from the widget's position to position plus size; without the
  // widget it lies anywhere in the 0..1 square.
  if (ui::UIWidget* area = FindPanelWidget("spawn_area")) {
    const math::Vec2 p = area->GetPosition(), s = area->GetSize();
    const float x = random.RandFloat(p.x, p.x + s.x);
    const float y = random.RandFloat(p.y, p.y + s.y);
    return math::Vec2(x, y);
  }
  const float x = random.RandFloat(0.0f, 1.0f);
  const float y = random.RandFloat(0.0f, 1.0f);
  return math::Vec2(x, y);
}

MatchItem* ZAVMinigameButterflies::MakeButterfly(int32_t kind) {
  auto* item = new MatchItem;
  item->m_Kind = kind;
  item->Create(MatchPictureName(m_pLevel->Image, kind), math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  item->m_Position = SpawnPoint();
  item->m_FlightStart = item->m_Position;
  item->m_bResting = true;
  item->m_Timer = math::Counter();
  // The speed is uniform between SpeedMin and SpeedMax.
  item->m_Speed = math::Random::GetInstance().RandFloat(m_pLevel->SpeedMin, m_pLevel->SpeedMax);
  // A flight lasts its length over the speed.
  if (!(item->m_Speed > 0.0f)) item->m_Speed = kFallbackSpeed;
  item->m_SineAmp = m_pLevel->MaxSine;
  item->m_BobHeight = m_pLevel->BobHeight;
  return item;
}

void ZAVMinigameButterflies::StartLevel() {
  math::Random& random = math::Random::GetInstance();
  const ButterflyLevelData& level = *m_pLevel;
  // Count 30 gives 15 pairs, so 31 butterflies with the single one; an odd Count 31 also gives 15
  // pairs.
  int32_t pairs = level.Count / 2;
  if (pairs > kMaxPairs) {
    LOG_WARNING << "Butterfly level " << m_LevelName << " asks for " << pairs << " pairs; " << kMaxPairs << " are made";
    pairs = kMaxPairs;
  }
  for (int32_t i = 0; i < pairs; ++i) {
    // Kinds run from 1 to Types; both butterflies of a pair share the kind.
    const int32_t kind = random.RandInt(0, level.Types - 1) + 1;
    m_Items.Add(MakeButterfly(kind));
    m_Items.Add(MakeButterfly(kind));
  }
  // The unpaired butterfly has kind 5 or 10 on the first two levels, else a random kind that may
  // equal a paired kind.
  int32_t single = 0;
  if (lang::EqualNoCase(m_LevelName, "BUTTERFLY1")) single = 5;
  else if (lang::EqualNoCase(m_LevelName, "BUTTERFLY2")) single = 10;
  else single = random.RandInt(0, level.Types - 1) + 1;
  m_Items.Add(MakeButterfly(single));
}

void ZAVMinigameButterflies::UpdateButterfly(MatchItem& item, float dt) {
  if (item.m_bResting) {
    item.m_Timer.Advance(dt);
    // The rest ends once the remaining time drops below 0. The flight lasts distance over speed:
    // 0.4 apart at speed 0.4 takes 1 second.
    if (item.m_Timer.GetRemaining() < 0.0f) {
      item.m_FlightStart = item.m_Position;
      item.m_FlightTarget = PickLandSpot();
      item.m_Timer.Start((item.m_FlightTarget - item.m_FlightStart).Magnitude() / item.m_Speed);
      item.m_bResting = false;
      item.m_PrevPosition = item.m_Position;
    }
    // The resting sprite animates at a tenth of the frame time.
    item.ui::UISprite::Update(dt * 0.1f);
  } else {
    item.ui::UISprite::Update(dt);
    item.m_Timer.Advance(dt);
    if (item.m_Timer.GetRemaining() < 0.0f) {
      // The new rest lasts a random time between SitTimeMin and SitTimeMax.
      item.m_Timer.Start(math::Random::GetInstance().RandFloat(m_pLevel->SitTimeMin, m_pLevel->SitTimeMax));
      item.m_bResting = true;
    } else {
      const float t = item.m_Timer.GetRemaining();
      const math::Vec2 start = item.m_FlightStart, target = item.m_FlightTarget;
      // The point moves along the straight path by the timer's progress; n is the unit normal of
      // that path.
      math::Vec2 pos = start + (target - start) * item.m_Timer.GetProgress();
      math::Vec2 n(target.y - start.y, -(target.x - start.x));
      n.Normalize();
      // t is the remaining time, so sin(t * 3.14) and with it the sideways swerve both fall to 0
      // as the flight ends; the bob below, sin(t * 7), does as well.
      pos += n * (std::sin(t * item.m_SineFreq) * std::sin(t * 3.14f) * item.m_SineAmp);
      // The heading is taken before the bob is added, so the up-and-down bob does not turn the
      // butterfly.
      item.m_Heading.SetTarget(math::AngleBetween(item.m_PrevPosition, pos));
      item.m_PrevPosition = pos;
      pos.y += std::sin(t * 7.0f) * item.m_BobHeight;
      item.m_Position = pos;
    }
    item.m_Heading.Update(dt);
  }
  math::Vec2& p = item.m_Position;
  // Each axis is moved by one unit at most: 1.2 becomes 0.2 and -0.1 becomes 0.9; exactly 0 and 1
  // stay.
  if (p.y > 1.0f) p.y -= 1.0f;
  else if (p.y < 0.0f) p.y += 1.0f;
  if (p.x > 1.0f) p.x -= 1.0f;
  else if (p.x < 0.0f) p.x += 1.0f;
}

void ZAVMinigameButterflies::Update(float dt) {
  // A closing game runs the base update only; matched items are removed after every butterfly has
  // moved.
  ZAVMinigameBase::Update(dt);
  if (m_bClosing) return;
  for (MatchItem* item : m_Items.Items()) UpdateButterfly(*item, dt);
  m_Items.RemoveMatched();
}

void ZAVMinigameButterflies::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  // The butterflies are drawn between the scene's back and front layers, and the base draws over
  // all three.
  m_pScene->RenderBack(1.0f);
  m_Items.RenderAll(math::Vec2(0.0f, 0.0f), 1.0f);
  m_pScene->RenderFront(1.0f);
  ZAVMinigameBase::Render(topLeft, bottomRight);
}
