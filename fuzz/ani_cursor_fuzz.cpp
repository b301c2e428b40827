// Animated cursor files: frames, steps and rates.
#include <cstddef>
#include <cstdint>

#include "platform/window/cursor_file.h"

// Only accepted cursors are checked; a refusal is fine, and any broken rule below traps so the
// fuzzer keeps the input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  win::AnimatedCursor cursor;
  if (win::DecodeAnimatedCursor(data, size, cursor)) {
    if (cursor.frames.empty() || cursor.frames.size() > static_cast<size_t>(win::kMaxCursorFrames)) __builtin_trap();
    if (cursor.sequence.empty() || cursor.sequence.size() != cursor.durations.size()) __builtin_trap();
    for (int32_t frame : cursor.sequence)
      if (frame < 0 || static_cast<size_t>(frame) >= cursor.frames.size()) __builtin_trap();
    // The negated comparison makes a NaN duration trap as well as one under 1/61 of a second.
    for (float d : cursor.durations)
      if (!(d >= 1.0f / 61.0f)) __builtin_trap();
    for (const win::CursorImage& img : cursor.frames)
      if (img.pixels.size() != static_cast<size_t>(img.width) * img.height) __builtin_trap();
  }
  return 0;
}
