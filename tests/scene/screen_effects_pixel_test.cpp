// The light layer and a lightning bolt on a real offscreen device: what reaches the screen is
// read back from the back buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/crt_rand.h"
#include "foundation/random.h"
#include "graphics/dx8_image_cache.h"
#include "graphics/graphics.h"
#include "scene/light_layer.h"
#include "scene/lightning.h"
#include "support/log_capture.h"
#include "support/pixel_fixture.h"
#include "support/picture_files.h"
#include "support/test_env.h"

namespace {

using math::Vec2;

constexpr uint32_t kBack = 0xFFC08040u;

class ScreenEffectPixels : public testgfx::PixelFixture {
 protected:
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    const std::string dir = testenv::MakeTempDir("screen_effects");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // White, opaque pictures: the light and the bolt's texture.
    testenv::WriteFile(dir + "/effects/light.png",
                       testpic::EncodeArgb(std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu), 64, 64, true));
    std::vector<uint32_t> glow(64 * 64);
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) glow[y * 64 + x] = ((x * 4 + 3) << 24) | ((y * 4) << 16) | ((x * y) & 0xFFu) << 8 | 0xC0u;
    testenv::WriteFile(dir + "/effects/glow.png", testpic::EncodeArgb(glow, 64, 64, true));
    testenv::WriteFile(dir + "/effects/lightning.png",
                       testpic::EncodeArgb(std::vector<uint32_t>(32 * 32, 0xFFFFFFFFu), 32, 32, true));
  }

  void SetUp() override {
    PixelFixture::SetUp();
    CrtSrand(1);
    math::Random::GetInstance().Seed(1);
  }
  void Begin() { PixelFixture::Begin(kBack); }
  // The screen multiplied by the layer's whole target, filtered, without the composite's shortcut.
  void MultiplyByWholeTarget(vfx::LightLayer& layer) {
    Begin();
    g->SetTextureFiltering(true);
    ScreenVertex v[6];
    BuildQuad(v, 0x80808080u, Vec2(0, 0), Vec2(1, 1), Vec2(0, 0), Vec2(1.0f, 0.75f));
    layer.GetTarget()->Bind(0);
    g->SetRenderState(Graphics::AlphaTest, 0);
    g->SetRenderState(Graphics::SrcBlend, Graphics::DestColor);
    g->SetRenderState(Graphics::DestBlend, Graphics::SrcColor);
    g->DrawVertices(v, 6, Graphics::TriangleList);
    End();
  }
};

TEST_F(ScreenEffectPixels, ALightShinesThroughTheDarkAmbient) {
  testenv::LogCapture log;
  vfx::LightLayer layer;
  layer.Create(1024, 1024, 32);
  // 64 x 64 pixels centred on (512, 384).
  layer.AddLight("effects/light.png", Vec2(0.5f, 0.5f), 0xFFFFFFFFu, true);
  // A second light off screen is skipped.
  layer.AddLight("effects/light.png", Vec2(1.5f, 0.5f), 0xFFFFFFFFu, true);
  // The lights go into the target outside the frame.
  layer.RenderLights(Vec2(0, 0), 1.0f);
  Begin();
  layer.Composite();
  End();
  EXPECT_FALSE(log.Has("Unable to")) << log.All();
  // Lit: the screen keeps its colour.
  EXPECT_TRUE(testenv::NearColour(At(512, 384), kBack, 3));
  EXPECT_TRUE(testenv::NearColour(At(490, 360), kBack, 3));
  // Elsewhere the screen is multiplied by 9/255.
  const uint32_t dark = 0xFF060402u;
  EXPECT_TRUE(testenv::NearColour(At(100, 100), dark, 2));
  EXPECT_TRUE(testenv::NearColour(At(560, 384), dark, 2));
  EXPECT_TRUE(testenv::NearColour(At(1000, 700), dark, 2));
}

// The target lies texel on pixel over the screen and holds the ambient colour outside the lights:
// the composite gives exactly the pixels of the whole target drawn with the renderer's filtering.
TEST_F(ScreenEffectPixels, TheCompositeIsTheFilteredTargetPixelForPixel) {
  vfx::LightLayer layer;
  layer.Create(1024, 1024, 32);
  layer.m_AmbientColor = 0x7D8C5A2Eu;
  layer.AddLight("effects/glow.png", Vec2(0.3137f, 0.4711f), 0xFFFFE0C0u, true);
  layer.AddLight("effects/glow.png", Vec2(0.7f, 0.55f), 0xC0FFFFFFu, true);
  layer.RenderLights(Vec2(0, 0), 1.0f);
  Begin();
  layer.Composite();
  End();
  const std::vector<uint32_t> composited = px;
  MultiplyByWholeTarget(layer);
  size_t differ = 0;
  for (size_t i = 0; i < px.size(); ++i) differ += px[i] != composited[i];
  EXPECT_EQ(differ, 0u);
  EXPECT_NE(At(321, 362), At(100, 100));  // lit against dark
}

