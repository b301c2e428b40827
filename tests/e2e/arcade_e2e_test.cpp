// The arcade's rune boards through the real program on the demo data by real window events
// (tests/fixtures/e2e/arcade_driver.lua): each stone of the series shows its number, the first
// board is played pair by pair and its counters count, no clock stands still on it, its buttons
// lie inside the table's frame, and the replay list's rune board (the cellar's, whose own exit lies
// off the screen) has one way out, the list's way back.
// The menu's Continue button stands aside while the stones page is open.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

TEST(ArcadeEndToEnd, TheFirstBoardIsPlayedPairByPairWithCountersThatCount) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  // The arcade opens when the game is finished, or at once for the developer profile named here.
  const Played run =
      Play("e2e_arcade", "e2e/arcade_driver.lua",
           {.config = DeveloperConfig("Lazy")});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  // The Continue button stands aside while the stones lie over it, and comes back with the menu.
  EXPECT_TRUE(InOrder(log, {"E2E: arcade menu continue shown=true", "E2E: arcade stones continue shown=false",
                            "E2E: click BackBG", "E2E: arcade back continue shown=true"}))
      << log;
  EXPECT_TRUE(InOrder(log, {"E2E: click level01", "E2E: click PlayBG", "E2E: arcade dealt pairs=",
                            " stones=042 time=none", "E2E: arcade pair 1", "E2E: arcade pair 2",
                            "E2E: arcade after two pairs pairs=", " stones=038 time=none",
                            "E2E: replay mahjong[", "E2E: arcade replay way back shown=true",
                            "E2E: click replay_leave", "E2E: arcade replay left by the way back",
                            "E2E: click ReplayBack", "E2E: click YesWidget",
                            "Graphics shutdown"}))
      << log;
  // The first five stones of the series with their numbers; the board's buttons inside its frame.
  EXPECT_TRUE(AreaLooksLike(run.shots / "arcade_stones.bmp", {200, 260, 400, 70}, "arcade_stones_expected.png"));
  EXPECT_TRUE(AreaLooksLike(run.shots / "arcade_board.bmp", {235, 665, 715, 45}, "arcade_board_expected.png"));
}

}  // namespace
