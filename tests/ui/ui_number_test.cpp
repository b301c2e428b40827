// Number sprites: the glyph sequence of a value, its size, its vertices and the number file.
#include "ui/ui_number.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

using math::Vec2;
using ui::UINumber;

constexpr int S = UINumber::kSeparator;
constexpr int M = UINumber::kMinus;

// The glyphs as drawn, left to right.
std::vector<int> Drawn(int32_t value, bool grouping) {
  int32_t g[16];
  const int32_t n = UINumber::GlyphSequence(value, grouping, g);
  return std::vector<int>(std::rbegin(g) + (16 - n), std::rend(g));
}

// Widths are in digit widths: a digit or the minus sign counts 1 and a separator counts 0.3, so
// grouped 1000 is 4 + 0.3 = 4.3. INT_MIN is expected to end in 8, one more than -2147483647.
TEST(UINumberTest, GlyphSequencesAndWidths) {
  struct Case {
    int32_t value;
    bool grouping;
    std::vector<int> glyphs;
    float width;  // in digit widths
  } cases[] = {
      {0, true, {0}, 1.0f},
      {-5, true, {M, 5}, 2.0f},
      {999, true, {9, 9, 9}, 3.0f},
      {1000, true, {1, S, 0, 0, 0}, 4.3f},
      {1000, false, {1, 0, 0, 0}, 4.0f},
      {1234567, true, {1, S, 2, 3, 4, S, 5, 6, 7}, 7.6f},
      {-2147483647, true, {M, 2, S, 1, 4, 7, S, 4, 8, 3, S, 6, 4, 7}, 11.9f},
      {INT_MIN, true, {M, 2, S, 1, 4, 7, S, 4, 8, 3, S, 6, 4, 8}, 11.9f},
      {INT_MIN, false, {M, 2, 1, 4, 7, 4, 8, 3, 6, 4, 8}, 11.0f},
  };
  fakegfx::FakeGraphics g;
  const std::string dir = testenv::MakeTempDir("number");
  // The digit size 0.02 x 0.04 is what converts the table's widths: measured x = width * 0.02 and
  // y is always 0.04.
  testenv::WriteFile(dir + "/n.lua", "Number = { Image = 'digits.png', Size = { 0.02, 0.04 } }");
  UINumber number;
  number.Load(dir + "/n.lua");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Drawn(c.value, c.grouping), c.glyphs);
    EXPECT_EQ(number.CountGlyphs(c.value, c.grouping), int32_t(c.glyphs.size()));
    Vec2 size;
    number.Measure(c.value, size, c.grouping);
    EXPECT_NEAR(size.x, c.width * 0.02f, 1e-6f);
    EXPECT_FLOAT_EQ(size.y, 0.04f);
  }
}

TEST(UINumberTest, DrawWritesSixVerticesPerGlyphLeftToRight) {
  fakegfx::FakeGraphics g;
  const std::string dir = testenv::MakeTempDir("number");
  // Sixteen bounds: the last two are not used.
  testenv::WriteFile(dir + "/n.lua",
                     "Number = { Image = 'digits.png', Size = { 0.05, 0.1 }, Coords = { 0, 0.05, 0.1, 0.15, 0.2, "
                     "0.25, 0.3, 0.35, 0.4, 0.45, 0.5, 0.55, 0.6, 0.65, 0.7, 0.75 } }");
  UINumber number;
  number.Load(dir + "/n.lua");
  EXPECT_FLOAT_EQ(number.GetBound(13), 0.65f);
  ASSERT_NE(number.GetImage(), nullptr);
  // Position and size are converted to pixels on 1024 x 768 at scale 2. Left starts at 0.1 * 1024
  // = 102.4, a digit is 0.05 * 2 * 1024 = 102.4 wide and the separator 0.3 of that, 30.72. The top
  // is 0.2 * 768 = 153.6 and the height 0.1 * 2 * 768 = 153.6.
  number.Draw(-1000, Vec2(0.1f, 0.2f), 2.0f, true, 0xFF00FF00u);
  ASSERT_EQ(g.draws.size(), 1u);
  const auto& d = g.draws[0];
  ASSERT_EQ(d.vertices.size(), 6u * 6u);  // minus, 1, separator, 0, 0, 0
  // Each glyph: its left edge, its right edge and its texture range.
  struct Glyph {
    float left, right, u1, u2;
  } glyphs[] = {{102.4f, 204.8f, 0.6f, 0.65f},   {204.8f, 307.2f, 0.05f, 0.1f}, {307.2f, 337.92f, 0.5f, 0.55f},
                {337.92f, 440.32f, 0.0f, 0.05f}, {440.32f, 542.72f, 0.0f, 0.05f}, {542.72f, 645.12f, 0.0f, 0.05f}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // In each group of six, vertex 1 is the top-left corner, vertex 0 the bottom-left and vertex 3
    // the right edge.
    const ScreenVertex* v = &d.vertices[size_t(i) * 6];
    EXPECT_NEAR(v[1].x, glyphs[i].left, 1e-3f);
    EXPECT_NEAR(v[1].y, 153.6f, 1e-3f);
    EXPECT_NEAR(v[0].y, 153.6f + 153.6f, 1e-3f);
    EXPECT_NEAR(v[3].x, glyphs[i].right, 1e-3f);
    EXPECT_FLOAT_EQ(v[1].u, glyphs[i].u1);
    EXPECT_FLOAT_EQ(v[3].u, glyphs[i].u2);
    EXPECT_EQ(v[0].colour, 0xFF00FF00u);
  }
}

TEST(UINumberTest, MissingOrOddFilesKeepTheDefaults) {
  fakegfx::FakeGraphics g;
  const std::string dir = testenv::MakeTempDir("number");
  {
    testenv::LogCapture log;
    UINumber missing;
    // A missing file logs an error and leaves an empty number: it measures as zero width and has
    // no image.
    missing.Load(dir + "/none.lua");
    EXPECT_TRUE(log.Has("Unable to load UINumber ini file"));
    Vec2 size(1.0f, 1.0f);
    missing.Measure(123, size, true);
    EXPECT_EQ(size.x, 0.0f);
    EXPECT_EQ(missing.GetImage(), nullptr);
  }
  testenv::WriteFile(dir + "/odd.lua", "Number = 5");
  testenv::WriteFile(dir + "/short.lua", "Number = { Coords = { 0.5, 'x' } }");
  testenv::LogCapture log;
  UINumber odd;
  // A Number that is not a table is passed over silently, with no log line and a digit width of 0.
  odd.Load(dir + "/odd.lua");
  EXPECT_EQ(odd.GetDigitSize().x, 0.0f);
  EXPECT_FALSE(log.Has("Unable"));
  UINumber partial;
  // A Coords list is read entry by entry: the number 0.5 replaces bound 0, and the string leaves
  // bound 1 and the later bounds at their defaults. With a table but no Size, the digit width is
  // 0.02.
  partial.Load(dir + "/short.lua");
  EXPECT_FLOAT_EQ(partial.GetBound(0), 0.5f);
  EXPECT_FLOAT_EQ(partial.GetBound(1), 0.0914286f);  // not a number: the default
  EXPECT_FLOAT_EQ(partial.GetBound(12), 0.8828571f);
  EXPECT_FLOAT_EQ(partial.GetDigitSize().x, 0.02f);
}

}  // namespace
