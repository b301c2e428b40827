#pragma once
// The profile store: settings and up to seven player profiles, kept in memory as the
// fixed block that also starts the save file, with a whole-file checksum.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct lua_State;

namespace util {
class AbstractFile;
}

// The engine's cheat pass word, used when the application names none.
inline constexpr const char* kDefaultCheatName = "my_pet_is_lazy";

class GameRMS {
 public:
  static constexpr int32_t kMaxProfiles = 7;
  static constexpr int32_t kTextSize = 250;  // every text field, NUL included
  static constexpr int32_t kEntryCount = 2000;
  static constexpr int32_t kVarCount = 3000;
  static constexpr int32_t kTrophyCount = 1000;
  static constexpr uint32_t kProfileRecordSize = 40751;
  static constexpr uint32_t kHeaderSize = 284;
  static constexpr uint32_t kBlockSize = kHeaderSize + kMaxProfiles * kProfileRecordSize;  // 285541
  static constexpr uint32_t kChecksumOffset = 12;
  static constexpr uint32_t kMagic = 0x64666C74u;
  static constexpr uint32_t kEngineVersion = 128;
  static constexpr int32_t kRankDefault = 10000;

  enum ErrorCode : int32_t {
    ERR_OPEN_READ = 1,
    ERR_BAD_HEADER = 5,
    ERR_CHECKSUM = 6,
    ERR_OPEN_WRITE = 9,
    ERR_WRITE = 10,
  };

  struct ProgressEntry {
    int32_t open;
    int32_t score;
    int32_t rank;
  };

  struct ProfileRecord {
    char name[kTextSize];
    char secondText[kTextSize];
    char location[kTextSize];
    ProgressEntry progress[kEntryCount];
    int32_t vars[kVarCount];
    int32_t trophies[kTrophyCount];
    uint8_t cheater;
  };

  // In-memory form of the engine block; serialised field by field, little-endian.
  struct Block {
    uint32_t magic;
    uint32_t version;
    uint32_t reserved;
    uint32_t checksum;
    uint8_t fullScreen;
    uint8_t hintsOn;
    float soundVolume;
    float musicVolume;
    char language[kTextSize];
    int32_t profileCount;
    int32_t currentProfile;
    ProfileRecord profiles[kMaxProfiles];
  };

  // Called when the new file is complete on disk, before it replaces the old one;
  // returning false abandons the save there (tests use it to interrupt a save).
  using CommitHookFn = std::function<bool(const std::string& tempPath)>;
  static void SetCommitHook(CommitHookFn fn);

  // path: the save file's full path (save folder + the application's save-file name).
  explicit GameRMS(std::string path);
  virtual ~GameRMS();
  GameRMS(const GameRMS&) = delete;
  GameRMS& operator=(const GameRMS&) = delete;

  // Virtual operations, in slot order.
  // Reads the file, or recreates it with defaults when there is none; true when the file
  // was good. A file that is there but cannot be read is left alone: the store runs on
  // defaults, never saves over it and the player is told (TakeNotice). A damaged file is kept
  // beside (KeepDamagedCopy) before it is replaced: by defaults when its block is bad, by what
  // was read when its game sections cannot be read whole (the player is told once). When no
  // copy can be made the file is left alone, the player is told, and every later Save tries
  // the copy again first. A current profile out of range falls back to the first profile.
  // While play in memory is not on disk (the last Save failed) the file is not read again:
  // Load tries to save instead. Stale temporaries of killed saves and copies are removed first.
  virtual bool Load();
  // Writes the block and the game's sections to a temporary file, seals it with the
  // checksum and renames it over the old file; false (and OnError) when any step fails, and
  // the first failure after a good save is owed to the player (TakeNotice).
  virtual bool Save();
  virtual void OnError(int32_t code) {}
  virtual bool AddProfile(const std::string& name, const std::string& secondText, const std::string& location);
  virtual bool IsValidProfileName(const std::string& text);
  virtual bool IsValidProfileNameW(const std::u16string& text);
  virtual void OnProfileCreated(int32_t index) {}
  // Reads what follows the block from the open file.
  virtual bool LoadExtra(util::AbstractFile& file) { return true; }
  // Writes what follows the block into the open file.
  virtual bool SaveExtra(util::AbstractFile& file) { return true; }
  virtual void OnProfileDeleted(int32_t index) {}
  virtual void OnReset() {}
  virtual void SpareHook() {}
  virtual uint32_t GetMagic() { return kMagic; }
  virtual uint32_t GetVersion() { return kEngineVersion; }
  virtual float GetDefaultSoundVolume() { return 100.0f; }
  virtual float GetDefaultMusicVolume() { return 100.0f; }

  void Reset();
  // Load and Save without the disk: the file's bytes are judged as Load judges them (a
  // rejected file is reset and saved), and the sealed file is built into `bytes`.
  bool LoadFromMemory(const uint8_t* data, size_t size);
  bool SaveToMemory(std::vector<uint8_t>& bytes);
  const std::string& GetPath() const { return m_path; }
  bool IsLoaded() const { return m_loaded != 0; }
  // The oldest message the player is owed, each given once: the string-table key of its
  // caption ("SAVE_DAMAGED", ...; the text is the key + "_TXT"), or empty.
  virtual std::string TakeNotice();
  // Play in memory that is not on disk: the last save failed, or the file was left alone.
  bool HasUnsavedPlay() const { return !std::holds_alternative<OnDisk>(m_disk); }

