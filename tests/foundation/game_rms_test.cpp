/*
 * Tests the save store, whose file is a fixed-size block of settings and up to seven profiles
 * followed by game sections written by a subclass. The block is sealed with a hash over the whole
 * file, taken with bytes 12 to 15 zeroed and stored in those same bytes. TestRMS records error
 * codes and uses a short tag as its game section, so changing the tag makes a good file's sections
 * fail to read. The file helpers edit one field of a raw file and reseal it, so each case checks
 * how Load judges that single change. The cases cover damaged files kept as numbered .damaged
 * copies before defaults replace them, unreadable files left alone with saves refused, save
 * failures reported once as notices, and saves made through a temporary beside the file that a
 * commit hook can stop before it replaces the file.
 */
#include "foundation/game_rms.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/file_io.h"
#include "foundation/game_application.h"
#include "foundation/state_holder.h"
#include "foundation/log.h"
#include "foundation/named_set.h"
#include "game/zav_rms.h"
#include "platform/window/system.h"
#include "support/log_capture.h"
#include "support/minimal_app.h"
#include "support/test_env.h"

namespace {

// The size of the block in front of the game sections; every file written is this plus the
// sections, 8 bytes for TestRMS's tag and 2124 for ZAVRMS's.
constexpr size_t kBlock = 285541;

using testenv::FileSizeLimit;
using testenv::LogCapture;

// Records the two strings of each message box for as long as it lives, in the order the hook
// passes them, and removes the hook when it is destroyed.
struct Boxes {
  std::vector<std::pair<std::string, std::string>> shown;
  Boxes() {
    win::SetMessageBoxHook([this](const std::string& t, const std::string& c) { shown.emplace_back(t, c); });
  }
  ~Boxes() { win::SetMessageBoxHook(nullptr); }
};

// A store with game sections of its own (a few tagged bytes), recording error codes.
class TestRMS : public ZAVRMS {
 public:
  using ZAVRMS::ZAVRMS;
  std::vector<int32_t> errors;
  std::string extra = "GAMEDATA";
  std::string extraRead;
  bool failSaveExtra = false;
  // Keeps each error code in the order given, so a test can compare the whole sequence of a Load
  // or Save.
  void OnError(int32_t code) override { errors.push_back(code); }
  // Fails on request, to exercise a save that breaks after the block has been written.
  bool SaveExtra(util::AbstractFile& f) override {
    if (failSaveExtra) return false;
    return f.Write(extra.data(), static_cast<uint32_t>(extra.size()));
  }
  // Reads as many bytes as the current tag and accepts them only if they equal it; a store whose
  // tag differs from the one on disk therefore fails its game sections while the block reads fine.
  bool LoadExtra(util::AbstractFile& f) override {
    std::string s(extra.size(), '\0');
    if (!f.Read(s.data(), static_cast<uint32_t>(s.size()))) return false;
    extraRead = s;
    return s == extra;
  }
};

// The notices a store owes, in the order it gives them.
std::vector<std::string> Notices(GameRMS& r) {
  std::vector<std::string> keys;
  // TakeNotice returns an empty string once no notice is left, which ends the loop.
  for (std::string k = r.TakeNotice(); !k.empty(); k = r.TakeNotice()) keys.push_back(k);
  return keys;
}

using Keys = std::vector<std::string>;

uint32_t StoredSum(const std::string& f) {
  // The seal is stored little-endian in bytes 12 to 15.
  return static_cast<uint8_t>(f[12]) | static_cast<uint8_t>(f[13]) << 8 | static_cast<uint8_t>(f[14]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(f[15])) << 24;
}

uint32_t ExpectedSum(std::string f) {
  // The hash is taken over the whole file with the seal's own four bytes zeroed, so it covers both
  // the block and the game sections.
  for (int i = 12; i < 16; ++i) f[i] = 0;
  return HashBytes(f.data(), f.size());
}

// Re-seals a file changed by a test, so that only the change itself is judged.
void Seal(std::string& f) {
  // Writes the hash the file should have into its seal, so Load can only object to the edited
  // field and never to the seal.
  const uint32_t s = ExpectedSum(f);
  for (int i = 0; i < 4; ++i) f[12 + i] = static_cast<char>(s >> (8 * i));
}

void PutU32(std::string& f, size_t at, uint32_t v) {
  // Writes v little-endian at byte offset at; the caller must make sure offsets at to at+3 exist.
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<char>(v >> (8 * i));
}

class RmsTest : public ::testing::Test {
 protected:
  std::string dir, path;
  void SetUp() override {
    dir = testenv::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    path = dir + "/corvane_brask.rms";
  }
  // A good file with profiles, written by a store.
  std::string MakeGoodFile() {
    // One profile "anna" with int 7 set to 42, saved as a file of kBlock plus the 8-byte tag.
    TestRMS r(path);
    r.Load();
    r.AddProfile("anna", "x", "english");
    r.SetInt(7, 42);
    EXPECT_TRUE(r.Save());
    return testenv::ReadFile(path);
  }
  size_t TempFiles() const {
    // Counts every entry except the save file itself, so a count of zero also means that no
    // .damaged copy and no temporary was left.
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename() != "corvane_brask.rms") ++n;
    return n;
  }
};

