// Lightning bolts on a recording renderer: their shape, strikes, callbacks and fading.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/crt_rand.h"
#include "foundation/random.h"
#include "scene/lightning.h"
#include "support/fake_graphics.h"

namespace {

using math::Vec2;

class LightningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CrtSrand(7);
    math::Random::GetInstance().Seed(7);
  }
  fakegfx::FakeGraphics g;
};

TEST_F(LightningTest, WithoutBranchesADepthNBoltHasTwoToTheNSegments) {
  struct Case {
    float length;
    size_t segments;
  };
  for (const Case& c : {Case{0.0f, 8}, Case{0.05f, 8}, Case{0.15f, 16}, Case{0.3f, 32}, Case{0.5f, 64}}) {
    vfx::Lightning fx(0);
    fx.m_BranchChance = 0;
    vfx::LightningBolt* bolt = fx.MakeBolt(Vec2(0.2f, 0.1f), Vec2(0.2f, 0.1f + c.length));
    EXPECT_EQ(bolt->m_Segments.size(), c.segments) << c.length;
    // The chain runs unbroken from one end to the other.
    EXPECT_EQ(bolt->m_Segments.front().from.y, 0.1f);
    EXPECT_FLOAT_EQ(bolt->m_Segments.back().to.y, 0.1f + c.length);
    for (size_t i = 1; i < bolt->m_Segments.size(); ++i) {
      EXPECT_EQ(bolt->m_Segments[i].from.x, bolt->m_Segments[i - 1].to.x);
      EXPECT_EQ(bolt->m_Segments[i].from.y, bolt->m_Segments[i - 1].to.y);
    }
  }
}

TEST_F(LightningTest, ABoltBetweenEqualPointsHasZeroNormals) {
  vfx::Lightning fx(0);
  fx.m_BranchChance = 0;
  vfx::LightningBolt* bolt = fx.MakeBolt(Vec2(0.5f, 0.5f), Vec2(0.5f, 0.5f));
  ASSERT_EQ(bolt->m_Segments.size(), 8u);
  for (const vfx::LightningSegment& s : bolt->m_Segments) {
    EXPECT_EQ(s.normal.x, 0.0f);
    EXPECT_EQ(s.normal.y, 0.0f);
  }
}

