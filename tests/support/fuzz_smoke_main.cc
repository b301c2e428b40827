// Smoke driver for fuzz targets: feeds a fixed number of inputs made from the
// seeds in tests/fixtures/fuzz/<target>/ (when present) and from a seeded generator.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The fuzz target linked with this driver, given each seed and then each edited input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
// A linear congruential generator with a fixed start, so every run feeds the same inputs; Next
// drops the low 8 bits, whose periods are short.
uint32_t g_state = 12345u;
uint32_t Next() {
  g_state = g_state * 1664525u + 1013904223u;
  return g_state >> 8;
}
}  // namespace

int main(int argc, char** argv) {
  // atol gives 0 for text that is not a number, which leaves only the seeds to be fed.
  long runs = argc > 1 ? std::atol(argv[1]) : 3000;
  std::string self = std::filesystem::path(argv[0]).filename().string();
  // A binary named smoke_parser reads its seeds from the parser folder.
  std::string target = self.rfind("smoke_", 0) == 0 ? self.substr(6) : self;
  std::vector<std::vector<uint8_t>> seeds;
  std::filesystem::path dir = std::filesystem::path(OSTREL_FIXTURES_DIR) / "fuzz" / target;
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) {
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
      std::ifstream in(e.path(), std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // One empty seed keeps seeds.size() above 0 for the modulo below.
  if (seeds.empty()) seeds.emplace_back();
  for (auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  for (long i = 0; i < runs; ++i) {
    std::vector<uint8_t> in = seeds[Next() % seeds.size()];
    int edits = 1 + Next() % 8;
    for (int k = 0; k < edits; ++k) {
      uint32_t op = Next() % 4;
      // An empty input always gets an insert, since the other three edits index into it.
      if (op == 0 || in.empty()) {
        in.insert(in.begin() + (in.empty() ? 0 : Next() % (in.size() + 1)), uint8_t(Next()));
      } else if (op == 1) {
        in[Next() % in.size()] = uint8_t(Next());
      } else if (op == 2) {
        in.erase(in.begin() + Next() % in.size());
      } else {
        // Truncates to a length from 0 up to the current size.
        in.resize(Next() % (in.size() + 1));
      }
    }
    LLVMFuzzerTestOneInput(in.data(), in.size());
  }
  // The count includes the seeds fed unedited.
  std::printf("fuzz smoke: %ld inputs\n", runs + long(seeds.size()));
  return 0;
}
