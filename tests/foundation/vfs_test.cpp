/*
 * Tests the path helpers, the in-memory file, the disk file wrapper, case-insensitive resolution
 * of disk paths, and how FileSystem loads loose files. FileSystem is a shared instance, so each
 * test that uses it calls UnmountAll first and only disk lookups remain. A failed disk lookup then
 * falls through to the archives, which logs a second line. Loose files are checked for size and
 * type before they are read. That check runs in a child process with a capped address space, so a
 * read that happened before the check could not pass unnoticed.
 */
#include "foundation/vfs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/file_io.h"
#include "foundation/log.h"
#include "foundation/strman.h"
#include "foundation/string_source.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

using testenv::LogCapture;

// MakeArchiveKey keeps only the last folder and the file name and turns backslashes into slashes.
// GetExtension lowercases and keeps at most three characters, so "jpeg" gives "jpe".
// StripExtension lowercases and gives "" when there is no extension. GetBaseName keeps case and
// drops the folders and the extension.
TEST(PathHelpers, Table) {
  struct Case {
    const char* path;
    const char* key;
    const char* ext;
    const char* stripped;
    const char* base;
  } cases[] = {
      {"file.lua", "file.lua", "lua", "file", "file"},
      {"rooms\\hall\\door.lua", "hall/door.lua", "lua", "rooms\\hall\\door", "door"},
      {"data\\ui\\Loading.UI", "ui/Loading.UI", "ui", "data\\ui\\loading", "Loading"},
      {"x.TGA", "x.TGA", "tga", "x", "x"},
      {"pics/photo.jpeg", "pics/photo.jpeg", "jpe", "pics/photo", "photo"},
      {"noext", "noext", "", "", "noext"},
      {"a/b/c.lua", "b/c.lua", "lua", "a/b/c", "c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vfs::MakeArchiveKey(c.path), c.key) << c.path;
    EXPECT_EQ(vfs::GetExtension(c.path), c.ext) << c.path;
    EXPECT_EQ(vfs::StripExtension(c.path), c.stripped) << c.path;
    EXPECT_EQ(vfs::GetBaseName(c.path), c.base) << c.path;
  }
}

// StepFileNumber adds or subtracts one from the number that ends the stem and keeps its zero
// padding as a minimum width: 09 becomes 10, 99 becomes 100, 10 becomes 09. It fails when there is
// no number or when stepping down from 0.
TEST(StepFileNumber, Table) {
  struct Case {
    const char* path;
    bool up;
    bool ok;
    const char* out;
  } cases[] = {
      {"levels/level09.lua", true, true, "levels/level10.lua"},
      {"levels/level99.lua", true, true, "levels/level100.lua"},
      {"levels/level10.lua", false, true, "levels/level09.lua"},
      {"shot007", true, true, "shot008"},
      {"level0", false, false, ""},
      {"levels/level.lua", true, false, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(util::StepFileNumber(c.path, out, c.up), c.ok) << c.path;
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.path;
    }
  }
}

// A read succeeds only if the whole count remains. A short read fails and leaves the position at
// the end. FreeData resets both size and position.
TEST(MemoryFile, ReadsAndEnd) {
  vfs::MemoryFile f;
  const char bytes[] = {1, 0, 0, 0, 2, 3};
  f.Assign(bytes, 6);
  uint32_t v = 0;
  // The bytes 1,0,0,0 read as 1, so the value is little-endian.
  EXPECT_TRUE(f.ReadU32(v));
  EXPECT_EQ(v, 1u);
  char two[2];
  EXPECT_TRUE(f.Read(two, 2));  // exactly the remaining bytes
  EXPECT_EQ(f.GetPosition(), 6u);
  f.SetPosition(5);
  EXPECT_FALSE(f.Read(two, 2));  // one more than remains
  EXPECT_EQ(f.GetPosition(), 6u);
  EXPECT_FALSE(f.Read(two, 1));
  f.FreeData();
  EXPECT_EQ(f.GetSize(), 0u);
  EXPECT_EQ(f.GetPosition(), 0u);
}

// In binary mode WriteString writes the trailing NUL; in text mode it does not. GetSize also
// rewinds, which is why the following 6-byte read starts again at "abc". Close resets the size,
// and a failed Open still records the name.
TEST(FileIO, ModesSizeAndStrings) {
  std::string dir = testenv::MakeTempDir("fileio");
  std::string bin = dir + "/a.bin";
  {
    util::FileIO f;
    ASSERT_TRUE(f.Open(bin, util::FILE_WRITE | util::FILE_BINARY));
    EXPECT_TRUE(f.Write("abc", 3));
    f.WriteString("xy");  // binary: with its NUL
  }
  EXPECT_EQ(testenv::ReadFile(bin), std::string("abcxy\0", 6));
  {
    util::FileIO f;
    ASSERT_TRUE(f.Open(dir + "/t.txt", util::FILE_WRITE | util::FILE_TEXT));
    f.WriteString("line\n");
  }
  EXPECT_EQ(testenv::ReadFile(dir + "/t.txt"), "line\n");

  util::FileIO f;
  ASSERT_TRUE(f.Open(bin, util::FILE_READ | util::FILE_BINARY));
  char buf[6];
  EXPECT_TRUE(f.Read(buf, 3));
  EXPECT_EQ(f.GetSize(), 6u);  // and rewinds
  EXPECT_TRUE(f.Read(buf, 6));
  EXPECT_EQ(std::string(buf, 3), "abc");
  EXPECT_FALSE(f.Read(buf, 1));  // past the end
  // A read of zero bytes is reported as a failure as well.
  EXPECT_FALSE(f.Read(buf, 0));
  f.Seek(3);
  EXPECT_TRUE(f.Read(buf, 2));
  EXPECT_EQ(std::string(buf, 2), "xy");
  f.Close();
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.GetSize(), 0u);

  util::FileIO none;
  EXPECT_FALSE(none.Open(dir + "/missing", util::FILE_READ));
  EXPECT_EQ(none.GetName(), dir + "/missing");
  EXPECT_FALSE(util::FileExists(dir + "/missing"));
  EXPECT_TRUE(util::FileExists(bin));
}

