// An animated sprite on a real offscreen device: a frame with nothing in it is not drawn, by any
// of the sprite's draws, when blending keeps the pixels behind it, and is drawn when a texel
// filtering reads for it has alpha or when the blend would write it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "graphics/sprite_batch.h"
#include "graphics/surface.h"
#include "support/picture_files.h"
#include "support/pixel_fixture.h"
#include "support/test_env.h"
#include "ui/sprite_set.h"
#include "ui/ui_sprite.h"

namespace {

constexpr uint32_t kBack = 0xFF304050u;

class BlankFrames : public testgfx::PixelFixture {
 protected:
  // A new folder of that name becomes the working one, where pictures are written.
  void EnterFolder(const std::string& name) {
    m_dir = testenv::MakeTempDir(name);
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
  }
  void WritePicture(const std::string& file, const std::vector<uint32_t>& pixels, int w, int h, bool alpha = true) {
    testenv::WriteFile(m_dir + "/" + file, testpic::EncodeArgb(pixels, w, h, alpha));
  }
  std::string m_dir;
};

// Four frames of 16 x 16 in a strip: 0 has a bar on its right edge, 1 is empty but filtering
// reads that bar at its left edge, 2 is empty with empty neighbours (3's dot is three texels
// in), 3 has the dot.
TEST_F(BlankFrames, AnEmptyFrameIsNotDrawnWhenBlendingKeepsThePixels) {
  EnterFolder("blankframes");
  std::vector<uint32_t> strip(64 * 16, 0x00FFFFFFu);
  for (int y = 0; y < 16; ++y) strip[size_t(y) * 64 + 15] = 0xFFFFFFFFu;
  for (int y = 6; y < 10; ++y)
    for (int x = 51; x < 55; ++x) strip[size_t(y) * 64 + size_t(x)] = 0xFFFF0000u;
  WritePicture("strip.png", strip, 64, 16);
  ui::SpriteInstance* entry =
      ui::SpriteSet::GetInstance().CreateSprite("blank_strip", "strip.png", 4, 0.25f, false, false, 0.0f, 0.0f, false);
  ASSERT_NE(entry, nullptr);

  struct Case {
    int frame;
    bool additive;
    bool copyBlend;  // source one, target zero: even transparent texels are written
    bool ownCorners;  // the frame's corners set by the caller: no longer known as the frame
    bool drawn;
    bool shows;
  };
  const Case cases[] = {
      {0, false, false, false, true, true},   {1, false, false, false, true, true},
      {2, false, false, false, false, false}, {2, true, false, false, false, false},
      {3, false, false, false, true, true},   {3, true, false, false, true, true},
      {2, false, true, false, true, true},    {2, false, false, true, true, false},
  };
  SpriteBatch batch;
  const struct {
    const char* name;
    std::function<void(ui::UISprite&)> draw;
  } draws[] = {
      {"plain", [](ui::UISprite& s) { s.Render(); }},
      {"turned", [](ui::UISprite& s) { s.RenderRotated(); }},
      {"clipped", [](ui::UISprite& s) { s.RenderClipped(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f)); }},
      {"batched",
       [&](ui::UISprite& s) {
         batch.Draw(&s);
         batch.Flush(math::Vec2(0.0f, 0.0f), true);
       }},
  };
  for (const auto& d : draws)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << d.name << " frame " << c.frame << (c.additive ? " additive" : "")
                                      << (c.copyBlend ? " copied" : "") << (c.ownCorners ? " own corners" : ""));
      ui::UISprite sprite;
      ASSERT_TRUE(sprite.Create("blank_strip", math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), c.additive));
      sprite.m_AnimTime = float(c.frame) * 0.25f;
      sprite.Update(0.0f);
      ASSERT_EQ(sprite.m_Frame, c.frame);
      if (c.ownCorners) sprite.SetUVs(sprite.m_UV1, sprite.m_UV2);
      sprite.SetPlacement(math::Vec2(0.5f, 0.5f), math::Vec2(0.25f, 1.0f / 3.0f), 0.0f, 0xFFFFFFFFu);
      Begin(kBack);
      if (c.copyBlend) {
        g->SetRenderState(Graphics::SrcBlend, Graphics::One);
        g->SetRenderState(Graphics::DestBlend, Graphics::Zero);
        g->SetRenderState(Graphics::AlphaTest, 0);
      }
      const uint32_t before = g->GetDrawCallsThisFrame();
      d.draw(sprite);
      const uint32_t calls = g->GetDrawCallsThisFrame() - before;
      // Drawn or not, the states are as the draw leaves them.
      EXPECT_EQ(g->GetBoundImage(0), sprite.GetImage());
      uint32_t src = 0, dst = 0;
      g->GetDevice()->GetRenderState(D3DRS_SRCBLEND, &src);
      g->GetDevice()->GetRenderState(D3DRS_DESTBLEND, &dst);
      EXPECT_EQ(src, c.copyBlend ? D3DBLEND_ONE : D3DBLEND_SRCALPHA);
      EXPECT_EQ(dst, c.copyBlend ? D3DBLEND_ZERO : D3DBLEND_INVSRCALPHA);
      End();
      size_t changed = 0;
      for (uint32_t p : px) changed += p != kBack ? 1 : 0;
      EXPECT_EQ(calls, c.drawn ? 1u : 0u);
      EXPECT_EQ(changed > 0, c.shows);
    }
}

