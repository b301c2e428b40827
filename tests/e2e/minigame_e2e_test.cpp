// The minigames' control panel on the real program: a copy of data/ whose skip delay is two
// seconds and whose console script carries tests/fixtures/e2e/minigame_driver.lua. From the
// workshop a room item starts a minigame, its control board slides up, the skip bar fills, the
// skip button asks first and skips on yes; a click on "click to continue" ends the minigame and
// records its completion. The cooking game (one round) is left unsolved by its exit button, then
// started again and played by watching the screen: the lit bottle is clicked.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

TEST(MinigameEndToEnd, SkipsAfterTheWarningLeavesByExitAndCompletesByPlay) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play(
      "e2e_minigame", "e2e/minigame_driver.lua",
      {.patches = {{"infos/constants.lua", "\"SKIP_BUTTON_DELAY\", Data = 30", "\"SKIP_BUTTON_DELAY\", Data = 2"},
                   {"infos/constants.lua", "\"COOKING_MAX_ROUNDS\", Data = 5", "\"COOKING_MAX_ROUNDS\", Data = 1"},
                   {"infos/constants.lua", "\"COOKING_CORRECT_ANSWER_DELAY\", Data = 2.0",
                    "\"COOKING_CORRECT_ANSWER_DELAY\", Data = 0.5"}}});
  const fs::path& shots = run.shots;
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"Entering game state game", "E2E: bedroom art=0.110,1.100", "rooms/workshop.lua",
                            "E2E: mosaic started art=0.110,0.872", "E2E: skip bar full art=0.110,0.872 skip=1.00 skipped warning=0",
                            run.Saved("minigame_control.bmp"),
                            "E2E: question=Skip this puzzle? It then counts as solved and cannot be played again",
                            "E2E: skipped info bar=Click to continue. started=1", "E2E: mosaic ended art=0.110,1.100",
                            "E2E: mosaic completion=23232323", "E2E: cooking started art=0.110,0.872",
                            "E2E: cooking left art=0.110,1.100", "E2E: cooking completion=0 started=1",
                            "E2E: cooking again art=0.110,0.872", "E2E: bottle lit=",
                            "E2E: cooking solved info bar=Click to continue.", "E2E: cooking ended art=0.110,1.100",
                            "E2E: cooking completion=23232323", "E2E: done"}));
  EXPECT_EQ(log.find("Can't find widget minigame_control_panel"), std::string::npos);
  EXPECT_EQ(log.find("Can't find widget skip_btn"), std::string::npos);
  EXPECT_EQ(log.find("Can't find widget exit_btn"), std::string::npos);
  EXPECT_EQ(log.find("Can't find widget artBG"), std::string::npos);
  EXPECT_EQ(log.find("attempt to call"), std::string::npos);

  // The full skip bar glows gold on the control board at the bottom of the screen.
  ASSERT_TRUE(fs::exists(shots / "minigame_control.bmp"));
  EXPECT_GE(CountGold((shots / "minigame_control.bmp").string(), {416, 711, 212, 14}), 2000);
}

}  // namespace
