// Cursor and animated-cursor files from the data folder.
#include <cstddef>
#include <cstdint>

#include "platform/window/cursor_file.h"

// An accepted image must hold one pixel per width-by-height cell and a hotspot inside the image;
// anything else traps as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win::CursorImage img;
  if (win::DecodeCursorFile(data, size, img)) {
    if (img.pixels.size() != static_cast<size_t>(img.width) * img.height) __builtin_trap();
    if (img.hotX < 0 || img.hotY < 0 || img.hotX >= img.width || img.hotY >= img.height) __builtin_trap();
  }
  return 0;
}
