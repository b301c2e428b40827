#include "game/zav_rms.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "foundation/file_io.h"
#include "foundation/little_endian.h"
#include "foundation/log.h"
#include "foundation/strman.h"
#include "foundation/vfs.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_game_item.h"
#include "game/zav_level.h"
#include "scene/light_layer.h"

namespace {

// Field writer: stops at the first failed write.
class Out {
 public:
  explicit Out(util::AbstractFile& file) : m_file(file) {}
  bool I32(int32_t v) {
    uint8_t b[4];
    util::PutLE32(b, static_cast<uint32_t>(v));
    return Put(b, 4);
  }
  bool Flag(uint8_t v) { return I32(v != 0 ? 1 : 0); }
  // At most kNameSize - 1 characters, the rest of the field zero.
  bool Text(const std::string& text) {
    uint8_t field[ZAVRMS::kNameSize] = {};
    std::memcpy(field, text.data(), std::min<size_t>(text.size(), ZAVRMS::kNameSize - 1));
    return Put(field, ZAVRMS::kNameSize);
  }
  bool ok() const { return m_ok; }

 private:
  bool Put(const void* bytes, uint32_t n) {
    if (m_ok) m_ok = m_file.Write(bytes, n);
    return m_ok;
  }
  util::AbstractFile& m_file;
  bool m_ok = true;
};

bool ReadI32(util::AbstractFile& file, int32_t& v) {
  uint8_t b[4];
  if (!file.Read(b, 4)) return false;
  v = static_cast<int32_t>(util::GetLE32(b));
  return true;
}

// A text field: what stands before its first zero, cut inside the field.
bool ReadText(util::AbstractFile& file, std::string& text) {
  char field[ZAVRMS::kNameSize];
  if (!file.Read(field, ZAVRMS::kNameSize)) return false;
  field[ZAVRMS::kNameSize - 1] = '\0';
  text.assign(field);
  return true;
}

bool ReadFlag(util::AbstractFile& file, uint8_t& flag) {
  int32_t v = 0;
  if (!ReadI32(file, v)) return false;
  flag = v != 0 ? 1 : 0;
  return true;
}

}  // namespace

ZAVRMS::ZAVRMS(std::string path) : GameRMS(std::move(path)) {}

ZAVRMS::~ZAVRMS() = default;

ZAVRMS* ZAVRMS::GetInstance() { return dynamic_cast<ZAVRMS*>(GetRMS()); }

ZAVRMS::ProfileData* ZAVRMS::GetProfileData(int32_t slot) {
  return slot >= 0 && slot < kMaxProfiles ? &m_profiles[slot] : nullptr;
}

ZAVRMS::ProfileData* ZAVRMS::CurrentData() {
  if (!IsLoaded() || !ProfileValid() || GetProfileC() > kMaxProfiles) return nullptr;
  return &m_profiles[GetCurrentProfile()];
}

const ZAVRMS::ProfileData* ZAVRMS::CurrentData() const { return const_cast<ZAVRMS*>(this)->CurrentData(); }

void ZAVRMS::ClearProfileData(ProfileData& data) {
  data.roomPath.clear();
  data.rooms.clear();
  for (InventoryRecord& r : data.inventory) {
    r.itemKey.clear();
    r.collected = 0;
  }
}

void ZAVRMS::OnProfileCreated(int32_t row) {
  const int32_t remembered = GetCurrentProfile();
  SetProfile(row);
  if (!IsLoaded() || row < 0 || row >= GetProfileC() || row >= kMaxProfiles) return;
  std::memset(GetBlock().profiles[row].vars, 0, sizeof(GetBlock().profiles[row].vars));
  ClearProfileData(m_profiles[row]);
  SetProfile(remembered);
}

void ZAVRMS::OnProfileDeleted(int32_t index) {
  if (index < 0 || index >= kMaxProfiles) return;
  for (int32_t k = index; k < kMaxProfiles - 1; ++k) m_profiles[k] = m_profiles[k + 1];
  // The engine lowers its count after this hook: the file is written as it will be then.
  Block& block = GetBlock();
  const int32_t count = block.profileCount;
  const int32_t current = block.currentProfile;
  block.profileCount = count - 1;
  if (block.currentProfile >= index) block.currentProfile -= 1;
  Save();
  block.profileCount = count;
  block.currentProfile = current;
}

