#pragma once
// The packed archive: zlib-compressed entries followed by a compressed table of 276-byte records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file_io.h"
#include "foundation/named_set.h"

namespace vfs {

class MemoryFile;

struct ArchiveFileEntry {
  enum Method : uint32_t { LOOSE = 0, ZLIB = 1, STORED = 2 };
  std::string name;  // as added; at most 255 bytes
  uint32_t offset = 0;
  uint32_t storedSize = 0;
  std::unique_ptr<uint8_t[]> data;  // cached raw bytes, null until read
  uint32_t rawSize = 0;
  uint32_t method = LOOSE;
  bool inFile = false;  // its bytes can be read (again) from the open archive file
};

class Archive : public num::NamedSet<ArchiveFileEntry*> {
 public:
  using FileEntry = ArchiveFileEntry;
  static constexpr uint32_t kMagic = 0x514F5641u;  // 'QOVA' stored low byte first: the file starts with "AVOQ"
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kHeaderSize = 36;
  static constexpr uint32_t kRecordSize = 276;
  static constexpr uint32_t kNameSize = 256;
  static constexpr uint32_t kCacheLimit = 16384;  // entries up to this size stay in memory

  Archive();
  ~Archive() override;

  bool LoadArchive(const std::string& fileName);
  bool SaveArchive(const std::string& fileName);
  // By HashName of the name exactly as given.
  bool FileExists(const std::string& name) const;
  // Reads a loose file whole into a new entry named by the path as given.
  bool AddFile(const std::string& path);
  // Fills the memory file with the entry's bytes; false when there is no such entry (or it is damaged).
  bool ReadFile(uint32_t hash, MemoryFile& file);
  int ListFiles(std::vector<std::string>& names, const std::string& folder, const std::string& extension) const;

  const std::string& GetFileName() const { return m_fileName; }
  // The last LoadArchive found no file of that name at all.
  bool IsMissing() const { return m_missing; }

 private:
  bool ReadEntry(FileEntry& entry, uint8_t* out);
  void Refuse(const std::string& fileName, const char* reason);

  util::FileIO m_file;
  std::string m_fileName;
  uint32_t m_fileSize = 0;
  uint32_t m_dataEnd = 0;
  bool m_missing = false;
  std::vector<uint8_t> m_scratch;
};

}  // namespace vfs
