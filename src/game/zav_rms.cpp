#include "game/zav_rms.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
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
#include "ui/ui_text_box.h"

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

using ProfileData = ZAVRMS::ProfileData;

constexpr int32_t kSlots = GameRMS::kMaxProfiles;
constexpr size_t kFlagBytes = ZAVRMS::kUnlockCount * 4;
// The smallest profile section: header, room path, and empty room and inventory sections.
constexpr size_t kLeastSection = 8 + ZAVRMS::kNameSize + 12 + 12;
// The search for whole sections reads at most this many bytes per byte of the file. A header's
// bytes standing in a text cost one reading of a few hundred bytes; a file of nothing but such
// texts needs about a third of this.
constexpr size_t kSearchBytesPerByte = 96;

// One profile's section read from the bytes [at, end). The first failed check is kept as a
// message, not logged. A loose reading takes any profile header and any section version: it
// tells how far a section whose headers were damaged reaches.
class SectionReader {
 public:
  SectionReader(const std::vector<uint8_t>& bytes, size_t at, size_t end, bool loose)
      : m_bytes(bytes.data()), m_at(at), m_end(end), m_loose(loose) {}

  // False at the first failed check; what was read before it stays in `data`.
  bool Profile(ProfileData& data) {
    return Header("profile", ZAVRMS::TAG_PROFILE, ZAVRMS::VERSION_PROFILE) && Text(data.roomPath, "profile") &&
           Rooms(data) && Inventory(data);
  }
  size_t Tell() const { return m_at; }
  const std::string& Failure() const { return m_failure; }
  // Warnings of a reading that went on (negative counts).
  const std::vector<std::string>& Notes() const { return m_notes; }

 private:
  bool I32(int32_t& v) {
    if (m_end - m_at < 4) return false;
    v = static_cast<int32_t>(util::GetLE32(m_bytes + m_at));
    m_at += 4;
    return true;
  }
  bool Flag(uint8_t& flag) {
    int32_t v = 0;
    if (!I32(v)) return false;
    flag = v != 0 ? 1 : 0;
    return true;
  }
  // What stands before the field's first zero, cut inside the field.
  bool Text(std::string& text) {
    if (m_end - m_at < ZAVRMS::kNameSize) return false;
    const char* field = reinterpret_cast<const char*>(m_bytes + m_at);
    text.assign(field, strnlen(field, ZAVRMS::kNameSize - 1));
    m_at += ZAVRMS::kNameSize;
    return true;
  }
  bool Text(std::string& text, const char* section) { return Text(text) || CutShort(section); }
  bool Fail(std::string why) {
    m_failure = "The save's " + std::move(why);
    return false;
  }
  bool CutShort(const char* section) { return Fail(std::string(section) + " section is cut short"); }
  bool Header(const char* section, int32_t wantedTag, int32_t knownVersion) {
    int32_t tag = 0, version = 0;
    if (!I32(tag) || !I32(version)) return CutShort(section);
    const bool profile = wantedTag == ZAVRMS::TAG_PROFILE;
    if (m_loose) return profile || tag == wantedTag || Fail(std::string(section) + " section has tag " + std::to_string(tag));
    if (tag != wantedTag)
      return Fail(std::string(section) + " section has tag " + std::to_string(tag) + " instead of " +
                  std::to_string(wantedTag));
    if (version > knownVersion || (profile && version == 0))
      return Fail(std::string(section) + " section has version " + std::to_string(version) + "; this game knows " +
                  std::to_string(knownVersion));
    return true;
  }
  // Counts are never trusted for sizes: a count larger than the bytes there fails at the
  // first entry that is missing.
  bool Count(const char* section, int32_t& count) {
    if (!I32(count)) return CutShort(section);
    if (count < 0) {
      m_notes.push_back("The save's " + std::string(section) + " section counts " + std::to_string(count) +
                        " entries; read as none");
      count = 0;
    }
    return true;
  }
  bool Missing(const char* section, int32_t read, int32_t count) {
    return Fail(std::string(section) + " section ends after " + std::to_string(read) + " of " + std::to_string(count) +
                " entries");
  }
  bool Rooms(ProfileData& data) {
    int32_t count = 0;
    if (!Header("rooms", ZAVRMS::TAG_ROOMS, ZAVRMS::VERSION_ROOMS) || !Count("rooms", count)) return false;
    for (int32_t i = 0; i < count; ++i) {
      ZAVRMS::RoomRecord room;
      if (!Text(room.name) || !I32(room.stateWord) || !Flag(room.lightEnabled) || !Flag(room.cleared))
        return Missing("rooms", i, count);
      if (!Items(room)) return false;
      data.rooms.push_back(std::move(room));
    }
    return true;
  }
  bool Items(ZAVRMS::RoomRecord& room) {
    int32_t count = 0;
    if (!Header("items", ZAVRMS::TAG_ITEMS, ZAVRMS::VERSION_ITEMS) || !Count("items", count)) return false;
    for (int32_t i = 0; i < count; ++i) {
      ZAVRMS::ItemRecord item;
      if (!Text(item.instanceName) || !Text(item.itemKey) || !Flag(item.shown) || !Flag(item.complete) ||
          !Flag(item.reserved1) || !Flag(item.sparkling) || !Flag(item.visible) || !Flag(item.reserved2))
        return Missing("items", i, count);
      room.items.push_back(std::move(item));
    }
    return true;
  }
  bool Inventory(ProfileData& data) {
    int32_t count = 0;
    if (!Header("inventory", ZAVRMS::TAG_INVENTORY, ZAVRMS::VERSION_INVENTORY) || !Count("inventory", count))
      return false;
    for (int32_t i = 0; i < count; ++i) {
      ZAVRMS::InventoryRecord r;
      if (!Text(r.itemKey) || !I32(r.collected) || !I32(r.usesLeft)) return Missing("inventory", i, count);
      data.inventory.push_back(std::move(r));
    }
    return true;
  }

