// Reading every entry of a 50 MB archive (half compressible text, half noise stored raw)
// through vfs::Archive, against plain zlib uncompress of the same stored bytes in memory.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "foundation/log.h"
#include "foundation/vfs.h"

namespace fs = std::filesystem;

namespace {

// Odd indices become .raw noise files and even indices .lua text files, so the archive is half
// each.
constexpr int kFiles = 200;
constexpr size_t kFileSize = 256 * 1024;  // 200 x 256 KB = 50 MB raw

// One archive entry: its bytes exactly as stored, its raw size, and whether those bytes are
// zlib-compressed or plain.
struct Stored {
  std::vector<uint8_t> bytes;  // as stored in the archive
  uint32_t raw;
  bool zlib;
};

struct Fixture {
  std::string path;
  std::vector<uint32_t> hashes;
  std::vector<Stored> stored;

  // Builds the archive once: it writes the loose files, archives them, reloads the archive, copies
  // each entry's stored bytes for the baseline, then deletes the loose files.
  Fixture() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    fs::path dir = fs::temp_directory_path() / ("archive_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "data");
    uint32_t seed = 12345;
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
      std::string name = "data/file" + std::to_string(i) + (i % 2 ? ".raw" : ".lua");
      std::string bytes(kFileSize, '\0');
      if (i % 2) {
        for (auto& c : bytes) {
          // Text files take characters from the 31-character line, shifted by the seed's top 4
          // bits (0 to 15), so the text compresses but does not simply repeat.
          seed = seed * 1664525u + 1013904223u;
          c = char(seed >> 24);
        }
      } else {
        for (size_t k = 0; k < bytes.size(); ++k) {
          seed = seed * 1664525u + 1013904223u;
          bytes[k] = "local x = value + 1 -- comment\n"[(k + (seed >> 28)) % 31];
        }
      }
      FILE* f = fopen((dir / name).c_str(), "wb");
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
      names.push_back(name);
    }
    fs::path start = fs::current_path();
    // The working directory moves to dir so AddFile receives the relative "data/fileN" names; it
    // is restored right after saving.
    fs::current_path(dir);
    vfs::Archive arc;
    for (auto& n : names) arc.AddFile(n);
    path = (dir / "bench.arc").string();
    arc.SaveArchive(path);
    fs::current_path(start);

    // The same stored bytes, in memory, for the baseline.
    vfs::Archive reader;
    reader.LoadArchive(path);
    FILE* f = fopen(path.c_str(), "rb");
    // Hashes and stored blobs are pushed in the same iteration order, so both benchmarks read
    // entries in that order.
    for (auto& kv : reader) {
      const vfs::ArchiveFileEntry* e = kv.second;
      hashes.push_back(kv.first);
      Stored s{std::vector<uint8_t>(e->storedSize), e->rawSize, e->method == vfs::ArchiveFileEntry::ZLIB};
      fseek(f, long(e->offset), SEEK_SET);
      if (fread(s.bytes.data(), 1, s.bytes.size(), f) != s.bytes.size()) abort();
      stored.push_back(std::move(s));
    }
    fclose(f);
    for (auto& n : names) fs::remove(dir / n);
  }
};

// A function-local static builds the fixture on first use, outside any timed loop, and both
// benchmarks share it.
Fixture& Get() {
  static Fixture fixture;
  return fixture;
}

void BM_ArchiveReadAll(benchmark::State& state) {
  Fixture& fx = Get();
  vfs::Archive arc;
  // The archive is loaded before timing starts, so only ReadFile is measured.
  arc.LoadArchive(fx.path);
  vfs::MemoryFile file;
  for (auto _ : state) {
    for (uint32_t h : fx.hashes) {
      arc.ReadFile(h, file);
      benchmark::DoNotOptimize(file.GetData());
    }
  }
  // Bytes count raw size in both benchmarks: 200 × 262,144 = 52,428,800 per iteration, so their
  // rates compare directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}
BENCHMARK(BM_ArchiveReadAll)->Unit(benchmark::kMillisecond);

void BM_PlainUncompress(benchmark::State& state) {
  Fixture& fx = Get();
  std::vector<uint8_t> out(kFileSize);
  for (auto _ : state) {
    for (const Stored& s : fx.stored) {
      // len starts as the raw size, which is the output capacity uncompress may fill; out holds
      // kFileSize bytes.
      uLongf len = s.raw;
      if (s.zlib)
        uncompress(out.data(), &len, s.bytes.data(), uLong(s.bytes.size()));
      else
        std::memcpy(out.data(), s.bytes.data(), s.raw);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}
BENCHMARK(BM_PlainUncompress)->Unit(benchmark::kMillisecond);

}  // namespace
