#pragma once
// The game's profile store: the engine block under the game's version, followed by the
// game's own sections: per profile the last room, the saved rooms with their items and the
// inventory counters, then the unlock flags shared by all profiles.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/game_rms.h"

class ZAVLevel;

class ZAVRMS : public GameRMS {
 public:
  static constexpr uint32_t kGameVersion = 0x4000080u;
  // Flags shared by all profiles: 0 the story was finished once, 1 to 25 arcade levels,
  // 26 animated cursors (1 on).
  static constexpr int32_t kUnlockCount = 27;
  static constexpr int32_t kUnlockAnimatedCursor = 26;
  // Every text field of the sections, terminating zero included.
  static constexpr uint32_t kNameSize = 256;

  enum SectionTag : int32_t { TAG_ROOMS = 100, TAG_ITEMS = 101, TAG_PROFILE = 102, TAG_INVENTORY = 103 };
  enum SectionVersion : int32_t { VERSION_ROOMS = 1, VERSION_ITEMS = 3, VERSION_PROFILE = 1, VERSION_INVENTORY = 1 };

  // One item placed in a room; the flags are those of its item record.
  struct ItemRecord {
    std::string instanceName;
    std::string itemKey;
    uint8_t shown = 0;
    uint8_t visible = 0;
    uint8_t complete = 0;
    uint8_t reserved1 = 0;
    uint8_t sparkling = 0;
    uint8_t reserved2 = 0;
  };

  struct RoomRecord {
    std::string name;
    int32_t stateWord = 0;
    uint8_t lightEnabled = 0;
    uint8_t cleared = 0;
    std::vector<ItemRecord> items;
  };

  struct InventoryRecord {
    std::string itemKey;
    int32_t collected = 0;
    int32_t usesLeft = 0;
  };

  struct ProfileData {
    std::string roomPath;
    std::vector<RoomRecord> rooms;
    std::vector<InventoryRecord> inventory;
  };

  explicit ZAVRMS(std::string path);
  ~ZAVRMS() override;

  // The game's store of the running application, or null.
  static ZAVRMS* GetInstance();

  void OnProfileCreated(int32_t index) override;
  bool LoadExtra(util::AbstractFile& file) override;
  bool SaveExtra(util::AbstractFile& file) override;
  void OnProfileDeleted(int32_t index) override;
  void OnReset() override;
  void SpareHook() override;
  uint32_t GetVersion() override { return kGameVersion; }

  // 0 outside 0 .. kUnlockCount - 1; writes there are ignored.
  int32_t GetUnlockFlag(int32_t index) const;
  void SetUnlockFlag(int32_t index, int32_t value);
  bool IsUnlocked(int32_t index) const { return GetUnlockFlag(index) == 1; }
  void UnlockArcade() { SetUnlockFlag(0, 1); }
  int32_t UnlockArcadeLevel(int32_t index) {
    SetUnlockFlag(index, 1);
    return index;
  }

  // The current profile's last room. An empty path, one that is not a room file of the game
  // ("rooms/" + name + ".lua") or one whose file is missing gives the empty path: the game
  // starts its first room.
  void SetRoomPath(const std::string& path);
  std::string GetRoomPath() const;
  static bool IsRoomFilePath(const std::string& path);

  // The current profile's record of the room, applied to it or taken from it.
  void LoadRoomSettings(ZAVLevel& room);
  void RestoreRoomItems(ZAVLevel& room);
  void SaveRoomState(ZAVLevel& room);
  bool IsRoomCleared(const std::string& name);
  // The inventory entries still in the bar, recorded; and put back into the inventory.
  void SaveInventory();
  void RestoreInventory();

  RoomRecord* FindRoomRecord(const std::string& name);
  static ItemRecord* FindItemRecord(RoomRecord& room, const std::string& instanceName);

  // Slot 0 to 6; null outside.
  ProfileData* GetProfileData(int32_t slot);

  static bool WriteRooms(const ProfileData& data, util::AbstractFile& file);
  static bool WriteItems(const RoomRecord& room, util::AbstractFile& file);
  static bool WriteInventory(const ProfileData& data, util::AbstractFile& file);

  // What the last load could not read whole: the player names whose game data was lost in
  // whole or in part, and whether the unlock flags were, or may have been: taken from the
  // file's last bytes because a section before them could not be measured, they are right
  // only when no bytes were added or cut.
  const std::vector<std::string>& GetLostPlayers() const { return m_lostPlayers; }
  bool LostUnlockFlags() const { return m_lostUnlocks; }
  bool MayHaveLostUnlockFlags() const { return m_unsureUnlocks; }
  // A damaged save's notice also sets the replace word SAVE_LOST of its text to what was lost.
  std::string TakeNotice() override;

 private:
  // Places the whole sections found in `bytes` and reads the damaged ones as far as they go;
  // gives where the unlock flags start, or SIZE_MAX when that is unknown. `lastBytes` tells
  // they are taken as the file's last bytes because a section before them could not be measured.
  size_t ReadProfiles(const std::vector<uint8_t>& bytes, bool& whole, bool& lastBytes);
  // The current profile's data when the store is loaded and the profile valid, else null.
  ProfileData* CurrentData();
  const ProfileData* CurrentData() const;
  static void ClearProfileData(ProfileData& data);

  ProfileData m_profiles[kMaxProfiles];
  std::vector<std::string> m_lostPlayers;
  bool m_lostUnlocks = false;
  bool m_unsureUnlocks = false;
  int32_t m_unlockFlags[kUnlockCount] = {};
};
