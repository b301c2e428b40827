#pragma once
// The session log: one line per message, built from pieces in a fixed buffer.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace util {

enum LogLevel : int32_t {
  MSG_FATAL = 0,
  MSG_ERROR = 1,
  MSG_WARNING = 2,
  MSG_INIT = 3,
  MSG_LOAD = 4,
  MSG_COMMENT = 5,
  MSG_SCRIPT = 6,
};

enum LogMask : uint32_t {
  LOG_TO_FILE = 2,
  LOG_TO_CALLBACK = 4,
  LOG_TO_DEBUGGER = 8,
};

class Log {
 public:
  static constexpr uint32_t kCapacity = 4096;
  // Bytes a run writes at most to the log file, and as many to standard error.
  static constexpr uint64_t kDefaultSizeLimit = uint64_t(16) << 20;
  static constexpr int32_t kNoMessage = 8;
  using Callback = std::function<void(const char*)>;

  static Log& GetInstance();
  ~Log();

  void Open(const std::string& fileName);
  void Close();
  bool IsOpen() const { return m_pFile != nullptr; }

  void BeginMessage(int32_t level, const char* sourceFile, int32_t line);
  void Append(const char* text);
  Log& AppendString(std::string_view text);
  Log& AppendInt(int64_t value);
  void EndMessage();
  void Flush();

  // Past the limit the file (counted from its Open) and standard error (counted from the start
  // or from this call) each get a last line saying so and nothing more.
  void SetSizeLimit(uint64_t bytes);
  void SetMask(int32_t level, uint32_t mask);
  uint32_t GetMask(int32_t level) const;
  void SetVerbose(bool v) { m_bVerbose = v; }
  bool IsVerbose() const { return m_bVerbose; }
  void SetFlushEach(bool v) { m_bFlushEach = v; }
  void SetCallback(Callback cb) { m_callback = std::move(cb); }
  void SetEcho(bool v) { m_bEcho = v; }
  // Debugger output (standard error here); off by default in tests through this switch.
  void SetDebuggerOutput(bool v) { m_bDebuggerOut = v; }
  const std::string& GetFileName() const { return m_fileName; }
  int32_t GetLevel() const { return m_level; }

  static const char* LevelTag(int32_t level);

 private:
  Log();
  void AppendRaw(const char* text, size_t n);
  // The buffer to one output while its bytes stay within the limit.
  void WriteBounded(std::FILE* out, uint64_t& written);

  std::FILE* m_pFile = nullptr;
  uint32_t m_masks[7];
  bool m_bVerbose = true;
  bool m_bFlushEach = true;
  int32_t m_level = kNoMessage;
  char m_buffer[kCapacity];
  uint32_t m_used = 0;
  std::string m_fileName;
  Callback m_callback;
  bool m_bEcho = false;
  bool m_bDebuggerOut = true;
  uint64_t m_sizeLimit = kDefaultSizeLimit;
  uint64_t m_fileBytes = 0;
  uint64_t m_errBytes = 0;
};

// One message built with <<; begun at construction, ended at destruction.
class LogLine {
 public:
  LogLine(int32_t level, const char* file, int32_t line) { Log::GetInstance().BeginMessage(level, file, line); }
  ~LogLine() { Log::GetInstance().EndMessage(); }
  LogLine(const LogLine&) = delete;
  LogLine& operator=(const LogLine&) = delete;
  LogLine& operator<<(const char* s) {
    Log::GetInstance().Append(s ? s : "(null)");
    return *this;
  }
  LogLine& operator<<(const std::string& s) {
    Log::GetInstance().AppendString(s);
    return *this;
  }
  LogLine& operator<<(std::string_view s) {
    Log::GetInstance().AppendString(s);
    return *this;
  }
  LogLine& operator<<(int v) {
    Log::GetInstance().AppendInt(v);
    return *this;
  }
  LogLine& operator<<(unsigned v) {
    Log::GetInstance().AppendInt(v);
    return *this;
  }
  LogLine& operator<<(long v) {
    Log::GetInstance().AppendInt(v);
    return *this;
  }
  LogLine& operator<<(unsigned long v) {
    Log::GetInstance().AppendInt(static_cast<int64_t>(v));
    return *this;
  }
  LogLine& operator<<(long long v) {
    Log::GetInstance().AppendInt(v);
    return *this;
  }
  LogLine& operator<<(double v);
  LogLine& operator<<(char c) {
    char s[2] = {c, 0};
    Log::GetInstance().Append(s);
    return *this;
  }
};

}  // namespace util

#if defined(__FILE_NAME__)
#define OSTREL_FILE_NAME __FILE_NAME__
#else
#define OSTREL_FILE_NAME __FILE__
#endif

// LOG_AT(util::MSG_ERROR) << "Unable to load " << name;
#define LOG_AT(level) ::util::LogLine((level), OSTREL_FILE_NAME, __LINE__)
#define LOG_FATAL LOG_AT(::util::MSG_FATAL)
#define LOG_ERROR LOG_AT(::util::MSG_ERROR)
#define LOG_WARNING LOG_AT(::util::MSG_WARNING)
#define LOG_INIT LOG_AT(::util::MSG_INIT)
#define LOG_LOAD LOG_AT(::util::MSG_LOAD)
#define LOG_COMMENT LOG_AT(::util::MSG_COMMENT)
#define LOG_SCRIPT LOG_AT(::util::MSG_SCRIPT)
