// The demo jigsaw on a real offscreen device: a piece picked with the mouse, dragged by the
// pointer and dropped near its slot snaps in, and the board then shows its picture there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/mouse_manager.h"
#include "foundation/random.h"
#include "graphics/dx8_graphics.h"
#include "minigame/minigame_factory.h"
#include "minigame/swap_kinds.h"
#include "minigame/zav_minigame_jigsaw.h"
#include "support/data_device.h"
#include "support/log_capture.h"
#include "ui/ui_widget.h"

namespace {

TEST(JigsawPixels, APieceDraggedByTheMouseSnapsIntoItsSlot) {
  testgfx::DataDevice device("jigsaw");
  Dx8Graphics* g = device.g;
  ASSERT_NE(g, nullptr);
  testenv::LogCapture log;
  RegisterSwapKinds();
  math::Random::GetInstance().Seed(5);
  {
    std::unique_ptr<ZAVMinigameBase> base(CreateMinigame("jigsaw[jg001a]", nullptr));
    auto* game = dynamic_cast<ZAVMinigameJigsaw*>(base.get());
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->m_Loose.size(), 9u);
    const ZAVMinigameJigsaw::Piece* piece = nullptr;
    for (const auto& p : game->m_Loose)
      if (p->slot == 4) piece = p.get();
    ASSERT_NE(piece, nullptr);
    ui::UIWidget* slot = game->m_Slots[4];
    const std::string picture = slot->GetStateImage(0).GetImageName();
    const uint32_t centre = testgfx::FilePixel(picture, 64, 64);
    const math::Vec2 half(64.0f / 1024.0f, 64.0f / 768.0f);

    // Pick the piece near its corner, whatever lies below it.
    for (const auto& p : game->m_Loose)
      if (p.get() != piece) p->sprite.m_Pos = math::Vec2(0.0f, 0.55f);
    input::MouseManager& mouse = input::MouseManager::GetInstance();
    const math::Vec2 grab = piece->sprite.m_Pos + math::Vec2(0.01f, 0.01f);
    mouse.Move(grab);
    game->OnMouseDown(input::MOUSE_LEFT, grab);
    ASSERT_EQ(game->m_Held, int32_t(game->m_Loose.size()) - 1);

    // Drag to just beside the slot: the piece follows the pointer in the next frame.
    const math::Vec2 drop = slot->GetPosition() + math::Vec2(0.01f + 0.008f, 0.01f + 0.006f);
    mouse.Move(drop);
    std::vector<uint32_t> px = testgfx::PanelFrame(g, game->m_pPanel);
    EXPECT_NEAR(piece->sprite.m_Pos.x, slot->GetPosition().x + 0.008f, 1e-5f);
    EXPECT_TRUE(testenv::NearColour(testgfx::ScreenPixel(px, piece->sprite.m_Pos + half), centre, 16));
    EXPECT_FALSE(slot->GetIsVisible());

    game->OnMouseUp(input::MOUSE_LEFT, drop);
    EXPECT_EQ(game->m_Held, -1);
    EXPECT_EQ(game->m_Loose.size(), 8u);
    EXPECT_TRUE(slot->GetIsVisible());
    px = testgfx::PanelFrame(g, game->m_pPanel);
    EXPECT_TRUE(testenv::NearColour(testgfx::ScreenPixel(px, slot->GetPosition() + half), centre, 16));
  }
  EXPECT_FALSE(log.Has("Unable to load image")) << log.All();
  EXPECT_FALSE(log.Has("Unable to load UI panel")) << log.All();
  EXPECT_FALSE(log.Has("Can't find widget pieces_panel"));
  for (int32_t kind : {9, 10, 11}) minigame::SetKindBuilder(kind, nullptr);
}

}  // namespace
