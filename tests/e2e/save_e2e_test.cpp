// A damaged save met by a player in the real program (tests/fixtures/e2e/save_driver.lua): the
// game's sections cut short, the current profile out of range and one held item's entry in the
// item table broken. The game tells once that the save was damaged, keeps the file beside it,
// plays on and saves; the item the table lost stays in the save and is back once the table is
// good again. A player between two damaged ones plays on with everything kept. Saves that
// cannot be written (a full disk) or read (a folder in the file's place) are told in the game,
// and the file on disk stays as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "e2e/e2e_harness.h"
#include "foundation/little_endian.h"
#include "game/zav_rms.h"
#include "support/test_env.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

constexpr const char* kSaveName = "corvane_brask.rms";

// Mira has played the bedroom and stands in the workshop holding its gear and oil can; Bo
// has just begun. With `before`, a player of that name who has played the bedroom comes first.
std::string PlayedSave(const fs::path& folder, const std::string& before = "") {
  fs::create_directories(folder);
  const std::string path = (folder / kSaveName).string();
  ZAVRMS rms(path);
  rms.Load();
  if (!before.empty()) {
    rms.AddProfile(before, "", "english");
    ZAVRMS::ProfileData& first = *rms.GetProfileData(0);
    first.roomPath = "rooms/bedroom.lua";
    first.rooms.push_back({"bedroom", 0, 0, 0, {}});
    first.inventory = {{"rm001_key", 1, 1}};
  }
  const int32_t at = rms.GetProfileC();
  rms.AddProfile("Mira", "", "english");
  rms.SetInt(51, 1);    // the game was started
  rms.SetInt(650, 1);   // the fairy has joined
  ZAVRMS::ProfileData& mira = *rms.GetProfileData(at);
  mira.roomPath = "rooms/workshop.lua";
  mira.rooms.push_back({"bedroom", 0, 0, 0, {}});
  ZAVRMS::RoomRecord workshop{"workshop", 0, 0, 0, {}};
  for (const char* taken : {"rm002_gear", "rm002_oilcan"}) workshop.items.push_back({taken, taken});
  mira.rooms.push_back(workshop);
  mira.inventory = {{"rm002_gear", 1, 1}, {"rm002_oilcan", 1, 2}};
  rms.AddProfile("Bo", "", "english");
  rms.SetProfile(at);
  EXPECT_TRUE(rms.Save());
  return testenv::ReadFile(path);
}

void Seal(std::string& bytes) {
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  uint32_t sum = 0;
  GameRMS::ComputeChecksum(data, bytes.size(), sum);
  util::PutLE32(data + GameRMS::kChecksumOffset, sum);
}

// The file with its last byte cut and its current profile 99, sealed again.
std::string Damaged(std::string bytes) {
  bytes.pop_back();
  util::PutLE32(reinterpret_cast<uint8_t*>(bytes.data()) + 280, 99);
  Seal(bytes);
  return bytes;
}

// The save of PlayedSave(folder, "Ada") with Ada's and Bo's sections of a newer version.
std::string AroundMiraDamaged(const fs::path& folder) {
  std::string bytes = PlayedSave(folder, "Ada");
  std::string bo;  // an empty player's section: tag, version, no room path, no rooms, no inventory
  for (int32_t v : std::initializer_list<int32_t>{ZAVRMS::TAG_PROFILE, 1}) bo.append(reinterpret_cast<const char*>(&v), 4);
  bo.append(ZAVRMS::kNameSize, '\0');
  for (int32_t v : std::initializer_list<int32_t>{ZAVRMS::TAG_ROOMS, 1, 0, ZAVRMS::TAG_INVENTORY, 1, 0})
    bo.append(reinterpret_cast<const char*>(&v), 4);
  const size_t mira = bytes.find("rooms/workshop.lua") - 8;
  for (const size_t section : {size_t(GameRMS::kBlockSize), bytes.find(bo, mira)})
    util::PutLE32(reinterpret_cast<uint8_t*>(bytes.data()) + section + 4, 2);
  Seal(bytes);
  return bytes;
}

