// Word wrap, measuring and layout of the font base, with a font of fixed-width glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/lang_rules.h"

namespace {

class GridFont : public Font {
 public:
  explicit GridFont(int32_t glyphWidth = 10) {
    m_height = 10;
    auto add = [&](char16_t c, int32_t w) {
      auto* g = new GlyphData();
      g->code = c;
      g->width = w;
      g->height = 10;
      g->pending = 0;
      m_glyphs.AddHash(c, g);
    };
    for (char16_t c = u'a'; c <= u'z'; ++c) add(c, glyphWidth);
    for (char16_t c = u'0'; c <= u'9'; ++c) add(c, glyphWidth);
    for (char16_t c : std::u16string(u" -\u3042\u65e5\u672c\u3002\u3067")) add(c, glyphWidth);
    add(u'W', 100);
    // Control characters act in drawing only when the font holds a glyph for them.
    for (char16_t c : {u'\t', u'\n', char16_t(0xB7)}) add(c, 0);
  }
  void DrawTextW(std::u16string_view, const math::Vec2&, const math::Vec2&, uint32_t, uint32_t, int32_t) override {}
  void BindTexture() override {}
};

struct Layout {
  std::vector<std::u16string> lines;
  int32_t count = -1;
  int32_t chars = -1;
};

Font::TextLine g_lines[Font::kMaxLines];
Font::GlyphData* g_glyphs[Font::kMaxChars];

Layout Wrap(Font& font, std::u16string_view text, int32_t maxWidth) {
  Layout out;
  font.WrapText(text, maxWidth, g_lines, g_glyphs, out.count, out.chars);
  for (int32_t i = 0; i < out.count; ++i)
    out.lines.emplace_back(text.substr(g_lines[i].start, g_lines[i].end - g_lines[i].start));
  return out;
}

class FontLayout : public ::testing::Test {
 protected:
  void SetUp() override { lang::Rules::GetInstance().SetLanguage(""); }
  void TearDown() override { lang::Rules::GetInstance().SetLanguage(""); }
  GridFont font;
};

}  // namespace

TEST_F(FontLayout, WrapTable) {
  struct Case {
    const char* language;
    const char16_t* text;
    int32_t width;
    std::vector<std::u16string> lines;
  } cases[] = {
      // Latin text breaks at its last space; the space belongs to neither line.
      {"", u"aaa bbb ccc", 75, {u"aaa bbb", u"ccc"}},
      {"english", u"aaa bbb ccc", 75, {u"aaa bbb", u"ccc"}},
      {"french", u"aaa bbb ccc", 75, {u"aaa bbb", u"ccc"}},
      // A word longer than the line breaks one character before the first that does not fit.
      {"", u"abcdefghij", 45, {u"abc", u"def", u"ghij"}},
      {"english", u"abcdefghij", 45, {u"abc", u"def", u"ghij"}},
      // "english" moves a forced break back behind a hyphen.
      {"", u"abc-defgh", 65, {u"abc-d", u"efgh"}},
      {"english", u"abc-defgh", 65, {u"abc-", u"defgh"}},
      // "japanese" keeps the full stop off the start of a line.
      {"", u"\u3042\u65e5\u672c\u3002\u3067", 40, {u"\u3042\u65e5\u672c", u"\u3002\u3067"}},
      {"japanese", u"\u3042\u65e5\u672c\u3002\u3067", 40, {u"\u3042", u"\u65e5\u672c\u3002\u3067"}},
      // Line feeds end lines.
      {"", u"ab\ncd\n", 800, {u"ab", u"cd", u""}},
      // One character in a narrow box lays out normally; spaced words that fit too.
      {"", u"a", 15, {u"a"}},
      {"", u"a b c", 15, {u"a", u"b", u"c"}},
      // Two characters that never fit side by side: abandoned at the line limit.
      {"", u"ab", 15, {}},
      // A glyph wider than the box: no lines.
      {"", u"aW", 50, {}},
  };
  for (const Case& c : cases) {
    lang::Rules::GetInstance().SetLanguage(c.language);
    const Layout l = Wrap(font, c.text, c.width);
    EXPECT_EQ(l.lines, c.lines) << c.language << " / " << std::string(c.text, c.text + std::u16string_view(c.text).size());
    EXPECT_EQ(l.count, static_cast<int32_t>(c.lines.size()));
  }
}

TEST_F(FontLayout, EmptyTextLeavesOutputs) {
  int32_t count = 7, chars = 9;
  font.WrapText(u"", 100, g_lines, g_glyphs, count, chars);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(chars, 9);
}

TEST_F(FontLayout, SpanWidths) {
  // Tab adds 30, the gap character a space's width, the colour toggle nothing.
  const std::u16string text = u"a\tb\u00b7c\u00a3d";
  Layout l = Wrap(font, text, 800);
  ASSERT_EQ(l.count, 1);
  EXPECT_FLOAT_EQ(g_lines[0].width, 10 + 30 + 10 + 10 + 10 + 10);
  // Offsets and pre-offsets count into measured widths.
  font.FindGlyph(u'a')->offset = 2;
  font.FindGlyph(u'a')->preOffset = 3;
  l = Wrap(font, u"aa", 800);
  EXPECT_FLOAT_EQ(g_lines[0].width, 30);
}