void ZAVRMS::OnReset() {
  // A reset store has no profiles: the game data of the former file goes with them, so a
  // profile created later in a slot never inherits another player's rooms.
  for (ProfileData& data : m_profiles) {
    data.roomPath.clear();
    data.rooms.clear();
    data.inventory.clear();
  }
  m_unlockFlags[0] = 0;
  m_unlockFlags[kUnlockAnimatedCursor] = 1;
}

void ZAVRMS::SpareHook() {}

int32_t ZAVRMS::GetUnlockFlag(int32_t index) const {
  return index >= 0 && index < kUnlockCount ? m_unlockFlags[index] : 0;
}

void ZAVRMS::SetUnlockFlag(int32_t index, int32_t value) {
  if (index >= 0 && index < kUnlockCount) m_unlockFlags[index] = value;
}

// ------------------------------------------------------------------ sections

bool ZAVRMS::SaveExtra(util::AbstractFile& file) {
  for (const ProfileData& data : m_profiles) {
    Out out(file);
    if (!out.I32(TAG_PROFILE) || !out.I32(VERSION_PROFILE) || !out.Text(data.roomPath)) return false;
    if (!WriteRooms(data, file) || !WriteInventory(data, file)) return false;
  }
  Out out(file);
  for (int32_t flag : m_unlockFlags)
    if (!out.I32(flag)) return false;
  return true;
}

bool ZAVRMS::WriteRooms(const ProfileData& data, util::AbstractFile& file) {
  Out out(file);
  if (!out.I32(TAG_ROOMS) || !out.I32(VERSION_ROOMS) || !out.I32(static_cast<int32_t>(data.rooms.size())))
    return false;
  for (const RoomRecord& room : data.rooms) {
    if (!out.Text(room.name) || !out.I32(room.stateWord) || !out.Flag(room.lightEnabled) || !out.Flag(room.cleared))
      return false;
    if (!WriteItems(room, file)) return false;
  }
  return true;
}

bool ZAVRMS::WriteItems(const RoomRecord& room, util::AbstractFile& file) {
  Out out(file);
  out.I32(TAG_ITEMS);
  out.I32(VERSION_ITEMS);
  out.I32(static_cast<int32_t>(room.items.size()));
  for (const ItemRecord& item : room.items) {
    if (!out.ok()) break;
    out.Text(item.instanceName);
    out.Text(item.itemKey);
    out.Flag(item.shown);
    out.Flag(item.complete);
    out.Flag(item.reserved1);
    out.Flag(item.sparkling);
    out.Flag(item.visible);
    out.Flag(item.reserved2);
  }
  return out.ok();
}

bool ZAVRMS::WriteInventory(const ProfileData& data, util::AbstractFile& file) {
  Out out(file);
  out.I32(TAG_INVENTORY);
  out.I32(VERSION_INVENTORY);
  out.I32(static_cast<int32_t>(data.inventory.size()));
  for (const InventoryRecord& r : data.inventory) {
    if (!out.ok()) break;
    out.Text(r.itemKey);
    out.I32(r.collected);
    out.I32(r.usesLeft);
  }
  return out.ok();
}

namespace {

// Section failures met while looking for a damaged profile's successor are not logged.
bool g_quietSections = false;

class QuietSections {
 public:
  QuietSections() : m_was(std::exchange(g_quietSections, true)) {}
  ~QuietSections() { g_quietSections = m_was; }

 private:
  bool m_was;
};

// Where a damaged profile's successor may start is looked for this many times at most.
constexpr int32_t kSectionSearchTries = 256;

}  // namespace

bool ZAVRMS::ReadProfile(ProfileData& data, util::AbstractFile& file) {
  int32_t tag = 0, version = 0;
  return ReadSectionHeader(file, "profile", TAG_PROFILE, VERSION_PROFILE, tag, version) &&
         ReadText(file, data.roomPath) && ReadRooms(data, file) && ReadInventory(data, file);
}

bool ZAVRMS::AtProfileHeader(const std::vector<uint8_t>& bytes, size_t at, size_t end) {
  return at + 8 <= end && static_cast<int32_t>(util::GetLE32(bytes.data() + at)) == TAG_PROFILE;
}