TEST_F(RmsTest, FirstStartCreatesSealedFileWithDefaults) {
  TestRMS r(path);
  // A missing file gives error 1 and a false Load, but the store is loaded with defaults and
  // writes them at once.
  EXPECT_FALSE(r.Load());
  EXPECT_EQ(r.errors, std::vector<int32_t>{1});
  EXPECT_TRUE(r.IsLoaded());
  const std::string f = testenv::ReadFile(path);
  ASSERT_EQ(f.size(), kBlock + r.extra.size());
  EXPECT_EQ(f.substr(0, 4), "tlfd");
  EXPECT_EQ(static_cast<uint8_t>(f[4]) | static_cast<uint8_t>(f[7]) << 24, 0x4000080);
  EXPECT_EQ(StoredSum(f), ExpectedSum(f));
  // The game sections follow the block directly.
  EXPECT_EQ(f.substr(kBlock), "GAMEDATA");
  EXPECT_TRUE(r.IsUseFullscreenEnabled());
  EXPECT_EQ(r.GetSoundVolume(), 100.0f);
  EXPECT_EQ(r.GetMusicVolume(), 100.0f);
  EXPECT_EQ(r.GetLanguage(), "");
  EXPECT_EQ(r.GetProfileC(), 0);
  // The save left no temporary beside the file.
  EXPECT_EQ(TempFiles(), 0u);

  // The game's own store adds its sections of empty profiles behind the block.
  const std::string zpath = dir + "/plain.rms";
  ZAVRMS z(zpath);
  z.Load();
  const std::string zf = testenv::ReadFile(zpath);
  ASSERT_EQ(zf.size(), kBlock + 2124);
  EXPECT_EQ(StoredSum(zf), ExpectedSum(zf));

  // A second start reads it back unchanged.
  TestRMS again(path);
  EXPECT_TRUE(again.Load());
  EXPECT_TRUE(again.errors.empty());
  EXPECT_EQ(again.extraRead, "GAMEDATA");
  // A good load leaves the file byte for byte as it was.
  EXPECT_EQ(testenv::ReadFile(path), f);
}

TEST_F(RmsTest, RoundTripKeepsSettingsAndProfiles) {
  {
    TestRMS r(path);
    r.Load();
    r.SetUseFullscreenEnabled(false);
    r.SetHintsOn(true);
    r.SetSoundVolume(33.5f);
    // Volumes are clamped on set, so 150 is stored as 100.
    r.SetMusicVolume(150.0f);
    EXPECT_TRUE(r.SetLanguage("german"));
    ASSERT_TRUE(r.AddProfile("anna", "second", "french"));
    ASSERT_TRUE(r.AddProfile("bert", "", "dutch"));
    // AddProfile makes the new profile the current one, so this and the sets after it go to bert,
    // profile 1; profile 0 is made current only just before the save.
    r.SetInt(2999, -5);
    r.SetOpen(1999, 3);
    r.SetScore(5, 1234);
    r.SetRank(5, 7);
    r.SetTrophyValue(999, 9);
    r.SetProfile(0);
    ASSERT_TRUE(r.Save());
  }
  TestRMS r(path);
  ASSERT_TRUE(r.Load());
  EXPECT_FALSE(r.IsUseFullscreenEnabled());
  EXPECT_TRUE(r.AreHintsOn());
  EXPECT_EQ(r.GetSoundVolume(), 33.5f);
  EXPECT_EQ(r.GetMusicVolume(), 100.0f);
  EXPECT_EQ(r.GetLanguage(), "german");
  EXPECT_EQ(r.GetProfileC(), 2);
  EXPECT_EQ(r.GetCurrentProfile(), 0);
  EXPECT_EQ(r.GetName(), "anna");
  EXPECT_EQ(r.GetLocation(), "french");
  EXPECT_EQ(r.GetNameFromID(1), "bert");
  EXPECT_EQ(r.GetInt(2999), 0);  // set on profile 1
  r.SetProfile(1);
  EXPECT_EQ(r.GetInt(2999), -5);
  // SetOpen with 3 also counts as cleared.
  EXPECT_EQ(r.IsOpen(1999), 3);
  EXPECT_TRUE(r.IsCleared(1999));
  EXPECT_EQ(r.GetScore(5), 1234);
  EXPECT_EQ(r.GetRank(5), 7);
  EXPECT_EQ(r.GetTrophyValue(999), 9);
}

TEST_F(RmsTest, DamagedFilesAreReplacedByDefaults) {
  const std::string good = MakeGoodFile();
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    int32_t code;
    bool box;
  };
  // Failures of the seal or the length give code 6 and a box; a sealed file whose header is not
  // accepted gives code 5 and no box.
  const Case cases[] = {
      {"byte in header", [](std::string& f) { f[20] ^= 1; }, 6, true},
      {"byte in a profile", [](std::string& f) { f[284 + 40751 * 3 + 100] ^= 0x80; }, 6, true},
      {"last block byte", [](std::string& f) { f[kBlock - 1] ^= 1; }, 6, true},
      {"byte in game section", [](std::string& f) { f[kBlock + 2] ^= 1; }, 6, true},
      {"checksum byte", [](std::string& f) { f[13] ^= 1; }, 6, true},
      {"285540 bytes", [](std::string& f) { f.resize(kBlock - 1); Seal(f); }, 6, true},
      {"empty", [](std::string& f) { f.clear(); }, 6, true},
      {"version 127", [](std::string& f) { PutU32(f, 4, 127); Seal(f); }, 5, false},
      {"wrong magic", [](std::string& f) { f[0] = 'x'; Seal(f); }, 5, false},
      {"profile count 8", [](std::string& f) { PutU32(f, 276, 8); Seal(f); }, 5, false},
      {"profile count -1", [](std::string& f) { PutU32(f, 276, 0xFFFFFFFF); Seal(f); }, 5, false},
  };
  for (const Case& c : cases) {
    std::string f = good;
    c.damage(f);
    testenv::WriteFile(path, f);
    // Removing the copy of the previous case lets each case's copy take the first name.
    std::filesystem::remove(path + ".damaged");
    Boxes boxes;
    LogCapture log;
    TestRMS r(path);
    EXPECT_FALSE(r.Load()) << c.what;
    // The damaged file is kept beside the new one.
    EXPECT_TRUE(testenv::ReadFile(path + ".damaged") == f) << c.what;
    EXPECT_TRUE(log.Has("The damaged save file was kept as " + path + ".damaged")) << c.what;
    EXPECT_EQ(r.errors, std::vector<int32_t>{c.code}) << c.what;
    if (c.box) {
      ASSERT_EQ(boxes.shown.size(), 1u) << c.what;
      EXPECT_EQ(boxes.shown[0].first, "Saved Game Corrupted");
      EXPECT_EQ(boxes.shown[0].second, "Your profile has been corrupted, and is being reset.");
    } else {
      EXPECT_TRUE(boxes.shown.empty()) << c.what;
    }
    EXPECT_EQ(r.GetProfileC(), 0) << c.what;
    EXPECT_TRUE(r.IsLoaded());
    // Defaults were written, sealed, and read back as good.
    const std::string now = testenv::ReadFile(path);
    // The defaults are written in place of the damaged file: block plus TestRMS's 8-byte tag.
    ASSERT_EQ(now.size(), kBlock + 8) << c.what;
    EXPECT_EQ(StoredSum(now), ExpectedSum(now)) << c.what;
    TestRMS again(path);
    EXPECT_TRUE(again.Load()) << c.what;
  }
}