  const uint8_t* m_bytes;
  size_t m_at;
  size_t m_end;
  bool m_loose;
  std::string m_failure;
  std::vector<std::string> m_notes;
};

bool ProfileTagAt(const std::vector<uint8_t>& bytes, size_t at) {
  return at + 8 <= bytes.size() && static_cast<int32_t>(util::GetLE32(bytes.data() + at)) == ZAVRMS::TAG_PROFILE;
}

// A profile section read whole, where it stands.
struct WholeSection {
  size_t at = 0;
  size_t end = 0;
  ProfileData data;
  std::vector<std::string> notes;
};

// Every profile section that reads whole, in file order and not overlapping, each read once.
// Behind a damaged section the next one is looked for at every byte; the bytes read by the
// search are bounded by a multiple of the file's size, whatever the file holds.
class SectionSearch {
 public:
  explicit SectionSearch(const std::vector<uint8_t>& bytes)
      : m_bytes(bytes), m_budget(kSearchBytesPerByte * bytes.size()) {}

  std::vector<WholeSection> FindAll() {
    std::vector<WholeSection> found;
    std::optional<WholeSection> ahead;  // the whole section read at `at` already
    size_t at = 0;
    while (at + 8 <= m_bytes.size()) {
      WholeSection section;
      if (ahead && ahead->at == at) {
        section = std::move(*ahead);
        ahead.reset();
      } else if (!WholeAt(at, section)) {
        ++at;
        continue;
      }
      WholeSection next;
      if (WholeAt(section.end, next)) {
        ahead = std::move(next);
      } else if (WholeSection inner; Overrun(section, inner)) {
        // A damaged count ran this section over the start of the next one, which is whole.
        at = inner.at;
        ahead = std::move(inner);
        continue;
      }
      at = section.end;
      found.push_back(std::move(section));
    }
    return found;
  }
  // The search stopped before the end of the file.
  bool Spent() const { return m_spent; }