bool ZAVRMS::FindSections(const std::vector<uint8_t>& bytes, size_t from, size_t end, int32_t most, bool toHeader,
                          size_t& at, int32_t& count) {
  QuietSections quiet;
  int32_t tries = 0;
  for (size_t p = from; p + 8 <= end && tries < kSectionSearchTries; ++p) {
    const int32_t tag = static_cast<int32_t>(util::GetLE32(bytes.data() + p));
    const int32_t version = static_cast<int32_t>(util::GetLE32(bytes.data() + p + 4));
    if (tag != TAG_PROFILE || version == 0 || version > VERSION_PROFILE) continue;
    ++tries;
    util::ByteReader in(bytes.data(), end);
    in.Seek(static_cast<uint32_t>(p));
    int32_t n = 0;
    size_t stop = p;  // where the last whole section ends
    while (n < most && stop < end) {
      ProfileData scratch;
      if (!ReadProfile(scratch, in)) break;
      ++n;
      stop = in.Tell();
    }
    if (n > 0 && (stop == end || (toHeader && n < most && AtProfileHeader(bytes, stop, end)))) {
      at = p;
      count = n;
      return true;
    }
  }
  return false;
}

bool ZAVRMS::ReadSlots(const std::vector<uint8_t>& bytes, size_t end, int32_t endSlot, bool search) {
  // Where each slot starts, and whether it reads whole.
  struct Place {
    size_t at;
    bool whole;
  };
  std::vector<Place> places;
  {
    QuietSections quiet;
    util::ByteReader in(bytes.data(), end);
    while (static_cast<int32_t>(places.size()) < endSlot) {
      const size_t at = in.Tell();
      ProfileData scratch;
      places.push_back({at, ReadProfile(scratch, in)});
      if (places.back().whole) continue;
      const int32_t left = endSlot - static_cast<int32_t>(places.size());
      size_t next = 0;
      int32_t count = 0;
      if (!search || left == 0 || !FindSections(bytes, at + 1, end, left, true, next, count)) break;
      in.Seek(static_cast<uint32_t>(next));
    }
  }
  // When not every slot was placed, a damaged stretch held more than one, and which one is
  // unknown: the slots behind the first damaged one stay empty.
  size_t placed = places.size();
  if (placed < static_cast<size_t>(endSlot))
    placed = static_cast<size_t>(std::find_if(places.begin(), places.end(), [](const Place& p) { return !p.whole; }) -
                                 places.begin()) + 1;

  bool whole = true;
  m_sectionsEnd = end;
  for (size_t slot = 0; slot < placed; ++slot) {
    // A damaged section is read no further than the next section found.
    const size_t bound = slot + 1 < places.size() ? places[slot + 1].at : end;
    util::ByteReader in(bytes.data(), bound);
    in.Seek(static_cast<uint32_t>(places[slot].at));
    if (ReadProfile(m_profiles[slot], in)) {
      m_sectionsEnd = in.Tell();
      continue;
    }
    whole = false;
    m_sectionsEnd = end;
    LOG_ERROR << "The save's game data stops at profile slot " << slot;
    if (slot + 1 < placed)
      LOG_WARNING << "The save's sections from profile slot " << slot + 1 << " on are read from byte "
                  << static_cast<unsigned long>(kBlockSize + places[slot + 1].at);
  }
  if (placed < static_cast<size_t>(endSlot))
    LOG_ERROR << "The save's profile slots " << placed << " to " << endSlot - 1 << " could not be found; left empty";
  return whole;
}

// Counts are never trusted for sizes: entries are read one by one and a count larger than
// the bytes there fails at the first entry that is missing. Every failure is logged.
// A section that cannot be read whole keeps what was read of it and costs no other profile:
// the sections are anchored at the end of the file first (the earliest place from which whole
// profile sections run to the unlock flags in the last bytes), so that no section is read
// past the start of the next one, and behind a damaged section the next one is the earliest
// place from which whole sections run to the header of another damaged one, or to that
// anchor. Slots that cannot be placed stay empty.
bool ZAVRMS::LoadExtra(util::AbstractFile& file) {
  for (ProfileData& data : m_profiles) {
    data.rooms.clear();
    data.inventory.clear();
  }
  // Flags the file does not reach are those of a fresh store.
  std::fill(std::begin(m_unlockFlags), std::end(m_unlockFlags), 0);
  m_unlockFlags[kUnlockAnimatedCursor] = 1;
  const uint32_t size = file.GetSize();
  std::vector<uint8_t> bytes(size > kBlockSize ? size - kBlockSize : 0);
  file.Seek(kBlockSize);
  if (!bytes.empty() && !file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) bytes.clear();

  constexpr size_t kFlagBytes = kUnlockCount * 4;
  size_t anchor = 0, flagsAt = 0;
  int32_t anchorSlot = kMaxProfiles;
  bool whole = true;
  if (bytes.size() >= kFlagBytes &&
      FindSections(bytes, 0, bytes.size() - kFlagBytes, kMaxProfiles, false, anchor, anchorSlot)) {
    anchorSlot = kMaxProfiles - anchorSlot;
    flagsAt = bytes.size() - kFlagBytes;
    if (anchorSlot > 0)
      LOG_WARNING << "The save's sections from profile slot " << anchorSlot << " on are read from byte "
                  << static_cast<unsigned long>(kBlockSize + anchor);
    whole = ReadSlots(bytes, anchor, anchorSlot, true);
    if (whole && m_sectionsEnd != anchor) {
      LOG_ERROR << "The save's profile slot " << anchorSlot - 1 << " ends before its successor";
      whole = false;
    }
    util::ByteReader rest(bytes.data(), flagsAt);
    rest.Seek(static_cast<uint32_t>(anchor));
    for (int32_t slot = anchorSlot; slot < kMaxProfiles; ++slot) ReadProfile(m_profiles[slot], rest);
  } else {
    // No run of whole sections ends at flags in the last bytes (a file cut short, or one with
    // bytes after its flags): read in file order.
    whole = ReadSlots(bytes, bytes.size(), kMaxProfiles, false);
    flagsAt = m_sectionsEnd;
  }
  util::ByteReader flags(bytes.data(), bytes.size());
  flags.Seek(static_cast<uint32_t>(flagsAt));
  for (int32_t& flag : m_unlockFlags)
    if (!ReadI32(flags, flag)) {
      LOG_ERROR << "The save's unlock flags are cut short";
      return false;
    }
  return whole;
}

