// The renderer's quad batch as a renderer without index patterns draws it: the queued corners go
// out as the six-vertex quads the builders make, one draw for what shares a texture and a pattern.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "support/fake_graphics.h"

namespace {

using math::Vec2;

bool Same(const ScreenVertex* a, const ScreenVertex* b, size_t n) { return std::memcmp(a, b, n * sizeof(*a)) == 0; }

// Notes which draws were point-sampled.
class SamplingGraphics : public fakegfx::FakeGraphics {
 public:
  void DrawVerticesPointSampled(const ScreenVertex* v, int32_t count, int32_t type) override {
    FakeGraphics::DrawVertices(v, count, type);
    pointSampled.resize(draws.size(), false);
    pointSampled.back() = true;
  }
  bool PointSampled(size_t draw) const { return draw < pointSampled.size() && pointSampled[draw]; }
  std::vector<bool> pointSampled;
};

TEST(QuadBatch, CornersAreDrawnAsTheBuildersSixVertices) {
  fakegfx::FakeGraphics g;
  // Line quads: BuildTexturedLineCorners' corners give BuildTexturedLineQuad's triangles.
  const Vec2 a(0.1f, 0.2f), b(0.4f, 0.3f), c(0.7f, 0.1f);
  BuildTexturedLineCorners(a, b, 0.01f, 0xFF102030u, Vec2(0, 0), Vec2(1, 1),
                           g.QueueQuads(nullptr, Graphics::LineQuads, 4, false));
  BuildTexturedLineCorners(b, c, 0.02f, 0x80FFFFFFu, Vec2(0.5f, 0), Vec2(1, 0.5f),
                           g.QueueQuads(nullptr, Graphics::LineQuads, 4, false));
  EXPECT_TRUE(g.draws.empty());  // queued, not drawn yet
  g.DrawQuadBatch();
  ScreenVertex six[12];
  BuildTexturedLineQuad(a, b, 0.01f, 0xFF102030u, Vec2(0, 0), Vec2(1, 1), six);
  BuildTexturedLineQuad(b, c, 0.02f, 0x80FFFFFFu, Vec2(0.5f, 0), Vec2(1, 0.5f), six + 6);
  ASSERT_EQ(g.draws.size(), 1u);
  ASSERT_EQ(g.draws[0].vertices.size(), 12u);
  EXPECT_EQ(g.draws[0].type, Graphics::TriangleList);
  EXPECT_TRUE(Same(g.draws[0].vertices.data(), six, 12));

  // Rectangles: PutRectCorners' corners give PutRect's triangles.
  PutRectCorners(g.QueueQuads(nullptr, Graphics::RectQuads, 4, true), 10.0f, 20.0f, 30.0f, 50.0f, 0xFFFFFFFFu, 0.0f,
                 0.0f, 1.0f, 1.0f);
  g.DrawQuadBatch();
  PutRect(six, 10.0f, 20.0f, 30.0f, 50.0f, 0xFFFFFFFFu, 0.0f, 0.0f, 1.0f, 1.0f);
  ASSERT_EQ(g.draws.size(), 2u);
  ASSERT_EQ(g.draws[1].vertices.size(), 6u);
  EXPECT_TRUE(Same(g.draws[1].vertices.data(), six, 6));

  // Nothing queued: nothing drawn.
  g.DrawQuadBatch();
  EXPECT_EQ(g.draws.size(), 2u);
}

// What is queued is drawn, in the order it was queued, before whatever would change its draw.
TEST(QuadBatch, QueuedQuadsAreDrawnBeforeATextureAPatternOrAnotherDrawChanges) {
  fakegfx::FakeSurface surface;
  fakegfx::FakeImage first(8, 8, &surface), second(8, 8, &surface);
  Image* const a = &first;
  Image* const b = &second;
  // Quad n lies at x = n; the draw between lies at x = 100.
  struct Step {
    enum { Quad, Bind, Draw } what;
    Image* texture;
    Graphics::QuadPattern pattern;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::vector<size_t> quadsPerDraw;  // 0: the draw between
  } cases[] = {
      {"one texture and pattern",
       {{Step::Quad, a, Graphics::RectQuads}, {Step::Quad, a, Graphics::RectQuads}, {Step::Quad, a, Graphics::RectQuads}},
       {3}},
      {"another texture bound",
       {{Step::Bind, a}, {Step::Quad, a, Graphics::RectQuads}, {Step::Bind, b}, {Step::Quad, b, Graphics::RectQuads}},
       {1, 1}},
      {"the same texture bound again",
       {{Step::Quad, a, Graphics::RectQuads}, {Step::Bind, a}, {Step::Quad, a, Graphics::RectQuads}},
       {2}},
      {"another texture asked for", {{Step::Quad, a, Graphics::RectQuads}, {Step::Quad, b, Graphics::RectQuads}}, {1, 1}},
      {"another pattern",
       {{Step::Quad, a, Graphics::RectQuads}, {Step::Quad, a, Graphics::LineQuads}, {Step::Quad, a, Graphics::LineQuads}},
       {1, 2}},
      {"another draw between",
       {{Step::Quad, a, Graphics::RectQuads}, {Step::Draw, nullptr}, {Step::Quad, a, Graphics::RectQuads}},
       {1, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakegfx::FakeGraphics g;
    float x = 0.0f;
    for (const Step& step : c.steps) {
      if (step.what == Step::Bind) {
        g.BindTexture(0, step.texture);
      } else if (step.what == Step::Draw) {
        ScreenVertex six[6];
        PutRect(six, 100.0f, 0.0f, 101.0f, 1.0f, 0xFFFFFFFFu, 0, 0, 1, 1);
        g.DrawVertices(six, 6, Graphics::TriangleList);
      } else {
        PutRectCorners(g.QueueQuads(step.texture, step.pattern, 4, false), x, 0.0f, x + 1.0f, 1.0f, 0xFFFFFFFFu, 0, 0,
                       1, 1);
        x += 1.0f;
      }
    }
    g.DrawQuadBatch();
    ASSERT_EQ(g.draws.size(), c.quadsPerDraw.size());
    x = 0.0f;
    for (size_t d = 0; d < g.draws.size(); ++d) {
      const std::vector<ScreenVertex>& v = g.draws[d].vertices;
      if (c.quadsPerDraw[d] == 0) {
        EXPECT_FLOAT_EQ(v[0].x, 100.0f);
        continue;
      }
      ASSERT_EQ(v.size(), c.quadsPerDraw[d] * 6);
      for (size_t q = 0; q < c.quadsPerDraw[d]; ++q, x += 1.0f) EXPECT_FLOAT_EQ(v[q * 6].x, x) << d;
    }
  }
}

TEST(QuadBatch, AFullBatchDrawsItselfInDrawsTheIndexedFormWouldTake) {
  fakegfx::FakeGraphics g;
  constexpr int32_t kFull = Graphics::kMaxBatchVertices / 4;
  for (int32_t q = 0; q <= kFull; ++q)
    PutRectCorners(g.QueueQuads(nullptr, Graphics::RectQuads, 4, false), float(q % 1000), 0.0f,
                   float(q % 1000) + 1.0f, 1.0f, 0xFFFFFFFFu, 0, 0, 1, 1);
  // The full batch went out (as triangle lists of at most kMaxBatchVertices each) when the
  // next quad was asked for; that one waits.
  ASSERT_EQ(g.draws.size(), 2u);
  EXPECT_EQ(g.draws[0].vertices.size(), 10922u * 6);
  EXPECT_EQ(g.draws[1].vertices.size(), size_t(kFull - 10922) * 6);
  g.DrawQuadBatch();
  ASSERT_EQ(g.draws.size(), 3u);
  EXPECT_EQ(g.draws[2].vertices.size(), 6u);
  EXPECT_FLOAT_EQ(fakegfx::MinX(g.draws[2]), float(kFull % 1000));
}

TEST(QuadBatch, ADrawIsPointSampledOnlyWhileAllItsQuadsAre) {
  const struct {
    std::vector<bool> quads;
    bool pointSampled;
  } cases[] = {{{true}, true}, {{true, true, true}, true}, {{true, false, true}, false}, {{false}, false}};
  for (const auto& c : cases) {
    SamplingGraphics g;
    for (bool exact : c.quads)
      PutRectCorners(g.QueueQuads(nullptr, Graphics::RectQuads, 4, exact), 0, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 1, 1);
    g.DrawQuadBatch();
    ASSERT_EQ(g.draws.size(), 1u);
    EXPECT_EQ(g.PointSampled(0), c.pointSampled) << c.quads.size();
  }
  // A new batch starts point-sampled again.
  SamplingGraphics g;
  PutRectCorners(g.QueueQuads(nullptr, Graphics::RectQuads, 4, false), 0, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 1, 1);
  g.DrawQuadBatch();
  PutRectCorners(g.QueueQuads(nullptr, Graphics::RectQuads, 4, true), 0, 0, 1, 1, 0xFFFFFFFFu, 0, 0, 1, 1);
  g.DrawQuadBatch();
  ASSERT_EQ(g.draws.size(), 2u);
  EXPECT_FALSE(g.PointSampled(0));
  EXPECT_TRUE(g.PointSampled(1));
}

// A count of corners that is not whole quads, or more than one draw takes, is the caller's fault:
// it stops the program rather than losing corners.
TEST(QuadBatchDeathTest, AskingForAPartOfAQuadIsAFault) {
  for (int32_t count : {3, 6, 0, Graphics::kMaxBatchVertices + 4}) {
    EXPECT_DEATH(
        {
          fakegfx::FakeGraphics g;
          g.QueueQuads(nullptr, Graphics::RectQuads, count, false);
        },
        "")
        << count;
  }
}

}  // namespace
