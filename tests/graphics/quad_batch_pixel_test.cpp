// The renderer's quad batch on a real offscreen device: drawn through the index patterns, or from
// the plain form's memory where the device cannot make them, the pixels are the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/pixel_fixture.h"

namespace {

using math::Vec2;

class QuadBatchPixels : public testgfx::PixelFixture {
 protected:
  // 128 x 96 squares of 8 pixels over the screen (more than one plain draw takes) and 200 line
  // quads across them; returns the draw calls.
  uint32_t DrawFrame() {
    Begin(0xFF000000u);
    g->BindTexture(0, nullptr);
    const uint32_t before = g->GetDrawCallsThisFrame();
    ScreenVertex* out = g->MapVertices(128 * 96 * 4);
    EXPECT_NE(out, nullptr);
    if (!out) return 0;
    for (int32_t y = 0; y < 96; ++y)
      for (int32_t x = 0; x < 128; ++x) {
        const uint32_t colour = 0xFF000000u | (uint32_t(x * 96 + y) * 2654435761u >> 8);
        const float left = float(x * 8) - 0.5f, top = float(y * 8) - 0.5f;
        PutRectCorners(out, left, top, left + 8.0f, top + 8.0f, colour, 0.0f, 0.0f, 1.0f, 1.0f);
        out += 4;
      }
    g->DrawMappedQuads(128 * 96 * 4, false);
    out = g->MapVertices(200 * 4);
    EXPECT_NE(out, nullptr);
    if (!out) return 0;
    for (int32_t i = 0; i < 200; ++i, out += 4)
      BuildTexturedLineCorners(Vec2(0.005f * float(i), 0.1f), Vec2(1.0f - 0.004f * float(i), 0.9f), 0.002f,
                               0xFF000000u | (uint32_t(i) * 40503u), Vec2(0, 0), Vec2(1, 1), out);
    g->DrawMappedQuads(200 * 4, false, Graphics::LineQuads);
    const uint32_t calls = g->GetDrawCallsThisFrame() - before;
    End();
    return calls;
  }
};

TEST_F(QuadBatchPixels, WithoutIndexBuffersTheSamePixels) {
  g->GetDevice()->Faults().indexBufferFailures = 1000000;
  EXPECT_EQ(DrawFrame(), 3u);  // the squares in two draws of six-vertex quads, the lines in one
  const std::vector<uint32_t> plain = px;
  g->GetDevice()->Faults().indexBufferFailures = 0;
  EXPECT_EQ(DrawFrame(), 2u);
  size_t differ = 0;
  for (size_t i = 0; i < px.size(); ++i) differ += px[i] != plain[i];
  EXPECT_EQ(differ, 0u);
  EXPECT_NE(At(1020, 764), 0xFF000000u);  // the last square, in the second plain draw
}

}  // namespace
