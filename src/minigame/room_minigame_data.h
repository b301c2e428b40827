#pragma once
// The table MINIGAME_DATA of "infos/minigame_data.lua": a minigame's number by its name.
#include <string>
#include <vector>

#include "foundation/record_table.h"

struct MinigameData {
  std::string Name;
  std::string Group;
  int32_t number = -1;  // the file's Number + 100
};

class RoomMinigameData : public script::NamedRecordTable<RoomMinigameData, MinigameData> {
 public:
  static constexpr const char* kFile = "infos/minigame_data.lua";
  static constexpr const char* kTable = "MINIGAME_DATA";

  // A missing Number or a number that would fall on the profile's fixed variables leaves the
  // record out (with a log line).
  bool Read(const script::LuaObject& entry, MinigameData& r, const std::string& fileName);
  // Whether minigame number n (and n + 200, its started flag) keeps off the fixed variables.
  static bool IsFreeNumber(int32_t number);
};
