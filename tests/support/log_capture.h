#pragma once
// Collects the session log's messages for a test's lifetime.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testenv {

// Installs a callback on util::Log (debugger output off, each message flushed)
// and removes it on destruction. Every text the callback receives is one entry.
struct LogCapture {
  std::vector<std::string> lines;

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Entries containing text.
  int Count(const std::string& text) const;
  bool Has(const std::string& text) const { return Count(text) > 0; }
  // A message of exactly that text (level tag and line end aside).
  bool HasLine(const std::string& text) const;
  // Everything received, joined.
  std::string All() const;
};

// Each of the red, green and blue channels within tolerance (alpha ignored).
::testing::AssertionResult NearColour(uint32_t actual, uint32_t expected, int tolerance);

}  // namespace testenv
