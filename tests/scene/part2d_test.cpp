// Particle effects on a recording renderer: emission and its carry-over, spawning, the colour
// ramp, forces, death actions and triggers, drawing, the ".p2d" file and the cache.
#include "scene/part2d.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/crt_rand.h"
#include "foundation/random.h"
#include "graphics/debug_draw.h"
#include "scene/part2d_cache.h"
#include "scene/part2d_force.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/sprite_set.h"

namespace {

using math::Vec2;
using part2d::Part2D;
using part2d::PartGroup;
using part2d::Particle;
using testenv::LogCapture;

constexpr float kFrame = 1.0f / 60.0f;

// Records render states and draws in the order they happen.
class RecordingGraphics : public fakegfx::FakeGraphics {
 public:
  void SetRenderState(int32_t kind, int32_t value) override {
    FakeGraphics::SetRenderState(kind, value);
    if (kind == DestBlend) events.push_back(value == One ? "additive" : "normal");
  }
  void DrawVertices(const ScreenVertex* v, int32_t count, int32_t type) override {
    FakeGraphics::DrawVertices(v, count, type);
    events.push_back("draw " + std::to_string(count));
  }
  std::vector<std::string> events;
};

class Part2DTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("part2d");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }
  void SetUp() override {
    math::Random::GetInstance().Seed(1234);
    CrtSrand(7);
  }
  static void Write(const std::string& name, const std::string& text) { testenv::WriteFile(s_dir + "/" + name, text); }

  // A drawable group: a picture, capacity n, fixed life, still particles.
  static PartGroup* Group(Part2D& effect, int32_t n = 10, float life = 1.0f) {
    PartGroup* g = effect.CreateGroup();
    g->SetImage("spark.png");
    g->SetMaxC(n);
    g->SetLifespan(Vec2(life, life));
    return g;
  }

  RecordingGraphics gfx;
  static std::string s_dir;
};

std::string Part2DTest::s_dir;

TEST_F(Part2DTest, ShouldGenerateTakesOnePeriodPerCallAndKeepsTheRest) {
  struct Case {
    float rate;
    std::vector<float> dts;
    std::vector<bool> fired;
    float rest;
  };
  const Case cases[] = {
      {1.0f / 60.0f, {0.1f, 0.0f}, {true, true}, 0.1f - 2.0f / 60.0f},  // a long frame pays out later
      {0.25f, {0.125f, 0.125f, 0.125f}, {false, false, true}, 0.125f},  // exactly the period: not yet
      {0.0f, {10.0f}, {false}, 0.0f},                                   // no period, no particles
      {-1.0f, {10.0f}, {false}, 0.0f},
  };
  for (const Case& c : cases) {
    Part2D effect;
    PartGroup* g = effect.CreateGroup();
    g->SetGenRate(c.rate);
    for (size_t i = 0; i < c.dts.size(); ++i) EXPECT_EQ(g->ShouldGenerate(c.dts[i]), c.fired[i]) << c.rate << " " << i;
    EXPECT_NEAR(g->m_GenAccum, c.rest, 1e-6f) << c.rate;
  }
}

TEST_F(Part2DTest, FixtureEffectOver120Frames) {
  Write("effects/run.p2d",
        "Part2D = { { Image = 'spark.png', MaxC = 8, GenRate = 0.107, Lifespan = { 0.21, 0.21 },\n"
        "  Additive = 1, SizeFromMin = { 0.02, 0.02 }, SizeFromMax = { 0.02, 0.02 },\n"
        "  MinSpeed = { 0, -0.1 }, MaxSpeed = { 0, -0.1 } },\n"
        "  { Image = 'spark.png', IsSecondary = true } }\n");
  Part2D effect;
  ASSERT_TRUE(effect.Load("effects/run.p2d"));
  PartGroup* g = effect.GetGroup(0);
  int fired = 0;
  std::vector<int> live;
  for (int frame = 1; frame <= 120; ++frame) {
    if (effect.Emit(kFrame, Vec2(0.5f, 0.5f), Vec2(0.0f, 0.0f))) ++fired;
    effect.Update(kFrame);
    live.push_back(g->GetLiveC());
  }
  // 2 s at one particle per 0.107 s: 18 particles, the rest carried over.
  EXPECT_EQ(fired, 18);
  EXPECT_NEAR(g->m_GenAccum, 2.0f - 18 * 0.107f, 1e-4f);
  // Births in frames 7, 13, 20, ... (more than 6.42 n frames of time), each living 13 updates
  // (0.21 s); the last two were born in frames 110 and 116.
  EXPECT_EQ(live[5], 0);
  EXPECT_EQ(live[6], 1);
  EXPECT_EQ(live[17], 2);
  EXPECT_EQ(live[18], 1);  // the first one's 13th update
  EXPECT_EQ(live.back(), 2);
  EXPECT_EQ(effect.GetGroup(1)->GetLiveC(), 0);  // the secondary group never emits

  // One draw call for the group, six vertices a particle, additive blending around it.
  effect.Render(Vec2(0.0f, 0.0f), 1.0f, Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f));
  EXPECT_EQ(gfx.events, (std::vector<std::string>{"additive", "draw 12", "normal"}));
  ASSERT_EQ(gfx.draws.size(), 1u);
  EXPECT_EQ(gfx.draws[0].type, Graphics::TriangleList);
  EXPECT_NE(gfx.draws[0].texture, nullptr);
}