bool ZAVRMS::ReadSectionHeader(util::AbstractFile& file, const char* section, int32_t wantedTag, int32_t knownVersion,
                               int32_t& tag, int32_t& version) {
  if (!ReadI32(file, tag) || !ReadI32(file, version)) {
    if (!g_quietSections) LOG_ERROR << "The save's " << section << " section is cut short";
    return false;
  }
  if (tag != wantedTag) {
    if (!g_quietSections)
      LOG_ERROR << "The save's " << section << " section has tag " << tag << " instead of " << wantedTag;
    return false;
  }
  if (version > knownVersion || (wantedTag == TAG_PROFILE && version == 0)) {
    if (!g_quietSections)
      LOG_ERROR << "The save's " << section << " section has version " << version << "; this game knows "
                << knownVersion;
    return false;
  }
  return true;
}

bool ZAVRMS::ReadSectionCount(util::AbstractFile& file, const char* section, int32_t& count) {
  if (!ReadI32(file, count)) {
    if (!g_quietSections) LOG_ERROR << "The save's " << section << " section is cut short";
    return false;
  }
  if (count < 0) {
    if (!g_quietSections) LOG_WARNING << "The save's " << section << " section counts " << count << " entries; read as none";
    count = 0;
  }
  return true;
}

bool ZAVRMS::EntryMissing(const char* section, int32_t read, int32_t count) {
  if (!g_quietSections) LOG_ERROR << "The save's " << section << " section ends after " << read << " of " << count << " entries";
  return false;
}

bool ZAVRMS::ReadRooms(ProfileData& data, util::AbstractFile& file) {
  int32_t tag = 0, version = 0, count = 0;
  if (!ReadSectionHeader(file, "rooms", TAG_ROOMS, VERSION_ROOMS, tag, version) ||
      !ReadSectionCount(file, "rooms", count))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    RoomRecord room;
    if (!ReadText(file, room.name) || !ReadI32(file, room.stateWord) || !ReadFlag(file, room.lightEnabled) ||
        !ReadFlag(file, room.cleared))
      return EntryMissing("rooms", i, count);
    if (!ReadItems(room, file)) return false;
    data.rooms.push_back(std::move(room));
  }
  return true;
}

bool ZAVRMS::ReadItems(RoomRecord& room, util::AbstractFile& file) {
  int32_t tag = 0, version = 0, count = 0;
  if (!ReadSectionHeader(file, "items", TAG_ITEMS, VERSION_ITEMS, tag, version) ||
      !ReadSectionCount(file, "items", count))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    ItemRecord item;
    if (!ReadText(file, item.instanceName) || !ReadText(file, item.itemKey) || !ReadFlag(file, item.shown) ||
        !ReadFlag(file, item.complete) || !ReadFlag(file, item.reserved1) || !ReadFlag(file, item.sparkling) ||
        !ReadFlag(file, item.visible) || !ReadFlag(file, item.reserved2))
      return EntryMissing("items", i, count);
    room.items.push_back(std::move(item));
  }
  return true;
}

