// Figures and scenes drawn on a real offscreen device and read back: a one-bone figure turned,
// mirrored and scaled, a scene whose figures lie behind and in front of a panel, and a scene
// with decals and drops.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/scripthelper.h"
#include "graphics/dx8_graphics.h"
#include "scene/bg_scene.h"
#include "scene/bg_decal.h"
#include "scene/biped_anim.h"
#include "scene/vfx_drops.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"
#include "support/pixel_fixture.h"
#include "support/picture_files.h"
#include "support/test_env.h"
#include "ui/sprite_set.h"
#include "ui/ui_sprite.h"

namespace {

using math::Vec2;

using testgfx::kBack, testgfx::kRed, testgfx::kGreen, testgfx::kBlue;
constexpr uint32_t kGrey = 0xFF808080u;

class ScenePixels : public testgfx::PixelFixture {
 protected:
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    s_dir = testenv::MakeTempDir("scenepixels");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    auto solid = [](const char* name, uint32_t colour, int w, int h) {
      testenv::WriteFile(s_dir + "/" + name,
                         testpic::EncodeArgb(std::vector<uint32_t>(size_t(w * h), colour), w, h, true));
    };
    solid("red.png", kRed, 16, 64);
    solid("green.png", kGreen, 16, 64);
    solid("blue.png", kBlue, 64, 64);
    solid("grey.png", kGrey, 64, 64);
    // One bone pointing left from the anchor; visible in both of its keys.
    testenv::WriteFile(s_dir + "/anim/redbone.sbp", R"(
AnimationData = { { Name = "b", DefaultImg = "red.png",
  Frames = { { Pos = { 0, 0 }, Rot = 90 }, { Pos = { 0, 0 }, Rot = 90 } } } }
)");
    testenv::WriteFile(s_dir + "/anim/greenbone.sbp", R"(
AnimationData = { { Name = "b", DefaultImg = "green.png",
  Frames = { { Pos = { -32, 0 }, Rot = 0 }, { Pos = { 32, 32 }, Rot = 0 } } } }
)");
  }

  template <typename Draw>
  void Frame(Draw draw) {
    Begin();
    draw();
    End();
  }

  static inline std::string s_dir;
};

::testing::AssertionResult Near(uint32_t a, uint32_t b) { return testenv::NearColour(a, b, 3); }

TEST_F(ScenePixels, FigureDrawsItsBoneTurnedMirroredAndScaled) {
  bones::Biped fig;
  ASSERT_TRUE(fig.SetAnimation("anim/redbone.sbp", false));
  EXPECT_TRUE(fig.LoadImages());
  fig.m_Pos = Vec2(0.5f, 0.5f);  // anchor at pixel (512, 384)
  Frame([&] { fig.Render(Vec2(0.0f, 0.0f)); });
  // Turned 90 degrees the 64-pixel bone runs left of the anchor, 16 pixels thick.
  EXPECT_TRUE(Near(At(512 - 10, 384), kRed));
  EXPECT_TRUE(Near(At(512 - 60, 384 + 6), kRed));
  EXPECT_TRUE(Near(At(512 - 70, 384), kBack));
  EXPECT_TRUE(Near(At(512 + 10, 384), kBack));
  EXPECT_TRUE(Near(At(512 - 30, 384 + 12), kBack));

  fig.SetFlipped(true);
  fig.m_Scale = 2.0f;
  Frame([&] { fig.Render(Vec2(0.0f, 0.0f)); });
  EXPECT_TRUE(Near(At(512 - 10, 384), kBack));
  EXPECT_TRUE(Near(At(512 + 120, 384 + 14), kRed));  // 128 long, 32 thick
  EXPECT_TRUE(Near(At(512 + 136, 384), kBack));

  // The offset moves the whole figure.
  Frame([&] { fig.Render(Vec2(0.25f, 0.0f)); });
  EXPECT_TRUE(Near(At(256 + 60, 384), kRed));
  EXPECT_TRUE(Near(At(512 + 60, 384), kBack));
}

