// Pictures, UI sprites, the sprite batch and debug drawing on a real offscreen device:
// what is drawn is read back from the back buffer.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/resman.h"
#include "graphics/debug_draw.h"
#include "graphics/dx8_graphics.h"
#include "graphics/dx8_surface.h"
#include "graphics/image.h"
#include "graphics/sprite_batch.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"
#include "support/picture_files.h"
#include "support/pixel_fixture.h"
#include "support/test_env.h"
#include "ui/ui_sprite.h"

namespace {

using math::Vec2;
using testenv::LogCapture;
using testgfx::kBack, testgfx::kRed, testgfx::kGreen, testgfx::kBlue;

// w x h picture: left half a, right half b.
std::vector<uint32_t> Halves(int w, int h, uint32_t a, uint32_t b) {
  std::vector<uint32_t> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = x < w / 2 ? a : b;
  return px;
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2) {
  return testenv::NearColour(actual, expected, tolerance);
}

// Textures belong to each test's device: the next test builds them again on its own.
class PicturePixels : public testgfx::PixelFixture {
 protected:
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    s_dir = testenv::MakeTempDir("pictures");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }

  void Write(const std::string& name, const std::string& bytes) { testenv::WriteFile(s_dir + "/" + name, bytes); }
  void WritePng(const std::string& name, const std::vector<uint32_t>& px, int w, int h) {
    Write(name, testpic::EncodeArgb(px, w, h, true));
  }

  // Any pixel within one of (x, y) has the colour.
  bool AnyNear(int x, int y, uint32_t c) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Near(At(x + dx, y + dy), c, 8)) return true;
    return false;
  }

  static Vec2 Px(float x, float y) { return Vec2(x / 1024.0f, y / 768.0f); }

  static inline std::string s_dir;
};

TEST_F(PicturePixels, DdsTwinIsLoadedAndDrawn) {
  WritePng("pics/hero.png", std::vector<uint32_t>(32 * 32, kRed), 32, 32);
  std::string blocks;
  for (int i = 0; i < 64; ++i) blocks += testpic::SolidDxt1Block(0x001F);
  Write("pics/hero.DDS", testpic::MakeDds(testpic::DdsSpec{32, 32, "DXT1"}, blocks));
  WritePng("pics/solo.png", std::vector<uint32_t>(32 * 32, kGreen), 32, 32);

  std::unique_ptr<Image> img(g->LoadImage("pics/Hero.PNG"));
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->GetName(), "pics/hero.DDS");
  auto* surface = dynamic_cast<Dx8Surface*>(img->GetSurface());
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->GetFormat(), D3DFMT_DXT1);
  EXPECT_EQ(surface->GetState(), res::ResourceFile::STATE_BUILT);
  uint32_t total, compressed, uncompressed, other;
  EXPECT_EQ(surface->GetInfo(total, compressed, uncompressed, other), 512u);
  EXPECT_EQ(compressed, 512u);
  // DXT1 gives no alpha mask.
  EXPECT_EQ(surface->CreateAlphaMask(), nullptr);

  // Loading the same name again shares the surface.
  std::unique_ptr<Image> again(g->LoadImage("pics/hero.png"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetSurface(), img->GetSurface());

  ui::UISprite hero, solo;
  hero.Create("pics/hero.png", Vec2(0, 0), Vec2(1, 1), false);
  hero.m_Pos = Px(100, 100);
  solo.Create("pics/solo.png", Vec2(0, 0), Vec2(1, 1), false);
  solo.m_Pos = Px(200, 100);
  Begin();
  EXPECT_TRUE(hero.Render());
  EXPECT_TRUE(solo.Render());
  End();
  EXPECT_TRUE(Near(At(116, 116), kBlue));
  EXPECT_TRUE(Near(At(216, 116), kGreen));
  EXPECT_EQ(At(150, 116), kBack);
}

