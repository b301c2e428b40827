/*
 * Opens, reads and writes disk files without waiting on special files. FileIO reads through
 * OpenRegular, which opens non-blocking, checks with fstat that the target is a regular file and
 * only then restores blocking mode; ByteReader serves the same interface from memory.
 * ResolveDiskPath maps data paths to real names ignoring case, through a mutex-guarded cache of
 * folder listings that WriteFileAtomic flushes. Atomic writes go to a synced temp file that is
 * renamed over the target, and numbered writes create a fresh name with O_EXCL.
 */
#include "foundation/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/log.h"
#include "foundation/strman.h"

namespace util {

// Always succeeds; FileIO calls it first, so the name and mode are set even when the open fails.
bool AbstractFile::Open(const std::string& name, int32_t mode) {
  m_name = name;
  m_mode = mode;
  return true;
}

namespace {

constexpr const char* kNotRegular = "not a regular file";

// Opens a regular file without waiting (a FIFO would hold open() until the other end came), with
// the reason in cause when the path names anything else.
std::FILE* OpenRegular(const std::string& path, int flags, const char* modeText, std::string& cause) {
  // O_NONBLOCK makes open() return at once for a FIFO with no other end; the 0644 mode matters
  // only with O_CREAT.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    // ELOOP comes from O_NOFOLLOW meeting a link; ENXIO and EISDIR map to kNotRegular, so callers
    // can compare against that one pointer's text.
    cause = errno == ELOOP ? "a link" : errno == ENXIO || errno == EISDIR ? kNotRegular : std::strerror(errno);
    return nullptr;
  }
  struct stat st;
  // The check runs on the open descriptor, not the path, so the file tested is the one that will
  // be used.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    cause = kNotRegular;
    return nullptr;
  }
  const int fdFlags = ::fcntl(fd, F_GETFL);
  // Blocking mode is restored for ordinary stream I/O; if F_GETFL fails, the descriptor stays
  // non-blocking.
  if (fdFlags >= 0) ::fcntl(fd, F_SETFL, fdFlags & ~O_NONBLOCK);
  std::FILE* stream = ::fdopen(fd, modeText);
  // A failed fdopen does not take the descriptor, so it is closed here.
  if (!stream) {
    cause = std::strerror(errno);
    ::close(fd);
  }
  return stream;
}

// Opens a file to read only when it is a regular one, else refuses it with a log line.
std::FILE* OpenRegularFile(const std::string& path, const char* modeText) {
  std::string cause;
  std::FILE* stream = OpenRegular(path, O_RDONLY, modeText, cause);
  // Only the not-regular case is logged; a missing file or any other errno gives null quietly.
  if (!stream && cause == kNotRegular) LOG_ERROR << "Unable to read " << path << ": " << cause;
  return stream;
}

}  // namespace

std::FILE* OpenOwnFileToWrite(const std::string& path, std::string& cause) {
  // No O_TRUNC here: truncation waits until the link count is checked, so a hard-linked file is
  // refused before any content is lost.
  std::FILE* stream = OpenRegular(path, O_WRONLY | O_CREAT | O_NOFOLLOW, "w", cause);
  if (!stream) return nullptr;
  struct stat st;
  if (::fstat(fileno(stream), &st) != 0 || st.st_nlink != 1) {
    cause = "a file with other names";
  } else if (::ftruncate(fileno(stream), 0) != 0) {
    cause = std::strerror(errno);
  } else {
    return stream;
  }
  std::fclose(stream);
  return nullptr;
}

bool RefuseNonRegularFile(const std::string& path) {
  struct stat st;
  // A failed stat (missing path) or a regular file gives false; stat follows links, so a link to a
  // regular file passes.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
  LOG_ERROR << "Unable to read " << path << ": not a regular file";
  return true;
}

FileIO::~FileIO() { Close(); }

bool FileIO::Open(const std::string& name, int32_t mode) {
  AbstractFile::Open(name, mode);
  // FILE_WRITE|FILE_BINARY gives "wb", and FILE_READ alone gives "r".
  char modeText[4] = {(mode & FILE_WRITE) ? 'w' : 'r', 0, 0, 0};
  if (mode & FILE_BINARY) modeText[1] = 'b';
  std::string path = ResolveDiskPath(name);
  // Only an empty name resolves to an empty path.
  if (path.empty()) {
    m_bOpen = false;
    return false;
  }
  // Writes use fopen directly, without the regular-file check that reads get.
  m_pStream = (mode & FILE_WRITE) ? std::fopen(path.c_str(), modeText) : OpenRegularFile(path, modeText);
  m_bOpen = m_pStream != nullptr;
  return m_bOpen;
}

void FileIO::Close() {
  if (m_pStream) std::fclose(m_pStream);
  m_pStream = nullptr;
  m_bOpen = false;
}

uint32_t FileIO::GetSize() {
  if (!m_pStream) return 0;
  // The end position gives the size, and the stream is then rewound to 0 whatever its earlier
  // position.
  std::fseek(m_pStream, 0, SEEK_END);
  long size = std::ftell(m_pStream);
  std::fseek(m_pStream, 0, SEEK_SET);
  if (size < 0) return 0;
  // Sizes of 4 GiB or more are reported as 0xFFFFFFFF instead of wrapping.
  if (static_cast<unsigned long>(size) > 0xFFFFFFFFul) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(size);
}

