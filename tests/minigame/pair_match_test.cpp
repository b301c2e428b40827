// Pair matching and the butterflies, headless with a seeded generator: the level table, the
// swarm, flights between land spots and rests, picking and pairing, the end of the level.
#include "minigame/pair_match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "minigame/butterflies.h"
#include "minigame/minigame_factory.h"
#include "minigame/pair_match_fixture.h"
#include "support/log_capture.h"
#include "ui/ui_widget.h"

namespace {

using Level = ZAVMinigameButterflies::ButterflyLevelData;

// The spawn area covers 0.1..0.3 on both axes. The two land spots cover 0.6..0.7 on both axes and
// 0.8..0.85 by 0.2..0.25. The swarm and landing checks below rely on these bounds.
const char* const kMeadow = R"(Panel = { Name = "meadow", Size = {1, 1}, Children = {
    { Name = "spawn_area", Pos = {0.1, 0.1}, Size = {0.2, 0.2} },
    { Name = "land_spots", Pos = {0, 0}, Size = {1, 1}, Children = {
      { Name = "spot_a", Pos = {0.6, 0.6}, Size = {0.1, 0.1} },
      { Name = "spot_b", Pos = {0.8, 0.2}, Size = {0.05, 0.05} } } } } })";

// The later "MEADOW" record repeats a name and is ignored. The record without a Name and the plain
// string are skipped. "Butterfly1" gives no speeds, so its speeds take the table's defaults.
const char* const kLevels = R"lua(
BUTTERFLY_DATA = {
  { Name = "meadow", UI = "meadow", Image = "bf_", Count = 31, Types = 4, SpeedMin = 0.5, SpeedMax = 0.5 },
  { Name = "Butterfly1", UI = "meadow", Image = "bf_", Count = 2, Types = 3 },
  { Name = "lonely", UI = "meadow", Image = "bf_", Count = 1, Types = 4, SpeedMin = 0.4, SpeedMax = 0.4,
    SitTimeMin = 7, SitTimeMax = 10, MaxSine = 0.02, BobHeight = 0.01 },
  { Name = "MEADOW", Count = 8 },
  { Count = 5 },
  "not a record",
})lua";

class PairMatchTest : public pairtest::PairFixture {
 protected:
  // The files are written into the fresh working folder before the table is loaded, together with
  // sprite-set pictures bf_001 to bf_010.
  void SetUp() override {
    PairFixture::SetUp();
    pairtest::MakePictures("bf_", 10);
    env.Write("ui/meadow.ui", kMeadow);
    env.Write("ui/butterfly.ui", kMeadow);  // the panel of levels without a record
    env.Write("ui/lonely.ui", R"(Panel = { Name = "lonely_panel" })");  // replaced by its UI "meadow"
    env.Write("infos/butterfly_data.lua", kLevels);
    ASSERT_TRUE(ZAVMinigameButterfliesData::GetInstance().Load("infos/butterfly_data.lua"));
  }
  // Init runs StartLevel, so the returned game already holds its swarm.
  std::unique_ptr<ZAVMinigameButterflies> Start(const std::string& level) {
    auto game = std::make_unique<ZAVMinigameButterflies>(&world, level, -1);
    game->Init();
    return game;
  }
};

// A bare pair-matching game whose levels add items of the kinds given.
class BareGame : public ZAVMinigamePairMatchingBase {
 public:
  using ZAVMinigamePairMatchingBase::ZAVMinigamePairMatchingBase;
  // Every item sits at the centre with size 0.1, so a click at (0.5, 0.5) hits them. levels counts
  // how many times a round was started.
  void StartLevel() override {
    ++levels;
    for (int kind : kinds) {
      auto* item = new MatchItem;
      item->m_Kind = kind;
      item->m_Size = math::Vec2(0.1f, 0.1f);
      item->m_Position = math::Vec2(0.5f, 0.5f);
      m_Items.Add(item);
    }
  }
  std::vector<int> kinds;
  int levels = 0;
};

