/*
 * Packs files into one archive file and reads them back by name hash. The file holds a fixed
 * header, the entries' bytes back to back, then a zlib-compressed table of fixed-size records.
 * LoadArchive checks the header and every record against the file size before accepting any, and
 * ReadFile fetches an entry on demand, keeping small ones in memory. AddFile pulls loose files
 * into memory, and SaveArchive writes every entry, sorted by name, into a new archive. The class
 * is itself the set of FileEntry pointers keyed by Hash of the name, so for a repeated name the
 * first record or file stays.
 */
#include "foundation/archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>

#include "foundation/file_io.h"
#include "foundation/little_endian.h"
#include "foundation/log.h"
#include "foundation/strman.h"
#include "foundation/vfs.h"

namespace vfs {

namespace {

// Limits for what a table may claim; a real archive stays far below them.
constexpr uint32_t kMaxEntries = 1u << 18;
// Caps an entry's inflated size at 1 GiB, both for records read from an archive and for files
// added with AddFile.
constexpr uint32_t kMaxEntrySize = 1u << 30;
constexpr uint64_t kMaxInflateRatio = 1032;  // deflate cannot do better than about 1032:1

}  // namespace

Archive::Archive() = default;
Archive::~Archive() { m_file.Close(); }

// Closing and clearing here means a refused archive leaves no entries behind, even records
// accepted before the bad one.
void Archive::Refuse(const std::string& fileName, const char* reason) {
  LOG_ERROR << "Unable to load archive " << fileName << " : " << reason;
  m_file.Close();
  Clear();
}

// Returns false both when the archive is absent and when it is bad; m_missing tells the two apart.
bool Archive::LoadArchive(const std::string& fileName) {
  m_file.Close();
  Clear();
  m_fileName = fileName;
  m_missing = false;
  if (!m_file.Open(fileName, util::FILE_READ | util::FILE_BINARY)) {
    // No archive at all (a data folder of loose files, as installed): the loose files serve.
    std::error_code ec;
    // Only a path that surely does not exist counts as missing. An error from the check, or a file
    // that exists but will not open, is logged as a failure.
    m_missing = !std::filesystem::exists(util::ResolveDiskPath(fileName), ec) && !ec;
    if (m_missing)
      LOG_COMMENT << "No archive " << fileName << ": the loose files are read";
    else
      LOG_ERROR << "Unable to load archive " << fileName;
    return false;
  }
  m_fileSize = m_file.GetSize();
  uint8_t header[kHeaderSize];
  if (m_fileSize < kHeaderSize || !m_file.Read(header, kHeaderSize)) {
    Refuse(fileName, "file too short");
    return false;
  }
  uint32_t magic = util::GetLE32(header + 0);
  uint32_t version = util::GetLE32(header + 4);
  uint32_t count = util::GetLE32(header + 8);
  uint32_t tableOffset = util::GetLE32(header + 12);
  uint32_t tableSize = util::GetLE32(header + 16);
  uint32_t rawTableSize = util::GetLE32(header + 20);
  uint32_t dataStart = util::GetLE32(header + 24);
  uint32_t dataSize = util::GetLE32(header + 28);
  if (version != kVersion) {
    Refuse(fileName, "illegal version number");
    return false;
  }
  if (magic != kMagic) {
    Refuse(fileName, "illegal magic number");
    return false;
  }
  // The raw table must be exactly count records: a count of 3 needs rawTableSize equal to 3 *
  // kRecordSize.
  if (count > kMaxEntries || uint64_t(count) * kRecordSize != rawTableSize) {
    Refuse(fileName, "illegal entry count");
    return false;
  }
  // The layout must be header, data, then table, with no gaps. With dataSize 5000, the table
  // starts at kHeaderSize + 5000 and must end inside the file. It may inflate no further than the
  // ratio allows, plus 64 bytes.
  if (dataStart != kHeaderSize || uint64_t(kHeaderSize) + dataSize != tableOffset ||
      uint64_t(tableOffset) + tableSize > m_fileSize ||
      uint64_t(rawTableSize) > uint64_t(tableSize) * kMaxInflateRatio + 64) {
    Refuse(fileName, "illegal table position or size");
    return false;
  }
  // Every record must point below this offset, into the data region.
  m_dataEnd = tableOffset;
  // An archive with no entries is valid and has no table to read.
  if (count == 0) return true;

  std::vector<uint8_t> packed(tableSize);
  std::vector<uint8_t> table(rawTableSize);
  m_file.Seek(tableOffset);
  uLongf tableLen = rawTableSize;
  if (!m_file.Read(packed.data(), tableSize) ||
      uncompress(table.data(), &tableLen, packed.data(), tableSize) != Z_OK || tableLen != rawTableSize) {
    Refuse(fileName, "damaged entry table");
    return false;
  }

  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* rec = table.data() + size_t(i) * kRecordSize;
    auto entry = std::make_unique<FileEntry>();
    // The name is at most kNameSize - 1 bytes and stops at the first NUL.
    entry->name.assign(reinterpret_cast<const char*>(rec), strnlen(reinterpret_cast<const char*>(rec), kNameSize - 1));
    // Record fields are little-endian: offset at 256, stored size at 260, raw size at 268 and
    // method at 272. The word at 264 is not read.
    entry->offset = util::GetLE32(rec + 256);
    entry->storedSize = util::GetLE32(rec + 260);
    entry->rawSize = util::GetLE32(rec + 268);
    entry->method = util::GetLE32(rec + 272);
    entry->inFile = true;
    // A record must lie inside the data region. A stored record must keep its size, and a
    // compressed one must stay within the inflate ratio. Any other method, LOOSE included, fails
    // the whole archive.
    bool sound = entry->offset >= kHeaderSize && uint64_t(entry->offset) + entry->storedSize <= m_dataEnd &&
                 entry->rawSize <= kMaxEntrySize;
    if (entry->method == FileEntry::STORED)
      sound = sound && entry->storedSize == entry->rawSize;
    else if (entry->method == FileEntry::ZLIB)
      sound = sound && uint64_t(entry->rawSize) <= uint64_t(entry->storedSize) * kMaxInflateRatio + 64;
    else
      sound = false;
    if (!sound) {
      Refuse(fileName, "illegal entry record");
      return false;
    }
    uint32_t h = Hash(entry->name);
    if (FindHash(h)) continue;  // the first record of a name wins
    AddHash(h, entry.release());
  }
  return true;
}

