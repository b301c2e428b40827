// The particle classes seen from scripts, and a widget's particle fade playing a real effect.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "../ui/ui_kinds_support.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "ui/ui_part2dwidget.h"
#include "support/test_env.h"
#include "ui/ui_movers.h"

namespace {

using math::Vec2;
using uitest::Do;
using uitest::Number;

class Part2DScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("part2dlua");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }
  void SetUp() override {
    uitest::Lua();
    Do("hits = 0");
  }
  // The effect as the global "fx".
  void Expose(part2d::Part2D* effect) {
    lua::Push(uitest::Lua(), effect);
    lua_setglobal(uitest::Lua(), "fx");
  }

  fakegfx::FakeGraphics g;
  static std::string s_dir;
};

std::string Part2DScript::s_dir;

TEST_F(Part2DScript, GroupsAndTheirSettings) {
  part2d::Part2D effect;
  effect.CreateGroup();
  Expose(&effect);
  Do("n = fx:GroupC() a = fx:GetGroup(0) ~= nil b = fx:GetGroup(1) == nil c = fx:GetGroup(-1) == nil");
  EXPECT_EQ(Number("n"), 1);
  Do("ok = a and b and c and 1 or 0");
  EXPECT_EQ(Number("ok"), 1);

  Do("grp = fx:CreateGroup() cap = grp:GetMaxC() n = fx:GroupC()");
  EXPECT_EQ(Number("cap"), 100);
  EXPECT_EQ(Number("n"), 2);
  part2d::PartGroup* grp = effect.GetGroup(1);

  // SetSize takes fromMin, fromMax, toMin, toMax in that order.
  Do("grp:SetSize(Vec2(0.1, 0.2), Vec2(0.3, 0.4), Vec2(0.5, 0.6), Vec2(0.7, 0.8)) v = grp:GetSizeToMax()"
     " x = v.x y = grp:GetSizeFromMin().y");
  EXPECT_NEAR(Number("x"), 0.7, 1e-6);
  EXPECT_NEAR(Number("y"), 0.2, 1e-6);
  Do("grp:SetInitialSpeed(Vec2(0, -1), Vec2(0.5, 1), 0.25) m = grp:GetMinSpeedMag() s = grp:GetMaxSpeed().x");
  EXPECT_NEAR(Number("m"), 0.25, 1e-6);
  EXPECT_NEAR(Number("s"), 0.5, 1e-6);
  Do("grp:SetLifespan(Vec2(2, 3)) grp:SetFuzzyBirth(Vec2(0.01, 0.02)) grp:SetStretchSpeed(4)"
     " grp:SetAdditive(true) grp:SetLockRect(false) grp:SetLockSize(true) grp:SetGenRate(0)"
     " grp:SetImage('spark.png') grp:SetImage('') grp:SetActive(false)"
     " life = grp:GetLifespan().y fuzzy = grp:GetFuzzyBirth().y stretch = grp:GetStretchSpeed()"
     " flags = (grp:GetAdditive() and 1 or 0) + (grp:GetLockRect() and 2 or 0) + (grp:GetLockSize() and 4 or 0)"
     "   + (grp:IsActive() and 8 or 0) rate = grp:GetGenRate() image = grp:GetImage()");
  EXPECT_EQ(Number("life"), 3);
  EXPECT_NEAR(Number("fuzzy"), 0.02, 1e-6);
  EXPECT_EQ(Number("stretch"), 4);
  EXPECT_EQ(Number("flags"), 1 + 4);
  EXPECT_EQ(Number("rate"), 0);
  EXPECT_EQ(uitest::String("image"), "spark.png");  // the empty name changed nothing

  // One red key: all red; a blue one after it: red fading to blue over the first half.
  Do("grp:AddColor(1, 0, 0, 1)");
  EXPECT_EQ(grp->GetRampColor(255), 0xFFFF0000u);
  Do("grp:AddColor(0, 0, 1, 1)");
  EXPECT_EQ(grp->GetRampColor(128), 0xFF0000FFu);
  Do("grp:ClearColors()");
  EXPECT_EQ(grp->GetRampColor(0), 0xFFFFFFFFu);
  Do("grp:SetMaxC(-1)");
  EXPECT_EQ(grp->GetParticles(), nullptr);
  Do("grp:SetMaxC(3) grp:ClearParticles() grp:RecalcColors()");
  EXPECT_EQ(grp->GetMaxC(), 3);

  // Save, then Load of the same path on the same effect doubles its groups.
  Do("saved = fx:Save('doubled.p2d') and 1 or 0 loaded = fx:Load('doubled.p2d') and 1 or 0 n = fx:GroupC()");
  EXPECT_EQ(Number("saved"), 1);
  EXPECT_EQ(Number("loaded"), 1);
  EXPECT_EQ(Number("n"), 4);
  EXPECT_EQ(effect.GetName(), "doubled.p2d");

  // Wrong argument types are script errors, not crashes.
  uitest::LogCapture log;
  Do("grp:SetMaxC('many')");
  EXPECT_EQ(grp->GetMaxC(), 3);
  EXPECT_TRUE(log.Has("No matching overload")) << log.All();
}