TEST_F(LightningTest, BranchesAreDimmerAndEndSideways) {
  vfx::Lightning fx(0);
  fx.m_BranchChance = 100;
  fx.m_InitialOffset = 0.0f;
  vfx::LightningBolt* bolt = fx.MakeBolt(Vec2(0.5f, 0.0f), Vec2(0.5f, 0.05f));
  EXPECT_TRUE(bolt->m_PendingBranches.empty());
  // Depth 3: 8 main segments, then every branch of depth 2, 1 and 0 with their own branches.
  ASSERT_GT(bolt->m_Segments.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(bolt->m_Segments[i].brightness, 1.0f);
  const vfx::LightningSegment& first = bolt->m_Segments[8];
  EXPECT_FLOAT_EQ(first.brightness, 0.3f);
  // The first branch starts on the (straight) main bolt.
  EXPECT_FLOAT_EQ(first.from.x, 0.5f);
  float minX = 1.0f, maxX = 0.0f;
  for (const vfx::LightningSegment& s : bolt->m_Segments) {
    minX = std::min(minX, s.to.x);
    maxX = std::max(maxX, s.to.x);
  }
  EXPECT_TRUE(minX < 0.5f || maxX > 0.5f);
}

std::vector<int> g_calls;
void Record(const Vec2&, const Vec2&, int32_t strikes, int32_t user) {
  g_calls.push_back(strikes);
  g_calls.push_back(user);
}

TEST_F(LightningTest, TheStrikingBoltCallsBackAfterEachStrike) {
  g_calls.clear();
  vfx::Lightning fx(0);
  fx.m_StrikeCount = 3;
  fx.m_StrikeDuration = 0.1f;
  fx.AddBolt(Vec2(0.5f, 0.0f), Vec2(0.5f, 0.5f), &Record, 42);
  for (int i = 0; i < 100 && !fx.GetBolts().empty(); ++i) fx.Update(0.02f);
  EXPECT_TRUE(fx.GetBolts().empty());
  EXPECT_EQ(g_calls, (std::vector<int>{1, 42, 2, 42, 3, 42}));
}

// Alpha of the first quad drawn, -1 when nothing is drawn.
int FirstAlpha(fakegfx::FakeGraphics& g, vfx::Lightning& fx) {
  g.draws.clear();
  fx.Render(Vec2(0, 0), 1.0f);
  if (g.draws.empty()) return -1;
  return int(g.draws[0].vertices[0].colour >> 24);
}

TEST_F(LightningTest, AClickBoltFadesOverItsStrikeAndTheSecondFollowsHalfAStrikeLater) {
  vfx::Lightning fx(0);
  fx.m_StrikeCount = 1;
  fx.m_StrikeDuration = 1.0f;
  fx.m_BranchChance = 0;
  vfx::LightningBolt* second = fx.AddBolt(Vec2(0.5f, -0.5f), Vec2(0.5f, 0.5f), nullptr, 0);
  ASSERT_EQ(fx.GetBolts().size(), 2u);
  EXPECT_EQ(fx.GetBolts()[1].get(), second);
  EXPECT_FALSE(second->m_bStriking);
  EXPECT_EQ(FirstAlpha(g, fx), 255);
  // Only the first bolt is drawn: one draw of 6 vertices a segment.
  EXPECT_EQ(g.draws[0].vertices.size(), 64u * 6u);

  for (int i = 0; i < 5; ++i) fx.Update(0.05f);  // 0.25 s
  EXPECT_EQ(FirstAlpha(g, fx), 191);
  for (int i = 0; i < 6; ++i) fx.Update(0.05f);  // 0.55 s: the second has begun
  EXPECT_EQ(g.draws.size(), 1u);
  FirstAlpha(g, fx);
  EXPECT_EQ(g.draws[0].vertices.size(), 2u * 64u * 6u);
  for (int i = 0; i < 11; ++i) fx.Update(0.05f);  // 1.1 s: the first is gone
  EXPECT_EQ(fx.GetBolts().size(), 1u);
  for (int i = 0; i < 12; ++i) fx.Update(0.05f);  // 1.65 s: both are gone
  EXPECT_TRUE(fx.GetBolts().empty());
  EXPECT_EQ(FirstAlpha(g, fx), -1);
}

TEST_F(LightningTest, ManyBoltsAreDrawnInBatchesThatFitTheScratchArray) {
  vfx::Lightning fx(0);
  fx.m_BranchChance = 0;
  // 30 pairs of bolts of 64 segments: 23040 vertices.
  for (int i = 0; i < 30; ++i) fx.AddBolt(Vec2(0.5f, -0.5f), Vec2(0.5f, 0.5f), nullptr, 0);
  for (auto& bolt : fx.m_Bolts) bolt->m_Delay.m_remaining = -1.0f;
  fx.Render(Vec2(0, 0), 1.0f);
  ASSERT_EQ(g.draws.size(), 2u);
  EXPECT_LT(g.draws[0].vertices.size(), size_t(kScratchVertexCount));
  EXPECT_EQ(g.draws[0].vertices.size() + g.draws[1].vertices.size(), 60u * 64u * 6u);
}

TEST_F(LightningTest, QuadsFollowTheSegmentsWithTheirThickness) {
  vfx::Lightning fx(0);
  fx.m_BranchChance = 0;
  fx.m_InitialOffset = 0.0f;
  fx.m_Thickness = 4.0f;
  fx.m_Color[0] = 1.0f;
  fx.m_Color[1] = 0.5f;
  fx.m_Color[2] = 0.0f;
  fx.m_Color[3] = 0.5f;
  fx.AddBolt(Vec2(0.25f, 0.5f), Vec2(0.75f, 0.5f), nullptr, 0);
  fx.Render(Vec2(0, 0), 1.0f);
  ASSERT_EQ(g.draws.size(), 1u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const ScreenVertex& v : g.draws[0].vertices) {
    EXPECT_EQ(v.colour, 0x7FFF7F00u);
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  // A straight horizontal bolt, shifted about two pixels by the jitter, 4 pixels to each side
  // (the width is in fractions of the screen width, so 3 rows on the 768-row axis).
  EXPECT_GE(minX, 256.0f - 0.5f + 1.99f);
  EXPECT_LE(maxX, 768.0f - 0.5f + 2.67f);
  EXPECT_NEAR(maxY - minY, 6.0f, 0.01f);
  EXPECT_GE(minY, 384.0f - 0.5f - 3.0f + 1.49f);
  EXPECT_LE(minY, 384.0f - 0.5f - 3.0f + 2.01f);
}

}  // namespace
