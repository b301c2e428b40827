// The demo picture swap on a real offscreen device: every shuffled token shows, in the cell it
// lies in, the part of the picture that belongs to its home cell.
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

TEST(PictureSwapPixels, TokensShowTheirHomeCellsWhereverTheyLie) {
  testgfx::DataDevice device("picture swap");
  Dx8Graphics* g = device.g;
  ASSERT_NE(g, nullptr);
  testenv::LogCapture log;
  ui::SpriteSet::GetInstance().Load("effects/sprites.lua");
  RegisterSwapKinds();
  CrtSrand(11);
  {
    std::unique_ptr<ZAVMinigameBase> base(CreateMinigame("picture_swap[psw_harbour]", nullptr));
    auto* game = dynamic_cast<ZAVMinigamePictureSwap*>(base.get());
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->m_Tokens.size(), 9u);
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
  EXPECT_FALSE(log.Has("Unable to load image")) << log.All();
  EXPECT_FALSE(log.Has("Can't find widget swap_image")) << log.All();
  for (int32_t kind : {9, 10, 11}) minigame::SetKindBuilder(kind, nullptr);
}

}  // namespace
