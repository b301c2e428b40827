#pragma once
// Builds a minigame from its identifier: a kind name, optionally followed by "[param]".
#include <cstdint>
#include <string>

class ZAVMinigameBase;
class ZAVMinigameWorld;

namespace minigame {

constexpr int32_t kKindCount = 15;
// The kind names in table order ("hidden_object" is 0, "experiment" 14).
extern const char* const kKindNames[kKindCount];

// Builds one kind with the world, the kind text as written, the parameter and the number;
// null when it cannot be built.
using KindBuilder = ZAVMinigameBase* (*)(ZAVMinigameWorld* world, const std::string& kind, const std::string& param,
                                         int32_t number);

// Installs the builder of a kind (each minigame kind installs its own); null removes it.
void SetKindBuilder(int32_t index, KindBuilder builder);
// Installs the builders of every kind that has one; the first CreateMinigame runs it.
void RegisterKinds();

struct MinigameId {
  std::string kind;
  std::string param;
};
// "kind[param]" split at the first "[" (not at 0) and the last "]" after it; otherwise the
// whole text is the kind.
MinigameId SplitIdentifier(const std::string& identifier);
// The kind's table index (case ignored), or -1.
int32_t FindKind(const std::string& kind);

}  // namespace minigame

// The built and initialised minigame, or null for an unknown or unbuilt kind and for a
// minigame the player has completed.
ZAVMinigameBase* CreateMinigame(const std::string& identifier, ZAVMinigameWorld* world);

// The current profile has completed the minigame of this identifier: CreateMinigame refuses it.
bool IsMinigameCompleted(const std::string& identifier);
