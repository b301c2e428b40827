/*
 * Gathers each log message in one fixed buffer and sends it to a file, a callback, standard error
 * and standard output according to per-level masks. A message is BeginMessage (level, plus a
 * file(line) prefix when verbose), then any Append calls, then EndMessage. EndMessage adds the
 * level tag or a newline, and flushes when flush-each is on. Flush also runs when the buffer would
 * overflow, using whatever level is current then. File and standard-error output each count their
 * bytes against one size limit.
 */
#include "foundation/log.h"

#include <cinttypes>
#include <cstring>
#include <ctime>

#include "foundation/file_io.h"

namespace util {

namespace {

const char* BaseName(const char* path) {
  if (!path) return "";
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

// "Jan 19 2010" from "Mmm dd yyyy" with the day padded by a space.
std::string UnpaddedDay(std::string d) {
  // For example, "Jan  9 2010" loses the pad space to become "Jan 9 2010"; two-digit days are
  // untouched.
  if (d.size() > 4 && d[4] == ' ') d.erase(4, 1);
  return d;
}

// The compiler's build date, as "Jan 19 2010".
std::string BuildDate() { return UnpaddedDay(__DATE__); }

// The local date and time now, in the forms of the build stamp: "Jan 19 2010, Time : 06:33:32".
std::string StartStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char date[32] = "", time[16] = "";
  // If local time cannot be read, both parts stay empty and the stamp is only ", Time : ".
  if (localtime_r(&now, &local)) {
    std::strftime(date, sizeof(date), "%b %e %Y", &local);
    std::strftime(time, sizeof(time), "%H:%M:%S", &local);
  }
  return UnpaddedDay(date) + ", Time : " + time;
}

}  // namespace

Log& Log::GetInstance() {
  static Log s_log;
  return s_log;
}

Log::Log() {
  for (auto& m : m_masks) m = LOG_TO_FILE | LOG_TO_CALLBACK | LOG_TO_DEBUGGER;
  std::memset(m_buffer, 0, sizeof(m_buffer));
}

Log::~Log() {
  // Flushed before Close so text still in the buffer reaches the file.
  Flush();
  Close();
  m_callback = nullptr;
}

void Log::Close() {
  if (m_pFile) {
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }
  m_fileName.clear();
}

void Log::Open(const std::string& fileName) {
  if (m_pFile) {
    BeginMessage(MSG_WARNING, OSTREL_FILE_NAME, __LINE__);
    Append("Log already open.. why are you trying to open again?");
    EndMessage();
    return;
  }
  // Only a regular file of its own: a link there is not written through, a FIFO does not hold the
  // start. No name: standard error only.
  std::string cause;
  m_pFile = fileName.empty() ? nullptr : OpenOwnFileToWrite(fileName, cause);
  if (!m_pFile && !fileName.empty())
    std::fprintf(stderr, "The log file %s is not written (%s); the run goes on without it.\n", fileName.c_str(),
                 cause.c_str());
  m_fileName = fileName;
  m_fileBytes = 0;
  BeginMessage(MSG_INIT, OSTREL_FILE_NAME, __LINE__);
  Append("--------------------------- SESSION STARTING -------------------------\n");
  EndMessage();
  BeginMessage(MSG_INIT, OSTREL_FILE_NAME, __LINE__);
  AppendString(" Date : " + BuildDate() + ", Time : " + __TIME__);
  EndMessage();
  // The stamp above is the build's; the session's own start follows.
  BeginMessage(MSG_INIT, OSTREL_FILE_NAME, __LINE__);
  AppendString(" Started : " + StartStamp());
  EndMessage();
}

const char* Log::LevelTag(int32_t level) {
  switch (level) {
    case MSG_FATAL: return "  [MSG_FATAL]\n";
    case MSG_ERROR: return "  [MSG_ERROR]\n";
    case MSG_WARNING: return "  [MSG_WARNING]\n";
    case MSG_INIT: return "  [MSG_INIT]\n";
    case MSG_LOAD: return "  [MSG_LOAD]\n";
    case MSG_COMMENT: return "  [MSG_COMMENT]\n";
    case MSG_SCRIPT: return "  [MSG_SCRIPT]\n";
    default: return "  [MSG_UNKNOWN]\n";
  }
}

void Log::BeginMessage(int32_t level, const char* sourceFile, int32_t line) {
  m_level = level;
  // Script messages never get the prefix.
  if (m_bVerbose && level != MSG_SCRIPT) {
    char prefix[512];
    std::snprintf(prefix, sizeof(prefix), "%s(%i)> ", BaseName(sourceFile), line);
    Append(prefix);
  }
}

void Log::AppendRaw(const char* text, size_t n) {
  if (n + 1 > kCapacity) return;  // a piece that alone fills the buffer is dropped
  if (m_used + n + 1 >= kCapacity) Flush();
  // The buffer always ends in a NUL counted in m_used, and new text starts on that NUL. For
  // example, with m_used 6 holding "hello", appending "ab" writes offsets 5-6, puts the NUL at 7
  // and sets m_used to 8. A piece that would reach capacity flushes the earlier text first.
  uint32_t at = m_used ? m_used - 1 : 0;
  std::memcpy(m_buffer + at, text, n);
  m_buffer[at + n] = '\0';
  m_used = at + static_cast<uint32_t>(n) + 1;
}

void Log::Append(const char* text) {
  if (!text) return;
  AppendRaw(text, std::strlen(text));
}

Log& Log::AppendString(std::string_view text) {
  // Stop at an embedded NUL as the C-string form would.
  size_t n = text.find('\0');
  AppendRaw(text.data(), n == std::string_view::npos ? text.size() : n);
  return *this;
}

Log& Log::AppendInt(int64_t value) {
  char s[32];
  std::snprintf(s, sizeof(s), "%" PRId64, value);
  Append(s);
  return *this;
}

void Log::EndMessage() {
  Append(m_bVerbose ? LevelTag(m_level) : " \n");
  if (m_bFlushEach) Flush();
  // Resetting the level sends any later Flush outside a message to the debugger outputs only.
  m_level = kNoMessage;
}

void Log::Flush() {
  if (m_used == 0) return;
  uint32_t mask = LOG_TO_FILE | LOG_TO_CALLBACK | LOG_TO_DEBUGGER;
  // Levels 0-6 use their own mask. Between messages (kNoMessage) only the debugger outputs are
  // used, and any other level gets all three.
  if (m_level >= 0 && m_level < 7) mask = m_masks[m_level];
  else if (m_level == kNoMessage) mask = LOG_TO_DEBUGGER;
  if ((mask & LOG_TO_FILE) && m_pFile) WriteBounded(m_pFile, m_fileBytes);
  if ((mask & LOG_TO_CALLBACK) && m_callback) m_callback(m_buffer);
  if (mask & LOG_TO_DEBUGGER) {
    if (m_bDebuggerOut) WriteBounded(stderr, m_errBytes);
    if (m_bEcho) std::fputs(m_buffer, stdout);
  }
  // Only the used bytes need zeroing, because the rest of the buffer is never written past m_used
  // and stays zero.
  std::memset(m_buffer, 0, m_used);
  m_used = 0;
}

void Log::WriteBounded(std::FILE* out, uint64_t& written) {
  // Once over the limit, nothing more is written. For example, with limit 100 and written 95, a
  // 10-byte buffer prints the notice instead and sets written to 101, so later calls return here.
  if (written > m_sizeLimit) return;
  const size_t n = std::strlen(m_buffer);
  if (written + n <= m_sizeLimit) {
    std::fwrite(m_buffer, 1, n, out);
    written += n;
  } else {
    std::fprintf(out, "The log reached its limit of %" PRIu64 " bytes for this run; nothing more is written to it.\n",
                 m_sizeLimit);
    written = m_sizeLimit + 1;
  }
  std::fflush(out);
}

void Log::SetSizeLimit(uint64_t bytes) {
  m_sizeLimit = bytes;
  // Both counters restart, so the new limit applies from this point on.
  m_fileBytes = m_errBytes = 0;
}

void Log::SetMask(int32_t level, uint32_t mask) {
  if (level >= 0 && level < 7) m_masks[level] = mask;
}

uint32_t Log::GetMask(int32_t level) const {
  return (level >= 0 && level < 7) ? m_masks[level] : 0u;
}

LogLine& LogLine::operator<<(double v) {
  char s[64];
  std::snprintf(s, sizeof(s), "%g", v);
  Log::GetInstance().Append(s);
  return *this;
}

}  // namespace util
