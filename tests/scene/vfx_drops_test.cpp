// Drop effects on a recording renderer: the spawn timing, the fall to the target and the
// splash, the wiggle offset, splash lengths, drawing in batches, the keys written, the
// collection file and the scene component.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "foundation/random.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "scene/bg_scene.h"
#include "scene/part2d.h"
#include "scene/vfx_drops.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/sprite_set.h"

namespace {

using math::Vec2;
using vfx::VFXDrops;

class Drops : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("drops");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    testenv::WriteFile(s_dir + "/splash.p2d", R"(
Part2D = { { Image = "dot.png", MaxC = 3, Lifespan = { 0.5, 0.5 }, Color = { { 1, 1, 1, 1 } } } })");
  }
  void SetUp() override {
    gfx = std::make_unique<fakegfx::FakeGraphics>();
    gfx->loadWidth = 64;
    gfx->loadHeight = 32;
    ui::SpriteSet& set = ui::SpriteSet::GetInstance();
    if (!set.GetSprite("drop4"))
      set.CreateSprite("drop4", "drop.png", 4, 0.05f, false, false, 0.0f, 0.0f, false);
  }

  // An effect falling straight down from From to To.
  static void Motion(VFXDrops& d, Vec2 from, Vec2 to, float acceleration, float frequency) {
    d.SetMotion(from, to, acceleration, frequency);
  }

  // A scene of count drop effects whose drops never land, each splash copy of 100000 particles
  // (kBigSplash bytes of them); the drop component registered.
  static constexpr size_t kBigSplash = 100000 * sizeof(part2d::Particle);
  static void WriteRainScene(const std::string& file, int count) {
    Write("big_splash.p2d", R"(
Part2D = { { Image = "dot.png", MaxC = 100000, Lifespan = { 0.5, 0.5 } } })");
    Write(file, "BGScene = { Background = {} }\nfor i = 1, " + std::to_string(count) + R"( do
  BGScene.Background[i] = { Type = "VFXDrop", Pos = { 0, 0 }, Size = { 1, 1 }, VFXName = "Rain" .. i, SplashPart = "big_splash.p2d",
                            From = { 0.1 * i, 0 }, To = { 0.1 * i, 1 }, Acceleration = 0, Frequency = 0.01 }
end)");
    vfx::RegisterVFXDropComponent(48);
  }
  static void Write(const std::string& name, const std::string& text) { testenv::WriteFile(s_dir + "/" + name, text); }

  static std::string s_dir;
  std::unique_ptr<fakegfx::FakeGraphics> gfx;
};

std::string Drops::s_dir;

TEST_F(Drops, FrequencyStartsDropsAndKeepsTheRemainder) {
  VFXDrops d(0);
  Motion(d, Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), 1.0f, 0.25f);
  d.Update(1.1f);
  EXPECT_EQ(d.GetActiveCount(), 4);
  EXPECT_NEAR(d.m_Timer, 0.1f, 1e-5f);
  // A frequency of 0 never spawns; SetMotion keeps the old value for it.
  VFXDrops idle(0);
  idle.Update(5.0f);
  EXPECT_EQ(idle.GetActiveCount(), 0);
  d.SetMotion(Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), 0.0f, -1.0f);
  EXPECT_FLOAT_EQ(d.m_Frequency, 0.25f);
  EXPECT_FLOAT_EQ(d.m_Acceleration, 1.0f);
}

TEST_F(Drops, DropsFallAlongTheLineAndSplashAtTheTarget) {
  VFXDrops d(0);
  Motion(d, Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), 1.0f, 100.0f);
  d.m_Timer = 100.5f;  // one drop on the next update
  d.Update(0.0f);
  ASSERT_EQ(d.GetActiveCount(), 1);
  const vfx::DropRecord& drop = d.GetDrops()[0];
  float t = 0.0f;
  for (; t < 0.9995f; t += 0.001f) d.Update(0.001f);
  EXPECT_NEAR(drop.m_Pos.y, 0.5f, 0.01f);
  while (!drop.m_bSplashing && t < 3.0f) {
    d.Update(0.001f);
    t += 0.001f;
  }
  EXPECT_NEAR(t, 1.414f, 0.01f);
  EXPECT_FLOAT_EQ(drop.m_Pos.y, 1.0f);
  // Without a splash sprite the splash lasts one second, then the record is free again.
  EXPECT_FLOAT_EQ(drop.m_SplashCounter.m_duration, 1.0f);
  for (int i = 0; i < 1010; ++i) d.Update(0.001f);
  EXPECT_EQ(d.GetActiveCount(), 0);
  EXPECT_FALSE(drop.m_bActive);
}