TEST_F(ScenePixels, ElementsBehindAndInFrontOfAPanel) {
  background::BGScene scene;
  testenv::WriteFile(s_dir + "/menu.lua", R"(
BGScene = {
  Info = { BackgroundImg = "blue.png" },
  Background = {
    { Type = "biped", Biped = "redbone", Pos = { 0.42, 0.5 }, Sort = -1 },
    { Type = "biped", Biped = "greenbone", Pos = { 0.6, 0.5 }, Sort = 1 },
  },
}
)");
  ASSERT_TRUE(scene.Load("menu.lua"));
  ASSERT_EQ(scene.GetBehind().size(), 1u);
  ASSERT_EQ(scene.GetFront().size(), 1u);
  // One 64-pixel picture stretched as one tile over the scene's one screen.
  scene.SetGrid(1, 1, Vec2(1.0f, 1.0f));
  scene.SetTile(0, 0, "blue.png", 0);
  ui::UISprite panel;
  panel.Create("grey.png", Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f), false);
  panel.SetPlacement(Vec2(0.375f, 0.375f), Vec2(0.25f, 0.25f), 0.0f, 0xFFFFFFFFu);
  scene.Update(0.0f);
  Frame([&] {
    scene.RenderBack(1.0f);
    panel.Render();
    scene.RenderFront(1.0f);
  });
  // The red figure's anchor is the centre of its element, its bone runs 64 pixels left.
  const background::BGElement& red = *scene.GetBehind()[0];
  const int redX = int((red.m_Pos.x + red.m_Size.x * 0.5f) * 1024.0f);
  const int redY = int((red.m_Pos.y + red.m_Size.y * 0.5f) * 768.0f);
  EXPECT_TRUE(Near(At(redX - 60, redY), kRed));    // outside the panel
  EXPECT_TRUE(Near(At(redX - 4, redY), kGrey));     // covered by the panel
  EXPECT_TRUE(Near(At(100, 100), kBlue));          // the background tile
  EXPECT_TRUE(Near(At(512, 300), kGrey));          // the panel
  // The green figure stands up from its anchor over the panel.
  const background::BGElement& green = *scene.GetFront()[0];
  const int greenX = int((green.m_Pos.x + green.m_Size.x * 0.5f) * 1024.0f) - 32;
  const int greenY = int((green.m_Pos.y + green.m_Size.y * 0.5f) * 768.0f);
  ASSERT_GT(greenY - 40, 288);
  ASSERT_LT(greenX, 640);
  EXPECT_TRUE(Near(At(greenX, greenY - 40), kGreen));
  EXPECT_TRUE(Near(At(greenX, greenY + 10), kGrey));
}

TEST_F(ScenePixels, DecalsAndDropsOverTheBackground) {
  constexpr uint32_t kWhite = 0xFFFFFFFFu;
  testenv::WriteFile(s_dir + "/white.png", testpic::EncodeArgb(std::vector<uint32_t>(32 * 32, kWhite), 32, 32, true));
  // Two frames of 16 x 32 pixels.
  ASSERT_NE(ui::SpriteSet::GetInstance().CreateSprite("white_drop", "white.png", 2, 0.1f, false, false, 0, 0, false),
            nullptr);
  vfx::RegisterVFXDropComponent(48);
  testenv::WriteFile(s_dir + "/decals.lua", R"(
BGScene = {
  Background = {
    { Type = "decal", SpriteImg = "red.png", Pos = { 0.1, 0.1 }, Size = { 0.1, 0.1 }, Sort = -1 },
    { Type = "glowdecal", SpriteImg = "green.png", Pos = { 0.5, 0.1 }, Size = { 0.1, 0.1 }, Sort = -1 },
    { Type = "rotdecal", SpriteImg = "red.png", Pos = { 0.1, 0.7 }, Size = { 0.1, 0.02 }, Rotation = 90 },
    { Type = "VFXDrop", Pos = { 0.2, 0.4 }, Size = { 0.2, 0.6 }, DropSprite = "white_drop",
      From = { 0.3, 0.5 }, To = { 0.3, 0.9 }, Acceleration = 1, Frequency = 10 },
    { Type = "VFXDrop", Pos = { 0.6, 0.4 }, Size = { 0.2, 0.2 }, SplashSprite = "white_drop",
      From = { 0.7, 0.5 }, To = { 0.7, 0.5 }, Acceleration = 1, Frequency = 10 },
  },
}
)");
  background::BGScene scene;
  ASSERT_TRUE(scene.Load("decals.lua"));
  ASSERT_EQ(scene.GetFront().size(), 3u);
  scene.SetGrid(1, 1, Vec2(1.0f, 1.0f));
  scene.SetTile(0, 0, "blue.png", 0);
  for (const auto& e : scene.GetFront())
    if (auto* fx = dynamic_cast<background::BGDropFX*>(e.get())) fx->m_Drops.m_Timer = 10.5f;  // one drop each
  scene.Update(0.01f);
  auto* glow = static_cast<background::BGDecal*>(scene.GetBehind()[1].get());
  glow->m_Phase = 1.0f;  // alpha sin(1.57) x 0.25 + 0.75: nearly 1
  Frame([&] {
    scene.RenderBack(1.0f);
    scene.RenderFront(1.0f);
  });
  EXPECT_TRUE(Near(At(150, 110), kRed));
  EXPECT_TRUE(Near(At(563, 115), 0xFF00FFFFu));  // green added onto blue
  EXPECT_TRUE(Near(At(300, 110), kBlue));
  // The rotating decal turned upright: 8 pixels wide and 100 high around its centre.
  EXPECT_TRUE(Near(At(153, 545), kRed));
  EXPECT_TRUE(Near(At(153 + 20, 545), kBlue));
  // A falling drop just below its origin, a splash at the other effect's target.
  EXPECT_TRUE(Near(At(307, 386), kWhite));
  EXPECT_TRUE(Near(At(307, 420), kBlue));
  EXPECT_TRUE(Near(At(717, 384), kWhite));
  EXPECT_TRUE(Near(At(740, 384), kBlue));
}

}  // namespace
