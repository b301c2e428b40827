/*
 * Tests a room item across its hit test, queued scripts, fades, hover glow, record flags and lock.
 * The hit test works from its rectangle and alpha mask. Selecting or dropping onto it queues
 * scripts on the flow manager's delayed queue, with item ids quoted and apostrophes escaped. The
 * lock follows a stored integer. The fixture gives every picture an all-zero 64 × 64 mask and
 * loads an item table. It empties the delayed queue around each test, so each test reads only its
 * own entries.
 */
#include "game/zav_game_item.h"

#include <gtest/gtest.h>

#include <string>

#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_level.h"
#include "gameflow/game_flow_manager.h"

namespace {

// A 64 x 64 picture whose mask is 0 except where a test writes it.
class GameItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gametest::GivePictureMasks(gfx, 0);
    env.Write("infos/items.lua", R"lua(
      ITEMS = {
        { StringID = "cup", Name = "ITEM_CUP", SelectScript = "PickUp", IsShown = true },
        { StringID = "chest", Name = "ITEM_CHEST", SelectScript = "OpenCloseUp('cu001_item001')", IsShown = true },
        { StringID = "door", Name = "ITEM_DOOR", SelectScript = "BlockerItemClicked", ItemToHide = "door",
          ItemToShow = "key", ItemToShow2 = "", IsShown = true, DragDropScript = "BlockerItemDropped" },
        { StringID = "O'Neil's", Name = "ITEM_Q", SelectScript = "Say", IsShown = true,
          DragDropScript = "Combine" },
        { StringID = "note", Name = "ITEM_NOTE", SelectScript = "AddJournal", ShowHint = true, IsShown = true },
        { StringID = "ghost", Name = "ITEM_GHOST", IsVisible = false, IsShown = true },
        { StringID = "bolt", Name = "ITEM_BOLT", IsShown = true, LockId = 4 },
        { StringID = "coin", Name = "ITEM_COIN", IsShown = true, IsInventoryItem = true, Cursor = "HAND" },
      })lua");
    ItemDatabase::GetInstance().Load("infos/items.lua");
    Queue().clear();
  }
  void TearDown() override { Queue().clear(); }
  static std::list<gameflow::DelayedScript>& Queue() {
    return gameflow::GameFlowManager::GetInstance().m_DelayedScripts;
  }
  // The mask is row-major, 64 cells wide: cell (13, 7) is index 7 * 64 + 13 = 461.
  void SetMask(int x, int y, uint8_t v) { gfx.surface.mask->alpha[size_t(y) * 64 + x] = v; }

  gametest::Env env{"gameitem"};
  fakegfx::FakeGraphics gfx;
  ZAVLevel level;
};

// Design pixel (x, y) of an item placed at (512, 384) as a point in screen fractions.
math::Vec2 At(float x, float y) { return math::Vec2((512.0f + x) / 1024.0f, (384.0f + y) / 768.0f); }

