#pragma once
// The fade of an exploded shatter effect's pieces: full strength for the first half of each
// piece's life, then falling evenly to nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "scene/vfx_shatter.h"

namespace testshatter {

inline ::testing::AssertionResult FadesFromHalfLife(vfx::VFXShatterFXBase& fx) {
  int32_t opaque = 0;
  int32_t fading = 0;
  for (const vfx::VFXShatterPiece& piece : fx.GetPieces()) {
    if (!piece.alive) continue;
    const float p = piece.lifetime.GetProgress();
    const uint32_t alpha = fx.PieceColour(piece) >> 24;
    const uint32_t expected = p <= 0.5f ? 255u : uint32_t((1.0f - (p - 0.5f) * 2.0f) * 255.0f);
    if (alpha != expected)
      return ::testing::AssertionFailure() << "alpha " << alpha << " at progress " << p << ", not " << expected;
    ++(p <= 0.5f ? opaque : fading);
  }
  if (opaque == 0 || fading == 0)
    return ::testing::AssertionFailure() << opaque << " opaque and " << fading << " fading pieces: pick another time";
  return ::testing::AssertionSuccess();
}

}  // namespace testshatter
