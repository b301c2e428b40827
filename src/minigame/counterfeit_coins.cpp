/*
 * Runs coin rounds of pair matching. StartLevel deals coins of distinct pictures to random places,
 * plus one extra copy of one coin; the player selects two coins at a time. A matching pair flies
 * together, then the merged coin flies into the first hidden round widget, which takes on its
 * picture. The remaining coins are then dealt back out one at a time, and after a wait Update
 * starts the next round or solves the game. Update runs at most one of the pair and deal
 * animations at a time, and input is ignored while either runs. Coins move from the deal list into
 * m_Items as they are dealt in. The pair animation works on clones.
 */
#include "minigame/counterfeit_coins.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/log.h"
#include "foundation/random.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "ui/ui_widget.h"

namespace {
constexpr const char* kEffectFile = "effects/cursor.p2d";

// The leading decimal integer of a text; 0 when there is none.
int32_t ReadRoundValue(const std::string& text) {
  // strtol yields 0 when there are no leading digits. For example, "3 coins" gives 3 and "x" gives
  // 0.
  const long v = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

ZAVMinigameCounterfeit::ZAVMinigameCounterfeit(ZAVMinigameWorld* world, const std::string& levelName, int32_t number)
    : ZAVMinigamePairMatchingBase(world, levelName, number) {
  m_EndThreshold = 1;
  part2d::Part2DCache& cache = part2d::Part2DCache::GetInstance();
  // The two animations each get their own effect from the cache, so each updates and renders
  // independently. The destructor releases both.
  m_Pair.m_pEffect = cache.Acquire(kEffectFile);
  m_Deal.m_pEffect = cache.Acquire(kEffectFile);
}

ZAVMinigameCounterfeit::~ZAVMinigameCounterfeit() {
  // Puts back the texts that InitUI cleared, bounded by both lists.
  for (size_t i = 0; i < m_RoundWidgets.size() && i < m_RoundValues.size(); ++i)
    m_RoundWidgets[i]->SetText(std::to_string(m_RoundValues[i]));
  DeletePairCopies();
  for (MatchItem* coin : m_Deal.m_Coins) delete coin;
  m_Deal.m_Coins.clear();
  part2d::Part2DCache& cache = part2d::Part2DCache::GetInstance();
  cache.Release(m_Pair.m_pEffect);
  cache.Release(m_Deal.m_pEffect);
}

void ZAVMinigameCounterfeit::DeletePairCopies() {
  delete m_Pair.m_pCoinA;
  delete m_Pair.m_pCoinB;
  // Nulled so that a later call deletes nothing, since deleting a null pointer does nothing.
  m_Pair.m_pCoinA = nullptr;
  m_Pair.m_pCoinB = nullptr;
}

void ZAVMinigameCounterfeit::InitUI() {
  if (!m_pPanel) return;
  m_RoundWidgets.clear();
  m_RoundValues.clear();
  if (ui::UIWidget* rounds = FindPanelWidget("round_panel")) rounds->GetChildren(m_RoundWidgets);
  for (ui::UIWidget* round : m_RoundWidgets) {
    round->SetIsVisible(false);
    // A round widget's text gives that round's number of single coins. The widget stays hidden
    // until a pair lands in it.
    m_RoundValues.push_back(ReadRoundValue(round->GetText()));
    round->SetText("");
  }
  // There is one round per round widget.
  m_RoundsLeft = static_cast<int32_t>(m_RoundWidgets.size());
  if (ui::UIWidget* prefix = FindPanelWidget("base_name")) {
    m_CoinPrefix = prefix->GetText();
    prefix->SetIsVisible(false);
  }
  if (ui::UIWidget* sound = FindPanelWidget("piece_selected_sound")) {
    m_SelectSound = sound->GetText();
    sound->SetIsVisible(false);
  }
}

MatchItem* ZAVMinigameCounterfeit::MakeCoin(const std::vector<ui::UIWidget*>& places) {
  // Returns null once no place or no picture is left.
  if (m_FreePlaces.empty() || m_FreeTypes.empty()) return nullptr;
  math::Random& random = math::Random::GetInstance();
  const int32_t p = random.RandInt(0, static_cast<int32_t>(m_FreePlaces.size()) - 1);
  ui::UIWidget* place = places[static_cast<size_t>(m_FreePlaces[static_cast<size_t>(p)])];
  // Both the chosen place and the chosen picture are removed, so neither repeats within a round.
  m_FreePlaces.erase(m_FreePlaces.begin() + p);
  const int32_t t = random.RandInt(0, static_cast<int32_t>(m_FreeTypes.size()) - 1);
  const int32_t type = m_FreeTypes[static_cast<size_t>(t)];
  m_FreeTypes.erase(m_FreeTypes.begin() + t);
  auto* coin = new MatchItem;
  coin->m_Kind = type;
  coin->Create(MatchPictureName(m_CoinPrefix, type), math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  // The coin's position is its centre: the place's top-left plus half the coin's size.
  coin->m_Position = place->GetPosition() + coin->m_Size * 0.5f;
  m_Deal.m_Coins.push_back(coin);
  return coin;
}

void ZAVMinigameCounterfeit::StartLevel() {
  m_pSelection = nullptr;
  m_Pair.m_bRunning = false;
  DeletePairCopies();
  std::vector<ui::UIWidget*> places;
  if (ui::UIWidget* host = FindPanelWidget("match_items_panel")) host->GetChildren(places);
  m_FreePlaces.clear();
  for (size_t i = 0; i < places.size(); ++i) {
    places[i]->SetIsVisible(false);
    m_FreePlaces.push_back(static_cast<int32_t>(i));
  }
  m_FreeTypes.clear();
  {
    ui::UISprite probe;
    for (int32_t t = 1; t <= kMaxCoinTypes; ++t) {
      probe.Create(MatchPictureName(m_CoinPrefix, t), math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
      // The probe stops at the first picture that fails to load, so the coin types run
      // consecutively from 1.
      if (!probe.IsLoaded()) break;
      m_FreeTypes.push_back(t);
    }
  }
  const int32_t typeCount = static_cast<int32_t>(m_FreeTypes.size());
  const int32_t placeCount = static_cast<int32_t>(places.size());
  int32_t singles = typeCount - 2;
  const size_t round = static_cast<size_t>(m_CurrentRound - 1);
  if (m_CurrentRound >= 1 && round < m_RoundValues.size() && m_RoundValues[round] > 0)
    singles = std::min(m_RoundValues[round], typeCount - 2);
  for (int32_t w = 0; w < placeCount && w < singles; ++w)
    if (w < placeCount - 2) MakeCoin(places);
  MatchItem* coin = MakeCoin(places);
  // The paired coin is cloned onto another free place, so exactly one picture appears twice.
  if (coin && !m_FreePlaces.empty()) {
    const int32_t p = math::Random::GetInstance().RandInt(0, static_cast<int32_t>(m_FreePlaces.size()) - 1);
    ui::UIWidget* place = places[static_cast<size_t>(m_FreePlaces[static_cast<size_t>(p)])];
    m_FreePlaces.erase(m_FreePlaces.begin() + p);
    MatchItem* copy = coin->Clone();
    copy->m_Position = place->GetPosition() + copy->m_Size * 0.5f;
    m_Deal.m_Coins.push_back(copy);
  } else {
    LOG_WARNING << "Counterfeit round " << m_CurrentRound << " of " << m_UIName << " has no room for its pair ("
                << placeCount << " places, " << typeCount << " coin pictures)";
  }
  m_Deal.m_StepTimer.Start(0.05f);
  m_Deal.m_bDealingIn = true;
  m_Deal.m_bRunning = true;
  // Coins are dealt from left to right. The stable sort keeps the deal order for coins with equal
  // x.
  std::stable_sort(m_Deal.m_Coins.begin(), m_Deal.m_Coins.end(),
                   [](const MatchItem* a, const MatchItem* b) { return a->m_Position.x < b->m_Position.x; });
}

void ZAVMinigameCounterfeit::UpdateDeal(float dt) {
  CoinDealAnimation& deal = m_Deal;
  // A remaining time of zero or more means the wait is running. The step waits until it ends.
  if (deal.m_WaitTimer.GetRemaining() >= 0.0f) {
    deal.m_WaitTimer.Update(dt);
    return;
  }
  // With the list empty, the deal is finished. After a deal-out, this happens once the 0.5 s wait
  // has passed.
  if (deal.m_Coins.empty()) {
    deal.m_bRunning = false;
    return;
  }
  deal.m_StepTimer.Update(dt);
  if (!deal.m_StepTimer.IsDone()) return;
  deal.m_StepTimer.Start(0.05f);
  // When dealing in, the front coin joins m_Items every 0.05 s, with a sound and 5 particles at
  // its centre.
  if (deal.m_bDealingIn) {
    MatchItem* coin = deal.m_Coins.front();
    deal.m_Coins.erase(deal.m_Coins.begin());
    m_Items.Add(coin);
    PlaySound("subgame_match_deal_hard");
    if (deal.m_pEffect) deal.m_pEffect->SpawnMany(5, coin->m_Position);
    return;
  }
  MatchItem* coin = deal.m_Coins.back();
  deal.m_Coins.pop_back();
  // When dealing out, the last coin is removed with particles at its top-left and deleted.
  // Removing the final coin starts the closing wait.
  if (deal.m_pEffect) deal.m_pEffect->SpawnMany(5, coin->m_Position - coin->m_Size * 0.5f);
  delete coin;
  if (deal.m_Coins.empty()) deal.m_WaitTimer.Start(0.5f);
}

void ZAVMinigameCounterfeit::UpdatePairAnimation(float dt) {
  CoinPairAnimation& pair = m_Pair;
  // The hold timer is set to -1 when a pair is found, so the first leg starts without a hold.
  if (pair.m_HoldTimer.GetRemaining() >= 0.0f) {
    pair.m_HoldTimer.Update(dt);
    return;
  }
  pair.m_MoveTimer.Update(dt);
  if (!pair.m_MoveTimer.IsDone()) {
    const float p = pair.m_MoveTimer.GetProgress();
    const struct {
      MatchItem* coin;
      math::Vec2 start;
    } legs[2] = {{pair.m_pCoinA, pair.m_StartA}, {pair.m_pCoinB, pair.m_StartB}};
    for (const auto& leg : legs) {
      if (!leg.coin) continue;
      leg.coin->m_Heading.SetAngle(leg.coin->m_Heading.GetAngle() + dt * 1080.0f);
      const math::Vec2 d = pair.m_TargetPoint - leg.start;
      math::Vec2 pos = leg.start + d * p;
      // On the first leg each coin bows sideways by 0.2 of its distance times sin(πp). From (0,0)
      // toward (1,0), the coin is at (0.5, 0.2) halfway through. The bow is zero at both ends.
      if (pair.m_bFirstLeg) pos += math::Vec2(-d.y, d.x) * (0.2f * std::sin(p * 3.14159f));
      leg.coin->m_Position = pos;
      if (pair.m_pEffect) pair.m_pEffect->Emit(dt, pos - leg.coin->m_Size * 0.5f, leg.coin->m_Size);
    }
    return;
  }
  // After the first leg, coin B is dropped. Coin A waits 0.5 s at the midpoint, then flies
  // straight to the centre of the target widget.
  if (pair.m_bFirstLeg) {
    pair.m_bFirstLeg = false;
    pair.m_HoldTimer.Start(0.5f);
    pair.m_MoveTimer.Start(0.33f);
    delete pair.m_pCoinB;
    pair.m_pCoinB = nullptr;
    const math::Vec2 midpoint = pair.m_TargetPoint;
    pair.m_StartA = midpoint;
    // m_pTarget is non-null here, because OnMouseDown only starts the animation when it found a
    // target.
    pair.m_TargetPoint = pair.m_pTarget->GetPosition() + pair.m_pTarget->GetSize() * 0.5f;
    PlaySound("subgame_match_correct");
    if (pair.m_pEffect) pair.m_pEffect->SpawnMany(25, midpoint);
    return;
  }
  if (pair.m_pCoinA) {
    // The round widget takes coin A's picture and size, then shows.
    pair.m_pTarget->SetImage(0, pair.m_pCoinA->GetImageName());
    pair.m_pTarget->SizeToImage();
  }
  pair.m_pTarget->SetIsVisible(true);
  DeletePairCopies();
  pair.m_bRunning = false;
  // Copies are taken before m_Items is cleared, so the deal-out animates its own coins.
  for (MatchItem* coin : m_Items.Items()) m_Deal.m_Coins.push_back(coin->Clone());
  m_Items.Clear();
  m_Deal.m_WaitTimer.Start(0.5f);
  m_Deal.m_StepTimer.Start(0.05f);
  m_Deal.m_bDealingIn = false;
  m_Deal.m_bRunning = true;
}

void ZAVMinigameCounterfeit::Update(float dt) {
  ZAVMinigameBase::Update(dt);
  if (m_bClosing) return;
  // Coins flagged as matched in OnMouseDown leave the list. Their clones carry the animation.
  m_Items.RemoveMatched();
  if (m_Pair.m_pEffect) m_Pair.m_pEffect->Update(dt);
  if (m_Deal.m_pEffect) m_Deal.m_pEffect->Update(dt);
  if (m_Pair.m_bRunning) {
    UpdatePairAnimation(dt);
  } else if (m_Deal.m_bRunning) {
    UpdateDeal(dt);
  } else if (m_PairsFound > 0) {
    if (m_RoundsLeft > 1) NextRound();
    else if (!m_bSolved) OnSolved();
  }
}

void ZAVMinigameCounterfeit::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  m_Items.RenderAll(math::Vec2(0.0f, 0.0f), 1.0f);
  // Coins being dealt in are not drawn from this list. They appear once they join m_Items.
  if (m_Deal.m_bRunning && !m_Deal.m_bDealingIn)
    for (MatchItem* coin : m_Deal.m_Coins) coin->Render();
  if (m_Pair.m_bRunning) {
    if (m_Pair.m_pCoinA) m_Pair.m_pCoinA->Render();
    if (m_Pair.m_pCoinB) m_Pair.m_pCoinB->Render();
  }
  const math::Vec2 origin(0.0f, 0.0f), corner(1.0f, 1.0f);
  if (m_Deal.m_pEffect) m_Deal.m_pEffect->Render(origin, 1.0f, origin, corner);
  if (m_Pair.m_pEffect) m_Pair.m_pEffect->Render(origin, 1.0f, origin, corner);
  // The base is drawn last, over the coins and effects.
  ZAVMinigameBase::Render(topLeft, bottomRight);
}

void ZAVMinigameCounterfeit::OnMouseDown(int32_t, const math::Vec2& position) {
  if (m_Pair.m_bRunning || m_Deal.m_bRunning) return;
  MatchItem* coin = m_Items.FindAt(position);
  // A coin that is already selected is ignored, so clicking it twice never makes a pair.
  if (!coin || coin->m_bSelected) return;
  PlaySound(m_SelectSound);
  if (!m_pSelection) {
    m_pSelection = coin;
    coin->m_bSelected = true;
    return;
  }
  PlaySound("subgame_match_two");
  // A mismatch moves the selection to the new coin instead of clearing it.
  if (coin->m_Kind != m_pSelection->m_Kind) {
    m_pSelection->m_bSelected = false;
    m_pSelection = coin;
    coin->m_bSelected = true;
    return;
  }
  ++m_PairsFound;
  coin->m_bMatched = true;
  m_pSelection->m_bMatched = true;
  CoinPairAnimation& pair = m_Pair;
  // -1 marks the hold as idle, so the first leg moves at once.
  pair.m_HoldTimer.SetRemaining(-1.0f);
  pair.m_MoveTimer.Start(0.33f);
  pair.m_TargetPoint = (m_pSelection->m_Position + coin->m_Position) * 0.5f;
  pair.m_StartA = m_pSelection->m_Position;
  pair.m_StartB = coin->m_Position;
  DeletePairCopies();
  pair.m_pCoinA = m_pSelection->Clone();
  pair.m_pCoinB = coin->Clone();
  pair.m_pCoinA->m_bSelected = true;
  pair.m_pCoinB->m_bSelected = true;
  pair.m_pTarget = nullptr;
  // The target is the first hidden round widget in panel order.
  for (ui::UIWidget* round : m_RoundWidgets)
    if (!round->GetIsVisible()) {
      pair.m_pTarget = round;
      break;
    }
  pair.m_bFirstLeg = true;
  // With no hidden widget left, no animation runs. m_PairsFound is already raised, so Update moves
  // straight on.
  pair.m_bRunning = pair.m_pTarget != nullptr;
  m_pSelection = nullptr;
}

void ZAVMinigameCounterfeit::NextRound() {
  m_Items.Clear();
  m_FreePlaces.clear();
  m_FreeTypes.clear();
  --m_RoundsLeft;
  m_PairsFound = 0;
  // For example, with 3 round widgets, m_RoundsLeft falling from 3 to 2 makes this round 2.
  m_CurrentRound = static_cast<int32_t>(m_RoundWidgets.size()) - m_RoundsLeft + 1;
  StartLevel();
}
