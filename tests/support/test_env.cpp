#include "test_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testenv {

std::string MakeTempDir(const std::string& name) {
  const char* home = std::getenv("HOME");
  std::filesystem::path base = home ? home : "/tmp";
  std::filesystem::path p = base / "tmp" / name;
  std::error_code ec;
  std::filesystem::remove_all(p, ec);
  std::filesystem::create_directories(p, ec);
  return p.string();
}

std::string Fixture(const std::string& rel) { return std::string(OSTREL_FIXTURES_DIR) + "/" + rel; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace testenv
