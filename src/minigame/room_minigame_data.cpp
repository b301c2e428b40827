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

bool RoomMinigameData::IsFreeNumber(int32_t number) {
  return number >= 0 && number + 200 < 3000 && !IsFixedVariable(number) && !IsFixedVariable(number + 200);
}

bool RoomMinigameData::Read(const script::LuaObject& entry, MinigameData& r, const std::string& fileName) {
  r.Group = script::GetString(entry, "Group", "");
  const int32_t fileNumber = script::GetInt(entry, "Number", -1);
  r.number = fileNumber + 100;
  if (fileNumber >= 0 && IsFreeNumber(r.number)) return true;
  LOG_WARNING << "Minigame " << r.Name << " has no usable Number (" << fileNumber << ") in " << fileName;
  return false;
}
