// The demo played through the X server (tests/fixtures/e2e/playthrough_driver.lua, as the run with
// pushed events plays it): the program on Xvfb at 1600 x 900 (full screen, the back buffer as wide
// as the screen), every pointer move, click, drag and key real X input, from a fresh profile along
// the story's path to the credits.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/e2e_harness.h"
#include "e2e/playthrough.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

TEST(XPlaythroughEndToEnd, TheStoryPathFromANewProfileToTheCreditsThroughTheXServer) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_xplaythrough", "e2e/playthrough_driver.lua",
                          {.patches = kQuickSkip,
                           .before = [](const fs::path& work) { fs::create_directories(work / "midsave"); },
                           .x = {1600, 900}});
  ExpectTheStoryPath(run);
}

}  // namespace