TEST_F(RmsTest, FailedGameSectionsAreKeptBesideAndWhatWasReadIsSaved) {
  const std::string good = MakeGoodFile();
  LogCapture log;
  TestRMS r(path);
  r.extra = "OTHERTAG";
  // The block reads fine but the sections do not match the new tag: code 5, and the profiles that
  // were read are kept.
  EXPECT_FALSE(r.Load());
  EXPECT_EQ(r.errors, std::vector<int32_t>{5});
  EXPECT_EQ(r.GetProfileC(), 1);
  EXPECT_EQ(r.GetName(), "anna");
  EXPECT_TRUE(log.Has("could not be read whole")) << log.All();
  // The whole file is kept beside, then what was read is written in its place.
  EXPECT_EQ(testenv::ReadFile(path + ".damaged"), good);
  EXPECT_TRUE(log.Has("The damaged save file was kept as " + path + ".damaged"));
  const std::string now = testenv::ReadFile(path);
  ASSERT_EQ(now.size(), kBlock + 8);
  EXPECT_EQ(now.substr(kBlock), "OTHERTAG");
  EXPECT_EQ(StoredSum(now), ExpectedSum(now));
  // The game is told once.
  EXPECT_EQ(Notices(r), Keys{"SAVE_DAMAGED"});
  // Later play is saved as usual and the file reads back whole.
  r.SetInt(7, 5);
  EXPECT_TRUE(r.Save());
  TestRMS again(path);
  again.extra = "OTHERTAG";
  EXPECT_TRUE(again.Load());
  EXPECT_EQ(again.GetInt(7), 5);
  // The notice belongs to the store that found the damage; a later good load has none.
  EXPECT_EQ(Notices(again), Keys{});
  EXPECT_EQ(testenv::ReadFile(path + ".damaged"), good);
}

TEST_F(RmsTest, FailedGameSectionsThatCannotBeKeptBesideAreNotWrittenOverUntilTheyAre) {
  const std::string good = MakeGoodFile();
  LogCapture log;
  TestRMS r(path);
  r.extra = "OTHERTAG";
  {
    // With a 4096-byte limit no copy can be made, so the only full file must not be saved over.
    FileSizeLimit full(4096);  // no copy fits
    EXPECT_FALSE(r.Load());
    EXPECT_EQ(r.GetName(), "anna");
    EXPECT_TRUE(log.Has("Unable to keep the damaged save file as " + path + ".damaged")) << log.All();
    // The load leaves the file alone, so the notice is SAVE_NOT_KEPT and never SAVE_DAMAGED.
    EXPECT_EQ(Notices(r), Keys{"SAVE_NOT_KEPT"});  // not SAVE_DAMAGED: nothing was saved over
    r.SetInt(7, 8);
    // Saves are refused until a copy exists, and the refusal is logged.
    EXPECT_FALSE(r.Save());
    EXPECT_TRUE(log.Has("Not saving over the damaged save file")) << log.All();
    EXPECT_EQ(Notices(r), Keys{});  // told already
    // The menu's load keeps the play in memory.
    EXPECT_FALSE(r.Load());
    EXPECT_EQ(r.GetInt(7), 8);
    EXPECT_EQ(testenv::ReadFile(path), good);
    EXPECT_EQ(TempFiles(), 0u);
  }
  // Room again: the copy is made first, then the play is saved.
  EXPECT_TRUE(r.Save());
  EXPECT_EQ(testenv::ReadFile(path + ".damaged"), good);
  TestRMS again(path);
  again.extra = "OTHERTAG";
  EXPECT_TRUE(again.Load());
  EXPECT_EQ(again.GetInt(7), 8);
}

