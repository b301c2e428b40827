// Save-file reader, in memory: no input may crash it, a good file is taken as it is, and
// whatever it rejects is replaced by a sealed file with defaults that loads cleanly.
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "game/zav_rms.h"
#include "platform/window/system.h"

namespace {

// The game's store with its saves kept in memory.
class MemoryRMS : public ZAVRMS {
 public:
  MemoryRMS() : ZAVRMS("memory.rms") {}
  bool Save() override {
    ++saves;
    return SaveToMemory(saved);
  }
  std::vector<uint8_t> saved;
  int saves = 0;
};

struct Env {
  std::vector<uint8_t> defaults;  // the sealed file of defaults, checked to load cleanly
};

Env& GetEnv() {
  static Env* env = [] {
    // Keep the large blocks of each run in the heap instead of fresh mappings.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    auto* e = new Env;
    util::Log::GetInstance().SetDebuggerOutput(false);
    win::SetMessageBoxHook([](const std::string&, const std::string&) {});
    MemoryRMS r;
    r.Reset();
    r.Save();
    e->defaults = r.saved;
    MemoryRMS check;
    if (!check.LoadFromMemory(e->defaults.data(), e->defaults.size()) || check.GetProfileC() != 0) std::abort();
    return e;
  }();
  return *env;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Env& env = GetEnv();
  static std::vector<uint8_t> file;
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

  static MemoryRMS& r = *new MemoryRMS;  // one store for every input: no large block per run
  r.saves = 0;
  const bool accepted = r.LoadFromMemory(file.data(), file.size());
  if (!r.IsLoaded()) std::abort();
  if (r.GetProfileC() < 0 || r.GetProfileC() > GameRMS::kMaxProfiles) std::abort();
  if (!r.GetLanguage().empty() && !GameRMS::IsKnownLanguage(r.GetLanguage())) std::abort();
  for (int i = 0; i < r.GetProfileC(); ++i) r.GetNameFromID(i).size();
  if (accepted && r.saves != 0) std::abort();  // a good file is left alone
  if (!accepted) {
    // A rejected file is replaced by the sealed file of defaults; a good file whose game
    // sections fail keeps what was read and is not rewritten.
    if (r.saves != 0 && r.saved != env.defaults) std::abort();
  }
  return 0;
}