// out must hold rawSize bytes. Compressed entries are read through m_scratch, which is reused
// across calls, and must inflate to exactly rawSize.
bool Archive::ReadEntry(FileEntry& entry, uint8_t* out) {
  if (!entry.inFile || !m_file.IsOpen()) return false;
  if (entry.rawSize == 0) return true;
  m_file.Seek(entry.offset);
  if (entry.method == FileEntry::STORED) return m_file.Read(out, entry.rawSize);
  if (entry.storedSize == 0) return false;
  m_scratch.resize(entry.storedSize);
  if (!m_file.Read(m_scratch.data(), entry.storedSize)) return false;
  uLongf len = entry.rawSize;
  return uncompress(out, &len, m_scratch.data(), entry.storedSize) == Z_OK && len == entry.rawSize;
}

bool Archive::ReadFile(uint32_t hash, MemoryFile& file) {
  FileEntry* entry = FindHash(hash);
  if (!entry) return false;
  // Freed first, so every failure below leaves file empty.
  file.FreeData();
  if (!entry->data) {
    if (entry->rawSize > kCacheLimit && entry->inFile) {
      // Large entries are not kept: inflate straight into the file's buffer.
      uint8_t* out = file.Allocate(entry->rawSize);
      if (!out || !ReadEntry(*entry, out)) {
        file.FreeData();
        LOG_ERROR << "Unable to read " << entry->name << " from archive " << m_fileName;
        return false;
      }
      return true;
    }
    // At least one byte is allocated, so an empty entry still gets non-null data, which marks it
    // as already read.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[entry->rawSize ? entry->rawSize : 1]);
    if (!bytes || !ReadEntry(*entry, bytes.get())) {
      LOG_ERROR << "Unable to read " << entry->name << " from archive " << m_fileName;
      return false;
    }
    entry->data = std::move(bytes);
  }
  if (!file.Assign(entry->data.get(), entry->rawSize)) {
    LOG_ERROR << "Unable to read " << entry->name << " from archive " << m_fileName << " : out of memory";
    return false;
  }
  // Entries that can be read again from the archive file are not kept when large.
  if (entry->rawSize > kCacheLimit && entry->inFile && m_file.IsOpen()) entry->data.reset();
  return true;
}

