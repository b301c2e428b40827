// The alpha coverage of a texture: which texels may show, asked for the texels filtering reads
// between two texture corners (a texel's margin, repeating past the edges).
#include <gtest/gtest.h>

#include <vector>

#include "graphics/surface.h"

namespace {

using math::Vec2;

// The corners on a side of size texels whose filtered span is texels first..last; a whole side
// for kAll.
constexpr int kAll = 1 << 20;
float From(int first, int size) { return first == kAll ? 0.0f : (float(first) + 1.75f) / float(size); }
float To(int last, int size) { return last == kAll ? 1.0f : (float(last) - 1.25f) / float(size); }

TEST(AlphaCoverage, TellsWhetherAnyTexelFilteringReadsMayShow) {
  // 130 x 16 (rows of three words): shown texels at (64, 1) and (129, 15).
  constexpr int W = 130, H = 16;
  std::vector<uint8_t> alpha(W * H, 0);
  alpha[1 * W + 64] = 1;
  alpha[15 * W + 129] = 255;
  AlphaCoverage coverage;
  coverage.Build(alpha.data(), W, H, W, 1);
  ASSERT_TRUE(coverage.IsKnown());

  const struct {
    int x0, x1, y0, y1;
    bool shown;
  } cases[] = {
      {60, 63, kAll, kAll, false},  {60, 64, kAll, kAll, true},   {65, 128, kAll, kAll, false},
      {65, 129, kAll, kAll, true},  {0, 62, kAll, kAll, false},   {126, 133, kAll, kAll, true},  // past the right edge
      {-5, 2, kAll, kAll, true},                                                                  // past the left edge
      {kAll, kAll, 4, 10, false},   {kAll, kAll, 0, 3, true},     {kAll, kAll, -3, 0, true},     // rows 13..15 and 0
      {100, 120, -2, 2, false},
  };
  for (const auto& c : cases) {
    const Vec2 uv1(From(c.x0, W), From(c.y0, H)), uv2(To(c.x1, W), To(c.y1, H));
    EXPECT_EQ(coverage.AnyShownBetween(uv1, uv2), c.shown) << c.x0 << ".." << c.x1 << ", " << c.y0 << ".." << c.y1;
    // Corners in either order.
    EXPECT_EQ(coverage.AnyShownBetween(uv2, uv1), c.shown) << c.x0 << ".." << c.x1 << " swapped";
  }
}

TEST(AlphaCoverage, UnknownOrUniformTextures) {
  const Vec2 a(0.25f, 0.25f), b(0.5f, 0.5f);
  AlphaCoverage unknown;
  EXPECT_FALSE(unknown.IsKnown());
  EXPECT_TRUE(unknown.AnyShownBetween(a, b));  // nothing may be left out

  std::vector<uint8_t> argb(8 * 8 * 4, 0);  // alpha the fourth byte of each texel
  AlphaCoverage clear;
  clear.Build(argb.data() + 3, 8, 8, 8 * 4, 4);
  EXPECT_FALSE(clear.AnyShownBetween(a, b));
  for (size_t i = 3; i < argb.size(); i += 4) argb[i] = 7;
  AlphaCoverage full;
  full.Build(argb.data() + 3, 8, 8, 8 * 4, 4);
  EXPECT_TRUE(full.AnyShownBetween(a, b));
  AlphaCoverage opaque;
  opaque.SetShown(8, 8);
  EXPECT_TRUE(opaque.AnyShownBetween(a, b));
}

}  // namespace
