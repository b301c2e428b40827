/*
 * Keeps the player's settings and profiles in a fixed-size block, followed by sections the game
 * adds, and moves them to and from one save file. Load reads the whole file, then Judge checks the
 * checksum and header, repairs the language, volumes and current profile, and hands the rest to
 * LoadExtra. A file that fails is kept aside under a numbered ".damaged" name before defaults are
 * saved over it. Save writes the block and SaveExtra into memory, stamps the checksum and replaces
 * the file through a synced temporary. m_disk says whether the file on disk may be overwritten,
 * and m_owed queues the notices that TakeNotice hands out.
 */
#include "foundation/game_rms.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/file_io.h"
#include "foundation/game_application.h"
#include "foundation/little_endian.h"
#include "foundation/window_handler_win32.h"
#include "platform/window/system.h"
#include "foundation/log.h"
#include "foundation/named_set.h"
#include "foundation/strman.h"
#include "foundation/vfs.h"
#include "graphics/lang_rules.h"
#include "platform/lua/bind.h"

namespace {

// Empty unless SetCommitHook sets one. It is called with the temporary's name between writing and
// renaming, and a false result abandons the save.
GameRMS::CommitHookFn& CommitHook() {
  static GameRMS::CommitHookFn fn;
  return fn;
}

// IsKnownLanguage compares against these names exactly, so case matters.
constexpr const char* kLanguages[] = {"chinese", "german",   "english", "spanish",   "french",
                                      "japanese", "korean", "dutch",   "portuguese", "swedish"};

// A whole file held in memory behind the file interface, so that the game's sections are
// read from the same bytes that were checked and written in one piece.
class BufferFile : public util::AbstractFile {
 public:
  // Holds a reference, so the vector must outlive the file. Writes past the end grow the vector; a
  // read fails whole rather than returning part.
  explicit BufferFile(std::vector<uint8_t>& data) : m_data(data) {}

  void Close() override {}
  uint32_t GetSize() override {
    // Asking the size also moves the position back to the start.
    m_pos = 0;
    return static_cast<uint32_t>(m_data.size());
  }
  bool Write(const void* bytes, uint32_t count) override {
    if (count == 0) return true;
    if (!bytes) return false;
    const size_t end = m_pos + static_cast<size_t>(count);
    if (end > m_data.size()) m_data.resize(end);
    std::memcpy(m_data.data() + m_pos, bytes, count);
    m_pos = end;
    return true;
  }
  void WriteString(const std::string& text) override { Write(text.c_str(), static_cast<uint32_t>(text.size() + 1)); }
  bool Read(void* buffer, uint32_t count) override {
    // Written as count > size - pos so that pos + count cannot overflow; Seek, Read and Write keep
    // m_pos within the size.
    if (count == 0 || !buffer || count > m_data.size() - m_pos) return false;
    std::memcpy(buffer, m_data.data() + m_pos, count);
    m_pos += count;
    return true;
  }
  // An offset past the end is clamped to the end, so a later Write appends.
  void Seek(uint32_t offset) override { m_pos = offset > m_data.size() ? m_data.size() : offset; }