TEST_F(Drops, WiggleMovesStartAndTargetAlike) {
  math::Random::GetInstance().Seed(7);
  VFXDrops d(0);
  Motion(d, Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), 4.0f, 0.1f);
  d.m_WiggleZone = Vec2(0.1f, 0.0f);
  d.Update(0.35f);
  ASSERT_EQ(d.GetActiveCount(), 3);
  for (const vfx::DropRecord& r : d.GetDrops()) {
    EXPECT_FLOAT_EQ(r.m_Start.x, r.m_Target.x);
    EXPECT_LE(std::fabs(r.m_Start.x - 0.5f), 0.1f);
  }
  // From and To equal: straight down, splashing on the first update at the start.
  VFXDrops same(0);
  Motion(same, Vec2(0.3f, 0.3f), Vec2(0.3f, 0.3f), 1.0f, 0.1f);
  EXPECT_FLOAT_EQ(same.m_Direction.y, 1.0f);
  same.Update(0.15f);
  ASSERT_EQ(same.GetActiveCount(), 1);
  EXPECT_TRUE(same.GetDrops()[0].m_bSplashing);
  EXPECT_FLOAT_EQ(same.GetDrops()[0].m_Pos.y, 0.3f);
}

TEST_F(Drops, SplashSpriteSetsTheSplashLengthAndParticlesKeepTheRecord) {
  VFXDrops d(0);
  d.SetSprites("drop4", "drop4", "", "splash.p2d");
  ASSERT_NE(d.GetSplashPrototype(), nullptr);
  Motion(d, Vec2(0.3f, 0.3f), Vec2(0.3f, 0.3f), 1.0f, 0.1f);
  d.Update(0.15f);
  const vfx::DropRecord& drop = d.GetDrops()[0];
  EXPECT_FLOAT_EQ(drop.m_SplashCounter.m_duration, 0.2f);  // 4 frames of 0.05 s
  ASSERT_NE(drop.m_pSplash, nullptr);
  EXPECT_TRUE(drop.m_pSplash->HasLiveParticles());  // the burst, MaxC particles per group
  d.m_Frequency = 1000.0f;
  for (int i = 0; i < 25; ++i) d.Update(0.01f);
  EXPECT_TRUE(drop.m_bActive);  // the splash is over, its particles still live
  for (int i = 0; i < 40; ++i) d.Update(0.01f);
  EXPECT_FALSE(drop.m_bActive);
}

TEST_F(Drops, DropsThatNeverLandStopGrowingThePool) {
  VFXDrops d(0);
  Motion(d, Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), 0.0f, 0.001f);
  d.m_Acceleration = 0.0f;
  for (int i = 0; i < 10; ++i) d.Update(1.0f);
  EXPECT_EQ(d.GetActiveCount(), VFXDrops::kMaxDrops);
  EXPECT_LT(d.m_Timer, 0.01f);
  d.ClearDrops();
  EXPECT_EQ(d.GetActiveCount(), 0);
}

TEST_F(Drops, ALargeSplashEffectAllowsFewerDrops) {
  testenv::WriteFile(s_dir + "/big_splash.p2d", R"(
Part2D = { { Image = "dot.png", MaxC = 100000, Lifespan = { 0.5, 0.5 } } })");
  VFXDrops d(0);
  d.SetSprites("drop4", "drop4", "", "big_splash.p2d");
  ASSERT_NE(d.GetSplashPrototype(), nullptr);
  Motion(d, Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), 0.0f, 0.01f);
  d.m_Acceleration = 0.0f;  // never landing: every drop keeps its record
  d.Update(0.5f);
  const size_t splash = 100000 * sizeof(part2d::Particle);
  EXPECT_GE(d.GetDrops().size(), 1u);
  EXPECT_LE(d.GetDrops().size() * splash, VFXDrops::kMaxSplashBytes);
  EXPECT_EQ(d.GetActiveCount(), static_cast<int32_t>(d.GetDrops().size()));
}

// The drop elements of one scene share 8 MB of splash copies: eight effects of large splashes
// (8 MB each alone) stay within it together, and the drops past it fall without particles.
TEST_F(Drops, TheDropsOfASceneShareOneSplashBudget) {
  WriteRainScene("rain.lua", 8);
  const size_t splash = kBigSplash;
  background::BGScene scene;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    testenv::LogCapture logs;
    ASSERT_TRUE(scene.Load("rain.lua"));  // a load clears the scene: its effects give their bytes back
    ASSERT_EQ(scene.GetFront().size(), 8u);
    scene.Update(0.5f);  // never landing: every drop keeps its record
    size_t copies = 0, bare = 0;
    for (const auto& e : scene.GetFront()) {
      const auto* fx = dynamic_cast<const background::BGDropFX*>(e.get());
      ASSERT_NE(fx, nullptr);
      EXPECT_EQ(fx->m_Drops.GetActiveCount(), static_cast<int32_t>(fx->m_Drops.GetDrops().size()));
      for (const vfx::DropRecord& r : fx->m_Drops.GetDrops()) (r.m_pSplash ? copies : bare)++;
    }
    EXPECT_GE(copies, 1u);
    EXPECT_LE(copies * splash, vfx::kSceneSplashBytes);
    EXPECT_GE(bare, 1u);  // these drops fall all the same
    EXPECT_EQ(logs.Count("Scene rain.lua: the drops' splash effects would take more than 8 MB"), 1) << logs.All();
    EXPECT_TRUE(logs.Has("big_splash.p2d"));
  }
}

