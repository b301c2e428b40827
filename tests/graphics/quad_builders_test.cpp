/*
 * Checks the free functions that turn screen fractions into pixel-space ScreenVertex quads, and
 * also PackColour, CopyStrided and AbstractCamera. The builders read shared globals: ScreenMetrics
 * (set by UpdateScreenMetrics), the offset from SetScreenOffset, and PixelSnapping. Each test that
 * changes them holds a MetricsGuard, which puts back 1024 x 768, a zero offset and snapping on
 * when it leaves scope. The first test depends on running before any of these globals has been
 * set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "graphics/abstract_camera.h"
#include "graphics/graphics.h"

namespace {

// Resets the globals in its destructor, so they are put back even when an ASSERT returns from the
// test early, and the next test starts from known values.
struct MetricsGuard {
  ~MetricsGuard() {
    UpdateScreenMetrics(1024, 768);
    SetScreenOffset(0, 0);
    PixelSnapping = true;
  }
};

// Must stay the first test of this file: nothing has set a screen size yet.
TEST(ScreenMetricsTest, DescribeEightHundredBySixHundredUntilSet) {
  // The derived fields follow from the size: 600 / 800 gives 0.75, and the inverses are 1/800 and
  // 1/600.
  EXPECT_EQ(ScreenMetrics.Width, 800);
  EXPECT_EQ(ScreenMetrics.Height, 600);
  EXPECT_FLOAT_EQ(ScreenMetrics.HeightOverWidth, 0.75f);
  EXPECT_FLOAT_EQ(ScreenMetrics.WidthOverHeight, 800.0f / 600.0f);
  EXPECT_FLOAT_EQ(ScreenMetrics.InvWidth, 1.0f / 800.0f);
  EXPECT_FLOAT_EQ(ScreenMetrics.InvHeight, 1.0f / 600.0f);
  UpdateScreenMetrics(1024, 768);
  EXPECT_EQ(ScreenMetrics.Width, 1024);
  EXPECT_FLOAT_EQ(ScreenMetrics.HeightOverWidth, 0.75f);
}

// Each channel is multiplied by 255 and truncated to a byte, then packed with alpha in the top
// byte, followed by red, green and blue. For example, 0.5 gives 127.5, which truncates to 0x7F.
TEST(PackColourTest, TruncatesAndWraps) {
  struct Case {
    float r, g, b, a;
    uint32_t expected;
  } cases[] = {
      {1.0f, 0.0f, 0.0f, 1.0f, 0xFFFF0000u},
      {0.5f, 0.5f, 0.5f, 0.5f, 0x7F7F7F7Fu},
      {0.0f, 0.0f, 1.0f, 0.0f, 0x000000FFu},
      {2.0f, 0.0f, 0.0f, 1.0f, 0xFFFE0000u},   // 510 wraps to 254
      {-1.0f / 255.0f, 0.0f, 0.0f, 1.0f, 0xFFFF0000u},  // -1 wraps to 255
      // Values no integer holds saturate; not a number is 0.
      {1.99e30f, -1.99e30f, std::nanf(""), 1.0f, 0xFFFF0000u},
      {0.0f, 0.0f, 0.0f, std::numeric_limits<float>::infinity(), 0xFF000000u},
  };
  for (const Case& c : cases) EXPECT_EQ(PackColour(c.r, c.g, c.b, c.a), c.expected) << c.r << " " << c.a;
}

// A quad from (0, 0) with size (1, 1) covers the screen shifted back half a pixel: x runs from 0 x
// 1024 - 0.5 = -0.5 to 1024 - 0.5 = 1023.5, and y from -0.5 to 767.5. The return value is the
// count of vertices written.
TEST(BuildQuadTest, FullScreenSpansHalfPixelOutside) {
  MetricsGuard guard;
  UpdateScreenMetrics(1024, 768);
  SetScreenOffset(0, 0);
  ScreenVertex v[6];
  ASSERT_EQ(BuildQuad(v, 0xFF123456u, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}), 6);
  // BL, TL, BR, TR, BR, TL.
  const float xs[6] = {-0.5f, -0.5f, 1023.5f, 1023.5f, 1023.5f, -0.5f};
  const float ys[6] = {767.5f, -0.5f, 767.5f, -0.5f, 767.5f, -0.5f};
  const float us[6] = {0, 0, 1, 1, 1, 0};
  const float vs[6] = {1, 0, 1, 0, 1, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, xs[i]) << i;
    EXPECT_FLOAT_EQ(v[i].y, ys[i]) << i;
    EXPECT_FLOAT_EQ(v[i].u, us[i]) << i;
    EXPECT_FLOAT_EQ(v[i].v, vs[i]) << i;
    EXPECT_EQ(v[i].z, 0.0f);
    EXPECT_EQ(v[i].rhw, 1.0f);
    EXPECT_EQ(v[i].colour, 0xFF123456u);
  }
}

// With snapping, the pixel position is rounded to the nearest pixel and the pixel size is rounded
// up, but 10.0004 stays 10, so a tiny excess is tolerated. Without snapping, only the half-pixel
// shift applies: 0.49 - 0.5 = -0.01.
TEST(BuildQuadTest, SnappingAndOffsets) {
  MetricsGuard guard;
  UpdateScreenMetrics(1000, 1000);
  struct Case {
    bool snap;
    float posPixels, sizePixels;
    float left, right;
  } cases[] = {
      {true, 0.49f, 10.0004f, -0.5f, 9.5f},    // position rounds to 0, width stays 10
      {true, 0.6f, 10.2f, 0.5f, 11.5f},        // 0.6 rounds to 1, 10.2 up to 11
      {false, 0.49f, 10.0004f, -0.01f, 9.9904f},
  };
  for (const Case& c : cases) {
    PixelSnapping = c.snap;
    ScreenVertex v[6];
    // Pixel values are divided by 1000 because the screen is 1000 pixels wide. v[1] is the
    // top-left corner and v[2] the bottom-right.
    BuildQuad(v, 0, {c.posPixels / 1000.0f, 0.0f}, {c.sizePixels / 1000.0f, 0.5f}, {0, 0}, {1, 1});
    EXPECT_NEAR(v[1].x, c.left, 1e-3f) << c.posPixels;
    EXPECT_NEAR(v[2].x, c.right, 1e-3f) << c.sizePixels;
  }
  PixelSnapping = true;
  // The screen offset is added after the half-pixel shift: 0 - 0.5 + 128 = 127.5, and 0 - 0.5 + 4
  // = 3.5.
  SetScreenOffset(128, 4);
  ScreenVertex v[6];
  BuildQuad(v, 0, {0.0f, 0.0f}, {0.5f, 0.5f}, {0, 0}, {1, 1});
  EXPECT_FLOAT_EQ(v[1].x, 127.5f);
  EXPECT_FLOAT_EQ(v[1].y, 3.5f);
}

// BuildRotatedQuad takes a centre and a full size. A size of (0.25, 0.5) on 1024 x 768 is 256 x
// 384 pixels, so the corners sit 128 and 192 pixels from the centre at (512, 384).
TEST(BuildRotatedQuadTest, AngleZeroCoversCentreMinusHalfSize) {
  MetricsGuard guard;
  UpdateScreenMetrics(1024, 768);
  ScreenVertex v[6];
  BuildRotatedQuad({0.5f, 0.5f}, {0.25f, 0.5f}, 0.0f, {0, 0}, {1, 1}, 0xFFFFFFFFu, v);
  // TL, TR, BR, TL, BR, BL without the half-pixel shift.
  EXPECT_FLOAT_EQ(v[0].x, 512.0f - 128.0f);
  EXPECT_FLOAT_EQ(v[0].y, 384.0f - 192.0f);
  EXPECT_FLOAT_EQ(v[2].x, 512.0f + 128.0f);
  EXPECT_FLOAT_EQ(v[2].y, 384.0f + 192.0f);
  EXPECT_FLOAT_EQ(v[5].x, 512.0f - 128.0f);
  EXPECT_FLOAT_EQ(v[5].y, 384.0f + 192.0f);
  // A quarter turn moves the top-right corner (px, py) = (hx, -hy) to (-hy, -hx) relative.
  BuildRotatedQuad({0.5f, 0.5f}, {0.25f, 0.5f}, 90.0f, {0, 0}, {1, 1}, 0xFFFFFFFFu, v);
  // The angle is in degrees, and the 0.2-pixel tolerance allows for rounding in the sine and
  // cosine.
  EXPECT_NEAR(v[1].x, 512.0f - 192.0f, 0.2f);
  EXPECT_NEAR(v[1].y, 384.0f - 128.0f, 0.2f);
}

// Snapping is off, so the corner lands exactly on 200 and 100 pixels once the half-pixel shift is
// undone. Orientations 1, 2 and 3 are told apart by which texture corner reaches the top-left
// vertex.
TEST(BuildOrientedQuadTest, QuarterTurnsKeepProportions) {
  MetricsGuard guard;
  UpdateScreenMetrics(1000, 500);
  PixelSnapping = false;
  ScreenVertex v[6];
  BuildOrientedQuad(1, 0xFF00FF00u, {0.0f, 0.0f}, {0.1f, 0.4f}, {0.0f, 0.0f}, {1.0f, 1.0f}, v);
  // Width H/W x size.y = 0.2 (200 px), height W/H x size.x = 0.2 (100 px).
  EXPECT_FLOAT_EQ(v[2].x + 0.5f, 200.0f);  // BR
  EXPECT_FLOAT_EQ(v[2].y + 0.5f, 100.0f);
  // Clockwise: TL shows (uL, vB), BR shows (uR, vT).
  EXPECT_EQ(v[1].u, 0.0f);
  EXPECT_EQ(v[1].v, 1.0f);
  EXPECT_EQ(v[2].u, 1.0f);
  EXPECT_EQ(v[2].v, 0.0f);
  BuildOrientedQuad(3, 0xFF00FF00u, {0.0f, 0.0f}, {0.1f, 0.4f}, {0.0f, 0.0f}, {1.0f, 1.0f}, v);
  EXPECT_EQ(v[1].u, 1.0f);  // TL (uR, vT)
  EXPECT_EQ(v[1].v, 0.0f);
  BuildOrientedQuad(2, 0xFF00FF00u, {0.0f, 0.0f}, {0.1f, 0.4f}, {0.0f, 0.0f}, {1.0f, 1.0f}, v);
  EXPECT_EQ(v[1].u, 1.0f);  // half turn: texture corners swapped
  EXPECT_EQ(v[1].v, 1.0f);
  EXPECT_EQ(v[0].colour, 0xFF00FF00u);
}

// With both ends equal the line has no direction. The test expects all six vertices to collapse
// onto the point (512, 384), with no NaN from normalising a zero vector.
TEST(BuildLineQuadTest, DegenerateLineDoesNotDivideByZero) {
  MetricsGuard guard;
  UpdateScreenMetrics(1024, 768);
  ScreenVertex v[6];
  BuildLineQuad({0.5f, 0.5f}, {0.5f, 0.5f}, 0.01f, 0xFFFFFFFFu, v);
  for (const ScreenVertex& p : v) {
    EXPECT_FALSE(std::isnan(p.x));
    EXPECT_FLOAT_EQ(p.x, 512.0f);
    EXPECT_FLOAT_EQ(p.y, 384.0f);
  }
  // A horizontal line: the band is thickness x W pixels to either side, v = 0.5 all along.
  BuildLineQuad({0.25f, 0.5f}, {0.75f, 0.5f}, 2.0f / 1024.0f, 0xFFFFFFFFu, v);
  // Thickness is a fraction of the screen width, so 2/1024 gives 2 pixels. v[0] and v[2] sit 2
  // pixels above and below the start at x = 256, and v[1] is at the end, x = 768.
  EXPECT_FLOAT_EQ(v[0].x, 256.0f);
  EXPECT_FLOAT_EQ(v[0].y, 384.0f - 2.0f);
  EXPECT_FLOAT_EQ(v[2].y, 384.0f + 2.0f);
  EXPECT_FLOAT_EQ(v[1].x, 768.0f);
  for (const ScreenVertex& p : v) EXPECT_FLOAT_EQ(p.v, 0.5f);
}

// Null colour and texture pointers fall back to opaque white and the full 0..1 texture range. The
// first vertex comes from corners[1], (0.1, 0.9), which maps to 0.1 x 100 - 0.5 = 9.5 and 89.5.
TEST(BuildRectQuadTest, DefaultsAndOrder) {
  MetricsGuard guard;
  UpdateScreenMetrics(100, 100);
  const math::Vec2 corners[4] = {{0.1f, 0.1f}, {0.1f, 0.9f}, {0.9f, 0.1f}, {0.9f, 0.9f}};
  ScreenVertex v[6];
  BuildRectQuad(v, nullptr, corners, nullptr);
  // BL first with (0, 1), then TL (0, 0), BR (1, 1), TR (1, 0).
  EXPECT_FLOAT_EQ(v[0].x, 9.5f);
  EXPECT_FLOAT_EQ(v[0].y, 89.5f);
  EXPECT_EQ(v[0].v, 1.0f);
  EXPECT_EQ(v[3].u, 1.0f);
  EXPECT_EQ(v[3].v, 0.0f);
  for (const ScreenVertex& p : v) EXPECT_EQ(p.colour, 0xFFFFFFFFu);
}

// Two rows of three bytes go to a destination whose rows are four bytes apart, leaving each fourth
// byte at zero. Equal row sizes give a plain copy. A destination step of 2, shorter than a row, is
// refused before any byte is written.
TEST(CopyStridedTest, RowsAndRefusal) {
  const uint8_t src[6] = {1, 2, 3, 4, 5, 6};
  uint8_t dst[8] = {};
  EXPECT_TRUE(CopyStrided(dst, src, 3, 2, 4, 1));
  const uint8_t expected[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  EXPECT_EQ(std::memcmp(dst, expected, 8), 0);
  uint8_t same[6] = {};
  EXPECT_TRUE(CopyStrided(same, src, 3, 2, 3, 1));
  EXPECT_EQ(std::memcmp(same, src, 6), 0);
  uint8_t untouched[4] = {9, 9, 9, 9};
  EXPECT_FALSE(CopyStrided(untouched, src, 3, 1, 2, 1));
  EXPECT_EQ(untouched[0], 9);
}

// LookAt from (0, 20, -20) towards the origin gives direction (0, -20, 20) / 28.28 = (0, -0.707,
// 0.707), right (1, 0, 0) and up (0, 0.707, 0.707). The view and projection are expected to stay
// identity, while near, far and the near frustum side (index 4, c = -1, d = 0) are stored.
TEST(CameraTest, LookAtBasisAndIdentityMatrices) {
  camera::AbstractCamera cam({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 60.0f, 4.0f / 3.0f, {1.0f, 5000.0f});
  EXPECT_EQ(cam.GetClearColour(), 0xFF000000u);
  cam.LookAt({0, 20, -20}, {0, 0, 0}, {0, 1, 0});
  EXPECT_NEAR(cam.GetDirection().x, 0.0f, 1e-5f);
  EXPECT_NEAR(cam.GetDirection().y, -0.70710677f, 1e-5f);
  EXPECT_NEAR(cam.GetDirection().z, 0.70710677f, 1e-5f);
  EXPECT_NEAR(cam.GetRight().x, 1.0f, 1e-5f);
  EXPECT_NEAR(cam.GetUp().y, 0.70710677f, 1e-5f);
  EXPECT_NEAR(cam.GetUp().z, 0.70710677f, 1e-5f);
  cam.SetProjection({5.0f, 4000.0f}, 30.0f, 4.0f / 3.0f);
  const math::Mat4 identity;
  EXPECT_EQ(std::memcmp(cam.GetView().m, identity.m, sizeof(identity.m)), 0);
  EXPECT_EQ(std::memcmp(cam.GetProjection().m, identity.m, sizeof(identity.m)), 0);
  EXPECT_EQ(cam.GetNear(), 5.0f);
  EXPECT_EQ(cam.GetFar(), 4000.0f);
  const camera::FrustumSide& near = cam.GetFrustumSide(4);
  EXPECT_EQ(near.c, -1.0f);
  EXPECT_EQ(near.d, 0.0f);

  camera::AbstractCamera copy({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10.0f, 1.0f, {1.0f, 2.0f});
  // UpdateMatrices takes the direction, field of view and far distance from the other camera,
  // replacing the values this one was built with.
  copy.UpdateMatrices(cam);
  EXPECT_NEAR(copy.GetDirection().y, -0.70710677f, 1e-5f);
  EXPECT_EQ(copy.GetFov(), 30.0f);
  EXPECT_EQ(copy.GetFar(), 4000.0f);
}

}  // namespace