bool Archive::FileExists(const std::string& name) const { return FindHash(Hash(name)) != nullptr; }

// Takes a file from disk into memory under its path; a name already present is refused before the
// file is opened.
bool Archive::AddFile(const std::string& path) {
  uint32_t h = Hash(path);
  if (FindHash(h)) return false;
  util::FileIO io;
  if (!io.Open(path, util::FILE_READ | util::FILE_BINARY)) {
    LOG_ERROR << "Unable to load file " << path;
    return false;
  }
  if (path.size() >= kNameSize) {
    LOG_ERROR << "Unable to add file " << path << " : name longer than 255 characters";
    return false;
  }
  uint32_t size = io.GetSize();
  if (size > kMaxEntrySize) {
    LOG_ERROR << "Unable to add file " << path << " : too large";
    return false;
  }
  auto entry = std::make_unique<FileEntry>();
  entry->name = path;
  // LOOSE entries live only in memory: inFile stays false, so ReadFile serves them from their
  // data.
  entry->method = FileEntry::LOOSE;
  entry->rawSize = size;
  entry->data.reset(new (std::nothrow) uint8_t[size ? size : 1]);
  if (!entry->data || (size && !io.Read(entry->data.get(), size))) {
    LOG_ERROR << "Unable to load file " << path;
    return false;
  }
  AddHash(h, entry.release());
  return true;
}