 private:
  bool Charge(size_t bytes) {
    if (m_budget < bytes) {
      m_budget = 0;
      m_spent = true;
      return false;
    }
    m_budget -= bytes;
    return true;
  }
  bool WholeAt(size_t at, WholeSection& section) {
    if (!ProfileTagAt(m_bytes, at)) return false;
    const int32_t version = static_cast<int32_t>(util::GetLE32(m_bytes.data() + at + 4));
    if (version == 0 || version > ZAVRMS::VERSION_PROFILE || m_spent) return false;
    SectionReader in(m_bytes, at, m_bytes.size(), false);
    ProfileData data;
    const bool whole = in.Profile(data);
    if (!Charge(in.Tell() - at) || !whole) return false;
    section = WholeSection{at, in.Tell(), std::move(data), in.Notes()};
    return true;
  }
  // The first whole section that starts inside `outer` and ends behind it.
  bool Overrun(const WholeSection& outer, WholeSection& inner) {
    for (size_t at = outer.at + 1; at < outer.end && Charge(1); ++at)
      if (WholeAt(at, inner) && inner.end > outer.end) return true;
    return false;
  }

  const std::vector<uint8_t>& m_bytes;
  size_t m_budget;
  bool m_spent = false;
};

// The bytes before, between or after the whole sections. `tiles` are the ends of the sections
// that read loosely one after the other from its start; `exact` when they fill it (behind the
// last whole section: when what follows them can be the unlock flags). `least` and `most`
// bound the number of profile sections in it.
struct Gap {
  size_t at = 0;
  size_t end = 0;
  std::vector<size_t> tiles;
  bool exact = false;
  int32_t least = 0;
  int32_t most = 0;
};

Gap Measure(const std::vector<uint8_t>& bytes, size_t at, size_t end, bool last) {
  Gap gap;
  gap.at = at;
  gap.end = end;
  size_t reached = at;
  while (reached < end) {
    SectionReader in(bytes, reached, end, true);
    ProfileData scratch;
    if (!in.Profile(scratch)) break;
    reached = in.Tell();
    gap.tiles.push_back(reached);
  }
  gap.exact = last ? end - reached >= kFlagBytes && !ProfileTagAt(bytes, reached) : reached == end;
  if (gap.exact) {
    gap.least = gap.most = static_cast<int32_t>(gap.tiles.size());
  } else {
    gap.least = ProfileTagAt(bytes, at) ? 1 : 0;
    gap.most = std::max(gap.least, static_cast<int32_t>(std::min<size_t>((end - at) / kLeastSection, kSlots)));
  }
  return gap;
}

// Where the unlock flags start (SIZE_MAX: unknown); `lastBytes` when they are taken as the file's
// last bytes because a section before them could not be measured.
struct FlagsPlace {
  size_t at = SIZE_MAX;
  bool lastBytes = false;
};

// A whole section, the gap of bytes before it, and its slot (-1 while it has none).
struct Found {
  WholeSection whole;
  Gap before;
  int32_t slot = -1;
};

// The game sections as the search found them: the whole sections in file order, and the gap
// behind the last one, which ends with the flags.
struct Layout {
  std::vector<Found> found;
  Gap tail;
};

Layout FindWholeSections(const std::vector<uint8_t>& bytes) {
  SectionSearch search(bytes);
  std::vector<WholeSection> sections = search.FindAll();
  if (search.Spent())
    LOG_ERROR << "The save's search for profile sections stopped after reading " << kSearchBytesPerByte
              << " times its size";
  Layout layout;
  size_t from = 0;
  for (WholeSection& section : sections) {
    Gap before = Measure(bytes, from, section.at, false);
    from = section.end;
    layout.found.push_back({std::move(section), std::move(before)});
  }
  layout.tail = Measure(bytes, from, bytes.size(), true);
  return layout;
}