TEST_F(PairMatchTest, LevelTableRecordsWithTheirDefaults) {
  const ZAVMinigameButterfliesData& data = ZAVMinigameButterfliesData::GetInstance();
  // The name is looked up without regard to case. SitTimeMin, SitTimeMax, MaxSine and BobHeight
  // are absent from the meadow record and take the defaults checked here.
  const Level* meadow = data.Find("MeAdOw");
  ASSERT_NE(meadow, nullptr);
  EXPECT_EQ(meadow->Count, 31);  // the first record of a name wins
  EXPECT_EQ(meadow->Image, "bf_");
  EXPECT_EQ(meadow->SpeedMin, 0.5f);
  EXPECT_EQ(meadow->SitTimeMin, 7.0f);
  EXPECT_EQ(meadow->SitTimeMax, 10.0f);
  EXPECT_EQ(meadow->MaxSine, 0.05f);
  EXPECT_EQ(meadow->BobHeight, 0.0125f);
  const Level* one = data.Find("BUTTERFLY1");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->SpeedMax, 0.5f);
  EXPECT_EQ(data.Find(""), nullptr);
  // The constants of every item unless a game sets them.
  MatchItem item;
  // The amplitudes are pixel sizes over a 600-high screen: 40/600 is about 0.067 and 10/600 is
  // about 0.017.
  EXPECT_FLOAT_EQ(item.m_SineFreq, 0.7f);
  EXPECT_FLOAT_EQ(item.m_SineAmp, 40.0f / 600.0f);
  EXPECT_FLOAT_EQ(item.m_BobHeight, 10.0f / 600.0f);
  EXPECT_FLOAT_EQ(item.m_Speed, 0.1f);
  EXPECT_EQ(item.m_Heading.GetSpeed(), 120.0f);
}

TEST_F(PairMatchTest, BaseFieldsAndLandSpots) {
  testenv::LogCapture log;
  env.Write("ui/bare.ui", R"(Panel = { Name = "bare", Size = {1, 1} })");
  BareGame bare(&world, "bare", -1);
  bare.Init();
  EXPECT_EQ(bare.levels, 1);
  // Without a record, Init leaves one round with a threshold of one item and no pair found.
  EXPECT_EQ(bare.m_EndThreshold, 1);
  EXPECT_EQ(bare.m_RoundsLeft, 1);
  EXPECT_EQ(bare.m_PairsFound, 0);
  EXPECT_EQ(bare.m_CurrentRound, 1);
  EXPECT_EQ(bare.m_pSelection, nullptr);
  EXPECT_TRUE(bare.m_LandSpots.empty());
  EXPECT_TRUE(log.Has("Can't find widget land_spotsin panel bare"));
  const math::Vec2 any = bare.PickLandSpot();  // no land spots: any point of the screen
  EXPECT_TRUE(any.x >= 0.0f && any.x <= 1.0f && any.y >= 0.0f && any.y <= 1.0f);

  BareGame meadow(&world, "meadow", -1);
  meadow.Init();
  ASSERT_EQ(meadow.m_LandSpots.size(), 2u);
  for (int i = 0; i < 50; ++i) {
    const math::Vec2 p = meadow.PickLandSpot();
    EXPECT_TRUE(meadow.m_LandSpots[0]->HitTest(p) || meadow.m_LandSpots[1]->HitTest(p)) << p.x << "," << p.y;
  }
}

// Neither spot overlaps the 0..1 screen: "beside" spans x 1.5..1.6 and "offscreen" spans 2..2.1.
// The picker therefore falls back to the first spot's centre (1.55, 0.25) and holds x to 1.0.
TEST_F(PairMatchTest, PickLandSpotGivesUpOnSpotsThatTakeNoPoint) {
  env.Write("ui/void.ui", R"(Panel = { Name = "void", Size = {1, 1}, Children = {
      { Name = "land_spots", Children = { { Name = "beside", Pos = {1.5, 0.2}, Size = {0.1, 0.1} },
                                          { Name = "offscreen", Pos = {2, 2}, Size = {0.1, 0.1} } } } } })");
  BareGame game(&world, "void", -1);
  game.Init();
  testenv::LogCapture log;
  const math::Vec2 p = game.PickLandSpot();
  EXPECT_FLOAT_EQ(p.x, 1.0f);  // the first spot's centre, held to the screen
  EXPECT_FLOAT_EQ(p.y, 0.25f);
  EXPECT_TRUE(log.Has("No land spot of void takes a point"));
}