bool Archive::SaveArchive(const std::string& fileName) {
  // Entries still in the old archive file are read before it is closed.
  for (auto& kv : *this) {
    FileEntry* e = kv.second;
    if (!e || e->data) continue;
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[e->rawSize ? e->rawSize : 1]);
    if (!bytes || !ReadEntry(*e, bytes.get())) {
      LOG_ERROR << "Unable to save archive " << fileName << " : can't read " << e->name;
      return false;
    }
    e->data = std::move(bytes);
  }
  // From here on every entry is served from memory, since each entry's inFile is false.
  m_file.Close();
  for (auto& kv : *this)
    if (kv.second) kv.second->inFile = false;

  std::vector<FileEntry*> entries;
  for (auto& kv : *this)
    if (kv.second) entries.push_back(kv.second);
  if (entries.empty()) {
    LOG_ERROR << "Can't save an empty archive to file " << fileName;
    return false;
  }
  // A fixed order, so that the same folder always gives the same archive.
  std::sort(entries.begin(), entries.end(), [](const FileEntry* a, const FileEntry* b) { return a->name < b->name; });

  util::FileIO out;
  if (!out.Open(fileName, util::FILE_WRITE | util::FILE_BINARY)) {
    LOG_ERROR << "Unable to save archive " << fileName;
    return false;
  }
  const uint32_t n = static_cast<uint32_t>(entries.size());
  // Written now with the table fields zero, and rewritten at the end once the offsets and sizes
  // are known.
  uint8_t header[kHeaderSize] = {};
  util::PutLE32(header + 0, kMagic);
  util::PutLE32(header + 4, kVersion);
  util::PutLE32(header + 8, n);
  util::PutLE32(header + 24, kHeaderSize);
  bool ok = out.Write(header, kHeaderSize);

  uint64_t offset = kHeaderSize;
  uint64_t rawTotal = 0;
  std::vector<uint8_t> packed;
  for (FileEntry* e : entries) {
    uLongf packedLen = compressBound(e->rawSize);
    packed.resize(packedLen);
    int rc = compress2(packed.data(), &packedLen, e->data.get(), e->rawSize, 9);
    const uint8_t* bytes;
    // Compression must save more than 5% or the entry is stored. With rawSize 1000, 950 packed
    // bytes give 19000 >= 19000 and the entry is stored, while 949 bytes compress it. An empty
    // entry is always stored.
    if (rc != Z_OK || uint64_t(packedLen) * 20 >= uint64_t(e->rawSize) * 19) {
      e->method = FileEntry::STORED;
      e->storedSize = e->rawSize;
      bytes = e->data.get();
    } else {
      e->method = FileEntry::ZLIB;
      e->storedSize = static_cast<uint32_t>(packedLen);
      bytes = packed.data();
    }
    e->offset = static_cast<uint32_t>(offset);
    if (e->storedSize) ok = ok && out.Write(bytes, e->storedSize);
    offset += e->storedSize;
    rawTotal += e->rawSize;
    // Offsets are 32-bit, so the save fails once the data passes 4 GiB.
    if (offset > 0xFFFFFFFFull) {
      ok = false;
      break;
    }
  }

  // Zero-filled, so names shorter than the name field end in NUL bytes.
  std::vector<uint8_t> table(size_t(n) * kRecordSize, 0);
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t* rec = table.data() + size_t(i) * kRecordSize;
    const FileEntry* e = entries[i];
    std::memcpy(rec, e->name.data(), std::min<size_t>(e->name.size(), kNameSize - 1));
    util::PutLE32(rec + 256, e->offset);
    util::PutLE32(rec + 260, e->storedSize);
    util::PutLE32(rec + 264, 0);
    util::PutLE32(rec + 268, e->rawSize);
    util::PutLE32(rec + 272, e->method);
  }
  uLongf tableLen = compressBound(static_cast<uLong>(table.size()));
  std::vector<uint8_t> packedTable(tableLen);
  if (ok && compress2(packedTable.data(), &tableLen, table.data(), static_cast<uLong>(table.size()), 9) != Z_OK)
    ok = false;
  // The table offset and the raw total go into 32-bit header fields.
  if (ok && (offset + tableLen > 0xFFFFFFFFull || rawTotal > 0xFFFFFFFFull)) ok = false;
  if (ok) ok = out.Write(packedTable.data(), static_cast<uint32_t>(tableLen));

  util::PutLE32(header + 12, static_cast<uint32_t>(offset));
  util::PutLE32(header + 16, static_cast<uint32_t>(tableLen));
  util::PutLE32(header + 20, static_cast<uint32_t>(table.size()));
  util::PutLE32(header + 28, static_cast<uint32_t>(offset - kHeaderSize));
  // The raw total at 32 goes into the header only; LoadArchive does not read it.
  util::PutLE32(header + 32, static_cast<uint32_t>(rawTotal));
  out.Seek(0);
  ok = ok && out.Write(header, kHeaderSize);
  out.Close();
  if (!ok) {
    LOG_ERROR << "Unable to save archive " << fileName;
    return false;
  }
  return true;
}

// Appends to names, sorted by name, the entries directly in folder whose extension matches
// ignoring case, and returns how many it added. With folder sounds and extension OGG,
// sounds/boom.ogg matches but sounds/fx/boom.ogg does not. An empty extension accepts any.
int Archive::ListFiles(std::vector<std::string>& names, const std::string& folder, const std::string& extension) const {
  std::vector<const FileEntry*> hits;
  for (const auto& kv : *this) {
    const FileEntry* e = kv.second;
    if (!e || e->name.size() <= folder.size()) continue;
    size_t sep = e->name.find_last_of("/\\");
    // A name with no separator, or with one only at its start, has no folder and is skipped.
    std::string_view folderPart =
        (sep == std::string::npos || sep == 0) ? std::string_view() : std::string_view(e->name).substr(0, sep);
    size_t dot = e->name.rfind('.');
    std::string_view extPart =
        (dot == std::string::npos || dot == 0) ? std::string_view() : std::string_view(e->name).substr(dot + 1);
    if (folderPart.empty() || !lang::EqualNoCase(folderPart, folder)) continue;
    if (!extension.empty() && (extPart.empty() || !lang::EqualNoCase(extPart, extension))) continue;
    hits.push_back(e);
  }
  std::sort(hits.begin(), hits.end(), [](const FileEntry* a, const FileEntry* b) { return a->name < b->name; });
  for (const FileEntry* e : hits) names.push_back(e->name);
  return static_cast<int>(hits.size());
}

}  // namespace vfs
