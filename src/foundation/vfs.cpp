/*
 * MemoryFile holds file bytes, either in a buffer it owns or as a view of someone else's, and
 * reads little-endian values from a cursor. FileSystem looks in the mounted archives in mount
 * order, by the hash of a short key made from the path's last folder and name. Only when no
 * archive has the file does it read from disk, refusing anything that is not a regular file or is
 * over a byte bound. Archives that were missing at mount time are remembered, so the first file
 * that is also missing on disk gets one warning naming them.
 */
#include "foundation/vfs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "foundation/archive.h"
#include "foundation/file_io.h"
#include "foundation/little_endian.h"
#include "foundation/log.h"
#include "foundation/named_set.h"
#include "foundation/strman.h"

namespace vfs {

// ---------------------------------------------------------------------------
// MemoryFile

MemoryFile::~MemoryFile() { FreeData(); }

MemoryFile::MemoryFile(MemoryFile&& other) noexcept
    : m_name(std::move(other.m_name)),
      m_size(other.m_size),
      m_pData(other.m_pData),
      m_readPos(other.m_readPos),
      m_bOwns(other.m_bOwns) {
  // The source is left empty and marked owning, so its destructor deletes nothing.
  other.m_pData = nullptr;
  other.m_size = 0;
  other.m_readPos = 0;
  other.m_bOwns = true;
}

MemoryFile& MemoryFile::operator=(MemoryFile&& other) noexcept {
  if (this != &other) {
    // The current buffer is released first if owned; moving a file into itself does nothing.
    FreeData();
    m_name = std::move(other.m_name);
    m_size = other.m_size;
    m_pData = other.m_pData;
    m_readPos = other.m_readPos;
    m_bOwns = other.m_bOwns;
    other.m_pData = nullptr;
    other.m_size = 0;
    other.m_readPos = 0;
    other.m_bOwns = true;
  }
  return *this;
}

bool MemoryFile::Read(void* destination, uint32_t count) {
  // The sum is taken in 64 bits so a huge count cannot wrap past the check; a read that does not
  // fit copies nothing and moves the cursor to the end, so later reads fail too.
  if (static_cast<uint64_t>(m_readPos) + count > m_size) {
    m_readPos = m_size;
    return false;
  }
  if (count) std::memcpy(destination, m_pData + m_readPos, count);
  m_readPos += count;
  return true;
}

bool MemoryFile::ReadU8(uint8_t& v) {
  v = 0;
  return Read(&v, 1);
}

bool MemoryFile::ReadU16(uint16_t& v) {
  uint8_t b[2] = {0, 0};
  bool ok = Read(b, 2);
  // On failure the value is 0, here and in the other typed readers; ReadF32 then gives 0.0f.
  v = ok ? util::GetLE16(b) : 0;
  return ok;
}

bool MemoryFile::ReadU32(uint32_t& v) {
  uint8_t b[4] = {0, 0, 0, 0};
  bool ok = Read(b, 4);
  v = ok ? util::GetLE32(b) : 0;
  return ok;
}

bool MemoryFile::ReadI32(int32_t& v) {
  uint32_t u;
  bool ok = ReadU32(u);
  v = static_cast<int32_t>(u);
  return ok;
}

bool MemoryFile::ReadF32(float& v) {
  uint32_t u;
  bool ok = ReadU32(u);
  // The bits are copied, not converted, so the stored IEEE pattern is kept.
  std::memcpy(&v, &u, 4);
  return ok;
}

void MemoryFile::FreeData() {
  // A view (m_bOwns false) is never deleted; resetting m_bOwns makes the next buffer owned by
  // default.
  if (m_bOwns) delete[] m_pData;
  m_pData = nullptr;
  m_bOwns = true;
  m_size = 0;
  m_readPos = 0;
}

uint8_t* MemoryFile::Allocate(uint32_t size, uint32_t spare) {
  FreeData();
  // Example: Allocate(100, 1) gets 101 bytes with the last one zero, while the size read back
  // stays 100; a total of 0 still allocates one byte.
  size_t total = static_cast<size_t>(size) + spare;
  m_pData = new (std::nothrow) uint8_t[total ? total : 1];
  // On failure the file is left empty, since FreeData ran first.
  if (!m_pData) return nullptr;
  if (spare) std::memset(m_pData + size, 0, spare);
  m_size = size;
  return m_pData;
}

bool MemoryFile::Assign(const void* bytes, uint32_t size) {
  if (!Allocate(size)) return false;
  if (size) std::memcpy(m_pData, bytes, size);
  return true;
}

void MemoryFile::SetView(const void* bytes, uint32_t size) {
  FreeData();
  // The bytes are neither copied nor freed, so the caller must keep them alive while the file uses
  // them.
  m_pData = static_cast<uint8_t*>(const_cast<void*>(bytes));
  m_size = size;
  m_bOwns = false;
}

// ---------------------------------------------------------------------------
// FileSystem

FileSystem& FileSystem::GetInstance() {
  static FileSystem instance;
  return instance;
}

FileSystem::FileSystem() = default;
FileSystem::~FileSystem() = default;

Archive* FileSystem::MountArchive(const std::string& fileName) {
  auto archive = std::make_unique<Archive>();
  if (!archive->LoadArchive(fileName)) {
    // A failed archive is not mounted; only one reported as missing is remembered, for the warning
    // in Load.
    if (archive->IsMissing()) m_missingArchives.push_back(fileName);
    return nullptr;
  }
  m_archives.push_back(std::move(archive));
  return m_archives.back().get();
}

void FileSystem::UnmountAll() {
  m_archives.clear();
  m_missingArchives.clear();
  // Clearing the flag lets the missing-archive warning appear again after a new set is mounted.
  m_toldMissing = false;
}

bool FileSystem::Load(const std::string& path, MemoryFile& file, uint64_t maxBytes) {
  if (path.empty()) return false;
  std::string key = MakeArchiveKey(path);
  uint32_t h = HashName(key, true);
  for (auto& archive : m_archives) {
    // The first archive in mount order that has the file wins, and the file is named by the short
    // key, not the full path.
    if (archive->ReadFile(h, file)) {
      file.SetName(key);
      return true;
    }
  }
  const DiskRead read = ReadFromDisk(path, file, maxBytes);
  // A file that exists on disk but was refused is a failure on its own, without the
  // missing-archive warning.
  if (read != DiskRead::kMissing) return read == DiskRead::kLoaded;
  // The warning is given once per mount set, for the first archive that was missing.
  if (!m_missingArchives.empty() && !m_toldMissing) {
    m_toldMissing = true;
    LOG_WARNING << "No archive " << m_missingArchives.front() << ", and " << key << " is no loose file either";
  }
  LOG_ERROR << "Couldn't find file " << key << " in archives";
  return false;
}

std::unique_ptr<MemoryFile> FileSystem::Load(const std::string& path) {
  auto file = std::make_unique<MemoryFile>();
  // Null when the file cannot be had; the reasons are already logged.
  if (!Load(path, *file)) return nullptr;
  return file;
}

bool FileSystem::LoadFromDisk(const std::string& path, MemoryFile& file, uint64_t maxBytes) {
  return ReadFromDisk(path, file, maxBytes) == DiskRead::kLoaded;
}

DiskRead FileSystem::ReadFromDisk(const std::string& path, MemoryFile& file, uint64_t maxBytes) {
  const std::string disk = util::ResolveDiskPath(path);
  // Non-blocking, so that a FIFO cannot hold the open; only a regular file is read.
  const int fd = disk.empty() ? -1 : ::open(disk.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // An empty resolved path counts as a missing file.
    const int err = disk.empty() ? ENOENT : errno;
    // Only ENOENT and ENOTDIR count as missing, which lets Load give its warning; every other
    // error is a refusal.
    if (err == ENOENT || err == ENOTDIR) {
      LOG_ERROR << "Unable to load file " << path;
      return DiskRead::kMissing;
    }
    LOG_ERROR << "Unable to load file " << path << ": "
              << (err == ENXIO || err == EISDIR ? "not a regular file" : std::strerror(err));
    return DiskRead::kRefused;
  }
  struct stat st {};
  const char* cause = nullptr;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) cause = "not a regular file";
  const uint64_t size = cause ? 0 : uint64_t(st.st_size);
  // The cap of 0xFFFFFFFE keeps the size within the uint32_t that Allocate takes, so the cast
  // below never cuts it.
  if (!cause && (size > maxBytes || size > 0xFFFFFFFEu)) {
    ::close(fd);
    // The log names the smaller of the two bounds applied.
    const auto bound = static_cast<unsigned long>(std::min<uint64_t>(maxBytes, 0xFFFFFFFEu));
    LOG_ERROR << "File " << path << " is larger than " << bound << " bytes and is not read";
    return DiskRead::kRefused;
  }
  // The file is read into a local and moved in only on success, so a failed read leaves the
  // caller's file as it was.
  MemoryFile loaded;
  // One zeroed spare byte follows the data.
  uint8_t* data = cause ? nullptr : loaded.Allocate(uint32_t(size), 1);
  if (!cause && !data) cause = "out of memory";
  // Exactly the bytes the size gave: a file that grows meanwhile is not read past them.
  for (uint64_t at = 0; !cause && at < size;) {
    const ssize_t n = ::read(fd, data + at, size_t(size - at));
    // A read cut by a signal is retried; end of file before size bytes ends the loop with a cause.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) cause = n < 0 ? std::strerror(errno) : "shorter than its size";
    else at += uint64_t(n);
  }
  ::close(fd);
  if (cause) {
    LOG_ERROR << "Unable to load file " << path << ": " << cause;
    return DiskRead::kRefused;
  }
  // Disk files are named by the path as given, whereas archive files take the key.
  loaded.SetName(path);
  file = std::move(loaded);
  return DiskRead::kLoaded;
}

