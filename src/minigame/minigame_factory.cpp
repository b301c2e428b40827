/*
 * Turns a minigame identifier into a built game. The identifier is split into a kind and a param,
 * and the kind is looked up by name in kKindNames. The builder stored at that table slot is then
 * called. Builders are installed lazily: the first CreateMinigame runs RegisterKinds once, and
 * each Register*Kinds call fills its own slots through SetKindBuilder. Completion is read from the
 * profile variable indexed by the record number, found by param or, with no param, by the whole
 * identifier. A completed game is never built.
 */
#include "minigame/minigame_factory.h"

#include "foundation/strman.h"
#include "game/zav_vars.h"
#include "minigame/combination_kinds.h"
#include "minigame/pair_match.h"
#include "minigame/room_minigame_data.h"
#include "minigame/simon_says_kinds.h"
#include "minigame/swap_kinds.h"
#include "minigame/zav_minigame_mahjong.h"
#include "minigame/zav_minigame_collapse.h"
#include "minigame/zav_minigame_base.h"
#include "minigame/zav_minigame_tripeaks.h"

namespace minigame {

// Positions here are the indices of s_Builders, and FindKind compares against these names with
// case ignored.
const char* const kKindNames[kKindCount] = {
    "hidden_object", "simonsays", "tripeaks",     "mahjong",   "count_mushroom",
    "count_goblin",  "count_chimes", "butterflies", "collapse", "picture_swap",
    "part_swap",     "jigsaw",    "counterfeit",  "combination", "experiment"};

namespace {
KindBuilder s_Builders[kKindCount] = {};
}  // namespace

void SetKindBuilder(int32_t index, KindBuilder builder) {
  // An index out of range, such as FindKind's -1 for an unknown name, is ignored without any log.
  if (index >= 0 && index < kKindCount) s_Builders[index] = builder;
}

MinigameId SplitIdentifier(const std::string& identifier) {
  MinigameId id{identifier, ""};
  const size_t i = identifier.find('[');
  const size_t j = identifier.rfind(']');
  // "collapse[lvl2]" gives kind "collapse" and param "lvl2", while "a[b]c]" gives kind "a" and
  // param "b]c". "[x]" (bracket at 0) and "a]b[" keep the whole text as kind with an empty param.
  if (i != std::string::npos && j != std::string::npos && i > 0 && j > i) {
    id.param = identifier.substr(i + 1, j - i - 1);
    id.kind = identifier.substr(0, i);
  }
  return id;
}

int32_t FindKind(const std::string& kind) {
  for (int32_t k = 0; k < kKindCount; ++k)
    if (lang::EqualNoCase(kind, kKindNames[k])) return k;
  return -1;
}

void RegisterKinds() {
  RegisterSimonKinds();
  RegisterSwapKinds();
  RegisterPairMatchKinds();
  RegisterMahjongKinds();
  RegisterTripeaksKinds();
  RegisterCollapseKinds();
  RegisterCombinationKinds();
}

namespace {

// The number of the identifier's record (named by its param, else by the whole identifier), or -1.
int32_t RecordNumber(const MinigameId& id, const std::string& identifier) {
  const MinigameData* record = RoomMinigameData::GetInstance().Find(id.param.empty() ? identifier : id.param);
  return record ? record->number : -1;
}

// A number of -1 (no record) counts as not completed.
bool IsCompleted(int32_t number) { return number >= 0 && ZAVVars::GetInt(number) == ZAVMinigameBase::kCompletedValue; }

}  // namespace

}  // namespace minigame

bool IsMinigameCompleted(const std::string& identifier) {
  return minigame::IsCompleted(minigame::RecordNumber(minigame::SplitIdentifier(identifier), identifier));
}

ZAVMinigameBase* CreateMinigame(const std::string& identifier, ZAVMinigameWorld* world) {
  // C++ initialises a local static once, so RegisterKinds runs on the first call only, before any
  // builder is read.
  static const bool s_kindsRegistered = (minigame::RegisterKinds(), true);
  (void)s_kindsRegistered;
  const minigame::MinigameId id = minigame::SplitIdentifier(identifier);
  const int32_t kind = minigame::FindKind(id.kind);
  const int32_t number = minigame::RecordNumber(id, identifier);
  // Completion is checked before the kind, so a completed identifier gives null even when its kind
  // is known.
  if (minigame::IsCompleted(number)) return nullptr;
  if (kind < 0 || !minigame::s_Builders[kind]) return nullptr;
  // The builder gets id.kind as written, not the table's spelling.
  ZAVMinigameBase* game = minigame::s_Builders[kind](world, id.kind, id.param, number);
  // Init runs here on every built game, before the caller receives it.
  if (game) game->Init();
  return game;
}