// Frame after frame only the last lights' area is cleared again: a layer whose lights moved, went
// out and came back, or whose ambient changed, holds and composites exactly what one drawn once does.
TEST_F(ScreenEffectPixels, LightsMovedOverFramesLeaveNothingBehind) {
  // The composite, then the whole target drawn over the screen as a renderer without the
  // composite's shortcut would.
  auto composite = [&](vfx::LightLayer& layer) {
    Begin();
    layer.Composite();
    End();
    std::vector<uint32_t> both = px;
    MultiplyByWholeTarget(layer);
    both.insert(both.end(), px.begin(), px.end());
    return both;
  };
  auto fresh = [&](Vec2 at, uint32_t ambient) {
    vfx::LightLayer layer;
    layer.Create(1024, 1024, 32);
    layer.m_AmbientColor = ambient;
    layer.AddLight("effects/glow.png", at, 0xFFFFE0C0u, true);
    layer.RenderLights(Vec2(0, 0), 1.0f);
    return composite(layer);
  };
  vfx::LightLayer layer;
  layer.Create(1024, 1024, 32);
  layer.m_AmbientColor = 0x7D8C5A2Eu;
  vfx::Light* light = layer.AddLight("effects/glow.png", Vec2(0.2f, 0.3f), 0xFFFFE0C0u, true);
  layer.RenderLights(Vec2(0, 0), 1.0f);
  struct Step {
    Vec2 at;
    bool enabled;
    uint32_t ambient;
  };
  const Step steps[] = {
      {Vec2(0.25f, 0.32f), true, 0x7D8C5A2Eu},  // overlapping the last place
      {Vec2(0.8f, 0.7f), true, 0x7D8C5A2Eu},    // far away
      {Vec2(0.8f, 0.7f), false, 0x7D8C5A2Eu},   // out
      {Vec2(0.5f, 0.5f), true, 0x7D8C5A2Eu},    // back elsewhere
      {Vec2(0.5f, 0.5f), true, 0x7D191919u},    // the ambient changed
      {Vec2(1.0f, 0.98f), true, 0x7D191919u},   // over the corner
      {Vec2(0.1f, 0.1f), true, 0x7D191919u},
  };
  for (const Step& step : steps) {
    light->m_X = step.at.x;
    light->m_Y = step.at.y;
    light->m_bEnabled = step.enabled;
    layer.m_AmbientColor = step.ambient;
    layer.RenderLights(Vec2(0, 0), 1.0f);
    if (!step.enabled) continue;
    const std::vector<uint32_t> moved = composite(layer);
    const std::vector<uint32_t> once = fresh(step.at, step.ambient);
    size_t differ = 0;
    for (size_t i = 0; i < once.size(); ++i) differ += once[i] != moved[i];
    EXPECT_EQ(differ, 0u) << "light at " << step.at.x << ", " << step.at.y;
  }
}

TEST_F(ScreenEffectPixels, ALayerWithoutLightsBlacksTheScreenOut) {
  vfx::LightLayer layer;
  layer.Create(1024, 1024, 32);
  layer.RenderLights(Vec2(0, 0), 1.0f);
  Begin();
  layer.Composite();
  End();
  EXPECT_TRUE(testenv::NearColour(At(512, 384), 0xFF000000u, 1));
  EXPECT_TRUE(testenv::NearColour(At(10, 10), 0xFF000000u, 1));
}

TEST_F(ScreenEffectPixels, ABoltIsDrawnAlongItsLine) {
  testenv::LogCapture log;
  vfx::Lightning fx(0);
  fx.m_BranchChance = 0;
  fx.m_InitialOffset = 0.0f;
  fx.m_Thickness = 3.0f;
  fx.m_Color[0] = 0.5f;
  fx.m_Color[1] = 0.75f;
  fx.m_Color[2] = 1.0f;
  fx.AddBolt(Vec2(0.5f, 0.1f), Vec2(0.5f, 0.9f), nullptr, 0);
  Begin();
  fx.Render(Vec2(0, 0), 1.0f);
  End();
  EXPECT_FALSE(log.Has("Unable to")) << log.All();
  // The jitter moves the bolt two to three pixels right and down; it is six pixels wide.
  const uint32_t bolt = 0xFF80BFFFu;
  for (int y : {120, 384, 680}) {
    EXPECT_TRUE(testenv::NearColour(At(514, y), bolt, 3)) << y;
    EXPECT_TRUE(testenv::NearColour(At(500, y), kBack, 0)) << y;
    EXPECT_TRUE(testenv::NearColour(At(530, y), kBack, 0)) << y;
  }
  EXPECT_TRUE(testenv::NearColour(At(514, 40), kBack, 0));
  EXPECT_TRUE(testenv::NearColour(At(514, 730), kBack, 0));
}

}  // namespace