TEST_F(PicturePixels, NonPow2PictureSitsTopLeftOfItsTexture) {
  LogCapture log;
  std::vector<uint32_t> pic(size_t(800) * 600, kGreen);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) pic[size_t(y) * 800 + x] = kRed;
  pic[size_t(599) * 800 + 799] = kBlue;
  WritePng("pics/big.png", pic, 800, 600);
  std::unique_ptr<Image> img(g->LoadImage("pics/big.png"));
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->GetWidth(), 800);
  EXPECT_EQ(img->GetHeight(), 600);
  auto* surface = dynamic_cast<Dx8Surface*>(img->GetSurface());
  EXPECT_EQ(surface->GetTextureWidth(), 1024);
  EXPECT_EQ(surface->GetTextureHeight(), 1024);
  EXPECT_EQ(surface->GetByteSize(), 1024u * 1024u * 4u);
  EXPECT_TRUE(log.Has("Texture pics/big.png is 800x600. Only pow2 textures will run correctly on some hardware."));
  EXPECT_TRUE(log.Has("Loaded texture pics/big.png"));

  // The picture's part of the texture drawn pixel for pixel...
  ui::UISprite sprite;
  sprite.Create("pics/big.png", Vec2(0, 0), Vec2(800.0f / 1024, 600.0f / 1024), false);
  EXPECT_FLOAT_EQ(sprite.m_Size.x, 800.0f / 1024);  // sized with the coordinates it had: the whole picture
  sprite.m_Size = Px(800, 600);
  Begin();
  sprite.Render();
  End();
  EXPECT_TRUE(Near(At(10, 10), kRed));
  EXPECT_TRUE(Near(At(398, 298), kRed));
  EXPECT_TRUE(Near(At(402, 302), kGreen));
  EXPECT_EQ(At(799, 599), kBlue);
  EXPECT_EQ(At(800, 300), kBack);

  // ...and the whole texture: the padding right of and below the picture is empty.
  sprite.m_UV2 = Vec2(1, 1);
  sprite.m_Size = Px(1024, 1024);
  Begin();
  sprite.Render();
  End();
  EXPECT_TRUE(Near(At(10, 10), kRed));
  EXPECT_TRUE(Near(At(790, 590), kGreen));
  EXPECT_EQ(At(900, 100), kBack);
  EXPECT_EQ(At(100, 700), kBack);
}

TEST_F(PicturePixels, AlphaMaskHitTests) {
  // 64 x 64: opaque left half, transparent right half; the last pixel opaque.
  std::vector<uint32_t> pic = Halves(64, 64, kRed, 0x00000000u);
  pic[size_t(63) * 64 + 63] = kBlue;
  WritePng("pics/mask.png", pic, 64, 64);
  ui::UISprite s;
  s.Create("pics/mask.png", Vec2(0, 0), Vec2(1, 1), false);
  s.m_Pos = Px(100, 100);
  ASSERT_TRUE(s.CreateMask());
  ASSERT_NE(s.GetMask(), nullptr);
  EXPECT_EQ(s.GetMask()->width, 64);
  struct Sample {
    float x, y;
    bool hit;
  } samples[] = {
      {100, 100, true},   // top-left corner samples (2, 2)
      {129, 110, true},   // column 31
      {130, 110, false},  // column 32: transparent
      {163, 110, false},
      {99, 110, false},   // outside the sprite
  };
  for (const auto& p : samples) EXPECT_EQ(s.HitTestMask(Px(p.x, p.y)), p.hit) << p.x << "," << p.y;
  EXPECT_TRUE(s.HitTestMask(s.m_Pos + s.m_Size));  // bottom-right corner: clamped to (63, 63)

  // A DXT5 picture gives the alpha of its decoded pixels; an opaque BMP gives no mask.
  std::string blocks;
  for (int i = 0; i < 4; ++i) blocks += testpic::SolidDxt5Block(i % 2 ? 0 : 200, 0xF800);
  Write("pics/mask5.dds", testpic::MakeDds(testpic::DdsSpec{8, 8, "DXT5"}, blocks));
  ui::UISprite d;
  d.Create("pics/mask5.dds", Vec2(0, 0), Vec2(1, 1), false);
  ASSERT_TRUE(d.CreateMask());
  EXPECT_EQ(d.GetMask()->At(0, 0), 200);
  EXPECT_EQ(d.GetMask()->At(5, 0), 0);
  Write("pics/opaque.bmp", testpic::EncodeArgb(std::vector<uint32_t>(16, kRed), 4, 4, false));
  ui::UISprite b;
  b.Create("pics/opaque.bmp", Vec2(0, 0), Vec2(1, 1), false);
  ASSERT_TRUE(b.IsLoaded());
  EXPECT_FALSE(b.CreateMask());
}