TEST_F(PairMatchTest, PickingAndPairing) {
  BareGame game(&world, "", -1);
  // Items 0 and 2 share kind 1. Item 3 at (0.62, 0.22) with size 0.1 covers 0.57..0.67 by
  // 0.17..0.27, which overlaps item 2.
  game.kinds = {1, 2, 1, 3};
  game.Init();
  const math::Vec2 spots[] = {{0.2f, 0.2f}, {0.4f, 0.2f}, {0.6f, 0.2f}, {0.62f, 0.22f}};
  for (size_t i = 0; i < 4; ++i) game.m_Items[i]->m_Position = spots[i];
  MatchItem* a = game.m_Items[0];
  MatchItem* other = game.m_Items[1];
  MatchItem* b = game.m_Items[2];
  MatchItem* top = game.m_Items[3];
  Sounds();
  game.OnMouseDown(0, math::Vec2(0.9f, 0.9f));  // nothing there
  EXPECT_TRUE(Sounds().empty());
  game.OnMouseDown(1, a->m_Position);  // any button
  EXPECT_EQ(game.m_pSelection, a);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"subgame_match_two"});
  // Clicking the selected item again plays nothing and keeps it selected.
  game.OnMouseDown(0, a->m_Position);  // the selected item again
  EXPECT_TRUE(Sounds().empty());
  game.OnMouseDown(0, other->m_Position);
  EXPECT_EQ(game.m_pSelection, other);
  EXPECT_FALSE(a->m_bSelected);
  EXPECT_TRUE(other->m_bSelected);
  EXPECT_EQ(Sounds(), std::vector<std::string>{"subgame_match_one"});
  // Overlapping items: the one added last is hit.
  game.OnMouseDown(0, math::Vec2(0.61f, 0.21f));
  EXPECT_EQ(game.m_pSelection, top);
  game.OnMouseDown(0, a->m_Position);
  Sounds();
  // The removed item covers b's centre (0.6, 0.2), and the item added last wins the hit test.
  game.m_Items.Remove(top);  // so that b is hit
  game.OnMouseDown(0, b->m_Position);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"subgame_match_one", "subgame_match_correct"}));
  EXPECT_EQ(game.m_PairsFound, 1);
  EXPECT_TRUE(a->m_bMatched && b->m_bMatched);
  EXPECT_TRUE(a->m_bSelected);  // highlighted until removed
  EXPECT_EQ(game.m_pSelection, nullptr);
  // Paired items stay in the list, still highlighted, until RemoveMatched drops them.
  game.m_Items.RemoveMatched();
  ASSERT_EQ(game.m_Items.Size(), 1u);
  EXPECT_EQ(game.m_Items[0], other);
}

// A lone item of kind 7 ends a round when clicked. With a round still left, the next round starts,
// StartLevel runs again and m_RoundsLeft drops to 1. The test then empties the list and the
// selection itself before starting the last round, whose click solves the game.
TEST_F(PairMatchTest, TheLastItemEndsTheRound) {
  BareGame game(&world, "", -1);
  game.kinds = {7};
  game.m_RoundsLeft = 2;
  game.Init();
  game.OnMouseDown(0, math::Vec2(0.5f, 0.5f));
  EXPECT_EQ(game.levels, 2);  // the next round
  EXPECT_EQ(game.m_RoundsLeft, 1);
  EXPECT_FALSE(game.m_bSolved);
  game.m_Items.Clear();
  game.m_pSelection = nullptr;
  game.kinds = {7};
  game.StartLevel();
  game.OnMouseDown(0, math::Vec2(0.5f, 0.5f));
  EXPECT_TRUE(game.m_bSolved);
}

