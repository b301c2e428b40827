// The counterfeit coins, headless with a seeded generator: the panel's configuration, the coins
// of a round, dealing left to right, the found pair's flight to the round widget, clearing away,
// the next round and the last.
#include "minigame/counterfeit_coins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "minigame/butterflies.h"
#include "minigame/pair_match_fixture.h"
#include "support/log_capture.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// A panel with the rounds' texts, the coin prefix, the click sound and a row of places.
std::string MintPanel(const std::string& name, int places, const std::vector<std::string>& rounds,
                      const std::string& prefix = "cn_") {
  std::string text = "Panel = { Name = '" + name + "', Size = {1, 1}, Children = {\n";
  text += "{ Name = 'round_panel', Pos = {0, 0}, Size = {1, 0.1}, Children = {\n";
  for (size_t i = 0; i < rounds.size(); ++i)
    text += "{ Name = 'round_" + std::to_string(i + 1) + "', Text = '" + rounds[i] + "', Pos = {" +
            std::to_string(0.1 * double(i + 1)) + ", 0}, Size = {0.08, 0.08} },\n";
  text += "} },\n{ Name = 'base_name', Text = '" + prefix + "', Pos = {0, 0.9}, Size = {0.1, 0.05} },\n";
  text += "{ Name = 'piece_selected_sound', Text = 'subgame_piece_gem', Pos = {0.2, 0.9}, Size = {0.1, 0.05} },\n";
  text += "{ Name = 'match_items_panel', Pos = {0, 0.5}, Size = {1, 0.2}, Children = {\n";
  for (int i = 0; i < places; ++i)
    text += "{ Name = 'place_" + std::to_string(i) + "', Pos = {" + std::to_string(0.02 + 0.12 * i) +
            ", 0.05}, Size = {0.1, 0.1} },\n";
  text += "} } } }\n";
  return text;
}

class CounterfeitTest : public pairtest::PairFixture {
 protected:
  void SetUp() override {
    PairFixture::SetUp();
    pairtest::MakePictures("cn_", 5);
    pairtest::MakePictures("gap_", 3);
    ui::SpriteSet::GetInstance().CreateSprite("gap_005", "gap_005.png", 1, 0.1f, false, false, 0.0f, 0.0f, false);
  }
  std::unique_ptr<ZAVMinigameCounterfeit> Start(const std::string& name) {
    auto game = std::make_unique<ZAVMinigameCounterfeit>(&world, name, -1);
    game->Init();
    return game;
  }
  // Runs frames of dt until the deal stops; the time each coin arrived.
  static std::vector<float> Deal(ZAVMinigameCounterfeit& game, float dt = 0.001f) {
    std::vector<float> arrivals;
    float t = 0.0f;
    size_t had = game.m_Items.Size();
    for (int i = 0; i < 20000 && game.m_Deal.m_bRunning; ++i) {
      game.Update(dt);
      t += dt;
      for (; had < game.m_Items.Size(); ++had) arrivals.push_back(t);
    }
    return arrivals;
  }
  // The two coins of one kind, in item order.
  static std::pair<MatchItem*, MatchItem*> FindPair(const ZAVMinigameCounterfeit& game) {
    std::map<int32_t, MatchItem*> seen;
    for (MatchItem* coin : game.m_Items.Items()) {
      auto it = seen.find(coin->m_Kind);
      if (it != seen.end()) return {it->second, coin};
      seen[coin->m_Kind] = coin;
    }
    return {nullptr, nullptr};
  }
};

TEST_F(CounterfeitTest, PanelConfigurationIsReadAndTheRoundTextsComeBack) {
  env.Write("ui/mint.ui", MintPanel("mint", 6, {"2", "0", "9"}));
  ui::UIWidget* panel = ui::GetUIMan().AddPanel("ui/mint.ui");  // stays loaded beyond the game
  ASSERT_NE(panel, nullptr);
  {
    auto game = Start("mint");
    EXPECT_EQ(game->m_RoundsLeft, 3);
    EXPECT_EQ(game->m_RoundValues, (std::vector<int32_t>{2, 0, 9}));
    EXPECT_EQ(game->m_CoinPrefix, "cn_");
    EXPECT_EQ(game->m_SelectSound, "subgame_piece_gem");
    EXPECT_EQ(game->m_EndThreshold, 1);
    for (const char* name : {"round_1", "round_2", "round_3", "base_name", "piece_selected_sound", "place_0"})
      EXPECT_FALSE(panel->GetWidgetByName(name)->GetIsVisible()) << name;
    EXPECT_EQ(panel->GetWidgetByName("round_1")->GetText(), "");
    EXPECT_EQ(game->m_FreeTypes.size(), 2u);  // of cn_001 .. cn_005: two singles and the pair dealt
  }
  EXPECT_EQ(panel->GetWidgetByName("round_1")->GetText(), "2");
  EXPECT_EQ(panel->GetWidgetByName("round_2")->GetText(), "0");
  EXPECT_EQ(panel->GetWidgetByName("round_3")->GetText(), "9");
}