TEST_F(PicturePixels, SpriteRotationFlipClippingAndColour) {
  WritePng("pics/halves.png", Halves(64, 64, kRed, kGreen), 64, 64);
  ui::UISprite s;
  s.Create("pics/halves.png", Vec2(0, 0), Vec2(1, 1), false);
  s.m_Pos = Px(100, 100);

  Begin();
  s.Render();  // plain: red left, green right
  s.m_Pos = Px(300, 100);
  s.m_bFlip = true;
  s.Render();  // mirrored
  s.m_Pos = Px(532, 132);
  s.m_Rotation = 90.0f;
  s.RenderRotated();  // centred, turned counter-clockwise, never mirrored: red at the bottom
  s.m_bFlip = false;
  s.m_Rotation = 0.0f;
  s.m_Pos = Px(700, 100);
  s.RenderClipped(Px(716, 0), Px(748, 768));  // only the middle 32 columns
  s.m_Pos = Px(100, 300);
  s.m_Color = 0xFF808080u;
  s.Render();
  End();

  EXPECT_TRUE(Near(At(110, 130), kRed));
  EXPECT_TRUE(Near(At(150, 130), kGreen));
  EXPECT_TRUE(Near(At(310, 130), kGreen));
  EXPECT_TRUE(Near(At(350, 130), kRed));
  EXPECT_TRUE(Near(At(532, 150), kRed));
  EXPECT_TRUE(Near(At(532, 114), kGreen));
  EXPECT_EQ(At(532, 95), kBack);
  EXPECT_EQ(At(715, 130), kBack);
  EXPECT_TRUE(Near(At(717, 130), kRed));
  EXPECT_TRUE(Near(At(746, 130), kGreen));
  EXPECT_EQ(At(749, 130), kBack);
  EXPECT_TRUE(Near(At(110, 330), 0xFF800000u));
  EXPECT_TRUE(Near(At(150, 330), 0xFF008000u));
}

TEST_F(PicturePixels, ThirtyFiveHundredSpritesInOneDrawCall) {
  WritePng("pics/dot.png", std::vector<uint32_t>(16 * 16, kBlue), 16, 16);
  std::vector<std::unique_ptr<ui::UISprite>> sprites;
  SpriteBatch batch;
  for (int i = 0; i < 3500; ++i) {
    sprites.push_back(std::make_unique<ui::UISprite>());
    sprites.back()->Create("pics/dot.png", Vec2(0, 0), Vec2(1, 1), false);
    sprites.back()->m_Size = Px(4, 4);
    batch.Queue(sprites.back().get(), Px(float(i % 100) * 8, float(i / 100) * 8));
  }
  EXPECT_EQ(sprites[0]->GetImage()->GetSurface(), sprites[3499]->GetImage()->GetSurface());
  Begin();
  uint32_t before = g->GetDrawCallsThisFrame();
  batch.Flush(Vec2(), true);
  EXPECT_EQ(g->GetDrawCallsThisFrame() - before, 1u);
  End();
  EXPECT_TRUE(Near(At(1, 1), kBlue));
  EXPECT_TRUE(Near(At(99 * 8 + 2, 34 * 8 + 2), kBlue));
  EXPECT_EQ(At(5, 5), kBack);
  EXPECT_EQ(At(2, 35 * 8 + 2), kBack);
}

