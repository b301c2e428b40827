// Sprite sets ("sprites.lua") and widget skins ("Skin" tables): loading, frames, animation
// timing, the nine-slice placement and the size rule.
#include "ui/sprite_set.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_skin.h"
#include "ui/ui_sprite.h"
#include "ui/ui_widget.h"

namespace {

using math::Vec2;

using testenv::LogCapture;

class SpriteSetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("spriteset");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }
  void TearDown() override {
    ui::SpriteSet::GetInstance().Clear();
    ui::GetUISkins().Clear();
  }
  void Write(const std::string& name, const std::string& text) { testenv::WriteFile(s_dir + "/" + name, text); }

  fakegfx::FakeGraphics g;
  static std::string s_dir;
};
std::string SpriteSetTest::s_dir;

TEST_F(SpriteSetTest, LoadsEntriesSkipsIncompleteOnesAndReportsProblems) {
  LogCapture log;
  Write("sprites.lua", R"(
Sprites = {
  { Name = "Walk", ImageFile = "walk.png", SpriteC = 4, FrameTime = 20 },
  { Name = "Drop", ImageFile = "drop.png", SpriteC = -4, ClipX = 16, FlipU = true, Force = 1 },
  { Name = "NoCount", ImageFile = "x.png" },
  { Name = "", ImageFile = "x.png", SpriteC = 1 },
  { Name = "walk", ImageFile = "other.png", SpriteC = 1 },
  "not a table",
}
)");
  int calls = 0;
  ui::GetUIMan().m_pLoadCallback = [](void* n) { ++*static_cast<int*>(n); };
  ui::GetUIMan().m_pLoadCallbackData = &calls;
  ui::SpriteSet& set = ui::SpriteSet::GetInstance();
  set.Load("sprites.lua");
  ui::GetUIMan().m_pLoadCallback = nullptr;
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(set.Count(), 2u);
  EXPECT_EQ(log.Count("Duplicate sprite found walk(other.png). Already exists as (walk.png"), 1);

  ui::SpriteInstance* walk = set.GetSprite("WALK");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->m_FrameCount, 4);
  EXPECT_FLOAT_EQ(walk->m_FrameTime, 0.05f);
  EXPECT_FALSE(walk->m_Stacked);
  Vec2 a, b;
  walk->GetFrameUVs(1, a, b);
  EXPECT_FLOAT_EQ(a.x, 0.25f);
  EXPECT_FLOAT_EQ(b.x, 0.5f);
  EXPECT_FLOAT_EQ(b.y, 1.0f);
  walk->GetFrameUVs(5, a, b);  // wraps
  EXPECT_FLOAT_EQ(a.x, 0.25f);

  ui::SpriteInstance* drop = set.GetSprite("Drop");
  ASSERT_NE(drop, nullptr);
  EXPECT_TRUE(drop->m_Stacked);
  // 16 of 256 pixels clipped at the right, then mirrored.
  EXPECT_FLOAT_EQ(drop->m_UV1.x, 0.9375f);
  EXPECT_FLOAT_EQ(drop->m_UV2.x, 0.0f);
  drop->GetFrameUVs(2, a, b);
  EXPECT_FLOAT_EQ(a.y, 0.5f);
  EXPECT_FLOAT_EQ(b.y, 0.75f);
  EXPECT_TRUE(g.surface.GetKeepLoaded());

  Write("broken.lua", "Sprites = {");
  set.Load("broken.lua");
  EXPECT_EQ(log.Count("Unable to load Sprite set broken.lua!"), 1);
  g.loadable = false;
  Write("missing.lua", R"(Sprites = { { Name = "Gone", ImageFile = "gone.png", SpriteC = 1 } })");
  set.Load("missing.lua");
  EXPECT_EQ(log.Count("Missing Sprite Gone : gone.png"), 1);
  EXPECT_EQ(set.GetSprite("Gone"), nullptr);
}

TEST_F(SpriteSetTest, AnimationTiming) {
  ui::SpriteSet& set = ui::SpriteSet::GetInstance();
  ui::SpriteInstance* e = set.CreateSprite("Anim", "anim.png", 4, 0.05f, false, false, 0.0f, 0.0f, false);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(set.CreateSprite("ANIM", "anim.png", 1, 0.1f, false, false, 0.0f, 0.0f, false), nullptr);
  // Looping: wraps to 0 (not the overshoot) after 0.2 s.
  int32_t runs = 0;
  float t = 0.0f;
  EXPECT_TRUE(e->Advance(runs, t, 0.15f, true));
  EXPECT_FALSE(e->Advance(runs, t, 0.07f, true));
  EXPECT_EQ(t, 0.0f);
  EXPECT_EQ(runs, 1);
  // One-shot: stops at the length, reports false exactly once.
  runs = 0;
  t = 0.0f;
  EXPECT_TRUE(e->Advance(runs, t, 0.1f, false));
  EXPECT_FALSE(e->Advance(runs, t, 0.5f, false));
  EXPECT_FLOAT_EQ(t, 0.2f);
  EXPECT_TRUE(e->Advance(runs, t, 0.1f, false));
  EXPECT_EQ(runs, 1);

  // A UI sprite showing the entry cycles its frames at the frame time.
  ui::UISprite s;
  s.SetImage("anim");
  ASSERT_EQ(s.GetSprite(), e);
  std::vector<float> us;
  for (int i = 0; i < 5; ++i) {
    s.Update(0.05f);
    us.push_back(s.m_UV1.x);
  }
  EXPECT_FLOAT_EQ(us[0], 0.0f);
  EXPECT_FLOAT_EQ(us[1], 0.25f);
  EXPECT_FLOAT_EQ(us[2], 0.5f);
  EXPECT_FLOAT_EQ(us[3], 0.75f);
  EXPECT_FLOAT_EQ(us[4], 0.0f);
  // One frame of a 256x256 strip of four on a 1024x768 screen.
  Vec2 fs = e->GetFrameSize();
  EXPECT_FLOAT_EQ(fs.x, 64.0f / 1024.0f);
  EXPECT_FLOAT_EQ(fs.y, 256.0f / 768.0f);
}

