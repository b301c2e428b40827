// Bakes the demo's bone animations: in the data folder, every "anim/*.sbp" and "bganim/*.sbp"
// is read and the ".bpp" file is written beside it (what "ConvertAnimations" does in the game).
//
//   bake_anims DATA_FOLDER
#include <unistd.h>

#include <cstdio>

#include "scene/biped_anim.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bake_anims DATA_FOLDER\n");
    return 2;
  }
  if (chdir(argv[1]) != 0) {
    std::fprintf(stderr, "bake_anims: no folder %s\n", argv[1]);
    return 1;
  }
  bones::AnimationSet set;
  bones::ReloadAndExportAnimations(&set);
  std::printf("bake_anims: %zu animations\n", set.Count());
  return 0;
}
