// The clock's chimes from the Minigames list played through the X server
// (tests/fixtures/e2e/replay_chimes_driver.lua): the line under the board follows the round as the
// story's info bar does (the order, a strike too soon, the turn, a wrong strike, the solved end
// waiting for its click); Return leaves the chimes running, in the order and at the solved end;
// left by Escape and by the button under it, and opened again. On the menu, Return closes the
// journal page.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

std::string Line(const std::string& moment, const std::string& text) {
  return "E2E: list chimes " + moment + " line=" + text + " running=true";
}

TEST(ReplayChimesEndToEnd, TheLineUnderTheChimesFollowsTheRoundAndReturnLeavesThemRunning) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_replay_chimes", "e2e/replay_chimes_driver.lua", {.seconds = 240, .x = {1280, 1024}});
  ASSERT_FALSE(run.log.empty());
  const std::string watch = "Watch which chimes light up, then strike them in the same order.";
  const std::string early = "Too soon! Wait until the last chime goes dark.";
  EXPECT_TRUE(InOrder(run.log,
                      {"E2E: journal page open", "E2E: journal page closed by Return menu=true",
                       Line("order", watch), Line("Return in the order", watch), Line("early", early),
                       Line("turn", "Too soon, that strike did not count. Your turn: from the first chime."),
                       Line("wrong size=3 again=3",
                            "Not that chime: the round starts again. Watch which chimes light up."),
                       Line("solved", "Click to continue."), Line("Return when solved", "Click to continue."),
                       "E2E: list chimes round moments=true", Line("opened again", watch),
                       "E2E: list chimes left by Escape list=true",
                       Line("opened again turn", "Your turn: strike the chimes in the order they lit up."),
                       "E2E: list chimes left by its button list=true", "E2E: list chimes left and opened again=true"}))
      << run.log;
}

}  // namespace