TEST_F(PicturePixels, DebugShapesWhereTheyAreQueued) {
  auto& dd = dd::DebugDraw::GetInstance();
  dd.AddLine2D(Vec2(0.1f, 0.1f), Vec2(0.5f, 0.1f), kGreen, true);
  dd.AddBox2D(Vec2(0.8f, 0.6f), Vec2(0.6f, 0.4f), kBlue, true);
  dd.AddCircle2D(Vec2(0.5f, 0.5f), 0.1f, kRed, false);
  Begin();
  dd.Render();
  End();
  // The line and the two head strokes (their ends at (0.42, 0.06) and (0.42, 0.14)).
  EXPECT_TRUE(AnyNear(307, 77, kGreen));
  EXPECT_TRUE(AnyNear(431, 47, kGreen));
  EXPECT_TRUE(AnyNear(431, 108, kGreen));
  EXPECT_EQ(At(307, 200), kBack);
  // Box edges in its colour, its inside filled with the fill colour over the background.
  EXPECT_TRUE(AnyNear(700, 307, kBlue));
  EXPECT_TRUE(AnyNear(614, 384, kBlue));
  EXPECT_TRUE(Near(At(700, 384), 0xFF8F2D2Du, 3));  // 0x80FF3A3A over 0x202020
  // The circle is round on screen: 0.075 of the width, 0.1 of the height.
  EXPECT_TRUE(AnyNear(512 + 77, 384, kRed));
  EXPECT_TRUE(AnyNear(512 - 77, 384, kRed));
  EXPECT_TRUE(AnyNear(512, 384 + 77, kRed));
  EXPECT_EQ(At(512, 384), kBack);
}

TEST_F(PicturePixels, FactoriesAndFailures) {
  LogCapture log;
  EXPECT_EQ(g->LoadImage(""), nullptr);
  EXPECT_TRUE(log.Has("Trying to load texture, but no file-name given"));
  EXPECT_EQ(g->LoadImage("png"), nullptr);
  EXPECT_EQ(g->LoadImage("picturepng"), nullptr);
  EXPECT_TRUE(log.Has("Unable to find the file-type of image file picturepng"));
  EXPECT_EQ(g->LoadImage("pics/none.tex"), nullptr);
  EXPECT_EQ(g->LoadImage("pics/none.ddc"), nullptr);
  EXPECT_EQ(g->LoadImage("pics/none.xyz"), nullptr);
  EXPECT_EQ(g->LoadImage("pics/missing.png"), nullptr);

  // A damaged picture fails to load and is not kept.
  Write("pics/broken.png", testpic::EncodeArgb(std::vector<uint32_t>(64, kRed), 8, 8, true).substr(0, 60));
  log.lines.clear();
  EXPECT_EQ(g->LoadImage("pics/broken.png"), nullptr);
  EXPECT_TRUE(log.Has("Failed to load texture pics/broken.png"));
  EXPECT_EQ(res::ResMan::GetInstance().GetResources().Find("pics/broken.png"), nullptr);
  // The line that names a picture refused by the reader gives the reader's reason, once.
  std::string wide = testpic::EncodeArgb(std::vector<uint32_t>(64, kRed), 8, 8, true);
  wide.replace(16, 4, std::string("\0\0\x23\x28", 4));  // 9000 pixels wide
  Write("pics/wide.png", wide);
  const std::pair<const char*, const char*> refused[] = {
      {"pics/broken.png", "Failed to load texture pics/broken.png: PNG file cut short inside a chunk"},
      {"pics/wide.png", "Picture pics/wide.png: 9000 x 8 is larger than 4096 a side; it is left out"},
  };
  for (const auto& [name, why] : refused) {
    log.lines.clear();
    EXPECT_EQ(g->LoadImage(name), nullptr);
    EXPECT_EQ(log.Count(why), 1) << log.All();
  }
  Write("pics/empty.png", "");
  EXPECT_EQ(g->LoadImage("pics/empty.png"), nullptr);

  // A picture from memory keeps the default size; composing blends pictures into one texture.
  std::string png = testpic::EncodeArgb(std::vector<uint32_t>(4 * 4, 0xFFFF0000u), 4, 4, true);
  std::unique_ptr<Image> mem(g->CreateImage(png.data(), uint32_t(png.size())));
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(mem->GetWidth(), 256);
  ASSERT_NE(mem->GetSurface(), nullptr);
  EXPECT_EQ(mem->GetSurface()->GetName(), "FROM_MEMORY");
  std::unique_ptr<uint32_t[]> pixels(mem->GetSurface()->CopyPixels());
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels[0], 0xFFFF0000u);
  std::unique_ptr<float[]> floats(mem->GetSurface()->CopyPixelsFloat());
  EXPECT_FLOAT_EQ(floats[2], 255.0f);  // red comes third
  EXPECT_FLOAT_EQ(floats[0], 0.0f);

  std::string half = testpic::EncodeArgb(std::vector<uint32_t>(4 * 4, 0x800000FFu), 4, 4, true);
  std::unique_ptr<Image> blue(g->CreateImage(half.data(), uint32_t(half.size())));
  std::unique_ptr<Image> composed(g->ComposeImage(8, 4, {{mem.get(), 0, 0}, {blue.get(), 2, 0}, {nullptr, 0, 0}}));
  ASSERT_NE(composed, nullptr);
  std::unique_ptr<uint32_t[]> c(composed->GetSurface()->CopyPixels());
  // Channels count in 256ths: opaque red over nothing keeps 253 of 255.
  EXPECT_EQ(c[0], 0xFEFD0000u);
  EXPECT_EQ(c[3], 0xFD7E007Fu);  // half-transparent blue over it
  EXPECT_EQ(c[5], 0x7F00007Fu);  // over nothing
  EXPECT_EQ(c[7], 0u);            // right of the blue picture
  EXPECT_EQ(c[size_t(3) * 8 + 1], 0xFEFD0000u);
}

