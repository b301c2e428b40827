// The archive packer packs the files of a list, whatever else lies in the folder (a screenshot,
// an editor's autosave), and the build's archive holds exactly the build's list of data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "foundation/vfs.h"
#include "support/demo_copy.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

// Six files are written and only three are listed. The second case lists a file that does not
// exist and expects exit code 1, with no archive checks.
TEST(ArcPack, AListPacksItsFilesOnly) {
  if (!fs::exists(democopy::Packer())) GTEST_SKIP() << "build the arcpack target first";
  const fs::path work = testenv::MakeTempDir("arcpack_list");
  const fs::path folder = work / "data";
  for (const char* file : {"config.ini", "ui/menu.ui", "scripts/console.lua", "screenshot_001.bmp",
                           "autosave/backgrounds_garden_lua/auto_000", "ui/stray.ui"})
    testenv::WriteFile((folder / file).string(), std::string("text of ") + file);
  struct Case {
    std::string list;
    int code;
  };
  for (const Case& c : {Case{"config.ini\nui/menu.ui\nscripts/console.lua\n", 0}, Case{"ui/menu.ui\nui/gone.ui\n", 1}}) {
    testenv::WriteFile((work / "list.txt").string(), c.list);
    // Removing the old archive means a run that fails cannot leave the previous case's archive to
    // be read.
    fs::remove(work / "out.arc");
    const int code = democopy::RunToEnd(
        {democopy::Packer().string(), "-l", (work / "list.txt").string(), folder.string(), (work / "out.arc").string()},
        work / "arcpack.out");
    // The packer's own output is attached to the failure message.
    ASSERT_EQ(code, c.code) << c.list << testenv::ReadFile((work / "arcpack.out").string());
    if (c.code != 0) continue;
    vfs::Archive archive;
    ASSERT_TRUE(archive.LoadArchive((work / "out.arc").string()));
    // Exactly three entries show that the unlisted files, such as the screenshot, the autosave and
    // the stray panel, were left out.
    EXPECT_EQ(archive.Count(), 3u);
    for (const char* key : {"config.ini", "ui/menu.ui", "scripts/console.lua"}) EXPECT_TRUE(archive.FileExists(key)) << key;
    for (const char* key : {"screenshot_001.bmp", "backgrounds_garden_lua/auto_000", "ui/stray.ui"})
      EXPECT_FALSE(archive.FileExists(key)) << key;
  }
}

TEST(ArcPack, TheBuildsArchiveHoldsTheBuildsListOfDataFiles) {
  const fs::path arc = democopy::DemoFolder() / "corvane.arc";
  if (!fs::exists(arc)) GTEST_SKIP() << "build the demo_data target first";
  // Lines drops blank lines, so the count compares only real entries.
  const std::vector<std::string> listed = testenv::Lines(OSTREL_BINARY_DIR "/data_files.txt");
  ASSERT_FALSE(listed.empty());
  vfs::Archive archive;
  ASSERT_TRUE(archive.LoadArchive(arc.string()));
  EXPECT_EQ(archive.Count(), listed.size());
  // Listed names are turned into archive keys before lookup, whereas the first test looks up plain
  // relative paths.
  for (const std::string& file : listed) EXPECT_TRUE(archive.FileExists(vfs::MakeArchiveKey(file))) << file;
}

}  // namespace