// A whole section's slot is the number of sections before it, each gap holding from `least` to
// `most` of them. Counted from the start and, when the file can hold the seven in all, from the
// end too: where the bounds meet below seven, that is its slot; otherwise it has none.
void GiveSlots(Layout& layout) {
  const int32_t wholeCount = static_cast<int32_t>(layout.found.size());
  int32_t leastAll = wholeCount + layout.tail.least, mostAll = wholeCount + layout.tail.most;
  for (const Found& f : layout.found) {
    leastAll += f.before.least;
    mostAll += f.before.most;
  }
  const bool seven = leastAll <= kSlots && kSlots <= mostAll;
  // The sections of the gaps before the current whole section, and of those behind it.
  int32_t leastBefore = 0, mostBefore = 0;
  int32_t leastBehind = leastAll - wholeCount, mostBehind = mostAll - wholeCount;
  for (int32_t k = 0; k < wholeCount; ++k) {
    Found& f = layout.found[static_cast<size_t>(k)];
    leastBefore += f.before.least;
    mostBefore += f.before.most;
    leastBehind -= f.before.least;
    mostBehind -= f.before.most;
    int32_t low = k + leastBefore, high = k + mostBefore;
    if (seven) {
      const int32_t fromEnd = kSlots - (wholeCount - k);
      low = std::max(low, fromEnd - mostBehind);
      high = std::min(high, fromEnd - leastBehind);
    }
    if (low == high && low < kSlots) f.slot = low;
  }
}

// The slots of a gap's sections. `first` is the slot after the whole section before the gap (0
// at the start of the file, -1 when that section has none); they end before the slot of the
// whole section behind it (the end of the seven for the tail). `count` is how many they are: the
// slots between the two, or, where a neighbour has no slot, as many as the gap holds exactly (-1
// when that is unknown). `from` is the first of them: `first`, or counted back from the slot
// behind.
struct GapSlots {
  int32_t first = 0;
  int32_t from = 0;
  int32_t count = 0;
};

// The slots of the gap before found[i]; i == found.size(): the tail's.
GapSlots SlotsOfGap(const Layout& layout, size_t i) {
  const std::vector<Found>& found = layout.found;
  const Gap& gap = i < found.size() ? found[i].before : layout.tail;
  GapSlots s;
  s.first = i == 0 ? 0 : found[i - 1].slot < 0 ? -1 : found[i - 1].slot + 1;
  const int32_t next = i == found.size() ? kSlots : found[i].slot;
  s.count = s.first >= 0 && next >= 0 ? next - s.first : gap.exact ? gap.least : -1;
  s.from = s.first >= 0 ? s.first : next - s.count;
  return s;
}

// The seven slots as the sections are read into them.
class SlotFiller {
 public:
  SlotFiller(const std::vector<uint8_t>& bytes, ProfileData (&profiles)[kSlots]) : m_bytes(bytes), m_profiles(profiles) {}

  // Each whole section goes to its slot; one that has none is left out.
  void PlaceWhole(Layout& layout) {
    for (Found& f : layout.found) {
      for (const std::string& note : f.whole.notes) LOG_WARNING << note;
      if (f.slot < 0) {
        LOG_ERROR << "The save's whole profile section at byte "
                  << static_cast<unsigned long>(GameRMS::kBlockSize + f.whole.at) << " cannot be given a slot; left out";
        continue;
      }
      m_profiles[f.slot] = std::move(f.whole.data);
      m_slots[f.slot] = {true, true};
      if (f.before.end > f.before.at)
        LOG_WARNING << "The save's sections from profile slot " << f.slot << " on are read from byte "
                    << static_cast<unsigned long>(GameRMS::kBlockSize + f.whole.at);
    }
  }

  // Every gap's sections, read as far as they go into the slots between the whole sections
  // around it; gives where the last gap that holds the seventh slot's section puts the flags
  // (at SIZE_MAX: none does).
  FlagsPlace ReadGaps(const Layout& layout) {
    FlagsPlace flags;
    for (size_t i = 0; i <= layout.found.size(); ++i) {
      const bool tail = i == layout.found.size();
      const FlagsPlace claimed = ReadGap(tail ? layout.tail : layout.found[i].before, SlotsOfGap(layout, i), tail);
      if (claimed.at != SIZE_MAX) flags = claimed;
    }
    return flags;
  }

  // Logs each run of slots that no section was found for.
  void TellUnfound() const {
    int32_t from = -1;
    for (int32_t s = 0; s <= kSlots; ++s) {
      if (s < kSlots && !m_slots[s].seen) {
        if (from < 0) from = s;
        continue;
      }
      if (from >= 0)
        LOG_ERROR << "The save's profile slots " << from << " to " << s - 1 << " could not be found; left empty";
      from = -1;
    }
  }