TEST_F(GameItemTest, HitTestReadsTheMaskTwoPixelsInAndAboveTen) {
  ZAVGameItem item(&level);
  // Init stores the image under "rooms/" and keeps the layer id given.
  item.Init("cup", "cup.png", 512, 384, 64, 64, 3);
  ASSERT_TRUE(item.m_Sprite.IsLoaded());
  EXPECT_EQ(item.m_ImagePath, "rooms/cup.png");
  EXPECT_EQ(item.m_LayerID, 3);
  SetMask(12, 7, 10);
  SetMask(13, 7, 11);
  SetMask(63, 63, 200);
  item.m_pHitMask = gfx.surface.CreateAlphaMask();
  // A point's offset from the item's corner gains two pixels before the mask is read. So 11.5
  // becomes cell 13, where 11 is above the threshold of 10 and hits. And 10.5 becomes cell 12,
  // whose value of exactly 10 misses.
  struct Case {
    float x, y;
    bool hit;
  } cases[] = {
      {10.5f, 5.5f, false},  // cell (12, 7): exactly 10 is transparent
      {11.5f, 5.5f, true},   // cell (13, 7): 11 is opaque
      {64.0f, 64.0f, true},  // the bottom-right edge is inside; the cell is clamped to (63, 63)
      {64.5f, 64.0f, false}, // just outside the rectangle
      {-0.5f, 5.5f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(item.HitTest(At(c.x, c.y)), c.hit) << c.x << ", " << c.y;

  // An empty rectangle never hits; neither does an item without mask.
  ZAVGameItem flat(&level);
  // A width of 0 makes the rectangle empty, so even an opaque mask cell cannot hit.
  flat.Init("cup", "cup.png", 512, 384, 0, 64, 0);
  flat.m_pHitMask = gfx.surface.CreateAlphaMask();
  EXPECT_FALSE(flat.HitTest(At(0.0f, 64.0f)));
  item.m_pHitMask.reset();
  EXPECT_FALSE(item.HitTest(At(11.5f, 5.5f)));
}

// A bare script name gets the quoted id appended and a 0.001 s delay. A script that already
// carries its own call is queued unchanged with no delay. BlockerItemClicked also gets ItemToHide,
// ItemToShow and ItemToShow2. An id starting with '#' has no record, so nothing is queued.
TEST_F(GameItemTest, SelectScriptsAreQueuedWithQuotedIds) {
  struct Case {
    const char* name;
    const char* script;  // null: nothing queued
    float delay;
  } cases[] = {
      {"cup", "PickUp('cup')", 0.001f},
      {"chest", "OpenCloseUp('cu001_item001')", 0.0f},
      {"door", "BlockerItemClicked('door','door','key','')", 0.001f},
      {"O'Neil's", "Say('O\\'Neil\\'s')", 0.001f},
      {"#cup", nullptr, 0.0f},  // a decoration has no record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Queue().clear();
    ZAVGameItem item(&level);
    item.Init(c.name, "x.png", 0, 0, 10, 10, 0);
    item.OnSelect();
    if (!c.script) {
      EXPECT_TRUE(Queue().empty());
      continue;
    }
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue().front().m_Script, c.script);
    EXPECT_FLOAT_EQ(Queue().front().m_Delay, c.delay);
    EXPECT_EQ(Queue().front().m_Tag, "");
  }

  // A taken item queues nothing, but a journal script still ends the item's hint.
  ZAVGameItem note(&level);
  note.Init("note", "x.png", 0, 0, 10, 10, 0);
  note.m_bTaken = true;
  Queue().clear();
  note.OnSelect();
  EXPECT_TRUE(Queue().empty());
  EXPECT_FALSE(ItemDatabase::GetInstance().Find("note")->ShowHint);
}

// BlockerItemDropped gets the item's id, the dropped id, then ItemToHide, ItemToShow, ItemToShow2
// and true; Combine gets only the two ids.
TEST_F(GameItemTest, DropScriptsNameBothItems) {
  ZAVGameItem door(&level), odd(&level);
  door.Init("door", "x.png", 0, 0, 10, 10, 0);
  odd.Init("O'Neil's", "x.png", 0, 0, 10, 10, 0);
  door.OnItemDropped("key");
  odd.OnItemDropped("cup");
  ASSERT_EQ(Queue().size(), 2u);
  EXPECT_EQ(Queue().front().m_Script, "BlockerItemDropped('door','key','door','key','', true)");
  EXPECT_EQ(Queue().back().m_Script, "Combine('O\\'Neil\\'s','cup')");
  EXPECT_FLOAT_EQ(Queue().back().m_Delay, 0.001f);
}

TEST_F(GameItemTest, FadesGlowAndRecordFlags) {
  ZAVGameItem cup(&level), coin(&level), ghost(&level), plain(&level);
  cup.Init("cup", "x.png", 0, 0, 10, 10, 0);
  coin.Init("coin", "x.png", 0, 0, 10, 10, 0);
  ghost.Init("ghost", "x.png", 0, 0, 10, 10, 0);
  // The '#' prefix is stripped from the name, and with no record the item counts as shown and uses
  // cursor kind 0.
  plain.Init("#wall", "x.png", 0, 0, 10, 10, 0);
  EXPECT_EQ(plain.m_Name, "wall");
  EXPECT_EQ(plain.m_pItemData, nullptr);
  EXPECT_TRUE(plain.IsShown());
  EXPECT_FALSE(ghost.IsEnabled());
  // A record with IsVisible false keeps the item disabled and at alpha 0 whatever m_bEnabled says.
  ghost.m_bEnabled = true;  // the record decides
  EXPECT_FALSE(ghost.IsEnabled());
  EXPECT_FLOAT_EQ(ghost.m_Alpha, 0.0f);
  // The record's Cursor "HAND" gives kind 3, the same as the cursor table's lookup by name.
  EXPECT_EQ(coin.GetCursorKind(), 3);
  EXPECT_EQ(plain.GetCursorKind(), 0);
  EXPECT_EQ(coin.GetItemDataName(), "ITEM_COIN");

  coin.StartPickupFade();  // an inventory item vanishes at once
  EXPECT_TRUE(coin.m_bTaken);
  EXPECT_EQ(coin.m_Sprite.m_Color >> 24, 0u);
  // The fade takes one second. After 0.5 s the alpha is 0.5, and the sprite's top byte is 0.5 *
  // 255 = 127.5 truncated to 127. A further 0.6 s clamps the alpha at 0.
  cup.StartPickupFade();  // any other fades out over a second
  EXPECT_EQ(cup.m_Sprite.m_Color >> 24, 255u);
  cup.Update(0.5f);
  EXPECT_NEAR(cup.m_Alpha, 0.5f, 1e-5f);
  EXPECT_EQ(cup.m_Sprite.m_Color >> 24, 127u);
  cup.Update(0.6f);
  EXPECT_FLOAT_EQ(cup.m_Alpha, 0.0f);

  // Hovered, the glow rises to 0.25 in half a second and falls back; unhovered it finishes its
  // pulse and ends at 0.
  plain.SetHovered(true);
  EXPECT_TRUE(plain.IsGlowActive());
  plain.Update(0.25f);
  EXPECT_NEAR(plain.m_Glow, 0.125f, 1e-5f);
  plain.Update(0.3f);
  EXPECT_FLOAT_EQ(plain.m_Glow, 0.25f);
  plain.Update(0.5f);
  EXPECT_FLOAT_EQ(plain.m_Glow, 0.0f);
  plain.Update(0.1f);
  EXPECT_GT(plain.m_Glow, 0.0f);
  plain.SetHovered(false);
  plain.Update(1.0f);
  EXPECT_FLOAT_EQ(plain.m_Glow, 0.25f);
  plain.Update(1.0f);
  EXPECT_FLOAT_EQ(plain.m_Glow, 0.0f);
  EXPECT_FALSE(plain.IsGlowActive());
}

TEST_F(GameItemTest, LockedWhileItsLockIsClosed) {
  ZAVGameItem bolt(&level);
  bolt.Init("bolt", "x.png", 0, 0, 10, 10, 0);
  // m_bLocked is only refreshed in Update. Setting stored integer 504 to 1 opens the lock of this
  // item, whose LockId is 4.
  bolt.Update(0.0f);
  EXPECT_TRUE(bolt.m_bLocked);
  env.rms->SetInt(504, 1);
  bolt.Update(0.0f);
  EXPECT_FALSE(bolt.m_bLocked);
}

}  // namespace
