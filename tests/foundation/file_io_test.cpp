#include "foundation/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/vfs.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using testenv::LogCapture;

// An entry of the folder before a numbered write: a regular file (bytes set), a link (target
// beside the folder; a missing target makes it dangling) or, with neither, a folder.
struct Entry {
  const char* name;
  const char* bytes;       // a regular file when set
  const char* linkTarget;  // a link when set
};

TEST(NumberedFile, TakesTheFirstFreeNumberAndChangesNothingThatExists) {
  struct Case {
    const char* what;
    std::vector<Entry> before;
    const char* expected;
  } cases[] = {
      {"free folder", {}, "shot_001.bmp"},
      {"001 and 002 taken", {{"shot_001.bmp", "one", nullptr}, {"shot_002.bmp", "two", nullptr}}, "shot_003.bmp"},
      {"a gap is filled", {{"shot_001.bmp", "one", nullptr}, {"shot_003.bmp", "three", nullptr}}, "shot_002.bmp"},
      {"a link to a file outside", {{"shot_001.bmp", nullptr, "outside.bmp"}}, "shot_002.bmp"},
      {"a dangling link", {{"shot_001.bmp", nullptr, "missing.bmp"}}, "shot_002.bmp"},
      {"a folder of the name", {{"shot_001.bmp", nullptr, nullptr}}, "shot_002.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = testenv::MakeTempDir("numbered");
    const std::string dir = root + "/data";
    fs::create_directories(dir);
    testenv::WriteFile(root + "/outside.bmp", "player's own");
    for (const Entry& e : c.before) {
      if (e.bytes) {
        testenv::WriteFile(dir + "/" + e.name, e.bytes);
      } else if (e.linkTarget) {
        fs::create_symlink(root + "/" + e.linkTarget, dir + "/" + e.name);
      } else {
        fs::create_directories(dir + "/" + e.name);
      }
    }

    std::string written;
    ASSERT_TRUE(util::WriteNewNumberedFile(dir + "/shot_###.bmp", "picture", written));
    EXPECT_EQ(written, dir + "/" + c.expected);
    EXPECT_FALSE(fs::is_symlink(written));
    EXPECT_EQ(testenv::ReadFile(written), "picture");

    for (const Entry& e : c.before) {
      const std::string path = dir + "/" + e.name;
      if (e.bytes) {
        EXPECT_EQ(testenv::ReadFile(path), e.bytes) << e.name;
      }
      if (e.linkTarget) {
        ASSERT_TRUE(fs::is_symlink(path)) << e.name;
        EXPECT_EQ(fs::read_symlink(path), root + "/" + e.linkTarget);
      }
    }
    EXPECT_EQ(testenv::ReadFile(root + "/outside.bmp"), "player's own");
    EXPECT_FALSE(fs::exists(root + "/missing.bmp"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), c.before.size() + 1);
  }
}

TEST(NumberedFile, WritesInTurnAndGivesUpWithALogLine) {
  const std::string dir = testenv::MakeTempDir("numbered_turns");
  std::string written;
  for (const char* expected : {"/mini_01.bmp", "/mini_02.bmp"}) {
    ASSERT_TRUE(util::WriteNewNumberedFile(dir + "/mini_##.bmp", "x", written));
    EXPECT_EQ(written, dir + expected);
  }

  // Every number taken: nothing written, a line in the log.
  for (int32_t n = 3; n <= util::kNumberedFileTries; ++n) {
    testenv::WriteFile(dir + "/mini_" + (n < 10 ? "0" : "") + std::to_string(n) + ".bmp", "");
  }
  LogCapture log;
  EXPECT_FALSE(util::WriteNewNumberedFile(dir + "/mini_##.bmp", "x", written));
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(log.Has("no free number")) << log.All();

  // A folder that is not there: no file, a line naming the file.
  EXPECT_FALSE(util::WriteNewNumberedFile(dir + "/gone/shot_###.bmp", "x", written));
  EXPECT_TRUE(log.Has("Unable to create " + dir + "/gone/shot_001.bmp")) << log.All();
}

// A fixed name is replaced atomically, a link by a file of its own (its target kept); the
// numbered writer refuses a name it has no number run in.
TEST(NumberedFile, FixedNameReplacesALinkNotItsTarget) {
  const std::string root = testenv::MakeTempDir("numbered_fixed");
  testenv::WriteFile(root + "/outside.bmp", "player's own");
  fs::create_directories(root + "/data");
  fs::create_symlink(root + "/outside.bmp", root + "/data/board.bmp");
  std::string written = "before";
  LogCapture log;
  EXPECT_FALSE(util::NamesNumberedFile(root + "/data/board.bmp"));
  EXPECT_FALSE(util::NamesNumberedFile(root + "/da#ta/board.bmp"));  // a '#' in a folder name
  EXPECT_TRUE(util::NamesNumberedFile(root + "/data/board#.bmp"));
  EXPECT_FALSE(util::WriteNewNumberedFile(root + "/data/board.bmp", "picture", written));
  EXPECT_TRUE(written.empty());
  EXPECT_TRUE(log.Has("no '#' in the file name")) << log.All();
  EXPECT_TRUE(fs::is_symlink(root + "/data/board.bmp"));

  ASSERT_TRUE(util::WriteFileAtomic(root + "/data/board.bmp", "picture"));
  EXPECT_FALSE(fs::is_symlink(root + "/data/board.bmp"));
  EXPECT_EQ(testenv::ReadFile(root + "/data/board.bmp"), "picture");
  EXPECT_EQ(testenv::ReadFile(root + "/outside.bmp"), "player's own");
}

TEST(ReadOpen, OnlyRegularFilesOpenToRead) {
  const std::string dir = testenv::MakeTempDir("regular");
  testenv::WriteFile(dir + "/plain.lua", "x = 1");
  ASSERT_EQ(mkfifo((dir + "/config.ini").c_str(), 0600), 0);
  fs::create_directory(dir + "/room.lua");
  fs::create_symlink(dir + "/plain.lua", dir + "/link.lua");
  fs::create_symlink(dir + "/config.ini", dir + "/fifo_link.lua");
  struct Case {
    const char* name;
    bool opens;
  } cases[] = {{"plain.lua", true}, {"link.lua", true},   {"config.ini", false},
               {"room.lua", false}, {"fifo_link.lua", false}, {"/dev/zero", false}};
  for (const Case& c : cases) {
    const std::string path = c.name[0] == '/' ? c.name : dir + "/" + c.name;
    // A FIFO would hold open() for good: a hang fails in the child only.
    testenv::ExpectInChild(
        [&] {
          LogCapture log;
          util::FileIO io;
          vfs::MemoryFile file;
          const bool opened = io.Open(path, util::FILE_READ | util::FILE_BINARY);
          const bool loaded = vfs::FileSystem::GetInstance().LoadFromDisk(path, file);
          const bool refused = util::RefuseNonRegularFile(path);
          std::fprintf(stderr, "%s\n", log.All().c_str());
          const bool logged = log.Has(path + ": not a regular file");
          return opened == c.opens && loaded == c.opens && refused == !c.opens && logged == !c.opens;
        },
        c.name);
  }
  // Writing is unchanged, and a missing file is no refusal.
  util::FileIO out;
  EXPECT_TRUE(out.Open(dir + "/new.txt", util::FILE_WRITE));
  EXPECT_FALSE(util::RefuseNonRegularFile(dir + "/missing.lua"));
}

}  // namespace
