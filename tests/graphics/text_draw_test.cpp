// Headless pixel tests: a TrueType face and the demo bitmap font drawn through the renderer.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "graphics/bitmap_font.h"
#include "graphics/dx8_font.h"
#include "graphics/dx8_graphics.h"
#include "graphics/font_manager.h"
#include "graphics/lang_rules.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"
#include "support/test_env.h"

namespace {

// Frame size in pixels. Positions and sizes below are these pixel counts divided by kW or kH to
// give screen fractions.
constexpr int kW = 800, kH = 600;

struct Frame {
  std::vector<uint32_t> pixels;
  // Pixels are stored row by row, so (x, y) is at y x kW + x.
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * kW + x]; }
};

// Reads channels as 0xAARRGGBB, with red in bits 16-23, green in 8-15 and blue in 0-7. Yellow
// needs red and green above 0x90 and blue below 0x40.
bool IsYellow(uint32_t p) { return ((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) > 0x90 && (p & 0xFF) < 0x40; }
bool IsWhite(uint32_t p) { return ((p >> 16) & 0xFF) > 0x90 && ((p >> 8) & 0xFF) > 0x90 && (p & 0xFF) > 0x90; }
// Any channel above 0x40 counts as ink, so the opaque black clear colour never does.
bool IsInk(uint32_t p) { return ((p >> 16) & 0xFF) > 0x40 || ((p >> 8) & 0xFF) > 0x40 || (p & 0xFF) > 0x40; }

// One window and device serve the whole suite through static members. Fonts made by FontManager
// persist across tests, and a repeated name returns the existing font, so each test uses its own
// names.
class TextDraw : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_window = testgfx::OpenWindow("text", kW, kH);
    ASSERT_NE(s_window, nullptr);
    s_g = testgfx::CreateDevice(s_window, kW, kH);
    ASSERT_NE(s_g, nullptr);
    s_g->SetScreenSize(kW, kH);
    // Picture files of the demo data are found relative to its folder.
    ASSERT_EQ(chdir(OSTREL_SOURCE_DIR "/data"), 0);
  }
  static void TearDownTestSuite() {
    // Fonts are shut down before the device they draw with is destroyed.
    FontManager::GetInstance().Shutdown();
    testgfx::DestroyDevice(s_g);
    s_g = nullptr;
    testgfx::CloseWindow(s_window);
  }
  // Every test starts with the english rules, so no test depends on a language another test left
  // set.
  void SetUp() override { lang::Rules::GetInstance().SetLanguage("english"); }

  // Begin and End bracket one frame, and the back buffer is read before EndFrame and Present.
  void Begin() {
    Dx8Graphics* g = Dx8Graphics::GetInstance();
    ASSERT_TRUE(g->BeginFrame());
    g->SetDefaultRenderStates();
    g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  }
  Frame End() {
    Dx8Graphics* g = Dx8Graphics::GetInstance();
    Frame f;
    f.pixels = testgfx::ReadBackBuffer(g, kW, kH);
    // Forces the alpha byte to 0xFF so that the checks never depend on the alpha value read back.
    for (uint32_t& p : f.pixels) p |= 0xFF000000u;
    g->EndFrame();
    g->Present();
    return f;
  }

  // Checks a wrapped, centred paragraph with one word in the second colour.
  void CheckParagraph(Font* font) {
    const math::Vec2 at(100.0f / kW, 100.0f / kH), box(300.0f / kW, 300.0f / kH);
    // The UTF-8 pound signs around "lazy" switch that word to the second colour, which the yellow
    // count checks.
    const std::string text = "The quick brown fox jumps over the \xC2\xA3lazy\xC2\xA3 dog and runs far away.";
    math::Vec2 pos = at, size(0.0f, 0.0f);
    int32_t lines = 0;
    // Measuring first confirms that the text wraps to at least two lines in the 300-pixel box.
    font->MeasureText(text, box, pos, size, Font::kCentreX, &lines);
    EXPECT_GE(lines, 2);
    Begin();
    font->DrawText(text, at, box, Font::kCentreX, 0xFFFFFFFFu);
    const Frame f = End();
    int yellow = 0, white = 0, minX = kW, maxX = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint32_t p = f.At(x, y);
        if (!IsInk(p)) continue;
        // Every ink pixel must fall inside the box from (100, 100) to (399, 399).
        EXPECT_TRUE(x >= 100 && x < 400 && y >= 100 && y < 400) << x << "," << y;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        if (IsYellow(p)) ++yellow;
        if (IsWhite(p)) ++white;
      }
    EXPECT_GT(yellow, 10);
    EXPECT_GT(white, yellow);
    // Centred: the widest line's ink is about as far from the left edge as from the right.
    EXPECT_NEAR((minX - 100) - (399 - maxX), 0, 6);
  }

  static SDL_Window* s_window;
  static Dx8Graphics* s_g;
};