TEST_F(FontLayout, TablesAreBounded) {
  // More than 1024 characters: cut to the table.
  std::u16string longText;
  for (int i = 0; i < 3000; ++i) longText += (i % 8 == 7) ? u' ' : u'a';
  Layout l = Wrap(font, longText, 800);
  EXPECT_EQ(l.chars, Font::kMaxChars);
  ASSERT_GT(l.count, 0);
  EXPECT_LE(g_lines[l.count - 1].end, Font::kMaxChars);
  // More than 100 lines through line feeds: cut at the table's last line.
  std::u16string feeds;
  for (int i = 0; i < 300; ++i) feeds += u"a\n";
  l = Wrap(font, feeds, 800);
  EXPECT_EQ(l.count, Font::kMaxLines);
  // A wrap needing a 100th line: no lines.
  std::u16string words;
  for (int i = 0; i < 150; ++i) words += u"aa ";
  l = Wrap(font, words, 25);
  EXPECT_EQ(l.count, 0);
}

TEST_F(FontLayout, MeasureAndAlign) {
  const float W = static_cast<float>(ScreenMetrics.Width), H = static_cast<float>(ScreenMetrics.Height);
  math::Vec2 pos(0.0f, 0.0f), size(0.0f, 0.0f);
  int32_t lines = 0;
  font.MeasureTextW(u"ab", math::Vec2(1.0f, 1.0f), pos, size, 0, &lines);
  EXPECT_EQ(lines, 1);
  EXPECT_FLOAT_EQ(size.x * W, 20.0f);
  EXPECT_FLOAT_EQ(size.y * H, 10.0f);
  // The tab moves the second letter exactly 30 pixels further.
  math::Vec2 pos2(0.0f, 0.0f), size2(0.0f, 0.0f);
  font.MeasureTextW(u"a\tb", math::Vec2(1.0f, 1.0f), pos2, size2, 0);
  EXPECT_NEAR((size2.x - size.x) * W, 30.0f, 0.01f);
  // Too wide a glyph measures as zero.
  math::Vec2 pos3(0.5f, 0.5f), size3(1.0f, 1.0f);
  font.MeasureTextW(u"W", math::Vec2(50.0f / W, 1.0f), pos3, size3, 0);
  EXPECT_FLOAT_EQ(size3.x, 0.0f);
  EXPECT_FLOAT_EQ(size3.y, 0.0f);

  // Alignment through DrawLines: 0x0C centres (0x04 wins), 0x30 aligns to the bottom (0x20 wins).
  int32_t count = 0, chars = 0;
  font.WrapText(u"ab\nabcd", 400, g_lines, g_glyphs, count, chars);
  ASSERT_EQ(count, 2);
  const math::Vec2 at(100.0f / W, 50.0f / H), box(200.0f / W, 100.0f / H);
  font.DrawLines(at, box, 0xFFFFFFFFu, g_lines, g_glyphs, count, 0x0C | 0x30, false);
  EXPECT_NEAR(g_lines[0].x, 100.0f + (200.0f - 20.0f) / 2.0f, 0.01f);
  EXPECT_NEAR(g_lines[1].x, 100.0f + (200.0f - 40.0f) / 2.0f, 0.01f);
  EXPECT_NEAR(g_lines[0].y, 50.0f + 100.0f - 20.0f, 0.01f);
  font.DrawLines(at, box, 0xFFFFFFFFu, g_lines, g_glyphs, count, 0x08 | 0x10, false);
  EXPECT_NEAR(g_lines[1].x, 100.0f + 200.0f - 40.0f, 0.01f);
  EXPECT_NEAR(g_lines[0].y, 50.0f + (100.0f - 20.0f) / 2.0f, 0.01f);
  font.SetLineGap(4);
  font.DrawLines(at, box, 0xFFFFFFFFu, g_lines, g_glyphs, count, 0, false);
  EXPECT_NEAR(g_lines[1].y - g_lines[0].y, 14.0f, 0.01f);
  const float* b = font.GetLayoutBounds();
  EXPECT_FLOAT_EQ(b[0], 100.0f);
  EXPECT_FLOAT_EQ(b[2], 140.0f);
}

TEST_F(FontLayout, ToggleRecordAndOffsets) {
  Font::GlyphData* toggle = font.FindGlyph(0xA3);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->fixed, 1);
  EXPECT_EQ(toggle->pending, 0);
  EXPECT_EQ(toggle->width, 0);
  int32_t off = -1, pre = -1;
  font.FindGlyph(u'b')->offset = 4;
  EXPECT_TRUE(font.GetGlyphOffsets(u'b', &off, &pre));
  EXPECT_EQ(off, 4);
  EXPECT_EQ(pre, 0);
  EXPECT_TRUE(font.GetGlyphOffsets(u'b', nullptr, nullptr));
  EXPECT_FALSE(font.GetGlyphOffsets(u'Z', &off, &pre));
}
