// Ways out by real input in the real program (tests/fixtures/e2e/keys_driver.lua), for a developer
// profile: Escape closes Settings and answers the quit question on the menu, the button in the
// middle under a replayed minigame goes back to the list, F1 opens the board editor on the
// arcade's rune board, and Escape ends the intro story on its first page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

TEST(KeysEndToEnd, EscapeTheReplayButtonAndTheArcadeEditor) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run =
      Play("e2e_keys", "e2e/keys_driver.lua",
           {.config = DeveloperConfig("Lazy"),
            .seconds = 150});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"E2E: keys settings shown", "E2E: keys settings closed", "E2E: keys question shown",
                            "E2E: keys question closed state=menu", "E2E: click replay_leave",
                            "E2E: keys replay left by its button", run.Saved("keys_board.bmp"),
                            run.Saved("keys_editor.bmp"), "E2E: click BackBG",
                            "E2E: story title=A Stormy Night", "E2E: keys escape in the story",
                            "Entering game state game", "E2E: click YesWidget", "Graphics shutdown"}))
      << log;
  // The button under the replayed minigame, pressed in its middle, lies in the middle of the
  // screen.
  const size_t leave = log.find("E2E: click replay_leave at ");
  ASSERT_NE(leave, std::string::npos);
  int x = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + leave, "E2E: click replay_leave at %d", &x), 1);
  EXPECT_NEAR(x, 512, 2);
  // The intro ended where Escape was pressed: no second page was shown.
  const size_t escape = log.find("E2E: keys escape in the story");
  EXPECT_EQ(log.find("E2E: story title=", escape), std::string::npos);
  // The editor's help in the top left corner over the board's dark sky, only once F1 is pressed.
  const SDL_Rect help{8, 76, 150, 120};
  EXPECT_LT(CountWhite((run.shots / "keys_board.bmp").string(), help), 20);
  EXPECT_GT(CountWhite((run.shots / "keys_editor.bmp").string(), help), 150);
}

}  // namespace
