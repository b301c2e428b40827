// The glyph atlas's cell pool and eviction (no device needed: the pool exists before the texture).
#include <gtest/gtest.h>

#include "foundation/frame_timer.h"
#include "graphics/dx8_font.h"
#include "platform/fontraster/font_raster.h"

namespace {

float Now() { return util::FrameTimer::GetInstance().GetTotalTime(); }

// Moves the frame timer's total time on by at least the given seconds.
void Advance(float seconds) {
  static float clock = 1000.0f;
  auto& timer = util::FrameTimer::GetInstance();
  const float target = timer.GetTotalTime() + seconds;
  while (timer.GetTotalTime() < target) {
    clock += 0.1f;
    timer.TickAt(clock);
  }
}

}  // namespace

TEST(DX8FontAtlas, CellSizes) {
  struct Case {
    int32_t height, cell, perRow;
  } cases[] = {{12, 21, 48}, {20, 36, 28}, {10, 18, 56}};
  for (const Case& c : cases) {
    DX8Font font("test");
    font.Create("times new roman", 6, c.height, 500, 0);  // no renderer: the atlas fails, the pool stays
    EXPECT_EQ(font.GetCellSize(), c.cell);
    EXPECT_EQ(font.GetFreeCellCount(), static_cast<size_t>(c.perRow * c.perRow));
    // The last cell made (last column, last row) is handed out first.
    Font::GlyphData* g = font.FindGlyph(u'A');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->cellX, c.cell * (c.perRow - 1));
    EXPECT_EQ(g->cellY, c.cell * (c.perRow - 1));
    EXPECT_FLOAT_EQ(g->u, static_cast<float>(g->cellX) / 1024.0f);
    EXPECT_EQ(g->pending, 1);
    // Never placed (there is no atlas): an empty record that draws nothing.
    EXPECT_EQ(g->width, 0);
    EXPECT_EQ(g->height, 0);
    EXPECT_EQ(font.GetPendingCount(), 1);
    EXPECT_EQ(font.FindGlyph(u'A'), g);  // found again, no new cell
    EXPECT_EQ(font.GetPendingCount(), 1);
  }
}

TEST(DX8FontAtlas, EvictsMostRecentOldEnoughGlyph) {
  DX8Font font("test");
  font.Create("times new roman", 0, 20, 500, 0);
  const size_t cells = font.GetFreeCellCount();
  ASSERT_EQ(cells, 784u);
  Advance(0.5f);
  // The first glyph, placed at the start, then every other cell but one.
  const uint16_t base = 0x100;  // clear of the colour toggle's code
  Font::GlyphData* first = font.FindGlyph(base);
  ASSERT_NE(first, nullptr);
  for (uint16_t code = base + 1; code < base + cells - 1; ++code) ASSERT_NE(font.FindGlyph(code), nullptr);
  Advance(0.5f);
  const uint16_t lastCode = static_cast<uint16_t>(base + cells - 1);
  Font::GlyphData* last = font.FindGlyph(lastCode);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(font.GetFreeCellCount(), 0u);

  // Everything just placed: the newest is within 0.01 s, so the next newest is taken.
  Advance(0.5f);
  const int32_t lastCellX = last->cellX, lastCellY = last->cellY;
  Font::GlyphData* next = font.FindGlyph(5000);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next, last);  // the record moves to the new code
  EXPECT_EQ(next->cellX, lastCellX);
  EXPECT_EQ(next->cellY, lastCellY);
  EXPECT_EQ(next->code, 5000);
  EXPECT_EQ(font.GetGlyphs().FindHash(lastCode), nullptr);
  EXPECT_FLOAT_EQ(next->time, Now());

  // With every glyph placed within the last 0.01 s there is nothing to take.
  DX8Font busy("busy");
  busy.Create("times new roman", 0, 100, 500, 0);
  const size_t busyCells = busy.GetFreeCellCount();
  for (uint16_t code = base; code < base + busyCells; ++code) ASSERT_NE(busy.FindGlyph(code), nullptr);
  EXPECT_EQ(busy.FindGlyph(9000), nullptr);
  // A steady stream of new characters keeps reusing the newest cells: the oldest glyph keeps
  // its cell, and the colour toggle is never taken.
  for (uint16_t code = 9001; code < 9001 + 3 * busyCells; ++code) {
    Advance(0.05f);
    ASSERT_NE(busy.FindGlyph(code), nullptr);
  }
  EXPECT_EQ(busy.FindGlyph(0xA3)->fixed, 1);
  EXPECT_NE(busy.GetGlyphs().FindHash(base), nullptr);
  EXPECT_EQ(font.FindGlyph(base), first);
  EXPECT_EQ(first->code, base);
}

TEST(DX8FontAtlas, SupportRanges) {
  fontraster::GlyphRanges ranges;
  ranges.ranges.push_back({0x20, 0x5F});  // 0x20..0x7E
  EXPECT_FALSE(DX8Font::IsSupported(u'A', nullptr));
  EXPECT_TRUE(DX8Font::IsSupported(u'A', &ranges));
  EXPECT_FALSE(DX8Font::IsSupported(0x7F, &ranges));
  EXPECT_FALSE(DX8Font::IsSupported(0xE9, &ranges));
  EXPECT_TRUE(DX8Font::IsSupported(0x3042, &ranges));  // above 255: left to the face's own fall-backs
}
