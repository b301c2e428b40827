/*
 * Routes util::Log messages into a LogCapture's lines for its lifetime and searches them; it also
 * compares colours channel by channel for pixel tests.
 */
#include "log_capture.h"

#include <cstdlib>

#include "foundation/log.h"

namespace testenv {

LogCapture::LogCapture() {
  util::Log& log = util::Log::GetInstance();
  log.SetDebuggerOutput(false);
  log.SetFlushEach(true);
  // The callback holds this, so the destructor removes it.
  log.SetCallback([this](const char* t) { lines.emplace_back(t); });
}

LogCapture::~LogCapture() { util::Log::GetInstance().SetCallback(nullptr); }

int LogCapture::Count(const std::string& text) const {
  int n = 0;
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

bool LogCapture::HasLine(const std::string& text) const {
  // Each line is copied, cut at its level tag and stripped of trailing newlines and spaces; "ready
  // [MSG_..." becomes "ready".
  for (std::string l : lines) {
    const size_t tag = l.find("  [MSG_");
    if (tag != std::string::npos) l.erase(tag);
    while (!l.empty() && (l.back() == '\n' || l.back() == ' ')) l.pop_back();
    if (l == text) return true;
  }
  return false;
}

std::string LogCapture::All() const {
  std::string s;
  for (const auto& l : lines) s += l;
  return s;
}

::testing::AssertionResult NearColour(uint32_t actual, uint32_t expected, int tolerance) {
  // Shifts 0, 8 and 16 compare blue, green and red; alpha in bits 24 to 31 is never compared.
  for (int s = 0; s < 24; s += 8) {
    const int d = int((actual >> s) & 0xFF) - int((expected >> s) & 0xFF);
    if (std::abs(d) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " != 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testenv
