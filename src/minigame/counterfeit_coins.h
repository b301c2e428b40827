#pragma once
// The counterfeit coins: each round deals a row of different coins, two of which are the same;
// the found pair flies to the round's indicator, the others are cleared away and the next round
// is dealt. The panel's widgets give the rounds, the coin pictures and the click sound.
#include <cstdint>
#include <string>
#include <vector>

#include "minigame/pair_match.h"

namespace part2d {
class Part2D;
}

class ZAVMinigameCounterfeit : public ZAVMinigamePairMatchingBase {
 public:
  // The found pair: meets at the midpoint, holds, then one coin flies to the round widget.
  struct CoinPairAnimation {
    MatchItem* m_pCoinA = nullptr;
    MatchItem* m_pCoinB = nullptr;
    math::Vec2 m_StartA;
    math::Vec2 m_StartB;
    ui::UIWidget* m_pTarget = nullptr;
    math::Vec2 m_TargetPoint;
    math::Counter m_MoveTimer{0.33f};
    math::Counter m_HoldTimer{0.5f};
    part2d::Part2D* m_pEffect = nullptr;
    bool m_bFirstLeg = false;
    bool m_bRunning = false;
  };
  // Coins dealt in one by one, or cleared away one by one.
  struct CoinDealAnimation {
    math::Counter m_WaitTimer{0.5f};
    math::Counter m_StepTimer{0.05f};
    std::vector<MatchItem*> m_Coins;
    part2d::Part2D* m_pEffect = nullptr;
    bool m_bDealingIn = false;
    bool m_bRunning = false;
  };
  // Coin pictures probed at most (three digits).
  static constexpr int32_t kMaxCoinTypes = 999;

  ZAVMinigameCounterfeit(ZAVMinigameWorld* world, const std::string& levelName, int32_t number);
  ~ZAVMinigameCounterfeit() override;

  void InitUI() override;
  void StartLevel() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  void OnMouseDown(int32_t button, const math::Vec2& position) override;
  void NextRound() override;

  void UpdatePairAnimation(float dt);
  void UpdateDeal(float dt);

  std::vector<ui::UIWidget*> m_RoundWidgets;
  std::vector<int32_t> m_RoundValues;
  std::vector<int32_t> m_FreePlaces;
  std::vector<int32_t> m_FreeTypes;
  std::string m_CoinPrefix;
  std::string m_SelectSound;
  CoinPairAnimation m_Pair;
  CoinDealAnimation m_Deal;

 private:
  // A coin of a random free type on a random free place, into the deal list; null (nothing
  // made) when no place or no type is left.
  MatchItem* MakeCoin(const std::vector<ui::UIWidget*>& places);
  void DeletePairCopies();
};
