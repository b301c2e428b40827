// Save-file reader, in memory: no input may crash it, a good file is taken as it is and
// written back the same, and whatever it rejects is replaced by a sealed file that loads
// cleanly: what was read when only the game's sections fail, else the defaults. Inputs reach
// the engine block, or the game's sections behind a good block.
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/game_rms.h"
#include "foundation/little_endian.h"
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
  if (size > 0 && (data[0] & 3) == 2) {
    // The game's sections behind the good block, sealed.
    file.assign(env.defaults.begin(), env.defaults.begin() + GameRMS::kBlockSize);
    file.insert(file.end(), data + 1, data + size);
    uint32_t sum = 0;
    GameRMS::ComputeChecksum(file.data(), file.size(), sum);
    for (int i = 0; i < 4; ++i) file[12 + i] = static_cast<uint8_t>(sum >> (8 * i));
  } else if (size > 0 && (data[0] & 1)) {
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
  // A memory load owes at most that the sections were damaged, once.
  const std::string owed = r.TakeNotice();
  const bool sectionsFailed = owed == "SAVE_DAMAGED";
  if (!r.IsLoaded() || !(owed.empty() || sectionsFailed) || !r.TakeNotice().empty()) std::abort();
  // A good file whose current profile is out of range takes the first profile and is saved.
  const bool profileTaken = accepted && file.size() >= GameRMS::kBlockSize &&
                            r.GetCurrentProfile() != static_cast<int32_t>(util::GetLE32(file.data() + 280));
  if (profileTaken && r.GetCurrentProfile() != 0) std::abort();
  if (r.GetProfileC() < 0 || r.GetProfileC() > GameRMS::kMaxProfiles) std::abort();
  if (!r.GetLanguage().empty() && !GameRMS::IsKnownLanguage(r.GetLanguage())) std::abort();
  for (int i = 0; i < r.GetProfileC(); ++i) r.GetNameFromID(i).size();
  for (int i = 0; i < GameRMS::kMaxProfiles; ++i) {
    const ZAVRMS::ProfileData& p = *r.GetProfileData(i);
    if (p.roomPath.size() >= ZAVRMS::kNameSize) std::abort();
    for (const ZAVRMS::RoomRecord& room : p.rooms)
      if (room.name.size() >= ZAVRMS::kNameSize) std::abort();
  }
  // Whatever was taken in, the file written of it reads back to the same bytes.
  static MemoryRMS& check = *new MemoryRMS;
  // Buffers of the block's size, kept from input to input.
  static std::vector<uint8_t> written;
  static std::vector<uint8_t> again;
  if (!r.SaveToMemory(written)) std::abort();
  if (!check.LoadFromMemory(written.data(), written.size()) || check.saves != 0) std::abort();
  if (!check.SaveToMemory(again) || again != written) std::abort();
  if (accepted && r.saves != (profileTaken ? 1 : 0)) std::abort();  // else a good file is left alone
  // What was read is saved.
  if (sectionsFailed && (accepted || r.saves != 1 || r.saved != written)) std::abort();
  if (profileTaken && (r.saves != 1 || r.saved != written)) std::abort();
  if (!accepted && !sectionsFailed && r.saves != 0) {
    // A rejected block is replaced by a sealed file of the defaults' engine block (flags 1 to 25
    // outlive a reset).
    if (r.saved.size() != env.defaults.size()) std::abort();
    if (!std::equal(r.saved.begin() + 16, r.saved.begin() + GameRMS::kBlockSize, env.defaults.begin() + 16))
      std::abort();
  }
  return 0;
}
