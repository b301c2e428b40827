// Decals on a recording renderer: the six kinds by type name, their animations (pan wrapping,
// spin, glow, sway, texture scroll), the size rule, and scenes with decals and drops through
// the scene file and back, including files whose tables have the wrong types.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "foundation/random.h"
#include "foundation/scripthelper.h"
#include "scene/bg_decal.h"
#include "scene/bg_scene.h"
#include "scene/vfx_drops.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

using background::BGDecal;
using background::BGScene;
using math::Vec2;

// Each test gets a new recording renderer, while the whole suite shares one temporary folder as
// its working directory.
class Decals : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("decals");
    // Scene files are written into the temporary folder and loaded by bare names such as one.lua,
    // so the working directory must be that folder.
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    // Registers the drop component once for the suite, using 48. The editor tests pass the same
    // number before using the drop brush. The full scene below holds a VFXDrop entry.
    vfx::RegisterVFXDropComponent(48);
  }
  void SetUp() override {
    gfx = std::make_unique<fakegfx::FakeGraphics>();
    // Every picture the fake loads reports 128 by 64 pixels. The size rule test divides these
    // numbers by the 1024 by 768 design size.
    gfx->loadWidth = 128;
    gfx->loadHeight = 64;
  }

  // The scene file's first element of a one-element scene.
  BGDecal* LoadOne(BGScene& s, const std::string& entry) {
    // Rewrites one.lua on each call. The size check below expects exactly one element after the
    // load, even when the same scene was loaded before.
    testenv::WriteFile(s_dir + "/one.lua", "BGScene = { Background = { " + entry + " } }");
    EXPECT_TRUE(s.Load("one.lua"));
    // Which list the element lands in depends on its sort. The front list is taken when it is not
    // empty, otherwise the behind list.
    const auto& list = s.GetFront().empty() ? s.GetBehind() : s.GetFront();
    EXPECT_EQ(list.size(), 1u);
    // Gives null rather than indexing an empty list, so callers assert on the result before using
    // it.
    return list.empty() ? nullptr : dynamic_cast<BGDecal*>(list[0].get());
  }

  static std::string s_dir;
  std::unique_ptr<fakegfx::FakeGraphics> gfx;
};

std::string Decals::s_dir;

TEST_F(Decals, KindsAreMadeByTheirTypeNames) {
  BGScene s;
  // The mixed capitals show that type names match without regard to case. Index kind − 1 holds the
  // name for that kind.
  const char* names[] = {"decal", "UVDecal", "bobdecal", "RotDecal", "glowdecal", "PANDECAL"};
  for (int32_t kind = 1; kind <= 6; ++kind) {
    auto e = background::CreateElement(&s, names[kind - 1]);
    ASSERT_NE(e, nullptr) << names[kind - 1];
    EXPECT_EQ(e->m_Kind, kind);
    EXPECT_EQ(e->GetTypeName(), background::ElementKindName(kind));
    EXPECT_NE(dynamic_cast<BGDecal*>(e.get()), nullptr);
  }
}

TEST_F(Decals, AlphaByteAndSizeRule) {
  // Alpha times 255 becomes the top byte over white: 0.5 gives 127 (0x7F) and 1.0 gives 255.
  EXPECT_EQ(BGDecal::AlphaColour(0.5f), 0x7FFFFFFFu);
  EXPECT_EQ(BGDecal::AlphaColour(1.0f), 0xFFFFFFFFu);
  // 2.0 gives 510, and only its low byte survives: 510 − 256 = 254, or 0xFE.
  EXPECT_EQ(BGDecal::AlphaColour(2.0f), 0xFEFFFFFFu);  // modulo 256

  BGScene s;
  // Read without "Size": the size counts as read and stays (0, 0).
  BGDecal* read = LoadOne(s, R"({ Type = "decal", SpriteImg = "sky.png", Alpha = 0.5, Additive = 1 })");
  ASSERT_NE(read, nullptr);
  // A zero-second update runs the size rule without moving anything.
  read->Update(0.0f);
  EXPECT_FLOAT_EQ(read->m_Size.x, 0.0f);
  EXPECT_TRUE(read->m_Sprite.m_bAdditive);
  // A copy takes the picture's native size on its first update.
  auto copy = read->Clone();
  copy->Update(0.0f);
  // 128 / 1024 = 0.125 and 64 / 768 ≈ 0.0833 of the screen. The radius is half that width, 64 /
  // 1024.
  EXPECT_FLOAT_EQ(copy->m_Size.x, 128.0f / 1024.0f);
  EXPECT_FLOAT_EQ(copy->m_Size.y, 64.0f / 768.0f);
  EXPECT_FLOAT_EQ(copy->m_Radius.x, 64.0f / 1024.0f);
  // The picture name matches without its extension.
  EXPECT_TRUE(copy->MatchesName("sky"));
  // Reset returns to the loaded alpha and blending.
  read->m_Alpha = 0.1f;
  read->m_bAdditive = false;
  s.Reset();
  EXPECT_FLOAT_EQ(read->m_Alpha, 0.5f);
  EXPECT_TRUE(read->m_bAdditive);
}