 private:
  std::vector<uint8_t>& m_data;
  size_t m_pos = 0;
};

// Little-endian field writer and reader over a buffer of known size.
struct Put {
  // Put and Get check no bounds; callers give them a buffer of at least kBlockSize bytes.
  uint8_t* p;
  void U8(uint8_t v) { *p++ = v; }
  void U32(uint32_t v) {
    util::PutLE32(p, v);
    p += 4;
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  void Bytes(const void* src, size_t n) {
    std::memcpy(p, src, n);
    p += n;
  }
};

struct Get {
  const uint8_t* p;
  uint8_t U8() { return *p++; }
  uint32_t U32() {
    uint32_t v = util::GetLE32(p);
    p += 4;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    uint32_t u = U32();
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  // A text field, always NUL-terminated within the field.
  void Text(char* dst, size_t n) {
    // n must be at least 1. The last byte is forced to zero even when the stored field has no
    // terminator.
    std::memcpy(dst, p, n);
    dst[n - 1] = '\0';
    p += n;
  }
};

void CopyText(char* dst, const std::string& src) {
  // Longer text is cut to kTextSize - 1 bytes and the rest of the field is zeroed, so the field is
  // always terminated and keeps no old bytes.
  const size_t n = std::min(src.size(), static_cast<size_t>(GameRMS::kTextSize - 1));
  std::memcpy(dst, src.data(), n);
  std::memset(dst + n, 0, GameRMS::kTextSize - n);
}

void ClearRecord(GameRMS::ProfileRecord& r) { std::memset(&r, 0, sizeof(r)); }

// A string-table entry as UTF-8; empty when the table has none.
std::string LookupString(const char* key) { return lang::WideToUtf8(lang::StrMan::GetInstance().GetString(key)); }

void ShowMessageBox(const std::string& text, const std::string& caption) {
  SDL_Window* owner = g_pWindowHandlerWin32 ? g_pWindowHandlerWin32->GetSDLWindow() : nullptr;
  win::ShowMessageBox(owner, text, caption);
}

// The cheat pass word: "CheatName" of "config.ini" when it names one, else the application's.
std::string CheatNameSource() {
  // Without an application, the built-in default name is used.
  if (!g_pGameApp) return kDefaultCheatName;
  return g_pGameApp->GetConfigString("CheatName", g_pGameApp->GetCheatName());
}


std::string ErrnoText() { return std::strerror(errno); }

// Writes all bytes to a new file beside the target, syncs it and renames it over the target.
// Any failure leaves the target as it was; `code` tells which step failed and `failure` says it.
bool WriteFileAtomically(const std::string& target, const std::vector<uint8_t>& bytes, int32_t& code,
                         std::string& failure) {
  std::string temp;
  const util::TempWrite step =
      util::WriteSyncedTemp(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), temp);
  if (step == util::TempWrite::kOpenFailed) {
    code = GameRMS::ERR_OPEN_WRITE;
    failure = "Unable to open save file " + target + " for writing: " + ErrnoText();
    return false;
  }
  if (step == util::TempWrite::kWriteFailed) {
    code = GameRMS::ERR_WRITE;
    failure = "Unable to write save file " + target + ": " + ErrnoText();
    return false;
  }
  // A hook can stop the save after the bytes are synced; the target is then left untouched and the
  // code is ERR_WRITE.
  if (CommitHook() && !CommitHook()(temp)) {
    code = GameRMS::ERR_WRITE;
    failure = "Save of " + target + " interrupted";
    return false;
  }
  // rename swaps the target in one step, so a reader sees the old file or the new one, never a
  // mix. The folder is synced afterwards so that the new name itself is recorded.
  if (rename(temp.c_str(), target.c_str()) != 0) {
    code = GameRMS::ERR_WRITE;
    failure = "Unable to replace save file " + target + ": " + ErrnoText();
    unlink(temp.c_str());
    return false;
  }
  util::SyncFolderOf(target);
  return true;
}

// 0 to 100; not a number gives the fallback.
float ClampVolume(float volume, float fallback) {
  // NaN fails every comparison, so it is caught before the clamp. For example, 150 gives 100 and
  // -3 gives 0.
  if (std::isnan(volume)) return fallback;
  return volume < 0.0f ? 0.0f : (volume > 100.0f ? 100.0f : volume);
}

// A volume read from a save file, made one the audio can take.
void CheckVolume(float& volume, float fallback, const char* which, const std::string& path) {
  const float checked = ClampVolume(volume, fallback);
  // Only a value the clamp changed is logged and replaced.
  if (checked == volume) return;
  LOG_WARNING << "The " << which << " volume in save file " << path << " is out of range; using " << checked;
  volume = checked;
}

enum class ReadResult { kOk, kMissing, kUnreadable };

// Far above any save the game writes: a larger file is taken as damaged without reading it all.
constexpr size_t kMaxSaveFileSize = size_t(64) << 20;

// The whole file, or its first kMaxSaveFileSize + 1 bytes; kMissing only when there is no
// file at the path, kUnreadable with the cause for every other failure.
ReadResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& cause) {
  // Non-blocking, so a FIFO in the file's place cannot hold the start; only a regular file is read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // Only ENOENT counts as missing. A permission error or any other failure makes the file
  // unreadable, and Load then never saves over it.
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::kMissing;
    cause = ErrnoText();
    return ReadResult::kUnreadable;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    cause = "not a regular file";
    close(fd);
    return ReadResult::kUnreadable;
  }
  // Blocking reads are restored once the file is known to be regular.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    // An interrupted read is retried. The loop stops at end of file or after the chunk that takes
    // the total past kMaxSaveFileSize, which the caller sees from the size.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      cause = ErrnoText();
      close(fd);
      return ReadResult::kUnreadable;
    }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
    if (out.size() > kMaxSaveFileSize) break;
  }
  close(fd);
  return ReadResult::kOk;
}

// The name of a damaged file's n-th copy: ".damaged", then ".damaged.2", ".damaged.3", ...
std::string DamagedCopyName(const std::string& target, int32_t n = 1) {
  return target + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
}

// True when `path` is a regular file, not a link, holding exactly these bytes.
bool HoldsBytes(const std::string& path, const uint8_t* data, size_t size) {
  // O_NOFOLLOW makes a link fail to open. The sizes must match first; then the file is compared
  // chunk by chunk, and a short or failed read ends as not the same.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st {};
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == size;
  uint8_t chunk[65536];
  for (size_t at = 0; same && at < size;) {
    const ssize_t n = read(fd, chunk, std::min(sizeof chunk, size - at));
    if (n < 0 && errno == EINTR) continue;
    same = n > 0 && std::memcmp(chunk, data + at, static_cast<size_t>(n)) == 0;
    if (same) at += static_cast<size_t>(n);
  }
  close(fd);
  return same;
}