// Nine 32 x 32 slices in state 0; state 1 is a missing picture.
const char* const kSkin = R"(
Skin = {
  { Name = "Frame", MouseOff = { TL = "tl.png", TC = "tc.png", TR = "tr.png", CL = "cl.png", CC = "cc.png",
                                 CR = "cr.png", BL = "bl.png", BC = "bc.png", BR = "br.png" },
    MouseOver = "over_missing.png" },
  { Name = "Flat", MouseOff = "flat.png", ClampSize = false },
  { Name = "frame", MouseOff = "dup.png" },
}
)";

TEST_F(SpriteSetTest, NineSliceSkinPlacesItsPieces) {
  g.loadWidth = g.loadHeight = 32;
  Write("test.skin", kSkin);
  ui::LoadUISkins("test.skin");
  ASSERT_EQ(ui::GetUISkins().Count(), 2u);
  std::unique_ptr<ui::UISkinElement> e(ui::UISkinElement::Create("frame"));
  ASSERT_NE(e->GetData(), nullptr);
  const Vec2 c(32.0f / 1024.0f, 32.0f / 768.0f);
  EXPECT_FLOAT_EQ(e->GetData()->GetCellSize(0).x, c.x);

  struct Case {
    Vec2 size;
    size_t pieces;
  } cases[] = {
      {Vec2(10 * c.x, 5 * c.y), 9},    // all nine
      {Vec2(1.5f * c.x, 5 * c.y), 6},  // narrower than two cells: no middle column
      {Vec2(c.x, 5 * c.y), 3},         // one cell wide: the left column only
  };
  for (const Case& k : cases) {
    g.draws.clear();
    e->Render(0, Vec2(0.1f, 0.1f), k.size, 0xFFFFFFFFu);
    EXPECT_EQ(g.draws.size(), k.pieces) << k.size.x;
  }
  // The bottom-right corner sits flush with the rectangle's corner, at its native size.
  g.draws.clear();
  e->Render(0, Vec2(0.1f, 0.1f), Vec2(10 * c.x, 5 * c.y), 0xFFFFFFFFu);
  float maxX = 0.0f, maxY = 0.0f, minX = 1e9f;
  for (auto& v : g.draws.back().vertices) {
    maxX = std::max(maxX, v.x);
    maxY = std::max(maxY, v.y);
    minX = std::min(minX, v.x);
  }
  EXPECT_NEAR(maxX, (0.1f + 10 * c.x) * 1024.0f, 1.0f);
  EXPECT_NEAR(maxY, (0.1f + 5 * c.y) * 768.0f, 1.0f);
  EXPECT_NEAR(maxX - minX, 32.0f, 1.0f);

  // Size rule: (0, 0) gives three cells; 2.5 cells become 3.
  Vec2 s = e->ApplySizeRule(Vec2(0.0f, 0.0f));
  EXPECT_FLOAT_EQ(s.x, 3 * c.x);
  s = e->ApplySizeRule(Vec2(2.5f * c.x, 2.5f * c.y));
  EXPECT_FLOAT_EQ(s.x, 3 * c.x);
  EXPECT_FLOAT_EQ(s.y, 3 * c.y);
  std::unique_ptr<ui::UISkinElement> flat(ui::UISkinElement::Create("Flat"));
  EXPECT_FLOAT_EQ(flat->ApplySizeRule(Vec2(0.5f, 0.5f)).x, 0.5f);
  std::unique_ptr<ui::UISkinElement> none(ui::UISkinElement::Create("nothing"));
  g.draws.clear();
  none->Render(0, Vec2(), Vec2(0.5f, 0.5f), 0xFFFFFFFFu);
  EXPECT_TRUE(g.draws.empty());
  EXPECT_FLOAT_EQ(none->ApplySizeRule(Vec2(0.0f, 0.0f)).x, 0.0f);
}

TEST_F(SpriteSetTest, MissingStateDrawsTheOffStateAndWidgetsUseSkins) {
  g.loadWidth = g.loadHeight = 32;
  Write("test.skin", kSkin);
  ui::LoadUISkins("test.skin");
  g.loadable = true;
  std::unique_ptr<ui::UISkinElement> e(ui::UISkinElement::Create("Frame"));
  // "over_missing.png" loaded too (the fake loads everything): make state 1 empty by hand.
  e->GetData()->m_States[1].sprites[ui::UISkinData::kSingle].Release();
  g.draws.clear();
  e->Render(1, Vec2(0.1f, 0.1f), Vec2(0.5f, 0.5f), 0xFFFFFFFFu);
  EXPECT_EQ(g.draws.size(), 9u);

  // A widget whose panel entry names the skin gets three cells from a zero size.
  Write("skinned.ui", "Panel = { Name = 'S', SkinElement = 'Frame' }");
  ui::UIWidget* p = ui::GetUIMan().AddPanel("skinned.ui");
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->GetSize().x, 3 * 32.0f / 1024.0f);
  g.draws.clear();
  ui::GetUIMan().Render();
  EXPECT_EQ(g.draws.size(), 9u);
  ui::GetUIMan().Shutdown();
}

}  // namespace
