// The jigsaw played through the real program on the demo data by real window events
// (tests/fixtures/e2e/jigsaw_driver.lua): opened from the minigame replay list, one loose piece
// pressed, dragged and released over its slot, where it snaps in. Checked afterwards: the log
// and the board (loose pieces never lie on it; they scatter at random beside it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

TEST(JigsawEndToEnd, APieceDraggedOntoItsSlotSnapsIn) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_jigsaw", "e2e/jigsaw_driver.lua");
  ASSERT_FALSE(run.log.empty());
  EXPECT_TRUE(InOrder(run.log, {"Entering game state minidemo", "E2E: replay jigsaw[jg001a] is entry",
                            "E2E: jigsaw piece 0 at", "E2E: jigsaw piece placed=true slot shown=true next still loose=true",
                            run.Saved("jigsaw_placed.bmp"), "Exiting game state minidemo",
                            "E2E: click YesWidget", "Graphics shutdown"}));
  // The picture's slots: the first piece in its corner, the other eight slots still empty.
  EXPECT_TRUE(AreaLooksLike(run.shots / "jigsaw_placed.bmp", {320, 104, 384, 384}, "jigsaw_placed_expected.png"));
}

}  // namespace