TEST_F(RmsTest, ADamagedFileThatCannotBeKeptBesideIsNotReset) {
  // A save name so long that no name of a copy (nor of a temporary) fits beside it.
  const std::string good = MakeGoodFile();
  // 250 characters plus the ".damaged" suffix goes past the common 255-byte limit for one file
  // name, so neither a copy nor a temporary name can be made.
  const std::string longPath = dir + "/" + std::string(250, 's');
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"checksum", [](std::string& f) { f[20] ^= 1; }},
      {"header", [](std::string& f) { PutU32(f, 4, 127); Seal(f); }},
      {"too large to read", [](std::string& f) { f.resize(std::size_t(70) << 20); }},
  };
  // Whether the damage is in the seal, the header or the size, a file that cannot be copied is
  // never reset.
  for (const Case& c : cases) {
    std::string f = good;
    c.damage(f);
    testenv::WriteFile(longPath, f);
    Boxes boxes;
    LogCapture log;
    TestRMS r(longPath);
    EXPECT_FALSE(r.Load()) << c.what;
    EXPECT_TRUE(log.Has("Unable to keep the damaged save file as " + longPath + ".damaged")) << log.All();
    // Nothing is reset on disk, so nothing says so.
    EXPECT_TRUE(boxes.shown.empty()) << c.what;
    EXPECT_EQ(Notices(r), Keys{"SAVE_NOT_KEPT"}) << c.what;
    EXPECT_FALSE(r.Save()) << c.what;
    // The save is refused and the file on disk stays the damaged one.
    EXPECT_TRUE(testenv::ReadFile(longPath) == f) << c.what;
  }
}

TEST_F(RmsTest, ADamagedCopyNeverReplacesAnEarlierOne) {
  const std::string good = MakeGoodFile();
  std::vector<std::string> damaged;
  // Three damaged loads in a row: each copy takes the next free name, .damaged, then .damaged.2,
  // then .damaged.3, and no copy replaces an earlier one.
  for (int i = 0; i < 3; ++i) {
    std::string f = good;
    f[20 + i] ^= 1;
    damaged.push_back(f);
    testenv::WriteFile(path, f);
    Boxes boxes;
    TestRMS r(path);
    EXPECT_FALSE(r.Load());
  }
  EXPECT_EQ(testenv::ReadFile(path + ".damaged"), damaged[0]);
  EXPECT_EQ(testenv::ReadFile(path + ".damaged.2"), damaged[1]);
  EXPECT_EQ(testenv::ReadFile(path + ".damaged.3"), damaged[2]);
  // A folder or a link under the next name is passed over as well.
  std::filesystem::create_directory(path + ".damaged.4");
  std::filesystem::create_symlink(dir + "/nowhere", path + ".damaged.5");
  std::string f = good;
  f[30] ^= 1;
  testenv::WriteFile(path, f);
  Boxes boxes;
  TestRMS r(path);
  EXPECT_FALSE(r.Load());
  EXPECT_EQ(testenv::ReadFile(path + ".damaged.6"), f);
  // The link's target was never created, so nothing was written through the link.
  EXPECT_FALSE(std::filesystem::exists(dir + "/nowhere"));
}

TEST_F(RmsTest, AStartEndedBeforeItsFirstSaveLeavesNoSecondSameCopy) {
  const std::string good = MakeGoodFile();
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* extra;  // the sections the store reads
  };
  const Case cases[] = {
      {"checksum", [](std::string& f) { f[20] ^= 1; }, "GAMEDATA"},
      {"header", [](std::string& f) { PutU32(f, 4, 127); Seal(f); }, "GAMEDATA"},
      {"game sections", [](std::string&) {}, "OTHERTAG"},
  };
  for (const Case& c : cases) {
    std::string f = good;
    c.damage(f);
    testenv::WriteFile(path, f);
    Boxes boxes;
    // Each start ends (killed) between its copy and its save; the copies before the first free
    // name are looked at, not only the first.
    testenv::WriteFile(path + ".damaged", "an older damaged file");
    // A hook returning false makes every save stop before it replaces the file, as in a start
    // ended between its copy and its save.
    GameRMS::SetCommitHook([](const std::string&) { return false; });
    for (int start = 0; start < 3; ++start) {
      LogCapture log;
      TestRMS r(path);
      r.extra = c.extra;
      EXPECT_FALSE(r.Load()) << c.what;
      // The first start makes the copy; each later start finds an equal copy and names it instead
      // of making .damaged.3.
      EXPECT_TRUE(log.Has(start == 0 ? "The damaged save file was kept as " + path + ".damaged.2"
                                     : "The damaged save file is kept as " + path + ".damaged.2 already"))
          << c.what << "\n" << log.All();
    }
    GameRMS::SetCommitHook(nullptr);
    EXPECT_EQ(testenv::ReadFile(path), f) << c.what;
    EXPECT_TRUE(testenv::ReadFile(path + ".damaged.2") == f) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged.3")) << c.what;
    // The start that saves replaces the file; the copy stays.
    TestRMS r(path);
    r.extra = c.extra;
    EXPECT_FALSE(r.Load()) << c.what;
    EXPECT_NE(testenv::ReadFile(path), f) << c.what;
    EXPECT_TRUE(testenv::ReadFile(path + ".damaged.2") == f) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged.3")) << c.what;
    std::filesystem::remove(path + ".damaged");
    std::filesystem::remove(path + ".damaged.2");
  }
}