bool FileIO::Write(const void* bytes, uint32_t count) {
  if (!m_pStream) return false;
  if (count == 0) return true;
  // A single item of count bytes, so a short write reports failure.
  return std::fwrite(bytes, count, 1, m_pStream) == 1;
}

void FileIO::WriteString(const std::string& text) {
  if (m_mode & FILE_TEXT) {
    if (m_pStream) std::fputs(text.c_str(), m_pStream);
    return;
  }
  // Binary mode writes the NUL too, so "ab" becomes 3 bytes.
  Write(text.c_str(), static_cast<uint32_t>(text.size() + 1));
}

bool FileIO::Read(void* buffer, uint32_t count) {
  if (!m_pStream || count == 0) return false;
  return std::fread(buffer, count, 1, m_pStream) == 1;
}

uint32_t ByteReader::GetSize() {
  // Asking for the size resets the read position to 0, as FileIO::GetSize rewinds.
  m_pos = 0;
  return static_cast<uint32_t>(m_size);
}

bool ByteReader::Read(void* buffer, uint32_t count) {
  // Comparing against m_size - m_pos avoids overflowing m_pos + count; Seek and Read keep m_pos at
  // or below m_size.
  if (count == 0 || !buffer || count > m_size - m_pos) return false;
  std::memcpy(buffer, m_data + m_pos, count);
  m_pos += count;
  return true;
}

void FileIO::Seek(uint32_t offset) {
  if (m_pStream) std::fseek(m_pStream, static_cast<long>(offset), SEEK_SET);
}

// ---------------------------------------------------------------------------
// Case-insensitive disk paths. Each folder's listing (lower-cased name -> real name)
// is cached; a miss or a stale hit reads the folder again.

namespace {

constexpr size_t kMaxCachedFolders = 64;

std::mutex g_cacheMutex;
std::unordered_map<std::string, std::map<std::string, std::string>> g_folders;

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

const std::map<std::string, std::string>& ScanFolder(const std::string& folder) {
  // Once 64 folders are cached, the whole cache is dropped before another is added.
  if (g_folders.size() >= kMaxCachedFolders) g_folders.clear();
  auto& names = g_folders[folder];
  names.clear();
  // An empty folder key means the current directory; a folder that cannot be opened caches an
  // empty listing.
  if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      std::string real = e->d_name;
      if (real == "." || real == "..") continue;
      auto [it, added] = names.emplace(lang::ToLowerAscii(real), real);
      // When two real names differ only in case, the byte-wise smaller one is kept ("Data" over
      // "data"), so readdir order does not matter.
      if (!added && real < it->second) it->second = real;  // same order on every machine
    }
    ::closedir(dir);
  }
  return names;
}

// The real name of a component in a folder ("" or ending in "/"), or "" when none matches.
std::string MatchComponent(const std::string& folder, const std::string& component) {
  std::string key = lang::ToLowerAscii(component);
  auto it = g_folders.find(folder);
  if (it != g_folders.end()) {
    auto hit = it->second.find(key);
    // A cached hit is trusted only while its real name still exists; otherwise the folder is
    // scanned again.
    if (hit != it->second.end() && Exists(folder + hit->second)) return hit->second;
  }
  const auto& names = ScanFolder(folder);
  auto hit = names.find(key);
  return hit == names.end() ? std::string() : hit->second;
}

}  // namespace

std::string ResolveDiskPath(std::string_view input) {
  std::string path(input);
  for (char& c : path)
    if (c == '\\') c = '/';
  // A path that exists as spelled returns without taking the lock or touching the cache.
  if (path.empty() || Exists(path)) return path;

  std::lock_guard<std::mutex> lock(g_cacheMutex);
  std::string out;
  size_t pos = 0;
  if (path[0] == '/') {
    out = "/";
    pos = 1;
  }
  bool resolving = true;
  // Using <= also handles the component after the last slash, and pos ends at size + 1.
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    std::string component = path.substr(pos, slash - pos);
    bool last = slash == path.size();
    if (!component.empty()) {
      // After a component with no match, resolving stops, and the rest are copied as given.
      if (resolving && component != "." && component != ".." && !Exists(out + component)) {
        std::string real = MatchComponent(out, component);
        if (real.empty())
          resolving = false;
        else
          component = real;
      }
      out += component;
      // Doubled slashes add nothing, so "a//b" becomes "a/b"; a trailing slash is kept.
      if (!last) out += '/';
    }
    pos = slash + 1;
  }
  return out;
}

void FlushDiskPathCache() {
  std::lock_guard<std::mutex> lock(g_cacheMutex);
  g_folders.clear();
}

