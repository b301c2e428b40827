/*
 * Exercises RasterFont through its static Create factory and the free AddFontResource and
 * RemoveFontResource calls. The tests cover how a requested name maps to a substitute family, how
 * height, width and weight pick and scale a face, and the coverage read from the face's character
 * map. They also cover grey drawing of one character into a 32-bit canvas that the caller owns.
 * Each test makes its own fonts with Create and checks them through the getters.
 */
#include "platform/fontraster/font_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/test_env.h"

using fontraster::RasterFont;

TEST(FontRaster, FacesByNameWithSubstitutes) {
  // Each case pairs a requested name with the family GetFamily must report; lowercase and
  // capitalised spellings of one name must give the same family.
  struct Case {
    const char* name;
    const char* family;
  } cases[] = {
      {"times new roman", "Liberation Serif"},
      {"Times New Roman", "Liberation Serif"},
      {"verdana", "DejaVu Sans"},
      {"Verdana", "DejaVu Sans"},
      {"dejavu serif", "DejaVu Serif"},
  };
  for (const Case& c : cases) {
    auto font = RasterFont::Create(12, 0, 400, c.name);
    ASSERT_NE(font, nullptr) << c.name;
    EXPECT_EQ(font->GetFamily(), c.family) << c.name;
  }
  // An unknown name still gives a face, as the system's default.
  EXPECT_NE(RasterFont::Create(12, 0, 400, "no such face at all"), nullptr);
}

TEST(FontRaster, SizeRules) {
  // A positive height is the cell height: GetHeight and the extent of one character must both
  // equal it exactly, e.g. 33 gives a cell 33 high.
  for (int height : {10, 12, 20, 33}) {
    auto font = RasterFont::Create(height, 0, 500, "times new roman");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetHeight(), height);
    EXPECT_EQ(font->GetTextExtent(u'A').cy, height);
    EXPECT_GT(font->GetAscent(), font->GetDescent());
  }
  // A negative height is the em size: the cell is taller than it.
  auto em = RasterFont::Create(-20, 0, 400, "times new roman");
  ASSERT_NE(em, nullptr);
  // Only a lower bound is checked, because the amount the cell adds above the em comes from the
  // face.
  EXPECT_GT(em->GetHeight(), 20);
  // A width stretches the face to that average character width.
  auto narrow = RasterFont::Create(20, 5, 400, "verdana");
  auto wide = RasterFont::Create(20, 14, 400, "verdana");
  ASSERT_NE(narrow, nullptr);
  ASSERT_NE(wide, nullptr);
  EXPECT_NEAR(narrow->GetAverageWidth(), 5, 1);
  EXPECT_NEAR(wide->GetAverageWidth(), 14, 1);
  // Eight characters at average width 5 against 14 come to about 40 against 112 pixels, so the
  // narrow string must be less than half as wide.
  EXPECT_LT(narrow->GetTextExtent(u"abcdefgh").cx * 2, wide->GetTextExtent(u"abcdefgh").cx);
  EXPECT_EQ(narrow->GetHeight(), 20);
}

TEST(FontRaster, WeightPicksBold) {
  auto normal = RasterFont::Create(20, 0, 500, "times new roman");
  auto bold = RasterFont::Create(20, 0, 700, "times new roman");
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(bold, nullptr);
  // Weights 500 and 700 must resolve to different files, the bold one with "Bold" in its path.
  EXPECT_NE(normal->GetFile(), bold->GetFile());
  EXPECT_NE(bold->GetFile().find("Bold"), std::string::npos);
}

TEST(FontRaster, CoverageFromCharMap) {
  auto font = RasterFont::Create(12, 0, 400, "times new roman");
  ASSERT_NE(font, nullptr);
  auto ranges = font->GetUnicodeRanges();
  ASSERT_FALSE(ranges.ranges.empty());
  // A code point is held when it lies in the half-open range [first, first + count) of any range.
  auto holds = [&](char16_t c) {
    return std::any_of(ranges.ranges.begin(), ranges.ranges.end(),
                       [&](const fontraster::GlyphRange& r) { return c >= r.first && c < r.first + r.count; });
  };
  EXPECT_TRUE(holds(u'A'));
  EXPECT_TRUE(holds(0xE9));
  EXPECT_FALSE(holds(0x65E5));
  // HasChar agrees with the ranges for a code point the face itself lacks, even though drawing it
  // may still use another face.
  EXPECT_FALSE(font->HasChar(0x65E5));
  uint32_t total = 0;
  for (auto& r : ranges.ranges) total += r.count;
  // glyphsSupported must equal the sum of all range counts.
  EXPECT_EQ(total, ranges.glyphsSupported);
}

TEST(FontRaster, DrawsInkInsideCell) {
  auto font = RasterFont::Create(20, 0, 400, "verdana");
  ASSERT_NE(font, nullptr);
  const int W = 64, H = 40;
  std::vector<uint32_t> canvas(W * H, 0x00FFFFFFu);
  const auto ext = font->GetTextExtent(u'W');
  font->DrawChar(u'W', canvas.data(), W, H, W, 4, 6);
  int ink = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint32_t p = canvas[y * W + x];
      // The cell spans ext.cx by ext.cy pixels from the origin (4, 6); every pixel outside it must
      // keep its fill value.
      const bool inCell = x >= 4 && x < 4 + ext.cx && y >= 6 && y < 6 + ext.cy;
      if (!inCell) {
        EXPECT_EQ(p, 0x00FFFFFFu);  // untouched outside the cell
        continue;
      }
      EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);  // grey
      if (p & 0xFF) ++ink;
    }
  // More than 20 pixels with a nonzero low byte rule out an empty glyph.
  EXPECT_GT(ink, 20);
  // Drawing across the canvas edges is clipped.
  font->DrawChar(u'W', canvas.data(), W, H, W, W - 3, H - 5);
  font->DrawChar(u'W', canvas.data(), W, H, W, -10, -10);
}

TEST(FontRaster, CjkFallsBackToLinkedFace) {
  auto font = RasterFont::Create(20, 0, 400, "times new roman");
  ASSERT_NE(font, nullptr);
  // At height 20 the extent is still wider than 10 pixels for a code point missing from the face's
  // own ranges.
  const auto ext = font->GetTextExtent(char16_t(0x65E5));
  EXPECT_GT(ext.cx, 10);
  std::vector<uint32_t> canvas(40 * 30, 0);
  font->DrawChar(0x65E5, canvas.data(), 40, 30, 40, 0, 0);
  EXPECT_GT(std::count_if(canvas.begin(), canvas.end(), [](uint32_t p) { return (p & 0xFF) > 0x80; }), 10);
}

TEST(FontRaster, ApplicationFonts) {
  const std::string dir = testenv::MakeTempDir("appfonts");
  testenv::WriteFile(dir + "/bad.ttf", "not a font");
  EXPECT_FALSE(fontraster::AddFontResource(dir + "/bad.ttf"));
  const std::string good = dir + "/serif.ttf";
  // A copy of a system font under a new path, so the test registers and removes a file it owns.
  testenv::WriteFile(good, testenv::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"));
  EXPECT_TRUE(fontraster::AddFontResource(good));
  EXPECT_NE(RasterFont::Create(12, 0, 400, "DejaVu Serif"), nullptr);
  EXPECT_TRUE(fontraster::RemoveFontResource(good));
  // The second removal fails because the registration is already gone.
  EXPECT_FALSE(fontraster::RemoveFontResource(good));
}
