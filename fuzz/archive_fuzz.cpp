// Feeds arbitrary bytes to the archive reader as an archive file, then reads every entry.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "foundation/log.h"
#include "foundation/vfs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The name carries the process id, so fuzzing processes sharing one temp folder do not overwrite
  // each other's input; the lambda runs once per process and also silences log output to the
  // debugger.
  static const std::string path = [] {
    util::Log::GetInstance().SetDebuggerOutput(false);
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    return (dir / ("archive_fuzz_" + std::to_string(getpid()) + ".arc")).string();
  }();
  // An empty input still makes an empty file, so the loader also meets zero-length archives.
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  vfs::Archive archive;
  if (archive.LoadArchive(path)) {
    std::vector<uint32_t> hashes;
    for (const auto& kv : archive) hashes.push_back(kv.first);
    vfs::MemoryFile file;
    for (int pass = 0; pass < 2; ++pass)  // the second pass hits the cache
      for (uint32_t h : hashes) archive.ReadFile(h, file);
    std::vector<std::string> names;
    archive.ListFiles(names, "ui", "");
    archive.ListFiles(names, "a", "lua");
  }
  // The file is removed after every input, whether or not it loaded.
  std::remove(path.c_str());
  return 0;
}