// Each part of the path is matched against the disk ignoring case, and backslashes are accepted.
// Folder contents are checked again, so files created or renamed after the first lookup are found.
TEST(ResolveDiskPath, IgnoresCaseAndBackslashes) {
  std::string dir = testenv::MakeTempDir("resolve");
  testenv::WriteFile(dir + "/Data/UI/Loading.ui", "x");
  EXPECT_EQ(util::ResolveDiskPath(dir + "\\data\\ui\\LOADING.UI"), dir + "/Data/UI/Loading.ui");
  EXPECT_EQ(util::ResolveDiskPath(dir + "/Data/UI/Loading.ui"), dir + "/Data/UI/Loading.ui");
  // A missing tail is kept as given, under the matched folders.
  EXPECT_EQ(util::ResolveDiskPath(dir + "/data/ui/New.txt"), dir + "/Data/UI/New.txt");
  // A file created after the folder was cached is still found.
  testenv::WriteFile(dir + "/Data/UI/Later.ui", "y");
  EXPECT_EQ(util::ResolveDiskPath(dir + "/data/UI/later.UI"), dir + "/Data/UI/Later.ui");
  // A renamed file is not served from a stale cache entry.
  std::filesystem::rename(dir + "/Data/UI/Later.ui", dir + "/Data/UI/LATER.ui");
  EXPECT_EQ(util::ResolveDiskPath(dir + "/data/ui/later.ui"), dir + "/Data/UI/LATER.ui");
  util::FileIO f;
  // Open resolves its path the same way, so this mixed-case path with backslashes opens the file.
  EXPECT_TRUE(f.Open(dir + "\\DATA\\ui\\loading.UI", util::FILE_READ | util::FILE_BINARY));
}