// "elsewhere" has no record, so it uses the game's own values and the panel ui/butterfly.ui, which
// holds the meadow layout and so is also named "meadow". "lonely" takes its UI "meadow" instead of
// its own panel. A negative speed skips the speed check.
TEST_F(PairMatchTest, SwarmOfPairsAndOneSingle) {
  struct Case {
    const char* level;
    size_t count;
    int single;  // 0: any kind
    float speed;
  } cases[] = {
      {"meadow", 31, 0, 0.5f},
      {"BUTTERFLY1", 3, 5, -1.0f},
      {"lonely", 1, 0, 0.4f},
      {"elsewhere", 31, 0, 0.03f},  // no record: the game's own
  };
  for (const Case& c : cases) {
    auto game = Start(c.level);
    ASSERT_EQ(game->m_Items.Size(), c.count) << c.level;
    // The items come in neighbouring pairs of equal kind; with an odd count, the last one is the
    // single.
    for (size_t i = 0; i + 1 < c.count; i += 2) EXPECT_EQ(game->m_Items[i]->m_Kind, game->m_Items[i + 1]->m_Kind);
    if (c.single) {
      EXPECT_EQ(game->m_Items[c.count - 1]->m_Kind, c.single) << c.level;
    }
    for (MatchItem* item : game->m_Items.Items()) {
      EXPECT_TRUE(item->m_bResting);
      // Every butterfly starts at rest with an expired timer, so its first Update sends it off.
      EXPECT_EQ(item->m_Timer.GetRemaining(), 0.0f);
      EXPECT_EQ(item->GetImageName(), MatchPictureName(game->GetLevel().Image, item->m_Kind));
      if (c.speed > 0.0f) {
        EXPECT_FLOAT_EQ(item->m_Speed, c.speed);
      }
      EXPECT_GE(item->m_Position.x, 0.1f);  // in the spawn area
      EXPECT_LE(item->m_Position.x, 0.3f);
      EXPECT_GE(item->m_Position.y, 0.1f);
      EXPECT_LE(item->m_Position.y, 0.3f);
    }
    EXPECT_EQ(game->m_pPanel->GetName(), "meadow");
    EXPECT_EQ(game->m_EndThreshold, 1);
  }
  auto fallback = Start("elsewhere");
  EXPECT_EQ(fallback->GetLevel().MaxSine, 0.05f);
  EXPECT_EQ(fallback->GetLevel().BobHeight, 0.0125f);
}

TEST_F(PairMatchTest, ButterflyTakesOffLandsRestsAndTakesOffAgain) {
  auto game = Start("lonely");
  MatchItem& fly = *game->m_Items[0];
  game->Update(1.0f / 60.0f);
  ASSERT_FALSE(fly.m_bResting);
  const math::Vec2 target = fly.m_FlightTarget;
  EXPECT_TRUE(game->m_LandSpots[0]->HitTest(target) || game->m_LandSpots[1]->HitTest(target));
  // The flight lasts its distance divided by the level's speed of 0.4: a distance of 0.2 takes 0.5
  // s, or 30 frames.
  const float flight = (target - fly.m_FlightStart).Magnitude() / 0.4f;
  EXPECT_FLOAT_EQ(fly.m_Timer.GetDuration(), flight);
  int frames = 0;
  while (!fly.m_bResting && frames < 600) {
    game->Update(1.0f / 60.0f);
    ++frames;
  }
  ASSERT_TRUE(fly.m_bResting);
  EXPECT_NEAR(frames / 60.0f, flight, 2.0f / 60.0f);
  EXPECT_NEAR(fly.m_Position.x, target.x, 0.02f);
  EXPECT_NEAR(fly.m_Position.y, target.y, 0.02f);
  const float rest = fly.m_Timer.GetDuration();
  // The rest is drawn from the lonely record's sit times of 7 to 10 seconds.
  EXPECT_GE(rest, 7.0f);
  EXPECT_LE(rest, 10.0f);
  const float heading = fly.m_Heading.GetAngle();
  const math::Vec2 landed = fly.m_Position;
  // The game runs to 0.1 s before the rest ends; the next 0.2 s crosses the end of the rest.
  Run(*game, rest - 0.1f);
  EXPECT_TRUE(fly.m_bResting);  // rests in place, without turning
  EXPECT_EQ(fly.m_Heading.GetAngle(), heading);
  EXPECT_EQ(fly.m_Position.x, landed.x);
  Run(*game, 0.2f);
  EXPECT_FALSE(fly.m_bResting);
  // The next flight starts where the butterfly landed.
  EXPECT_EQ(fly.m_FlightStart.x, landed.x);
}

