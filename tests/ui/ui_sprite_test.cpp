/*
 * Tests the UI sprite against a fake graphics device that records file loads, draw calls and
 * render-state changes. It covers which image names load a file, how Create sizes a sprite from a
 * sub-rectangle of its picture, and the vertices of plain, rotated, mirrored and clipped quads. It
 * also covers the blend states set around an additive draw, mask hit testing, sprite-set entries
 * taking over a name, and a paused animation. LeftU and RightU pick u at the extreme x of the six
 * vertices, so the checks do not depend on vertex order.
 */
#include "ui/ui_sprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "ui/sprite_set.h"

namespace {

using fakegfx::FakeGraphics;
using math::Vec2;

using testenv::LogCapture;

using fakegfx::MaxX;
using fakegfx::MinX;
// u at the vertex with the smallest x (the left edge).
float LeftU(const ScreenVertex* v) {
  // Scans the six vertices of the quad's two triangles; with the strict comparison, the first
  // vertex found at the smallest x wins a tie.
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (v[i].x < v[best].x) best = i;
  return v[best].u;
}
// Same scan as LeftU, for the largest x.
float RightU(const ScreenVertex* v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (v[i].x > v[best].x) best = i;
  return v[best].u;
}

// Only a name with something before a ".png" extension loads a file, and the extension matches in
// any case; every name is kept as given, and a sprite that loaded nothing refuses to render.
TEST(UISprite, PictureNamesFollowTheFileRule) {
  FakeGraphics g;
  LogCapture log;
  struct Case {
    const char* name;
    bool loadsFile;
  } cases[] = {{"", false}, {"button", false}, {".png", false}, {"a.png", true}, {"ui/Big.PNG", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g.loads.clear();
    ui::UISprite s;
    s.SetImage(c.name);
    EXPECT_EQ(s.IsLoaded(), c.loadsFile);
    EXPECT_EQ(g.loads.size(), c.loadsFile ? 1u : 0u);
    EXPECT_EQ(s.GetImageName(), c.name);
    if (!c.loadsFile) {
      EXPECT_FALSE(s.Render());
    }
  }
  EXPECT_TRUE(g.draws.empty());
  EXPECT_TRUE(log.lines.empty());

  // With loads failing, the sprite keeps the earlier name "old" rather than the missing file's,
  // and logs the failure.
  g.loadable = false;
  ui::UISprite s;
  s.SetImage("old");
  s.SetImage("missing.png");
  EXPECT_FALSE(s.IsLoaded());
  EXPECT_EQ(s.GetImageName(), "old");
  EXPECT_TRUE(log.Has("Unable to load image missing.png into the UI sprite"));
}

TEST(UISprite, CreateSizesAFreshSpriteToTheWholePicture) {
  FakeGraphics g;
  g.loadWidth = 512;
  g.loadHeight = 384;
  ui::UISprite s;
  EXPECT_TRUE(s.Create("pic.png", Vec2(0.25f, 0.5f), Vec2(0.5f, 1.0f), true));
  EXPECT_FLOAT_EQ(s.m_Size.x, 0.5f);
  EXPECT_FLOAT_EQ(s.m_Size.y, 0.5f);
  EXPECT_FLOAT_EQ(s.m_UV1.x, 0.25f);
  EXPECT_TRUE(s.m_bAdditive);
  // Native size now follows the sub-rectangle.
  Vec2 n = s.GetImageSize(2.0f);
  // Worked numbers: 0.25 of 512 is 128 texels, times scale 2 is 256 of a 1024-wide screen; 0.5 of
  // 384 is 192, times 2 is 384 of 768.
  EXPECT_FLOAT_EQ(n.x, 0.25f * 512 * 2 / 1024);
  EXPECT_FLOAT_EQ(n.y, 0.5f * 384 * 2 / 768);
  // An empty name fails Create and leaves nothing loaded.
  EXPECT_FALSE(s.Create("", Vec2(), Vec2(1, 1), false));
  EXPECT_FALSE(s.IsLoaded());
}

TEST(UISprite, PlainRotatedAndMirroredQuads) {
  FakeGraphics g;
  ui::UISprite s;
  s.SetImage("pic.png");
  s.SetPlacement(Vec2(0.25f, 0.25f), Vec2(0.25f, 0.25f), 90.0f, 0xFF102030u);
  s.m_bFlip = true;
  // On the fake 1024 x 768 screen, position 0.25 and size 0.25 give a 256 x 192 pixel quad from x
  // 256, shifted half a pixel; with m_Flip its left edge takes u = 1.
  ASSERT_TRUE(s.Render());
  ASSERT_TRUE(s.RenderRotated());
  ASSERT_EQ(g.draws.size(), 2u);
  // Plain: starts at the position, mirrored.
  EXPECT_FLOAT_EQ(MinX(g.draws[0]), 256.0f - 0.5f);
  EXPECT_FLOAT_EQ(MaxX(g.draws[0]), 512.0f - 0.5f);
  EXPECT_FLOAT_EQ(LeftU(g.draws[0].vertices.data()), 1.0f);
  EXPECT_EQ(g.draws[0].vertices[0].colour, 0xFF102030u);
  // Rotated by a quarter turn around the position: a 192 x 256 pixel box centred on (256, 192).
  EXPECT_NEAR(MinX(g.draws[1]), 256.0f - 96.0f, 0.1f);  // 0.01745 is not quite pi / 180
  EXPECT_NEAR(MaxX(g.draws[1]), 256.0f + 96.0f, 0.1f);
  // Rotated drawing does not mirror: TL keeps u = 0.
  EXPECT_FLOAT_EQ(g.draws[1].vertices[0].u, 0.0f);
  // The batch's rotated quad does.
  ScreenVertex v[6];
  s.FillRotatedQuad(v);
  EXPECT_FLOAT_EQ(v[0].u, 1.0f);
}

TEST(UISprite, ClippingCutsTextureInProportion) {
  FakeGraphics g;
  ui::UISprite s;
  s.SetImage("pic.png");
  s.SetPlacement(Vec2(0.0f, 0.0f), Vec2(0.5f, 0.5f), 0.0f, 0xFFFFFFFFu);
  ScreenVertex v[6];
  // The sprite spans x 0 to 0.5, so clip edges at 0.1 and 0.3 fall at 0.2 and 0.6 of its width,
  // and u is cut to that range.
  s.FillClippedQuad(Vec2(0.1f, 0.0f), Vec2(0.3f, 1.0f), v);
  EXPECT_NEAR(LeftU(v), 0.2f, 1e-5f);
  EXPECT_NEAR(RightU(v), 0.6f, 1e-5f);
  // Mirrored, the same cut runs u from 0.8 down to 0.4.
  s.m_bFlip = true;
  s.FillClippedQuad(Vec2(0.1f, 0.0f), Vec2(0.3f, 1.0f), v);
  EXPECT_NEAR(LeftU(v), 0.8f, 1e-5f);
  EXPECT_NEAR(RightU(v), 0.4f, 1e-5f);

  // Snapping is off for a quad cut on the left and back on afterwards.
  PixelSnapping = true;
  s.SetPlacement(Vec2(0.0f, 0.0f), Vec2(0.5f, 0.5f), 0.0f, 0xFFFFFFFFu);
  s.FillClippedQuad(Vec2(0.10001f, 0.0f), Vec2(1.0f, 1.0f), v);
  EXPECT_TRUE(PixelSnapping);
  // Unsnapped, the left edge stays at 0.10001 x 1024 = 102.41 pixels less the half-pixel shift,
  // not rounded to a whole pixel.
  EXPECT_NEAR(MinX(fakegfx::DrawCall{{v, v + 6}, 0, nullptr}), 0.10001f * 1024 - 0.5f, 1e-3f);
  // The flag is global, so it is reset here to keep it from leaking into later tests.
  PixelSnapping = false;

  // Quick rejection: wholly right of the clip rectangle.
  EXPECT_FALSE(s.RenderClipped(Vec2(0.0f, 0.0f), Vec2(-0.1f, 1.0f)));
  // This clip rectangle overlaps the sprite's top-left corner, so it draws.
  EXPECT_TRUE(s.RenderClipped(Vec2(0.0f, 0.0f), Vec2(0.2f, 0.2f)));
}

TEST(UISprite, AdditiveBlendAroundTheDraw) {
  FakeGraphics g;
  ui::UISprite s;
  s.Create("pic.png", Vec2(0, 0), Vec2(1, 1), true);
  s.Render();
  // Six state changes are recorded: the third sets DestBlend to One for the additive draw, and the
  // last puts InvSrcAlpha back.
  ASSERT_EQ(g.renderStates.size(), 6u);
  EXPECT_EQ(g.renderStates[2].kind, Graphics::DestBlend);
  EXPECT_EQ(g.renderStates[2].value, Graphics::One);
  EXPECT_EQ(g.renderStates[5].value, Graphics::InvSrcAlpha);
}

TEST(UISprite, MaskHitTestSamplesTwoPixelsIn) {
  FakeGraphics g;
  g.loadWidth = 16;
  g.loadHeight = 16;
  auto mask = std::make_unique<AlphaMask>();
  mask->width = 16;
  mask->height = 16;
  mask->alpha.assign(256, 0);
  // The hit point is sampled two picture pixels in, so the sprite's corner reads (2, 2), alpha 11;
  // one screen pixel right reads a clear pixel, while the far corner still lands on (15, 15).
  mask->alpha[2 * 16 + 2] = 11;     // (2, 2)
  mask->alpha[15 * 16 + 15] = 200;  // last column and row
  g.surface.mask = std::move(mask);
  ui::UISprite s;
  s.Create("pic.png", Vec2(0, 0), Vec2(1, 1), false);
  s.m_Pos = Vec2(0.5f, 0.5f);
  EXPECT_FALSE(s.HitTestMask(s.m_Pos));  // no mask yet
  ASSERT_TRUE(s.CreateMask());
  EXPECT_TRUE(s.HitTestMask(s.m_Pos));
  EXPECT_FALSE(s.HitTestMask(Vec2(0.5f + 1.0f / 1024, 0.5f)));
  EXPECT_TRUE(s.HitTestMask(s.m_Pos + s.m_Size));
  EXPECT_FALSE(s.HitTestMask(Vec2(0.49f, 0.5f)));  // outside
  // Drawn at twice its size the sample still lands on the same picture pixel.
  s.m_Size = s.m_Size * 2.0f;
  EXPECT_TRUE(s.HitTestMask(s.m_Pos));
  EXPECT_FALSE(s.HitTestMask(Vec2(0.5f + 2.0f / 1024, 0.5f)));
  // Once the surface has no mask, CreateMask fails and hit tests go back to false.
  g.surface.mask.reset();
  EXPECT_FALSE(s.CreateMask());
  EXPECT_FALSE(s.HitTestMask(s.m_Pos));
}

TEST(UISprite, SpriteSetEntryWinsOverAFileAndPausingKeepsTheFrame) {
  FakeGraphics g;
  ui::SpriteSet& set = ui::SpriteSet::GetInstance();
  ui::SpriteInstance* entry = set.CreateSprite("walk.png", "strip.png", 4, 0.05f, false, false, 0.0f, 0.0f, false);
  ASSERT_NE(entry, nullptr);
  g.loads.clear();
  ui::UISprite s;
  // The set's entry "walk.png" is found under "Walk.PNG", so the lookup ignores case, and no file
  // of that name is loaded.
  s.SetImage("Walk.PNG");
  EXPECT_EQ(s.GetSprite(), entry);
  EXPECT_TRUE(s.IsLoaded());
  for (const std::string& name : g.loads) EXPECT_NE(name, "Walk.PNG");  // never loaded as a file

  // Two frames in; the first paused update shows the frame at the reached time, later ones keep it.
  EXPECT_TRUE(s.Update(0.05f));
  EXPECT_TRUE(s.Update(0.05f));
  s.m_bPaused = true;
  EXPECT_TRUE(s.Update(0.05f));
  const Vec2 uv = s.m_UV1;
  const float time = s.m_AnimTime;
  // Four frames of 0.05 s: two updates reach frame 2 at u 2/4 = 0.5, so the paused update did not
  // add its step.
  EXPECT_FLOAT_EQ(uv.x, 0.5f);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(s.Update(0.05f));
  EXPECT_FLOAT_EQ(s.m_UV1.x, uv.x);
  EXPECT_FLOAT_EQ(s.m_AnimTime, time);
  s.m_bPaused = false;
  EXPECT_TRUE(s.Update(0.05f));
  EXPECT_GT(s.m_AnimTime, time);
  // The sprite set is a singleton, so the entry is released and cleared to keep it out of later
  // tests.
  s.Release();
  set.Clear();
}

TEST(UISprite, ColourHelpers) {
  // Each channel byte is scaled by 0.003921569, about 1/255; 0x80 is 128 and 0x40 is 64.
  EXPECT_FLOAT_EQ(ui::ColorAlpha(0xFF000000u), 255 * 0.003921569f);
  EXPECT_FLOAT_EQ(ui::ColorRed(0x00800000u), 128 * 0.003921569f);
  EXPECT_FLOAT_EQ(ui::ColorGreen(0x00004000u), 64 * 0.003921569f);
}

TEST(UISprite, ContainsIncludesBothEdges) {
  ui::UISprite s;
  s.m_Pos = Vec2(0.25f, 0.25f);
  s.m_Size = Vec2(0.5f, 0.25f);
  EXPECT_TRUE(s.Contains(Vec2(0.25f, 0.25f)));
  // (0.75, 0.5) is exactly the position plus the size, so the far edges count as inside.
  EXPECT_TRUE(s.Contains(Vec2(0.75f, 0.5f)));
  EXPECT_FALSE(s.Contains(Vec2(0.76f, 0.5f)));
}

}  // namespace