// The drops' own effects and splash prototypes are particles like any other: effects that ask
// for several times the process's particle budget stay within it together, and their file is
// named once.
TEST_F(Drops, DropAndSplashEffectsDrawOnTheParticleBudget) {
  testenv::WriteFile(s_dir + "/heavy.p2d",
                     "Part2D = {} for i = 1, 10 do Part2D[i] = { Image = 'dot.png', MaxC = 100000 } end");
  testenv::WriteFile(s_dir + "/heavy_rain.lua", R"(BGScene = { Background = {} }
for i = 1, 3 do
  BGScene.Background[i] = { Type = "VFXDrop", Pos = { 0, 0 }, Size = { 1, 1 }, VFXName = "Heavy" .. i, DropPart = "heavy.p2d",
                            SplashPart = "heavy.p2d", From = { 0.1 * i, 0 }, To = { 0.1 * i, 1 }, Acceleration = 0, Frequency = 0.01 }
end)");
  vfx::RegisterVFXDropComponent(48);
  const size_t before = part2d::ParticleBudget().GetUsed();
  testenv::LogCapture logs;
  {
    background::BGScene scene;
    ASSERT_TRUE(scene.Load("heavy_rain.lua"));
    ASSERT_EQ(scene.GetFront().size(), 3u);
    scene.Update(0.5f);
    size_t bytes = 0;
    auto add = [&bytes](const part2d::Part2D* effect) {
      for (const part2d::PartGroup* g : effect ? effect->m_Groups : std::vector<part2d::PartGroup*>())
        bytes += sizeof(part2d::Particle) * size_t(g->GetMaxC());
    };
    for (const auto& e : scene.GetFront()) {
      const auto* fx = dynamic_cast<const background::BGDropFX*>(e.get());
      ASSERT_NE(fx, nullptr);
      add(fx->m_Drops.GetDropEffect());
      add(fx->m_Drops.GetSplashPrototype());
      for (const vfx::DropRecord& r : fx->m_Drops.GetDrops()) add(r.m_pSplash.get());
    }
    EXPECT_GT(bytes, 0u);
    EXPECT_LE(before + bytes, part2d::kParticleBudgetBytes);
    EXPECT_EQ(logs.Count("Particle effect heavy.p2d: the particles of every effect would take more than 128 MB"), 1)
        << logs.All();
  }
  EXPECT_EQ(part2d::ParticleBudget().GetUsed(), before);
}

// A drop effect that is deleted gives what its splash copies took back to its scene's budget:
// once every effect is gone the budget is whole again.
TEST_F(Drops, ADeletedEffectGivesItsSplashBytesBackToTheScenesBudget) {
  WriteRainScene("drizzle.lua", 3);
  const size_t splash = kBigSplash;
  background::BGScene scene;
  ASSERT_TRUE(scene.Load("drizzle.lua"));
  scene.Update(0.5f);  // never landing: every drop keeps its copy
  const std::shared_ptr<util::DataBudget> budget = scene.DropSplashBudget();
  ASSERT_NE(budget, nullptr);
  ASSERT_GT(budget->GetUsed(), 0u);
  while (!scene.GetFront().empty()) {
    auto* fx = dynamic_cast<background::BGDropFX*>(scene.GetFront().front().get());
    ASSERT_NE(fx, nullptr);
    size_t copies = 0;
    for (const vfx::DropRecord& r : fx->m_Drops.GetDrops()) copies += r.m_pSplash ? 1 : 0;
    const size_t before = budget->GetUsed();
    ASSERT_TRUE(scene.DetachElement(fx));
    delete fx;
    EXPECT_GE(before - budget->GetUsed(), copies * splash);
  }
  EXPECT_EQ(budget->GetUsed(), 0u);
}

TEST_F(Drops, QuadsOfOneSpriteShareDrawCalls) {
  VFXDrops d(0);
  d.SetSprites("drop4", "plain.png", "", "");
  Motion(d, Vec2(0.5f, 0.0f), Vec2(0.5f, 1.0f), 0.1f, 0.01f);
  d.Update(0.055f);
  ASSERT_EQ(d.GetActiveCount(), 5);
  gfx->draws.clear();
  d.Render(Vec2(0.0f, 0.0f), 2.0f);
  // The falling drops in one call; the plain splash picture draws nothing.
  ASSERT_EQ(gfx->draws.size(), 1u);
  EXPECT_EQ(gfx->draws[0].vertices.size(), 30u);
  // The bounds grow by half the larger drawn picture: the 64 x 32 splash at zoom 2.
  math::Vec2 min, max;
  d.GetBounds(min, max);
  EXPECT_FLOAT_EQ(min.x, 0.5f - 64.0f / 1024.0f);
  EXPECT_FLOAT_EQ(max.y, 1.0f + 32.0f / 768.0f);
}

