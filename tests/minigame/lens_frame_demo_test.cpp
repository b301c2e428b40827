// The lantern's lens frame in the bedroom's chest (the demo's close-up "cb001a"): the whole lens
// dropped anywhere on the frame, its brass rim as well as its dark middle, goes into the frame; a
// drop on the velvet beside the frame does not.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "game/game_inventory.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "minigame/minigame_test_world.h"
#include "minigame/zav_minigame_combination.h"
#include "support/fake_graphics.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

TEST(LensFrameDemo, TheLensDroppedOnTheFramesRimGoesIn) {
  gametest::Env env{"lens_frame"};
  ASSERT_EQ(chdir(OSTREL_SOURCE_DIR "/data"), 0);
  fakegfx::FakeGraphics gfx;
  ASSERT_TRUE(ItemDatabase::GetInstance().Load());
  minigametest::TestWorld world;
  // The frame's ring is centred on (512, 280) design pixels; its brass rim lies 90 to 115 pixels
  // from the centre, around the dark middle where the glass was.
  struct Drop {
    int x, y;
    bool fits;
  } drops[] = {
      {512, 280, true},  // the middle
      {612, 280, true},  // the rim, right
      {412, 280, true},  // left
      {512, 180, true},  // top
      {583, 351, true},  // lower right
      {680, 280, false},  // the velvet beside it
      {300, 450, false},
  };
  for (const Drop& d : drops) {
    SCOPED_TRACE(std::to_string(d.x) + "," + std::to_string(d.y));
    GameInventory& inventory = GameInventory::GetInstance();
    inventory.Clear();
    inventory.AddItemByName("rm001_item_011", false, false);
    int32_t lens = -1;
    ASSERT_NE(inventory.FindItem("rm001_item_011", &lens), nullptr);
    auto game = std::make_unique<ZAVMinigameCombinationBase>(&world, "cb001a", -1);
    game->Init();
    ASSERT_EQ(game->m_Sockets.size(), 1u);
    game->OnInventoryItemDrop(lens, math::Vec2(d.x / 1024.0f, d.y / 768.0f));
    EXPECT_EQ(game->m_Sockets[0]->GetIsVisible(), d.fits);
    EXPECT_EQ(game->m_bSolved, d.fits);
  }
  GameInventory::GetInstance().Clear();
  ui::GetUIMan().Shutdown();
}

}  // namespace
