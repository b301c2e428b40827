// The demo picture swap on a real offscreen device: every shuffled token shows, in the cell it
// lies in, the part of the picture that belongs to its home cell, dimmed until it is home.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/crt_rand.h"
#include "graphics/dx8_graphics.h"
#include "minigame/minigame_factory.h"
#include "minigame/swap_kinds.h"
#include "minigame/zav_minigame_pictureswap.h"
#include "support/data_device.h"
#include "support/log_capture.h"
#include "ui/sprite_set.h"
#include "ui/ui_widget.h"

namespace {

// The demo's harbour level, its tokens shuffled with a fixed seed.
class PictureSwapPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(g, nullptr);
    ui::SpriteSet::GetInstance().Load("effects/sprites.lua");
    RegisterSwapKinds();
    CrtSrand(11);
    base.reset(CreateMinigame("picture_swap[psw_harbour]", nullptr));
    game = dynamic_cast<ZAVMinigamePictureSwap*>(base.get());
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->m_Tokens.size(), 9u);
  }
  void TearDown() override {
    base.reset();
    EXPECT_FALSE(log.Has("Unable to load image")) << log.All();
    EXPECT_FALSE(log.Has("Can't find widget swap_image")) << log.All();
    for (int32_t kind : {9, 10, 11}) minigame::SetKindBuilder(kind, nullptr);
  }

  testgfx::DataDevice device{"picture swap"};
  Dx8Graphics* g = device.g;
  testenv::LogCapture log;
  std::unique_ptr<ZAVMinigameBase> base;
  ZAVMinigamePictureSwap* game = nullptr;
};

TEST_F(PictureSwapPixels, TokensShowTheirHomeCellsWhereverTheyLie) {
  EXPECT_EQ(game->m_PictureFile, "pictureswap/ps_harbour.jpg");
  const std::vector<uint32_t> px = testgfx::PanelFrame(g, game->m_pPanel);

  const float tile = 512.0f / 3.0f;
  for (int32_t k = 0; k < 9; ++k) {
    const int32_t c = k % 3, r = k / 3;
    for (const float f : {0.3f, 0.7f}) {
      const int sx = int((float(c) + f) * tile), sy = int((float(r) + f) * tile);
      const uint32_t want = testgfx::FilePixel(game->m_PictureFile, sx, sy);
      const math::Vec2 at = game->CellPosition(game->m_Cells[size_t(k)].current);
      const int x = int(at.x * 1024.0f + f * tile), y = int(at.y * 768.0f + f * tile);
      EXPECT_TRUE(testenv::NearColour(px[size_t(y) * 1024 + size_t(x)], want, 24)) << "token " << k;
    }
  }
}

// Tokens out of their place are drawn dimmed, a token in its place at full light: on the demo's
// picture the difference shows plainly, also where the picture is dark.
TEST_F(PictureSwapPixels, ATokenInItsPlaceStandsOutFromTheDimmedOnes) {
  // The mean light (0..255) of the tile lying in a cell.
  const math::Vec2 tile = game->m_Tokens[0]->GetSize();
  auto light = [&](const std::vector<uint32_t>& px, int32_t cell) {
    const math::Vec2 at = game->CellPosition(cell);
    int64_t sum = 0, n = 0;
    for (float fy = 0.05f; fy < 1.0f; fy += 0.1f)
      for (float fx = 0.05f; fx < 1.0f; fx += 0.1f) {
        const uint32_t c = px[size_t((at.y + fy * tile.y) * 768.0f) * 1024 + size_t((at.x + fx * tile.x) * 1024.0f)];
        sum += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF);
        n += 3;
      }
    return float(sum) / float(n);
  };
  for (const int32_t token : {0, 4, 8}) {
    SCOPED_TRACE(token);
    const int32_t home = game->m_Cells[size_t(token)].home;
    game->Update(0.01f);
    const float dimmed = light(testgfx::PanelFrame(g, game->m_pPanel), game->m_Cells[size_t(token)].current);
    // The token, then the one lying in its home cell: the two change places.
    int32_t other = 0;
    while (game->m_Cells[size_t(other)].current != home) ++other;
    for (const int32_t k : {token, other}) {
      const math::Vec2 at = game->CellPosition(game->m_Cells[size_t(k)].current) + tile * 0.5f;
      game->OnMouseDown(0, at);
    }
    for (int i = 0; i < 30; ++i) game->Update(0.1f);
    ASSERT_TRUE(game->IsHome(token));
    EXPECT_GT(light(testgfx::PanelFrame(g, game->m_pPanel), home), dimmed + 30.0f);
  }
}

// Skipped, the game shows its whole picture and no tile beside it: the shuffled tiles, laid with
// gaps between them, reach past the picture's right and bottom sides, where the demo's panel
// shows the backdrop again with the picture.
TEST_F(PictureSwapPixels, ASkippedGameShowsTheWholePictureWithNoTileEdgeBesideIt) {
  const math::Vec2 tile = game->m_Tokens[0]->GetSize();
  const math::Vec2 end = game->CellPosition(8) + tile;  // the grid's bottom right corner
  const math::Vec2 picture = game->m_PictureOrigin + math::Vec2(game->m_PictureSize.x / 1024.0f, game->m_PictureSize.y / 768.0f);
  ASSERT_GT(end.x, picture.x + 1.5f / 1024.0f);
  game->Skip();
  ASSERT_TRUE(game->m_pPicture->GetIsVisible());
  const std::vector<uint32_t> px = testgfx::PanelFrame(g, game->m_pPanel);
  // The strip right of the picture matches the strip above the grid's corner cell's right edge,
  // where no tile ever lay; inside, the picture's own pixels.
  const int y = int((game->m_PictureOrigin.y + 0.5f * game->m_PictureSize.y / 768.0f) * 768.0f);
  const int x = int(picture.x * 1024.0f) + 2;
  const int above = int(game->m_PictureOrigin.y * 768.0f) - 6;
  EXPECT_TRUE(testenv::NearColour(px[size_t(y) * 1024 + size_t(x)], px[size_t(above) * 1024 + size_t(x)], 40));
  // Right of the picture and below it, the backdrop's own pixels (the top 768 rows of its square
  // file fill the screen).
  const auto backdrop = [](int sx, int sy) { return testgfx::FilePixel("minigames/backdrop.jpg", sx, sy); };
  EXPECT_TRUE(testenv::NearColour(px[size_t(y) * 1024 + size_t(x)], backdrop(x, y), 24));
  const int below = int(picture.y * 768.0f) + 2, belowX = int(game->m_PictureOrigin.x * 1024.0f) + 100;
  EXPECT_TRUE(testenv::NearColour(px[size_t(below) * 1024 + size_t(belowX)], backdrop(belowX, below), 24));
  const int inX = int(game->m_PictureOrigin.x * 1024.0f) + 256, inY = int(game->m_PictureOrigin.y * 768.0f) + 256;
  EXPECT_TRUE(testenv::NearColour(px[size_t(inY) * 1024 + size_t(inX)], testgfx::FilePixel(game->m_PictureFile, 256, 256), 24));
}

}  // namespace