TEST_F(Drops, KeysAreWrittenUnderTheirConditionsAndReadBack) {
  testenv::WriteFile(s_dir + "/one.lua", R"(E = { VFXName = "Drip", DropSprite = "drop4", SplashSprite = "none.png",
  SplashPart = "splash.p2d", From = { 0.1, 0.2 }, To = { 0.1, 0.8 }, Acceleration = 2, Frequency = 0.5 })");
  lua_State* L = script::RunDataFile("one.lua");
  ASSERT_NE(L, nullptr);
  VFXDrops d(0);
  d.Load(script::GetGlobal(L, "E"));
  script::CloseLuaState(L);
  gfx->loadable = false;
  d.SetSprites("drop4", "none.png", "", "splash.p2d");
  {
    WriteLua w;
    ASSERT_TRUE(w.Open("out.lua"));
    w.BeginTable("E");
    d.Save(w);
    w.EndTable(false);
  }
  const std::string text = testenv::ReadFile(s_dir + "/out.lua");
  EXPECT_NE(text.find("VFXName = \"Drip\""), std::string::npos);
  EXPECT_NE(text.find("DropSprite = \"drop4\""), std::string::npos);
  EXPECT_EQ(text.find("SplashSprite"), std::string::npos);  // no picture behind it
  EXPECT_EQ(text.find("DropPart"), std::string::npos);
  EXPECT_EQ(text.find("RandomDelay"), std::string::npos);
  EXPECT_EQ(text.find("WiggleZone"), std::string::npos);
  EXPECT_LT(text.find("SplashPart"), text.find("From"));
  EXPECT_LT(text.find("Acceleration"), text.find("Frequency"));

  VFXDrops copy(0);
  copy.CopyFrom(d);
  EXPECT_EQ(copy.GetName(), "Drip");
  EXPECT_FLOAT_EQ(copy.m_To.y, 0.8f);
  EXPECT_FLOAT_EQ(copy.m_Frequency, 0.5f);
  EXPECT_NE(copy.GetSplashPrototype(), nullptr);
}

TEST_F(Drops, CollectionAndComponent) {
  testenv::WriteFile(s_dir + "/coll.lua", R"(VFXDropCollection = { { VFXName = "A" }, 5, { VFXName = "B", Frequency = 2 } })");
  std::vector<std::unique_ptr<VFXDrops>> templates;
  ASSERT_TRUE(vfx::LoadVFXDropCollection("coll.lua", templates));
  ASSERT_EQ(templates.size(), 2u);
  EXPECT_EQ(templates[1]->GetName(), "B");
  EXPECT_FLOAT_EQ(templates[0]->m_Frequency, 1.0f);
  EXPECT_FLOAT_EQ(templates[0]->m_From.x, 0.5f);
  testenv::LogCapture logs;
  EXPECT_FALSE(vfx::LoadVFXDropCollection("missing.lua", templates));
  EXPECT_TRUE(logs.Has("Unable to load VFXDrop collection missing.lua!"));
  EXPECT_TRUE(templates.empty());

  vfx::RegisterVFXDropComponent(48);
  vfx::RegisterVFXDropComponent(49);
  EXPECT_EQ(background::CustomComponentFactory::GetInstance().Find("vfxdrop")->editorKey, 48);
  background::BGScene scene;
  auto e = background::CreateElement(&scene, "VFXDrop");
  auto* fx = dynamic_cast<background::BGDropFX*>(e.get());
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->m_Kind, background::KIND_CUSTOM);
  EXPECT_EQ(fx->GetTypeName(), "VFXDrop");
  fx->m_Drops.SetMotion(Vec2(0.2f, 0.1f), Vec2(0.6f, 0.9f), 1.0f, 1.0f);
  fx->m_Drops.m_WiggleZone = Vec2(0.05f, 0.0f);
  fx->RecalcRadius();
  EXPECT_FLOAT_EQ(fx->m_Pos.x, 0.15f);
  EXPECT_FLOAT_EQ(fx->m_Size.x, 0.5f);
  EXPECT_FLOAT_EQ(fx->m_Radius.x, 0.4f);
  auto clone = fx->Clone();
  EXPECT_FLOAT_EQ(static_cast<background::BGDropFX*>(clone.get())->m_Drops.m_To.y, 0.9f);
}

}  // namespace
