// A particle group drawn on a real offscreen device: additive quads add up where they overlap;
// groups of one picture drawn together give the pixels of each drawn alone.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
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

// The cleared background, also the value that marks a pixel as not drawn.
constexpr uint32_t kBack = 0xFF202020u;

TEST(Part2DPixels, AdditiveParticlesAddUp) {
  SDL_Window* window = testgfx::OpenWindow("part2d");
  ASSERT_NE(window, nullptr);
  const std::string dir = testenv::MakeTempDir("part2dpixels");
  // The picture is written to a new temporary directory and opened by its bare name from there.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  testenv::WriteFile(dir + "/white.png", testpic::EncodeArgb(std::vector<uint32_t>(8 * 8, 0xFFFFFFFFu), 8, 8, true));
  Dx8Graphics* g = testgfx::CreateDevice(window);
  ASSERT_NE(g, nullptr);
  std::vector<uint32_t> px;
  {
    // The effect lives in this block, so it is destroyed before the device is.
    part2d::Part2D effect;
    part2d::PartGroup* group = effect.CreateGroup();
    group->SetImage("white.png");
    group->SetAdditive(true);
    group->SetLockSize(true);
    // Equal bounds of five seconds keep both particles alive through the single frame drawn.
    group->SetLifespan(Vec2(5.0f, 5.0f));
    group->SetSize(Vec2(0.1f, 0.1f), Vec2(0.1f, 0.1f), Vec2(0.1f, 0.1f), Vec2(0.1f, 0.1f));
    group->AddColor(1.0f, 0.0f, 0.0f, 0.5f);
    // Quads 0.1 wide, centred at 0.4 and 0.45: the first covers 0.35 to 0.45, the second 0.40 to
    // 0.50, so 0.37 sees one, 0.425 both and 0.48 the other.
    for (float x : {0.4f, 0.45f}) {
      part2d::Particle* p = group->SpawnParticle(Vec2(x, 0.5f));
      ASSERT_NE(p, nullptr);
      p->m_Dir = Vec2(0.0f, 1.0f);
    }
    ASSERT_TRUE(g->BeginFrame());
    g->Clear(kBack, 1.0f, 0, 1, 0, 0);
    g->SetDefaultRenderStates();
    // PixelSnapping is a global and is turned off for each frame after the render states are set.
    PixelSnapping = false;
    EXPECT_TRUE(effect.Render(Vec2(0.0f, 0.0f), 1.0f, Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f)));
    g->EndFrame();
    px = testgfx::ReadBackBuffer(g);
  }
  // Maps screen fractions to the 1024 x 768 back buffer row by row: (0.425, 0.5) reads row 384,
  // column 435.
  auto at = [&](float x, float y) { return px[size_t(y * 768.0f) * 1024 + size_t(x * 1024.0f)]; };
  // Half of red added to the background once, then twice (saturated), and nothing outside.
  EXPECT_TRUE(testenv::NearColour(at(0.37f, 0.5f), 0xFF9F2020u, 4));
  // One quad adds about half of 255 to the red of 0x20, giving 0x9F; two add past 255 and red
  // saturates at 0xFF, while green and blue stay 0x20.
  EXPECT_TRUE(testenv::NearColour(at(0.425f, 0.5f), 0xFFFF2020u, 4));
  EXPECT_TRUE(testenv::NearColour(at(0.48f, 0.5f), 0xFF9F2020u, 4));
  EXPECT_TRUE(testenv::NearColour(at(0.2f, 0.5f), kBack, 1));
  EXPECT_TRUE(testenv::NearColour(at(0.425f, 0.6f), kBack, 1));  // beyond the quads' length
  testgfx::DestroyDevice(g);
  testgfx::CloseWindow(window);
}

