// The factory's builders of the pair-matching kinds: the parameter is the level name.
#include "minigame/butterflies.h"
#include "minigame/counterfeit_coins.h"
#include "minigame/minigame_factory.h"
#include "minigame/pair_match.h"

namespace {

// The kind text is unused; the parameter becomes the level name, so "butterflies[x]" builds level
// x.
ZAVMinigameBase* BuildButterflies(ZAVMinigameWorld* world, const std::string&, const std::string& param,
                                  int32_t number) {
  return new ZAVMinigameButterflies(world, param, number);
}

ZAVMinigameBase* BuildCounterfeit(ZAVMinigameWorld* world, const std::string&, const std::string& param,
                                  int32_t number) {
  return new ZAVMinigameCounterfeit(world, param, number);
}

}  // namespace

// FindKind gives -1 for a name missing from kKindNames, and SetKindBuilder then ignores the call.
void RegisterPairMatchKinds() {
  minigame::SetKindBuilder(minigame::FindKind("butterflies"), &BuildButterflies);
  minigame::SetKindBuilder(minigame::FindKind("counterfeit"), &BuildCounterfeit);
}
