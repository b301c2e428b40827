#include "audio/audio_data_files.h"

#include "foundation/scripthelper.h"

namespace audio {
namespace {

// Runs a data file in a state of its own and hands each table item 1..length of the global
// table to the reader. False when the file does not run.
template <typename ReadItem>
bool ReadGlobalArray(const std::string& file, const char* table, ReadItem readItem) {
  lua_State* L = script::RunDataFile(file);
  if (!L) return false;
  {
    script::LuaObject items = script::GetGlobal(L, table);
    const int n = items.GetLength();
    for (int i = 1; i <= n; ++i) {
      script::LuaObject item = items.GetByIndex(i);
      if (item.IsTable()) readItem(item);
    }
  }
  script::CloseLuaState(L);
  return true;
}

}  // namespace

bool ReadSegmentsFile(const std::string& file, std::vector<MusicSegments>& out) {
  return ReadGlobalArray(file, "AudioSegments", [&out](const script::LuaObject& t) {
    MusicSegments s;
    s.name = script::GetString(t, "Name", "");
    s.file = script::GetString(t, "File", "");
    s.bias = script::GetFloat(t, "Bias", 1.0f);
    s.order = script::GetInt(t, "Order", 0);
    s.row = script::GetInt(t, "Row", 0);
    out.push_back(std::move(s));
  });
}

bool ReadSoundBankFile(const std::string& file, std::vector<SoundBankItem>& out) {
  return ReadGlobalArray(file, "SoundBank", [&out](const script::LuaObject& t) {
    SoundBankItem item;
    item.name = script::GetString(t, "Name", "");
    item.fileName = script::GetString(t, "Filename", "");
    item.bias = script::GetFloat(t, "SoundBias", 1.0f);
    out.push_back(std::move(item));
  });
}

}  // namespace audio
