// What a player or an editor makes goes under the save folder, never into the data folder the game
// runs in: a developer's run (tests/fixtures/e2e/user_files_driver.lua) asks for screenshots under
// names that would leave the save folder (all refused), takes screenshots, saves
// a room's scenes and opens the scene editor (its autosave), and its copy of the demo is left
// file for file as it was (but for the test library's own files).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

// The data folder's listing, the test library's files ("e2e_*" at the top) left out.
std::map<std::string, FileMark> DataListing(const fs::path& folder) {
  std::map<std::string, FileMark> files = Listing(folder);
  std::erase_if(files, [](const auto& entry) { return entry.first.rfind("e2e_", 0) == 0; });
  return files;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The files below a folder of the save folder.
int FilesIn(const fs::path& folder) {
  int count = 0;
  if (fs::is_directory(folder))
    for (const auto& entry : fs::recursive_directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

TEST(UserFilesEndToEnd, ScreenshotsAutosavesAndSceneSavesLeaveTheDataFolderAsItWas) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  std::map<std::string, FileMark> before;
  const Played run = Play("e2e_user_files", "e2e/user_files_driver.lua",
                          {.config = DeveloperConfig("Maker"),
                           .before = [&](const fs::path& work) { before = DataListing(work / "data"); }});
  ASSERT_FALSE(run.log.empty());
  // Names that would leave the save folder are refused, each with its line, and nothing is written
  // anywhere in the run's folder but where it belongs.
  for (const char* why : {"a \"..\" component", "an absolute path", "a backslash", "a drive letter"})
    EXPECT_EQ(Count(run.log, std::string("is refused (") + why + ")"), 1u) << why;
  EXPECT_TRUE(InOrder(run.log, {"is refused (a drive letter)", "E2E: user files escapes tried"}));
  for (const auto& entry : fs::recursive_directory_iterator(run.data.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find("escape_probe"), std::string::npos) << entry.path();
  EXPECT_FALSE(fs::exists("/tmp/escape_probe.bmp"));
  EXPECT_TRUE(InOrder(run.log, {run.Saved("screenshot_001.bmp"), run.Saved("mini_001.bmp"), "E2E: user files menu shots",
                                "E2E: in room cellar", "E2E: user files scenes saved", run.Saved("screenshot_002.bmp"),
                                "E2E: user files made"}));
  EXPECT_EQ(FilesIn(run.shots), 3);
  EXPECT_TRUE(fs::is_regular_file(run.save / "autosave/backgrounds_cellar_lua/auto_000"));
  EXPECT_EQ(FilesIn(run.save / "autosave"), 1);
  EXPECT_TRUE(fs::is_regular_file(run.save / "scenes/backgrounds/cellar.lua"));
  EXPECT_EQ(FilesIn(run.save / "scenes"), 1);

  const std::map<std::string, FileMark> after = DataListing(run.data);
  ASSERT_FALSE(before.empty());
  for (const auto& [file, mark] : after) {
    const auto was = before.find(file);
    EXPECT_TRUE(was != before.end()) << file << " was added";
    if (was != before.end()) {
      EXPECT_TRUE(was->second == mark) << file << " was changed";
    }
  }
  for (const auto& [file, mark] : before) EXPECT_TRUE(after.count(file)) << file << " was taken away";
}

}  // namespace