  bool Placed(int32_t slot) const { return m_slots[slot].placed; }

 private:
  struct Slot {
    bool seen = false;    // a section was read into it
    bool placed = false;  // ... whole
  };

  // Where a gap's loose readings fill it, each of its sections is read up to the next, and the
  // seventh's end is where the flags start. Otherwise only its first section is, up to the
  // first loose end or, as the file's last section, up to the flags in the last bytes.
  FlagsPlace ReadGap(const Gap& g, const GapSlots& s, bool tail) {
    if (g.exact && s.count == g.least && s.from >= 0 && s.from + s.count <= kSlots) {
      for (int32_t t = 0; t < s.count; ++t)
        ReadDamaged(s.from + t, t == 0 ? g.at : g.tiles[static_cast<size_t>(t) - 1], g.tiles[static_cast<size_t>(t)]);
      if (s.count > 0 && s.from + s.count == kSlots) return {g.tiles[static_cast<size_t>(s.count) - 1], false};
    } else if (s.first >= 0 && s.first < kSlots && s.count != 0 && g.least > 0) {
      const bool last = tail && s.count == 1 && g.tiles.empty() && g.end - g.at >= kLeastSection + kFlagBytes;
      ReadDamaged(s.first, g.at, !g.tiles.empty() ? g.tiles[0] : last ? g.end - kFlagBytes : g.end);
      if (last) return {g.end - kFlagBytes, true};
    }
    return {};
  }

  // A damaged section is read as far as it goes, no further than where the next one starts. A
  // slot that holds a section already keeps it (the counts disagree when sections stand behind
  // the seventh).
  void ReadDamaged(int32_t s, size_t at, size_t end) {
    Slot& slot = m_slots[s];
    if (slot.seen) return;
    SectionReader in(m_bytes, at, end, false);
    m_profiles[s] = ProfileData();
    slot.placed = in.Profile(m_profiles[s]);
    slot.seen = true;
    for (const std::string& note : in.Notes()) LOG_WARNING << note;
    if (slot.placed) return;
    LOG_ERROR << in.Failure();
    LOG_ERROR << "The save's game data stops at profile slot " << s;
  }

  const std::vector<uint8_t>& m_bytes;
  ProfileData (&m_profiles)[kSlots];
  Slot m_slots[kSlots];
};

// Where the unlock flags start: behind the seventh slot's section, as a gap's reading found it
// (`gapFlags`) or a whole one. Else, when the tail's loose readings fill it, behind them,
// unless slots still wait for sections that did not read even so: those stand before the flags,
// which are the last bytes then. A profile section's header where the flags would start means
// sections stand behind the seventh: they are left out, and the flags are the last bytes.
FlagsPlace FindFlags(const std::vector<uint8_t>& bytes, const Layout& layout, FlagsPlace gapFlags) {
  FlagsPlace flags = gapFlags;
  if (flags.at == SIZE_MAX)
    for (const Found& f : layout.found)
      if (f.slot == kSlots - 1) flags = {f.whole.end, false};
  const Gap& tail = layout.tail;
  if (flags.at == SIZE_MAX && tail.exact) {
    const size_t behind = tail.tiles.empty() ? tail.at : tail.tiles.back();
    const bool missing = SlotsOfGap(layout, layout.found.size()).count > static_cast<int32_t>(tail.tiles.size()) &&
                         tail.end - behind >= kLeastSection + kFlagBytes;
    flags = missing ? FlagsPlace{tail.end - kFlagBytes, true} : FlagsPlace{behind, false};
  }
  if (flags.at != SIZE_MAX && flags.at + kFlagBytes < bytes.size() && ProfileTagAt(bytes, flags.at))
    flags = {bytes.size() - kFlagBytes, false};
  return flags;
}

}  // namespace

