#include "minigame/room_minigame_data.h"

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"

namespace {
// Profile variables with meanings of their own: switches, play statistics, locks and
// triggers, the fairy button, the hint switch and charge.
bool IsFixedVariable(int32_t index) {
  return index == 1 || index == 27 || (index >= 50 && index <= 53) || (index >= 500 && index < 600) ||
         index == 650 || index == 1000 || index == 1001;
}
}  // namespace

RoomMinigameData& RoomMinigameData::GetInstance() {
  static RoomMinigameData instance;
  static const bool loaded = instance.Load();
  (void)loaded;
  return instance;
}

bool RoomMinigameData::IsFreeNumber(int32_t number) {
  return number >= 0 && number + 200 < 3000 && !IsFixedVariable(number) && !IsFixedVariable(number + 200);
}

bool RoomMinigameData::Load(const std::string& fileName) {
  m_Records.clear();
  if (!script::StateHolder::Load(fileName)) return false;
  const script::LuaObject table = GetObject("MINIGAME_DATA");
  for (int i = 1; table.IsTable() && i <= table.GetLength(); ++i) {
    const script::LuaObject entry = table[i];
    if (!entry.IsTable()) continue;
    MinigameData r;
    r.Name = script::GetString(entry, "Name", "");
    r.Group = script::GetString(entry, "Group", "");
    if (r.Name.empty() || Find(r.Name)) continue;
    const int32_t fileNumber = script::GetInt(entry, "Number", -1);
    r.number = fileNumber + 100;
    if (fileNumber < 0 || !IsFreeNumber(r.number)) {
      LOG_WARNING << "Minigame " << r.Name << " has no usable Number (" << fileNumber << ") in " << fileName;
      continue;
    }
    m_Records.push_back(std::move(r));
  }
  return true;
}

const MinigameData* RoomMinigameData::Find(const std::string& name) const {
  for (const MinigameData& r : m_Records)
    if (lang::EqualNoCase(r.Name, name)) return &r;
  return nullptr;
}