// Load keeps the name as requested and adds a zero byte after the data. A failure leaves the
// target as it was and logs a disk line plus an archive line that uses the archive key form. An
// empty path fails without logging.
TEST(FileSystem, DiskLoadAndMissingFile) {
  auto& fsys = vfs::FileSystem::GetInstance();
  fsys.UnmountAll();
  std::string dir = testenv::MakeTempDir("fsdisk");
  testenv::WriteFile(dir + "/Scripts/Boot.lua", "print(1)");
  vfs::MemoryFile f;
  ASSERT_TRUE(fsys.Load(dir + "/scripts/boot.lua", f));
  EXPECT_EQ(f.AsStringView(), "print(1)");
  EXPECT_EQ(f.GetName(), dir + "/scripts/boot.lua");
  EXPECT_EQ(f.GetData()[f.GetSize()], 0);  // the spare byte

  testenv::WriteFile(dir + "/empty.txt", "");
  // This overload returns a pointer, and an empty file still gives a file of size 0 rather than
  // null.
  auto empty = fsys.Load(dir + "/empty.txt");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetSize(), 0u);

  LogCapture log;
  vfs::MemoryFile keep;
  keep.Assign("old", 3);
  EXPECT_FALSE(fsys.Load(dir + "/nothere/x.lua", keep));
  EXPECT_EQ(keep.AsStringView(), "old");
  EXPECT_TRUE(log.Has("Unable to load file " + dir + "/nothere/x.lua"));
  EXPECT_TRUE(log.Has("Couldn't find file nothere/x.lua in archives"));
  log.lines.clear();
  EXPECT_FALSE(fsys.Load("", keep));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(fsys.FileExists(dir + "/SCRIPTS/boot.lua"));
  EXPECT_FALSE(fsys.FileExists(dir + "/scripts/none.lua"));
}

// A loose file is judged before any of it is read: one past its bound (a sparse file of 2 GB, in
// a process that could not hold it) and anything but a regular file (a FIFO, which would hold the
// read, a folder) are refused with one line, and never said to be missing from the archives.
TEST(FileSystem, LooseFilesAreJudgedBeforeTheyAreRead) {
  namespace fs = std::filesystem;
  auto& fsys = vfs::FileSystem::GetInstance();
  fsys.UnmountAll();
  const std::string dir = testenv::MakeTempDir("fsbound");
  // Both files are 2 GB but sparse. english.txt is the source StrMan reads when english.bin is
  // absent.
  for (const char* sparse : {"/huge.txt", "/english.txt"}) {
    testenv::WriteFile(dir + sparse, "");
    fs::resize_file(dir + sparse, std::uintmax_t(2) << 30);  // sparse: no disk taken
  }
  testenv::WriteFile(dir + "/small.txt", std::string(100, 's'));
  // A read from this FIFO would wait for a writer, so it has to be refused by its type before any
  // read.
  ASSERT_EQ(mkfifo((dir + "/pipe.lua").c_str(), 0600), 0);
  fs::create_directory(dir + "/folder.lua");
  struct Case {
    std::string name;
    uint64_t bound;
    const char* logged;  // the one line, or null when the file loads
  };
  const Case cases[] = {
      {"huge.txt", vfs::kMaxLooseFileBytes, "is larger than 134217728 bytes and is not read"},
      {"small.txt", 99, "is larger than 99 bytes and is not read"},
      {"small.txt", 100, nullptr},
      {"pipe.lua", vfs::kMaxLooseFileBytes, "pipe.lua: not a regular file"},
      {"folder.lua", vfs::kMaxLooseFileBytes, "folder.lua: not a regular file"},
  };
  // The child process takes the address-space limit, so the test process is not affected. With 1
  // GB of address space, any attempt to hold a 2 GB file would fail.
  testenv::ExpectInChild(
      [&] {
        const rlimit space{rlim_t(1) << 30, rlim_t(1) << 30};
        if (setrlimit(RLIMIT_AS, &space) != 0) return false;
        bool ok = true;
        for (const Case& c : cases) {
          LogCapture log;
          vfs::MemoryFile file;
          // The third argument sets the byte bound. The 100-byte file is refused with a bound of
          // 99 and loads with 100, so a file exactly at the bound is accepted.
          const bool loaded = fsys.Load(dir + "/" + c.name, file, c.bound);
          // A refusal must log exactly one line, so no archive-miss line may follow it.
          const bool right = c.logged ? !loaded && log.lines.size() == 1 && log.Has(c.logged)
                                      : loaded && file.GetSize() == 100 && log.lines.empty();
          if (!right) std::fprintf(stderr, "%s: %s\n", c.name.c_str(), log.All().c_str());
          ok &= right;
        }
        // A language table's source is read only within its own bound.
        LogCapture log;
        // StrMan applies kMaxSourceBytes to the source rather than the FileSystem bound, and the
        // refusal is still one line.
        const bool refused = !lang::StrMan::GetInstance().Load(dir + "/english.bin") && log.lines.size() == 1 &&
                             log.Has("english.txt is larger than " + std::to_string(lang::kMaxSourceBytes) +
                                     " bytes and is not read");
        if (!refused) std::fprintf(stderr, "english.txt: %s\n", log.All().c_str());
        return ok && refused;
      },
      "loose files past their bound");
}

}  // namespace
