#pragma once
// The read side for content: whole files from the mounted archives, else from disk.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vfs {

class Archive;

// A whole file in memory. Parsers take GetSize(), never a terminator.
class MemoryFile {
 public:
  MemoryFile() = default;
  ~MemoryFile();
  MemoryFile(MemoryFile&& other) noexcept;
  MemoryFile& operator=(MemoryFile&& other) noexcept;
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // Fails without copying when fewer than count bytes remain; the position then moves to the end.
  bool Read(void* destination, uint32_t count);
  // Little-endian fields; on failure the value is 0.
  bool ReadU8(uint8_t& v);
  bool ReadU16(uint16_t& v);
  bool ReadU32(uint32_t& v);
  bool ReadI32(int32_t& v);
  bool ReadF32(float& v);

  // Releases owned data; size and read position become 0.
  void FreeData();
  // Replaces the contents by a new owned buffer of size bytes plus spare zeroed bytes;
  // null (and empty) when the memory is not there.
  uint8_t* Allocate(uint32_t size, uint32_t spare = 0);
  // Replaces the contents by an owned copy of the bytes; false when out of memory.
  bool Assign(const void* bytes, uint32_t size);
  // Replaces the contents by a view of bytes owned elsewhere.
  void SetView(const void* bytes, uint32_t size);

  const uint8_t* GetData() const { return m_pData; }
  uint8_t* GetData() { return m_pData; }
  uint32_t GetSize() const { return m_size; }
  uint32_t GetPosition() const { return m_readPos; }
  void SetPosition(uint32_t pos) { m_readPos = pos > m_size ? m_size : pos; }
  uint32_t GetRemaining() const { return m_size - m_readPos; }
  bool OwnsData() const { return m_bOwns; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  std::string_view AsStringView() const {
    return std::string_view(reinterpret_cast<const char*>(m_pData), m_size);
  }

 private:
  std::string m_name;
  uint32_t m_size = 0;
  uint8_t* m_pData = nullptr;
  uint32_t m_readPos = 0;
  bool m_bOwns = true;
};

// Far above any data file the game reads whole: a larger loose file is refused unread.
inline constexpr uint64_t kMaxLooseFileBytes = uint64_t(128) << 20;

// What reading a loose file came to.
enum class DiskRead { kLoaded, kMissing, kRefused };

class FileSystem {
 public:
  static FileSystem& GetInstance();
  ~FileSystem();
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // Loads an archive's header and table and appends it to the mounted list; null on failure.
  // A data folder may hold loose files instead: an archive that is not there at all is told
  // as a warning only once a file is missing from the disk too.
  Archive* MountArchive(const std::string& fileName);
  // Drops every mounted archive, and what was missing (shutdown and tests).
  void UnmountAll();
  size_t GetArchiveCount() const { return m_archives.size(); }

  // The archives in mount order (by MakeArchiveKey of the path), then the disk, where a loose
  // file larger than maxBytes is refused before any of it is read.
  // Not found: false, two log lines (a third the first time while an archive is missing), the
  // file unchanged; refused: false and one line.
  bool Load(const std::string& path, MemoryFile& file, uint64_t maxBytes = kMaxLooseFileBytes);
  // The same, as a new file; null when not found.
  std::unique_ptr<MemoryFile> Load(const std::string& path);
  // The loose file only (resolved with util::ResolveDiskPath); one spare zero byte after the data.
  // Only a regular file of at most maxBytes is read, and no more bytes than its size gave.
  bool LoadFromDisk(const std::string& path, MemoryFile& file, uint64_t maxBytes = kMaxLooseFileBytes);
  bool FileExists(const std::string& path);
  // Names of the mounted archives' entries in the folder, optionally with the extension.
  int ListFiles(std::vector<std::string>& names, const std::string& folder, const std::string& extension);

 private:
  FileSystem();
  // LoadFromDisk, telling a missing file from a refused one; one log line for either.
  DiskRead ReadFromDisk(const std::string& path, MemoryFile& file, uint64_t maxBytes);
  std::vector<std::unique_ptr<Archive>> m_archives;
  std::vector<std::string> m_missingArchives;
  bool m_toldMissing = false;
};

// "rooms\hall\door.lua" -> "hall/door.lua"; "file.lua" -> "file.lua".
std::string MakeArchiveKey(std::string_view path);
// Up to three characters after the last ".", lower-cased; empty without a ".".
std::string GetExtension(std::string_view path);
// Everything before the last ".", lower-cased; empty without a ".".
std::string StripExtension(std::string_view path);
// Between the last separator and the last ".".
std::string GetBaseName(std::string_view path);

}  // namespace vfs
