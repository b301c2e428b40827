// The real program started over files that could hold it before the menu: a FIFO in the log's
// place, every cursor's picture a PNG cut after a chunk header, and the menu's backdrop cut the
// same way. It reaches the menu, says once that it runs without the log file, names the refused
// picture with its reason, and writes no decoder warnings to standard error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"
#include "support/ani_files.h"
#include "support/picture_files.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(StartEndToEnd, AFifoLogAndCutPicturesDoNotHoldTheStart) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const fs::path work = testenv::MakeTempDir("e2e_start_cut_files");
  const fs::path data = work / "data", home = work / "home";
  ASSERT_TRUE(CopyData(data));
  const std::string png = testpic::CutPng();
  const testani::Bytes cursor =
      testani::MakeAni(testani::AniSpec{}, testani::MakeCurOf(testani::Bytes(png.begin(), png.end()), 32, 32));
  int cursors = 0;
  for (const auto& entry : fs::directory_iterator(data / "cursors"))
    if (entry.path().extension() == ".ani") {
      testenv::WriteFile(entry.path().string(), testani::AsString(cursor));
      ++cursors;
    }
  ASSERT_GT(cursors, 0);
  testenv::WriteFile((data / "ui_img/menu_bg.png").string(), png);
  const fs::path log = home / kSaveFolder / "corvane_brask.log";
  fs::create_directories(log.parent_path());
  ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);

  // Without a log file, the output (the log's lines on standard error) shows the progress.
  const fs::path output = work / "ostrel.out";
  const pid_t pid = StartProgram({kBinaryDir + "/ostrel"}, data, home, output);
  ASSERT_GT(pid, 0);
  const bool menu = WaitForText(output, "UI panel ART_Menu loaded", 120);
  kill(pid, SIGTERM);
  const int code = WaitProgram(pid, 60);
  const std::string said = testenv::ReadFile(output.string());
  EXPECT_TRUE(menu) << LastLines(said, 30);
  EXPECT_NE(code, -1) << "the program did not finish in time";
  EXPECT_LT(said.size(), size_t(4) << 20);
  EXPECT_EQ(Occurrences(said, "The log file " + log.string() + " is not written (not a regular file)"), 1u);
  EXPECT_TRUE(InOrder(said, {"Unable to load cursor cursors/", "Failed to load texture ui_img/menu_bg.png: PNG file cut short inside a chunk",
                             "UI panel ART_Menu loaded"}))
      << LastLines(said, 30);
  EXPECT_EQ(said.find("libpng"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(lstat(log.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
