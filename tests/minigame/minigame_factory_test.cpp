// Minigame identifiers, the numbers of "infos/minigame_data.lua" and building a kind.
#include "minigame/minigame_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/game_test_env.h"
#include "game/zav_vars.h"
#include "minigame/room_minigame_data.h"
#include "minigame/zav_minigame_base.h"
#include "support/log_capture.h"

namespace {

// SplitIdentifier takes the text before the first '[' as the kind and the bracketed text as the
// param. Nested brackets stay in the param ("collapse[a[b]]" gives "a[b]"), and text after the
// close is dropped ("jigsaw[piece]rest"). A leading bracket gives no split, so "[x]" is a whole
// kind and FindKind returns -1. FindKind ignores case: "TriPeaks" finds index 2 like "tripeaks".
TEST(MinigameFactory, IdentifiersSplitIntoKindAndParam) {
  struct Case {
    const char* id;
    const char* kind;
    const char* param;
    int32_t index;
  };
  const Case cases[] = {
      {"tripeaks", "tripeaks", "", 2},
      {"tripeaks[L1]", "tripeaks", "L1", 2},
      {"mahjong[]", "mahjong", "", 3},
      {"jigsaw[piece]rest", "jigsaw", "piece", 11},
      {"collapse[a[b]]", "collapse", "a[b]", 8},
      {"[x]", "[x]", "", -1},
      {"TriPeaks[X]", "TriPeaks", "X", 2},
      {"experiment", "experiment", "", 14},
  };
  for (const Case& c : cases) {
    const minigame::MinigameId id = minigame::SplitIdentifier(c.id);
    EXPECT_EQ(id.kind, c.kind) << c.id;
    EXPECT_EQ(id.param, c.param) << c.id;
    EXPECT_EQ(minigame::FindKind(id.kind), c.index) << c.id;
  }
}

// Keeps the kind and param its builder received and whether StartLevel ran, so the test can see
// what CreateMinigame passed on.
class Built : public ZAVMinigameBase {
 public:
  using ZAVMinigameBase::ZAVMinigameBase;
  void StartLevel() override { started = true; }
  bool started = false;
  std::string kind, param;
};

// Hands its number to the base constructor, so m_Number shows the number CreateMinigame looked up
// for it.
ZAVMinigameBase* BuildTripeaks(ZAVMinigameWorld* world, const std::string& kind, const std::string& param,
                               int32_t number) {
  auto* game = new Built(world, "", number);
  game->kind = kind;
  game->param = param;
  return game;
}

TEST(MinigameFactory, NumbersFromTheTableAndCompletedGamesRefused) {
  gametest::Env env("minigame_factory");
  // Only two records survive: "l1" repeats "L1" regardless of case and the first wins. The string,
  // the record without Number and the one without Name are dropped. OnLocks and StartedOnHint are
  // logged and left out. The kept numbers come back raised by 100, so 5 gives 105 and 7 gives 107.
  env.Write("infos/minigame_data.lua", R"lua(
    MINIGAME_DATA = {
      { Name = "L1", Group = "cards", Number = 5 },
      { Name = "l1", Number = 6 },
      "skipped",
      { Name = "NoNumber" },
      { Name = "OnLocks", Number = 400 },
      { Name = "StartedOnHint", Number = 700 },
      { Number = 9 },
      { Name = "tripeaks", Number = 7 },
    })lua");
  testenv::LogCapture log;
  RoomMinigameData& data = RoomMinigameData::GetInstance();
  ASSERT_TRUE(data.Load("infos/minigame_data.lua"));
  ASSERT_EQ(data.GetRecords().size(), 2u);
  EXPECT_EQ(data.Find("L1")->number, 105);
  EXPECT_EQ(data.Find("L1")->Group, "cards");
  EXPECT_EQ(data.Find("TRIPEAKS")->number, 107);
  EXPECT_EQ(data.Find("NoNumber"), nullptr);
  EXPECT_TRUE(log.Has("OnLocks"));
  EXPECT_TRUE(log.Has("StartedOnHint"));

  // The first build installs the kinds' own builders; the test's builder replaces the one of kind 2.
  EXPECT_EQ(CreateMinigame("", nullptr), nullptr);
  minigame::SetKindBuilder(2, &BuildTripeaks);
  // The kind is matched regardless of case and reaches the builder as written. The number 105
  // comes from the record named by the param "l1", found without regard to case.
  std::unique_ptr<ZAVMinigameBase> game(CreateMinigame("TriPeaks[l1]", nullptr));
  ASSERT_NE(game, nullptr);
  auto* built = static_cast<Built*>(game.get());
  EXPECT_TRUE(built->started);  // Init ran
  EXPECT_EQ(built->kind, "TriPeaks");
  EXPECT_EQ(built->param, "l1");
  EXPECT_EQ(game->m_Number, 105);
  // A param with no record leaves the number at -1.
  game.reset(CreateMinigame("tripeaks[other]", nullptr));
  EXPECT_EQ(game->m_Number, -1);

  // Without a param, the record is found by the kind, so "tripeaks" gets 107. Once variable 107
  // holds the completed value, that game is refused.
  ZAVVars::SetInt(107, ZAVMinigameBase::kCompletedValue);
  EXPECT_EQ(CreateMinigame("tripeaks", nullptr), nullptr);
  minigame::SetKindBuilder(minigame::FindKind("jigsaw"), nullptr);
  EXPECT_EQ(CreateMinigame("jigsaw[x]", nullptr), nullptr);  // no builder installed
  // After reinstalling the kinds' builders, an unknown kind still yields null.
  minigame::RegisterKinds();
  EXPECT_EQ(CreateMinigame("unknown", nullptr), nullptr);
  minigame::SetKindBuilder(2, nullptr);
}

}  // namespace
