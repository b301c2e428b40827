/*
 * Tests the game sections that ZAVRMS writes after the engine block of a save: their exact byte
 * layout, reading them back, the checks on tags, versions and counts, and how a damaged file is
 * recovered. Body lays out the expected bytes by hand. FileWith and SealAndWrite turn a body, or
 * an edited file, into a file whose checksum matches. GameMadeSave and GameMadeSaveWithLookAlikes
 * write saves through the store itself and return where each slot's section starts, so a test can
 * damage chosen fields. The damage tests then load the file and check the log, the ".damaged"
 * copy, the notice, the lost players and the flags, and that what was read is saved and loads back
 * whole. The last tests cover deleting, creating and resetting profiles, checks on room paths, and
 * texts crafted to look like paths or script.
 */
#include "game/zav_rms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/file_io.h"
#include "foundation/strman.h"
#include "foundation/little_endian.h"
#include "game/game_inventory.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "support/in_demo_data.h"
#include "support/log_capture.h"
#include "ui/ui_text_box.h"

namespace {

// Kept as a named constant so the tests that check the cursor flag read by meaning instead of by
// index.
constexpr int32_t kAnimatedCursor = ZAVRMS::kUnlockAnimatedCursor;

// The game's sections as laid out by hand, field by field.
struct Body {
  // The bytes built so far. Each helper returns *this, so a section can be written as one chain of
  // calls.
  std::vector<uint8_t> b;
  // Appends v as four bytes, least significant first. It goes through uint32_t so a negative value
  // keeps its bit pattern and the shifts are well defined.
  Body& I(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  // A text always takes a 256-byte field, zero-padded after the string. This is why a room path, a
  // room name or an item text moves later offsets by exactly 256.
  Body& T(const std::string& s) {
    std::vector<uint8_t> field(256, 0);
    std::copy(s.begin(), s.end(), field.begin());
    b.insert(b.end(), field.begin(), field.end());
    return *this;
  }
  // An empty slot is a profile header with a blank room path (tag 102, version 1), then an empty
  // rooms section (100, version 1, count 0) and an empty inventory section (103, version 1, count
  // 0): 8 + 256 + 12 + 12 = 288 bytes. Later tests step back through empty slots in units of this
  // size.
  Body& EmptySlot() { return I(102).I(1).T("").I(100).I(1).I(0).I(103).I(1).I(0); }
  // The flags are always 27 ints. Entries missing from set are written as 0, so Flags({}) writes
  // 108 zero bytes.
  Body& Flags(const std::vector<int32_t>& set) {
    for (int i = 0; i < 27; ++i) I(i < static_cast<int>(set.size()) ? set[static_cast<size_t>(i)] : 0);
    return *this;
  }
};

// Builds the 27 flag values from index-value pairs and leaves all the others at zero. For example,
// {{5, 3}} gives 3 at index 5.
std::vector<int32_t> FlagsWith(std::initializer_list<std::pair<int, int32_t>> values) {
  std::vector<int32_t> f(27, 0);
  for (auto [i, v] : values) f[static_cast<size_t>(i)] = v;
  return f;
}

// Saves through the store itself and keeps only what follows the engine block, so the result can
// be compared with a Body directly.
std::vector<uint8_t> SavedBody(ZAVRMS& rms) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(rms.SaveToMemory(bytes));
  return std::vector<uint8_t>(bytes.begin() + GameRMS::kBlockSize, bytes.end());
}

// A whole sealed file: a fresh engine block followed by the body.
std::vector<uint8_t> FileWith(const std::vector<uint8_t>& body) {
  // Only the first kBlockSize bytes of this fresh save are used. They give a valid engine block
  // that any body can follow.
  ZAVRMS fresh("unused.rms");
  fresh.Reset();
  std::vector<uint8_t> bytes;
  fresh.SaveToMemory(bytes);
  bytes.resize(GameRMS::kBlockSize);
  bytes.insert(bytes.end(), body.begin(), body.end());
  // The sum is computed after the body is appended, so it covers the new bytes. It is then written
  // into the block, and the loads in these tests accept the file.
  uint32_t sum = 0;
  GameRMS::ComputeChecksum(bytes.data(), bytes.size(), sum);
  util::PutLE32(bytes.data() + GameRMS::kChecksumOffset, sum);
  return bytes;
}

// Slot 0 with a room of two items and an inventory record; flags 0, 5 and 26.
void FillExample(ZAVRMS& rms) {
  // Slot 0 is filled with values that ExampleBody writes out by hand. The two helpers must be
  // changed together.
  ZAVRMS::ProfileData& p = *rms.GetProfileData(0);
  p.roomPath = "rooms/bedroom.lua";
  ZAVRMS::RoomRecord room;
  room.name = "bedroom";
  // The top bit is set so that the test also shows a negative 32-bit state word read back
  // unchanged.
  room.stateWord = static_cast<int32_t>(0x80000005u);
  room.lightEnabled = 1;
  ZAVRMS::ItemRecord key{"key", "ITEM_KEY"};
  key.shown = key.visible = key.sparkling = 1;
  ZAVRMS::ItemRecord chest{"chest", "chest"};
  chest.complete = 1;
  room.items = {key, chest};
  p.rooms.push_back(room);
  p.inventory.push_back({"feather", 2, 3});
  rms.SetUnlockFlag(0, 1);
  // Flag 5 is given 3 rather than 1. The round trip then shows that the value is kept while
  // IsUnlocked still reports false.
  rms.SetUnlockFlag(5, 3);
  rms.SetUnlockFlag(26, 1);
}

Body ExampleBody() {
  Body g;
  // Offsets inside this body: the profile tag is at 0, its version at 4 and the room path at 8 to
  // 263. The rooms section starts at 264, with its version at 268 and its count at 272. The other
  // tests patch exactly these offsets.
  g.I(102).I(1).T("rooms/bedroom.lua");
  // The rooms section has version 1 and one room. Then come the room's name, the state word,
  // lightEnabled, and one more int that is written as 0.
  g.I(100).I(1).I(1).T("bedroom").I(static_cast<int32_t>(0x80000005u)).I(1).I(0);
  // The items section has tag 101, version 3 and two items. It starts at 544, because 264 + 12 +
  // 256 + 12 = 544.
  g.I(101).I(3).I(2);
  // Each item takes 256 + 256 + 6 × 4 = 536 bytes, so the two items end at 556 + 1072 = 1628,
  // where the inventory section starts.
  g.T("key").T("ITEM_KEY").I(1).I(0).I(0).I(1).I(1).I(0);  // shown complete - sparkling visible -
  g.T("chest").T("chest").I(0).I(1).I(0).I(0).I(0).I(0);
  // The inventory section has tag 103, version 1 and one entry: the item text, then 2 and 3. The
  // round trip reads the 3 back as usesLeft.
  g.I(103).I(1).I(1).T("feather").I(2).I(3);
  // Slots 1 to 6 stay empty. A body always holds seven slots before the flags.
  for (int i = 1; i < 7; ++i) g.EmptySlot();
  g.Flags(FlagsWith({{0, 1}, {5, 3}, {26, 1}}));
  return g;
}

// After Reset, the store writes seven 288-byte empty slots and 108 bytes of flags: 7 × 288 + 27 ×
// 4 = 2124. Only flag 26 is set.
TEST(ZAVRMSSections, AnEmptyStoreWritesSevenEmptySlotsAndTheFlags) {
  ZAVRMS rms("unused.rms");
  rms.Reset();
  Body g;
  for (int i = 0; i < 7; ++i) g.EmptySlot();
  g.Flags(FlagsWith({{26, 1}}));
  const std::vector<uint8_t> body = SavedBody(rms);
  EXPECT_EQ(body.size(), 2124u);
  EXPECT_EQ(body, g.b);
}

TEST(ZAVRMSSections, RoomsItemsAndInventoryAreWrittenByteForByteAndReadBack) {
  ZAVRMS rms("unused.rms");
  rms.Reset();
  FillExample(rms);
  const std::vector<uint8_t> body = SavedBody(rms);
  // The saved body must match the hand-built layout byte for byte, not just read back the same.
  EXPECT_EQ(body, ExampleBody().b);

  ZAVRMS back("unused.rms");
  const std::vector<uint8_t> file = FileWith(body);
  // Reading goes through FileWith, so this part tests only the loader against bytes of a known
  // layout.
  ASSERT_TRUE(back.LoadFromMemory(file.data(), file.size()));
  const ZAVRMS::ProfileData& p = *back.GetProfileData(0);
  EXPECT_EQ(p.roomPath, "rooms/bedroom.lua");
  ASSERT_EQ(p.rooms.size(), 1u);
  EXPECT_EQ(p.rooms[0].stateWord, static_cast<int32_t>(0x80000005u));
  EXPECT_EQ(p.rooms[0].lightEnabled, 1);
  ASSERT_EQ(p.rooms[0].items.size(), 2u);
  const ZAVRMS::ItemRecord& key = p.rooms[0].items[0];
  EXPECT_EQ(key.itemKey, "ITEM_KEY");
  EXPECT_EQ(std::vector<int>({key.shown, key.visible, key.complete, key.sparkling}), std::vector<int>({1, 1, 0, 1}));
  EXPECT_EQ(p.rooms[0].items[1].complete, 1);
  ASSERT_EQ(p.inventory.size(), 1u);
  EXPECT_EQ(p.inventory[0].usesLeft, 3);
  EXPECT_EQ(back.GetUnlockFlag(5), 3);
  EXPECT_FALSE(back.IsUnlocked(5));  // only 1 counts as set

  // Loading the same file again replaces, never appends.
  ASSERT_TRUE(back.LoadFromMemory(file.data(), file.size()));
  // The second load must clear the rooms and inventory of the first. Appending would give 2 of
  // each, and the body saved after it would then differ.
  EXPECT_EQ(back.GetProfileData(0)->rooms.size(), 1u);
  EXPECT_EQ(back.GetProfileData(0)->inventory.size(), 1u);
  EXPECT_EQ(SavedBody(back), body);
}

// Only slot 0's room path is used here. Its 256-byte field sits at body offsets 8 to 263.
TEST(ZAVRMSSections, LongTextsAreCutInsideTheirField) {
  ZAVRMS rms("unused.rms");
  rms.Reset();
  rms.GetProfileData(0)->roomPath = std::string(300, 'r');
  std::vector<uint8_t> body = SavedBody(rms);
  // A 300-character path is stored as 255 characters, and the last byte of the field stays zero:
  // index 254 is the last 'r', and index 255 holds the terminator.
  EXPECT_EQ(body[8 + 254], 'r');
  EXPECT_EQ(body[8 + 255], 0);
  // A field without any zero reads as its first 255 characters.
  std::fill(body.begin() + 8, body.begin() + 8 + 256, 'x');
  const std::vector<uint8_t> file = FileWith(body);
  ZAVRMS back("unused.rms");
  ASSERT_TRUE(back.LoadFromMemory(file.data(), file.size()));
  EXPECT_EQ(back.GetProfileData(0)->roomPath, std::string(255, 'x'));
}

// One field overwritten in ExampleBody, and whether the load is then expected to succeed.
struct Patch {
  const char* what;
  size_t offset;  // into the example body
  int32_t value;
  bool loads;
};

// Across these cases, a version below or equal to the one the store writes loads, including -1 and
// 0. A higher version, a wrong tag, or a count that runs past the data fails.
TEST(ZAVRMSSections, TagsVersionsAndCountsAreChecked) {
  gametest::Env env("rms_checks", false);  // a failed load saves what was read into this folder
  // Offsets into ExampleBody: slot 0 at 0, its room section at 264, the item section at 544,
  // the inventory section at 1628.
  const Patch cases[] = {
      {"profile version 0", 4, 0, false},       {"profile version -1", 4, -1, true},
      {"profile version 2", 4, 2, false},       {"profile tag", 0, 101, false},
      {"room version 0", 268, 0, true},         {"room version 2", 268, 2, false},
      {"room tag", 264, 101, false},            {"item version 2", 548, 2, true},
      {"item version 4", 548, 4, false},        {"item tag", 544, 100, false},
      {"inventory version 0", 1632, 0, true},   {"inventory version 2", 1632, 2, false},
      {"inventory tag", 1628, 100, false},      {"room count past the end", 272, 1000000, false},
      {"item count past the end", 552, 0x7FFFFFFF, false}, {"inventory count past the end", 1636, 50, false},
  };
  for (const Patch& c : cases) {
    std::vector<uint8_t> body = ExampleBody().b;
    // Each case starts from a fresh ExampleBody, so only one field differs. FileWith then reseals
    // the file, so the checksum is not what fails.
    util::PutLE32(body.data() + c.offset, static_cast<uint32_t>(c.value));
    const std::vector<uint8_t> file = FileWith(body);
    ZAVRMS rms("unused.rms");
    EXPECT_EQ(rms.LoadFromMemory(file.data(), file.size()), c.loads) << c.what;
    // Even a failed section load leaves the store marked loaded.
    EXPECT_TRUE(rms.IsLoaded()) << c.what;
  }
  // A negative count means no entries, with a log line; a body cut short fails.
  Body empty;
  for (int i = 0; i < 7; ++i) empty.EmptySlot();
  empty.Flags({});
  std::vector<uint8_t> body = empty.b;
  // Offset 272 is slot 0's room count in an all-empty body too, because every slot opens with the
  // same 264-byte header.
  util::PutLE32(body.data() + 272, static_cast<uint32_t>(-5));
  std::vector<uint8_t> file = FileWith(body);
  ZAVRMS rms("unused.rms");
  testenv::LogCapture log;
  EXPECT_TRUE(rms.LoadFromMemory(file.data(), file.size()));
  EXPECT_TRUE(log.Has("rooms section counts -5 entries; read as none")) << log.All();
  // Dropping one byte from the flags makes the body too short. That must fail, not be padded.
  body.pop_back();
  file = FileWith(body);
  EXPECT_FALSE(rms.LoadFromMemory(file.data(), file.size()));
}

// A failed Load must do all of the following: log the cause, keep the read data in memory, copy
// the original bytes to path + ".damaged", raise the SAVE_DAMAGED notice, and write what was read
// back to path.
TEST(ZAVRMSSections, AFileWhoseSectionsCannotBeReadWholeIsKeptBesideAndWhatWasReadIsSaved) {
  // Slot 0 with a room; one bad field in its sections.
  gametest::Env env("rms_partial", false);
  const std::string path = env.dir + "/corvane_brask.rms";
  struct Case {
    const char* what;
    size_t offset;  // into the example body
    int32_t value;
    const char* logged;
  };
  const Case cases[] = {
      {"impossible room count", 272, 0x7FFFFFFF, "game data stops at profile slot 0"},
      {"room section of a newer version", 268, 2, "rooms section has version 2; this game knows 1"},
      {"item count past the end", 552, 50, "items section ends after"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> body = ExampleBody().b;
    util::PutLE32(body.data() + c.offset, static_cast<uint32_t>(c.value));
    std::vector<uint8_t> file = FileWith(body);
    testenv::WriteFile(path, std::string(file.begin(), file.end()));
    // The copy from an earlier case is removed first, so the comparison below checks this case's
    // copy.
    std::filesystem::remove(path + ".damaged");
    testenv::LogCapture log;
    ZAVRMS rms(path);
    // The file is read from disk here, not from memory, so the damage handling also writes files.
    EXPECT_FALSE(rms.Load()) << c.what;
    EXPECT_TRUE(log.Has(c.logged)) << c.what << "\n" << log.All();
    EXPECT_TRUE(log.Has("could not be read whole")) << c.what;
    EXPECT_EQ(rms.GetProfileData(0)->roomPath, "rooms/bedroom.lua") << c.what;  // what was read stays
    EXPECT_TRUE(testenv::ReadFile(path + ".damaged") == std::string(file.begin(), file.end())) << c.what;
    EXPECT_EQ(rms.TakeNotice(), "SAVE_DAMAGED") << c.what;
    // What was read is on disk and reads back whole; the later slots and the flags were found
    // again behind the damage.
    ZAVRMS disk(path);
    // The rewritten save must load cleanly and raise no notice of its own. Slot 0's path, flag 0
    // and the cursor flag all come through.
    EXPECT_TRUE(disk.Load()) << c.what;
    EXPECT_EQ(disk.GetProfileData(0)->roomPath, "rooms/bedroom.lua") << c.what;
    EXPECT_EQ(disk.GetUnlockFlag(0), 1) << c.what;
    EXPECT_EQ(disk.GetUnlockFlag(kAnimatedCursor), 1) << c.what;
    EXPECT_EQ(disk.TakeNotice(), "") << c.what;
    // Later play is saved.
    rms.GetProfileData(0)->roomPath = "rooms/garden.lua";
    EXPECT_TRUE(rms.Save()) << c.what;
    EXPECT_TRUE(disk.Load()) << c.what;
    EXPECT_EQ(disk.GetProfileData(0)->roomPath, "rooms/garden.lua") << c.what;
  }
}

// Three players, each with a room of one item and one held item; the start of each slot.
struct ThreePlayers {
  // The bytes of all three players, then four empty slots and the flags.
  Body body;
  // The body offset at which each player's profile section starts. The damage offsets are computed
  // from these values.
  size_t slot[3] = {};
  ThreePlayers() {
    for (int k = 0; k < 3; ++k) {
      const std::string n = std::to_string(k);
      slot[k] = body.b.size();
      // Each player's section is laid out as a 264-byte header, a 12-byte rooms header, two rooms
      // of 268 + 548 bytes, and a 276-byte inventory section: 2184 bytes in all.
      body.I(102).I(1).T("rooms/room" + n + ".lua");
      body.I(100).I(1).I(2);
      for (const char* room : {"hall", "den"}) {
        // The state word is k + 1, so ExpectPlayer can tell the players apart by it.
        body.T(room + n).I(k + 1).I(1).I(0);
        // The items section has version 3 and one item, and that item has shown set. 12 + 536 =
        // 548 bytes.
        body.I(101).I(3).I(1).T("item" + n).T("key" + n).I(1).I(0).I(0).I(0).I(1).I(0);
      }
      // usesLeft is k + 2, so each player's value differs.
      body.I(103).I(1).I(1).T("held" + n).I(1).I(k + 2);
    }
    for (int k = 3; k < 7; ++k) body.EmptySlot();
    body.Flags(FlagsWith({{0, 1}, {3, 1}, {26, 1}}));
  }
};

// Checks everything ThreePlayers or GameMadeSave puts into player k: the path, the second room's
// name, state and item key, and the one held item.
void ExpectPlayer(ZAVRMS& rms, int k, const std::string& what) {
  const std::string n = std::to_string(k);
  const ZAVRMS::ProfileData& p = *rms.GetProfileData(k);
  EXPECT_EQ(p.roomPath, "rooms/room" + n + ".lua") << what << " slot " << k;
  ASSERT_EQ(p.rooms.size(), 2u) << what << " slot " << k;
  EXPECT_EQ(p.rooms[1].name, "den" + n) << what;
  EXPECT_EQ(p.rooms[1].stateWord, k + 1) << what;
  ASSERT_EQ(p.rooms[1].items.size(), 1u) << what;
  EXPECT_EQ(p.rooms[1].items[0].itemKey, "key" + n) << what;
  ASSERT_EQ(p.inventory.size(), 1u) << what << " slot " << k;
  EXPECT_EQ(p.inventory[0].itemKey, "held" + n) << what;
  EXPECT_EQ(p.inventory[0].usesLeft, k + 2) << what;
}

// Damage inside player 1 must leave players 0 and 2 whole. Player 1 keeps only what was read
// before the damage.
TEST(ZAVRMSSections, ADamagedProfileSectionCostsNoOtherProfileAnything) {
  gametest::Env env("rms_one_damaged", false);
  const std::string path = env.dir + "/corvane_brask.rms";
  const ThreePlayers three;
  const size_t second = three.slot[1];
  // room is player 1's rooms section. items is the items section of its first room: 12-byte rooms
  // header plus 268-byte room. inventory is its inventory section, 12 + 264 bytes before player 2
  // starts.
  const size_t room = second + 264, items = room + 12 + 268, inventory = three.slot[2] - 12 - 264;
  struct Case {
    const char* what;
    size_t offset;  // into the body
    int32_t value;
    // For example, a bad item count loses the first room before it is added, so 0 rooms are kept.
    // Inventory damage comes after both rooms, so 2 are kept.
    size_t roomsKept;  // of the damaged profile
  };
  const Case cases[] = {
      {"profile section of a newer version", second + 4, 2, 0},
      {"profile tag", second, 7, 0},
      {"room count past the end", room + 8, 1000000, 2},
      {"item count past the end", items + 8, 60, 0},
      {"inventory of a newer version", inventory + 4, 2, 2},
      {"inventory count into the next profile", inventory + 8, 3, 2},
      {"inventory count past the end", inventory + 8, 1000, 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> body = three.body.b;
    util::PutLE32(body.data() + c.offset, static_cast<uint32_t>(c.value));
    const std::vector<uint8_t> file = FileWith(body);
    testenv::WriteFile(path, std::string(file.begin(), file.end()));
    std::filesystem::remove(path + ".damaged");
    testenv::LogCapture log;
    ZAVRMS rms(path);
    EXPECT_FALSE(rms.Load()) << c.what;
    // The log names the slot at which reading resumed and the byte offset of that slot.
    EXPECT_TRUE(log.Has("The save's sections from profile slot 2 on are read from byte")) << c.what << log.All();
    EXPECT_TRUE(testenv::ReadFile(path + ".damaged") == std::string(file.begin(), file.end())) << c.what;
    // Saved as it was read: the other players whole, the damaged one as far as it was read.
    ZAVRMS disk(path);
    EXPECT_TRUE(disk.Load()) << c.what;
    ExpectPlayer(disk, 0, c.what);
    ExpectPlayer(disk, 2, c.what);
    EXPECT_EQ(disk.GetProfileData(1)->rooms.size(), c.roomsKept) << c.what;
    // Flag 3 is set only by the flags at the end of the body, so it shows that the flags were
    // found behind the damage.
    EXPECT_TRUE(disk.IsUnlocked(3)) << c.what;
    EXPECT_TRUE(disk.IsUnlocked(0)) << c.what;
  }
}

// Players 0 to count - 1 saved by the game's own store, each with what ThreePlayers holds for
// it; the start of each player's section in the game's sections.
std::vector<size_t> GameMadeSave(const std::string& path, int count) {
  ZAVRMS rms(path);
  // The result is not checked. The path may not exist yet, and the store is then filled from
  // scratch.
  rms.Load();
  for (int k = 0; k < count; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_TRUE(rms.AddProfile("P" + n, "", "english"));
    ZAVRMS::ProfileData& p = *rms.GetProfileData(k);
    p.roomPath = "rooms/room" + n + ".lua";
    for (const char* room : {"hall", "den"}) {
      // The fields are name, state word k + 1, lightEnabled 1, one int left at 0, and no items
      // yet.
      ZAVRMS::RoomRecord r{room + n, k + 1, 1, 0, {}};
      ZAVRMS::ItemRecord item{"item" + n, "key" + n};
      item.shown = 1;
      r.items.push_back(item);
      p.rooms.push_back(r);
    }
    p.inventory = {{"held" + n, 1, k + 2}};
  }
  // Selects player 0 before saving. The save that follows must write every player added above.
  rms.SetProfile(0);
  EXPECT_TRUE(rms.Save());
  const std::string file = testenv::ReadFile(path);
  std::vector<size_t> slot;
  for (int k = 0; k < count; ++k)
    slot.push_back(file.find("rooms/room" + std::to_string(k) + ".lua") - 8 - GameRMS::kBlockSize);
  return slot;
}

// The file sealed with its checksum again, written to `path`.
void SealAndWrite(const std::string& path, std::string& file) {
  // Any edit to the file's bytes invalidates the stored sum. Without resealing, the load would
  // fail on the checksum before it reached the sections.
  uint32_t sum = 0;
  GameRMS::ComputeChecksum(reinterpret_cast<const uint8_t*>(file.data()), file.size(), sum);
  util::PutLE32(reinterpret_cast<uint8_t*>(file.data()) + GameRMS::kChecksumOffset, sum);
  testenv::WriteFile(path, file);
}

// One intact player between damaged ones must still be read whole. Only a stretch that cannot be
// measured costs the players inside it.
TEST(ZAVRMSSections, APlayerBetweenTwoDamagedOnesIsKeptWhole) {
  gametest::Env env("rms_two_damaged", false);
  const std::string path = env.dir + "/corvane_brask.rms";
  // Offsets into a player's section: its version, its rooms section's version; its inventory
  // section's version (with one entry) lies kInventoryBack before the next player's section.
  constexpr size_t kProfileVersion = 4, kRoomsVersion = 8 + 256 + 4, kInventoryVersion = SIZE_MAX;
  // An inventory section with one entry is 12 + 264 = 276 bytes, and its version is 4 bytes in, so
  // the version lies 272 bytes before the next section.
  constexpr size_t kInventoryBack = 12 + 264 - 4;
  struct Damage {
    int player;
    size_t offset;
    int32_t value;
  };
  // A marker in roomsKept for a player whose room count is not checked, because ExpectPlayer
  // already checks that player whole.
  constexpr size_t kWhole = SIZE_MAX;
  struct Case {
    const char* what;
    int players;
    std::vector<Damage> damage;
    std::vector<int> whole;         // players read whole
    std::vector<size_t> roomsKept;  // per player: the rooms read of a damaged one, or kWhole
    const char* logged;
  };
  const Case cases[] = {
      {"profile sections of a newer version", 3, {{0, kProfileVersion, 2}, {2, kProfileVersion, 2}}, {1},
       {0, kWhole, 0}, "The save's sections from profile slot 1 on are read from byte"},
      {"room sections of a newer version", 3, {{0, kRoomsVersion, 2}, {2, kRoomsVersion, 2}}, {1}, {0, kWhole, 0},
       "The save's sections from profile slot 1 on are read from byte"},
      {"an inventory, then a profile of a newer version", 3, {{0, kInventoryVersion, 2}, {2, kProfileVersion, 2}}, {1},
       {2, kWhole, 0}, "The save's sections from profile slot 1 on are read from byte"},
      {"three damaged, two between", 5,
       {{0, kProfileVersion, 2}, {2, kRoomsVersion, 2}, {4, kProfileVersion, 2}}, {1, 3},
       {0, kWhole, 0, kWhole, 0}, "The save's sections from profile slot 3 on are read from byte"},
      // Player 1's tag is unknown, yet its section reads loosely to player 2's start.
      {"a damaged stretch of two players", 5,
       {{0, kProfileVersion, 2}, {1, 0, 7}, {3, kProfileVersion, 2}}, {2, 4}, {0, 0, kWhole, 0, kWhole},
       "The save's sections from profile slot 2 on are read from byte"},
      // Neither stretch can be measured: where player 2 belongs cannot be told, so it is left out.
      {"two damaged stretches of unknown length", 5,
       {{0, kProfileVersion, 2}, {1, 0, 7}, {1, kRoomsVersion + 4, 1000000}, {3, kProfileVersion, 2},
        {3, kRoomsVersion + 4, 1000000}},
       {4}, {0, 0, 0, 0, kWhole}, "The save's profile slots 1 to 3 could not be found; left empty"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".damaged");
    // Each case starts from a new game-made save, so its offsets come from real output and not
    // from a hand layout.
    const std::vector<size_t> slot = GameMadeSave(path, c.players);
    std::string file = testenv::ReadFile(path);
    const size_t body = GameRMS::kBlockSize;
    for (const Damage& d : c.damage) {
      const size_t player = static_cast<size_t>(d.player);
      // An inventory version is found backward from the next player's start, because the player's
      // rooms make a forward offset longer. So this kind of damage cannot be put on the last
      // player.
      const size_t at = d.offset == kInventoryVersion ? slot[player + 1] - kInventoryBack : slot[player] + d.offset;
      util::PutLE32(reinterpret_cast<uint8_t*>(file.data()) + body + at, static_cast<uint32_t>(d.value));
    }
    SealAndWrite(path, file);

    testenv::LogCapture log;
    ZAVRMS rms(path);
    // The checks run twice: once on the store that recovered, and below on what it wrote.
    EXPECT_FALSE(rms.Load()) << c.what;
    EXPECT_TRUE(log.Has(c.logged)) << c.what << "\n" << log.All();
    EXPECT_TRUE(testenv::ReadFile(path + ".damaged") == file) << c.what;
    EXPECT_EQ(rms.TakeNotice(), "SAVE_DAMAGED") << c.what;
    for (int k : c.whole) ExpectPlayer(rms, k, c.what);
    // What was read is saved, and so is the next save's play: the players kept stay whole.
    rms.GetProfileData(0)->roomPath = "rooms/garden.lua";
    EXPECT_TRUE(rms.Save()) << c.what;
    ZAVRMS disk(path);
    EXPECT_TRUE(disk.Load()) << c.what;
    // The recovered save keeps the same number of profiles. A player that could not be read stays
    // as a slot, emptied or partly read.
    EXPECT_EQ(disk.GetProfileC(), c.players) << c.what;
    EXPECT_EQ(disk.GetProfileData(0)->roomPath, "rooms/garden.lua") << c.what;
    for (int k : c.whole) ExpectPlayer(disk, k, c.what);
    for (size_t k = 0; k < c.roomsKept.size(); ++k)
      if (c.roomsKept[k] != kWhole)
        EXPECT_EQ(disk.GetProfileData(static_cast<int32_t>(k))->rooms.size(), c.roomsKept[k]) << c.what << " slot " << k;
    EXPECT_TRUE(disk.IsUnlocked(kAnimatedCursor)) << c.what;
  }
}

// A save of GameMadeSave(path, 3) whose player 0 holds `lookAlikes` copies of a profile header's
// bytes in the texts of extra items; where each of the seven sections starts, and the flags.
std::vector<size_t> GameMadeSaveWithLookAlikes(const std::string& path, int lookAlikes) {
  // Starts from the three-player save, then loads it back and adds items whose texts hold copies
  // of the bytes a profile section opens with. These copies can mislead a search for the next
  // section.
  GameMadeSave(path, 3);
  ZAVRMS rms(path);
  EXPECT_TRUE(rms.Load());
  const std::string header("\x66\0\0\0\x01\0\0\0", 8);
  for (int left = lookAlikes; left > 0;) {
    ZAVRMS::ItemRecord item;
    for (std::string* text : {&item.instanceName, &item.itemKey})
      for (int k = 0; k < 31 && left > 0; ++k, --left) *text += header;
    rms.GetProfileData(0)->rooms[0].items.push_back(item);
  }
  rms.SetUnlockFlag(3, 1);
  EXPECT_TRUE(rms.Save());
  const std::string file = testenv::ReadFile(path);
  std::vector<size_t> at;
  for (int k = 0; k < 3; ++k) at.push_back(file.find("rooms/room" + std::to_string(k) + ".lua") - 8 - GameRMS::kBlockSize);
  // The flags are the last 108 bytes of the file. Their offset in the body is the file size minus
  // the block and minus 108.
  const size_t flags = file.size() - GameRMS::kBlockSize - 27 * 4;
  // Slots 3 to 6 are empty, so each starts a multiple of 288 bytes before the flags. Slot 6, for
  // example, starts at flags − 288.
  for (int k = 3; k < 7; ++k) at.push_back(flags - static_cast<size_t>(7 - k) * 288);
  // The flags offset closes the list, so at[slot + 1] gives the end of any slot, slot 6 included.
  at.push_back(flags);
  return at;
}

// The expected loss is exactly the players whose sections are damaged. Appended bytes and
// look-alike headers must not lose any other player or the flags.
TEST(ZAVRMSSections, EveryIntactPlayerIsKeptWhateverTwoOrThreeSectionsAreDamagedOrBytesAppended) {
  gametest::Env env("rms_many_damaged", false);
  const std::string path = env.dir + "/corvane_brask.rms";
  // Players 0 to 2 each hold one inventory entry; slots 3 to 6 are empty.
  enum Kind { kVersion, kTag, kRoomsVersion, kRoomCount, kInventoryVersion, kInventoryIntoNext };
  struct Damage {
    int slot;
    Kind kind;
  };
  struct Case {
    const char* what;
    std::vector<Damage> damage;
    size_t appended;         // zero bytes behind the flags
    int lookAlikes;          // in player 0's texts
    std::vector<int> whole;  // the players kept whole; the others are told as lost
    bool flagsUnsure = false;  // the flags are the last bytes, as the section before them reads not
  };
  const Case cases[] = {
      {"player 0's version and the last slot's", {{0, kVersion}, {6, kVersion}}, 0, 0, {1, 2}},
      {"player 0's version, 64 bytes appended", {{0, kVersion}}, 64, 0, {1, 2}},
      // A room count whose rooms run on leaves the search alone to find player 1.
      {"player 0's room count with 300 look-alikes", {{0, kRoomCount}}, 0, 300, {1, 2}},
      {"player 0's room count with 3000 look-alikes, bytes appended", {{0, kRoomCount}}, 64, 3000, {1, 2}},
      {"players 0 and 1's headers, bytes appended", {{0, kVersion}, {1, kTag}}, 64, 0, {2}},
      {"player 0's inventory into player 1's section, player 2's version, bytes appended",
       {{0, kInventoryIntoNext}, {2, kVersion}}, 64, 0, {1}},
      {"player 1's room count, slot 4's version and slot 6's tag", {{1, kRoomCount}, {4, kVersion}, {6, kTag}}, 0, 0,
       {0, 2}},
      {"player 0's rooms, player 2's inventory into slot 3, slot 5's rooms, bytes appended",
       {{0, kRoomsVersion}, {2, kInventoryIntoNext}, {5, kRoomsVersion}}, 64, 0, {1}},
      {"player 1's inventory, slot 3's room count and slot 6's version",
       {{1, kInventoryVersion}, {3, kRoomCount}, {6, kVersion}}, 0, 0, {0, 2}},
      {"players 0 and 2's room counts and slot 4's tag, bytes appended",
       {{0, kRoomCount}, {2, kRoomCount}, {4, kTag}}, 64, 0, {1}},
      // The last sections read not even loosely: the flags stay the last bytes, not theirs, and
      // are told as maybe lost.
      {"slot 6's tag and room count", {{6, kTag}, {6, kRoomCount}}, 0, 0, {0, 1, 2}, true},
      {"slot 5's version, slot 6's tag and room count", {{5, kVersion}, {6, kTag}, {6, kRoomCount}}, 0, 0,
       {0, 1, 2}, true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".damaged");
    const std::vector<size_t> at = GameMadeSaveWithLookAlikes(path, c.lookAlikes);
    std::string file = testenv::ReadFile(path);
    auto* body = reinterpret_cast<uint8_t*>(file.data()) + GameRMS::kBlockSize;
    for (const Damage& d : c.damage) {
      const size_t start = at[static_cast<size_t>(d.slot)], end = at[static_cast<size_t>(d.slot) + 1];
      // The players each hold one inventory entry, and the empty slots hold none. This sets the
      // size of the inventory section and the count needed to run into the next section.
      const int32_t held = d.slot < 3 ? 1 : 0;
      // The inventory section starts 12 + 264 × held bytes before the slot's end. For an empty
      // slot that is 12 bytes before it.
      const size_t inventory = end - 12 - 264 * static_cast<size_t>(held);
      // The order of this table must match the Kind enum, because it is indexed by d.kind. Setting
      // the count to held + 2 claims more entries than the section holds, so the reading runs into
      // the next section.
      const std::pair<size_t, int32_t> patch[] = {{start + 4, 2},      {start, 7},          {start + 268, 2},
                                                  {start + 272, 1000000}, {inventory + 4, 2}, {inventory + 8, held + 2}};
      util::PutLE32(body + patch[d.kind].first, static_cast<uint32_t>(patch[d.kind].second));
    }
    // The zeros go after the flags. The flags must then be taken from the right place and not from
    // the last bytes.
    file.append(c.appended, '\0');
    SealAndWrite(path, file);

    ZAVRMS rms(path);
    EXPECT_FALSE(rms.Load()) << c.what;
    EXPECT_EQ(rms.TakeNotice(), "SAVE_DAMAGED") << c.what;
    std::vector<std::string> lost;
    for (int k = 0; k < 3; ++k)
      if (std::find(c.whole.begin(), c.whole.end(), k) == c.whole.end()) lost.push_back("P" + std::to_string(k));
    // Only damaged players are reported, by profile name, in slot order.
    EXPECT_EQ(rms.GetLostPlayers(), lost) << c.what;
    EXPECT_FALSE(rms.LostUnlockFlags()) << c.what;
    // This is true only when the sections before the flags could not be measured, so the flags are
    // taken from the file's last bytes.
    EXPECT_EQ(rms.MayHaveLostUnlockFlags(), c.flagsUnsure) << c.what;
    for (int32_t f = 0; f < ZAVRMS::kUnlockCount; ++f)
      EXPECT_EQ(rms.GetUnlockFlag(f), f == 3 || f == kAnimatedCursor ? 1 : 0) << c.what << " flag " << f;
    for (int k : c.whole) ExpectPlayer(rms, k, c.what);
    // Saved so, and read back whole.
    ZAVRMS disk(path);
    EXPECT_TRUE(disk.Load()) << c.what;
    for (int k : c.whole) ExpectPlayer(disk, k, c.what);
    EXPECT_TRUE(disk.IsUnlocked(kAnimatedCursor)) << c.what;
  }
}

TEST(ZAVRMSSections, SectionsBehindTheSeventhAreLeftOut) {
  // Seven whole sections, then a damaged one and a whole one before the flags.
  std::vector<uint8_t> body = ExampleBody().b;
  // Removes the 108 bytes of flags, so that more sections can be added after the seventh slot.
  body.resize(body.size() - 27 * 4);
  Body more;
  more.b = body;
  // An eighth section with version 2, which the loader rejects. It is followed by a whole empty
  // ninth section and then the flags.
  more.I(102).I(2).T("").I(100).I(1).I(0).I(103).I(1).I(0);
  more.EmptySlot().Flags(FlagsWith({{26, 1}}));
  const std::vector<uint8_t> file = FileWith(more.b);
  gametest::Env env("rms_behind", false);  // a failed load saves what was read into this folder
  ZAVRMS rms(env.dir + "/corvane_brask.rms");
  // The extra sections make the load fail, but the seven slots before them are read as they are.
  EXPECT_FALSE(rms.LoadFromMemory(file.data(), file.size()));
  EXPECT_EQ(rms.GetProfileData(0)->roomPath, "rooms/bedroom.lua");
  ASSERT_EQ(rms.GetProfileData(0)->rooms.size(), 1u);
  EXPECT_EQ(rms.GetProfileData(0)->rooms[0].items.size(), 2u);
  EXPECT_EQ(rms.GetProfileData(0)->inventory.size(), 1u);
  // The flags are the last bytes, not the section behind the seventh.
  EXPECT_FALSE(rms.LostUnlockFlags());
  for (int32_t f = 0; f < ZAVRMS::kUnlockCount; ++f) EXPECT_EQ(rms.GetUnlockFlag(f), f == 26 ? 1 : 0) << f;
}

TEST(ZAVRMSSections, ASectionBehindTheSeventhIsGivenNoSlotOfAWholeOne) {
  // Seven whole sections, each with its room path; behind them a damaged one, a whole one and
  // a damaged one again before the flags.
  Body g;
  // Writes one section that has a room path and empty rooms and inventory. The version can be set,
  // so a section can be made unreadable.
  const auto section = [&](const std::string& room, int32_t version) {
    g.I(102).I(version).T(room).I(100).I(1).I(0).I(103).I(1).I(0);
  };
  for (int k = 0; k < 7; ++k) section("rooms/room" + std::to_string(k) + ".lua", 1);
  // Behind the seven slots there is an unreadable, a readable and an unreadable section. The
  // readable one must not take the place of any of the seven.
  section("rooms/behind1.lua", 2);
  section("rooms/behind2.lua", 1);
  section("rooms/behind3.lua", 2);
  g.Flags(FlagsWith({{26, 1}}));
  const std::vector<uint8_t> file = FileWith(g.b);
  gametest::Env env("rms_behind_two", false);
  ZAVRMS rms(env.dir + "/corvane_brask.rms");
  EXPECT_FALSE(rms.LoadFromMemory(file.data(), file.size()));
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(rms.GetProfileData(k)->roomPath, "rooms/room" + std::to_string(k) + ".lua") << k;
}

// The SAVE_DAMAGED text, once its words are filled in, names only the players and the flags that
// were lost.
TEST(ZAVRMSSections, TheDamagedSaveMessageNamesWhatWasLostAndNothingMore) {
  gametest::Env env("rms_message", false);
  const std::string path = env.dir + "/corvane_brask.rms";
  lang::StrMan& strings = lang::StrMan::GetInstance();
  {
    // Loads the demo localization table inside this scope, so that the text's words can be filled
    // in.
    testenv::InDemoData data;
    ASSERT_TRUE(strings.Load("localization/english.bin"));
  }
  struct Case {
    const char* what;
    bool damageFirst;  // player 0's version
    int cut;           // bytes cut from the end (into the flags), or appended when negative
    const char* lost;
    bool damageLast = false;  // the last slot's tag and room count: it cannot be measured
  };
  const Case cases[] = {
      {"a player", true, 0, "Lost in whole or in part: the rooms and inventory of P0. Everything else was kept"},
      {"a player and the flags", true, 4,
       "Lost in whole or in part: the rooms and inventory of P0; the unlocked arcade levels and the cursor choice."},
      {"bytes appended", false, -64, "Lost in whole or in part: nothing your players had."},
      // The flags are taken from the last bytes, which the bytes added made zeros.
      {"the last slot unmeasured, bytes appended", false, -64,
       "Lost in whole or in part: perhaps the unlocked arcade levels and the cursor choice.", true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".damaged");
    const std::vector<size_t> at = GameMadeSave(path, 2);
    std::string file = testenv::ReadFile(path);
    auto* bytes = reinterpret_cast<uint8_t*>(file.data());
    // Sets player 0's profile version to 2. Only P0 is lost, and P1 must not appear in the
    // message.
    if (c.damageFirst) util::PutLE32(bytes + GameRMS::kBlockSize + at[0] + 4, 2);
    if (c.damageLast) {
      // In whole-file offsets, the last empty slot starts 288 bytes before the 108 bytes of flags.
      // Setting its tag to 7 and its room count, 272 bytes in, to 1000000 leaves it unreadable and
      // unmeasurable.
      const size_t last = file.size() - 27 * 4 - 288;  // an empty slot before the flags
      util::PutLE32(bytes + last, 7);
      util::PutLE32(bytes + last + 272, 1000000);
    }
    if (c.cut > 0) file.resize(file.size() - static_cast<size_t>(c.cut));
    // A negative cut appends that many zero bytes. A positive cut appends nothing.
    file.append(static_cast<size_t>(std::max(0, -c.cut)), '\0');
    SealAndWrite(path, file);
    ZAVRMS rms(path);
    EXPECT_FALSE(rms.Load()) << c.what;
    EXPECT_EQ(rms.TakeNotice(), "SAVE_DAMAGED") << c.what;
    std::u16string shown = strings.GetString("SAVE_DAMAGED_TXT");
    ui::ReplaceWords::GetInstance().Apply(shown);
    const std::string text = lang::WideToUtf8Unlimited(shown);
    // Each case's text must contain the expected sentence, must not mention P1, and must not keep
    // a "%", so every placeholder was filled.
    EXPECT_NE(text.find(c.lost), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(text.find("P1"), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(text.find("%"), std::string::npos) << c.what << ": " << text;
  }
  // Replaces the loaded table with an empty one. Tests that run later get no localized strings
  // from this one.
  strings.LoadFromMemory(nullptr, 0, "none");  // the empty table of the other tests
}

// Deleting slot 2 moves slots 3 to 6 down by one in memory. The last slot keeps its old data, so
// r6 appears twice, and the save on disk counts six profiles.
TEST(ZAVRMSSections, DeletingAProfileMovesTheLaterSlotsDownAndSaves) {
  gametest::Env env("rms_delete", false);
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(env.rms->AddProfile("P" + std::to_string(i), "", "english"));
    env.rms->GetProfileData(i)->roomPath = "rooms/r" + std::to_string(i) + ".lua";
  }
  env.rms->DeleteProfile(2);
  std::vector<std::string> paths;
  for (int i = 0; i < 7; ++i) paths.push_back(env.rms->GetProfileData(i)->roomPath);
  EXPECT_EQ(paths, (std::vector<std::string>{"rooms/r0.lua", "rooms/r1.lua", "rooms/r3.lua", "rooms/r4.lua",
                                             "rooms/r5.lua", "rooms/r6.lua", "rooms/r6.lua"}));
  ZAVRMS disk(env.dir + "/corvane_brask.rms");
  EXPECT_TRUE(disk.Load());
  EXPECT_EQ(disk.GetProfileC(), 6);
  EXPECT_EQ(disk.GetProfileData(2)->roomPath, "rooms/r3.lua");

  // With six profiles, slot 5 is the last one, so deleting it shifts no data and its path stays.
  env.rms->DeleteProfile(5);  // the last of six: nothing moves
  EXPECT_EQ(env.rms->GetProfileData(5)->roomPath, "rooms/r6.lua");
}

// OnProfileCreated clears the profile's int 7 and its rooms. Reset clears flag 0, sets flag 26 and
// empties the inventory, but keeps flags 1 to 25.
TEST(ZAVRMSSections, CreatingAndResettingClearWhatBelongsToThem) {
  gametest::Env env("rms_reset");
  ZAVRMS& rms = *env.rms;
  rms.SetInt(7, 3);
  rms.GetProfileData(0)->roomPath = "rooms/cellar.lua";
  rms.GetProfileData(0)->rooms.emplace_back().name = "cellar";
  rms.GetProfileData(0)->inventory.push_back({"coin", 1, 1});
  // The inventory record is not removed. Its key and collected count are cleared, and the list
  // keeps its length.
  rms.OnProfileCreated(0);
  EXPECT_EQ(rms.GetInt(7), 0);
  EXPECT_TRUE(rms.GetProfileData(0)->rooms.empty());
  // Inventory records keep their place, emptied.
  ASSERT_EQ(rms.GetProfileData(0)->inventory.size(), 1u);
  EXPECT_EQ(rms.GetProfileData(0)->inventory[0].itemKey, "");
  EXPECT_EQ(rms.GetProfileData(0)->inventory[0].collected, 0);

  for (int i = 0; i < 27; ++i) rms.SetUnlockFlag(i, 1);
  rms.SetUnlockFlag(26, 0);
  rms.Reset();
  EXPECT_EQ(rms.GetUnlockFlag(0), 0);
  EXPECT_EQ(rms.GetUnlockFlag(26), 1);
  for (int i = 1; i <= 25; ++i) EXPECT_EQ(rms.GetUnlockFlag(i), 1) << i;
  EXPECT_TRUE(rms.GetProfileData(0)->inventory.empty());
}

// SetRoomPath accepts only a direct child .lua file of rooms/ that exists. Case is not checked, as
// Garden.LUA shows. Everything else clears the path and logs.
TEST(ZAVRMSSections, OnlyARoomFileOfTheGameIsGivenBackAsTheRoomPath) {
  gametest::Env env("rms_path");
  env.Write("rooms/bedroom.lua", "Layers = { }");
  env.Write("rooms/garden.lua", "Layers = { }");
  testenv::LogCapture log;
  const std::pair<const char*, bool> cases[] = {
      {"rooms/bedroom.lua", true},  {"Rooms/Garden.LUA", true}, {"rooms/../config.ini", false},
      {"rooms/a/b.lua", false},     {"rooms/a\\b.lua", false},  {"ui/menu.lua", false},
      {"rooms/.lua", false},        {"/rooms/x.lua", false},     {"rooms/..x.lua", false},
  };
  for (auto [path, good] : cases) {
    env.rms->SetRoomPath(path);
    // An accepted path comes back exactly as it was given. A rejected path comes back empty.
    EXPECT_EQ(env.rms->GetRoomPath(), good ? path : "") << path;
  }
  EXPECT_TRUE(log.Has("is not a room file"));
  env.rms->SetRoomPath("");
  EXPECT_EQ(env.rms->GetRoomPath(), "");
}

// Texts crafted to look like script or paths must come back from a save unchanged, as data. They
// must neither be accepted as room paths nor give any inventory item or scheduled script.
TEST(ZAVRMSSections, CraftedTextsInTheSaveReachNoPathOrScript) {
  gametest::Env env("rms_crafted");
  env.Write("infos/items.lua", "ITEMS = { { StringID = 'coin', Name = 'ITEM_coin', IsInventoryItem = true } }");
  ItemDatabase::GetInstance().Load("infos/items.lua");
  const std::string inject = "coin'); os.execute('touch pwned'); --";
  const std::string inject2 = "coin\"); os.execute(\"touch pwned\"); --";
  ZAVRMS::ProfileData& p = *env.rms->GetProfileData(0);
  ZAVRMS::RoomRecord room;
  room.name = inject;
  room.items = {{inject, inject2}, {"/etc/passwd", "../../coin"}};
  p.rooms = {room};
  p.inventory = {{inject, 1, 1}, {inject2, 1, 1}, {"../coin", 1, 1}};
  // Fills the fixed-size name buffer, leaving room for its terminator.
  std::strncpy(env.rms->GetCurrentProfileRecord()->name, inject.c_str(), GameRMS::kTextSize - 1);
  ASSERT_TRUE(env.rms->Save());
  ZAVRMS disk(env.dir + "/corvane_brask.rms");
  ASSERT_TRUE(disk.Load());
  EXPECT_EQ(disk.GetNameFromID(0), inject);  // texts come back as they were, as data
  EXPECT_EQ(disk.GetProfileData(0)->rooms[0].items[0].itemKey, inject2);
  disk.SetProfile(0);
  for (const std::string& path : {std::string("rooms/../../../tmp/evil.lua"), std::string("/tmp/evil.lua"),
                                  std::string("rooms/") + inject + ".lua", std::string("rooms\\..\\x.lua")}) {
    disk.SetRoomPath(path);
    EXPECT_EQ(disk.GetRoomPath(), "") << path;
  }
  // disk replaces the app's store, so RestoreInventory reads the crafted records. The original
  // store is set back before the end, so that the environment is torn down with it.
  env.app.m_pRMS = &disk;
  GameInventory::GetInstance().Clear();
  gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  disk.RestoreInventory();
  // None of the crafted keys names the one item in the database, so nothing is added and nothing
  // is queued.
  EXPECT_EQ(GameInventory::GetInstance().GetCount(), 0);
  EXPECT_TRUE(gameflow::GameFlowManager::GetInstance().GetDelayedScripts().empty());
  env.app.m_pRMS = env.rms;
  EXPECT_FALSE(util::FileExists(env.dir + "/pwned"));
}

// A room path that passes the checks but names no file is cleared and logged. The game then starts
// at its first room.
TEST(ZAVRMSSections, ASavedRoomWhoseFileIsMissingGivesTheFirstRoom) {
  gametest::Env env("rms_missing_room");
  env.Write("rooms/cellar.lua", "Layers = { }");
  testenv::LogCapture log;
  env.rms->SetRoomPath("rooms/cellar.lua");
  EXPECT_EQ(env.rms->GetRoomPath(), "rooms/cellar.lua");
  env.rms->SetRoomPath("rooms/attic.lua");
  EXPECT_EQ(env.rms->GetRoomPath(), "");
  EXPECT_TRUE(log.Has("The saved room rooms/attic.lua is missing; starting the first room")) << log.All();
}

}  // namespace