SDL_Window* TextDraw::s_window = nullptr;
Dx8Graphics* TextDraw::s_g = nullptr;

}  // namespace

TEST_F(TextDraw, TrueTypeParagraph) {
  FontManager& fm = FontManager::GetInstance();
  Font* font = fm.CreateFont("body", "times new roman", 0, 20, 500, 0);
  ASSERT_NE(font, nullptr);
  EXPECT_NE(dynamic_cast<DX8Font*>(font), nullptr);
  // Names match without regard to case, so "BODY" returns the existing font and its height stays
  // 20, not 30.
  EXPECT_EQ(fm.CreateFont("BODY", "verdana", 0, 30, 700, 0), font);  // existing name: unchanged
  EXPECT_EQ(font->GetHeight(), 20);
  CheckParagraph(font);
}

TEST_F(TextDraw, BitmapParagraph) {
  Font* font = FontManager::GetInstance().LoadBitmapFont("SmallFont", "fonts/smallfont.lua");
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->FindGlyph(u'A'), nullptr);
  EXPECT_EQ(font->GetLineGap(), 2);
  CheckParagraph(font);
}

TEST_F(TextDraw, BitmapDescriptionCodesSizesAndDuplicates) {
  const std::string file = testenv::MakeTempDir("bitmap_description") + "/desc.lua";
  // The first entry has both Glyph and GlyphID 66 ('B'), and the second repeats 'A'. The third has
  // an empty Glyph with GlyphID 67 ('C'), and the last uses code 0.
  testenv::WriteFile(file,
                     "Offset = 'wide'\n"
                     "Img = 'fonts/smallfont.png'\n"
                     "Font = {\n"
                     "  { Glyph = 'A', GlyphID = 66, x = 64, y = 32, w = 5, h = 7, Offset = 1, PreOffset = 2,\n"
                     "    u1 = 3, v1 = 4, u2 = 10, v2 = 12 },\n"
                     "  { Glyph = 'A', x = 8, y = 0, w = 6, h = 9 },\n"
                     "  { Glyph = '', GlyphID = 67, x = 16, w = 4, h = 8 },\n"
                     "  'not a table',\n"
                     "  { GlyphID = 0, x = 24, w = 4, h = 3 },\n"
                     "}\n");
  BitmapFont font;
  ASSERT_TRUE(font.LoadDescription(file));
  EXPECT_EQ(font.GetLineGap(), 0);  // not a number
  // The texture size is taken from the picture, so the texture coordinates below are 64 / 256 =
  // 0.25 and 32 / 128 = 0.25, with a span of w / 256.
  EXPECT_EQ(font.GetTextureWidth(), 256);
  EXPECT_EQ(font.GetTextureHeight(), 128);
  // "Glyph" wins over "GlyphID"; the second entry of the same code is dropped.
  const Font::GlyphData* a = font.FindGlyph(u'A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(font.FindGlyph(u'B'), nullptr);
  EXPECT_EQ(a->width, 5);
  EXPECT_EQ(a->offset, 1);
  EXPECT_EQ(a->preOffset, 2);
  EXPECT_FLOAT_EQ(a->u, 0.25f);
  EXPECT_FLOAT_EQ(a->v, 0.25f);
  EXPECT_FLOAT_EQ(a->uSpan, 5.0f / 256.0f);
  EXPECT_EQ(a->cellX, 3);
  EXPECT_EQ(a->cellY, 4);
  // Cell sizes are u2 - u1 = 10 - 3 = 7 and v2 - v1 = 12 - 4 = 8.
  EXPECT_EQ(a->cellWidth, 7);
  EXPECT_EQ(a->cellHeight, 8);
  EXPECT_EQ(a->pending, 0);
  EXPECT_EQ(a->time, 0.0f);
  // An empty "Glyph" falls back to "GlyphID"; code 0 is dropped.
  ASSERT_NE(font.FindGlyph(u'C'), nullptr);
  EXPECT_EQ(font.FindGlyph(u'C')->x, 16);
  EXPECT_EQ(font.FindGlyph(0), nullptr);
  // The height is the largest "h" of the entries.
  EXPECT_EQ(font.GetHeight(), 9);

  // A description whose picture does not load fails and keeps the glyphs.
  testenv::WriteFile(file, "Img = 'fonts/missing.png'\nFont = { { Glyph = 'Z', w = 1, h = 1 } }\n");
  // A failed load leaves the old glyphs in place, so 'Z' is never added.
  EXPECT_FALSE(font.LoadDescription(file));
  EXPECT_NE(font.FindGlyph(u'A'), nullptr);
  EXPECT_EQ(font.FindGlyph(u'Z'), nullptr);
}

TEST_F(TextDraw, TabIsThirtyPixels) {
  Font* font = FontManager::GetInstance().CreateFont("tabs", "verdana", 0, 16, 500, 0);
  ASSERT_NE(font, nullptr);
  math::Vec2 p1(0.0f, 0.0f), s1, p2(0.0f, 0.0f), s2;
  font->MeasureTextW(u"ab", math::Vec2(1.0f, 1.0f), p1, s1, 0);
  font->MeasureTextW(u"a\tb", math::Vec2(1.0f, 1.0f), p2, s2, 0);
  // The width grows by the tab's 30 pixels, measured as the gap in screen fractions times kW.
  EXPECT_NEAR((s2.x - s1.x) * kW, 30.0f, 0.01f);
}

TEST_F(TextDraw, TabAndLineFeedAreLaidOutWithoutAGlyphPicture) {
  DX8Font* font = static_cast<DX8Font*>(FontManager::GetInstance().CreateFont("help", "verdana", 0, 16, 500, 0));
  ASSERT_NE(font, nullptr);
  testenv::LogCapture log;
  Begin();
  font->DrawText("(1) : Edit Decals\t\t\t\n(2) : Edit Background\t\n", math::Vec2(0.1f, 0.1f), math::Vec2(1.0f, 1.0f), 0,
                 0xFFFFFFFFu);
  const Frame f = End();
  // No missing-glyph warning may be logged for tab or line feed, and both get entries of width 0.
  EXPECT_FALSE(log.Has("Unable to find support for glyph")) << log.All();
  for (char16_t code : {u'\t', u'\n'}) {
    const Font::GlyphData* g = font->FindGlyph(code);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 0) << int(code);
  }
  // Two lines of ink: the line feed still breaks the line.
  int rows = 0;
  bool inked = false;
  // Text starts at y = 0.1 x 600 = 60 and x = 0.1 x 800 = 80. Each change from a blank row to an
  // inked row counts as one line.
  for (int y = 40; y < 140; ++y) {
    bool any = false;
    for (int x = 60; x < 500 && !any; ++x) any = IsInk(f.At(x, y));
    if (any && !inked) ++rows;
    inked = any;
  }
  EXPECT_EQ(rows, 2);
}