// The copy among those before the first free name that holds these bytes already, or empty.
std::string SameDamagedCopy(const std::string& disk, const uint8_t* data, size_t size) {
  struct stat st {};
  for (int32_t n = 1; n <= util::kNumberedFileTries; ++n) {
    const std::string copy = DamagedCopyName(disk, n);
    // The scan stops at the first name that does not exist, so copies after a gap are not
    // examined.
    if (lstat(copy.c_str(), &st) != 0) break;
    if (HoldsBytes(copy, data, size)) return copy;
  }
  return std::string();
}

// Temporaries of a save or of a damaged file's copy that was killed before its rename: the
// file's name, a dot and the six characters mkstemp adds.
void RemoveStaleTemporaries(const std::string& target) {
  const size_t slash = target.find_last_of('/');
  // For "game.sav" alone the folder is "."; for "/game.sav" it is "/".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  const std::string save = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::string prefixes[] = {save + ".", DamagedCopyName(save) + "."};
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    for (const std::string& prefix : prefixes) {
      // Exactly six alphanumeric characters must follow the prefix. "game.sav.a1B2c3" and
      // "game.sav.damaged.a1B2c3" are removed, but "game.sav.damaged" (seven after "game.sav.")
      // and "game.sav.damaged.2" (one after the copy prefix) are not.
      if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
      if (!std::all_of(name.begin() + prefix.size(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        continue;
      const std::string stale = folder + "/" + name;
      if (unlink(stale.c_str()) == 0) LOG_WARNING << "Removed the unfinished save " << stale;
    }
  }
  closedir(dir);
}

// Renames `from` to `to` only when nothing has that name; errno EEXIST when something has.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE checks and renames in one step. EINVAL or ENOSYS means the file system or
  // kernel lacks that rename; link and unlink then keep the same rule, with a moment where both
  // names exist.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that rename: a new hard link fails as well when the name is taken.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

}  // namespace

void GameRMS::SetCommitHook(CommitHookFn fn) { CommitHook() = std::move(fn); }

// The path is resolved to a disk path at each Load and Save, not here.
GameRMS::GameRMS(std::string path) : m_block(std::make_unique<Block>()), m_path(std::move(path)) {}

// A run of repeated save failures not yet logged is told when the store is destroyed.
GameRMS::~GameRMS() { TellFailureRepeats(); }

void GameRMS::TellFailureRepeats() {
  // Three failures in a row with the same text log that text once, then "failed 2 more times"
  // here.
  if (m_failureRepeats > 0)
    LOG_ERROR << "The save failed " << m_failureRepeats << " more time" << (m_failureRepeats == 1 ? "" : "s")
              << " the same way";
  m_failureRepeats = 0;
}

// The field order here and in ReadBlock is the file format, and the two must change together;
// kChecksumOffset must match where the checksum lands. Every profile slot is written, used or not,
// so the block's size is fixed.
OSTREL_NO_FUZZ_COVERAGE void GameRMS::WriteBlock(const Block& b, uint8_t* out) {
  Put w{out};
  w.U32(b.magic);
  w.U32(b.version);
  w.U32(b.reserved);
  w.U32(b.checksum);
  w.U8(b.fullScreen);
  w.U8(b.hintsOn);
  w.F32(b.soundVolume);
  w.F32(b.musicVolume);
  w.Bytes(b.language, kTextSize);
  w.I32(b.profileCount);
  w.I32(b.currentProfile);
  for (const ProfileRecord& r : b.profiles) {
    w.Bytes(r.name, kTextSize);
    w.Bytes(r.secondText, kTextSize);
    w.Bytes(r.location, kTextSize);
    for (const ProgressEntry& e : r.progress) {
      w.I32(e.open);
      w.I32(e.score);
      w.I32(e.rank);
    }
    for (int32_t v : r.vars) w.I32(v);
    for (int32_t v : r.trophies) w.I32(v);
    w.U8(r.cheater);
  }
}

// The input must hold at least kBlockSize bytes; Judge reaches here only after ComputeChecksum has
// checked that.
OSTREL_NO_FUZZ_COVERAGE void GameRMS::ReadBlock(const uint8_t* in, Block& b) {
  Get g{in};
  b.magic = g.U32();
  b.version = g.U32();
  b.reserved = g.U32();
  b.checksum = g.U32();
  b.fullScreen = g.U8();
  b.hintsOn = g.U8();
  b.soundVolume = g.F32();
  b.musicVolume = g.F32();
  g.Text(b.language, kTextSize);
  b.profileCount = g.I32();
  b.currentProfile = g.I32();
  for (ProfileRecord& r : b.profiles) {
    g.Text(r.name, kTextSize);
    g.Text(r.secondText, kTextSize);
    g.Text(r.location, kTextSize);
    for (ProgressEntry& e : r.progress) {
      e.open = g.I32();
      e.score = g.I32();
      e.rank = g.I32();
    }
    for (int32_t& v : r.vars) v = g.I32();
    for (int32_t& v : r.trophies) v = g.I32();
    r.cheater = g.U8();
  }
}

OSTREL_NO_FUZZ_COVERAGE bool GameRMS::ComputeChecksum(const uint8_t* data, size_t size, uint32_t& out) {
  // The checksum covers the whole file, added sections included, with its own four bytes taken as
  // zero so the stored value does not feed into itself. Null or short data fails, and Judge treats
  // that as a bad checksum.
  if (!data || size < kBlockSize) return false;
  static constexpr uint8_t kZero[4] = {};
  // Passing h on makes the three calls one hash over the data with the checksum field zeroed.
  uint32_t h = HashBytes(data, kChecksumOffset);
  h = HashBytes(kZero, sizeof kZero, h);
  out = HashBytes(data + kChecksumOffset + 4, size - kChecksumOffset - 4, h);
  return true;
}

bool GameRMS::Load() {
  const std::string disk = util::ResolveDiskPath(m_path);
  if (m_loaded && HasUnsavedPlay()) {
    // Reading the file again would drop the play that is only in memory.
    if (!Save()) {
      LOG_WARNING << "The play in memory is not saved yet; " << m_path << " is not read again";
      return false;
    }
  }
  // Every read starts from OnDisk, so a file that was unreadable before but reads now may be saved
  // over again.
  m_disk = OnDisk{};
  // Leftover temporaries of a save or copy that was cut short are deleted before the file is read.
  RemoveStaleTemporaries(disk);
  std::vector<uint8_t> bytes;
  std::string cause;
  switch (ReadWholeFile(disk, bytes, cause)) {
    case ReadResult::kMissing:
      // A missing file owes no notice. Defaults are saved as a new file and Load still returns
      // false.
      OnError(ERR_OPEN_READ);
      LOG_ERROR << "Savegame doesn't exist. Recreating!";
      Reset();
      Save();
      m_loaded = 1;
      return false;
    case ReadResult::kUnreadable:
      // The player's profiles may still be in there: play on defaults, never save over it, and
      // say so.
      OnError(ERR_OPEN_READ);
      LOG_ERROR << "Unable to read save file " << m_path << ": " << cause
                << ". Playing on defaults; the file is left as it is";
      Reset();
      NotOnDisk(Unreadable{}, Notice::kUnreadable);
      m_loaded = 1;
      return false;
    case ReadResult::kOk:
      break;
  }
  // An oversized file is judged with no data. That fails the checksum, so the file itself is
  // moved, not copied, to a damaged name.
  if (bytes.size() > kMaxSaveFileSize) {
    LOG_ERROR << "Save file " << m_path << " is larger than any save";
    return Judge(nullptr, 0, &disk);  // judged as a damaged file
  }
  return Judge(bytes.data(), bytes.size(), &disk);
}

bool GameRMS::LoadFromMemory(const uint8_t* data, size_t size) {
  m_disk = OnDisk{};
  return Judge(data, size, nullptr);
}

bool GameRMS::KeepDamagedCopy(const std::string& disk, const uint8_t* data, size_t size) {
  // A file too large to hold is moved there; the bytes are written to a temporary first, so
  // that a copy under its name is always whole.
  const std::string first = DamagedCopyName(disk);
  std::string from = disk;
  // With data, the bytes go first to a synced temporary named after the first copy. That
  // temporary, not the save itself, is then renamed to a free numbered name, and it is removed if
  // no name is free.
  if (data) {
    // A start that ended before its first save left the same copy already.
    if (const std::string same = SameDamagedCopy(disk, data, size); !same.empty()) {
      LOG_WARNING << "The damaged save file is kept as " << same << " already";
      return true;
    }
    const util::TempWrite step =
        util::WriteSyncedTemp(first, std::string_view(reinterpret_cast<const char*>(data), size), from);
    if (step != util::TempWrite::kOk) {
      LOG_ERROR << "Unable to keep the damaged save file as " << first << ": " << ErrnoText();
      return false;
    }
  }
  bool taken = true;
  // Names are tried from ".damaged" upward. Any error other than EEXIST ends the search, as does
  // passing kNumberedFileTries.
  for (int32_t n = 1; n <= util::kNumberedFileTries && taken; ++n) {
    const std::string copy = DamagedCopyName(disk, n);
    if (RenameNoReplace(from, copy)) {
      util::SyncFolderOf(copy);
      LOG_WARNING << "The damaged save file was kept as " << copy;
      return true;
    }
    taken = errno == EEXIST;
    if (!taken) LOG_ERROR << "Unable to keep the damaged save file as " << copy << ": " << ErrnoText();
  }
  if (taken) LOG_ERROR << "Unable to keep the damaged save file as " << first << ": no free name";
  // Only the temporary is removed; an original that was to be moved stays where it was.
  if (data) unlink(from.c_str());
  return false;
}

// When no copy can be kept, m_disk holds the bytes, or for an oversized file the need to move it,
// so each Save tries to keep the copy again before it writes.
bool GameRMS::KeepOrHold(const std::string& disk, const uint8_t* data, size_t size) {
  if (KeepDamagedCopy(disk, data, size)) return true;
  LOG_ERROR << "The save file " << m_path << " is left as it is and not saved over until a copy of it is kept";
  NotKept held;
  held.move = data == nullptr;
  if (data) held.bytes.assign(data, data + size);
  NotOnDisk(std::move(held), Notice::kNotKept);
  return false;
}

// Defaults are saved once the damaged file has a copy, or at once when there is no disk file, as
// for LoadFromMemory.
void GameRMS::ResetDamaged(const uint8_t* data, size_t size, const std::string* disk) {
  Reset();
  if (disk && !KeepOrHold(*disk, data, size)) return;
  Save();
}

bool GameRMS::Judge(const uint8_t* data, size_t size, const std::string* disk) {
  uint32_t sum = 0;
  // && keeps GetLE32 from reading when ComputeChecksum has already refused null or short data.
  const bool checksumOk = ComputeChecksum(data, size, sum) && sum == util::GetLE32(data + kChecksumOffset);
  if (!checksumOk) {
    OnError(ERR_CHECKSUM);
    Reset();
    m_loaded = 1;
    // m_loaded is set first, so the game plays on defaults even while the file is held unsaved.
    if (disk && !KeepOrHold(*disk, data, size)) {
      LOG_ERROR << "Invalid CRC32! The save file is not reset";
      return false;
    }
    LOG_ERROR << "Invalid CRC32! REsetting savegame";
    std::string text = "Saved Game Corrupted";
    std::string caption = "Your profile has been corrupted, and is being reset.";
    const std::string entry = LookupString("CORRUPT_SAVE_HEADER");
    if (!entry.empty()) text = caption = entry;
    ShowMessageBox(text, caption);
    Save();
    return false;
  }

  m_loaded = 1;
  // Every field is read; a rejected header resets them all.
  Block* block = m_block.get();
  ReadBlock(data, *block);
  // The block is read in place before the header is judged; ResetDamaged then overwrites every
  // field with defaults.
  const bool headerOk = block->version == GetVersion() && block->magic == GetMagic() && block->profileCount >= 0 &&
                        block->profileCount <= kMaxProfiles;
  if (!headerOk) {
    OnError(ERR_BAD_HEADER);
    LOG_ERROR << "Unable to load RMS.. invalid version# or Magic#";
    ResetDamaged(data, size, disk);
    return false;
  }
  // The language goes into script lines and paths later: only a known name passes.
  if (block->language[0] && !IsKnownLanguage(block->language)) {
    LOG_WARNING << "Ignoring unknown language in save file";
    std::memset(block->language, 0, kTextSize);
  }

  CheckVolume(block->soundVolume, GetDefaultSoundVolume(), "sound", m_path);
  CheckVolume(block->musicVolume, GetDefaultMusicVolume(), "music", m_path);
  // A current profile out of range would play without saving: the first one is taken and saved.
  const bool profileOutOfRange = block->profileCount > 0 && !ProfileValid();
  if (profileOutOfRange) {
    LOG_WARNING << "The current profile " << block->currentProfile << " in save file " << m_path
                << " is out of range; taking the first profile";
    block->currentProfile = 0;
  }

  // The game's sections start right after the fixed block and run to the end of the data.
  util::ByteReader extra(data, size);
  extra.Seek(kBlockSize);
  if (!LoadExtra(extra)) {
    // What could be read stays and is saved; the whole file is kept beside it first.
    OnError(ERR_BAD_HEADER);
    LOG_ERROR << "The game's sections of " << m_path << " could not be read whole. Playing on what was read";
    // What was read of the sections stays. The file is copied aside, a notice is owed, and the
    // partial data is saved over it.
    if (disk && !KeepOrHold(*disk, data, size)) return false;
    Owe(Notice::kDamaged);
    Save();
    return false;
  }
  if (profileOutOfRange) Save();
  return true;
}

bool GameRMS::SaveToMemory(std::vector<uint8_t>& bytes) {
  // The block goes first; SaveExtra appends behind it, so the checksum below covers the final
  // size.
  bytes.resize(kBlockSize);
  WriteBlock(*m_block, bytes.data());
  BufferFile out(bytes);
  out.Seek(kBlockSize);
  if (!SaveExtra(out)) {
    OnError(ERR_WRITE);
    LOG_ERROR << "Unable to write the game's sections of " << m_path;
    return false;
  }
  uint32_t sum = 0;
  ComputeChecksum(bytes.data(), bytes.size(), sum);
  // The sum was computed with its own field taken as zero, so stamping it afterwards leaves a file
  // that checks.
  Put{bytes.data() + kChecksumOffset}.U32(sum);
  return true;
}

bool GameRMS::Save() {
  // An unreadable file is not written over; only a later Load that reads it returns m_disk to
  // OnDisk.
  if (std::holds_alternative<Unreadable>(m_disk)) {
    LOG_WARNING << "Not saving over the unreadable save file " << m_path;
    return false;
  }
  const std::string disk = util::ResolveDiskPath(m_path);
  if (const NotKept* held = std::get_if<NotKept>(&m_disk)) {
    // A held damaged file must be kept aside before the save may replace it. held->move picks
    // moving the file itself over writing the held bytes.
    if (!KeepDamagedCopy(disk, held->move ? nullptr : held->bytes.data(), held->bytes.size())) {
      LOG_WARNING << "Not saving over the damaged save file " << m_path << " while no copy of it is kept";
      return false;
    }
    m_disk = SaveFailing{};  // told already; on disk once the save below is
  }
  std::vector<uint8_t> bytes;
  int32_t code = 0;
  if (!SaveToMemory(bytes)) {
    SaveFailed();
    return false;
  }
  std::string failure;
  if (!WriteFileAtomically(disk, bytes, code, failure)) {
    // The same failure again (a read-only folder at every save) is logged once, and counted.
    if (failure == m_lastFailure) {
      ++m_failureRepeats;
    } else {
      TellFailureRepeats();
      LOG_ERROR << failure;
      m_lastFailure = failure;
    }
    OnError(code);
    SaveFailed();
    return false;
  }
  TellFailureRepeats();
  m_lastFailure.clear();
  m_disk = OnDisk{};
  // A failure not told yet is over.
  std::erase(m_owed, Notice::kSaveFailed);
  return true;
}

void GameRMS::NotOnDisk(DiskState state, Notice notice) {
  // Only the first reason sticks: once m_disk has left OnDisk, a later state and its notice are
  // dropped here.
  if (!std::holds_alternative<OnDisk>(m_disk)) return;
  m_disk = std::move(state);
  Owe(notice);
}

void GameRMS::Owe(Notice notice) {
  // Each notice is owed at most once, in the order first owed.
  if (std::find(m_owed.begin(), m_owed.end(), notice) == m_owed.end()) m_owed.push_back(notice);
}

std::string GameRMS::TakeNotice() {
  // Notices come out first in, first out, each removed as it is returned. The keys are
  // string-table entries that the shutdown code shows.
  if (m_owed.empty()) return std::string();
  const Notice notice = m_owed.front();
  m_owed.erase(m_owed.begin());
  switch (notice) {
    case Notice::kUnreadable:
      return "SAVE_UNREADABLE";
    case Notice::kNotKept:
      return "SAVE_NOT_KEPT";
    case Notice::kDamaged:
      return "SAVE_DAMAGED";
    case Notice::kSaveFailed:
      return "SAVE_FAILED";
  }
  return std::string();
}

OSTREL_NO_FUZZ_COVERAGE void GameRMS::Reset() {
  // After the memset every field starts at zero: no profiles, an empty language, hintsOn 0. Only
  // the magic, version, full screen, volumes and ranks get other defaults before OnReset adds the
  // game's own.
  std::memset(m_block.get(), 0, sizeof(Block));
  Block& b = *m_block;
  b.magic = GetMagic();
  b.version = GetVersion();
  b.fullScreen = 1;
  b.soundVolume = GetDefaultSoundVolume();
  b.musicVolume = GetDefaultMusicVolume();
  for (ProfileRecord& r : b.profiles)
    for (ProgressEntry& e : r.progress) e.rank = kRankDefault;
  OnReset();
}

// A NaN keeps the current volume; other values are clamped to 0..100.
void GameRMS::SetSoundVolume(float volume) { m_block->soundVolume = ClampVolume(volume, m_block->soundVolume); }

void GameRMS::SetMusicVolume(float volume) { m_block->musicVolume = ClampVolume(volume, m_block->musicVolume); }

std::string GameRMS::GetLanguage() const { return m_block->language; }

bool GameRMS::IsKnownLanguage(const std::string& name) {
  for (const char* l : kLanguages)
    if (name == l) return true;
  return false;
}

bool GameRMS::SetLanguage(const std::string& name) {
  if (!IsKnownLanguage(name)) {
    LOG_WARNING << "Unknown language " << name;
    return false;
  }
  CopyText(m_block->language, name);
  // The rules get the stored text, after CopyText.
  lang::Rules::GetInstance().SetLanguage(m_block->language);
  return true;
}

bool GameRMS::ProfileValid() const {
  return m_block->currentProfile >= 0 && m_block->currentProfile < m_block->profileCount;
}

GameRMS::ProfileRecord* GameRMS::CurrentRecord() const {
  // Null before a load, without a valid current profile, or with a count past the array. The
  // getters below then return their defaults and the setters do nothing.
  if (!m_loaded || !ProfileValid() || m_block->profileCount > kMaxProfiles) return nullptr;
  return &m_block->profiles[m_block->currentProfile];
}

GameRMS::ProfileRecord* GameRMS::GetCurrentProfileRecord() { return CurrentRecord(); }

void GameRMS::SetProfile(int32_t index) {
  // Only the index of an existing profile is taken; nothing is saved here.
  if (index < 0 || index >= m_block->profileCount) {
    LOG_WARNING << "Invalid profile ID " << index;
    return;
  }
  m_block->currentProfile = index;
  LOG_COMMENT << "Setting profile " << index;
}

std::string GameRMS::CheatName() const { return CheatNameSource(); }

bool GameRMS::AddProfile(const std::string& name, const std::string& secondText, const std::string& location) {
  Block& b = *m_block;
  if (b.profileCount >= kMaxProfiles) {
    LOG_WARNING << "Unable to add a profile.. delete one first!";
    return false;
  }
  // A negative count is taken as zero, and the new slot becomes the current profile.
  if (b.profileCount < 0) b.profileCount = 0;
  b.currentProfile = b.profileCount;
  ProfileRecord& r = b.profiles[b.currentProfile];
  ClearRecord(r);
  OnProfileCreated(b.currentProfile);
  const size_t maxLen = kTextSize - 1;
  if (name.size() > maxLen || secondText.size() > maxLen || location.size() > maxLen) return false;
  const std::string cheat = CheatName();
  // A cheater's name matches the pass word ignoring case; an empty pass word marks nobody.
  const bool cheater = !cheat.empty() && strcasecmp(name.c_str(), cheat.c_str()) == 0;
  if (cheater) r.cheater = 1;
  CopyText(r.name, name);
  CopyText(r.secondText, secondText);
  CopyText(r.location, location);
  // The pass word never reaches the log.
  LOG_COMMENT << "Adding profile " << (cheater ? std::string("*") : name) << " [ " << secondText << "] to index "
              << b.profileCount;
  b.profileCount += 1;
  return true;
}

void GameRMS::DeleteProfile(int32_t index) {
  Block& b = *m_block;
  if (index < 0 || index >= b.profileCount || b.profileCount > kMaxProfiles) {
    LOG_WARNING << "Invalid profile ID " << index;
    return;
  }
  // Later profiles move down one slot and the freed last slot is zeroed. With 4 profiles, current
  // 2, deleting 1 leaves current 1.
  for (int32_t i = index; i + 1 < b.profileCount; ++i) b.profiles[i] = b.profiles[i + 1];
  ClearRecord(b.profiles[b.profileCount - 1]);
  OnProfileDeleted(index);
  b.profileCount -= 1;
  LOG_COMMENT << "Deleting profile " << index << ", " << b.profileCount << " profiles left";
  if (b.currentProfile >= index) b.currentProfile -= 1;
}

std::string GameRMS::GetName() const {
  const ProfileRecord* r = CurrentRecord();
  return r ? std::string(r->name) : std::string();
}

std::string GameRMS::GetLocation() const {
  const ProfileRecord* r = CurrentRecord();
  return r ? std::string(r->location) : std::string("english");
}

std::string GameRMS::GetNameFromID(int32_t index) const {
  if (index < 0 || index >= m_block->profileCount || index >= kMaxProfiles) return std::string();
  return m_block->profiles[index].name;
}

std::string GameRMS::GetLocationFromID(int32_t index) const {
  if (index < 0 || index >= m_block->profileCount || index >= kMaxProfiles) return std::string();
  return m_block->profiles[index].location;
}

bool GameRMS::ProfileNameExists(const std::string& name, bool caseSensitive) const {
  // The count is bounded by kMaxProfiles, so a count read from a file cannot index past the array.
  const int32_t count = std::min(m_block->profileCount, kMaxProfiles);
  for (int32_t i = 0; i < count; ++i) {
    const char* n = m_block->profiles[i].name;
    if (caseSensitive ? std::strcmp(n, name.c_str()) == 0 : strcasecmp(n, name.c_str()) == 0) return true;
  }
  return false;
}

bool GameRMS::IsValidProfileName(const std::string& text) {
  // A name must be non-empty and shorter than kTextSize - 1 bytes, and it must hold at least one
  // byte that is neither whitespace nor 0xFF.
  if (text.empty() || text.size() >= static_cast<size_t>(kTextSize - 1)) return false;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u != 0xFF && !std::isspace(u)) return true;
  }
  return false;
}

