// The real program on the demo data with tests/fixtures/e2e/solved_driver.lua, played by window
// events: thin objects taken where a player aims (the gear's and the cog's middles, between the
// gate's bars), skipped puzzles shown solved in their minigames (the mosaic whole, the jigsaw laid)
// before they close and in their rooms afterwards, and the keeper's note on the signal box.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

TEST(SolvedEndToEnd, SkippedPuzzlesShowTheirPicturesAndThinObjectsTakeClicks) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_solved", "e2e/solved_driver.lua",
                          {.patches = {{"infos/constants.lua", "\"SKIP_BUTTON_DELAY\", Data = 30",
                                        "\"SKIP_BUTTON_DELAY\", Data = 1"}},
                           .seconds = 300});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"E2E: solved workshop=true", "E2E: solved gear by its middle=true",
                            "E2E: solved cog by its middle=true",
                            // The gap in the mosaic is wall until it is solved.
                            "E2E: solved mosaic gap before name=[]",
                            "E2E: solved mosaic waits=true info=Click to continue.",
                            "E2E: solved mosaic skipped=true", "E2E: solved mosaic in the room=true",
                            "E2E: solved mosaic gap after name=[Mosaic]",
                            "E2E: solved note=true The signal box: the first lever up",
                            "E2E: solved signal box=true", "E2E: solved garden=true",
                            "E2E: solved gate between its bars=true",
                            "E2E: solved jigsaw waits=true info=Click to continue. pieces=9/9",
                            "E2E: solved jigsaw skipped=true", "E2E: solved puzzle in the room=true",
                            "E2E: solved done"}))
      << log;
  // The skipped mosaic in its minigame: every stone in its place; the jigsaw's board laid whole;
  // the note on the signal box.
  EXPECT_TRUE(AreaLooksLike(run.shots / "solved_mosaic.bmp", {320, 104, 384, 384}, "solved_mosaic_expected.png"));
  EXPECT_TRUE(AreaLooksLike(run.shots / "solved_jigsaw.bmp", {320, 104, 384, 384}, "solved_jigsaw_expected.png"));
  EXPECT_TRUE(AreaLooksLike(run.shots / "solved_note.bmp", {150, 390, 320, 200}, "solved_note_expected.png"));
}

}  // namespace