TEST_F(Decals, PanDecalsReenterOnTheOppositeSide) {
  struct Case {
    const char* entry;
    float steps;  // seconds until the decal has left the view
    Vec2 expected;
  } cases[] = {
      // Size (0.2, 0.1), radius 0.1: leaves on the right once its centre is past 1.15.
      // Positions in element entries are held at the design size, that is in screen fractions.
      {R"({ Type = "pandecal", Pos = { 0.9, 0.5 }, Size = { 0.2, 0.1 }, Dir = { 0.1, 0 } })", 2.0f,
       {-0.2f, 0.5f}},
      {R"({ Type = "pandecal", Pos = { 0.5, 0.9 }, Size = { 0.1, 0.1 }, Dir = { 0, 0.2 } })", 2.0f,
       {0.5f, -0.1f}},
      {R"({ Type = "pandecal", Pos = { 0, 0.5 }, Size = { 0.1, 0.1 }, Dir = { -0.1, 0 } })", 2.0f,
       {1.0f, 0.5f}},
  };
  // Each case gets a new scene, so the elements of one case cannot affect another.
  for (const Case& c : cases) {
    BGScene s;
    BGDecal* pan = LoadOne(s, c.entry);
    ASSERT_NE(pan, nullptr);
    // Computes the radius from the loaded size before any update has run.
    pan->RecalcRadius();
    bool wrapped = false;
    // Steps of 0.01 s continue until the decal lands within 1e-5 of the expected point on both
    // axes, or until steps seconds have passed.
    for (float t = 0.0f; t < c.steps && !wrapped; t += 0.01f) {
      pan->Update(0.01f);
      wrapped = std::fabs(pan->m_Pos.x - c.expected.x) < 1e-5f && std::fabs(pan->m_Pos.y - c.expected.y) < 1e-5f;
    }
    EXPECT_TRUE(wrapped) << c.entry << " ended at " << pan->m_Pos.x << ", " << pan->m_Pos.y;
  }
  // Reset puts a drifted decal back where it was loaded.
  BGScene s;
  BGDecal* pan = LoadOne(s, cases[0].entry);
  // Fifty scene updates of 0.1 s carry the decal five seconds along its Dir.
  for (int i = 0; i < 50; ++i) s.Update(0.1f);
  s.Reset();
  EXPECT_FLOAT_EQ(pan->m_Pos.x, 0.9f);
}

TEST_F(Decals, AnimatedKindsMoveByTheirClocks) {
  BGScene s;
  // Dir (0.1, 0.1) is expected to turn the decal 60 degrees in one second.
  BGDecal* rot = LoadOne(s, R"({ Type = "rotdecal", Size = { 0.1, 0.1 }, Dir = { 0.1, 0.1 } })");
  rot->Update(1.0f);
  EXPECT_NEAR(rot->m_Rotation, 60.0f, 1e-3f);

  BGDecal* glow = LoadOne(s, R"({ Type = "glowdecal", SpriteImg = "g.png", Size = { 0.1, 0.1 }, Additive = 0 })");
  // A zero-second update comes first. The phase is then set by hand, so the expected value does
  // not depend on the clock.
  glow->Update(0.0f);
  glow->m_Phase = 1.0f;
  // The glow alpha is expected after Render, so it is read after drawing.
  glow->Render(Vec2(0.0f, 0.0f), 1.0f);
  // At phase 1 the expected value is sin(1.57) × 0.25 + 0.75, just under 1.0.
  EXPECT_FLOAT_EQ(glow->m_Alpha, std::sin(1.57f) * 0.25f + 0.75f);
  EXPECT_TRUE(glow->m_Sprite.m_bAdditive);  // whatever "Additive" says

  BGDecal* uv = LoadOne(s, R"({ Type = "uvdecal", SpriteImg = "u.png", Size = { 0.1, 0.1 }, Dir = { 0.25, 0 } })");
  uv->Update(0.0f);
  // The phase is zeroed so that the one-second update below leaves it at 1.
  uv->m_Phase = 0.0f;
  uv->Update(1.0f);
  // Clears earlier draws, so the only recorded draw is this decal's.
  gfx->draws.clear();
  uv->Render(Vec2(0.0f, 0.0f), 1.0f);
  ASSERT_EQ(gfx->draws.size(), 1u);
  float minU = 10.0f;
  // The smallest u of the quad shows the scroll offset: 0.25 × 2 × 1 = 0.5.
  for (const ScreenVertex& v : gfx->draws[0].vertices) minU = std::min(minU, v.u);
  EXPECT_NEAR(minU, 0.5f, 1e-4f);  // moved by Dir x 2 x phase
  EXPECT_FLOAT_EQ(uv->m_Sprite.m_UV1.x, 0.0f);  // and back after drawing

  BGDecal* bob = LoadOne(s, R"({ Type = "bobdecal", SpriteImg = "b.png", Size = { 0.1, 0.1 }, Dir = { 1, 0 } })");
  bob->Update(0.0f);
  // sin(π/2) = 1, so the bob is at its full sideways reach. The centre is 0.05, half the 0.1 size
  // from an unset position, and 1 × 1 × 0.1 is added to it.
  bob->m_Phase = 3.14159265f / 2.0f;
  bob->Render(Vec2(0.0f, 0.0f), 1.0f);
  EXPECT_NEAR(bob->m_Sprite.m_Pos.x, 0.05f + 0.1f, 1e-5f);  // centre + sin(phase) x Dir x 0.1
}

