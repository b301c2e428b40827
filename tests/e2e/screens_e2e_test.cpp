// What a player sees on the X screen (tests/fixtures/e2e/screens_driver.lua): the program on
// Xvfb with a window manager (openbox), at the two screens the demo was played on, 1280 x 1024
// (the picture letterboxed) and 1920 x 1080 (the back buffer as wide as the screen, the picture
// in its middle), in full screen and in a window; every click real X input, every picture a grab
// of the whole screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

struct Grab {
  std::string name;
  SDL_Rect picture{};  // where the game's picture lies on the screen
};

// The grabs the log names whose names start with `prefix`.
std::vector<Grab> GrabsOf(const std::string& log, const std::string& prefix) {
  std::vector<Grab> grabs;
  const std::string mark = "E2E: grab " + prefix;
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    char name[64] = {};
    int left = 0, top = 0, right = 0, bottom = 0;
    if (std::sscanf(log.c_str() + at, "E2E: grab %63s picture %d,%d to %d,%d", name, &left, &top, &right, &bottom) == 5)
      grabs.push_back({name, {left, top, right - left + 1, bottom - top + 1}});
  }
  return grabs;
}

// A rectangle of the game's picture (its pixels) on the screen.
SDL_Rect OnScreen(const SDL_Rect& picture, int x, int y, int w, int h) {
  const auto sx = [&](int v) { return picture.x + v * picture.w / kPictureWidth; };
  const auto sy = [&](int v) { return picture.y + v * picture.h / kPictureHeight; };
  return {sx(x), sy(y), sx(x + w) - sx(x), sy(y + h) - sy(y)};
}

TEST(ScreensEndToEnd, TheMenusLanternSwingsWholeInsideThePictureOnEveryScreen) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  for (const XScreen screen : {XScreen{1280, 1024, true}, XScreen{1920, 1080, true}}) {
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    SCOPED_TRACE(size);
    const Played run = Play("e2e_screens_" + size, "e2e/screens_driver.lua", {.x = screen});
    ASSERT_TRUE(InOrder(run.log, {"E2E: screens full full screen=true", "E2E: grab lantern_full_16",
                                  "E2E: screens window full screen=false", "E2E: grab lantern_window_16"}));
    for (const char* mode : {"lantern_full_", "lantern_window_"}) {
      const std::vector<Grab> grabs = GrabsOf(run.log, mode);
      ASSERT_EQ(grabs.size(), 16u) << mode;
      // The lantern's glass (gold) right of the moon, in the sky; the last pixels of the picture's
      // width, where a lantern swung too far is cut off by the screen's or the picture's edge.
      std::vector<int> glass;
      for (const Grab& grab : grabs) {
        const std::string file = (run.data / (grab.name + ".bmp")).string();
        ASSERT_TRUE(fs::exists(file)) << grab.name;
        glass.push_back(CountGold(file, OnScreen(grab.picture, 870, 0, 154, 330)));
        EXPECT_EQ(CountGold(file, OnScreen(grab.picture, 1020, 0, 4, 330)), 0) << grab.name << " cut at the edge";
      }
      // The whole lantern in every grab: none shows less glass than the most any shows.
      const int most = *std::max_element(glass.begin(), glass.end());
      EXPECT_GT(most, 1000) << mode;
      for (size_t i = 0; i < glass.size(); ++i) EXPECT_GE(glass[i] * 10, most * 9) << grabs[i].name;
    }
  }
}

// A developer's well editor, from the Minigames list and in the story's cellar: F1 opens it over
// the well (its specials turned into plain blocks), F6 hides the goals plate its key help would
// lie over, F1 closes it and the well plays on with its blocks.
TEST(ScreensEndToEnd, TheWellEditorOpensAndClosesOverAFullWell) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_screens_well", "e2e/screens_well_driver.lua",
                          {.config = DeveloperConfig("Lazy"), .x = {1280, 1024, true}});
  for (const std::string where : {"list", "story"}) {
    EXPECT_TRUE(InOrder(run.log, {"E2E: well " + where + " before clickable=true goals=true",
                                  "E2E: well " + where + " editor clickable=true goals=true",
                                  "E2E: well " + where + " f6 clickable=true goals=false",
                                  "E2E: well " + where + " after clickable=true goals=true",
                                  "E2E: well " + where + " settled clickable=true goals=true"}))
        << where;
  }
}

}  // namespace