TEST_F(RmsTest, ASaveThatFailsIsToldOnceAndTriedAgainAtTheNextSave) {
  struct Case {
    const char* what;
    std::function<void()> fault, mend;
    int32_t code;
  };
  // Each case is a fault with its mend and the error code a save gets: a full disk (the size limit
  // below), a folder at the file's path, or the save's folder renamed away.
  const Case cases[] = {
      {"a full disk", [] {}, [] {}, GameRMS::ERR_WRITE},
      {"a folder in the file's place", [&] {
         std::filesystem::rename(path, path + ".aside");
         std::filesystem::create_directories(path + "/inside");
       },
       [&] {
         std::filesystem::remove_all(path);
         std::filesystem::rename(path + ".aside", path);
       },
       GameRMS::ERR_WRITE},
      {"the folder gone", [&] { std::filesystem::rename(dir, dir + "_gone"); },
       [&] { std::filesystem::rename(dir + "_gone", dir); }, GameRMS::ERR_OPEN_WRITE},
  };
  for (const Case& c : cases) {
    const std::string good = MakeGoodFile();
    LogCapture log;
    TestRMS r(path);
    ASSERT_TRUE(r.Load());
    r.AddProfile("bert", "", "english");
    {
      // Only the full-disk case is size-limited; ~0ul sets the limit so high that it never
      // applies.
      FileSizeLimit full(std::strcmp(c.what, "a full disk") == 0 ? 4096 : ~0ul);
      c.fault();
      EXPECT_FALSE(r.Save()) << c.what;
      EXPECT_EQ(r.errors.back(), c.code) << c.what;
      // The play the failed save did not write is still marked as unsaved.
      EXPECT_TRUE(r.HasUnsavedPlay());
      EXPECT_EQ(Notices(r), Keys{"SAVE_FAILED"}) << c.what;
      // Once until a save succeeds: later failures are not told again, nor logged again.
      r.SetInt(9, 3);
      EXPECT_FALSE(r.Save()) << c.what;
      EXPECT_FALSE(r.Save()) << c.what;
      EXPECT_EQ(Notices(r), Keys{}) << c.what;
      // Three failed saves give one log line naming the file.
      EXPECT_EQ(log.Count(" save file " + path), 1) << log.All();
      // The menu's load does not read the file over the play.
      EXPECT_FALSE(r.Load()) << c.what;
      EXPECT_EQ(r.GetProfileC(), 2) << c.what;
      EXPECT_TRUE(log.Has("is not read again")) << log.All();
      c.mend();
      // The failed saves left the good file untouched.
      EXPECT_EQ(testenv::ReadFile(path), good) << c.what;
    }
    EXPECT_TRUE(r.Save()) << c.what;
    EXPECT_FALSE(r.HasUnsavedPlay());
    // The first save to succeed logs how many further failures went unlogged, once.
    EXPECT_EQ(log.Count(" more times the same way"), 1) << log.All();
    TestRMS disk(path);
    EXPECT_TRUE(disk.Load()) << c.what;
    EXPECT_EQ(disk.GetNameFromID(1), "bert") << c.what;
    EXPECT_EQ(disk.GetInt(9), 3) << c.what;
    // A failure after that success is told again.
    {
      // After a success, a new failure is told again.
      FileSizeLimit full(4096);
      EXPECT_FALSE(r.Save());
    }
    EXPECT_EQ(Notices(r), Keys{"SAVE_FAILED"}) << c.what;
    std::filesystem::remove(path);
  }
}

TEST_F(RmsTest, ACurrentProfileOutOfRangeFallsBackToTheFirstAndIsSaved) {
  struct Case {
    int32_t count, current, taken;
    bool logged;
  };
  // Each case gives count, stored current, current expected, logged: 99, -1 and 2 are out of range
  // for two profiles and are replaced by 0; 1 is in range; with no profiles at all, 5 is kept and
  // nothing is logged.
  const Case cases[] = {{2, 99, 0, true}, {2, -1, 0, true}, {2, 2, 0, true}, {2, 1, 1, false}, {0, 5, 5, false}};
  for (const Case& c : cases) {
    std::string f = MakeGoodFile();
    PutU32(f, 276, static_cast<uint32_t>(c.count));
    PutU32(f, 280, static_cast<uint32_t>(c.current));
    Seal(f);
    testenv::WriteFile(path, f);
    LogCapture log;
    TestRMS r(path);
    EXPECT_TRUE(r.Load()) << c.current;
    EXPECT_EQ(r.GetCurrentProfile(), c.taken) << c.current;
    EXPECT_EQ(log.Has("The current profile " + std::to_string(c.current) + " in save file " + path +
                      " is out of range; taking the first profile"),
              c.logged)
        << c.current << "\n" << log.All();
    // Taken, it is on disk at once, and its play is saved from then on.
    TestRMS disk(path);
    EXPECT_TRUE(disk.Load());
    EXPECT_EQ(disk.GetCurrentProfile(), c.taken) << c.current;
    // The file is rewritten at load exactly when the current profile had to be replaced.
    EXPECT_EQ(testenv::ReadFile(path) == f, !c.logged) << c.current;
    // With no profiles there is no play to save.
    if (c.count > 0) {
      r.SetInt(9, 99);
      ASSERT_TRUE(r.Save());
      TestRMS played(path);
      played.Load();
      EXPECT_EQ(played.GetInt(9), 99) << c.current;
    }
    std::filesystem::remove(path);
  }
}

TEST_F(RmsTest, TextFieldsAndLanguageFromFileAreChecked) {
  std::string f = MakeGoodFile();
  // The name field is filled with no terminator; it is read as 249 characters, one short of the
  // field.
  for (size_t i = 0; i < 250; ++i) f[284 + i] = 'n';       // name without a terminator
  for (size_t i = 0; i < 250; ++i) f[26 + i] = '\0';
  // A language field holding more than a known name is not taken; the store reads it as empty.
  const std::string lang = "english'); os.exit(); --";
  f.replace(26, lang.size(), lang);
  Seal(f);
  testenv::WriteFile(path, f);
  TestRMS r(path);
  EXPECT_TRUE(r.Load());
  EXPECT_EQ(r.GetNameFromID(0), std::string(249, 'n'));
  EXPECT_EQ(r.GetLanguage(), "");
  // The file itself is left as it was.
  EXPECT_EQ(testenv::ReadFile(path), f);
}