// A script may keep an effect and its groups past the effect: once a new effect file replaced it
// or its widget is gone, a call on either is a script error that names it, not a use of freed
// memory.
TEST_F(Part2DScript, AnEffectOrGroupAScriptKeptIsAScriptErrorOnceGone) {
  for (const char* name : {"one", "two"})
    testenv::WriteFile(s_dir + "/effects/" + name + ".p2d", "Part2D = { { Image = 'spark.png', MaxC = 8 } }\n");
  const struct {
    const char* what;
    void (*end)(std::unique_ptr<ui::UIPart2DWidget>&);
  } cases[] = {
      {"another file", [](std::unique_ptr<ui::UIPart2DWidget>&) { Do("pw:SetPartFile('effects/two.p2d')"); }},
      {"widget deleted", [](std::unique_ptr<ui::UIPart2DWidget>& w) { w.reset(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = uitest::LoadKind<ui::UIPart2DWidget>("{ Size = {0.1, 0.1}, Partsys = 'effects/one.p2d' }");
    uitest::SetGlobal("pw", w.get());
    Do("keptFx = pw:GetPartsys() keptGroup = keptFx:GetGroup(0) before = keptGroup:GetMaxC()");
    EXPECT_EQ(Number("before"), 8);
    c.end(w);
    Do("local ok, err = pcall(function() return keptFx:GroupC() end) fxCall = tostring(ok) .. ' ' .. tostring(err) "
       "ok, err = pcall(function() return keptGroup:GetMaxC() end) groupCall = tostring(ok) .. ' ' .. tostring(err)");
    EXPECT_EQ(uitest::String("fxCall").rfind("false ", 0), 0u);
    EXPECT_NE(uitest::String("fxCall").find("deleted Part2D"), std::string::npos) << uitest::String("fxCall");
    EXPECT_NE(uitest::String("groupCall").find("deleted PartGroup"), std::string::npos) << uitest::String("groupCall");
  }
}

TEST_F(Part2DScript, ParticleFadeBurstsAnEffectOffTheOutline) {
  testenv::WriteFile(s_dir + "/effects/burst.p2d",
                     "Part2D = { { Image = 'spark.png', MaxC = 8, Lifespan = { 0.3, 0.3 } } }\n");
  std::unique_ptr<ui::UIWidget> root(uitest::MakeWidget(nullptr, "root", Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f)));
  ui::UIWidget* w = uitest::MakeWidget(root.get(), "w", Vec2(0.1f, 0.1f), Vec2(0.2f, 0.1f));
  uitest::SetGlobal("w", w);
  Do("AddUIPartFade(w, 0, 0.1, 1, 0, 'effects/burst.p2d', 'hits = hits + 1')");
  auto* fade = static_cast<ui::UIPartFade*>(w->GetMovers().front());
  ASSERT_NE(fade->m_pEffect, nullptr);
  EXPECT_EQ(fade->m_PerEdge, 2);
  root->Tick(0.05f);  // the delay
  root->Tick(0.05f);  // the fade out emits at once: two particles per edge
  EXPECT_EQ(fade->m_pEffect->GetGroup(0)->GetLiveC(), 8);
  root->Render(false);
  ASSERT_EQ(g.draws.size(), 1u);
  EXPECT_EQ(g.draws[0].vertices.size(), 48u);
  // The mover holds until the particles have died, then runs its script once and gives the
  // effect back to the cache.
  for (int i = 0; i < 10; ++i) root->Tick(0.05f);
  EXPECT_EQ(Number("hits"), 1);
  EXPECT_FALSE(w->HasMovers());
  EXPECT_EQ(part2d::Part2DCache::GetInstance().Find("effects/burst.p2d")->m_Free.size(), 1u);
}

}  // namespace
