// The demo's tripeaks table on a real offscreen device, started as the replay list starts it
// (no world): after the deal a free card is clicked by mouse press and release through the
// minigame, flies to the waste pile and is drawn there face up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/crt_rand.h"
#include "graphics/dx8_graphics.h"
#include "minigame/minigame_factory.h"
#include "minigame/tripeaks_table.h"
#include "minigame/zav_minigame_tripeaks.h"
#include "support/data_device.h"
#include "support/log_capture.h"
#include "support/picture_files.h"
#include "support/test_env.h"
#include "ui/sprite_set.h"
#include "ui/ui_widget.h"

namespace {

TEST(TripeaksPixels, AClickedCardFliesToThePileAndShowsItsFace) {
  testgfx::DataDevice device("tripeaks");
  Dx8Graphics* g = device.g;
  ASSERT_NE(g, nullptr);
  testenv::LogCapture log;
  ui::SpriteSet::GetInstance().Load("effects/sprites.lua");
  RegisterTripeaksKinds();
  CrtSrand(3);
  {
    std::unique_ptr<ZAVMinigameBase> base(CreateMinigame("tripeaks[tp_cellar]", nullptr));
    auto* game = dynamic_cast<ZAVMinigameTripeaks*>(base.get());
    ASSERT_NE(game, nullptr);
    ZAVTriTable* table = game->GetTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetBoardCardCount(), 28);
    for (int i = 0; i < 1000 && table->GetShuffle(); ++i) game->Update(0.02f);
    ASSERT_EQ(table->GetShuffle(), nullptr);

    // The first free card of the bottom row is made to match the pile, then clicked.
    auto* card = static_cast<ZAVTriTile*>(table->GetTopTileAt(3, 3));
    ASSERT_NE(card, nullptr);
    ZAVTriTile* pile = table->GetPileCard(0);
    card->SetValue(pile->GetNumber() % 6 + 1);
    const int32_t value = card->m_Value;
    const math::Vec2 at = card->GetPosition() + table->TilesToSize(0.5f, 0.5f);
    game->OnMouseDown(0, at);
    game->OnMouseUp(0, at);
    ASSERT_TRUE(table->m_bFlight);
    for (int i = 0; i < 1000 && (table->m_bFlight || table->GetShuffle()); ++i) game->Update(0.02f);
    EXPECT_EQ(table->GetPileCard(0), card);
    EXPECT_EQ(card->m_Value, value);
    EXPECT_EQ(table->m_Combo, 1);

    // The pile shows the card's face: its ivory corner below the pips, and its suit's picture.
    const std::vector<uint32_t> px = testgfx::PanelFrame(g, game->m_pPanel);
    if (getenv("TP_DUMP")) testenv::WriteFile("/tmp/tp/frame.png", testpic::EncodeArgb(px, 1024, 768, true));
    const math::Vec2 size = table->TilesToSize(1.0f, 1.0f);
    const math::Vec2 corner = card->GetPosition() + math::Vec2(size.x * 62.0f / 72.0f, size.y * 93.0f / 100.0f);
    const uint32_t ivory = testgfx::FilePixel(
        "minigames/tripeaks/moon_00" + std::to_string(card->GetNumber()) + ".png", 110, 119);
    EXPECT_TRUE(testenv::NearColour(testgfx::ScreenPixel(px, corner), ivory, 24));
    // The spot where the card lay now shows the table, not a card.
    const math::Vec2 empty = math::Vec2(3.0f * 0.035f + 0.0125f, 3.0f * 0.06416667f + 0.01666667f) +
                             math::Vec2(size.x * 0.1f, size.y * 0.9f);
    EXPECT_FALSE(testenv::NearColour(testgfx::ScreenPixel(px, empty), ivory, 24));
  }
  EXPECT_FALSE(log.Has("Unable to load image")) << log.All();
  EXPECT_FALSE(log.Has("Unable to load UI panel")) << log.All();
  EXPECT_FALSE(log.Has("Can't find widget tripeaks")) << log.All();
  minigame::SetKindBuilder(2, nullptr);
  ui::SpriteSet::GetInstance().Clear();
}

}  // namespace