TEST_F(CounterfeitTest, CoinsOfARoundFromPlacesPicturesAndTheRoundValue) {
  struct Case {
    int places;
    const char* value;
    const char* prefix;
    size_t coins;  // singles and the pair
  } cases[] = {
      {6, "2", "cn_", 4},     // the value
      {6, "9", "cn_", 5},     // at most K - 2 singles (K = 5 pictures)
      {6, "0", "cn_", 5},     // no value: K - 2
      {6, "-3", "cn_", 5},
      {4, "9", "cn_", 4},     // at most P - 2 singles
      {6, "9", "gap_", 3},    // gap_004 missing: K = 3 although gap_005 exists
      {2, "0", "cn_", 2},     // the pair only
  };
  for (const Case& c : cases) {
    env.Write("ui/mint.ui", MintPanel("mint", c.places, {c.value}, c.prefix));
    auto game = Start("mint");
    const std::vector<MatchItem*>& coins = game->m_Deal.m_Coins;
    ASSERT_EQ(coins.size(), c.coins) << c.places << " " << c.value << " " << c.prefix;
    std::map<int32_t, int> kinds;
    for (size_t i = 0; i < coins.size(); ++i) {
      ++kinds[coins[i]->m_Kind];
      if (i > 0) {
        EXPECT_LE(coins[i - 1]->m_Position.x, coins[i]->m_Position.x);  // dealt left to right
      }
      EXPECT_EQ(coins[i]->GetImageName(), MatchPictureName(c.prefix, coins[i]->m_Kind));
    }
    int pairs = 0;
    for (const auto& [kind, n] : kinds) {
      EXPECT_LE(n, 2);
      if (n == 2) ++pairs;
    }
    EXPECT_EQ(pairs, 1);
    // Centred half a coin right of and below a place's corner (pictures of 64 x 64 pixels).
    const float half = 32.0f / 1024.0f;
    EXPECT_NEAR(std::fmod(coins[0]->m_Position.x - half - 0.02f + 1e-4f, 0.12f), 1e-4f, 2e-4f);
  }
}

TEST_F(CounterfeitTest, DealingOneCoinEveryStepAndNoClicksMeanwhile) {
  env.Write("ui/mint.ui", MintPanel("mint", 6, {"3"}));
  auto game = Start("mint");
  ASSERT_EQ(game->m_Deal.m_Coins.size(), 5u);
  const math::Vec2 first = game->m_Deal.m_Coins.front()->m_Position;
  Sounds();
  game->OnMouseDown(0, first);
  EXPECT_TRUE(Sounds().empty());
  const std::vector<float> arrivals = Deal(*game);
  ASSERT_EQ(arrivals.size(), 5u);
  EXPECT_NEAR(arrivals[0], 0.55f, 0.005f);
  for (size_t i = 1; i < arrivals.size(); ++i) EXPECT_NEAR(arrivals[i] - arrivals[i - 1], 0.05f, 0.0025f);
  EXPECT_EQ(Sounds(), std::vector<std::string>(5, "subgame_match_deal_hard"));
  for (size_t i = 1; i < game->m_Items.Size(); ++i)
    EXPECT_LT(game->m_Items[i - 1]->m_Position.x, game->m_Items[i]->m_Position.x);
  EXPECT_FALSE(game->m_Deal.m_bRunning);
}

