/*
 * Provides the tests with file and folder helpers, a builder for binary language files, a way to
 * run a check in a separate process, and a way to capture standard error under a byte cap.
 * StderrOf points descriptor 2 at a temporary file and keeps a FileSizeLimit alive around the
 * body, so output past the cap fails instead of growing the file. FileSizeLimit saves the soft
 * RLIMIT_FSIZE and the SIGXFSZ handler in its constructor and restores both in its destructor.
 */
#include "test_env.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testenv {

std::string MakeTempDir(const std::string& name) {
  const char* home = std::getenv("HOME");
  // The folder is $HOME/tmp/<name>, or /tmp/tmp/<name> when HOME is unset.
  std::filesystem::path base = home ? home : "/tmp";
  std::filesystem::path p = base / "tmp" / name;
  std::error_code ec;
  // Leftovers from an earlier run are removed first. Errors land in ec and are ignored, so the
  // path is returned even if creation failed.
  std::filesystem::remove_all(p, ec);
  std::filesystem::create_directories(p, ec);
  return p.string();
}

std::string Fixture(const std::string& rel) { return std::string(OSTREL_FIXTURES_DIR) + "/" + rel; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// After the "bcol" tag, each string is a little-endian 32-bit count of UTF-16 units, a zero word,
// then each unit low byte first; key u"A" adds 01 00 00 00, 00 00 00 00, 41 00.
std::string LanguageFile(const std::vector<std::pair<std::u16string, std::u16string>>& entries) {
  std::string bin = "bcol";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bin.push_back(char((v >> (8 * i)) & 0xFF));
  };
  auto wide = [&](const std::u16string& s) {
    u32(uint32_t(s.size()));
    u32(0);
    for (char16_t c : s) {
      bin.push_back(char(c & 0xFF));
      bin.push_back(char(c >> 8));
    }
  };
  for (const auto& [key, text] : entries) {
    wide(key);
    wide(text);
  }
  return bin;
}

void ExpectInChild(const std::function<bool()>& body, const std::string& what) {
  // The threadsafe style starts the test program again for the child instead of using a bare fork
  // of a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(60);
        std::_Exit(body() ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "")
      << what;
}

std::string StderrOf(const std::function<void()>& body, unsigned long limit) {
  std::FILE* file = std::tmpfile();
  if (!file) return "(no file for standard error)";
  // Flushing first keeps output buffered before the redirect out of the capture.
  std::fflush(stderr);
  const int saved = dup(2);
  dup2(fileno(file), 2);
  {
    FileSizeLimit bound(limit);
    body();
    // This flush happens inside the scope, so buffered bytes are written while the cap still
    // applies.
    std::fflush(stderr);
  }
  dup2(saved, 2);
  close(saved);
  std::string text;
  std::rewind(file);
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fclose(file);
  return text;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  rlimit r{};
  getrlimit(RLIMIT_FSIZE, &r);
  m_soft = r.rlim_cur;
  // With SIGXFSZ ignored, a write over the limit returns EFBIG instead of ending the process. Only
  // the soft limit changes.
  m_handler = std::signal(SIGXFSZ, SIG_IGN);
  r.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &r);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit r{};
  getrlimit(RLIMIT_FSIZE, &r);
  r.rlim_cur = m_soft;
  setrlimit(RLIMIT_FSIZE, &r);
  std::signal(SIGXFSZ, m_handler);
}

}  // namespace testenv
