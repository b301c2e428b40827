// SWF reader and player: any input is refused cleanly or plays a few frames, jumps and
// tessellates its shapes without faults.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/flash/gameswf.h"
#include "platform/flash/swf_mesh.h"
#include "platform/flash/swf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::shared_ptr<gameswf::MovieDef> def = gameswf::ReadMovie(data, size, &error);
  if (!def) return 0;
  {
    gameswf::MovieRoot root(def);
    for (int i = 0; i < 6; ++i) root.advance(1.0f / def->frameRate);
    root.goto_frame(root.get_frame_count() - 1);
    root.goto_frame(0);
    root.advance(1.0f);
  }
  int shapes = 0;
  for (const auto& [id, c] : def->characters) {
    if (c.kind != gameswf::Character::kShape || ++shapes > 16) continue;
    gameswf::BuildShapeMesh(*c.shape, 20.0f, 20.0f);
  }
  return 0;
}
