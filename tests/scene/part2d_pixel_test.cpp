// A particle group drawn on a real offscreen device: additive quads add up where they overlap.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "graphics/dx8_graphics.h"
#include "scene/part2d.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"
#include "support/picture_files.h"
#include "support/test_env.h"

namespace {

using math::Vec2;

constexpr uint32_t kBack = 0xFF202020u;

TEST(Part2DPixels, AdditiveParticlesAddUp) {
  SDL_Window* window = testgfx::OpenWindow("part2d");
  ASSERT_NE(window, nullptr);
  const std::string dir = testenv::MakeTempDir("part2dpixels");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  testenv::WriteFile(dir + "/white.png", testpic::EncodeArgb(std::vector<uint32_t>(8 * 8, 0xFFFFFFFFu), 8, 8, true));
  Dx8Graphics* g = testgfx::CreateDevice(window);
  ASSERT_NE(g, nullptr);
  std::vector<uint32_t> px;
  {
    part2d::Part2D effect;
    part2d::PartGroup* group = effect.CreateGroup();
    group->SetImage("white.png");
    group->SetAdditive(true);
    group->SetLockSize(true);
    group->SetLifespan(Vec2(5.0f, 5.0f));
    group->SetSize(Vec2(0.1f, 0.1f), Vec2(0.1f, 0.1f), Vec2(0.1f, 0.1f), Vec2(0.1f, 0.1f));
    group->AddColor(1.0f, 0.0f, 0.0f, 0.5f);
    for (float x : {0.4f, 0.45f}) {
      part2d::Particle* p = group->SpawnParticle(Vec2(x, 0.5f));
      ASSERT_NE(p, nullptr);
      p->m_Dir = Vec2(0.0f, 1.0f);
    }
    ASSERT_TRUE(g->BeginFrame());
    g->Clear(kBack, 1.0f, 0, 1, 0, 0);
    g->SetDefaultRenderStates();
    PixelSnapping = false;
    EXPECT_TRUE(effect.Render(Vec2(0.0f, 0.0f), 1.0f, Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f)));
    g->EndFrame();
    px = testgfx::ReadBackBuffer(g);
  }
  auto at = [&](float x, float y) { return px[size_t(y * 768.0f) * 1024 + size_t(x * 1024.0f)]; };
  // Half of red added to the background once, then twice (saturated), and nothing outside.
  EXPECT_TRUE(testenv::NearColour(at(0.37f, 0.5f), 0xFF9F2020u, 4));
  EXPECT_TRUE(testenv::NearColour(at(0.425f, 0.5f), 0xFFFF2020u, 4));
  EXPECT_TRUE(testenv::NearColour(at(0.48f, 0.5f), 0xFF9F2020u, 4));
  EXPECT_TRUE(testenv::NearColour(at(0.2f, 0.5f), kBack, 1));
  EXPECT_TRUE(testenv::NearColour(at(0.425f, 0.6f), kBack, 1));  // beyond the quads' length
  testgfx::DestroyDevice(g);
  testgfx::CloseWindow(window);
}

}  // namespace
