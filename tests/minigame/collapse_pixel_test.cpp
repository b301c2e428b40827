// The demo's first cellar well on a real offscreen device: the pointer moved over the bottom
// layer and pressed through the minigame's handlers breaks the layer, and once the blocks have
// fallen the next layer shows where it was.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/crt_rand.h"
#include "foundation/mouse_manager.h"
#include "graphics/dx8_graphics.h"
#include "minigame/minigame_factory.h"
#include "minigame/zav_dwarven_data.h"
#include "minigame/zav_dwarven_well.h"
#include "minigame/zav_minigame_collapse.h"
#include "support/data_device.h"
#include "support/log_capture.h"
#include "ui/ui_widget.h"

namespace {

using testgfx::ScreenPixel;

// The first cellar well, shown at full size.
std::unique_ptr<ZAVMinigameBase> CellarWell() {
  CrtSrand(5);
  ZAVDwarvenData::GetInstance().Reset();
  LoadDwarvenGame(nullptr);
  RegisterCollapseKinds();
  std::unique_ptr<ZAVMinigameBase> base(CreateMinigame("collapse[cl_cellar_01]", nullptr));
  if (base) {
    base->m_Scale = 1.0f;
    base->m_Alpha = 1.0f;
  }
  return base;
}

TEST(CollapsePixels, AGroupClickedWithTheMouseBreaksAndTheLayerAboveFallsIntoItsPlace) {
  testgfx::DataDevice device("collapse");
  Dx8Graphics* g = device.g;
  ASSERT_NE(g, nullptr);
  testenv::LogCapture log;
  {
    std::unique_ptr<ZAVMinigameBase> base = CellarWell();
    auto* game = dynamic_cast<ZAVMinigameCollapse*>(base.get());
    ASSERT_NE(game, nullptr);
    ZAVDwarvenWell& well = *game->m_pWell;
    // The middle of a block of the bottom layer (red) and of the layer above it (blue).
    const math::Vec2 bottom = well.CellToPosition(12, 12) + well.GetCellSize() * 0.5f;
    const math::Vec2 above = well.CellToPosition(12, 11) + well.GetCellSize() * 0.5f;
    const uint32_t red = testgfx::FilePixel("minigames/dwarven/gem_red.png", 32, 32);
    const uint32_t blue = testgfx::FilePixel("minigames/dwarven/gem_blue.png", 32, 32);

    std::vector<uint32_t> px = testgfx::PanelFrame(g, game->m_pPanel);
    EXPECT_TRUE(testenv::NearColour(ScreenPixel(px, bottom), red, 24)) << std::hex << ScreenPixel(px, bottom);
    EXPECT_TRUE(testenv::NearColour(ScreenPixel(px, above), blue, 24)) << std::hex << ScreenPixel(px, above);

    input::MouseManager& mouse = input::MouseManager::GetInstance();
    const math::Vec2 away(0.02f, 0.02f);
    mouse.Move(bottom);
    game->OnMouseMove(away, bottom);
    EXPECT_EQ(well.m_HoverSize, 9);
    game->OnMouseDown(input::MOUSE_LEFT, bottom);
    game->OnMouseUp(input::MOUSE_LEFT, bottom);
    mouse.Move(away);
    game->OnMouseMove(bottom, away);
    for (int i = 0; i < 45; ++i) game->Update(1.0f / 30.0f);
    EXPECT_TRUE(well.IsStill());

    px = testgfx::PanelFrame(g, game->m_pPanel);
    EXPECT_TRUE(testenv::NearColour(ScreenPixel(px, bottom), blue, 24)) << std::hex << ScreenPixel(px, bottom);
    base.reset();
  }
  EXPECT_FALSE(log.Has("Unable to load")) << log.All();
  EXPECT_FALSE(log.Has("Missing Sprite")) << log.All();
  minigame::SetKindBuilder(8, nullptr);
  ZAVDwarvenData::GetInstance().Reset();
}

// The well's tiles and blocks drawn through its batch give the pixels they give one by one, in
// far fewer draws.
TEST(CollapsePixels, TheBatchedWellDrawsWhatTheBlocksDrawOneByOne) {
  testgfx::DataDevice device("collapse_batch");
  Dx8Graphics* g = device.g;
  ASSERT_NE(g, nullptr);
  std::unique_ptr<ZAVMinigameBase> base = CellarWell();
  auto* game = dynamic_cast<ZAVMinigameCollapse*>(base.get());
  ASSERT_NE(game, nullptr);
  for (int i = 0; i < 45; ++i) game->Update(1.0f / 30.0f);
  ZAVDwarvenWell& well = *game->m_pWell;
  ASSERT_GT(well.GetBlocks().size(), 50u);
  auto draw = [&] { well.Render(); };
  uint64_t batchedDraws = 0, singleDraws = 0;
  const std::vector<uint32_t> batched = testgfx::DrawnFrame(g, draw, batchedDraws);
  well.m_pBatch.reset();
  const std::vector<uint32_t> single = testgfx::DrawnFrame(g, draw, singleDraws);
  EXPECT_TRUE(batched == single);
  EXPECT_LT(batchedDraws * 4, singleDraws);
}

}  // namespace
