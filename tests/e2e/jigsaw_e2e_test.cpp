// The jigsaw played through the real program on the demo data by real window events
// (tests/fixtures/e2e/jigsaw_driver.lua): opened from the minigame replay list, one loose piece
// pressed, dragged and released over its slot, where it snaps in. Checked afterwards: the log
// and the board (loose pieces never lie on it; they scatter at random beside it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

TEST(JigsawEndToEnd, APieceDraggedOntoItsSlotSnapsIn) {
  if (!fs::exists(kBinaryDir + "/ostrel") || !fs::exists(kBinaryDir + "/tools/arcpack") ||
      !fs::exists(kDataDir + "/localization/english.bin"))
    GTEST_SKIP() << "build the ostrel, arcpack and demo_data targets first";
  const fs::path work = testenv::MakeTempDir("e2e_jigsaw");
  const fs::path data = work / "data";
  ASSERT_TRUE(PrepareRun(work, "e2e/jigsaw_driver.lua"));
  const int code = RunProgram({kBinaryDir + "/ostrel"}, data, work / "home", work / "ostrel.out", 90);
  EXPECT_NE(code, -1) << "the program did not finish in time";
  EXPECT_EQ(code, 0);
  const std::string log =
      testenv::ReadFile((work / "home/.local/share/Halvex/ostrel_venthe_brask/corvane_brask.log").string());
  ASSERT_FALSE(log.empty());
  for (const char* fault : {"E2E: no widget", "Unable to load image", "Couldn't find file", "E2E: fallback quit"})
    EXPECT_EQ(log.find(fault), std::string::npos) << fault;
  EXPECT_TRUE(InOrder(log, {"Entering game state minidemo", "E2E: replay jigsaw[jg001a] is entry",
                            "E2E: jigsaw piece at", "E2E: jigsaw piece placed=true slot shown=true next still loose=true",
                            "Saving screenshot at jigsaw_placed.bmp", "Exiting game state minidemo",
                            "E2E: click YesWidget", "Graphics shutdown"}));
  // The picture's slots: the first piece in its corner, the other eight slots still empty.
  EXPECT_TRUE(AreaLooksLike(data / "jigsaw_placed.bmp", {320, 104, 384, 384}, "jigsaw_placed_expected.png"));
}

}  // namespace
