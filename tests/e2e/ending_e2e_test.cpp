// The real program on the demo data with a driver (tests/fixtures/e2e/ending_driver.lua): a game
// taken to the tower, a minigame skipped there, the burning lantern put on the beacon by window
// events and the story played to the credits; after them the menu's Continue goes on from the
// ending, not from before it.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

TEST(EndingEndToEnd, TheEndOfTheStoryIsSaved) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_ending", "e2e/ending_driver.lua",
                          {.patches = {{"infos/constants.lua", "\"SKIP_BUTTON_DELAY\", Data = 30",
                                        "\"SKIP_BUTTON_DELAY\", Data = 1"}},
                           .seconds = 240});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"Profile created: Ender", "LUA Script loaded from rooms/tower.lua", "E2E: harp open",
                            "E2E: harp skipped=true", "E2E: beacon lit", "Entering game state credits",
                            "E2E: credits beacon lit=true lantern in bar=false finished=1",
                            "E2E: back from the credits beacon lit=true lantern in bar=false finished=1",
                            "E2E: continued beacon lit=true lantern in bar=false finished=1", "E2E: done"}))
      << log;
}

}  // namespace