// The length limit applies to the UTF-8 bytes, not to the UTF-16 characters.
bool GameRMS::IsValidProfileNameW(const std::u16string& text) { return IsValidProfileName(lang::WideToUtf8(text)); }

int32_t GameRMS::GetInt(int32_t index) const {
  const ProfileRecord* r = CurrentRecord();
  if (!r || index < 0 || index >= kVarCount) return 0;
  return r->vars[index];
}

void GameRMS::SetInt(int32_t index, int32_t value) {
  ProfileRecord* r = CurrentRecord();
  if (r && index >= 0 && index < kVarCount) r->vars[index] = value;
}

int32_t GameRMS::IsOpen(int32_t index) const {
  const ProfileRecord* r = CurrentRecord();
  if (!r || index < 0 || index >= kEntryCount) return 0;
  return r->progress[index].open;
}

void GameRMS::SetOpen(int32_t index, int32_t state) {
  ProfileRecord* r = CurrentRecord();
  if (r && index >= 0 && index < kEntryCount) r->progress[index].open = state;
}

int32_t GameRMS::GetScore(int32_t index) const {
  const ProfileRecord* r = CurrentRecord();
  if (!r || index < 0 || index >= kEntryCount) return 0;
  return r->progress[index].score;
}

void GameRMS::SetScore(int32_t index, int32_t score) {
  ProfileRecord* r = CurrentRecord();
  if (r && index >= 0 && index < kEntryCount) r->progress[index].score = score;
}