bool FileSystem::FileExists(const std::string& path) {
  // The key and hash are the same as in Load, so a file that Load finds in an archive is reported
  // here too.
  uint32_t h = HashName(MakeArchiveKey(path), true);
  for (auto& archive : m_archives)
    if (archive->FindHash(h)) return true;
  // On disk, a file exists when util::FileIO can open it for reading.
  util::FileIO io;
  return io.Open(path, util::FILE_READ | util::FILE_BINARY);
}

int FileSystem::ListFiles(std::vector<std::string>& names, const std::string& folder, const std::string& extension) {
  int added = 0;
  // Only mounted archives are listed, not loose files on disk; names are appended, and the return
  // counts those added.
  for (auto& archive : m_archives) added += archive->ListFiles(names, folder, extension);
  return added;
}

// ---------------------------------------------------------------------------
// Path helpers

std::string MakeArchiveKey(std::string_view path) {
  // The key is the last folder and the file name joined by '/', and either slash counts:
  // "data/lang/en.bin" gives "lang/en.bin", "a\\b\\c.bin" gives "b/c.bin", and a bare name stays
  // as it is.
  size_t last = path.find_last_of("/\\");
  if (last == std::string_view::npos) return std::string(path);
  // When the only separator is the first character, the folder is empty, so "/x.bin" stays
  // "/x.bin".
  size_t start = last == 0 ? std::string_view::npos : path.find_last_of("/\\", last - 1);
  start = start == std::string_view::npos ? 0 : start + 1;
  std::string key(path.substr(start, last - start));
  key += '/';
  key += path.substr(last + 1);
  return key;
}

std::string GetExtension(std::string_view path) {
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return std::string();
  // At most three characters after the last dot are kept, lower-cased, so "photo.JPEG" gives
  // "jpe".
  return lang::ToLowerAscii(path.substr(dot + 1, 3));
}

std::string StripExtension(std::string_view path) {
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return std::string();
  // Everything before the last dot, lower-cased; a path without a dot gives an empty string, not
  // the path.
  return lang::ToLowerAscii(path.substr(0, dot));
}

std::string GetBaseName(std::string_view path) {
  size_t sep = path.find_last_of("/\\");
  size_t start = sep == std::string_view::npos ? 0 : sep + 1;
  size_t dot = path.rfind('.');
  // A dot before the last separator is not an extension, so "a.b/c" gives "c" and "dir/x.tar.gz"
  // gives "x.tar".
  size_t end = (dot == std::string_view::npos || dot < start) ? path.size() : dot;
  return std::string(path.substr(start, end - start));
}

}  // namespace vfs