TEST_F(RmsTest, LanguageMustBeAKnownName) {
  TestRMS r(path);
  r.Load();
  // Every name in the accepted list is taken exactly as written.
  for (const char* ok : {"chinese", "german", "english", "spanish", "french", "japanese", "korean", "dutch",
                         "portuguese", "swedish"}) {
    EXPECT_TRUE(r.SetLanguage(ok)) << ok;
    EXPECT_EQ(r.GetLanguage(), ok);
    EXPECT_EQ(r.GetLanguageFromID(3), ok);
  }
  // Empty, unknown, path-like, capitalised or padded names are refused, and the last language
  // accepted stays.
  for (const char* bad : {"", "klingon", "../english", "English", "english "}) {
    EXPECT_FALSE(r.SetLanguage(bad)) << bad;
    EXPECT_EQ(r.GetLanguage(), "swedish");
  }
}

TEST_F(RmsTest, SevenProfilesAtMost) {
  LogCapture log;
  TestRMS r(path);
  r.Load();
  // Each new profile becomes current, so after seven adds the current one is index 6.
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(r.AddProfile("p" + std::to_string(i), "", "english"));
  EXPECT_EQ(r.GetCurrentProfile(), 6);
  // An eighth is refused and logged, and the count stays at seven.
  EXPECT_FALSE(r.AddProfile("eighth", "", "english"));
  EXPECT_EQ(r.GetProfileC(), 7);
  EXPECT_NE(log.All().find("Unable to add a profile.. delete one first!"), std::string::npos);
  EXPECT_NE(log.All().find("Adding profile p3 [ ] to index 3"), std::string::npos);
}

TEST_F(RmsTest, TooLongTextsLeaveTheCountAlone) {
  TestRMS r(path);
  r.Load();
  // A 250-character name is refused without changing the count or the current profile; 249
  // characters, in the name and in the location, is accepted.
  EXPECT_FALSE(r.AddProfile(std::string(250, 'a'), "", "english"));
  EXPECT_EQ(r.GetProfileC(), 0);
  EXPECT_EQ(r.GetCurrentProfile(), 0);
  EXPECT_FALSE(r.ProfileValid());
  EXPECT_TRUE(r.AddProfile(std::string(249, 'a'), "", std::string(249, 'l')));
  EXPECT_EQ(r.GetName(), std::string(249, 'a'));
}

TEST_F(RmsTest, CheatWordFlagsProfileAndStaysOutOfTheLog) {
  LogCapture log;
  TestRMS r(path);
  r.Load();
  ASSERT_TRUE(r.AddProfile("honest", "", "english"));
  EXPECT_FALSE(r.IsCheating());
  // The cheat word is matched whatever its letter case.
  ASSERT_TRUE(r.AddProfile("My_Pet_Is_LAZY", "", "english"));
  EXPECT_TRUE(r.IsCheating());
  // Neither the name given nor the cheat word itself reaches the log.
  EXPECT_EQ(log.All().find("My_Pet_Is_LAZY"), std::string::npos);
  EXPECT_EQ(log.All().find(kDefaultCheatName), std::string::npos);
}

// The smallest application: only its configuration and cheat word are used.
class TestApp : public testapp::MinimalApp {
 public:
  // No window handler; only the app's configuration and its cheat word are read, through
  // g_pGameApp.
  explicit TestApp(const std::string& logPath) : MinimalApp(nullptr, logPath, "corvane_brask.rms") {}
  std::string GetCheatName() override { return "apps_word"; }
};

TEST_F(RmsTest, CheatWordComesFromConfigThenApplication) {
  struct Case {
    const char* config;  // null: no config file
    const char* cheat;
    const char* honest;
  } cases[] = {
      {nullptr, "APPS_WORD", kDefaultCheatName},
      {"Config = { SaveFile = 'x' }", "apps_word", kDefaultCheatName},
      {"Config = { CheatName = 'Open_Sesame' }", "open_sesame", "apps_word"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    TestApp app(dir + "/app.log");
    if (c.config) {
      testenv::WriteFile(dir + "/config.ini", c.config);
      ASSERT_TRUE(app.m_config.Load(dir + "/config.ini"));
    }
    g_pGameApp = &app;
    TestRMS r(path);
    r.Load();
    ASSERT_TRUE(r.AddProfile(c.honest, "", "english"));
    EXPECT_FALSE(r.IsCheating()) << c.honest;
    ASSERT_TRUE(r.AddProfile(c.cheat, "", "english"));
    EXPECT_TRUE(r.IsCheating()) << c.cheat;
    g_pGameApp = nullptr;
    // The cheat word used is never logged.
    EXPECT_EQ(log.All().find(c.cheat), std::string::npos);
    std::filesystem::remove(path);
  }
}

TEST_F(RmsTest, DeleteProfileMovesLaterOnesDown) {
  TestRMS r(path);
  r.Load();
  for (int i = 0; i < 5; ++i) {
    r.AddProfile("p" + std::to_string(i), "", "english");
    r.SetInt(0, i);
  }
  r.SetProfile(4);
  // Deleting index 2 moves p3 and p4 down by one; the current profile moves with them from 4 to 3,
  // and the freed last slot is cleared.
  r.DeleteProfile(2);
  EXPECT_EQ(r.GetProfileC(), 4);
  EXPECT_EQ(r.GetCurrentProfile(), 3);
  EXPECT_EQ(r.GetNameFromID(2), "p3");
  EXPECT_EQ(r.GetNameFromID(3), "p4");
  EXPECT_EQ(r.GetInt(0), 4);
  EXPECT_EQ(r.GetBlock().profiles[4].name[0], '\0');
  // An index beyond the profiles is ignored.
  r.DeleteProfile(9);
  EXPECT_EQ(r.GetProfileC(), 4);
  r.SetProfile(0);
  // Deleting the current profile leaves none current: -1, with an empty name and an english
  // location.
  r.DeleteProfile(0);
  EXPECT_EQ(r.GetCurrentProfile(), -1);
  EXPECT_FALSE(r.ProfileValid());
  EXPECT_EQ(r.GetName(), "");
  EXPECT_EQ(r.GetLocation(), "english");
}

TEST_F(RmsTest, AccessorsOutOfRange) {
  TestRMS r(path);
  r.Load();
  // With no profile, trophies read -1 and ranks read 0.
  EXPECT_EQ(r.GetTrophyValue(0), -1);  // no profile yet
  EXPECT_EQ(r.GetRank(0), 0);
  EXPECT_FALSE(r.IsCheating());
  EXPECT_EQ(r.GetCurrentProfileRecord(), nullptr);
  r.AddProfile("a", "", "english");
  EXPECT_NE(r.GetCurrentProfileRecord(), nullptr);
  // Out-of-range ints read 0 and sets to them are ignored.
  EXPECT_EQ(r.GetInt(3000), 0);
  EXPECT_EQ(r.GetInt(-1), 0);
  r.SetInt(3000, 5);
  r.SetInt(-1, 5);
  EXPECT_EQ(r.GetTrophyValue(1000), -1);
  // Once a profile exists, a rank outside the table reads 100.
  EXPECT_EQ(r.GetRank(2000), 100);
  EXPECT_EQ(r.GetRank(-1), 100);
  EXPECT_EQ(r.GetNameFromID(7), "");
  EXPECT_EQ(r.GetNameFromID(-1), "");
  // Volumes are clamped to 0 through 100.
  r.SetSoundVolume(150.0f);
  EXPECT_EQ(r.GetSoundVolume(), 100.0f);
  r.SetSoundVolume(-5.0f);
  EXPECT_EQ(r.GetSoundVolume(), 0.0f);
  // With false the name match ignores letter case; with true it does not.
  EXPECT_TRUE(r.ProfileNameExists("A", false));
  EXPECT_FALSE(r.ProfileNameExists("A", true));
}

TEST_F(RmsTest, ProfileNameValidity) {
  TestRMS r(path);
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"", false},
      {"   ", false},
      {"\t\xFF ", false},
      {" x ", true},
      {std::string(248, 'a'), true},
      {std::string(249, 'a'), false},
  };
  for (auto& c : cases) EXPECT_EQ(r.IsValidProfileName(c.name), c.valid) << c.name.size();
  EXPECT_TRUE(r.IsValidProfileNameW(u"J\u00f6rg"));
  EXPECT_FALSE(r.IsValidProfileNameW(u"  "));
}

