// The real program on the demo data with tests/fixtures/e2e/cellar_play_driver.lua: the cellar's
// rune board in the story played by clicks. Clearing the first board deals the second in the same
// panel with nothing over it; clearing the second ends the board solved and its room item takes
// its solved record. A board left without a pair and a reshuffle says so, with the way on; a board
// deals no reshuffle, so its Shuffle button takes no click.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

TEST(CellarPlayEndToEnd, ClearingTheFirstRuneBoardDealsTheSecondAndTheSecondEndsIt) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play(
      "e2e_cellar_play", "e2e/cellar_play_driver.lua",
      {.config = DeveloperConfig("Lazy"),
       .seconds = 300});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"E2E: in room cellar", "E2E: cellar first board tiles=", "shuffle live=false",
                            "E2E: cellar second board tiles=",
                            "running=true panel=false completed=false shuffle live=false",
                            "E2E: cellar first board cleared=true",
                            "E2E: cellar board closed solved completed=true item says [The rune stones are cleared.]",
                            "E2E: cellar second board cleared=true", "E2E: cellar play done"}))
      << log;
  // Every board left without a move said so before it was restarted.
  size_t at = 0;
  while ((at = log.find("E2E: cellar no pair left notice=", at)) != std::string::npos) {
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find("notice=true caption=No moves are left. text=No more pairs can be taken. Restart the "
                        "board or leave it."),
              std::string::npos)
        << line;
    ++at;
  }
}

}  // namespace