TEST(SaveEndToEnd, ADamagedSaveIsToldOnceKeptBesideAndPlayedOnWithNothingLost) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  std::string damaged;
  RunOptions first;
  // The gear's entry of the item table holds a number for its name.
  first.patches = {{"infos/items.lua", "StringID = \"rm002_gear\"", "StringID = 42"}};
  first.before = [&](const fs::path& work) {
    const fs::path folder = work / "home" / kSaveFolder;
    damaged = Damaged(PlayedSave(folder));
    testenv::WriteFile((folder / kSaveName).string(), damaged);
  };
  const Played run = Play("e2e_save_damaged", "e2e/save_driver.lua", first);
  EXPECT_TRUE(InOrder(run.log, {"The current profile 99 in save file", "is out of range; taking the first profile",
                                "The save's unlock flags are cut short", "could not be read whole",
                                "The damaged save file was kept as",
                                "E2E: menu message=true player=Mira profile=0 of 2",
                                "E2E: message Save damaged: Part of your saved game could not be read.",
                                "E2E: continued in workshop=true gear=false oilcan=true", "E2E: in bedroom=true",
                                "E2E: done"}))
      << run.log;
  EXPECT_EQ(testenv::ReadFile((run.save / (std::string(kSaveName) + ".damaged")).string()), damaged);
  EXPECT_GE(CountWhite((run.shots / "damaged_message.bmp").string(), {314, 340, 398, 56}), 300);

  // What the game wrote: Mira current, her play and both her items saved.
  const std::string saved = (run.save / kSaveName).string();
  {
    ZAVRMS after(saved);
    EXPECT_TRUE(after.Load());
    EXPECT_EQ(after.GetProfileC(), 2);
    EXPECT_EQ(after.GetName(), "Mira");
    EXPECT_EQ(after.GetInt(9), 1);
    std::vector<std::string> keys;
    for (const ZAVRMS::InventoryRecord& r : after.GetProfileData(0)->inventory) keys.push_back(r.itemKey);
    EXPECT_EQ(keys, (std::vector<std::string>{"rm002_oilcan", "rm002_gear"}));
    EXPECT_EQ(after.GetProfileData(0)->roomPath, "rooms/bedroom.lua");
    EXPECT_EQ(after.GetUnlockFlag(ZAVRMS::kUnlockAnimatedCursor), 1);
  }

  // The next start, with the item table good again: no message, the gear back in the bar.
  const std::string kept = testenv::ReadFile(saved);
  RunOptions second;
  second.before = [&](const fs::path& work) {
    fs::create_directories(work / "home" / kSaveFolder);
    testenv::WriteFile((work / "home" / kSaveFolder / kSaveName).string(), kept);
  };
  const Played again = Play("e2e_save_again", "e2e/save_driver.lua", second);
  EXPECT_TRUE(InOrder(again.log, {"E2E: menu message=false player=Mira profile=0 of 2",
                                  "E2E: continued in workshop=false gear=true oilcan=true", "E2E: done"}))
      << again.log;
  EXPECT_EQ(again.log.find("could not be read whole"), std::string::npos);
  EXPECT_FALSE(fs::exists(again.save / (std::string(kSaveName) + ".damaged")));
  ZAVRMS last((again.save / kSaveName).string());
  EXPECT_TRUE(last.Load());
  EXPECT_EQ(last.GetInt(9), 2);
}

