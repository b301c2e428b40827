#pragma once
// Helpers shared by the tests.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testenv {

// A fresh, empty folder under the test's temporary home.
std::string MakeTempDir(const std::string& name);
// Path of a file under tests/fixtures.
std::string Fixture(const std::string& rel);
std::string ReadFile(const std::string& path);
// The lines of a text file, empty ones left out.
std::vector<std::string> Lines(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// The bytes of a language file (".bin") holding these key / text pairs in order.
std::string LanguageFile(const std::vector<std::pair<std::u16string, std::u16string>>& entries);

// For its span, files this process writes stop at `bytes`, as on a full disk: a write past it
// fails (EFBIG, the signal ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long m_soft = 0;
  void (*m_handler)(int) = nullptr;
};

// What body writes to standard error, which goes meanwhile to a file that stops at `limit` bytes.
std::string StderrOf(const std::function<void()>& body, unsigned long limit = 1ul << 20);

// Runs body in a process of its own (the test program started again for this test) that an
// alarm ends after a minute: the test fails, and the suite goes on, when body crashes, hangs or
// returns false. What body writes to stderr shows with the failure.
void ExpectInChild(const std::function<bool()>& body, const std::string& what);

}  // namespace testenv