bool ZAVRMS::ReadInventory(ProfileData& data, util::AbstractFile& file) {
  int32_t tag = 0, version = 0, count = 0;
  if (!ReadSectionHeader(file, "inventory", TAG_INVENTORY, VERSION_INVENTORY, tag, version) ||
      !ReadSectionCount(file, "inventory", count))
    return false;
  for (int32_t i = 0; i < count; ++i) {
    InventoryRecord r;
    if (!ReadText(file, r.itemKey) || !ReadI32(file, r.collected) || !ReadI32(file, r.usesLeft))
      return EntryMissing("inventory", i, count);
    data.inventory.push_back(std::move(r));
  }
  return true;
}

// ------------------------------------------------------------------ room path

bool ZAVRMS::IsRoomFilePath(const std::string& path) {
  static constexpr std::string_view kFolder = "rooms/";
  static constexpr std::string_view kExt = ".lua";
  if (path.size() <= kFolder.size() + kExt.size()) return false;
  if (!lang::EqualNoCase(std::string_view(path).substr(0, kFolder.size()), kFolder)) return false;
  if (!lang::EqualNoCase(std::string_view(path).substr(path.size() - kExt.size()), kExt)) return false;
  const std::string_view name = std::string_view(path).substr(kFolder.size(), path.size() - kFolder.size() - kExt.size());
  return name.find_first_of("/\\:") == std::string_view::npos && name.find("..") == std::string_view::npos;
}

void ZAVRMS::SetRoomPath(const std::string& path) {
  if (ProfileData* data = CurrentData()) data->roomPath = path.substr(0, kNameSize - 1);
}

std::string ZAVRMS::GetRoomPath() const {
  const ProfileData* data = CurrentData();
  if (!data || data->roomPath.empty()) return std::string();
  if (!IsRoomFilePath(data->roomPath)) {
    LOG_WARNING << "The saved room " << data->roomPath << " is not a room file; starting the first room";
    return std::string();
  }
  if (!vfs::FileSystem::GetInstance().FileExists(data->roomPath)) {
    LOG_WARNING << "The saved room " << data->roomPath << " is missing; starting the first room";
    return std::string();
  }
  return data->roomPath;
}

// ------------------------------------------------------------------ rooms

ZAVRMS::RoomRecord* ZAVRMS::FindRoomRecord(const std::string& name) {
  ProfileData* data = CurrentData();
  if (!data) return nullptr;
  for (RoomRecord& room : data->rooms)
    if (lang::EqualNoCase(room.name, name)) return &room;
  return nullptr;
}

ZAVRMS::ItemRecord* ZAVRMS::FindItemRecord(RoomRecord& room, const std::string& instanceName) {
  for (ItemRecord& item : room.items)
    if (lang::EqualNoCase(item.instanceName, instanceName)) return &item;
  return nullptr;
}

bool ZAVRMS::IsRoomCleared(const std::string& name) {
  const RoomRecord* room = FindRoomRecord(name);
  return room && room->cleared != 0;
}

void ZAVRMS::LoadRoomSettings(ZAVLevel& room) {
  if (!CurrentData() || room.m_Name.empty()) return;
  const RoomRecord* record = FindRoomRecord(room.m_Name);
  if (room.m_Name == "observatory") {
    room.SetLightEnabled(true);
    if (room.m_pLightLayer) room.m_pLightLayer->m_AmbientColor = 0x7D191919u;
    room.m_LightPos = math::Vec2(0.45f, 0.65f);
  }
  if (record) {
    room.m_bVisited = true;
    room.m_StateWord = static_cast<uint32_t>(record->stateWord);
    room.SetLightEnabled(record->lightEnabled != 0);
  } else {
    if (room.m_Name == "wine_cellar") room.SetLightEnabled(true);
    room.m_bVisited = false;
  }
}

void ZAVRMS::RestoreRoomItems(ZAVLevel& room) {
  if (!CurrentData() || room.m_Name.empty()) return;
  RoomRecord* record = FindRoomRecord(room.m_Name);
  if (!record) return;
  for (const ItemRecord& r : record->items) {
    ItemData* data = ItemDatabase::GetInstance().Find(r.itemKey);
    ZAVGameItem* item = room.FindItem(r.instanceName);
    if (!data)
      LOG_WARNING << "The saved item " << r.instanceName << " of room " << room.m_Name << " names " << r.itemKey
                  << ", which the item table does not have; its record is kept";
    if (!data || !item) continue;
    data->IsSparkling = r.sparkling != 0;
    data->IsShown = r.shown != 0;
    data->IsVisible = r.visible == 0;  // the record's "starts hidden" is the inverse
    item->m_pItemData = data;
    const float a = data->IsShown ? 1.0f : 0.0f;
    item->StartFade(0.0f, a, a);
  }
}