TEST_F(RmsTest, FailedSavesLeaveTheOldFile) {
  const std::string good = MakeGoodFile();
  {
    TestRMS r(path);
    ASSERT_TRUE(r.Load());
    r.AddProfile("bert", "", "english");
    // A failing game section ends the save with code 10, before the old file is touched or a
    // temporary is left.
    r.failSaveExtra = true;
    EXPECT_FALSE(r.Save());
    EXPECT_EQ(r.errors, std::vector<int32_t>{10});
    EXPECT_EQ(testenv::ReadFile(path), good);
    EXPECT_EQ(TempFiles(), 0u);
  }
  {
    // Interrupted once the new file is complete beside the old one.
    TestRMS r(path);
    ASSERT_TRUE(r.Load());
    r.AddProfile("carl", "", "english");
    std::string seenTemp;
    // The hook gets the temporary's path and, by returning false, stops the save just before the
    // temporary would replace the file.
    GameRMS::SetCommitHook([&](const std::string& temp) {
      seenTemp = temp;
      return false;
    });
    EXPECT_FALSE(r.Save());
    GameRMS::SetCommitHook(nullptr);
    // The temporary is beside the file, in the same folder, and is already complete.
    EXPECT_EQ(std::filesystem::path(seenTemp).parent_path(), std::filesystem::path(path).parent_path());
    EXPECT_EQ(testenv::ReadFile(seenTemp).size(), kBlock + 8);
    EXPECT_EQ(testenv::ReadFile(path), good);
    TestRMS reread(path);
    EXPECT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetProfileC(), 1);
  }
  {
    // In a folder that does not exist, writing the defaults fails too: 1 for the missing file,
    // then 9.
    TestRMS r(dir + "/missing_folder/save.rms");
    r.Load();
    EXPECT_EQ(r.errors, (std::vector<int32_t>{1, 9}));
    EXPECT_FALSE(r.Save());
  }
}

TEST_F(RmsTest, UnreadableFileIsNeitherResetNorOverwritten) {
  struct Case {
    const char* what;
    std::function<bool()> make;  // false: the fault cannot be made here
    std::string cause;           // in the log line
  };
  const Case cases[] = {
      // A folder in the file's place: it is there, and every read of it fails.
      {"a folder", [&] { return std::filesystem::create_directories(path + "/inside"); }, "not a regular file"},
      // A FIFO would hold a blocking open until a writer came.
      {"a FIFO", [&] { return mkfifo(path.c_str(), 0600) == 0; }, "not a regular file"},
      // Mode 000 stops every reader but root.
      {"mode 000",
       [&] {
         testenv::WriteFile(path, "the player's profiles");
         chmod(path.c_str(), 0);
         return access(path.c_str(), R_OK) != 0;
       },
       std::strerror(EACCES)},
  };
  for (const Case& c : cases) {
    // A fault that cannot be made here is cleaned up and skipped.
    if (!c.make()) {
      std::filesystem::remove_all(path);
      continue;
    }
    LogCapture log;
    TestRMS r(path);
    EXPECT_FALSE(r.Load()) << c.what;
    EXPECT_TRUE(r.IsLoaded());
    EXPECT_EQ(r.errors, std::vector<int32_t>{1}) << c.what;
    // The file is neither reset to defaults nor copied aside.
    EXPECT_FALSE(log.Has("Recreating"));
    EXPECT_TRUE(log.Has("Unable to read save file")) << log.All();
    EXPECT_TRUE(log.Has(c.cause)) << log.All();
    // The player is told, once.
    EXPECT_EQ(Notices(r), Keys{"SAVE_UNREADABLE"}) << c.what;
    EXPECT_EQ(r.GetProfileC(), 0);
    EXPECT_TRUE(r.AddProfile("anna", "", "english"));
    // Play on the defaults is never saved over the unreadable file, and the refusal is not told a
    // second time.
    EXPECT_FALSE(r.Save());
    EXPECT_EQ(Notices(r), Keys{}) << c.what;
    // The menu's load keeps what is played on defaults.
    EXPECT_FALSE(r.Load());
    EXPECT_EQ(r.GetName(), "anna") << c.what;
    EXPECT_EQ(TempFiles(), 0u);
    // Each fault is still in place afterwards: the folder with its content, the FIFO, or the file
    // with its original bytes.
    if (std::filesystem::is_directory(path)) {
      EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    } else if (std::filesystem::is_fifo(path)) {
      // Still the FIFO: nothing was saved over it.
    } else {
      chmod(path.c_str(), 0600);
      EXPECT_EQ(testenv::ReadFile(path), "the player's profiles");
    }
    std::filesystem::remove_all(path);
  }
}

