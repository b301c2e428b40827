#pragma once
// Room scripts: Lua texts tied to a room or minigame name, queued when it is entered.
#include <string>
#include <vector>

#include "foundation/state_holder.h"

struct RoomScript {
  std::string Room;
  std::string Script;
  float Delay = 0.0f;
  bool AlwaysRunScript = false;
};

// The table ROOM_SCRIPTS of "infos/room_scripts.lua": Lua texts tied to a room or minigame
// name, queued when it is entered.
class RoomScriptData : public script::StateHolder {
 public:
  static constexpr const char* kFile = "infos/room_scripts.lua";

  // The one table, read on first use.
  static RoomScriptData& GetInstance();

  // Runs the file and reads its records; an entry without Room or Script is dropped.
  bool Load(const std::string& fileName = kFile);
  // Appends, in file order, the records whose prefix + Room + suffix equals the name
  // (case ignored); the number appended.
  int32_t FindByRoom(const std::string& name, std::vector<const RoomScript*>& out, const std::string& prefix,
                     const std::string& suffix) const;
  // Removes the first waiting copy of each script of the records of that name.
  void CancelForRoom(const std::string& name) const;
  // Queues every record of a minigame's panel name as a delayed script with its delay, raising
  // lock to the longest delay; the number queued.
  int32_t QueueForMinigame(const std::string& uiName, float& lock) const;

  const std::vector<RoomScript>& GetRecords() const { return m_Records; }

 private:
  std::vector<RoomScript> m_Records;
};