// Decoded pictures draw on one budget. A picture whose decoding would take it past the budget is
// left out before it is decoded, named in the log once however often it is asked for, and others
// that fit still load; a texture given up gives its bytes back, and the picture left out loads.
TEST_F(PicturePixels, DecodedPicturesShareOneBudget) {
  util::DataBudget& budget = PictureBudget();
  const size_t before = budget.GetUsed();
  LogCapture log;
  // The largest picture allowed, a file of a few KB that decoding turns into three copies of
  // 64 MB: it fits beside what is decoded, but not once the budget is nearly taken.
  Write("pics/huge.png", testpic::EncodeOneBitPng(4096, 4096));
  {
    util::DataBudget::Lease most = budget.Take(budget.GetLimit() - before - (size_t(100) << 20));
    ASSERT_TRUE(most);
    EXPECT_EQ(g->LoadImage("pics/huge.png"), nullptr);
  }
  EXPECT_EQ(budget.GetUsed(), before);
  EXPECT_TRUE(log.Has("Picture pics/huge.png: with the pictures already decoded it would take more than 384 MB; "
                      "it is left out"))
      << log.All();
  EXPECT_FALSE(log.Has("Failed to load texture pics/huge.png"));
  {
    std::unique_ptr<Image> largest(g->LoadImage("pics/huge.png"));
    EXPECT_NE(largest, nullptr);
  }
  res::ResMan::GetInstance().UnloadResource("pics/huge.png");
  EXPECT_EQ(budget.GetUsed(), before);

  // A cube map counts its six faces: a small one keeps six levels once built, and one whose
  // decoding alone would take more than the budget is told so (its header is enough).
  testpic::DdsSpec cubeSpec{4, 4};
  cubeSpec.caps2 = 0xFE00;
  Write("pics/cube.dds", testpic::MakeDds(cubeSpec, std::string(6 * 4 * 4 * 4, '\x7F')));
  {
    std::unique_ptr<Image> cube(g->LoadImage("pics/cube.dds"));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetSurface()->GetState(), res::ResourceFile::STATE_BUILT);
    EXPECT_EQ(budget.GetUsed(), before + 6 * 4 * 4 * 4);
  }
  res::ResMan::GetInstance().UnloadResource("pics/cube.dds");
  cubeSpec.width = cubeSpec.height = 4096;
  Write("pics/bigcube.dds", testpic::MakeDds(cubeSpec, ""));
  EXPECT_EQ(g->LoadImage("pics/bigcube.dds"), nullptr);
  EXPECT_EQ(log.Count("Picture pics/bigcube.dds: decoding it alone would take 1152 MB, more than the 384 MB for all "
                      "pictures; it is left out"),
            1)
      << log.All();
  EXPECT_EQ(budget.GetUsed(), before);

  // Room is left for decoding one 256 x 256 picture, and a little more.
  const size_t level = size_t(256) * 256 * 4;
  util::DataBudget::Lease taken = budget.Take(budget.GetLimit() - before - 3 * level - 65536);
  ASSERT_TRUE(taken);
  WritePng("pics/first.png", std::vector<uint32_t>(256 * 256, kRed), 256, 256);
  WritePng("pics/second.png", std::vector<uint32_t>(256 * 256, kGreen), 256, 256);
  WritePng("pics/small.png", std::vector<uint32_t>(16 * 16, kBlue), 16, 16);
  std::unique_ptr<Image> first(g->LoadImage("pics/first.png"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(budget.GetUsed(), before + taken.GetAmount() + level);  // the texture keeps one copy
  for (int i = 0; i < 3; ++i) EXPECT_EQ(g->LoadImage("pics/second.png"), nullptr);
  std::unique_ptr<Image> small(g->LoadImage("pics/small.png"));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetSurface()->GetState(), res::ResourceFile::STATE_BUILT);
  EXPECT_EQ(log.Count("Picture pics/second.png: "), 1) << log.All();
  EXPECT_EQ(log.Count("Picture pics/huge.png: "), 1);
  EXPECT_EQ(log.Count("Picture pics/small.png: "), 0);

  res::ResMan::GetInstance().UnloadResource("pics/first.png");
  EXPECT_EQ(budget.GetUsed(), before + taken.GetAmount() + 16 * 16 * 4);
  std::unique_ptr<Image> second(g->LoadImage("pics/second.png"));
  ASSERT_NE(second, nullptr);
  ui::UISprite sprite;
  sprite.Create("pics/second.png", Vec2(0, 0), Vec2(1, 1), false);
  sprite.m_Pos = Px(40, 40);
  Begin();
  EXPECT_TRUE(sprite.Render());
  End();
  EXPECT_TRUE(Near(At(60, 60), kGreen));

  for (const char* name : {"pics/second.png", "pics/small.png"}) res::ResMan::GetInstance().UnloadResource(name);
  taken.Release();
  EXPECT_EQ(budget.GetUsed(), before);
}

