/*
 * Tests the packed archive format and the singleton file system that mounts such archives. Pack
 * writes loose files and builds an archive from them, while Table, U32 and WithRecordField decode
 * or patch the written bytes directly with zlib, so the byte layout is checked apart from the
 * reader. Each case clears the shared mount list before and after, because mounts persist in the
 * singleton across tests. The cases cover lookup keys, mount order over disk, caching, re-saving,
 * and refusal of damaged headers and records.
 */
#include "foundation/archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/named_set.h"
#include "foundation/vfs.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

using testenv::LogCapture;

// Returns n bytes from a linear congruential generator, taking the top byte of each state. The
// output hardly compresses, so the archive stores it raw (method 2). The same seed always gives
// the same bytes.
std::string Noise(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (auto& c : s) {
    seed = seed * 1664525u + 1013904223u;
    c = char(seed >> 24);
  }
  return s;
}

// Returns n bytes of a repeated sentence, cut to length. The text compresses well, so the archive
// stores it compressed (method 1).
std::string Text(size_t n) {
  std::string s;
  while (s.size() < n) s += "the quick brown fox jumps over the lazy dog. ";
  s.resize(n);
  return s;
}

// Reads a little-endian 32-bit value at byte `at`, for example bytes 01 00 00 00 read as 1. The
// caller must leave four bytes after `at`.
uint32_t U32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
// Writes v as four little-endian bytes over the ones at `at`, without growing the string.
void PutU32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
}

// One decoded table record. Method 1 is the compressed form and method 2 the raw form, as
// PackMountAndFindByKey expects.
struct Record {
  std::string name;
  uint32_t offset, stored, raw, method;
};

// The table of an archive file, decoded independently of the reader.
std::vector<Record> Table(const std::string& arc) {
  // Header fields: entry count at 8, table offset at 12, compressed table size at 16 and inflated
  // table size at 20.
  uint32_t n = U32(arc, 8), off = U32(arc, 12), size = U32(arc, 16), raw = U32(arc, 20);
  std::vector<uint8_t> table(raw);
  uLongf len = raw;
  EXPECT_EQ(uncompress(table.data(), &len, reinterpret_cast<const Bytef*>(arc.data() + off), size), Z_OK);
  std::vector<Record> out;
  for (uint32_t i = 0; i < n; ++i) {
    // Each record is 276 bytes: a NUL-padded 256-byte name, then 32-bit fields at 256, 260, 264,
    // 268 and 272. The field at 264 is not decoded.
    std::string rec(reinterpret_cast<const char*>(table.data()) + i * 276, 276);
    out.push_back({rec.substr(0, rec.find('\0')), U32(rec, 256), U32(rec, 260), U32(rec, 268), U32(rec, 272)});
  }
  return out;
}

// Packs files (relative names -> bytes) with AddFile from inside the folder.
std::string Pack(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files) {
  for (auto& [name, bytes] : files) testenv::WriteFile(dir + "/" + name, bytes);
  fs::path start = fs::current_path();
  // The working folder changes so that AddFile takes the relative names as they will be stored,
  // and it is restored afterwards. A failed EXPECT does not return early, so the restore always
  // runs.
  fs::current_path(dir);
  vfs::Archive arc;
  for (auto& [name, bytes] : files) EXPECT_TRUE(arc.AddFile(name)) << name;
  EXPECT_TRUE(arc.SaveArchive(dir + "/out.arc"));
  fs::current_path(start);
  return dir + "/out.arc";
}

class ArchiveTest : public ::testing::Test {
 protected:
  // The file system is a singleton, so archives mounted by one test would otherwise serve lookups
  // in the next.
  void SetUp() override { vfs::FileSystem::GetInstance().UnmountAll(); }
  void TearDown() override { vfs::FileSystem::GetInstance().UnmountAll(); }
};