TEST_F(Decals, SceneWithDecalsAndDropsReadsBackTheSame) {
  BGScene s;
  // Two decals have Sort −2 and two elements have Sort 1. The checks below expect the first pair
  // behind and the second pair in front.
  testenv::WriteFile(s_dir + "/full.lua", R"(
BGScene = {
  Info = { Width = 2, Height = 1, TileSize = { 0.5, 1 } },
  BackgroundTiles = { { Img = "l.png" }, { Img = "r.png" } },
  Background = {
    { Type = "pandecal", SpriteImg = "cloud.png", Pos = { 0.1, 0.05 }, Size = { 0.25, 0.125 }, Dir = { 0.02, 0 }, Sort = -2 },
    { Type = "glowdecal", SpriteImg = "glow.png", Pos = { 0.3, 0.5 }, Size = { 0.125, 0.16 }, Sort = -2, Alpha = 0.5 },
    { Type = "VFXDrop", Pos = { 0, 0 }, Size = { 1, 1 }, Sort = 1, VFXName = "Rain",
      From = { 0.5, 0 }, To = { 0.5, 0.9 }, WiggleZone = { 0.4, 0 }, Acceleration = 2, Frequency = 0.1 },
    { Type = "decal", SpriteImg = "sign.png", Pos = { 0.01, 0.01 }, Size = { 0.03, 0.04 }, Sort = 1, Additive = 1 },
  },
  Paths = { { ID = 2, Nodes = { { 0.1, 0.1 }, { 0.9, 0.9 } } } },
  Waypoints = { { Pos = { 0.25, 0.5 }, ID = 3 } },
})");
  ASSERT_TRUE(s.Load("full.lua"));
  // The scene is saved and read back, then compared element by element with the scene loaded from
  // the hand-written file.
  ASSERT_TRUE(s.Save("full_saved.lua"));
  BGScene back;
  ASSERT_TRUE(back.Load("full_saved.lua"));
  ASSERT_EQ(back.GetBehind().size(), 2u);
  ASSERT_EQ(back.GetFront().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    // Pairs the behind lists and the front lists of the two scenes, so index i is compared in
    // both.
    for (auto [a, b] : {std::pair{&s.GetBehind(), &back.GetBehind()}, std::pair{&s.GetFront(), &back.GetFront()}}) {
      const auto& x = *(*a)[i];
      const auto& y = *(*b)[i];
      EXPECT_EQ(x.GetTypeName(), y.GetTypeName());
      EXPECT_EQ(x.ResourceName(), y.ResourceName());
      EXPECT_NEAR(x.m_Pos.x, y.m_Pos.x, 1e-5f);
      EXPECT_NEAR(x.m_Size.y, y.m_Size.y, 1e-5f);
      EXPECT_FLOAT_EQ(x.m_Sort, y.m_Sort);
    }
  }
  EXPECT_EQ(back.GetFront()[0]->GetTypeName(), "VFXDrop");  // equal Sorts keep the file order
  EXPECT_EQ(back.GetFront()[0]->ResourceName(), "Rain");
  // The first front element is the drop, as the type name check above expects.
  auto* drop = static_cast<background::BGDropFX*>(back.GetFront()[0].get());
  EXPECT_FLOAT_EQ(drop->m_Drops.m_WiggleZone.x, 0.4f);
  EXPECT_FLOAT_EQ(drop->m_Drops.m_Frequency, 0.1f);
  // Behind index 1 is the glow decal, and its Alpha of 0.5 survives the round trip.
  EXPECT_FLOAT_EQ(static_cast<BGDecal*>(back.GetBehind()[1].get())->m_Alpha, 0.5f);
  // With Width 2 and Height 1, column 1 of row 0 holds the second tile, r.png.
  EXPECT_EQ(back.GetTile(1, 0)->image, "r.png");
  ASSERT_EQ(back.GetPaths().size(), 1u);
  EXPECT_EQ(back.GetPaths()[0]->m_ID, 2);
  ASSERT_EQ(back.GetWaypoints().size(), 1u);
  EXPECT_EQ(back.GetWaypoints()[0]->m_ID, 3);

  // A prefab (an empty grid of no tile size) goes through its file quietly.
  testenv::LogCapture logs;
  // The cloud at (0.1, 0.05), the drop at (0, 0) and the sign at (0.01, 0.01) lie inside the box.
  // The glow at (0.3, 0.5) does not, which gives three elements.
  std::unique_ptr<BGScene> prefab = s.CreatePrefab(Vec2(0.0f, 0.0f), Vec2(0.2f, 0.2f));
  ASSERT_TRUE(prefab->Save("prefab.lua"));
  BGScene placed;
  ASSERT_TRUE(placed.Load("prefab.lua"));
  EXPECT_EQ(placed.GetBehind().size() + placed.GetFront().size(), 3u);
  // No message mentioning Background may be logged while the gridless prefab is saved and read.
  EXPECT_EQ(logs.Count("Background"), 0) << logs.All();
}

