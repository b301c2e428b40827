// Shatter effects on a recording renderer: the grid of pieces, the explosion, motion, fading
// and the vertices drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/crt_rand.h"
#include "foundation/random.h"
#include "scene/vfx_shatter.h"
#include "support/fake_graphics.h"

namespace {

using math::Vec2;

// SetUp seeds both the C runtime generator and math::Random with 3 so random spins and lifetimes
// repeat each run; each test gets its own FakeGraphics, whose pictures load as 256 x 192.
class ShatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CrtSrand(3);
    math::Random::GetInstance().Seed(3);
    g.loadWidth = 256;
    g.loadHeight = 192;  // a quarter of the screen each way
  }
  size_t VerticesDrawn() const {
    size_t n = 0;
    for (const auto& d : g.draws) n += d.vertices.size();
    return n;
  }
  fakegfx::FakeGraphics g;
};

TEST_F(ShatterTest, BeforeTheExplosionThePiecesDrawTheWholePicture) {
  vfx::VFXShatterRectFX rect(true);
  // Three columns by four rows make 12 cells of 256 / 3 x 48 pixels; unexploded, each piece draws
  // as two triangles, 6 vertices, so 72 in one call.
  ASSERT_TRUE(rect.SetImage("tile.png", 3, 4));
  EXPECT_EQ(rect.GetPieces().size(), 12u);
  rect.m_Position = Vec2(0.5f, 0.25f);
  rect.Render(Vec2(0, 0), 1.0f);
  ASSERT_EQ(g.draws.size(), 1u);
  EXPECT_EQ(g.draws[0].vertices.size(), 72u);
  EXPECT_NE(g.draws[0].texture, nullptr);
  // The first piece is the top-left cell with the top-left third and quarter of the texture.
  const std::vector<ScreenVertex>& v = g.draws[0].vertices;
  // Position (0.5, 0.25) is pixel (512, 192), and every drawn corner is shifted by half a pixel;
  // vertex 3 carries the first cell's far texture corner, a third across and a quarter down.
  EXPECT_NEAR(v[0].x, 512.0f - 0.5f, 0.01f);
  EXPECT_NEAR(v[0].y, 192.0f - 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(v[3].u, 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(v[3].v, 0.25f);
  EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
  // The last vertex of the last piece: its cell's top-right corner.
  EXPECT_NEAR(v[71].x, 512.0f + 256.0f - 0.5f, 0.01f);
  // The last row starts 3 x 48 = 144 pixels down, and its right edge is the full 256 across.
  EXPECT_NEAR(v[71].y, 192.0f + 144.0f - 0.5f, 0.01f);

  g.draws.clear();
  vfx::VFXShatterTriFX tri(true);
  ASSERT_TRUE(tri.SetImage("tile.png", 4, 4));
  // Sixteen cells split into two triangles each, 32 pieces of 3 vertices, 96 in all; piece 1 is
  // half 1, with uvs[1] a quarter across and down.
  EXPECT_EQ(tri.GetPieces().size(), 32u);
  tri.Render(Vec2(0, 0), 1.0f);
  EXPECT_EQ(VerticesDrawn(), 96u);
  EXPECT_EQ(tri.GetPieces()[1].half, 1);
  EXPECT_FLOAT_EQ(tri.GetPieces()[1].uvs[1].x, 0.25f);
  EXPECT_FLOAT_EQ(tri.GetPieces()[1].uvs[1].y, 0.25f);
}

// A 100 x 60 grid draws 36000 vertices either way, 6000 rects of 6 or 12000 triangles of 3, and
// they must arrive in two calls each below kScratchVertexCount.
TEST_F(ShatterTest, LargeGridsAreDrawnInBatchesThatFitTheScratchArray) {
  vfx::VFXShatterRectFX rect(true);
  rect.SetImage("tile.png", 100, 60);
  vfx::VFXShatterTriFX tri(true);
  tri.SetImage("tile.png", 100, 60);
  vfx::VFXShatterFXBase* effects[] = {&rect, &tri};
  for (vfx::VFXShatterFXBase* fx : effects) {
    g.draws.clear();
    fx->Render(Vec2(0, 0), 1.0f);
    EXPECT_EQ(VerticesDrawn(), 36000u);
    EXPECT_EQ(g.draws.size(), 2u);
    for (const auto& d : g.draws) EXPECT_LE(d.vertices.size(), size_t(kScratchVertexCount - 1));
  }
}

TEST_F(ShatterTest, PiecesFlyFromTheCentreAndTheCentrePieceFliesUp) {
  vfx::VFXShatterRectFX fx(true);
  fx.SetImage("tile.png", 2, 2);
  // The first three pairs act as speed, lifetime and spin ranges: speed 0.5, lifetime 1, no spin;
  // each piece leaves along the line from the picture's centre to its own, so the top-left one
  // flies at 0.5 along (-1, -1) / sqrt 2.
  fx.Explode(Vec2(0.5f, 0.5f), Vec2(1, 1), Vec2(0, 0), Vec2(0, 0));
  EXPECT_TRUE(fx.IsExploded());
  EXPECT_EQ(fx.GetLiveCount(), 4);
  const vfx::VFXShatterPiece& topLeft = fx.GetPieces()[0];
  EXPECT_NEAR(topLeft.vx, -0.5f / std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(topLeft.vy, -0.5f / std::sqrt(2.0f), 1e-5f);
  const vfx::VFXShatterPiece& bottomRight = fx.GetPieces()[3];
  EXPECT_GT(bottomRight.vx, 0.0f);
  EXPECT_GT(bottomRight.vy, 0.0f);

  // A second explosion changes nothing.
  fx.Explode(Vec2(2, 2), Vec2(5, 5), Vec2(0, 0), Vec2(0, 0));
  // The second call is ignored: live count, velocity and the 1 s lifetime keep the first
  // explosion's values.
  EXPECT_EQ(fx.GetLiveCount(), 4);
  EXPECT_NEAR(fx.GetPieces()[0].vx, -0.5f / std::sqrt(2.0f), 1e-5f);
  EXPECT_FLOAT_EQ(fx.GetPieces()[0].lifetime.m_duration, 1.0f);

  // One piece: its centre is the picture's centre.
  vfx::VFXShatterRectFX one(true);
  one.SetImage("tile.png", 1, 1);
  // A single piece sits on the picture's centre, so it has no direction and goes straight up at
  // the full 0.5.
  one.Explode(Vec2(0.5f, 0.5f), Vec2(1, 1), Vec2(0, 0), Vec2(0, 0));
  EXPECT_EQ(one.GetPieces()[0].vx, 0.0f);
  EXPECT_EQ(one.GetPieces()[0].vy, -0.5f);
}

TEST_F(ShatterTest, PiecesFallSpinAndDieAtTheEndOfTheirLifetime) {
  vfx::VFXShatterRectFX fx(true);
  fx.SetImage("tile.png", 1, 1);
  const float y0 = fx.GetPieces()[0].y;
  // Speed 0 and a spin range of exactly 300 leave only the spin's sign to chance.
  fx.Explode(Vec2(0, 0), Vec2(1, 1), Vec2(300, 300), Vec2(0, 0));
  const float spin = fx.GetPieces()[0].spin;
  EXPECT_EQ(std::fabs(spin), 300.0f);
  fx.Update(0.5f);
  const vfx::VFXShatterPiece& p = fx.GetPieces()[0];
  // The pull is added to the velocity before the position moves: vy = 1 * 0.5, then y += 0.5 * 0.5
  // = 0.25.
  EXPECT_FLOAT_EQ(p.vy, 0.5f);
  EXPECT_FLOAT_EQ(p.y, y0 + 0.25f);
  EXPECT_FLOAT_EQ(p.angle, spin * 0.5f);
  fx.Update(0.4f);
  // At 0.9 s the angle is 300 * 0.9 = 270 taken modulo 360, and the piece still lives inside its 1
  // s lifetime; crossing 1 s kills it and it draws nothing.
  EXPECT_FLOAT_EQ(p.angle, std::fmod(spin * 0.9f, 360.0f));
  EXPECT_EQ(fx.GetLiveCount(), 1);
  fx.Update(0.2f);
  EXPECT_EQ(fx.GetLiveCount(), 0);
  EXPECT_EQ(p.alive, 0);
  g.draws.clear();
  fx.Render(Vec2(0, 0), 1.0f);
  EXPECT_TRUE(g.draws.empty());
}

TEST_F(ShatterTest, PiecesFadeAfterTheFadeStart) {
  vfx::VFXShatterTriFX fx(true);
  fx.SetImage("tile.png", 1, 1);
  fx.SetFadeStart(0.5f);
  // Not yet exploded: the base colour.
  EXPECT_EQ(fx.PieceColour(fx.GetPieces()[0]), 0xFFFFFFFFu);
  fx.Explode(Vec2(0, 0), Vec2(1, 1), Vec2(0, 0), Vec2(0, 0));
  fx.Update(0.4f);
  EXPECT_EQ(fx.PieceColour(fx.GetPieces()[0]), 0xFFFFFFFFu);
  // With fade start 0.5 the scale is 2, so at 0.75 s (0.75 - 0.5) * 2 = 0.5 of the fade has
  // passed, giving alpha 0x7F.
  fx.Update(0.35f);
  EXPECT_EQ(fx.PieceColour(fx.GetPieces()[0]), 0x7FFFFFFFu);
  g.draws.clear();
  fx.Render(Vec2(0, 0), 1.0f);
  ASSERT_EQ(g.draws.size(), 1u);
  EXPECT_EQ(g.draws[0].vertices[0].colour, 0x7FFFFFFFu);

  // Constructed with false, the effect keeps the base colour at the same point in its life.
  vfx::VFXShatterTriFX steady(false);
  steady.SetImage("tile.png", 1, 1);
  steady.SetFadeStart(0.5f);
  steady.Explode(Vec2(0, 0), Vec2(1, 1), Vec2(0, 0), Vec2(0, 0));
  steady.Update(0.75f);
  EXPECT_EQ(steady.PieceColour(steady.GetPieces()[0]), 0xFFFFFFFFu);
}

TEST_F(ShatterTest, FadeStartIsClamped) {
  struct Case {
    float in, start, scale;
  };
  vfx::VFXShatterRectFX fx(true);
  // The start is clamped to 0..0.995 and the scale is 1 / (1 - start): 1.2 gives 1 / 0.005 = 200,
  // -1 gives 1, 0.5 gives 2.
  for (const Case& c : {Case{1.2f, 0.995f, 200.0f}, Case{-1.0f, 0.0f, 1.0f}, Case{0.5f, 0.5f, 2.0f}}) {
    fx.SetFadeStart(c.in);
    EXPECT_FLOAT_EQ(fx.m_FadeStart, c.start) << c.in;
    EXPECT_NEAR(fx.m_FadeScale, c.scale, 0.01f) << c.in;
  }
}

TEST_F(ShatterTest, TurningStartsAtMinusNinetyDegrees) {
  g.loadWidth = 128;
  g.loadHeight = 128;
  vfx::VFXShatterRectFX fx(true);
  fx.SetImage("tile.png", 1, 1);
  // With no pull and speed 0 the piece stays put, so only the turning moves its corners.
  fx.m_Pull = Vec2(0, 0);
  // A full turn in one second comes back to 0 through the modulo, and 0 is not turned.
  fx.Explode(Vec2(0, 0), Vec2(5, 5), Vec2(360, 360), Vec2(0, 0));
  fx.Update(1.0f);
  vfx::VFXShatterPiece& p = fx.GetPieces()[0];
  EXPECT_EQ(p.angle, 0.0f);
  fx.Render(Vec2(0, 0), 1.0f);
  ASSERT_EQ(g.draws.size(), 1u);
  EXPECT_NEAR(g.draws[0].vertices[0].x, -0.5f, 0.01f);
  EXPECT_NEAR(g.draws[0].vertices[0].y, -0.5f, 0.01f);

  // Half a degree turns it by about -89.5: the top-left corner swings to (x - hh, y + r hw).
  p.angle = 0.5f;
  g.draws.clear();
  fx.Render(Vec2(0, 0), 1.0f);
  ASSERT_EQ(g.draws.size(), 1u);
  const ScreenVertex& tl = g.draws[0].vertices[0];
  // The 1 and 1.5 pixel tolerances absorb the half degree by which -89.5 misses a quarter turn;
  // 1024 / 768 turns half the width from x units into y units.
  EXPECT_NEAR(tl.x, 1024.0f * (p.x - p.height / 2.0f) - 0.5f, 1.0f);
  EXPECT_NEAR(tl.y, 768.0f * (p.y + (1024.0f / 768.0f) * p.width / 2.0f) - 0.5f, 1.5f);
}

std::vector<int> g_indices;
void OnExplode(vfx::VFXShatterPiece* piece, int32_t index, vfx::VFXShatterFXBase*, void* user) {
  g_indices.push_back(index);
  piece->vx = *static_cast<float*>(user);
}
// Ignores dt, so the angle counts the calls.
void OnUpdate(vfx::VFXShatterPiece* piece, float dt, vfx::VFXShatterFXBase*, void*) { piece->angle += 1.0f; }

TEST_F(ShatterTest, CallbacksSeeEveryPieceAndReplaceTheMotion) {
  g_indices.clear();
  vfx::VFXShatterTriFX fx(true);
  fx.SetImage("tile.png", 2, 1);
  float speed = 0.25f;
  fx.m_pExplodeCallback = &OnExplode;
  fx.m_pExplodeData = &speed;
  fx.m_pUpdateCallback = &OnUpdate;
  fx.Explode(Vec2(1, 1), Vec2(1, 1), Vec2(0, 0), Vec2(0, 0));
  EXPECT_EQ(g_indices, (std::vector<int>{0, 1, 2, 3}));
  const float x = fx.GetPieces()[0].x;
  // With an update callback the built-in motion is skipped: x stays put despite vx 0.25, and the
  // angle shows a single callback call.
  fx.Update(0.5f);
  EXPECT_EQ(fx.GetPieces()[0].vx, 0.25f);
  EXPECT_EQ(fx.GetPieces()[0].x, x);
  EXPECT_EQ(fx.GetPieces()[0].angle, 1.0f);
}

TEST_F(ShatterTest, AMissingPictureStillBuildsPiecesOfItsSize) {
  // With loading off the picture is missing, yet SetImage succeeds and lays out 12 pieces of zero
  // width.
  g.loadable = false;
  vfx::VFXShatterRectFX fx(true);
  EXPECT_TRUE(fx.SetImage("missing.png", 3, 4));
  EXPECT_EQ(fx.GetPieces().size(), 12u);
  EXPECT_EQ(fx.GetPieces()[0].width, 0.0f);
  // SetImage again starts over.
  g.loadable = true;
  fx.Explode(Vec2(1, 1), Vec2(1, 1), Vec2(0, 0), Vec2(0, 0));
  // A new picture discards the exploded state and rebuilds the grid: 2 x 2 gives 4 pieces, none
  // live.
  EXPECT_TRUE(fx.SetImage("tile.png", 2, 2));
  EXPECT_FALSE(fx.IsExploded());
  EXPECT_EQ(fx.GetLiveCount(), 0);
  EXPECT_EQ(fx.GetPieces().size(), 4u);
}

}  // namespace