TEST_F(TextDraw, BorderGrowsQuads) {
  auto* plain = static_cast<DX8Font*>(FontManager::GetInstance().CreateFont("plain", "verdana", 0, 16, 500, 0));
  auto* outlined = static_cast<DX8Font*>(FontManager::GetInstance().CreateFont("outlined", "verdana", 0, 16, 500, 0));
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(outlined, nullptr);
  outlined->SetBorder(true);
  math::Vec2 p(0.0f, 0.0f), s1, s2;
  plain->MeasureTextW(u"H", math::Vec2(1.0f, 1.0f), p, s1, 0);
  p = math::Vec2(0.0f, 0.0f);
  outlined->MeasureTextW(u"H", math::Vec2(1.0f, 1.0f), p, s2, 0);
  // A border widens the measured glyph by 3 pixels and makes it 2 pixels taller.
  EXPECT_NEAR((s2.x - s1.x) * kW, 3.0f, 0.01f);
  EXPECT_NEAR((s2.y - s1.y) * kH, 2.0f, 0.01f);
}

TEST_F(TextDraw, PrintShowsOnce) {
  FontManager& fm = FontManager::GetInstance();
  Font* font = fm.CreateFont("printer", "verdana", 0, 16, 500, 0);
  ASSERT_NE(font, nullptr);
  fm.SetDefaultFont(font);
  // The print colour applies only to the next Print. After Render the queue is empty and the
  // colour is back to white, and a second Render draws nothing.
  fm.m_printColour = 0xFFFFFF00u;
  fm.Print(math::Vec2(0.1f, 0.1f), "score %d", 42);
  ASSERT_EQ(fm.GetQueue().size(), 1u);
  EXPECT_EQ(fm.GetQueue()[0].text, "score 42");
  Begin();
  fm.Render();
  Frame first = End();
  EXPECT_TRUE(fm.GetQueue().empty());
  EXPECT_EQ(fm.m_printColour, 0xFFFFFFFFu);
  int yellow = 0;
  for (uint32_t p : first.pixels) yellow += IsYellow(p) ? 1 : 0;
  EXPECT_GT(yellow, 10);
  Begin();
  fm.Render();
  Frame second = End();
  int ink = 0;
  for (uint32_t p : second.pixels) ink += IsInk(p) ? 1 : 0;
  EXPECT_EQ(ink, 0);
}