TEST_F(PairMatchTest, ButterfliesOfALevelWithoutSpeedStillFlyAndLand) {
  env.Write("infos/butterfly_still.lua", R"lua(BUTTERFLY_DATA = {
  { Name = "still", UI = "meadow", Image = "bf_", Count = 1, Types = 4, SpeedMin = 0, SpeedMax = 0 } })lua");
  ASSERT_TRUE(ZAVMinigameButterfliesData::GetInstance().Load("infos/butterfly_still.lua"));
  testenv::LogCapture log;
  auto game = Start("still");
  // A zero speed is logged and replaced by kFallbackSpeed, so the flight ends within a minute of
  // frames with finite positions.
  EXPECT_TRUE(log.Has("Butterfly level still has speeds 0 to 0")) << log.All();
  MatchItem& fly = *game->m_Items[0];
  EXPECT_FLOAT_EQ(fly.m_Speed, ZAVMinigameButterflies::kFallbackSpeed);
  game->Update(1.0f / 60.0f);
  ASSERT_FALSE(fly.m_bResting);
  for (int frame = 0; frame < 60 * 60 && !fly.m_bResting; ++frame) game->Update(1.0f / 60.0f);
  EXPECT_TRUE(fly.m_bResting);
  EXPECT_TRUE(std::isfinite(fly.m_Position.x) && std::isfinite(fly.m_Position.y));
}

TEST_F(PairMatchTest, AFlightOverTheEdgeWrapsToTheOtherSide) {
  auto game = Start("lonely");
  MatchItem& fly = *game->m_Items[0];
  fly.m_bResting = false;
  fly.m_FlightStart = math::Vec2(0.9f, 0.5f);
  fly.m_FlightTarget = math::Vec2(1.2f, 0.5f);
  fly.m_PrevPosition = fly.m_FlightStart;
  fly.m_Timer.Start(1.0f);
  // Halfway through the 1 s flight, the butterfly would reach 0.9 + 0.5 × 0.3 = 1.05, which wraps
  // to 0.05.
  game->UpdateButterfly(fly, 0.5f);
  EXPECT_NEAR(fly.m_Position.x, 0.05f, 1e-4f);
}

TEST_F(PairMatchTest, PairedButterfliesVanishAndTheLastOneClickedSolves) {
  auto game = Start("BUTTERFLY1");
  ASSERT_EQ(game->m_Items.Size(), 3u);
  MatchItem* a = game->m_Items[0];
  MatchItem* b = game->m_Items[1];
  MatchItem* single = game->m_Items[2];
  a->m_Position = math::Vec2(0.2f, 0.2f);
  b->m_Position = math::Vec2(0.5f, 0.5f);
  single->m_Position = math::Vec2(0.8f, 0.8f);
  game->OnMouseDown(0, a->m_Position);
  game->OnMouseDown(0, b->m_Position);
  EXPECT_EQ(game->m_PairsFound, 1);
  // One Update removes the paired butterflies and leaves the single.
  game->Update(1.0f / 60.0f);
  ASSERT_EQ(game->m_Items.Size(), 1u);
  EXPECT_FALSE(game->m_bSolved);
  game->OnMouseDown(0, game->m_Items[0]->m_Position);
  EXPECT_TRUE(game->m_bSolved);
  EXPECT_FALSE(game->m_bClosing);  // until the click that continues
  // Solving alone does not close the game; the mouse-up that follows starts closing.
  game->OnMouseUp(0, game->m_Items[0]->m_Position);
  EXPECT_TRUE(game->m_bClosing);
  // Closing: the butterflies stop.
  const math::Vec2 still = game->m_Items[0]->m_Position;
  game->Update(0.5f);
  EXPECT_EQ(game->m_Items[0]->m_Position.x, still.x);
}

TEST_F(PairMatchTest, TheFactoryBuildsBothKinds) {
  // Installs both kinds' builders. The same param works for each kind, and the butterflies take
  // the meadow record's 31 items.
  RegisterPairMatchKinds();
  std::unique_ptr<ZAVMinigameBase> flies(CreateMinigame("Butterflies[meadow]", &world));
  ASSERT_NE(dynamic_cast<ZAVMinigameButterflies*>(flies.get()), nullptr);
  EXPECT_EQ(static_cast<ZAVMinigameButterflies*>(flies.get())->m_Items.Size(), 31u);
  std::unique_ptr<ZAVMinigameBase> coins(CreateMinigame("counterfeit[meadow]", &world));
  EXPECT_NE(coins, nullptr);
}

}  // namespace
