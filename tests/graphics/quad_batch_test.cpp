// The renderer's quad batch in its plain form (a renderer without vertex buffers): the mapped
// corners are drawn as the six-vertex quads the builders make.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/graphics.h"
#include "support/fake_graphics.h"

namespace {

using math::Vec2;

bool Same(const ScreenVertex* a, const ScreenVertex* b, size_t n) { return std::memcmp(a, b, n * sizeof(*a)) == 0; }

TEST(QuadBatch, ThePlainFormDrawsTheCornersAsTheBuildersSixVertices) {
  fakegfx::FakeGraphics g;
  // Line quads: BuildTexturedLineCorners' corners give BuildTexturedLineQuad's triangles.
  const Vec2 a(0.1f, 0.2f), b(0.4f, 0.3f), c(0.7f, 0.1f);
  ScreenVertex* out = g.MapVertices(8);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(g.MapVertices(4), nullptr);  // one mapping at a time
  BuildTexturedLineCorners(a, b, 0.01f, 0xFF102030u, Vec2(0, 0), Vec2(1, 1), out);
  BuildTexturedLineCorners(b, c, 0.02f, 0x80FFFFFFu, Vec2(0.5f, 0), Vec2(1, 0.5f), out + 4);
  g.DrawMappedQuads(8, false, Graphics::LineQuads);
  ScreenVertex six[12];
  BuildTexturedLineQuad(a, b, 0.01f, 0xFF102030u, Vec2(0, 0), Vec2(1, 1), six);
  BuildTexturedLineQuad(b, c, 0.02f, 0x80FFFFFFu, Vec2(0.5f, 0), Vec2(1, 0.5f), six + 6);
  ASSERT_EQ(g.draws.size(), 1u);
  ASSERT_EQ(g.draws[0].vertices.size(), 12u);
  EXPECT_EQ(g.draws[0].type, Graphics::TriangleList);
  EXPECT_TRUE(Same(g.draws[0].vertices.data(), six, 12));

  // Rectangles: PutRectCorners' corners give PutRect's triangles.
  out = g.MapVertices(4);
  ASSERT_NE(out, nullptr);
  PutRectCorners(out, 10.0f, 20.0f, 30.0f, 50.0f, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
  g.DrawMappedQuads(4, true);
  PutRect(six, 10.0f, 20.0f, 30.0f, 50.0f, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
  ASSERT_EQ(g.draws.size(), 2u);
  ASSERT_EQ(g.draws[1].vertices.size(), 6u);
  EXPECT_TRUE(Same(g.draws[1].vertices.data(), six, 6));

  // None used: the mapping is only given back.
  ASSERT_NE(g.MapVertices(4), nullptr);
  g.DrawMappedQuads(0, false);
  EXPECT_EQ(g.draws.size(), 2u);
  EXPECT_EQ(g.MapVertices(0), nullptr);
  EXPECT_EQ(g.MapVertices(Graphics::kMaxMappedQuadVertices + 1), nullptr);
}

TEST(QuadBatch, AFullMappingIsDrawnInDrawsTheMappedFormWouldTake) {
  fakegfx::FakeGraphics g;
  ScreenVertex* out = g.MapVertices(Graphics::kMaxMappedQuadVertices);
  ASSERT_NE(out, nullptr);
  for (int32_t q = 0; q < Graphics::kMaxMappedQuadVertices / 4; ++q)
    PutRectCorners(out + q * 4, float(q % 1000), 0.0f, float(q % 1000) + 1.0f, 1.0f, 0xFFFFFFFFu, 0, 0, 1, 1);
  g.DrawMappedQuads(Graphics::kMaxMappedQuadVertices, false);
  ASSERT_EQ(g.draws.size(), 2u);
  EXPECT_EQ(g.draws[0].vertices.size(), 10922u * 6);
  EXPECT_EQ(g.draws[1].vertices.size(), (16383u - 10922u) * 6);
}

}  // namespace