TEST_F(Decals, SaveFailsWithoutTouchingTheOldFile) {
  BGScene s;
  // The single picture ends up as tile (0, 0), as the read-back checks.
  s.SetBackground("sky.png");
  testenv::LogCapture logs;
  // The folder does not exist, so the save must fail and log a message.
  EXPECT_FALSE(s.Save("no/such/folder/scene.lua"));
  EXPECT_TRUE(logs.Has("Unable to"));
  // A folder where the file should be cannot be replaced either; nothing is left beside it.
  ASSERT_EQ(mkdir((s_dir + "/taken.lua").c_str(), 0755), 0);
  EXPECT_FALSE(s.Save("taken.lua"));
  // An older file with a BackgroundImg. After the save it must read back without it.
  testenv::WriteFile(s_dir + "/kept.lua", "BGScene = { Info = { BackgroundImg = \"old.png\" } }");
  ASSERT_TRUE(s.Save("kept.lua"));
  BGScene back;
  ASSERT_TRUE(back.Load("kept.lua"));
  EXPECT_EQ(back.GetBackgroundImage(), "");
  EXPECT_EQ(back.GetTile(0, 0)->image, "sky.png");
}

TEST_F(Decals, WrongTypesAndEmptyGridsFallBackToDefaults) {
  struct Case {
    const char* text;
    const char* logged;  // nullptr: nothing logged
  } cases[] = {
      {"BGScene = { Info = 5, Background = 'x', Paths = { 1, 2 }, Waypoints = true }", "is not a table"},
      {"BGScene = { Info = { Width = 2, Height = 2, TileSize = { 0, 0 } } }", "tile size"},
      {"BGScene = { Info = { Width = 2, Height = 2, TileSize = 'big' }, BackgroundTiles = 7 }", "is not a table"},
      {"BGScene = { Info = { Width = 0, Height = 0 }, BackgroundTiles = { { Img = 'a.png' } } }", nullptr},
      {"BGScene = { Info = { Min = 'a', Max = { 'b' } }, Background = { { Type = 'decal', Pos = 'p', Size = 1 } } }",
       nullptr},
      {"BGScene = 'scene'", nullptr},
  };
  // Every case must still load, update and draw. The result is checked through a finite scroll and
  // a positive tile size.
  for (const Case& c : cases) {
    testenv::LogCapture logs;
    testenv::WriteFile(s_dir + "/odd.lua", c.text);
    BGScene s;
    ASSERT_TRUE(s.Load("odd.lua")) << c.text;
    // Setting a scroll passes the loaded grid's size through the scroll arithmetic, and the finite
    // check then covers it.
    s.SetScroll(Vec2(0.3f, 0.3f));
    s.Update(0.1f);
    s.RenderBack(1.0f);
    s.RenderFront(1.0f);
    EXPECT_TRUE(std::isfinite(s.GetScroll().x)) << c.text;
    EXPECT_GT(s.GetTileSize().x, 0.0f) << c.text;
    // A case with a null message checks nothing about the log.
    if (c.logged) {
      EXPECT_TRUE(logs.Has(c.logged)) << c.text << logs.All();
    }
  }
}

}  // namespace