void ZAVRMS::SaveRoomState(ZAVLevel& room) {
  ProfileData* data = CurrentData();
  if (!data || room.m_Name.empty()) return;
  if (!room.m_bFileRead) {
    LOG_WARNING << "The room " << room.m_Name << " was not read; its saved record stays as it was";
    return;
  }
  RoomRecord* record = FindRoomRecord(room.m_Name);
  if (!record) {
    data->rooms.emplace_back();
    record = &data->rooms.back();
  }
  // Items the game could not read this time, and those whose item the table does not have,
  // keep their saved records.
  std::vector<ItemRecord> kept;
  const ItemDatabase& table = ItemDatabase::GetInstance();
  if (!room.m_bReadWhole || !table.IsReadWhole())
    kept = std::move(record->items);
  else
    for (ItemRecord& r : record->items)
      if (!table.Find(r.itemKey)) kept.push_back(std::move(r));
  *record = RoomRecord();
  record->name = room.m_Name.substr(0, kNameSize - 1);
  record->stateWord = static_cast<int32_t>(room.m_StateWord);
  record->lightEnabled = room.m_bLightEnabled ? 1 : 0;
  record->cleared = room.m_bCleared ? 1 : 0;
  for (const ZAVGameItem* item : room.m_Items) {
    const ItemData* d = item->m_pItemData;
    if (!d) continue;
    ItemRecord* r = FindItemRecord(*record, item->m_Name);
    if (!r) {
      record->items.emplace_back();
      r = &record->items.back();
    }
    r->instanceName = item->m_Name.substr(0, kNameSize - 1);
    r->itemKey = d->StringID.substr(0, kNameSize - 1);
    r->shown = d->IsShown ? 1 : 0;
    r->complete = d->IsCollectionComplete ? 1 : 0;
    r->sparkling = d->IsSparkling ? 1 : 0;
    r->visible = d->IsVisible ? 0 : 1;
  }
  for (ItemRecord& r : kept)
    if (!FindItemRecord(*record, r.instanceName)) record->items.push_back(std::move(r));
}

// ------------------------------------------------------------------ inventory

void ZAVRMS::SaveInventory() {
  ProfileData* data = CurrentData();
  if (!data) return;
  // Saved entries whose item the table does not have keep their records.
  std::vector<InventoryRecord> kept;
  const ItemDatabase& items = ItemDatabase::GetInstance();
  for (InventoryRecord& r : data->inventory)
    if (!r.itemKey.empty() && !items.Find(r.itemKey)) kept.push_back(std::move(r));
  data->inventory.clear();
  GameInventory& inventory = GameInventory::GetInstance();
  for (int32_t i = 0; i < inventory.GetCount(); ++i) {
    const GameInvItem* entry = inventory.GetItemAt(i);
    if (!entry || entry->m_Status != GameInvItem::STATUS_UNUSED || !entry->m_pData) continue;
    const ItemData& d = *entry->m_pData;
    data->inventory.push_back({d.StringID.substr(0, kNameSize - 1), d.CollectedCount, d.ReuseQuantity});
  }
  for (InventoryRecord& r : kept) {
    const auto same = [&](const InventoryRecord& live) { return lang::EqualNoCase(live.itemKey, r.itemKey); };
    if (std::none_of(data->inventory.begin(), data->inventory.end(), same)) data->inventory.push_back(std::move(r));
  }
}

void ZAVRMS::RestoreInventory() {
  const ProfileData* data = CurrentData();
  if (!data) return;
  GameInventory& inventory = GameInventory::GetInstance();
  const std::vector<InventoryRecord> records = data->inventory;  // adding may run scripts
  for (const InventoryRecord& r : records) {
    if (!r.itemKey.empty() && !ItemDatabase::GetInstance().Find(r.itemKey)) {
      LOG_WARNING << "The saved inventory item " << r.itemKey
                  << " is not in the item table; it stays in the save until it is back";
      continue;
    }
    if (r.collected >= 1) inventory.AddItemByName(r.itemKey, false, false);
    ItemData* d = inventory.GetItemData(r.itemKey);
    if (!d) continue;
    d->CollectedCount = r.collected;
    d->ReuseQuantity = r.usesLeft;
  }
}
