// The particle services the interface layer relies on, in their present form: plain particle
// groups and a cache without effects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/log.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

using math::Vec2;

using testenv::LogCapture;

class SceneServices : public ::testing::Test {
 protected:
  // Runs once before the suite's tests; the chdir makes every relative path given to Load and Save
  // resolve inside the fresh temporary directory.
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("scene");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }
  static std::string s_dir;
};

// The static member is declared without inline, so it needs this definition outside the class.
std::string SceneServices::s_dir;

// An effect without groups has nothing to update, spawn into or return.
TEST_F(SceneServices, ParticleGroups) {
  part2d::Part2D effect;
  EXPECT_EQ(effect.GroupC(), 0);
  EXPECT_FALSE(effect.Update(0.1f));
  EXPECT_EQ(effect.SpawnInFirstGroup(Vec2(0.5f, 0.5f)), nullptr);
  EXPECT_EQ(effect.GetGroup(0), nullptr);

  part2d::PartGroup* g = effect.CreateGroup();
  // With a maximum of two, the direct spawn plus the one from SpawnOnLine fill the group.
  g->SetMaxC(2);
  g->m_Lifespan = Vec2(0.5f, 0.5f);
  EXPECT_NE(g->SpawnParticle(Vec2(0.1f, 0.1f)), nullptr);
  effect.SpawnOnLine(Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f));
  EXPECT_EQ(g->GetLiveC(), 2);
  EXPECT_EQ(g->SpawnParticle(Vec2(0.1f, 0.1f)), nullptr);  // full
  // After 0.3 s of a 0.5 s life both particles remain; the next 0.3 s brings them to 0.6 s and
  // removes them.
  EXPECT_TRUE(effect.Update(0.3f));
  EXPECT_EQ(g->GetLiveC(), 2);
  effect.Update(0.3f);
  EXPECT_EQ(g->GetLiveC(), 0);  // their lives ran out
  effect.SpawnInFirstGroup(Vec2(0.2f, 0.2f));
  g->ClearParticles();
  EXPECT_EQ(g->GetLiveC(), 0);

  // One period per call, the rest kept; no period, no particles.
  g->m_GenRate = 0.25f;
  // Trace with period 0.25: 0.125 is below it; adding 0.5 gives 0.625, fires and keeps 0.375; the
  // next call fires and keeps 0.125; the last does not.
  EXPECT_FALSE(g->ShouldGenerate(0.125f));
  EXPECT_TRUE(g->ShouldGenerate(0.5f));
  EXPECT_TRUE(g->ShouldGenerate(0.0f));
  EXPECT_FALSE(g->ShouldGenerate(0.0f));
  g->m_GenRate = 0.0f;
  EXPECT_FALSE(g->ShouldGenerate(10.0f));
}

TEST_F(SceneServices, ParticleFileRoundTrip) {
  LogCapture log;
  part2d::Part2D missing;
  EXPECT_FALSE(missing.Load("effects/none.p2d"));
  // The failed load logs this exact line once and leaves the name unset.
  EXPECT_EQ(log.Count("\t Error loading Particle system object effects/none.p2d"), 1);
  EXPECT_TRUE(missing.GetName().empty());

  testenv::WriteFile(s_dir + "/effects/spark.p2d",
                     "Part2D = { { MaxC = 7, GenRate = 0.5, Lifespan = {1, 2} }, 'skipped', { IsSecondary = true } }\n");
  part2d::Part2D effect;
  ASSERT_TRUE(effect.Load("effects/spark.p2d"));
  EXPECT_EQ(effect.GetName(), "effects/spark.p2d");
  ASSERT_EQ(effect.GroupC(), 2);
  EXPECT_EQ(effect.GetGroup(0)->GetMaxC(), 7);
  EXPECT_FLOAT_EQ(effect.GetGroup(0)->m_GenRate, 0.5f);
  EXPECT_EQ(effect.GetGroup(1)->GetMaxC(), 100);
  EXPECT_TRUE(effect.GetGroup(1)->m_bIsSecondary);

  // Saving renames the effect to the saved path; the reloaded copy must keep both groups' values.
  ASSERT_TRUE(effect.Save("effects/copy.p2d"));
  EXPECT_EQ(effect.GetName(), "effects/copy.p2d");
  part2d::Part2D copy;
  ASSERT_TRUE(copy.Load("effects/copy.p2d"));
  ASSERT_EQ(copy.GroupC(), 2);
  EXPECT_EQ(copy.GetGroup(0)->GetMaxC(), 7);
  EXPECT_FLOAT_EQ(copy.GetGroup(0)->m_Lifespan.y, 2.0f);
  EXPECT_TRUE(copy.GetGroup(1)->m_bIsSecondary);
}

TEST_F(SceneServices, CacheSuppliesNoEffectYet) {
  part2d::Part2DCache& cache = part2d::Part2DCache::GetInstance();
  EXPECT_EQ(&cache, &part2d::Part2DCache::GetInstance());
  // The single shared cache returns nothing for this path, and releasing null must be accepted.
  EXPECT_EQ(cache.Acquire("effects/cursor.p2d"), nullptr);
  cache.Release(nullptr);
}

}  // namespace