TEST_F(PicturePixels, UnloadedSurfaceIsBuiltAgainWhenBound) {
  WritePng("pics/again.png", std::vector<uint32_t>(16 * 16, kGreen), 16, 16);
  ui::UISprite s;
  s.Create("pics/again.png", Vec2(0, 0), Vec2(1, 1), false);
  s.m_Pos = Px(10, 10);
  s.UnloadTexture();
  Surface* surface = s.GetImage()->GetSurface();
  EXPECT_EQ(surface->GetState(), res::ResourceFile::STATE_UNLOADED);
  surface->SetKeepLoaded(true);
  Begin();
  s.Render();
  End();
  EXPECT_EQ(surface->GetState(), res::ResourceFile::STATE_BUILT);
  EXPECT_TRUE(Near(At(15, 15), kGreen));
  s.UnloadTexture();  // kept loaded
  EXPECT_EQ(surface->GetState(), res::ResourceFile::STATE_BUILT);
  surface->SetKeepLoaded(false);
}

// The batch samples point-wise where texels fall one to one on pixel centres and bilinearly
// elsewhere: either way its pixels are those of the same sprites drawn one by one.
// A sprite whose texels fall one to one on pixels is sampled point-wise: the pixels of the same
// quad drawn with the renderer's filtering.
TEST_F(PicturePixels, OneToOneSpritesDrawTheFilteredPixels) {
  std::vector<uint32_t> pattern(size_t(24) * 20);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = (uint32_t(60 + i * 11 % 190) << 24) | uint32_t(i * 2246822519u >> 8);
  WritePng("pics/grain.png", pattern, 24, 20);  // padded into a 32 x 32 texture
  ui::UISprite sprite;
  ASSERT_TRUE(sprite.Create("pics/grain.png", Vec2(0, 0), Vec2(1, 1), false));
  for (const Vec2& at : {Px(100, 50), Px(300.25f, 50), Px(0, 0)}) {
    for (bool clipped : {false, true}) {
      sprite.m_Pos = at;
      const Vec2 clipMin = at + Px(3, 2), clipMax = at + Px(20, 30);
      Begin();
      if (clipped) sprite.RenderClipped(clipMin, clipMax);
      else sprite.Render();
      End();
      const std::vector<uint32_t> drawn = px;
      Begin();
      ScreenVertex v[6];
      if (clipped) sprite.FillClippedQuad(clipMin, clipMax, v);
      else sprite.FillQuad(v);
      sprite.Bind();
      g->DrawVertices(v, 6, Graphics::TriangleList);
      End();
      size_t differ = 0;
      for (size_t i = 0; i < px.size(); ++i) differ += px[i] != drawn[i];
      EXPECT_EQ(differ, 0u) << at.x << (clipped ? " clipped" : "");
    }
  }
}

