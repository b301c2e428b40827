/*
 * Installs three puzzle builders with the minigame factory under fixed numeric kind ids. The
 * picture swap builder checks its level data and board first and returns null when either is
 * missing; the other two build whatever parameter they are given.
 */
#include "minigame/swap_kinds.h"

#include "foundation/log.h"
#include "minigame/minigame_factory.h"
#include "minigame/zav_minigame_jigsaw.h"
#include "minigame/zav_minigame_partswap.h"
#include "minigame/zav_minigame_pictureswap.h"

namespace {

// Fixed factory ids under which these builders are installed; the simon kinds are installed by
// name lookup instead.
constexpr int32_t kPictureSwapKind = 9;
constexpr int32_t kPartSwapKind = 10;
constexpr int32_t kJigsawKind = 11;

ZAVMinigameBase* BuildPictureSwap(ZAVMinigameWorld* world, const std::string& kind, const std::string& param,
                                  int32_t number) {
  // An unknown level builds nothing (and so records no start).
  if (!ZAVMinigamePictureSwapData::GetInstance().Find(param)) {
    LOG_WARNING << "Picture swap level " << param << " is not in " << ZAVMinigamePictureSwapData::kFile;
    return nullptr;
  }
  // CanBuild is only asked after the level data is found, and a failed game is deleted here so the
  // caller only ever receives null or a usable game.
  auto* game = new ZAVMinigamePictureSwap(world, kind, param, number);
  if (!game->CanBuild()) {
    LOG_WARNING << "Picture swap level " << param << " has no board (rows, columns or swap_image)";
    delete game;
    return nullptr;
  }
  return game;
}

ZAVMinigameBase* BuildPartSwap(ZAVMinigameWorld* world, const std::string& kind, const std::string& param,
                               int32_t number) {
  // Built without any check of the level parameter.
  return new ZAVMinigamePartSwap(world, kind, param, number);
}

ZAVMinigameBase* BuildJigsaw(ZAVMinigameWorld* world, const std::string& kind, const std::string& param,
                             int32_t number) {
  return new ZAVMinigameJigsaw(world, kind, param, number);
}

}  // namespace

void RegisterSwapKinds() {
  minigame::SetKindBuilder(kPictureSwapKind, &BuildPictureSwap);
  minigame::SetKindBuilder(kPartSwapKind, &BuildPartSwap);
  minigame::SetKindBuilder(kJigsawKind, &BuildJigsaw);
}