TEST_F(RmsTest, HugeFileIsTakenAsDamagedWithoutReadingItAll) {
  testenv::WriteFile(path, "x");
  // 70 MiB is judged damaged by its size alone (code 6 and a box), the defaults replace it, and
  // the copy keeps the full size.
  std::filesystem::resize_file(path, std::uintmax_t(70) << 20);  // sparse: cheap to make
  Boxes boxes;
  TestRMS r(path);
  EXPECT_FALSE(r.Load());
  EXPECT_EQ(r.errors, std::vector<int32_t>{6});
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(std::filesystem::file_size(path), kBlock + r.extra.size());
  EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), std::uintmax_t(70) << 20);
}

TEST_F(RmsTest, VolumesFromTheFileAreCheckedBeforeUse) {
  const std::string good = MakeGoodFile();
  struct Case {
    float sound, music;
    float wantSound, wantMusic;
  };
  const float nan = std::nanf("");
  // NaN of either sign and values above 100 read as 100, values below 0 read as 0, and values in
  // range are kept.
  const Case cases[] = {{nan, -nan, 100.0f, 100.0f}, {1e30f, -3.0f, 100.0f, 0.0f}, {55.0f, 0.5f, 55.0f, 0.5f}};
  for (const Case& c : cases) {
    std::string f = good;
    PutU32(f, 18, std::bit_cast<uint32_t>(c.sound));
    PutU32(f, 22, std::bit_cast<uint32_t>(c.music));
    Seal(f);
    testenv::WriteFile(path, f);
    TestRMS r(path);
    EXPECT_TRUE(r.Load());
    EXPECT_EQ(r.GetSoundVolume(), c.wantSound) << c.sound;
    EXPECT_EQ(r.GetMusicVolume(), c.wantMusic) << c.music;
  }
  TestRMS r(path);
  r.Load();
  // A NaN set is ignored, leaving the 55 loaded from the last case's file.
  r.SetSoundVolume(nan);
  EXPECT_EQ(r.GetSoundVolume(), 55.0f);
}

TEST_F(RmsTest, StaleTemporariesOfTheSaveAreRemovedAtLoad) {
  const std::string good = MakeGoodFile();
  // The save's name plus one dot and six characters, the same after .damaged, are temporaries and
  // are removed at load.
  const std::vector<std::string> stale = {"corvane_brask.rms.Ab3x9Z", "corvane_brask.rms.000000",
                                          "corvane_brask.rms.damaged.Ab3x9Z"};
  // Names that only look alike are kept: a seven-character suffix, another save's name, the
  // numbered copies, and a suffix on a numbered copy.
  const std::vector<std::string> kept = {"corvane_brask.rms.bak", "other.rms.Ab3x9Z", "corvane_brask.rms.Ab3x9Z7",
                                         "corvane_brask.rms.damaged", "corvane_brask.rms.damaged.2",
                                         "corvane_brask.rms.damaged.2.Ab3x9Z"};
  for (const auto& n : stale) testenv::WriteFile(dir + "/" + n, "half");
  for (const auto& n : kept) testenv::WriteFile(dir + "/" + n, "mine");
  TestRMS r(path);
  EXPECT_TRUE(r.Load());
  for (const auto& n : stale) EXPECT_FALSE(std::filesystem::exists(dir + "/" + n)) << n;
  for (const auto& n : kept) EXPECT_EQ(testenv::ReadFile(dir + "/" + n), "mine") << n;
  EXPECT_EQ(testenv::ReadFile(path), good);
}

TEST_F(RmsTest, MemoryLoadAndSaveJudgeLikeTheDisk) {
  const std::string good = MakeGoodFile();
  Boxes boxes;
  TestRMS r(dir + "/memory.rms");
  // Memory loads and saves use the same layout and checks as the file: a good file round-trips
  // byte for byte.
  EXPECT_TRUE(r.LoadFromMemory(reinterpret_cast<const uint8_t*>(good.data()), good.size()));
  EXPECT_EQ(r.GetNameFromID(0), "anna");
  std::vector<uint8_t> out;
  ASSERT_TRUE(r.SaveToMemory(out));
  EXPECT_EQ(std::string(out.begin(), out.end()), good);
  // Cutting 9 bytes makes it damaged, with the same code 6 as on disk.
  EXPECT_FALSE(r.LoadFromMemory(out.data(), out.size() - 9));
  EXPECT_EQ(r.errors, std::vector<int32_t>{6});
}

}  // namespace