TEST_F(ArchiveTest, PackMountAndFindByKey) {
  std::string dir = testenv::MakeTempDir("arc_pack");
  std::string text = Text(3000), noise = Noise(5000, 7);
  // The empty file tests a zero-length entry.
  std::string path = Pack(dir, {{"ui/loading.ui", text}, {"snd/noise.raw", noise}, {"empty.txt", ""}});

  std::string bytes = testenv::ReadFile(path);
  ASSERT_GE(bytes.size(), 36u);
  // The 36-byte header opens with the magic text and version 1.
  EXPECT_EQ(bytes.substr(0, 4), "AVOQ");
  EXPECT_EQ(U32(bytes, 4), 1u);
  EXPECT_EQ(U32(bytes, 8), 3u);
  // The inflated table is 276 bytes per record, and the data starts right after the header at 36.
  EXPECT_EQ(U32(bytes, 20), 3u * 276u);
  EXPECT_EQ(U32(bytes, 24), 36u);
  // The field at 28 is the size of the entry data, so the table follows the data directly, and the
  // compressed table runs to the end of the file.
  EXPECT_EQ(U32(bytes, 12), 36u + U32(bytes, 28));
  EXPECT_EQ(U32(bytes, 12) + U32(bytes, 16), bytes.size());
  // The field at 32 is the total of the raw sizes: 3000 + 5000 + 0 = 8000.
  EXPECT_EQ(U32(bytes, 32), 8000u);
  EXPECT_EQ(Table(bytes).size(), 3u);
  uint32_t next = 36;
  for (const Record& r : Table(bytes)) {
    // Records follow data order, so each offset is the previous one plus its stored size.
    EXPECT_EQ(r.offset, next) << r.name;  // no gaps
    next += r.stored;
    uint32_t method = r.name == "ui/loading.ui" ? 1u : 2u;  // noise saves less than 5 %
    EXPECT_EQ(r.method, method) << r.name;
    if (method == 2u) {
      // A raw entry takes as many bytes in the file as in memory.
      EXPECT_EQ(r.stored, r.raw) << r.name;
    }
  }

  // Clear the disk copies: everything must come from the archive now.
  fs::remove_all(dir + "/ui");
  fs::remove_all(dir + "/snd");
  auto& fsys = vfs::FileSystem::GetInstance();
  // The folders are gone, so every load below can only come from the archive.
  ASSERT_NE(fsys.MountArchive(path), nullptr);
  vfs::MemoryFile a, b;
  // Lookups through the file system ignore case and slash direction, and drop leading folders that
  // are not part of the stored name, such as "data\".
  ASSERT_TRUE(fsys.Load("UI/Loading.UI", a));
  ASSERT_TRUE(fsys.Load("data\\ui\\loading.ui", b));
  EXPECT_EQ(a.AsStringView(), text);
  EXPECT_EQ(b.AsStringView(), text);
  EXPECT_EQ(a.GetName(), "UI/Loading.UI");  // the key it was asked by
  EXPECT_EQ(b.GetName(), "ui/loading.ui");
  // Extra leading folders ("x/y/") still reach snd/noise.raw.
  ASSERT_TRUE(fsys.Load("x/y/snd/NOISE.raw", a));
  EXPECT_EQ(a.AsStringView(), noise);
  ASSERT_TRUE(fsys.Load("empty.txt", a));
  EXPECT_EQ(a.GetSize(), 0u);
  EXPECT_TRUE(fsys.FileExists("other\\ui\\LOADING.ui"));

  std::vector<std::string> names;
  // ListFiles appends matches to names and returns the number added. The extension matches without
  // regard to case, and an empty extension matches any.
  EXPECT_EQ(fsys.ListFiles(names, "UI", ""), 1);
  EXPECT_EQ(fsys.ListFiles(names, "snd", "RAW"), 1);
  EXPECT_EQ(fsys.ListFiles(names, "snd", "wav"), 0);
  // Matches from both calls pile up in names, in stored lowercase form.
  EXPECT_EQ(names, (std::vector<std::string>{"ui/loading.ui", "snd/noise.raw"}));
}