namespace {

// True when every byte went to the descriptor; errno tells why not.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // EINTR retries the same write; a zero-byte write is turned into EIO, so errno always names a
    // cause.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

TempWrite WriteSyncedTemp(const std::string& target, std::string_view bytes, std::string& temp) {
  temp = target + ".XXXXXX";
  // mkstemp fills in the XXXXXX and creates the file exclusively with mode 0600, hence the fchmod.
  const int fd = mkstemp(temp.data());
  if (fd < 0) return TempWrite::kOpenFailed;
  fchmod(fd, 0644);
  const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  // The file is closed even after a failed write; errno is saved so that unlink cannot change it.
  const bool closed = close(fd) == 0;
  if (written && closed) return TempWrite::kOk;
  const int cause = errno;
  unlink(temp.c_str());
  errno = cause;
  return TempWrite::kWriteFailed;
}

void SyncFolderOf(const std::string& target) {
  std::string folder = ".";
  const size_t slash = target.find_last_of('/');
  // "/x" syncs "/", and a bare name syncs ".".
  if (slash != std::string::npos) folder = slash == 0 ? "/" : target.substr(0, slash);
  const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes) {
  const std::string target = ResolveDiskPath(path);
  std::string temp;
  const TempWrite step = WriteSyncedTemp(target, bytes, temp);
  // The temp file sits beside the target so that rename can replace it in one step.
  if (step == TempWrite::kOk && std::rename(temp.c_str(), target.c_str()) == 0) {
    SyncFolderOf(target);
    // The rename may create a name the cached listings lack.
    FlushDiskPathCache();
    return true;
  }
  LOG_ERROR << "Unable to write " << target << ": " << std::strerror(errno);
  // Only a fully written temp is left to remove here; on kWriteFailed it is already gone.
  if (step == TempWrite::kOk) unlink(temp.c_str());
  return false;
}

bool NamesNumberedFile(const std::string& path) {
  const size_t last = path.find_last_of('#');
  // The '#' must come after the last '/': "shots#/a.bmp" gives false.
  return last != std::string::npos && last >= path.find_last_of('/') + 1;  // npos + 1 == 0
}

bool WriteNewNumberedFile(const std::string& pattern, std::string_view bytes, std::string& written) {
  written.clear();
  if (!NamesNumberedFile(pattern)) {
    LOG_ERROR << "Unable to write " << pattern << ": no '#' in the file name to number";
    return false;
  }
  const size_t nameStart = pattern.find_last_of('/') + 1;  // npos + 1 == 0
  const size_t last = pattern.find_last_of('#');
  size_t first = last;
  while (first > nameStart && pattern[first - 1] == '#') --first;
  const int width = static_cast<int>(std::min<size_t>(last + 1 - first, 9));
  const std::string head = pattern.substr(0, first);
  const std::string tail = pattern.substr(last + 1);
  for (int32_t n = 1; n <= kNumberedFileTries; ++n) {
    char number[16];
    // %0*d pads to the width, but longer numbers print whole: width 1 and n 12 give "12".
    std::snprintf(number, sizeof(number), "%0*d", width, static_cast<int>(n));
    const std::string name = head + number + tail;
    // Created new or not at all: an existing name, a link (dangling or not) among them, is
    // never opened.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    // An existing name, or one created meanwhile, moves on to the next number.
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      LOG_ERROR << "Unable to create " << name << ": " << std::strerror(errno);
      return false;
    }
    const bool ok = WriteAll(fd, bytes);
    // The write's errno is kept before close; a close failure supplies the cause only when the
    // write succeeded.
    int cause = errno;
    const bool closed = close(fd) == 0;
    if (ok && !closed) cause = errno;
    if (!ok || !closed) {
      // The partly written file is removed, so a failure leaves no new file behind.
      unlink(name.c_str());
      LOG_ERROR << "Unable to write " << name << ": " << std::strerror(cause);
      return false;
    }
    written = name;
    return true;
  }
  LOG_ERROR << "Unable to write " << pattern << ": no free number up to " << kNumberedFileTries;
  return false;
}

bool FileExists(const std::string& path) {
  FileIO f;
  // A folder or FIFO fails the read open and so counts as absent; the destructor closes the file.
  return f.Open(path, FILE_READ);
}

bool StepFileNumber(const std::string& path, std::string& outPath, bool up) {
  // Folder (drive included), file name, extension.
  size_t sep = path.find_last_of("/\\");
  // Both '/' and '\' end the folder part.
  size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  std::string folder = path.substr(0, nameStart);
  std::string rest = path.substr(nameStart);
  // Only a dot in the file name starts the extension.
  size_t dot = rest.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : rest.substr(dot);
  std::string name = dot == std::string::npos ? rest : rest.substr(0, dot);

  size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  size_t run = name.size() - digits;
  // A run of up to 18 digits always fits in long long, so longer runs are refused before stoll.
  if (run == 0 || run > 18) return false;
  long long n = std::stoll(name.substr(digits));
  n += up ? 1 : -1;
  // Stepping down from 0 fails: "a0" down gives false.
  if (n < 0) return false;
  char number[32];
  // %.*lld keeps at least run digits: "level09" up gives "level10", "level10" down gives
  // "level09", and "level9" up gives "level10".
  std::snprintf(number, sizeof(number), "%.*lld", static_cast<int>(run), n);
  outPath = folder + name.substr(0, digits) + number + ext;
  return true;
}

}  // namespace util