TEST_F(PicturePixels, BatchDrawsTheSamePixelsAsSingleSprites) {
  auto pattern = [](int w, int h) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (int i = 0; i < w * h; ++i) px[size_t(i)] = (uint32_t(40 + i * 7 % 216) << 24) | uint32_t(i * 2654435761u >> 8);
    return px;
  };
  WritePng("pics/pattern.png", pattern(16, 16), 16, 16);
  WritePng("pics/odd.png", pattern(12, 10), 12, 10);  // padded into a 16 x 16 texture
  WritePng("pics/scaled.png", pattern(16, 16), 16, 16);
  // Upright sprites mixed in one texture run with turned, clipped and rotated-by-orientation ones.
  enum Kind { kPlain, kRotated, kClipped, kOriented };
  struct Case {
    const char* file;
    float x, y, scale;
    Kind kind;
  } const cases[] = {
      {"pics/pattern.png", 10, 10, 1, kPlain},   {"pics/pattern.png", 40, 10, 1, kPlain},
      {"pics/odd.png", 70, 10, 1, kPlain},       {"pics/scaled.png", 100, 10, 2, kPlain},
      {"pics/scaled.png", 140.3f, 10.6f, 1, kPlain}, {"pics/pattern.png", 190, 20, 1, kRotated},
      {"pics/pattern.png", 210, 10, 1, kClipped}, {"pics/odd.png", 235, 10, 1, kOriented},
      {"pics/pattern.png", 10, 35, 1, kPlain},
  };
  const Vec2 clipMin = Px(214, 12), clipMax = Px(222, 40);
  std::vector<std::unique_ptr<ui::UISprite>> sprites;
  for (const Case& c : cases) {
    sprites.push_back(std::make_unique<ui::UISprite>());
    ASSERT_TRUE(sprites.back()->Create(c.file, Vec2(0, 0), Vec2(1, 1), false));
    sprites.back()->m_Size = sprites.back()->m_Size * c.scale;
    if (c.kind == kOriented) sprites.back()->m_Orientation = 1;
  }
  auto region = [&] {
    std::vector<uint32_t> out;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 260; ++x) out.push_back(At(x, y));
    return out;
  };
  Begin();
  for (size_t i = 0; i < sprites.size(); ++i) {
    ui::UISprite& s = *sprites[i];
    s.m_Pos = Px(cases[i].x, cases[i].y);
    s.m_Rotation = cases[i].kind == kRotated ? 30.0f : 0.0f;
    if (cases[i].kind == kRotated)
      s.RenderRotated();
    else if (cases[i].kind == kClipped)
      s.RenderClipped(clipMin, clipMax);
    else
      s.Render();
  }
  End();
  const std::vector<uint32_t> single = region();
  SpriteBatch batch;
  Begin();
  for (size_t i = 0; i < sprites.size(); ++i) {
    ui::UISprite* s = sprites[i].get();
    s->m_Pos = Px(cases[i].x, cases[i].y);
    s->m_Rotation = 0.0f;
    if (cases[i].kind == kRotated)
      batch.AddSpriteRotated(s, 30.0f);
    else if (cases[i].kind == kClipped)
      batch.AddSpriteClipped(s, clipMin, clipMax);
    else
      batch.Queue(s, s->m_Pos);
  }
  batch.Flush(Vec2(), true);
  uint32_t filter = 0;
  g->GetDevice()->GetTextureStageState(0, D3DTSS_MAGFILTER, &filter);
  EXPECT_EQ(filter, uint32_t(D3DTEXF_LINEAR));  // put back after the point-sampled draws
  End();
  EXPECT_EQ(region(), single);
  EXPECT_NE(At(12, 12), kBack);
}

}  // namespace