TEST_F(ArchiveTest, ArchivesInMountOrderThenDisk) {
  std::string d1 = testenv::MakeTempDir("arc_order1"), d2 = testenv::MakeTempDir("arc_order2");
  std::string a1 = Pack(d1, {{"ui/x.lua", "first"}});
  std::string a2 = Pack(d2, {{"ui/x.lua", "second"}, {"ui/y.lua", "only second"}});
  std::string disk = testenv::MakeTempDir("arc_order_disk");
  testenv::WriteFile(disk + "/ui/z.lua", "disk");
  testenv::WriteFile(disk + "/ui/x.lua", "disk x");
  auto& fsys = vfs::FileSystem::GetInstance();
  ASSERT_NE(fsys.MountArchive(a1), nullptr);
  ASSERT_NE(fsys.MountArchive(a2), nullptr);
  vfs::MemoryFile f;
  // A key holding the disk folder is still served by the first mounted archive, ahead of the
  // second archive and the loose file.
  ASSERT_TRUE(fsys.Load(disk + "/ui/x.lua", f));
  EXPECT_EQ(f.AsStringView(), "first");
  ASSERT_TRUE(fsys.Load("ui/y.lua", f));
  EXPECT_EQ(f.AsStringView(), "only second");
  // A name held by no archive falls back to the disk.
  ASSERT_TRUE(fsys.Load(disk + "/UI/Z.lua", f));
  EXPECT_EQ(f.AsStringView(), "disk");
  // LoadFromDisk skips the archives and reads the loose copy.
  ASSERT_TRUE(fsys.LoadFromDisk(disk + "/ui/x.lua", f));
  EXPECT_EQ(f.AsStringView(), "disk x");
}

TEST_F(ArchiveTest, ExactNameLookupAndAddFile) {
  std::string dir = testenv::MakeTempDir("arc_add");
  testenv::WriteFile(dir + "/ui/x.lua", "x");
  fs::path start = fs::current_path();
  fs::current_path(dir);
  vfs::Archive arc;
  LogCapture log;
  // Saving with no entries fails, logs one line and writes no file.
  EXPECT_FALSE(arc.SaveArchive(dir + "/empty.arc"));
  EXPECT_EQ(log.Count("Can't save an empty archive to file " + dir + "/empty.arc"), 1);
  EXPECT_FALSE(fs::exists(dir + "/empty.arc"));
  EXPECT_TRUE(arc.AddFile("ui/x.lua"));
  EXPECT_FALSE(arc.AddFile("UI/X.LUA"));  // already held, no log line
  EXPECT_FALSE(arc.AddFile("ui/missing.lua"));
  // A missing file logs, unlike the duplicate above.
  EXPECT_EQ(log.Count("Unable to load file ui/missing.lua"), 1);
  EXPECT_TRUE(arc.FileExists("UI/X.LUA"));
  EXPECT_FALSE(arc.FileExists("data/ui/x.lua"));  // no key conversion
  fs::current_path(start);
  // A loose entry can be read back before saving, and again after (large or small).
  vfs::MemoryFile f;
  // Entries are keyed by HashName of the name. The entry added from disk is readable before any
  // save.
  ASSERT_TRUE(arc.ReadFile(HashName("ui/x.lua"), f));
  EXPECT_EQ(f.AsStringView(), "x");
  EXPECT_FALSE(arc.ReadFile(HashName("nothing"), f));
}

TEST_F(ArchiveTest, DuplicateRecordsFirstWins) {
  std::string dir = testenv::MakeTempDir("arc_dup");
  std::string path = Pack(dir, {{"ui/aaa.lua", "AAA"}, {"ui/bbb.lua", "BBB"}});
  // Rename the second record to a case variant of the first.
  std::string bytes = testenv::ReadFile(path);
  auto table = Table(bytes);
  ASSERT_EQ(table.size(), 2u);
  // Rebuilds the inflated table by hand, with the second record renamed to a case variant of the
  // first while keeping its own offset and sizes.
  std::vector<uint8_t> raw(2 * 276, 0);
  for (size_t i = 0; i < 2; ++i) {
    std::string name = i == 0 ? "ui/aaa.lua" : "UI/AAA.LUA";
    std::memcpy(raw.data() + i * 276, name.data(), name.size());
    // The field at 264 is written as zero, because Table does not decode it.
    uint32_t vals[5] = {table[i].offset, table[i].stored, 0, table[i].raw, table[i].method};
    for (int k = 0; k < 5; ++k)
      for (int b = 0; b < 4; ++b) raw[i * 276 + 256 + k * 4 + b] = uint8_t(vals[k] >> (8 * b));
  }
  uLongf len = compressBound(raw.size());
  std::vector<uint8_t> packed(len);
  ASSERT_EQ(compress2(packed.data(), &len, raw.data(), raw.size(), 9), Z_OK);
  // Cuts the file at the old table offset and appends the new compressed table, then points the
  // size field at 16 to the new length.
  bytes.resize(U32(bytes, 12));
  bytes.append(reinterpret_cast<const char*>(packed.data()), len);
  PutU32(bytes, 16, uint32_t(len));
  testenv::WriteFile(path, bytes);

  vfs::Archive arc;
  ASSERT_TRUE(arc.LoadArchive(path));
  // Names that differ only in case give one key, so the second record is dropped and the first
  // record's bytes are what is read.
  EXPECT_EQ(arc.Count(), 1u);
  vfs::MemoryFile f;
  ASSERT_TRUE(arc.ReadFile(HashName("Ui/Aaa.Lua"), f));
  EXPECT_EQ(f.AsStringView(), "AAA");
}