TEST_F(CounterfeitTest, TheFoundPairFliesToTheRoundWidgetAndTheNextRoundIsDealt) {
  env.Write("ui/mint.ui", MintPanel("mint", 6, {"2", "0"}));
  auto game = Start("mint");
  Deal(*game);
  ASSERT_EQ(game->m_Items.Size(), 4u);
  auto [a, b] = FindPair(*game);
  ASSERT_NE(a, nullptr);
  std::vector<MatchItem*> singles;
  for (MatchItem* coin : game->m_Items.Items())
    if (coin != a && coin != b) singles.push_back(coin);
  Sounds();
  game->OnMouseDown(0, singles[0]->m_Position);
  game->OnMouseDown(0, singles[1]->m_Position);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"subgame_piece_gem", "subgame_piece_gem", "subgame_match_two"}));
  EXPECT_EQ(game->m_pSelection, singles[1]);
  EXPECT_FALSE(singles[0]->m_bSelected);
  game->OnMouseDown(0, a->m_Position);
  Sounds();
  const math::Vec2 startA = a->m_Position, startB = b->m_Position;
  const std::string picture = a->GetImageName();
  game->OnMouseDown(0, b->m_Position);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"subgame_piece_gem", "subgame_match_two"}));
  EXPECT_EQ(game->m_PairsFound, 1);
  ui::UIWidget* round1 = game->m_RoundWidgets[0];
  ASSERT_TRUE(game->m_Pair.m_bRunning);
  EXPECT_EQ(game->m_Pair.m_pTarget, round1);
  game->OnMouseDown(0, singles[0]->m_Position);  // ignored while the pair flies
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(game->m_pSelection, nullptr);

  // First leg: both copies spin toward the midpoint.
  game->Update(0.01f);
  EXPECT_EQ(game->m_Items.Size(), 2u);  // the found coins are gone; their copies fly
  for (int i = 0; i < 31; ++i) game->Update(0.01f);
  const math::Vec2 mid = (startA + startB) * 0.5f;
  ASSERT_NE(game->m_Pair.m_pCoinB, nullptr);
  EXPECT_NEAR(game->m_Pair.m_pCoinA->m_Position.x, mid.x, 0.02f);
  EXPECT_NEAR(game->m_Pair.m_pCoinB->m_Position.x, mid.x, 0.02f);
  EXPECT_TRUE(game->m_Pair.m_pCoinA->m_bSelected);
  EXPECT_GT(game->m_Pair.m_pCoinA->m_Heading.GetAngle(), 300.0f);
  for (int i = 0; i < 3; ++i) game->Update(0.01f);
  EXPECT_EQ(game->m_Pair.m_pCoinB, nullptr);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"subgame_match_correct"});
  // Hold 0.5 s at the midpoint, then 0.33 s to the round widget.
  const math::Vec2 held = game->m_Pair.m_pCoinA->m_Position;
  for (int i = 0; i < 45; ++i) game->Update(0.01f);
  EXPECT_EQ(game->m_Pair.m_pCoinA->m_Position.x, held.x);
  EXPECT_NEAR(held.x, mid.x, 0.01f);
  for (int i = 0; i < 60 && game->m_Pair.m_bRunning; ++i) game->Update(0.01f);
  EXPECT_FALSE(game->m_Pair.m_bRunning);
  EXPECT_TRUE(round1->GetIsVisible());
  EXPECT_FALSE(game->m_RoundWidgets[1]->GetIsVisible());
  EXPECT_EQ(round1->GetStateImage(0).GetImageName(), picture);
  EXPECT_NEAR(round1->GetSize().x, 64.0f / 1024.0f, 1e-6f);

  // The rest clear away right to left after a wait, then the next round deals at once.
  EXPECT_EQ(game->m_Items.Size(), 0u);
  ASSERT_EQ(game->m_Deal.m_Coins.size(), 2u);
  EXPECT_FALSE(game->m_Deal.m_bDealingIn);
  const float right = game->m_Deal.m_Coins[1]->m_Position.x;
  int frames = 0;
  for (; frames < 100 && game->m_Deal.m_Coins.size() == 2; ++frames) game->Update(0.01f);
  EXPECT_NEAR(frames * 0.01f, 0.55f, 0.025f);
  ASSERT_EQ(game->m_Deal.m_Coins.size(), 1u);
  EXPECT_LT(game->m_Deal.m_Coins[0]->m_Position.x, right);
  for (int i = 0; i < 100 && game->m_Deal.m_bRunning; ++i) game->Update(0.01f);
  EXPECT_FALSE(game->m_Deal.m_bRunning);
  game->Update(0.01f);  // the next round
  EXPECT_EQ(game->m_RoundsLeft, 1);
  EXPECT_EQ(game->m_CurrentRound, 2);
  EXPECT_EQ(game->m_PairsFound, 0);
  EXPECT_EQ(game->m_Deal.m_Coins.size(), 5u);  // round 2 has no value: K - 2 singles
  const std::vector<float> arrivals = Deal(*game);
  ASSERT_EQ(arrivals.size(), 5u);
  EXPECT_NEAR(arrivals[0], 0.05f, 0.003f);

  // The last round's pair solves the minigame once its coins are cleared away.
  auto [c, d] = FindPair(*game);
  game->OnMouseDown(0, c->m_Position);
  game->OnMouseDown(0, d->m_Position);
  EXPECT_EQ(game->m_Pair.m_pTarget, game->m_RoundWidgets[1]);
  for (int i = 0; i < 400 && !game->m_bSolved; ++i) game->Update(0.01f);
  EXPECT_TRUE(game->m_bSolved);
  EXPECT_TRUE(game->m_RoundWidgets[1]->GetIsVisible());
}

