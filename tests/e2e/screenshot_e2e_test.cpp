// F3 and F4 in the real program (tests/fixtures/e2e/screenshot_driver.lua) with a screenshot of an
// earlier session and a link of the next name already in the save folder's screenshots: each key
// writes a new file there under the next free number, neither the earlier file nor the link's
// target changes, and no picture is written into the data folder.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace {

using namespace e2e;

// The width and height of a picture file, or 0 x 0.
std::pair<int, int> SizeOf(const fs::path& file) {
  SDL_Surface* s = LoadRgb(file.string());
  if (!s) return {0, 0};
  const std::pair<int, int> size{s->w, s->h};
  SDL_FreeSurface(s);
  return size;
}

TEST(ScreenshotEndToEnd, EachKeyTakesTheNextFreeNumber) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const std::string earlier = "BM an earlier session's screenshot";
  const std::string own = "a file of the player's outside the save folder";
  const Played run = Play("e2e_screenshot", "e2e/screenshot_driver.lua", {.before = [&](const fs::path& work) {
                            const fs::path shots = work / "home" / kSaveFolder / kShotFolder;
                            fs::create_directories(shots);
                            testenv::WriteFile((shots / "screenshot_001.bmp").string(), earlier);
                            testenv::WriteFile((work / "outside.bmp").string(), own);
                            fs::create_symlink(work / "outside.bmp", shots / "screenshot_002.bmp");
                          }});
  ASSERT_FALSE(run.log.empty());
  EXPECT_TRUE(InOrder(run.log, {"E2E: shots in the game", run.Saved("screenshot_003.bmp"), run.Saved("screenshot_004.bmp"),
                                run.Saved("mini_001.bmp"), "E2E: shots taken", "E2E: done"}))
      << run.log;
  EXPECT_EQ(run.log.find("Unable to"), std::string::npos) << run.log;

  EXPECT_EQ(testenv::ReadFile((run.shots / "screenshot_001.bmp").string()), earlier);
  const fs::path link = run.shots / "screenshot_002.bmp";
  ASSERT_TRUE(fs::is_symlink(link));
  const fs::path work = run.data.parent_path();
  EXPECT_EQ(fs::read_symlink(link), work / "outside.bmp");
  EXPECT_EQ(testenv::ReadFile((work / "outside.bmp").string()), own);

  for (const char* shot : {"screenshot_003.bmp", "screenshot_004.bmp"}) {
    EXPECT_FALSE(fs::is_symlink(run.shots / shot)) << shot;
    EXPECT_EQ(SizeOf(run.shots / shot), std::make_pair(kPictureWidth, kPictureHeight)) << shot;
  }
  EXPECT_EQ(SizeOf(run.shots / "mini_001.bmp"), std::make_pair(kPictureWidth / 2, kPictureHeight / 2));
  EXPECT_FALSE(fs::exists(run.shots / "screenshot_005.bmp"));
  for (const auto& file : fs::recursive_directory_iterator(run.data))
    EXPECT_NE(file.path().extension(), ".bmp") << file.path();
}

}  // namespace