  // Settings.
  bool IsUseFullscreenEnabled() const { return m_block->fullScreen != 0; }
  void SetUseFullscreenEnabled(bool on) { m_block->fullScreen = on ? 1 : 0; }
  bool AreHintsOn() const { return m_block->hintsOn != 0; }
  void SetHintsOn(bool on) { m_block->hintsOn = on ? 1 : 0; }
  float GetSoundVolume() const { return m_block->soundVolume; }
  float GetMusicVolume() const { return m_block->musicVolume; }
  void SetSoundVolume(float volume);
  void SetMusicVolume(float volume);
  std::string GetLanguage() const;
  std::string GetLanguageFromID(int32_t index) const { return GetLanguage(); }
  // Only one of the known language names is stored; false (unchanged) otherwise.
  bool SetLanguage(const std::string& name);
  static bool IsKnownLanguage(const std::string& name);

  // Profiles.
  int32_t GetProfileC() const { return m_block->profileCount; }
  int32_t GetMaxProfileC() const { return kMaxProfiles; }
  int32_t GetCurrentProfile() const { return m_block->currentProfile; }
  bool ProfileValid() const;
  void SetProfile(int32_t index);
  void DeleteProfile(int32_t index);
  std::string GetName() const;
  std::string GetLocation() const;
  std::string GetNameFromID(int32_t index) const;
  std::string GetLocationFromID(int32_t index) const;
  bool ProfileNameExists(const std::string& name, bool caseSensitive) const;

  // Current-profile accessors.
  int32_t GetInt(int32_t index) const;
  void SetInt(int32_t index, int32_t value);
  int32_t IsOpen(int32_t index) const;
  void SetOpen(int32_t index, int32_t state);
  bool IsCleared(int32_t index) const { return IsOpen(index) > 1; }
  int32_t GetScore(int32_t index) const;
  void SetScore(int32_t index, int32_t score);
  int32_t GetRank(int32_t index) const;
  void SetRank(int32_t index, int32_t rank);
  int32_t GetTrophyValue(int32_t index) const;
  void SetTrophyValue(int32_t index, int32_t value);
  bool IsCheating() const;
  ProfileRecord* GetCurrentProfileRecord();
  const Block& GetBlock() const { return *m_block; }
  Block& GetBlock() { return *m_block; }

  // Block <-> bytes (exactly kBlockSize).
  static void WriteBlock(const Block& block, uint8_t* out);
  static void ReadBlock(const uint8_t* in, Block& block);
  // The checksum of a whole save file with its checksum field taken as zero;
  // false when the data is shorter than the block.
  static bool ComputeChecksum(const uint8_t* data, size_t size, uint32_t& out);

  // Lua class "GameRMS" and the global "GetRMS".
  static void RegisterLuaClass(lua_State* L);

 protected:
  ProfileRecord* CurrentRecord() const;

 private:
  std::string CheatName() const;
  // Load's judgement of the bytes; `disk` is the file they came from (null for memory).
  bool Judge(const uint8_t* data, size_t size, const std::string* disk);
  // Keeps the damaged file beside the save (data null: moves the file there) under the first
  // free name of save + ".damaged", ".damaged.2", ...; an earlier copy is never replaced, and
  // none is made when one before that name holds the same bytes. False (logged) when it could
  // not be kept.
  static bool KeepDamagedCopy(const std::string& disk, const uint8_t* data, size_t size);
  // Keeps the damaged file beside before it is saved over; when that fails the file is held:
  // not saved over, the player told, the copy tried again at the next Save.
  bool KeepOrHold(const std::string& disk, const uint8_t* data, size_t size);
  // Defaults in place of a damaged file, saved only once the file is kept beside.
  void ResetDamaged(const uint8_t* data, size_t size, const std::string* disk);

  // Where the play in memory stands against the file on disk; every state but OnDisk is owed
  // to the player once, and only a good save (or a new load) goes back to OnDisk.
  struct OnDisk {};
  struct SaveFailing {};  // the last save failed
  struct Unreadable {};   // the file could not be read: never saved over
  struct NotKept {        // the file is damaged and no copy of it is kept: not saved over until one is
    std::vector<uint8_t> bytes;  // the file, for the next try at its copy
    bool move = false;           // ... or the file itself is moved there (too large to hold)
  };
  using DiskState = std::variant<OnDisk, SaveFailing, Unreadable, NotKept>;
  enum class Notice { kUnreadable, kNotKept, kDamaged, kSaveFailed };

  // From OnDisk to `state`, owing the player `notice`; any other state stays as it is.
  void NotOnDisk(DiskState state, Notice notice);
  void SaveFailed() { NotOnDisk(SaveFailing{}, Notice::kSaveFailed); }
  void Owe(Notice notice);

  std::unique_ptr<Block> m_block;
  std::string m_path;
  uint8_t m_loaded = 0;
  DiskState m_disk;
  // Logs how often the last save failure logged came again since, if it did.
  void TellFailureRepeats();

  std::vector<Notice> m_owed;  // oldest first
  std::string m_lastFailure;   // the last save failure logged, until a save works
  int32_t m_failureRepeats = 0;
};

// The application's store, or null when there is no application.
GameRMS* GetRMS();