TEST_F(Part2DTest, ColourRampFromKeys) {
  Part2D effect;
  PartGroup* g = effect.CreateGroup();
  EXPECT_EQ(g->GetRampColor(0), 0xFFFFFFFFu);  // no keys: opaque white
  EXPECT_EQ(g->GetRampColor(255), 0xFFFFFFFFu);
  g->AddColor(1.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(g->GetRampColor(0), 0xFFFF0000u);
  EXPECT_EQ(g->GetRampColor(255), 0xFFFF0000u);
  g->AddColor(0.0f, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(g->GetRampColor(0), 0xFFFF0000u);
  EXPECT_EQ(g->GetRampColor(64), 0xFF7F007Fu);  // halfway over the first half of the life
  EXPECT_EQ(g->GetRampColor(128), 0xFF0000FFu);
  EXPECT_EQ(g->GetRampColor(255), 0xFF0000FFu);
  // Three keys own 85 entries each; the one left over takes the last key.
  g->AddColor(0.0f, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(g->GetRampColor(85), 0xFF0000FFu);
  EXPECT_EQ(g->GetRampColor(170), 0x0000FF00u);
  EXPECT_EQ(g->GetRampColor(255), 0x0000FF00u);
  g->ClearColors();
  EXPECT_EQ(g->GetRampColor(100), 0xFFFFFFFFu);
  // More than 256 keys: the last colour alone.
  for (int i = 0; i < 257; ++i) g->m_Color.emplace_back(1.0f, 0.0f, 0.0f, 1.0f);
  g->m_Color.emplace_back(0.0f, 0.0f, 1.0f, 1.0f);
  g->RecalcColors();
  EXPECT_EQ(g->GetRampColor(0), 0xFF0000FFu);
}

TEST_F(Part2DTest, SpawnedMotionAndSquareQuads) {
  Part2D effect;
  PartGroup* g = Group(effect);
  // A standstill gets the fixed heading (0.6, 0.8); MinSpeedMag lifts the speed.
  Particle* p = g->SpawnParticle(Vec2(0.5f, 0.5f));
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->m_Dir.x, 0.6f, 1e-6f);
  EXPECT_NEAR(p->m_Dir.y, 0.8f, 1e-6f);
  EXPECT_FLOAT_EQ(p->m_Speed, 0.0f);
  g->SetInitialSpeed(Vec2(0.0f, 0.0f), Vec2(0.0f, 0.0f), 0.2f);
  p = g->SpawnParticle(Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(p->m_Speed, 0.2f);
  // SpawnWithVelocity ignores MinSpeedMag; a zero velocity heads along (1, 1).
  p = g->SpawnWithVelocity(Vec2(0.5f, 0.5f), Vec2(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(p->m_Speed, 0.0f);
  EXPECT_NEAR(p->m_Dir.x, 0.70710677f, 1e-6f);

  // LockRect: born 0.05 wide and 0.05 long although the box asks for 0.2 high.
  g->ClearParticles();
  g->SetSize(Vec2(0.05f, 0.2f), Vec2(0.05f, 0.2f), Vec2(0.05f, 0.2f), Vec2(0.05f, 0.2f));
  g->SetInitialSpeed(Vec2(0.0f, 0.1f), Vec2(0.0f, 0.1f), -1.0f);
  g->SpawnParticle(Vec2(0.5f, 0.5f));
  effect.Render(Vec2(0.0f, 0.0f), 1.0f, Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f));
  ASSERT_EQ(gfx.draws.size(), 1u);
  const std::vector<ScreenVertex>& v = gfx.draws[0].vertices;
  ASSERT_EQ(v.size(), 6u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const ScreenVertex& s : v) {
    minX = std::min(minX, s.x), maxX = std::max(maxX, s.x), minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
  }
  EXPECT_NEAR(maxX - minX, 0.05f * 1024.0f, 0.01f);  // the width across the vertical motion
  EXPECT_NEAR(maxY - minY, 0.05f * 768.0f, 0.01f);   // the length along it
}

TEST_F(Part2DTest, FreeRecordsAreFoundFromTheCursorAndGroupsSkipWhenNotReady) {
  Part2D effect;
  PartGroup* g = Group(effect, 3);
  Particle* a = g->SpawnParticle(Vec2());
  Particle* b = g->SpawnParticle(Vec2());
  Particle* c = g->SpawnParticle(Vec2());
  EXPECT_EQ(g->SpawnParticle(Vec2()), nullptr);  // full
  EXPECT_TRUE(a < b && b < c);
  // The first and last die; the search starts at the last record found, then wraps round.
  a->m_Life.SetRemaining(-1.0f);
  c->m_Life.SetRemaining(-1.0f);
  effect.Update(0.0f);
  EXPECT_EQ(g->GetLiveC(), 1);
  EXPECT_EQ(g->SpawnParticle(Vec2()), c);
  EXPECT_EQ(g->SpawnParticle(Vec2()), a);
  g->SetMaxC(3);  // every particle lost
  EXPECT_EQ(g->GetLiveC(), 0);

  // Without a picture, without records or switched off: no emission, update or drawing.
  Part2D bare;
  PartGroup* noPicture = bare.CreateGroup();
  noPicture->SetGenRate(0.01f);
  EXPECT_FALSE(noPicture->Emit(1.0f, Vec2(), Vec2()));
  EXPECT_FLOAT_EQ(noPicture->m_GenAccum, 0.0f);
  g->SetMaxC(0);
  EXPECT_FALSE(g->Emit(1.0f, Vec2(), Vec2()));
  EXPECT_EQ(g->SpawnParticle(Vec2()), nullptr);
  g->SetMaxC(4);
  g->SpawnParticle(Vec2());
  g->SetActive(false);
  EXPECT_FALSE(g->Update(0.1f));
  EXPECT_TRUE(effect.Render(Vec2(), 1.0f, Vec2(), Vec2(1.0f, 1.0f)));
  EXPECT_TRUE(gfx.draws.empty());
  EXPECT_FALSE(effect.HasLiveParticles());  // inactive groups do not count
  g->SetActive(true);
  EXPECT_TRUE(effect.HasLiveParticles());

  Part2D empty;
  EXPECT_FALSE(empty.Update(0.1f));
  EXPECT_TRUE(empty.Render(Vec2(), 1.0f, Vec2(), Vec2(1.0f, 1.0f)));
  EXPECT_EQ(empty.SpawnInFirstGroup(Vec2()), nullptr);
}

TEST_F(Part2DTest, AnimatedSpriteFramesFollowEachParticlesClock) {
  Write("sprites.lua", "Sprites = { { Name = 'Flicker', ImageFile = 'flicker.png', SpriteC = 4, FrameTime = 10 } }\n");
  ui::SpriteSet::GetInstance().Load("sprites.lua");
  ui::SpriteInstance* entry = ui::SpriteSet::GetInstance().Find("Flicker");
  ASSERT_NE(entry, nullptr);
  Part2D effect;
  PartGroup* g = Group(effect, 2, 10.0f);
  g->SetImage("Flicker");
  ASSERT_EQ(g->m_Sprite.GetSprite(), entry);
  Particle* older = g->SpawnParticle(Vec2(0.5f, 0.5f));
  effect.Update(0.15f);  // 0.1 s a frame: the second frame
  Particle* newer = g->SpawnParticle(Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(older->m_AnimTime, 0.15f);
  EXPECT_FLOAT_EQ(newer->m_AnimTime, 0.0f);
  effect.Render(Vec2(), 1.0f, Vec2(), Vec2(1.0f, 1.0f));
  ASSERT_EQ(gfx.draws.size(), 1u);
  Vec2 uv1, uv2;
  auto corners = [&](size_t quad) {
    const std::vector<ScreenVertex>& v = gfx.draws[0].vertices;
    float lo = 1.0f, hi = 0.0f;
    for (size_t i = quad * 6; i < quad * 6 + 6; ++i) lo = std::min(lo, v[i].u), hi = std::max(hi, v[i].u);
    return Vec2(lo, hi);
  };
  entry->GetFrameUVs(1, uv1, uv2);
  EXPECT_FLOAT_EQ(corners(0).x, std::min(uv1.x, uv2.x));
  EXPECT_FLOAT_EQ(corners(0).y, std::max(uv1.x, uv2.x));
  entry->GetFrameUVs(0, uv1, uv2);
  EXPECT_FLOAT_EQ(corners(1).x, std::min(uv1.x, uv2.x));
  // The clock loops: past the four frames it starts again.
  effect.Update(0.3f);
  EXPECT_FLOAT_EQ(older->m_AnimTime, 0.0f);
  ui::SpriteSet::GetInstance().Clear();
}

TEST_F(Part2DTest, KillPlaneKillsAfterOneMoreMove) {
  Part2D effect;
  PartGroup* g = Group(effect, 3, 10.0f);
  g->CreateForce("KillPlane");
  static_cast<part2d::P2DForceKillPlane*>(g->GetForces()[0].get())->m_Height = 0.9f;
  struct Case {
    float y;
    int diesInUpdate;  // 0: still alive after two updates
  } const cases[] = {{0.95f, 1}, {0.9f, 0}, {0.89f, 2}};
  std::vector<Particle*> ps;
  for (const Case& c : cases) {
    Particle* p = g->SpawnWithVelocity(Vec2(0.5f, c.y), Vec2(0.0f, 0.0f));
    p->m_Speed = c.y == 0.9f ? 0.0f : 1.0f;
    p->m_Dir = Vec2(0.0f, 1.0f);
    ps.push_back(p);
  }
  const float y0 = ps[0]->m_Pos.y;
  effect.Update(0.1f);
  EXPECT_FALSE(ps[0]->m_Alive);
  EXPECT_NEAR(ps[0]->m_Pos.y, y0 + 0.1f, 1e-6f);  // moved once more in the update that killed it
  EXPECT_TRUE(ps[1]->m_Alive);
  EXPECT_TRUE(ps[2]->m_Alive);  // crossed during the move
  effect.Update(0.1f);
  EXPECT_TRUE(ps[1]->m_Alive);
  EXPECT_FALSE(ps[2]->m_Alive);
}

TEST_F(Part2DTest, CircleBounceKillAndMove) {
  Part2D effect;
  effect.m_Origin = Vec2(0.25f, 0.25f);
  PartGroup* g = Group(effect, 4, 10.0f);
  auto* sphere = static_cast<part2d::P2DForceSphereEx*>(g->CreateForce("SphereEx"));
  sphere->m_Offset = Vec2(0.25f, 0.25f);  // centre (0.5, 0.5)
  sphere->m_Magnitude = 0.1f;
  sphere->m_RadiusSqr = 0.01f;
  sphere->m_Action = part2d::P2DForceSphereEx::Bounce;
  sphere->m_BounceForce = 0.9f;
  // Straight at the centre from the left at 0.5.
  Particle* p = g->SpawnWithVelocity(Vec2(0.45f, 0.5f), Vec2(0.5f, 0.0f));
  sphere->Apply(effect.m_Origin, g->GetParticles(), g->GetMaxC(), kFrame);
  EXPECT_NEAR(p->m_Pos.x, 0.4f, 1e-6f);  // back on the circle
  EXPECT_NEAR(p->m_Dir.x, 1.0f, 1e-6f);  // still pointing at the centre...
  EXPECT_NEAR(p->m_Speed, -0.45f, 1e-6f);
  const float x = p->m_Pos.x;
  g->RemoveForce(sphere);
  effect.Update(0.1f);
  EXPECT_NEAR(p->m_Pos.x, x - 0.045f, 1e-6f);  // ...and moving away from it at 0.45

  EXPECT_EQ(part2d::P2DForceSphereEx::ParseAction("KILL"), part2d::P2DForceSphereEx::Kill);
  EXPECT_EQ(part2d::P2DForceSphereEx::ParseAction("Bounce"), part2d::P2DForceSphereEx::Bounce);
  EXPECT_EQ(part2d::P2DForceSphereEx::ParseAction("spin"), part2d::P2DForceSphereEx::Move);

  // A killing circle of radius 0 holds nothing, not even a particle at its centre.
  part2d::P2DForceSphereEx none;
  none.m_Action = part2d::P2DForceSphereEx::Kill;
  none.m_Magnitude = 0.0f;
  none.m_RadiusSqr = 0.0f;
  g->ClearParticles();
  Particle* c = g->SpawnWithVelocity(Vec2(0.25f, 0.25f), Vec2());
  none.Apply(Vec2(0.25f, 0.25f), g->GetParticles(), g->GetMaxC(), kFrame);
  EXPECT_EQ(c->m_Dying, 0);
  // Move pushes an inside particle back onto the edge on its own side.
  part2d::P2DForceSphereEx move;
  move.m_Offset = Vec2(0.25f, 0.25f);
  move.m_Magnitude = 0.1f;
  move.m_RadiusSqr = 0.01f;
  Particle* d = g->SpawnWithVelocity(Vec2(0.5f, 0.47f), Vec2());
  move.Apply(effect.m_Origin, g->GetParticles(), g->GetMaxC(), kFrame);
  EXPECT_NEAR(d->m_Pos.y, 0.4f, 1e-6f);
}

TEST_F(Part2DTest, LinearPathSteerAndAttractorForces) {
  Part2D effect;
  PartGroup* g = Group(effect, 1, 1.0f);
  Particle* p = g->SpawnWithVelocity(Vec2(0.5f, 0.5f), Vec2(0.1f, 0.0f));

  part2d::P2DForceLinear linear;  // the default pulls upwards
  linear.Apply(Vec2(), g->GetParticles(), 1, 0.1f);
  EXPECT_NEAR(p->m_Dir.x * p->m_Speed, 0.1f, 1e-6f);
  EXPECT_NEAR(p->m_Dir.y * p->m_Speed, -0.098f, 1e-6f);

  // A path of Speed 3.14 without ClosePath turns by 45 degrees at half the life.
  part2d::P2DForcePath path;
  path.m_Speed = 3.14f;
  SetMotion(*p, Vec2(1.0f, 0.0f));
  p->m_Life.SetRemaining(0.5f);
  path.Apply(Vec2(), g->GetParticles(), 1, kFrame);
  EXPECT_NEAR(p->m_Dir.x, 0.70710677f, 1e-4f);
  EXPECT_NEAR(p->m_Dir.y, -0.70710677f, 1e-4f);
  EXPECT_FLOAT_EQ(p->m_Speed, 1.0f);
  path.m_bClosePath = true;  // no turn at birth
  SetMotion(*p, Vec2(1.0f, 0.0f));
  p->m_Life.SetRemaining(1.0f);
  path.Apply(Vec2(), g->GetParticles(), 1, kFrame);
  EXPECT_NEAR(p->m_Dir.y, 0.0f, 1e-6f);

  // Steering keeps MaxSpeed.
  part2d::P2DForceSteer steer;
  steer.m_MaxSpeed = 0.3f;
  steer.Apply(Vec2(), g->GetParticles(), 1, kFrame);
  EXPECT_FLOAT_EQ(p->m_Speed, 0.3f);

  // A constant attractor pulls by Magnitude x dt towards origin + Offset.
  part2d::P2DForceAttractor attractor;
  attractor.m_Offset = Vec2(0.0f, 0.5f);
  SetMotion(*p, Vec2(0.0f, 0.0f));
  p->m_Pos = Vec2(0.5f, 0.5f);
  attractor.Apply(Vec2(0.5f, 0.0f), g->GetParticles(), 1, 0.1f);
  EXPECT_FLOAT_EQ(p->m_Speed, 0.0f);  // already at the centre: no pull
  p->m_Pos = Vec2(0.5f, 0.9f);
  attractor.Apply(Vec2(0.5f, 0.0f), g->GetParticles(), 1, 0.1f);
  EXPECT_NEAR(p->m_Speed, 0.1f, 1e-6f);
  EXPECT_NEAR(p->m_Dir.y, -1.0f, 1e-6f);
}

TEST_F(Part2DTest, AttractorKindsScaleThePullByTheDistance) {
  // The kinds as a file names them; each pulls a resting particle 2 below the centre.
  Write("effects/attract.p2d",
        "Part2D = { { Image = 'spark.png', Forces = {\n"
        "  { Type = 'Attractor' }, { Type = 'Attractor', AttractorType = 'LINEAR' },\n"
        "  { Type = 'Attractor', AttractorType = 'InvLinear' }, { Type = 'Attractor', AttractorType = 'invsqr' },\n"
        "  { Type = 'Attractor', AttractorType = 'square' } } } }\n");
  Part2D effect;
  ASSERT_TRUE(effect.Load("effects/attract.p2d"));
  const auto& forces = effect.GetGroup(0)->GetForces();
  ASSERT_EQ(forces.size(), 5u);
  // m = Magnitude x dt = 0.1; |d| = 2: constant m, linear 2 m, invlinear m / 2, invsqr m / 4.
  const float speeds[] = {0.1f, 0.2f, 0.05f, 0.025f, 0.1f};
  Part2D other;
  PartGroup* g = Group(other, 5);
  for (size_t i = 0; i < forces.size(); ++i) {
    SCOPED_TRACE(i);
    Particle* p = g->SpawnWithVelocity(Vec2(0.0f, 2.0f), Vec2(0.0f, 0.0f));
    ASSERT_NE(p, nullptr);
    forces[i]->Apply(Vec2(0.0f, 0.0f), g->GetParticles(), g->GetMaxC(), 0.1f);
    EXPECT_NEAR(p->m_Speed, speeds[i], 1e-6f);
    EXPECT_NEAR(p->m_Dir.y, -1.0f, 1e-6f);  // towards the centre
    p->m_Alive = false;
  }
}

TEST_F(Part2DTest, SteeringTurnsTowardsTheDestination) {
  Part2D effect;
  PartGroup* g = Group(effect, 1);
  // Moving right at speed 1 with the destination straight above.
  Particle* p = g->SpawnWithVelocity(Vec2(0.5f, 0.5f), Vec2(1.0f, 0.0f));
  part2d::P2DForceSteer steer;
  steer.m_Destination = Vec2(0.5f, 0.0f);
  steer.Apply(Vec2(0.3f, 0.3f), g->GetParticles(), 1, 0.1f);  // the origin does not move the destination
  // v' = v - (d - v) x 0.1 with d = (0, 1): (1.1, -0.1).
  const float len = std::sqrt(1.1f * 1.1f + 0.1f * 0.1f);
  EXPECT_NEAR(p->m_Dir.x, 1.1f / len, 1e-6f);
  EXPECT_NEAR(p->m_Dir.y, -0.1f / len, 1e-6f);
  EXPECT_FLOAT_EQ(p->m_Speed, 1.0f);
  // Steered long enough it heads up at the destination.
  for (int i = 0; i < 200; ++i) steer.Apply(Vec2(), g->GetParticles(), 1, 0.1f);
  EXPECT_NEAR(p->m_Dir.x, 0.0f, 1e-3f);
  EXPECT_NEAR(p->m_Dir.y, -1.0f, 1e-3f);
}

TEST_F(Part2DTest, RenderDebugQueuesTheForcesShapes) {
  Write("effects/debug.p2d",
        "Part2D = { { Image = 'spark.png', RenderDebug = true, Forces = {\n"
        "  { Type = 'Linear', Force = { 0, 1 } }, { Type = 'SphereEx', Offset = { 0.1, 0 }, Magnitude = 0.05 },\n"
        "  { Type = 'Attractor', Magnitude = 2 }, { Type = 'KillPlane', Height = 0.5 },\n"
        "  { Type = 'Path' }, { Type = 'Steer' } } } }\n");
  Part2D effect;
  ASSERT_TRUE(effect.Load("effects/debug.p2d"));
  effect.m_Origin = Vec2(0.3f, 0.3f);
  effect.GetGroup(0)->SpawnParticle(Vec2(0.5f, 0.5f));
  dd::DebugDraw& dbg = dd::DebugDraw::GetInstance();
  dbg.Render();  // empties the queues
  effect.Render(Vec2(0.1f, 0.1f), 1.0f, Vec2(), Vec2(1.0f, 1.0f));
  // From the origin less the offset: the linear force's arrow, the kill plane, two circles.
  ASSERT_EQ(dbg.GetLineCount(), 2);
  EXPECT_FLOAT_EQ(dbg.GetLine(0).m_start.x, 0.2f);
  EXPECT_FLOAT_EQ(dbg.GetLine(0).m_end.y, 0.3f);
  EXPECT_EQ(dbg.GetLine(0).m_colour, 0xFFFF0000u);
  EXPECT_TRUE(dbg.GetLine(0).m_bArrow);
  EXPECT_FLOAT_EQ(dbg.GetLine(1).m_start.x, -1.0f);
  EXPECT_FLOAT_EQ(dbg.GetLine(1).m_end.y, 0.7f);
  EXPECT_EQ(dbg.GetCircleCount(), 2);
  dbg.Render();
}

TEST_F(Part2DTest, DeathActionsAndTriggers) {
  // Rebirth at 100 %: every death feeds group 1, without drawing a random number.
  Part2D effect;
  PartGroup* a = Group(effect, 4, 0.05f);
  PartGroup* b = Group(effect, 8, 10.0f);
  b->m_bIsSecondary = true;
  a->SetPartDie(new part2d::PartDie(&effect, 1, 100));
  for (int i = 0; i < 4; ++i) a->SpawnParticle(Vec2(0.2f, 0.3f));
  CrtSrand(99);
  effect.Update(0.1f);
  EXPECT_EQ(a->GetLiveC(), 0);
  EXPECT_EQ(b->GetLiveC(), 4);
  const int next = CrtRand();
  CrtSrand(99);
  EXPECT_EQ(CrtRand(), next);

  // At 25 % a death feeds the group when r mod 100 is 0 to 24.
  b->ClearParticles();
  a->SetPartDie(new part2d::PartDie(&effect, 1, 25));
  for (int i = 0; i < 4; ++i) a->SpawnParticle(Vec2(0.2f, 0.3f));
  CrtSrand(5);
  int expected = 0;
  for (int i = 0; i < 4; ++i) expected += CrtRand() % 100 < 25 ? 1 : 0;
  CrtSrand(5);
  effect.Update(0.1f);
  EXPECT_EQ(b->GetLiveC(), expected);

  // "part_direction" with the target's speed box (0, -1): the dying particle's velocity.
  b->ClearParticles();
  b->SetInitialSpeed(Vec2(0.0f, -1.0f), Vec2(0.0f, -1.0f), -1.0f);
  a->SetPartDie(new part2d::PartDieDirection(&effect, 1, 100));
  a->SpawnWithVelocity(Vec2(0.2f, 0.3f), Vec2(0.3f, 0.4f));
  effect.Update(0.1f);
  ASSERT_EQ(b->GetLiveC(), 1);
  const Particle& born = b->GetParticles()[0];
  EXPECT_NEAR(born.m_Dir.x * born.m_Speed, 0.3f, 1e-5f);
  EXPECT_NEAR(born.m_Dir.y * born.m_Speed, 0.4f, 1e-5f);

  // The trigger feeds the named group with speed 1 along the dead particle's heading; its own
  // index or a missing group feeds nothing; a death action naming no group does nothing.
  struct Case {
    int32_t trigger;
    int born;
  } const cases[] = {{1, 1}, {0, 0}, {5, 0}, {-1, 0}};
  for (const Case& c : cases) {
    b->ClearParticles();
    a->SetPartDie(new part2d::PartDie(&effect, 9, 100));
    a->m_TriggerIndex = c.trigger;
    a->SpawnWithVelocity(Vec2(0.2f, 0.3f), Vec2(0.0f, 0.5f));
    effect.Update(0.1f);
    EXPECT_EQ(b->GetLiveC(), c.born) << c.trigger;
    EXPECT_EQ(a->GetLiveC(), 0) << c.trigger;
    if (c.born) { EXPECT_FLOAT_EQ(b->GetParticles()[0].m_Speed, 1.0f); }
  }
}

TEST_F(Part2DTest, EffectWideSpawnsSkipSecondaryGroups) {
  Part2D effect;
  PartGroup* a = Group(effect, 10);
  PartGroup* b = Group(effect, 10);
  b->m_bIsSecondary = true;
  effect.SpawnMany(3, Vec2(0.5f, 0.5f));
  effect.SpawnOnLine(Vec2(0.2f, 0.2f), Vec2(0.2f, 0.2f));
  EXPECT_EQ(a->GetLiveC(), 4);
  EXPECT_EQ(b->GetLiveC(), 0);
  EXPECT_FLOAT_EQ(a->GetParticles()[3].m_Pos.x, 0.2f);  // no spread: on the point
  a->m_bIsSecondary = true;
  EXPECT_NE(effect.SpawnInFirstGroup(Vec2()), nullptr);  // whatever the flag
}

TEST_F(Part2DTest, FileReadWriteAndRoundTrip) {
  Write("effects/full.p2d",
        "Part2D = {\n"
        " { Image = 'spark.png', MaxC = 7, Additive = 1, LockRect = true, LockSize = 0, RenderDebug = true,\n"
        "   FuzzyBirth = { 0.1, 0.2 }, SizeFromMin = { 0.01, 0.02 }, SizeFromMax = { 0.03, 0.04 },\n"
        "   SizeToMin = { 0.05, 0.06 }, SizeToMax = { 0.07, 0.08 }, Lifespan = { 1, 2 },\n"
        "   MinSpeed = { -0.1, -0.2 }, MaxSpeed = { 0.1, 0.2 }, MinSpeedMag = 0.05, StretchSpeed = 0.5,\n"
        "   GenRate = 0.25, TriggerIndex = 1,\n"
        "   Forces = { { Type = 'KillPlane', Height = 0.9 }, { Type = 'Gravity' }, 'x', { } },\n"
        "   Color = { { 1, 0, 0, 1 }, { 0, 1, 0 }, { 0, 0, 1, 0.5 } },\n"
        "   PartDie = { Type = 'Part_Direction', Group = 1, Probability = 0.5 } },\n"
        " 'not a group',\n"
        " { IsSecondary = true, Additive = true, PartDie = { Probability = 0.005 } },\n"
        " { Additive = false, PartDie = { Type = 'explode' } },\n"
        "}\n");
  Part2D effect;
  ASSERT_TRUE(effect.Load("effects/full.p2d"));
  ASSERT_EQ(effect.GroupC(), 3);
  const PartGroup* g = effect.GetGroup(0);
  EXPECT_EQ(g->GetMaxC(), 7);
  EXPECT_TRUE(g->m_bAdditive);
  EXPECT_TRUE(g->m_bLockRect);
  EXPECT_TRUE(g->m_bRenderDebug);
  EXPECT_FLOAT_EQ(g->m_SizeToMax.y, 0.08f);
  ASSERT_EQ(g->GetForces().size(), 2u);  // kill plane and the default kind "Linear"
  EXPECT_NE(dynamic_cast<part2d::P2DForceKillPlane*>(g->GetForces()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<part2d::P2DForceLinear*>(g->GetForces()[1].get()), nullptr);
  ASSERT_EQ(g->m_Color.size(), 3u);
  EXPECT_FLOAT_EQ(g->m_Color[1].x, 1.0f);  // three numbers: opaque white in its place
  EXPECT_FLOAT_EQ(g->m_Color[2].w, 0.5f);
  EXPECT_EQ(g->GetRampColor(0), 0xFFFF0000u);
  ASSERT_NE(g->GetPartDie(), nullptr);
  EXPECT_STREQ(g->GetPartDie()->GetType(), "part_direction");
  EXPECT_EQ(g->GetPartDie()->m_Percentage, 50);
  const PartGroup* s = effect.GetGroup(1);
  EXPECT_TRUE(s->m_bIsSecondary);
  EXPECT_TRUE(s->m_bAdditive);
  EXPECT_FALSE(s->m_bLockRect);  // missing keys read false and (0.1, 0.01)
  EXPECT_FLOAT_EQ(s->m_MaxSpeed.x, 0.1f);
  EXPECT_EQ(s->GetPartDie()->m_Percentage, 0);
  EXPECT_FALSE(effect.GetGroup(2)->m_bAdditive);
  EXPECT_EQ(effect.GetGroup(2)->GetPartDie(), nullptr);

  ASSERT_TRUE(effect.Save("effects/saved.p2d"));
  EXPECT_EQ(effect.GetName(), "effects/saved.p2d");
  const std::string text = testenv::ReadFile(s_dir + "/effects/saved.p2d");
  EXPECT_NE(text.find("0.500000"), std::string::npos);
  EXPECT_NE(text.find("0.000000"), std::string::npos);
  Part2D copy;
  ASSERT_TRUE(copy.Load("effects/saved.p2d"));
  ASSERT_EQ(copy.GroupC(), 3);
  for (int i = 0; i < 3; ++i) {
    const PartGroup& x = *effect.GetGroup(i);
    const PartGroup& y = *copy.GetGroup(i);
    EXPECT_EQ(x.m_Image, y.m_Image);
    EXPECT_EQ(x.GetMaxC(), y.GetMaxC());
    EXPECT_EQ(x.m_bAdditive, y.m_bAdditive);
    EXPECT_EQ(x.m_bLockRect, y.m_bLockRect);
    EXPECT_EQ(x.m_bLockSize, y.m_bLockSize);
    EXPECT_EQ(x.m_bIsSecondary, y.m_bIsSecondary);
    EXPECT_EQ(x.m_TriggerIndex, y.m_TriggerIndex);
    for (auto [u, v] : {std::pair{x.m_FuzzyBirth, y.m_FuzzyBirth}, {x.m_SizeFromMin, y.m_SizeFromMin},
                        {x.m_SizeFromMax, y.m_SizeFromMax}, {x.m_SizeToMin, y.m_SizeToMin},
                        {x.m_SizeToMax, y.m_SizeToMax}, {x.m_Lifespan, y.m_Lifespan},
                        {x.m_MinSpeed, y.m_MinSpeed}, {x.m_MaxSpeed, y.m_MaxSpeed}}) {
      EXPECT_NEAR(u.x, v.x, 1e-6f);
      EXPECT_NEAR(u.y, v.y, 1e-6f);
    }
    EXPECT_NEAR(x.m_MinSpeedMag, y.m_MinSpeedMag, 1e-6f);
    EXPECT_NEAR(x.m_StretchSpeed, y.m_StretchSpeed, 1e-6f);
    EXPECT_NEAR(x.m_GenRate, y.m_GenRate, 1e-6f);
    ASSERT_EQ(x.m_Color.size(), y.m_Color.size());
    for (size_t k = 0; k < x.m_Color.size(); ++k) EXPECT_NEAR(x.m_Color[k].w, y.m_Color[k].w, 1e-6f);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(x.GetRampColor(k), y.GetRampColor(k));
    ASSERT_EQ(x.GetPartDie() != nullptr, y.GetPartDie() != nullptr);
    if (x.GetPartDie()) {
      EXPECT_STREQ(x.GetPartDie()->GetType(), y.GetPartDie()->GetType());
      EXPECT_EQ(x.GetPartDie()->m_Group, y.GetPartDie()->m_Group);
      EXPECT_EQ(x.GetPartDie()->m_Percentage, y.GetPartDie()->m_Percentage);
    }
  }
  EXPECT_TRUE(copy.GetGroup(0)->GetForces().empty());  // forces and RenderDebug are not written
  EXPECT_FALSE(copy.GetGroup(0)->m_bRenderDebug);

  // Loading appends after the groups already there.
  ASSERT_TRUE(copy.Load("effects/full.p2d"));
  EXPECT_EQ(copy.GroupC(), 6);
  EXPECT_TRUE(copy.GetGroup(4)->m_bIsSecondary);
}

TEST_F(Part2DTest, BadFilesAndOversizedCounts) {
  LogCapture log;
  Part2D effect;
  EXPECT_FALSE(effect.Load("effects/none.p2d"));
  EXPECT_EQ(log.Count("\t Error loading Particle system object effects/none.p2d"), 1);
  Write("effects/broken.p2d", "Part2D = {\n");
  EXPECT_FALSE(effect.Load("effects/broken.p2d"));
  EXPECT_TRUE(effect.GetName().empty());
  Write("effects/nothing.p2d", "Other = 1\n");
  EXPECT_TRUE(effect.Load("effects/nothing.p2d"));
  EXPECT_EQ(effect.GroupC(), 0);
  EXPECT_FALSE(effect.Save("no/such/folder/x.p2d"));
  EXPECT_EQ(effect.GetName(), "no/such/folder/x.p2d");

  // Counts that would size allocations or loops are cut, with a log line.
  Write("effects/huge.p2d",
        "local c = {} for i = 1, 2000 do c[i] = { 1, 0, 0, 1 } end\n"
        "local f = {} for i = 1, 300 do f[i] = { Type = 'Linear' } end\n"
        "Part2D = { { Image = 'spark.png', MaxC = 2000000000, Color = c, Forces = f } }\n"
        "for i = 2, 300 do Part2D[i] = { MaxC = 1 } end\n");
  Part2D huge;
  ASSERT_TRUE(huge.Load("effects/huge.p2d"));
  EXPECT_EQ(huge.GroupC(), Part2D::kMaxFileGroups);
  EXPECT_EQ(huge.GetGroup(0)->GetMaxC(), PartGroup::kMaxParticles);
  EXPECT_EQ(huge.GetGroup(0)->GetForces().size(), size_t(Part2D::kMaxFileForces));
  EXPECT_EQ(huge.GetGroup(0)->m_Color.size(), size_t(Part2D::kMaxFileColors));
  for (const char* what : {"MaxC 2000000000 is more than 100000", "Color 2000 is more than 1024",
                           "Forces 300 is more than 256", "Part2D 300 is more than 256"})
    EXPECT_EQ(log.Count(what), 1) << what;
  // Scripts and code are held to the same capacity.
  huge.GetGroup(1)->SetMaxC(PartGroup::kMaxParticles + 1);
  EXPECT_EQ(huge.GetGroup(1)->GetMaxC(), PartGroup::kMaxParticles);

  // The sixth group of an effect is worth a warning, and is made all the same.
  Part2D big;
  for (int i = 0; i < 6; ++i) big.CreateGroup();
  EXPECT_EQ(log.Count("You're creating a VERY VERY big particle system. Are you sure you know what you're doing?"), 1);
  EXPECT_EQ(big.GroupC(), 6);
  EXPECT_EQ(big.GetGroup(5)->GetMaxC(), 100);
  EXPECT_TRUE(big.GetGroup(5)->m_bLockRect);
}

// The particles of every effect draw on one budget: a file that asks for far more gets its
// groups filled while they fit and the rest left empty, it is named in the log once however
// often it is read or copied, and what an effect held comes back with it.
TEST_F(Part2DTest, ParticlesOfEveryEffectShareOneBudget) {
  util::DataBudget& budget = part2d::ParticleBudget();
  const size_t before = budget.GetUsed();
  const size_t group = sizeof(Particle) * PartGroup::kMaxParticles;
  Write("effects/flood.p2d", "Part2D = {} for i = 1, 24 do Part2D[i] = { Image = 'spark.png', MaxC = 100000 } end\n");
  LogCapture log;
  {
    Part2D flood;
    ASSERT_TRUE(flood.Load("effects/flood.p2d"));
    ASSERT_EQ(flood.GroupC(), 24);
    size_t held = 0;
    int empty = 0;
    for (int i = 0; i < flood.GroupC(); ++i) {
      PartGroup* g = flood.GetGroup(uint32_t(i));
      held += sizeof(Particle) * size_t(g->GetMaxC());
      if (g->GetMaxC() > 0) continue;
      ++empty;
      EXPECT_EQ(g->GetParticles(), nullptr);
      EXPECT_FALSE(g->IsReady());
      EXPECT_EQ(g->SpawnParticle(Vec2()), nullptr);
    }
    EXPECT_EQ(flood.GetGroup(0)->GetMaxC(), PartGroup::kMaxParticles);
    EXPECT_GT(empty, 0);
    EXPECT_EQ(budget.GetUsed(), before + held);
    EXPECT_LE(before + held, part2d::kParticleBudgetBytes);
    EXPECT_GT(before + held + group, part2d::kParticleBudgetBytes);  // filled as far as whole groups go

    // Copies, a second reading and a script's capacity find the budget spent.
    std::unique_ptr<Part2D> copy(flood.Clone(nullptr));
    Part2D second;
    ASSERT_TRUE(second.Load("effects/flood.p2d"));
    for (int i = 0; i < 24; ++i) {
      EXPECT_EQ(copy->GetGroup(uint32_t(i))->GetMaxC(), 0);
      EXPECT_EQ(second.GetGroup(uint32_t(i))->GetMaxC(), 0);
    }
    flood.GetGroup(0)->SetMaxC(PartGroup::kMaxParticles);  // its own bytes are given back first
    EXPECT_EQ(flood.GetGroup(0)->GetMaxC(), PartGroup::kMaxParticles);
    Write("effects/small.p2d", "Part2D = { { Image = 'spark.png', MaxC = 100000 } }\n");
    Part2D small;
    ASSERT_TRUE(small.Load("effects/small.p2d"));
    EXPECT_EQ(small.GetGroup(0)->GetMaxC(), 0);
    EXPECT_EQ(budget.GetUsed(), before + held);
    EXPECT_EQ(log.Count("Particle effect effects/flood.p2d: the particles of every effect would take more than 128 MB"), 1)
        << log.All();
    EXPECT_EQ(log.Count("Particle effect effects/small.p2d: "), 1);
  }
  EXPECT_EQ(budget.GetUsed(), before);
  Part2D again;
  ASSERT_TRUE(again.Load("effects/flood.p2d"));
  EXPECT_EQ(again.GetGroup(0)->GetMaxC(), PartGroup::kMaxParticles);
}

TEST_F(Part2DTest, ValuesAnEffectCannotUseAreNamedInTheLog) {
  Write("effects/odd.p2d",
        "Part2D = { { Image = 5, MaxC = -1, PartDie = { Group = 99 } },\n"
        "  { Image = 'a.png', TriggerIndex = 7, PartDie = { Type = 'explode' } }, 'loose' }\n");
  LogCapture log;
  Part2D effect;
  ASSERT_TRUE(effect.Load("effects/odd.p2d"));
  EXPECT_EQ(effect.GroupC(), 2);
  for (const char* line : {"effects/odd.p2d: Part2D[1].Image is a number, not a string",
                           "effects/odd.p2d: Part2D[1].MaxC -1 is below 0; no particles",
                           "effects/odd.p2d: Part2D[1].PartDie.Group 99 names no group of the 2",
                           "effects/odd.p2d: Part2D[2].TriggerIndex 7 names no group of the 2",
                           "effects/odd.p2d: Part2D[2].PartDie.Type \"explode\" is not a death action",
                           "effects/odd.p2d: Part2D[3] is a string, not a table"})
    EXPECT_EQ(log.Count(line), 1) << line << "\n" << log.All();
}

TEST_F(Part2DTest, CloneCopiesSettingsNotParticles) {
  Write("effects/clone.p2d",
        "Part2D = { { Image = 'spark.png', MaxC = 5, GenRate = 0.5, Color = { { 0, 1, 0, 1 } },\n"
        "  Forces = { { Type = 'SphereEx', Action = 'bounce', Magnitude = 0.2 } },\n"
        "  PartDie = { Type = 'part_rebirth', Group = 0, Probability = 0.3 } } }\n");
  Part2D source;
  ASSERT_TRUE(source.Load("effects/clone.p2d"));
  source.m_Origin = Vec2(0.3f, 0.3f);
  source.GetGroup(0)->SpawnParticle(Vec2());
  source.GetGroup(0)->SetActive(false);
  Part2D target;
  target.CreateGroup();
  target.CreateGroup();
  ASSERT_EQ(source.Clone(&target), &target);
  ASSERT_EQ(target.GroupC(), 1);
  EXPECT_EQ(target.GetName(), "effects/clone.p2d");
  EXPECT_FLOAT_EQ(target.m_Origin.x, 0.0f);
  const PartGroup* g = target.GetGroup(0);
  EXPECT_EQ(g->GetMaxC(), 5);
  EXPECT_EQ(g->GetLiveC(), 0);
  EXPECT_TRUE(g->IsActive());
  EXPECT_EQ(g->GetRampColor(200), 0xFF00FF00u);
  ASSERT_EQ(g->GetForces().size(), 1u);
  const auto* sphere = dynamic_cast<const part2d::P2DForceSphereEx*>(g->GetForces()[0].get());
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->m_Action, part2d::P2DForceSphereEx::Bounce);
  EXPECT_FLOAT_EQ(sphere->m_RadiusSqr, 0.04f);
  ASSERT_NE(g->GetPartDie(), nullptr);
  EXPECT_EQ(g->GetPartDie()->m_pOwner, &target);
  EXPECT_EQ(g->GetPartDie()->m_Percentage, 30);
  std::unique_ptr<Part2D> fresh(source.Clone(nullptr));
  EXPECT_EQ(fresh->GroupC(), 1);
}

TEST_F(Part2DTest, CacheLendsAndTakesBackCopies) {
  Write("effects/poof.p2d", "Part2D = { { Image = 'spark.png', MaxC = 4 }, { Image = 'spark.png' } }\n");
  Write("effects/three.p2d", "Part2D = { { Image = 'spark.png' } }\n");
  part2d::Part2DCache& cache = part2d::Part2DCache::GetInstance();
  EXPECT_EQ(&cache, &part2d::Part2DCache::GetInstance());

  Part2D* a = cache.Acquire("effects/poof.p2d");
  Part2D* b = cache.Acquire("effects/poof.p2d");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GroupC(), 2);
  // A released copy comes back cleared, but what a script switched off stays off.
  a->GetGroup(0)->SpawnParticle(Vec2());
  a->GetGroup(0)->m_GenAccum = 0.01f;
  a->GetGroup(1)->SetActive(false);
  cache.Release(b);
  cache.Release(a);
  EXPECT_EQ(cache.Find("effects/poof.p2d")->m_Free.size(), 2u);
  EXPECT_EQ(cache.Acquire("EFFECTS/POOF.P2D"), b);  // in the order released, any spelling of case
  Part2D* again = cache.Acquire("effects/poof.p2d");
  EXPECT_EQ(again, a);
  EXPECT_EQ(a->GetGroup(0)->GetLiveC(), 0);
  EXPECT_FLOAT_EQ(a->GetGroup(0)->m_GenAccum, 0.0f);
  EXPECT_FALSE(a->GetGroup(1)->IsActive());
  cache.Release(a);
  cache.Release(b);

  // A missing file: null every time, one warning.
  {
    LogCapture log;
    EXPECT_EQ(cache.Acquire("effects/missing.p2d"), nullptr);
    EXPECT_EQ(cache.Acquire("effects/missing.p2d"), nullptr);
    EXPECT_EQ(log.Count("Attempt to cache invalid part2d file effects/missing.p2d ! "), 1);
  }
  // An effect of no valid record is deleted; one loaded by its holder from a pooled file joins the pool.
  auto* own = new Part2D();
  cache.Release(own);
  cache.Release(nullptr);
  auto* loaded = new Part2D();
  ASSERT_TRUE(loaded->Load("effects/poof.p2d"));
  cache.Release(loaded);
  EXPECT_EQ(cache.Find("effects/poof.p2d")->m_Free.size(), 3u);

  // Preload with count 3 leaves three ready copies of each valid file and lends nothing.
  Write("preload/one.p2d", "Part2D = { { Image = 'spark.png' } }\n");
  Write("preload/two.p2d", "Part2D = { { } }\n");
  Write("preload/bad.p2d", "Part2D = {\n");
  cache.Preload("preload", 3);
  ASSERT_NE(cache.Find("preload/one.p2d"), nullptr);
  EXPECT_EQ(cache.Find("preload/one.p2d")->m_Free.size(), 3u);
  EXPECT_EQ(cache.Find("PRELOAD/TWO.P2D")->m_Free.size(), 3u);
  EXPECT_FALSE(cache.Find("preload/bad.p2d")->m_bValid);
  // The pool of size 0 grows by one copy each time all are lent out.
  Part2D* t1 = cache.Acquire("effects/three.p2d");
  Part2D* t2 = cache.Acquire("effects/three.p2d");
  EXPECT_EQ(cache.Find("effects/three.p2d")->m_Free.size(), 0u);
  cache.Release(t1);
  cache.Release(t2);
  EXPECT_EQ(cache.Find("effects/three.p2d")->m_Free.size(), 2u);
}

}  // namespace