int32_t GameRMS::GetRank(int32_t index) const {
  // An index outside the table gives 100; a valid index without a current profile gives 0.
  if (index < 0 || index >= kEntryCount) return 100;
  const ProfileRecord* r = CurrentRecord();
  return r ? r->progress[index].rank : 0;
}

void GameRMS::SetRank(int32_t index, int32_t rank) {
  ProfileRecord* r = CurrentRecord();
  if (r && index >= 0 && index < kEntryCount) r->progress[index].rank = rank;
}

int32_t GameRMS::GetTrophyValue(int32_t index) const {
  const ProfileRecord* r = CurrentRecord();
  // -1 tells a missing record or a bad index apart from a stored zero.
  if (!r || index < 0 || index >= kTrophyCount) return -1;
  return r->trophies[index];
}

void GameRMS::SetTrophyValue(int32_t index, int32_t value) {
  ProfileRecord* r = CurrentRecord();
  if (r && index >= 0 && index < kTrophyCount) r->trophies[index] = value;
}

bool GameRMS::IsCheating() const {
  const ProfileRecord* r = CurrentRecord();
  return r && r->cheater != 0;
}

// The store of the one application, or null before it exists or without one.
GameRMS* GetRMS() { return g_pGameApp ? g_pGameApp->GetRMS() : nullptr; }

