/*
 * Exercises the 2D debug drawer, a singleton whose queued lines, circles, boxes and splines are
 * counted and then sent to a fake graphics layer on Render. The fake records each draw's primitive
 * type, vertices and colours, and the texture stage states set. Shape positions are fractions of
 * the screen, while drawn vertices come out in pixels of a 1024-wide screen. Render empties the
 * queues. Because the drawer is shared by every test, a test that needs empty queues calls Render
 * first.
 */
#include "graphics/debug_draw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/ramp.h"
#include "support/fake_graphics.h"

namespace {

using fakegfx::FakeGraphics;
using math::Vec2;

TEST(DebugDraw, LinesOutsideTheScreenAreNotQueued) {
  FakeGraphics g;
  auto& dd = dd::DebugDraw::GetInstance();
  // Empties anything an earlier test left queued in the shared drawer, so the counts below start
  // from zero.
  dd.Render();
  dd.AddLine2D(Vec2(-0.5f, 0.2f), Vec2(-0.1f, 0.8f), 0xFFFFFFFFu, false);
  EXPECT_EQ(dd.GetLineCount(), 0);
  // Kept although one end lies off screen: only shapes with no part on screen are dropped.
  dd.AddLine2D(Vec2(-0.5f, 0.2f), Vec2(0.5f, 0.8f), 0xFFFFFFFFu, false);
  EXPECT_EQ(dd.GetLineCount(), 1);
  dd.AddCircle2D(Vec2(1.2f, 0.5f), 0.1f, 0xFFFFFFFFu, false);
  EXPECT_EQ(dd.GetCircleCount(), 0);
  dd.AddBox2D(Vec2(0.2f, 1.1f), Vec2(0.3f, 1.5f), 0xFFFFFFFFu, false);
  EXPECT_EQ(dd.GetBoxCount(), 0);
  dd.Render();
  EXPECT_EQ(dd.GetLineCount(), 0);
}

TEST(DebugDraw, ArrowHeads) {
  FakeGraphics g;
  auto& dd = dd::DebugDraw::GetInstance();
  dd.AddLine2D(Vec2(0.1f, 0.1f), Vec2(0.5f, 0.1f), 0xFF00FF00u, true);
  const dd::Line2D& line = dd.GetLine(0);
  // The line runs from x 0.1 to 0.5 along y 0.1. The head strokes go back 0.08 from the tip (0.5 -
  // 0.08 = 0.42) and 0.04 to either side of the line (0.06 and 0.14).
  EXPECT_NEAR(line.m_arrow[1].x, 0.42f, 1e-6f);
  EXPECT_NEAR(line.m_arrow[1].y, 0.06f, 1e-6f);
  EXPECT_NEAR(line.m_arrow[3].x, 0.42f, 1e-6f);
  EXPECT_NEAR(line.m_arrow[3].y, 0.14f, 1e-6f);
  dd.Render();
  ASSERT_EQ(g.draws.size(), 1u);
  EXPECT_EQ(g.draws[0].type, Graphics::LineList);
  EXPECT_EQ(g.draws[0].vertices.size(), 10u);  // the line and four head strokes
  // Screen fractions become pixels: 0.1 × 1024 = 102.4.
  EXPECT_FLOAT_EQ(g.draws[0].vertices[0].x, 0.1f * 1024);
  EXPECT_EQ(g.draws[0].vertices[0].colour, 0xFF00FF00u);
}

TEST(DebugDraw, FilledBoxAndRoundCircle) {
  FakeGraphics g;
  auto& dd = dd::DebugDraw::GetInstance();
  dd.AddBox2D(Vec2(0.5f, 0.5f), Vec2(0.25f, 0.25f), 0xFFFFFFFFu, true);
  dd.AddCircle2D(Vec2(0.5f, 0.5f), 0.1f, 0xFF0000FFu, false);
  dd.Render();
  // Triangles of the fill, then the box edges and the circle's rim as lines.
  ASSERT_EQ(g.draws.size(), 2u);
  EXPECT_EQ(g.draws[0].type, Graphics::TriangleList);
  ASSERT_EQ(g.draws[0].vertices.size(), 6u);
  // The fill has its own half-transparent colour, not the white passed for the box.
  EXPECT_EQ(g.draws[0].vertices[0].colour, 0x80FF3A3Au);
  EXPECT_FLOAT_EQ(g.draws[0].vertices[0].x, 256.0f);  // left, top first
  EXPECT_FLOAT_EQ(g.draws[0].vertices[1].x, 512.0f);
  // Box edges are 4 lines of 2 vertices. The circle's rim is 32 vertices, which is 16 segments.
  EXPECT_EQ(g.draws[1].vertices.size(), 8u + 32u);
  float minX = 1e9f, maxX = -1e9f;
  // Starts at 8 to skip the box edges and measure only the circle's rim.
  for (size_t i = 8; i < g.draws[1].vertices.size(); ++i) {
    minX = std::min(minX, g.draws[1].vertices[i].x);
    maxX = std::max(maxX, g.draws[1].vertices[i].x);
  }
  // 0.075 is 0.1 × 768 / 1024: the rim's horizontal reach is the radius scaled by the screen's
  // height-to-width ratio.
  EXPECT_NEAR((maxX - 512.0f) / 1024.0f, 0.075f, 1e-4f);
  EXPECT_NEAR((512.0f - minX) / 1024.0f, 0.075f, 1e-4f);
}

TEST(DebugDraw, RenderStatesAndKeepingShapesUntilRender) {
  FakeGraphics g;
  auto& dd = dd::DebugDraw::GetInstance();
  // An empty Render still sets up its states: nothing is drawn, no texture is bound, and stage 0
  // takes its first colour argument from the diffuse colour.
  dd.Render();
  EXPECT_TRUE(g.draws.empty());
  EXPECT_EQ(g.bound, nullptr);
  bool selectsDiffuse = false;
  for (auto& s : g.stageStates)
    if (s.stage == 0 && s.kind == Graphics::ColorArg1 && s.value == Graphics::StageDiffuse) selectsDiffuse = true;
  EXPECT_TRUE(selectsDiffuse);
  // The line stays queued until Render, which then draws it in a single call.
  dd.AddLine2D(Vec2(0.1f, 0.1f), Vec2(0.2f, 0.2f), 0xFFFFFFFFu, false);
  EXPECT_EQ(dd.GetLineCount(), 1);
  dd.Render();
  EXPECT_EQ(g.draws.size(), 1u);
}

TEST(DebugDraw, SplineSegmentsAndPoints) {
  FakeGraphics g;
  math::Spline2D spline;
  spline.AddPoint(Vec2(0.1f, 0.1f));
  spline.AddPoint(Vec2(0.5f, 0.5f));
  spline.AddPoint(Vec2(0.9f, 0.1f));
  auto& dd = dd::DebugDraw::GetInstance();
  dd.AddSpline2D(&spline, 0, 0xFFFFFFFFu, true, Vec2(0.05f, 0.0f));
  dd.Render();
  ASSERT_EQ(g.draws.size(), 1u);
  size_t n = size_t(spline.m_countSetting);
  // n is the spline's own segment setting, and the count follows from it and the three control
  // points. For n = 16 that is (32 + 12) × 2 = 88 vertices.
  EXPECT_EQ(g.draws[0].vertices.size(), (2 * n + 3 * 4) * 2);
  EXPECT_FLOAT_EQ(g.draws[0].vertices[0].x, 0.05f * 1024);
  // Many lines flush the batch whenever it is nearly full.
  for (int i = 0; i < 2000; ++i) dd.AddLine2D(Vec2(0.1f, 0.1f), Vec2(0.2f, 0.2f), 0xFFFFFFFFu, false);
  g.draws.clear();
  dd.Render();
  // Two draws for 4000 line vertices: the batch was split once rather than drawn in one call.
  EXPECT_EQ(g.draws.size(), 2u);
}

}  // namespace