// The file holds seven sections and the flags; damage may make any of them unreadable, change
// its length, or add bytes anywhere. Every section that reads whole is found wherever it
// stands and given the slot the gaps around it allow; each gap's sections are read as far as
// they go, each no further than the next; then the flags are found behind the seventh.
size_t ZAVRMS::ReadProfiles(const std::vector<uint8_t>& bytes, bool& whole, bool& lastBytes) {
  Layout layout = FindWholeSections(bytes);
  GiveSlots(layout);
  SlotFiller slots(bytes, m_profiles);
  slots.PlaceWhole(layout);
  const FlagsPlace flags = FindFlags(bytes, layout, slots.ReadGaps(layout));
  slots.TellUnfound();
  // Bytes between whole sections are damage, or bytes that are no section.
  whole = std::none_of(layout.found.begin(), layout.found.end(), [](const Found& f) { return f.before.end > f.before.at; });
  for (int32_t s = 0; s < kMaxProfiles; ++s) {
    if (slots.Placed(s)) continue;
    whole = false;
    if (s < GetProfileC()) m_lostPlayers.push_back(GetNameFromID(s));
  }
  lastBytes = flags.lastBytes;
  return flags.at;
}

bool ZAVRMS::LoadExtra(util::AbstractFile& file) {
  for (ProfileData& data : m_profiles) {
    data.rooms.clear();
    data.inventory.clear();
  }
  m_lostPlayers.clear();
  m_lostUnlocks = false;
  m_unsureUnlocks = false;
  // Flags the file does not reach are those of a fresh store.
  std::fill(std::begin(m_unlockFlags), std::end(m_unlockFlags), 0);
  m_unlockFlags[kUnlockAnimatedCursor] = 1;
  const uint32_t size = file.GetSize();
  std::vector<uint8_t> bytes(size > kBlockSize ? size - kBlockSize : 0);
  file.Seek(kBlockSize);
  if (!bytes.empty() && !file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()))) bytes.clear();

  bool whole = true;
  bool lastBytes = false;
  const size_t flagsAt = ReadProfiles(bytes, whole, lastBytes);
  if (flagsAt == SIZE_MAX) {
    LOG_ERROR << "The save's unlock flags could not be found";
    m_lostUnlocks = true;
    return false;
  }
  if (lastBytes) {
    LOG_WARNING << "The save's unlock flags are taken from its last bytes: the section before them could not be "
                   "measured, so they may be lost";
    m_unsureUnlocks = true;
    whole = false;
  }
  util::ByteReader flags(bytes.data(), bytes.size());
  flags.Seek(static_cast<uint32_t>(flagsAt));
  for (int32_t& flag : m_unlockFlags)
    if (!ReadI32(flags, flag)) {
      LOG_ERROR << "The save's unlock flags are cut short";
      m_lostUnlocks = true;
      return false;
    }
  if (flagsAt + kFlagBytes < bytes.size()) {
    LOG_ERROR << "The save has " << static_cast<unsigned long>(bytes.size() - flagsAt - kFlagBytes)
              << " bytes after its unlock flags";
    return false;
  }
  return whole;
}

std::string ZAVRMS::TakeNotice() {
  std::string key = GameRMS::TakeNotice();
  if (key != "SAVE_DAMAGED") return key;
  const lang::StrMan& table = lang::StrMan::GetInstance();
  const auto text = [&](const char* k) {
    const std::string entry = lang::WideToUtf8(table.GetString(k));
    return entry.empty() ? std::string(k) : entry;
  };
  std::vector<std::string> lost;
  if (!m_lostPlayers.empty()) {
    std::string names;
    for (const std::string& name : m_lostPlayers) names += (names.empty() ? "" : ", ") + name;
    std::string players = text("SAVE_LOST_PLAYERS");
    if (const size_t at = players.find("%PLAYERS%"); at != std::string::npos) players.replace(at, 9, names);
    lost.push_back(players);
  }
  if (m_lostUnlocks) lost.push_back(text("SAVE_LOST_UNLOCKS"));
  else if (m_unsureUnlocks) lost.push_back(text("SAVE_MAYBE_LOST_UNLOCKS"));
  if (lost.empty()) lost.push_back(text("SAVE_LOST_NONE"));
  std::string all;
  for (const std::string& part : lost) all += (all.empty() ? "" : "; ") + part;
  ui::AddReplaceWord("SAVE_LOST", all);
  return key;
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