// A frame count from a damaged line is not looked at frame by frame: with more frames than
// texels along the strip none counts as blank, and nothing is kept per frame.
TEST_F(BlankFrames, MoreFramesThanTexelsAreNotLookedAt) {
  EnterFolder("manyframes");
  // 64 x 64, all clear but a dot at (15, 15): frame 15 shows it, side by side or stacked.
  std::vector<uint32_t> pixels(64 * 64, 0x00FFFFFFu);
  pixels[15 * 64 + 15] = 0xFFFFFFFFu;
  WritePicture("square.png", pixels, 64, 64);
  const struct {
    const char* name;
    int32_t frameCount;  // negative: stacked
    size_t kept;         // frames looked at
    bool frame30Blank;
  } cases[] = {
      {"frames_64", 64, 64, true},           {"frames_65", 65, 0, false},
      {"frames_most", INT32_MAX, 0, false},  {"frames_64_stacked", -64, 64, true},
      {"frames_65_stacked", -65, 0, false},  {"frames_least", INT32_MIN, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::SpriteInstance* entry = ui::SpriteSet::GetInstance().CreateSprite(c.name, "square.png", c.frameCount, 0.25f,
                                                                          false, false, 0.0f, 0.0f, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->IsBlankFrame(30), c.frame30Blank);
    EXPECT_FALSE(entry->IsBlankFrame(15));
    EXPECT_EQ(entry->m_BlankFrames.size(), c.kept);
  }
}

// The alpha coverage is noted where the picture is decoded: which texels may show, without
// reading the texture back.
TEST_F(BlankFrames, TheCoverageOfAPictureIsNotedWhenItIsDecoded) {
  EnterFolder("coverage");
  // 20 x 10, padded to 32 x 16: one shown texel at (18, 2).
  std::vector<uint32_t> pixels(20 * 10, 0x00000000u);
  pixels[2 * 20 + 18] = 0x01000000u;
  WritePicture("dot.png", pixels, 20, 10);
  WritePicture("solid.bmp", pixels, 20, 10, false);
  std::unique_ptr<Image> dot(g->LoadImage("dot.png"));
  std::unique_ptr<Image> solid(g->LoadImage("solid.bmp"));
  ASSERT_TRUE(dot && dot->GetSurface() && solid && solid->GetSurface());
  const AlphaCoverage& c = dot->GetSurface()->GetAlphaCoverage();
  ASSERT_TRUE(c.IsKnown());
  EXPECT_TRUE(c.AnyShownBetween(math::Vec2(0.5f, 0.0f), math::Vec2(0.625f, 0.25f)));    // texels 16..19, 0..3
  EXPECT_FALSE(c.AnyShownBetween(math::Vec2(0.0f, 0.375f), math::Vec2(0.5f, 0.625f)));  // far from it
  EXPECT_FALSE(c.AnyShownBetween(math::Vec2(0.75f, 0.5f), math::Vec2(1.0f, 1.0f)));     // the padding
  // Without alpha every texel shows.
  EXPECT_TRUE(solid->GetSurface()->GetAlphaCoverage().AnyShownBetween(math::Vec2(0.75f, 0.5f), math::Vec2(1.0f, 1.0f)));
  EXPECT_TRUE(solid->GetSurface()->IsOpaque());
  EXPECT_FALSE(dot->GetSurface()->IsOpaque());
}

// The coverage follows the data the texture is made from again.
TEST_F(BlankFrames, TheCoverageFollowsThePictureWhenItIsMadeAgain) {
  EnterFolder("coverage_again");
  // 20 x 10 pictures (32 x 16 textures) with one shown texel at (x, 2).
  auto dotAt = [&](int x) {
    std::vector<uint32_t> pixels(20 * 10, 0x00000000u);
    pixels[2 * 20 + size_t(x)] = 0xFF000000u;
    WritePicture("moving.png", pixels, 20, 10);
  };
  const math::Vec2 left1(0.0f, 0.0f), left2(0.125f, 0.25f), right1(0.5f, 0.0f), right2(0.625f, 0.25f);
  dotAt(18);
  std::unique_ptr<Image> image(g->LoadImage("moving.png"));
  ASSERT_TRUE(image && image->GetSurface());
  Surface* surface = image->GetSurface();
  EXPECT_TRUE(surface->GetAlphaCoverage().AnyShownBetween(right1, right2));
  EXPECT_FALSE(surface->GetAlphaCoverage().AnyShownBetween(left1, left2));
  for (int x : {18, 2, 2, 18}) {
    SCOPED_TRACE(x);
    surface->Unload();
    dotAt(x);
    ASSERT_TRUE(image->Bind(0));
    ASSERT_EQ(surface->GetState(), res::ResourceFile::STATE_BUILT);
    const AlphaCoverage& c = surface->GetAlphaCoverage();
    EXPECT_EQ(c.AnyShownBetween(right1, right2), x == 18);
    EXPECT_EQ(c.AnyShownBetween(left1, left2), x == 2);
  }
}

// A sprite's blank frames follow its picture when the picture is decoded again from other data.
TEST_F(BlankFrames, BlankFramesFollowThePictureWhenItIsDecodedAgain) {
  EnterFolder("blank_again");
  // Two frames of 16 x 16 side by side; one dot in the middle of one of them.
  auto dotIn = [&](int frame) {
    std::vector<uint32_t> pixels(32 * 16, 0x00FFFFFFu);
    pixels[8 * 32 + size_t(frame) * 16 + 8] = 0xFFFFFFFFu;
    WritePicture("again.png", pixels, 32, 16);
  };
  dotIn(0);
  ui::SpriteInstance* entry =
      ui::SpriteSet::GetInstance().CreateSprite("again", "again.png", 2, 0.25f, false, false, 0.0f, 0.0f, false);
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->m_pTexture, nullptr);
  EXPECT_FALSE(entry->IsBlankFrame(0));
  EXPECT_TRUE(entry->IsBlankFrame(1));
  Surface* surface = entry->m_pTexture->GetSurface();
  ASSERT_NE(surface, nullptr);
  for (int frame : {1, 0, 1}) {
    SCOPED_TRACE(frame);
    surface->Unload();
    dotIn(frame);
    ASSERT_TRUE(entry->m_pTexture->Bind(0));
    ASSERT_EQ(surface->GetState(), res::ResourceFile::STATE_BUILT);
    EXPECT_FALSE(entry->IsBlankFrame(frame));
    EXPECT_TRUE(entry->IsBlankFrame(1 - frame));
  }
}

}  // namespace
