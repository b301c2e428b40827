/*
 * Loads the ROOM_SCRIPTS records into m_Records and answers lookups by room or minigame name.
 * Matches are handed to the game flow manager's delayed-script queue. GetInstance loads the
 * default file once, through a function-local static. A failed load still returns the instance,
 * just with no records.
 */
#include "minigame/room_script_data.h"

#include "foundation/strman.h"
#include "gameflow/game_flow_manager.h"

RoomScriptData& RoomScriptData::GetInstance() {
  static RoomScriptData instance;
  static const bool loaded = instance.Load();
  (void)loaded;
  return instance;
}

bool RoomScriptData::Load(const std::string& fileName) {
  m_Records.clear();
  if (!script::StateHolder::Load(fileName)) return false;
  const script::LuaObject table = GetObject("ROOM_SCRIPTS");
  // Lua arrays start at 1; a ROOM_SCRIPTS that is not a table ends the loop at once.
  for (int i = 1; table.IsTable() && i <= table.GetLength(); ++i) {
    const script::LuaObject entry = table[i];
    if (!entry.IsTable()) continue;
    RoomScript r;
    r.Room = script::GetString(entry, "Room", "");
    r.Script = script::GetString(entry, "Script", "");
    r.AlwaysRunScript = script::GetBool(entry, "AlwaysRunScript", false);
    r.Delay = script::GetFloat(entry, "Delay", 0.0f);
    if (r.Room.empty() || r.Script.empty()) continue;
    m_Records.push_back(std::move(r));
  }
  return true;
}

int32_t RoomScriptData::FindByRoom(const std::string& name, std::vector<const RoomScript*>& out,
                                   const std::string& prefix, const std::string& suffix) const {
  int32_t found = 0;
  for (const RoomScript& r : m_Records) {
    // The affixes wrap the record's Room, not the name: with prefix "room_", Room "hall" matches
    // "ROOM_HALL".
    if (!lang::EqualNoCase(prefix + r.Room + suffix, name)) continue;
    out.push_back(&r);
    ++found;
  }
  return found;
}

void RoomScriptData::CancelForRoom(const std::string& name) const {
  for (const RoomScript& r : m_Records)
    if (lang::EqualNoCase(r.Room, name)) gameflow::GameFlowManager::GetInstance().CancelDelayScript(r.Script);
}

int32_t RoomScriptData::QueueForMinigame(const std::string& uiName, float& lock) const {
  std::vector<const RoomScript*> records;
  const int32_t found = FindByRoom(uiName, records, "", "");
  for (const RoomScript* r : records) {
    // lock only grows: with delays 0.5 and 2.0 and lock 1.0, it ends at 2.0.
    if (r->Delay > lock) lock = r->Delay;
    gameflow::GameFlowManager::GetInstance().DelayScript(r->Script, r->Delay, "");
  }
  return found;
}