void GameRMS::RegisterLuaClass(lua_State* L) {
  if (!L) return;
  lua::Class<GameRMS>(L, "GameRMS")
      .Method("Load", &GameRMS::Load)
      .Method("Save", &GameRMS::Save)
      .Method("Reset", &GameRMS::Reset)
      .Method("IsUseFullscreenEnabled", &GameRMS::IsUseFullscreenEnabled)
      .Method("SetUseFullscreenEnabled", &GameRMS::SetUseFullscreenEnabled)
      .Method("GetSoundVolume", &GameRMS::GetSoundVolume)
      .Method("GetMusicVolume", &GameRMS::GetMusicVolume)
      .Method("SetSoundVolume", &GameRMS::SetSoundVolume)
      .Method("SetMusicVolume", &GameRMS::SetMusicVolume)
      .Method("IsOpen", &GameRMS::IsOpen)
      .Method("IsCleared", &GameRMS::IsCleared)
      .Method("SetOpen", &GameRMS::SetOpen)
      .Method("IsCheating", &GameRMS::IsCheating)
      .Method("GetRank", &GameRMS::GetRank)
      .Method("GetScore", &GameRMS::GetScore)
      .Method("SetRank", &GameRMS::SetRank)
      .Method("SetScore", &GameRMS::SetScore)
      .Method("GetTrophyValue", &GameRMS::GetTrophyValue)
      .Method("SetTrophyValue", &GameRMS::SetTrophyValue)
      .Method("AddProfile", &GameRMS::AddProfile)
      .Method("GetProfileC", &GameRMS::GetProfileC)
      .Method("GetCurrentProfile", &GameRMS::GetCurrentProfile)
      .Method("GetMaxProfileC", &GameRMS::GetMaxProfileC)
      .Method("ProfileValid", &GameRMS::ProfileValid)
      .Method("SetProfile", &GameRMS::SetProfile)
      .Method("DeleteProfile", &GameRMS::DeleteProfile)
      .Method("GetName", &GameRMS::GetName)
      .Method("GetNameFromID", &GameRMS::GetNameFromID)
      .Method("GetLanguage", &GameRMS::GetLanguage)
      .Method("GetLanguageFromID", &GameRMS::GetLanguageFromID)
      .Method("GetLocation", &GameRMS::GetLocation)
      .Method("GetLocationFromID", &GameRMS::GetLocationFromID)
      .Method("SetLanguage", &GameRMS::SetLanguage)
      .Method("IsValidProfileName", &GameRMS::IsValidProfileName)
      .Method("ProfileNameExists", &GameRMS::ProfileNameExists)
      .Method("SetInt", &GameRMS::SetInt)
      .Method("GetInt", &GameRMS::GetInt);
  // The Lua global reaches the application's store through the free GetRMS above.
  lua::Def(L, "GetRMS", &GetRMS);
}
