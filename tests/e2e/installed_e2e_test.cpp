// The installed game (cmake --install of this build into a folder of the test's own) started by
// its launcher from a read-only tree: it runs, its screenshot lands in the player's save folder,
// and the tree is left file for file as installed. The data is installed once: the build's list
// of data files, loose, with no archive beside them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace {

using namespace e2e;

// Write permission for the owner taken from (or given back to) everything below a folder.
void Writable(const fs::path& folder, bool writable) {
  std::error_code ec;
  const auto options = writable ? fs::perm_options::add : fs::perm_options::remove;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_write, options, ec);
  fs::permissions(folder, fs::perms::owner_write, options, ec);
}

TEST(InstalledEndToEnd, TheReadOnlyTreeIsLeftAsInstalledAndTheScreenshotGoesToTheSaveFolder) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  // A tree that an earlier run left read-only is made writable before it is cleared.
  const char* home = std::getenv("HOME");
  Writable(fs::path(home ? home : "/tmp") / "tmp" / "e2e_installed", true);
  const fs::path work = testenv::MakeTempDir("e2e_installed");
  fs::create_directories(work / "home");
  ASSERT_EQ(democopy::RunToEnd({"/usr/bin/env", "DESTDIR=" + (work / "dest").string(), "cmake", "--install", kBinaryDir,
                                "--prefix", "/usr"},
                               work / "install.out"),
            0)
      << testenv::ReadFile((work / "install.out").string());
  const fs::path tree = work / "dest" / "usr";
  const fs::path data = tree / "share" / "ostrel";

  // Installed once: the list's files, no archive.
  const std::vector<std::string> listed = testenv::Lines(kBinaryDir + "/data_files.txt");
  ASSERT_FALSE(listed.empty());
  for (const std::string& file : listed) EXPECT_TRUE(fs::is_regular_file(data / file)) << file;
  int installed = 0;
  for (const auto& entry : fs::recursive_directory_iterator(data)) installed += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(installed, int(listed.size()));
  EXPECT_FALSE(fs::exists(data / "corvane.arc"));

  // A start hook of the test's own: a screenshot once the interface is up, then the end.
  {
    std::ofstream console(data / "scripts/console.lua", std::ios::app);
    console << "\nLOG('E2E: allocator ' .. tostring(os.getenv('GLIBC_TUNABLES')))\n"
               "local InstalledOnInitUI = OnInitUI\nfunction OnInitUI()\n\tInstalledOnInitUI()\n"
               "\tDelayScript(\"TakeScreenshot('installed_###', true)\", 0.5)\n"
               "\tDelayScript(\"LOG('E2E: installed quits'); HardQuitGame()\", 2)\nend\n";
  }
  const std::map<std::string, FileMark> before = Listing(tree);
  Writable(tree, false);
  const pid_t pid = StartProgram({(tree / "bin" / "ostrel").string()}, work, work / "home", work / "ostrel.out");
  const fs::path save = work / "home" / kSaveFolder;
  const Ending ending = WatchProgram(pid, {save / "corvane_brask.log"}, 120, kRunCapSeconds);
  const std::map<std::string, FileMark> after = Listing(tree);
  Writable(tree, true);

  EXPECT_EQ(ending.code, 0) << ending.why << "\n" << testenv::ReadFile((work / "ostrel.out").string());
  const std::string log = testenv::ReadFile((save / "corvane_brask.log").string());
  const fs::path shot = save / kShotFolder / "installed_001.bmp";
  EXPECT_TRUE(InOrder(log, {"Saving screenshot at " + shot.string(), "E2E: installed quits"})) << log;
  EXPECT_TRUE(fs::is_regular_file(shot));
  // The launcher gives the allocator huge pages, as run.sh does; the loose files, installed by
  // design, are no cause for a warning.
  EXPECT_NE(log.find("E2E: allocator glibc.malloc.hugetlb=1"), std::string::npos) << log;
  for (const std::string& line : testenv::Lines((save / "corvane_brask.log").string()))
    if (line.find("No archive") != std::string::npos) {
      EXPECT_EQ(line.find("[MSG_WARNING]"), std::string::npos) << line;
    }
  for (const char* fault : {"[MSG_FATAL]", "Unable to", "Couldn't find file"})
    EXPECT_EQ(log.find(fault), std::string::npos) << fault << "\n" << log;
  EXPECT_TRUE(before == after) << "the installed tree was changed";
}

}  // namespace
