#pragma once
// The table MINIGAME_DATA of "infos/minigame_data.lua": a minigame's number by its name.
#include <string>
#include <vector>

#include "foundation/state_holder.h"

struct MinigameData {
  std::string Name;
  std::string Group;
  int32_t number = -1;  // the file's Number + 100
};

class RoomMinigameData : public script::StateHolder {
 public:
  static constexpr const char* kFile = "infos/minigame_data.lua";

  static RoomMinigameData& GetInstance();

  // Reads the records; an empty Name, a Name already held, a missing Number or a number that
  // would fall on the profile's fixed variables is left out (the last two with a log line).
  bool Load(const std::string& fileName = kFile);
  // Case ignored; null when absent.
  const MinigameData* Find(const std::string& name) const;
  // Whether minigame number n (and n + 200, its started flag) keeps off the fixed variables.
  static bool IsFreeNumber(int32_t number);

  const std::vector<MinigameData>& GetRecords() const { return m_Records; }

 private:
  std::vector<MinigameData> m_Records;
};