// Copies of one effect (as the rain's splashes are), their particles overlapping, drawn one
// call a copy and then in one batch: the same pixels, additive or blended normally (where the
// order of the quads shows), in one draw call instead of one a copy.
TEST(Part2DPixels, GroupsDrawnTogetherMatchEachDrawnAlone) {
  SDL_Window* window = testgfx::OpenWindow("part2d batch");
  ASSERT_NE(window, nullptr);
  const std::string dir = testenv::MakeTempDir("part2dbatch");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::vector<uint32_t> glow(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) glow[size_t(y) * 16 + size_t(x)] = uint32_t((x * 16 + y * 5) & 0xFF) << 24 | 0xFFE0C0u;
  testenv::WriteFile(dir + "/glow.png", testpic::EncodeArgb(glow, 16, 16, true));
  Dx8Graphics* g = testgfx::CreateDevice(window);
  ASSERT_NE(g, nullptr);
  for (bool additive : {true, false}) {
    SCOPED_TRACE(additive ? "additive" : "blended");
    part2d::Part2D proto;
    part2d::PartGroup* group = proto.CreateGroup();
    group->SetImage("glow.png");
    group->SetAdditive(additive);
    group->SetLockSize(true);
    group->SetLifespan(Vec2(5.0f, 5.0f));
    group->SetSize(Vec2(0.05f, 0.08f), Vec2(0.12f, 0.15f), Vec2(0.02f, 0.02f), Vec2(0.04f, 0.05f));
    group->AddColor(1.0f, 0.4f, 0.2f, 0.9f);
    group->AddColor(0.2f, 0.6f, 1.0f, 0.3f);
    std::vector<std::unique_ptr<part2d::Part2D>> copies;
    std::vector<part2d::PartGroup*> groups;
    for (int c = 0; c < 3; ++c) {
      // Three copies of one prototype, each with its own first group filled below.
      copies.emplace_back(proto.Clone(nullptr));
      part2d::PartGroup* copy = copies.back()->m_Groups.front();
      for (int i = 0; i < 4; ++i) {
        // Copies sit 0.03 apart and their particles 0.01 apart, so quads of different copies
        // overlap.
        part2d::Particle* p = copy->SpawnParticle(Vec2(0.4f + 0.03f * float(c) + 0.01f * float(i), 0.5f));
        ASSERT_NE(p, nullptr);
        p->m_Dir = Vec2(0.6f, 0.8f);
        // Remaining life is set to 20, 40, 60 and 80 percent of the duration, so each particle is
        // at a different point of its life.
        p->m_Life.m_remaining = p->m_Life.m_duration * (0.2f + 0.2f * float(i));
      }
      groups.push_back(copy);
    }
    auto frame = [&](auto draw) {
      EXPECT_TRUE(g->BeginFrame());
      g->Clear(kBack, 1.0f, 0, 1, 0, 0);
      g->SetDefaultRenderStates();
      PixelSnapping = false;
      draw();
      // The draw call count is read before EndFrame ends the frame.
      const uint32_t calls = g->GetDrawCallsThisFrame();
      g->EndFrame();
      return std::make_pair(calls, testgfx::ReadBackBuffer(g));
    };
    const auto alone = frame([&] {
      for (auto& copy : copies) copy->Render(Vec2(0.0f, 0.0f), 1.0f, Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f));
    });
    const auto together = frame([&] {
      EXPECT_TRUE(part2d::PartGroup::RenderBatch(groups.data(), groups.size(), Vec2(0.0f, 0.0f), 1.0f));
    });
    EXPECT_EQ(alone.first, 3u);
    EXPECT_EQ(together.first, 1u);
    ASSERT_EQ(alone.second.size(), together.second.size());
    size_t differ = 0, drawn = 0;
    for (size_t i = 0; i < alone.second.size(); ++i) {
      // Pixels are compared exactly, with no tolerance.
      differ += alone.second[i] != together.second[i] ? 1 : 0;
      drawn += alone.second[i] != kBack ? 1 : 0;
    }
    EXPECT_EQ(differ, 0u);
    // More than 1000 drawn pixels keep an empty frame from passing the comparison.
    EXPECT_GT(drawn, 1000u);
  }
  // The device is destroyed only after both passes have read their pixels.
  testgfx::DestroyDevice(g);
  testgfx::CloseWindow(window);
}

}  // namespace