TEST_F(ArchiveTest, SmallEntriesStayCachedLargeOnesAreReadAgain) {
  std::string dir = testenv::MakeTempDir("arc_cache");
  // Noise keeps both entries raw. 16384 bytes is small enough to stay in memory, and 20000 is not.
  std::string small = Noise(16384, 1), large = Noise(20000, 2);
  std::string path = Pack(dir, {{"a/small.bin", small}, {"a/large.bin", large}});
  vfs::Archive arc;
  ASSERT_TRUE(arc.LoadArchive(path));
  vfs::MemoryFile f;
  ASSERT_TRUE(arc.ReadFile(HashName("a/small.bin"), f));
  ASSERT_TRUE(arc.ReadFile(HashName("a/large.bin"), f));
  // Change both entries' stored bytes (kept raw) behind the reader's back.
  std::string bytes = testenv::ReadFile(path);
  for (const std::string* s : {&small, &large}) {
    // The raw bytes appear unchanged in the file only because the noise is stored raw.
    size_t at = bytes.find(*s);
    ASSERT_NE(at, std::string::npos);
    // The stream is closed at the end of each iteration, which flushes the write before the next
    // search or read.
    std::fstream io(path, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(std::streamoff(at));
    io.write("CHANGED", 7);
  }
  ASSERT_TRUE(arc.ReadFile(HashName("a/small.bin"), f));
  // The cached small entry ignores the change on disk.
  EXPECT_EQ(f.AsStringView(), small);  // from memory
  ASSERT_TRUE(arc.ReadFile(HashName("a/large.bin"), f));
  EXPECT_EQ(f.AsStringView().substr(0, 7), "CHANGED");  // read again from the file
  EXPECT_EQ(f.GetSize(), 20000u);
}

TEST_F(ArchiveTest, SaveReloadedArchiveKeepsUnreadEntries) {
  std::string dir = testenv::MakeTempDir("arc_resave");
  std::string large = Text(40000);
  std::string path = Pack(dir, {{"a/big.txt", large}, {"a/small.txt", "s"}});
  vfs::Archive arc;
  ASSERT_TRUE(arc.LoadArchive(path));
  // Saving copies every entry, including the large one that was never read.
  ASSERT_TRUE(arc.SaveArchive(dir + "/copy.arc"));
  vfs::MemoryFile f;
  // The large entry is still read correctly after the save.
  ASSERT_TRUE(arc.ReadFile(HashName("a/big.txt"), f));  // still readable after its file closed
  EXPECT_EQ(f.AsStringView(), large);
  vfs::Archive copy;
  ASSERT_TRUE(copy.LoadArchive(dir + "/copy.arc"));
  ASSERT_TRUE(copy.ReadFile(HashName("a/big.txt"), f));
  EXPECT_EQ(f.AsStringView(), large);
}

TEST_F(ArchiveTest, DamagedArchivesAreRefusedWithOneLine) {
  std::string dir = testenv::MakeTempDir("arc_bad");
  std::string good = testenv::ReadFile(Pack(dir, {{"ui/a.lua", Text(2000)}, {"ui/b.raw", Noise(300, 3)}}));
  uint32_t tableOff = U32(good, 12);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Returns a copy of the good archive with one header field overwritten.
  auto with = [&](size_t at, uint32_t v) {
    std::string b = good;
    PutU32(b, at, v);
    return b;
  };
  // The second version case has a bad magic too, but reports the version, so the version is
  // checked before the magic. Each reason is the text that follows " : " in the single log line.
  std::vector<Case> cases = {
      {"short", good.substr(0, 20), "file too short"},
      {"version", with(4, 2), "illegal version number"},
      {"version before magic", [&] { auto b = with(4, 2); PutU32(b, 0, 1); return b; }(), "illegal version number"},
      {"magic", with(0, 0x12345678), "illegal magic number"},
      {"count", with(8, 1000), "illegal entry count"},
      {"huge count", with(8, 0x7FFFFFFF), "illegal entry count"},
      {"table past end", with(16, 0xFFFFFFF0u), "illegal table position or size"},
      {"table offset", with(12, tableOff + 1), "illegal table position or size"},
      {"data start", with(24, 0), "illegal table position or size"},
      {"truncated", good.substr(0, good.size() - 5), "illegal table position or size"},
      {"garbled table", [&] { auto b = good; b[tableOff + 5] ^= 0x55; return b; }(), "damaged entry table"},
  };
  for (const auto& c : cases) {
    testenv::WriteFile(dir + "/bad.arc", c.bytes);
    LogCapture log;
    vfs::Archive arc;
    EXPECT_FALSE(arc.LoadArchive(dir + "/bad.arc")) << c.what;
    // A refusal writes exactly one line, whatever the fault.
    EXPECT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_EQ(log.Count(std::string("Unable to load archive ") + dir + "/bad.arc : " + c.reason), 1) << c.what;
    // A refused load leaves no entries behind.
    EXPECT_EQ(arc.Count(), 0u) << c.what;
    // Mounting the same file fails too, and leaves no archive mounted.
    EXPECT_EQ(vfs::FileSystem::GetInstance().MountArchive(dir + "/bad.arc"), nullptr) << c.what;
  }
  // No archive at all is a comment (a folder of loose files, as installed); one that is there but
  // cannot be opened is an error.
  std::filesystem::create_directories(dir + "/folder.arc");
  const struct {
    std::string name, line, level;
  } unopened[] = {{"none.arc", "No archive " + dir + "/none.arc: the loose files are read", "[MSG_COMMENT]"},
                  {"folder.arc", "Unable to load archive " + dir + "/folder.arc", "[MSG_ERROR]"}};
  util::Log& logger = util::Log::GetInstance();
  const bool verbose = logger.IsVerbose();
  logger.SetVerbose(true);  // lines end in their level's tag
  for (const auto& c : unopened) {
    LogCapture log;
    vfs::Archive arc;
    EXPECT_FALSE(arc.LoadArchive(dir + "/" + c.name)) << c.name;
    EXPECT_EQ(log.Count(c.line), 1) << c.name;
    // In verbose mode the level tag follows the text after two spaces, which tells the comment
    // from the error.
    EXPECT_EQ(log.Count(c.line + "  " + c.level), 1) << c.name;
    // The absent archive is reported only as a comment, never as a load failure.
    EXPECT_EQ(log.Count("Unable to load archive " + dir + "/none.arc"), 0);
  }
  logger.SetVerbose(verbose);
  // No failed load or mount above left an archive mounted.
  EXPECT_EQ(vfs::FileSystem::GetInstance().GetArchiveCount(), 0u);
}

// Without its archive the game runs on loose files, silently while they hold what it reads; the
// first file missing from the disk too is told once as the archive it was expected in.
TEST_F(ArchiveTest, AMissingArchiveIsToldWhenALooseFileIsMissingToo) {
  const std::string dir = testenv::MakeTempDir("arc_missing");
  testenv::WriteFile(dir + "/ui/x.lua", "loose");
  auto& fsys = vfs::FileSystem::GetInstance();
  LogCapture log;
  // A missing archive mounts nothing and logs no line yet.
  EXPECT_EQ(fsys.MountArchive(dir + "/none.arc"), nullptr);
  vfs::MemoryFile f;
  ASSERT_TRUE(fsys.Load(dir + "/ui/x.lua", f));
  EXPECT_EQ(f.AsStringView(), "loose");
  const std::string told = "No archive " + dir + "/none.arc, and ";
  // Reading a loose file that exists says nothing about the missing archive.
  EXPECT_EQ(log.Count(told), 0);
  EXPECT_FALSE(fsys.Load(dir + "/ui/y.lua", f));
  // The first file missing from both places names the archive it was expected in.
  EXPECT_EQ(log.Count(told + "ui/y.lua is no loose file either"), 1);
  EXPECT_FALSE(fsys.Load(dir + "/ui/z.lua", f));
  // Later misses do not repeat that line; they log the plain lookup failure instead.
  EXPECT_EQ(log.Count(told), 1);
  EXPECT_EQ(log.Count("Couldn't find file ui/z.lua in archives"), 1);
  // With the archive there, a missing file is only the file's own error.
  fsys.UnmountAll();
  ASSERT_NE(fsys.MountArchive(Pack(dir, {{"ui/w.lua", "packed"}})), nullptr);
  EXPECT_FALSE(fsys.Load(dir + "/ui/y.lua", f));
  // Once an archive is mounted, a miss adds no further missing-archive line.
  EXPECT_EQ(log.Count(told), 1);
}

// Rewrites the table with one field of one record changed.
std::string WithRecordField(const std::string& arc, size_t record, size_t field, uint32_t value) {
  // The zlib return codes are not checked here. The table is recompressed at level 9 and replaces
  // everything from the table offset onward, and the header's size at 16 is updated to match.
  uint32_t off = U32(arc, 12), size = U32(arc, 16), raw = U32(arc, 20);
  std::vector<uint8_t> table(raw);
  uLongf len = raw;
  uncompress(table.data(), &len, reinterpret_cast<const Bytef*>(arc.data() + off), size);
  // The field is a byte offset within the 276-byte record, such as 256 for the offset or 272 for
  // the method.
  for (int b = 0; b < 4; ++b) table[record * 276 + field + b] = uint8_t(value >> (8 * b));
  uLongf plen = compressBound(raw);
  std::vector<uint8_t> packed(plen);
  compress2(packed.data(), &plen, table.data(), raw, 9);
  std::string out = arc.substr(0, off);
  out.append(reinterpret_cast<const char*>(packed.data()), plen);
  PutU32(out, 16, uint32_t(plen));
  return out;
}

TEST_F(ArchiveTest, ImplausibleRecordsAreRefused) {
  std::string dir = testenv::MakeTempDir("arc_badrec");
  std::string good = testenv::ReadFile(Pack(dir, {{"ui/a.lua", Text(2000)}, {"ui/b.raw", Noise(300, 3)}}));
  auto table = Table(good);
  // Text(2000) compresses, so whichever record has method 1 is the text entry, and r is the raw
  // noise entry.
  size_t z = table[0].method == 1 ? 0 : 1;  // the compressed one
  size_t r = 1 - z;
  // Each case changes one record field to a value the loader must refuse: a data offset inside the
  // header or at the table, sizes past the data or beyond what can inflate, raw and stored sizes
  // that differ on a raw entry, an unknown method, or method 0, which is refused in a saved
  // archive.
  struct Case {
    const char* what;
    size_t record, field;
    uint32_t value;
  } cases[] = {
      {"offset inside header", z, 256, 4},
      {"offset past data", z, 256, U32(good, 12)},
      {"stored size past data", z, 260, 0xFFFFFF00u},
      {"raw size beyond inflation", z, 268, 0x7FFFFFFFu},
      {"stored raw sizes differ", r, 268, table[r].raw + 1},
      {"unknown method", z, 272, 7},
      {"loose method on disk", z, 272, 0},
  };
  for (const auto& c : cases) {
    testenv::WriteFile(dir + "/bad.arc", WithRecordField(good, c.record, c.field, c.value));
    LogCapture log;
    vfs::Archive arc;
    EXPECT_FALSE(arc.LoadArchive(dir + "/bad.arc")) << c.what;
    // The header is intact, so only the record check can refuse the archive.
    EXPECT_EQ(log.Count("illegal entry record"), 1) << c.what;
  }
}

TEST_F(ArchiveTest, DamagedEntryFailsAndDiskIsUsed) {
  std::string dir = testenv::MakeTempDir("arc_badentry");
  std::string text = Text(5000);
  std::string path = Pack(dir, {{"ui/a.lua", text}});
  std::string bytes = testenv::ReadFile(path);
  // The only entry starts at 36, so byte 56 falls inside its compressed stream, while the table
  // and header stay valid.
  bytes[36 + 20] ^= 0x5A;  // inside the zlib stream
  testenv::WriteFile(path, bytes);
  testenv::WriteFile(dir + "/ui/a.lua", "from disk");
  auto& fsys = vfs::FileSystem::GetInstance();
  ASSERT_NE(fsys.MountArchive(path), nullptr);
  LogCapture log;
  vfs::MemoryFile f;
  ASSERT_TRUE(fsys.Load(dir + "/ui/a.lua", f));
  EXPECT_EQ(f.AsStringView(), "from disk");
  // A failed read logs once, and the load falls back to the loose copy.
  EXPECT_EQ(log.Count("Unable to read ui/a.lua from archive"), 1);
}

}  // namespace
