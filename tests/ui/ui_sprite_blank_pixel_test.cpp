// An animated sprite drawn turned (as scene decals draw) on a real offscreen device: a frame
// with nothing in it is not drawn when blending keeps the pixels behind it, and is drawn when a
// texel filtering reads for it has alpha or when the blend would write it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/pixel_fixture.h"
#include "support/test_env.h"
#include "ui/sprite_set.h"
#include "ui/ui_sprite.h"

namespace {

constexpr uint32_t kBack = 0xFF304050u;

class BlankFrames : public testgfx::PixelFixture {};

// Four frames of 16 x 16 in a strip: 0 has a bar on its right edge, 1 is empty but filtering
// reads that bar at its left edge, 2 is empty with empty neighbours (3's dot is three texels
// in), 3 has the dot.
TEST_F(BlankFrames, AnEmptyFrameIsNotDrawnWhenBlendingKeepsThePixels) {
  const std::string dir = testenv::MakeTempDir("blankframes");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  std::vector<uint32_t> strip(64 * 16, 0x00FFFFFFu);
  for (int y = 0; y < 16; ++y) strip[size_t(y) * 64 + 15] = 0xFFFFFFFFu;
  for (int y = 6; y < 10; ++y)
    for (int x = 51; x < 55; ++x) strip[size_t(y) * 64 + size_t(x)] = 0xFFFF0000u;
  testenv::WriteFile(dir + "/strip.png", testpic::EncodeArgb(strip, 64, 16, true));
  ui::SpriteInstance* entry =
      ui::SpriteSet::GetInstance().CreateSprite("blank_strip", "strip.png", 4, 0.25f, false, false, 0.0f, 0.0f, false);
  ASSERT_NE(entry, nullptr);

  struct Case {
    int frame;
    bool additive;
    bool copyBlend;  // source one, target zero: even transparent texels are written
    bool drawn;
  };
  const Case cases[] = {
      {0, false, false, true},  {1, false, false, true},  {2, false, false, false}, {2, true, false, false},
      {3, false, false, true},  {3, true, false, true},   {2, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << (c.additive ? " additive" : "")
                                    << (c.copyBlend ? " copied" : ""));
    ui::UISprite sprite;
    ASSERT_TRUE(sprite.Create("blank_strip", math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), c.additive));
    entry->GetFrameUVs(c.frame, sprite.m_UV1, sprite.m_UV2);
    sprite.SetPlacement(math::Vec2(0.5f, 0.5f), math::Vec2(0.25f, 1.0f / 3.0f), 0.0f, 0xFFFFFFFFu);
    Begin(kBack);
    if (c.copyBlend) {
      g->SetRenderState(Graphics::SrcBlend, Graphics::One);
      g->SetRenderState(Graphics::DestBlend, Graphics::Zero);
      g->SetRenderState(Graphics::AlphaTest, 0);
    }
    const uint32_t before = g->GetDrawCallsThisFrame();
    EXPECT_TRUE(sprite.RenderRotated());
    const uint32_t calls = g->GetDrawCallsThisFrame() - before;
    End();
    size_t changed = 0;
    for (uint32_t p : px) changed += p != kBack ? 1 : 0;
    EXPECT_EQ(calls, c.drawn ? 1u : 0u);
    if (!c.drawn) EXPECT_EQ(changed, 0u);
    if (c.drawn) EXPECT_GT(changed, 0u);
  }
}

}  // namespace
