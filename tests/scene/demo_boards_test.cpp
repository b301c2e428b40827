// The demo's board files as the board games read them (the table file without its layers, then
// a layout's layers), filled by a test tile factory, and one of them drawn on a real device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/log_capture.h"
#include "support/picture_files.h"
#include "support/pixel_fixture.h"
#include "support/test_env.h"
#include "support/test_table.h"

namespace {

using math::Vec2;
using tabletop::TableTile;
using testtable::TestBoard;

constexpr uint32_t kBack = 0xFFFF00FFu;
constexpr uint32_t kFace = 0xFFE8D8B0u, kLeft = 0xFF806040u, kBottom = 0xFF604020u;

class DemoBoards : public testgfx::PixelFixture {
 protected:
  // The demo's folders next to the test tiles' pictures.
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    const std::string dir = testenv::MakeTempDir("demo_boards");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const char* sub : {"levels", "backgrounds", "decals"})
      ASSERT_EQ(symlink((std::string(OSTREL_SOURCE_DIR "/data/") + sub).c_str(), sub), 0);
    const std::pair<const char*, uint32_t> pictures[] = {
        {"rune_face", kFace}, {"rune_left", kLeft}, {"rune_bottom", kBottom},
        {"card_face", kFace}, {"card_left", kLeft}, {"card_bottom", kBottom},
        {"card_unturn_face", kFace}, {"card_unturn_left", kLeft}, {"card_unturn_bottom", kBottom}};
    for (const auto& [name, colour] : pictures)
      testenv::WriteFile(dir + "/" + name + ".png",
                         testpic::EncodeArgb(std::vector<uint32_t>(16 * 16, colour), 16, 16, true));
  }
};

// The rune mahjong geometry.
void RuneGeometry(TestBoard& b) {
  b.m_TileSize = Vec2(0.0525f, 0.0983333f);
  b.m_LeftEdgeSize = Vec2(0.00625f, 0.106667f);
  b.m_BottomEdgeSize = Vec2(0.05875f, 0.00833333f);
  b.m_Origin = Vec2(0.025f, 0.05f);
}

TEST_F(DemoBoards, LayoutsLoadOnTheirTables) {
  struct Case {
    const char *table, *layout;
    int width, height, tiles, layers, free;
  } cases[] = {
      {"levels/tripeaks_background_01.lua", "levels/tripeaks_01.lua", 26, 12, 28, 4, 10},
      {"levels/tripeaks_background_01.lua", "levels/tripeaks_02.lua", 26, 12, 30, 5, 10},
      {"levels/runejong_background_01.lua", "levels/runejong_01.lua", 35, 16, 34, 3, -1},
      {"levels/runejong_background_01.lua", "levels/runejong_02.lua", 35, 16, 50, 3, -1},
  };
  for (const Case& c : cases) {
    testenv::LogCapture log;
    TestBoard b(true);
    ASSERT_TRUE(b.Load(c.table, -3)) << c.table;
    ASSERT_TRUE(b.Load(c.layout, 2)) << c.layout;
    EXPECT_FALSE(log.Has("Unable to")) << log.All();
    EXPECT_FALSE(log.Has("is not a table")) << log.All();
    EXPECT_EQ(b.m_Width, c.width);
    EXPECT_EQ(b.m_Height, c.height);
    EXPECT_TRUE(b.m_Background.IsLoaded()) << c.table;
    EXPECT_FALSE(b.m_pBackdrop->IsEmpty()) << c.table;
    EXPECT_EQ(b.GetLayerCount(), c.layers) << c.layout;
    EXPECT_EQ(b.created, c.tiles) << c.layout;  // every tile of the file found its place
    int free = 0;
    b.ForEachTile([](TableTile*& t, tabletop::TableBase* board, void* n) {
      if (board->IsTileFree(t)) ++*static_cast<int*>(n);
    }, &free, 0);
    // Tripeaks: only the lowest row of cards is free at the start.
    if (c.free >= 0) { EXPECT_EQ(free, c.free) << c.layout; }
    EXPECT_GT(free, 0) << c.layout;
  }
}

TEST_F(DemoBoards, TheRuneBoardDrawsOverItsTable) {
  testenv::LogCapture log;
  TestBoard b(true);
  RuneGeometry(b);
  ASSERT_TRUE(b.Load("levels/runejong_background_01.lua", -3));
  ASSERT_TRUE(b.Load("levels/runejong_01.lua", 2));
  Begin(kBack);
  b.Render(true);
  End();
  EXPECT_FALSE(log.Has("Unable to")) << log.All();
  // The top layer's left tile at cell (14, 6), two layers up: its face and its left edge.
  EXPECT_TRUE(testenv::NearColour(At(441, 290), kFace, 3));
  EXPECT_TRUE(testenv::NearColour(At(411, 290), kLeft, 3));
  // The stone table far from the stones: night blue, neither the clear colour nor a tile.
  const uint32_t stone = At(921, 115);
  EXPECT_FALSE(testenv::NearColour(stone, kBack, 40));
  EXPECT_GT(stone & 0xFF, (stone >> 16) & 0xFF);
}

}  // namespace
