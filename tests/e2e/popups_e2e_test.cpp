// The story's one-button pop-ups over its minigames, played through the X server
// (tests/fixtures/e2e/popups_driver.lua): at the cellar's card table Return with no pop-up open
// leaves the table running, its no-moves notice answers Return, goes once Undo behind it gives the
// table a card to play, and goes with the table when the table is left or skipped under it; in the
// attic Return takes the found item.
#include <gtest/gtest.h>

#include <vector>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

TEST(PopupsEndToEnd, ReturnAnswersTheStorysOneButtonPopUpsAndNothingElse) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  // The skip button is ready at once: the table is skipped on its second opening.
  const std::vector<DataPatch> quickSkip = {
      {"infos/constants.lua", "\"SKIP_BUTTON_DELAY\", Data = 30", "\"SKIP_BUTTON_DELAY\", Data = 1"}};
  const Played run =
      Play("e2e_popups", "e2e/popups_driver.lua", {.patches = quickSkip, .seconds = 240, .x = {1280, 1024}});
  ASSERT_FALSE(run.log.empty());
  EXPECT_TRUE(InOrder(run.log, {"E2E: in room cellar",
                                "E2E: story cards Return notice=false playable=true running=true",
                                "E2E: story cards Return without a pop-up=true",
                                "E2E: story cards notice notice=true playable=false running=true",
                                "E2E: story cards Return on the notice notice=false",
                                "E2E: story cards notice answered by Return=true",
                                "E2E: story cards before Undo notice=true playable=false",
                                "E2E: story cards after Undo notice=false playable=true running=true",
                                "E2E: story cards notice goes with Undo=true",
                                "E2E: story cards before leaving notice=true",
                                "E2E: story cards left notice=false playable=false running=false",
                                "E2E: story cards left under the notice=true",
                                "E2E: story cards opened again notice=false playable=true running=true",
                                "E2E: story cards before skipping notice=true", "E2E: minigame skipped=true",
                                "E2E: story cards skipped notice=false", "E2E: story cards closed notice=false",
                                "E2E: story cards skipped under the notice=true", "E2E: in room tower",
                                "E2E: attic pop-up You found something! shown=true",
                                "E2E: attic pop-up after Return shown=false compass=true",
                                "E2E: attic found item taken by Return=true", "E2E: popups done"}))
      << run.log;
}

}  // namespace
