// Save-file reader: no input may crash it, whatever it reads leaves a sealed file that
// loads cleanly, and nothing else in the folder is touched.
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "game/zav_rms.h"
#include "platform/window/system.h"

namespace {

struct Env {
  std::string dir, path, otherPath;
  std::vector<uint8_t> defaults;  // a good file with defaults
  std::vector<uint8_t> other;     // a good file with a profile, kept beside
};

std::vector<uint8_t> ReadAll(const std::string& p) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

void WriteAll(const std::string& p, const uint8_t* d, size_t n) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(d), static_cast<std::streamsize>(n));
}

Env& GetEnv() {
  static Env* env = [] {
    // Keep the large blocks of each run in the heap instead of fresh mappings.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    auto* e = new Env;
    util::Log::GetInstance().SetDebuggerOutput(false);
    win::SetMessageBoxHook([](const std::string&, const std::string&) {});
    // A memory-backed folder when there is one: every rejected input is rewritten and synced.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/rms_fuzz_XXXXXX";
    const char* d = mkdtemp(tmpl.data());
    if (!d) std::abort();
    e->dir = d;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(GetEnv().dir, ec);
    });
    e->path = e->dir + "/corvane_brask.rms";
    e->otherPath = e->dir + "/other.rms";
    {
      ZAVRMS r(e->path);
      r.Load();
      e->defaults = ReadAll(e->path);
    }
    {
      ZAVRMS r(e->otherPath);
      r.Load();
      r.AddProfile("kept", "", "english");
      r.Save();
      e->other = ReadAll(e->otherPath);
    }
    return e;
  }();
  return *env;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Env& env = GetEnv();
  std::vector<uint8_t> file;
  if (size > 0 && (data[0] & 1)) {
    // Patch a good file with the input and seal it, so the parser behind the checksum is reached.
    file = env.defaults;
    const size_t n = size - 1;
    std::memcpy(file.data(), data + 1, n < file.size() ? n : file.size());
    if (n > file.size()) file.insert(file.end(), data + 1 + file.size(), data + size);
    uint32_t sum = 0;
    if (GameRMS::ComputeChecksum(file.data(), file.size(), sum))
      for (int i = 0; i < 4; ++i) file[12 + i] = static_cast<uint8_t>(sum >> (8 * i));
  } else {
    file.assign(data, data + size);
  }
  WriteAll(env.path, file.data(), file.size());

  bool accepted = false;
  {
    ZAVRMS r(env.path);
    accepted = r.Load();
    if (!r.IsLoaded()) std::abort();
    if (r.GetProfileC() < 0 || r.GetProfileC() > GameRMS::kMaxProfiles) std::abort();
    if (!r.GetLanguage().empty() && !GameRMS::IsKnownLanguage(r.GetLanguage())) std::abort();
    for (int i = 0; i < r.GetProfileC(); ++i) r.GetNameFromID(i).size();
  }
  const std::vector<uint8_t> now = ReadAll(env.path);
  if (accepted && now != file) std::abort();  // a good file is left alone
  if (!accepted) {
    // A rejected file is replaced by fresh defaults that load cleanly.
    ZAVRMS again(env.path);
    if (!again.Load()) std::abort();
    if (again.GetProfileC() != 0) std::abort();
  }
  if (ReadAll(env.otherPath) != env.other) std::abort();
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(env.dir)) {
    (void)e;
    ++entries;
  }
  if (entries != 2) std::abort();  // no temporary file left behind
  return 0;
}
