#pragma once
// Handles on real files, and the case-insensitive lookup of disk paths.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace util {

enum FileMode : int32_t {
  FILE_READ = 1,
  FILE_WRITE = 2,
  FILE_BINARY = 4,
  FILE_TEXT = 8,
};

class AbstractFile {
 public:
  virtual ~AbstractFile() = default;
  // Stores name and mode.
  virtual bool Open(const std::string& name, int32_t mode);
  virtual void Close() = 0;
  virtual uint32_t GetSize() = 0;
  virtual bool Write(const void* bytes, uint32_t count) = 0;
  virtual void WriteString(const std::string& text) = 0;
  virtual bool Read(void* buffer, uint32_t count) = 0;
  virtual void Seek(uint32_t offset) = 0;

  const std::string& GetName() const { return m_name; }
  int32_t GetMode() const { return m_mode; }

 protected:
  std::string m_name;
  int32_t m_mode = 0;
};

// A file through stdio. Mode "r" (or "w" with FILE_WRITE), plus "b" with FILE_BINARY.
// The name is resolved with ResolveDiskPath first. To read, only a regular file opens: a FIFO,
// a device or a folder is refused with a log line, without waiting.
class FileIO : public AbstractFile {
 public:
  FileIO() = default;
  ~FileIO() override;
  FileIO(const FileIO&) = delete;
  FileIO& operator=(const FileIO&) = delete;

  bool Open(const std::string& name, int32_t mode) override;
  void Close() override;
  // Length in bytes; rewinds the file to the start.
  uint32_t GetSize() override;
  bool Write(const void* bytes, uint32_t count) override;
  // Text mode: the characters; otherwise the bytes and the terminating NUL.
  void WriteString(const std::string& text) override;
  // True only when the whole block was read (a count of 0 gives false).
  bool Read(void* buffer, uint32_t count) override;
  void Seek(uint32_t offset) override;

  bool IsOpen() const { return m_bOpen; }

 private:
  std::FILE* m_pStream = nullptr;
  bool m_bOpen = false;
};

// Bytes owned elsewhere, read through the file interface; writes fail.
class ByteReader : public AbstractFile {
 public:
  ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  void Close() override {}
  uint32_t GetSize() override;
  bool Write(const void*, uint32_t) override { return false; }
  void WriteString(const std::string&) override {}
  bool Read(void* buffer, uint32_t count) override;
  void Seek(uint32_t offset) override { m_pos = offset > m_size ? m_size : offset; }
  size_t Tell() const { return m_pos; }
  size_t Left() const { return m_size - m_pos; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// Opens the path to write from its start, only as a regular file of its own: a link in its place
// (dangling or not), a FIFO, a device, a folder or a file with other names (hard links) is left
// as it is, without waiting, and gives null with the reason in cause. A missing file is created.
std::FILE* OpenOwnFileToWrite(const std::string& path, std::string& cause);

// For readers that open a disk path themselves: true, with a log line, when the path names
// something other than a regular file (a FIFO, a device, a folder), which must not be opened
// (a FIFO holds open() until a writer comes). False for a regular file or a missing one.
bool RefuseNonRegularFile(const std::string& path);

// The path of an existing file or folder on disk for a path from data: "\" and "/" both
// separate, and each component that does not exist as spelled is matched ignoring case.
// Components without any match are kept as given (so a new file can be created there).
std::string ResolveDiskPath(std::string_view path);
// Forgets the folder listings cached by ResolveDiskPath.
void FlushDiskPathCache();

// The first step of an atomic write: the bytes in a new, synced file beside the target, whose
// name goes to `temp`. On kWriteFailed the new file is already removed; errno tells the cause.
enum class TempWrite { kOk, kOpenFailed, kWriteFailed };
TempWrite WriteSyncedTemp(const std::string& target, std::string_view bytes, std::string& temp);
// Syncs the folder that holds the target, so that a rename into it lasts.
void SyncFolderOf(const std::string& target);

// Writes the bytes to a new file beside the target, syncs it and renames it over the target
// (the path resolved as ResolveDiskPath does). Any failure leaves the target as it was, with a
// log line.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// Numbers WriteNewNumberedFile tries before it gives up.
inline constexpr int32_t kNumberedFileTries = 10000;

// True when the file name of the path (after its last '/') holds a '#'.
bool NamesNumberedFile(const std::string& path);

// Writes the bytes to a new file named by `pattern`, whose last run of '#' in the file name
// stands for a number from 1 up, as many digits at least as the run is long
// ("shot_###.bmp" -> "shot_001.bmp"). The first number whose name is free is taken and the file
// created new, so nothing that exists there is changed or followed (a link, dangling or not,
// counts as taken); a name taken meanwhile moves on to the next number. The name written goes
// to `written`; false with a log line when nothing was written (a pattern without '#' in its
// file name among the causes).
bool WriteNewNumberedFile(const std::string& pattern, std::string_view bytes, std::string& written);

// True when the file opens for reading.
bool FileExists(const std::string& path);

// levels/level09.lua -> levels/level10.lua (up) or levels/level08.lua (down).
// False when the name has no trailing digits or the number would become negative.
bool StepFileNumber(const std::string& path, std::string& outPath, bool up);

}  // namespace util
