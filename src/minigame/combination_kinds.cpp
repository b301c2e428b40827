#include "minigame/combination_kinds.h"

#include <string>

#include "minigame/minigame_factory.h"
#include "minigame/zav_minigame_combination.h"
#include "minigame/zav_minigame_experiment.h"
#include "minigame/zav_minigame_hiddenobj.h"
#include "ui/sprite_set.h"

namespace {

constexpr int32_t kHiddenObjectKind = 0;
constexpr int32_t kCombinationKind = 13;
constexpr int32_t kExperimentKind = 14;

ZAVMinigameBase* BuildCombination(ZAVMinigameWorld* world, const std::string&, const std::string& param,
                                  int32_t number) {
  return new ZAVMinigameCombinationBase(world, param, number);
}

// The panel is named after the kind; the parameter only finds the minigame's number.
ZAVMinigameBase* BuildExperiment(ZAVMinigameWorld* world, const std::string& kind, const std::string&,
                                 int32_t number) {
  return new ZAVMinigameExperiment(world, kind, number);
}

// The part of a room path after its first "/" and before its last "."; without a "/" it starts
// at the beginning, without a "." it runs to the end.
std::string RoomPanelName(const std::string& path) {
  const size_t slash = path.find('/');
  const size_t dot = path.rfind('.');
  const size_t begin = slash == std::string::npos ? 0 : slash + 1;
  const size_t end = dot == std::string::npos ? path.size() : dot;
  return end > begin ? path.substr(begin, end - begin) : std::string();
}

// The parameter is the room file; the panel is named after the room.
ZAVMinigameBase* BuildHiddenObject(ZAVMinigameWorld* world, const std::string&, const std::string& param,
                                   int32_t number) {
  return new ZAVMinigameHiddenObj(world, RoomPanelName(param), param, number);
}

}  // namespace

void RegisterCombinationKinds() {
  minigame::SetKindBuilder(kHiddenObjectKind, &BuildHiddenObject);
  minigame::SetKindBuilder(kCombinationKind, &BuildCombination);
  minigame::SetKindBuilder(kExperimentKind, &BuildExperiment);
}

void LoadCombinationSprites() { ui::SpriteSet::GetInstance().Load("minigames/combination_sprites.lua"); }