TEST_F(CounterfeitTest, WithoutRoundsTheFirstPairSolvesAtOnce) {
  env.Write("ui/plain.ui", R"(Panel = { Name = "plain", Size = {1, 1}, Children = {
      { Name = "base_name", Text = "cn_" },
      { Name = "match_items_panel", Children = { { Name = "p1", Pos = {0.1, 0.5}, Size = {0.1, 0.1} },
                                                 { Name = "p2", Pos = {0.5, 0.5}, Size = {0.1, 0.1} } } } } })");
  testenv::LogCapture log;
  auto game = Start("plain");
  EXPECT_TRUE(log.Has("Can't find widget round_panelin panel plain"));
  EXPECT_TRUE(log.Has("Can't find widget piece_selected_soundin panel plain"));
  EXPECT_EQ(game->m_RoundsLeft, 0);
  Deal(*game);
  ASSERT_EQ(game->m_Items.Size(), 2u);
  game->OnMouseDown(0, game->m_Items[0]->m_Position);
  game->OnMouseDown(0, game->m_Items[1]->m_Position);
  EXPECT_FALSE(game->m_Pair.m_bRunning);  // no round widget to fly to
  game->Update(0.01f);
  EXPECT_TRUE(game->m_bSolved);
}

TEST_F(CounterfeitTest, ARoundWithoutRoomForItsPairDealsNothing) {
  env.Write("ui/tiny.ui", MintPanel("tiny", 1, {"1"}));
  testenv::LogCapture log;
  auto game = Start("tiny");
  EXPECT_TRUE(log.Has("has no room for its pair"));
  EXPECT_EQ(game->m_Deal.m_Coins.size(), 1u);
  Deal(*game);
  game->OnMouseDown(0, game->m_Items[0]->m_Position);
  EXPECT_EQ(game->m_PairsFound, 0);
}

}  // namespace

namespace {

// The replay menu starts minigames without a world: both kinds run and end all the same.
TEST_F(CounterfeitTest, WithoutAWorldAsTheReplayMenuStartsThem) {
  env.Write("ui/mint.ui", MintPanel("mint", 4, {"1"}));
  ZAVMinigameCounterfeit coins(nullptr, "mint", -1);
  coins.Init();
  Deal(coins);
  ASSERT_EQ(coins.m_Items.Size(), 3u);
  auto [a, b] = FindPair(coins);
  coins.OnMouseDown(0, a->m_Position);
  coins.OnMouseDown(0, b->m_Position);
  for (int i = 0; i < 300 && !coins.m_bSolved; ++i) coins.Update(0.01f);
  EXPECT_TRUE(coins.m_bSolved);
  EXPECT_TRUE(coins.m_RoundWidgets[0]->GetIsVisible());
  coins.OnMouseUp(0, math::Vec2(0.5f, 0.5f));  // the click that continues
  coins.Update(0.6f);
  EXPECT_TRUE(coins.IsReadyToClose());

  pairtest::MakePictures("butterfly_", 10);
  ZAVMinigameButterflies flies(nullptr, "", -1);
  flies.Init();
  ASSERT_EQ(flies.m_Items.Size(), 31u);
  const math::Vec2 start = flies.m_Items[0]->m_Position;
  flies.Update(0.1f);  // takes off
  flies.Update(0.5f);
  EXPECT_FALSE(flies.m_Items[0]->m_bResting);
  EXPECT_NE(flies.m_Items[0]->m_Position.x, start.x);
}

}  // namespace