TEST(SaveEndToEnd, APlayerBetweenTwoDamagedOnesPlaysOnWhole) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  std::string damaged;
  RunOptions options;
  options.before = [&](const fs::path& work) {
    const fs::path folder = work / "home" / kSaveFolder;
    damaged = AroundMiraDamaged(folder);
    testenv::WriteFile((folder / kSaveName).string(), damaged);
  };
  const Played run = Play("e2e_save_two_damaged", "e2e/save_driver.lua", options);
  EXPECT_TRUE(InOrder(run.log, {"could not be read whole", "The damaged save file was kept as",
                                "E2E: menu message=true player=Mira profile=1 of 3",
                                "E2E: message Save damaged: Part of your saved game could not be read.",
                                "E2E: continued in workshop=true gear=true oilcan=true", "E2E: in bedroom=true",
                                "E2E: done"}))
      << run.log;
  EXPECT_EQ(testenv::ReadFile((run.save / (std::string(kSaveName) + ".damaged")).string()), damaged);
  // Mira's play is saved whole beside what was read of the others.
  ZAVRMS after((run.save / kSaveName).string());
  EXPECT_TRUE(after.Load());
  EXPECT_EQ(after.GetProfileC(), 3);
  EXPECT_EQ(after.GetNameFromID(1), "Mira");
  const ZAVRMS::ProfileData& mira = *after.GetProfileData(1);
  EXPECT_EQ(mira.roomPath, "rooms/bedroom.lua");
  std::vector<std::string> rooms, keys;
  for (const ZAVRMS::RoomRecord& r : mira.rooms) rooms.push_back(r.name);
  for (const ZAVRMS::InventoryRecord& r : mira.inventory) keys.push_back(r.itemKey);
  std::sort(rooms.begin(), rooms.end());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(rooms, (std::vector<std::string>{"bedroom", "workshop"}));
  EXPECT_EQ(keys, (std::vector<std::string>{"rm002_gear", "rm002_oilcan"}));
  EXPECT_TRUE(after.GetProfileData(0)->rooms.empty());
}

// The save of PlayedSave(folder, "Ada") with Ada's section and the last, unused one of a newer
// version, and 64 zero bytes behind the flags, sealed again.
std::string DamagedAtBothEnds(const fs::path& folder) {
  std::string bytes = PlayedSave(folder, "Ada");
  const size_t last = bytes.size() - ZAVRMS::kUnlockCount * 4 - (8 + ZAVRMS::kNameSize + 24);
  for (const size_t section : {size_t(GameRMS::kBlockSize), last})
    util::PutLE32(reinterpret_cast<uint8_t*>(bytes.data()) + section + 4, 2);
  bytes.append(64, '\0');
  Seal(bytes);
  return bytes;
}

TEST(SaveEndToEnd, DamageAtBothEndsCostsOnlyTheDamagedPlayerAndTheMessageNamesIt) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  RunOptions options;
  options.before = [&](const fs::path& work) {
    const fs::path folder = work / "home" / kSaveFolder;
    testenv::WriteFile((folder / kSaveName).string(), DamagedAtBothEnds(folder));
  };
  const Played run = Play("e2e_save_both_ends", "e2e/save_driver.lua", options);
  EXPECT_TRUE(InOrder(run.log, {"bytes after its unlock flags", "could not be read whole",
                                "E2E: menu message=true player=Mira profile=1 of 3",
                                "E2E: message Save damaged: Part of your saved game could not be read. Lost in whole "
                                "or in part: the rooms and inventory of Ada. Everything else was kept",
                                "E2E: continued in workshop=true gear=true oilcan=true", "E2E: done"}))
      << run.log;
  ZAVRMS after((run.save / kSaveName).string());
  EXPECT_TRUE(after.Load());
  EXPECT_EQ(after.GetNameFromID(1), "Mira");
  EXPECT_EQ(after.GetProfileData(1)->rooms.size(), 2u);
  EXPECT_EQ(after.GetProfileData(1)->inventory.size(), 2u);
  EXPECT_TRUE(after.GetProfileData(0)->rooms.empty());
}

// A small tmpfs mounted at a folder for a test's span (needs the right to mount).
class SmallDisk {
 public:
  SmallDisk(const fs::path& at, size_t bytes) : m_at(at) {
    fs::create_directories(at);
    const std::string options = "size=" + std::to_string(bytes);
    m_mounted = mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (m_mounted) umount2(m_at.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return m_mounted; }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

 private:
  fs::path m_at;
  bool m_mounted = false;
};

TEST(SaveEndToEnd, ASaveOnAFullDiskIsToldOnceAndThePlayStaysInTheGame) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  {
    SmallDisk probe(fs::path(testenv::MakeTempDir("mount_probe")) / "disk", 65536);
    if (!probe.Mounted()) GTEST_SKIP() << "no right to mount a small tmpfs here";
  }
  // The save folder a small disk: the save, and room for the log but not for another save.
  std::unique_ptr<SmallDisk> disk, shotDisk;
  std::string saved;
  RunOptions options;
  options.before = [&](const fs::path& work) {
    const fs::path folder = work / "home" / kSaveFolder;
    const fs::path made = work / "made";
    saved = PlayedSave(made);
    disk = std::make_unique<SmallDisk>(folder, 1 << 20);
    ASSERT_TRUE(disk->Mounted());
    // The test's screenshots, which would not fit, lie on a disk of their own (a link would not be
    // followed).
    shotDisk = std::make_unique<SmallDisk>(folder / kShotFolder, size_t(32) << 20);
    ASSERT_TRUE(shotDisk->Mounted());
    testenv::WriteFile((folder / kSaveName).string(), saved);
    testenv::WriteFile((folder / "filler").string(), std::string((1 << 20) - saved.size() - (200 << 10), 'f'));
  };
  const Played run = Play("e2e_save_full", "e2e/save_full_driver.lua", options);
  EXPECT_TRUE(InOrder(run.log, {"E2E: menu message=false player=Mira", "E2E: continued in workshop=true bedroom=false",
                                "Unable to write save file",
                                "E2E: message Your game could not be saved (the disk may be full).",
                                "is not read again", "E2E: back in the menu message=false",
                                "E2E: continued in workshop=false bedroom=true", "E2E: done"}))
      << run.log;
  // Each later save point tried again, and said nothing more: the failure is logged once, and how
  // often it came again once at the end.
  size_t lines = 0;
  for (size_t at = run.log.find("Unable to write save file"); at != std::string::npos;
       at = run.log.find("Unable to write save file", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << run.log;
  const size_t again = run.log.find("The save failed ");
  ASSERT_NE(again, std::string::npos) << run.log;
  EXPECT_GE(std::atoi(run.log.c_str() + again + 16), 2) << run.log;
  EXPECT_GE(CountWhite((run.shots / "not_saved.bmp").string(), {314, 260, 398, 100}), 300);
  EXPECT_EQ(testenv::ReadFile((run.save / kSaveName).string()), saved);
  // The folder as the disk left it, for the report of a failed run.
  const std::string log = testenv::ReadFile((run.save / "corvane_brask.log").string());
  shotDisk.reset();
  disk.reset();
  testenv::WriteFile((run.save / "corvane_brask.log").string(), log);
}

TEST(SaveEndToEnd, ASaveThatCannotBeReadIsToldAndLeftAsItIs) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  RunOptions options;
  options.before = [&](const fs::path& work) {
    fs::create_directories(work / "home" / kSaveFolder / kSaveName / "inside");
  };
  const Played run = Play("e2e_save_unreadable", "e2e/save_unreadable_driver.lua", options);
  EXPECT_TRUE(InOrder(run.log, {"Unable to read save file", "E2E: message Save not readable: Your saved game could not be read.",
                                "E2E: player=Nia message=false", "E2E: done",
                                "Not saving over the unreadable save file"}))
      << run.log;
  EXPECT_TRUE(fs::is_directory(run.save / kSaveName / "inside"));
}

}  // namespace
