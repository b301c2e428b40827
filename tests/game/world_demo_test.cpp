// The demo's bedroom played headless with the demo's own item table and scripts: the key is
// picked up, the chest stays locked until the key is dropped on it, the close-up opens, its
// lantern is taken and the close-up closes for good.
#include <gtest/gtest.h>
#include <unistd.h>

#include <lua.hpp>

#include <string>

#include "foundation/console.h"
#include "game/game_inventory.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_game.h"
#include "game/zav_game_item.h"
#include "game/zav_game_ui.h"
#include "game/zav_game_zoomin.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

const std::string kData = std::string(OSTREL_SOURCE_DIR) + "/data";

// The room's world for "GetRoom", and its open close-up first for "GetWorld".
ZAVGame* s_pRoom = nullptr;
ZAVGame* GetRoomForTest() { return s_pRoom; }
ZAVGame* GetWorldForTest() {
  if (s_pRoom && s_pRoom->GetCloseUp()) return s_pRoom->GetCloseUp();
  return s_pRoom;
}

class WorldDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    gametest::GivePictureMasks(gfx, 255);
    ASSERT_EQ(chdir(kData.c_str()), 0);
    ASSERT_TRUE(ItemDatabase::GetInstance().Load());
    console::Console& console = console::Console::GetInstance();
    ASSERT_TRUE(console.Init(kData + "/scripts/console.lua"));
    lua_State* L = console.GetLuaState();
    ZAVGame::RegisterLua(L);
    GameInventory::RegisterLua(L);
    ZAVVars::RegisterLua(L);
    GameInventory::GetInstance().Clear();
    flow.CancelTaggedScripts("");
  }
  void TearDown() override {
    flow.CancelTaggedScripts("");
    GameInventory::GetInstance().Clear();
  }

  // Runs the queued scripts in queue order, as the flow manager would.
  void RunQueued() {
    while (!flow.GetDelayedScripts().empty()) {
      const std::string script = flow.GetDelayedScripts().front().m_Script;
      flow.CancelDelayScript(script);
      console::Console::GetInstance().Do(script);
    }
  }
  void Click(ZAVGame& world, const math::Vec2& at) {
    world.OnMouseMove(math::Vec2(0.01f, 0.01f), at);
    world.Tick(0.016f);
    world.OnMouseUp(0, at);
    RunQueued();
  }
  static math::Vec2 Centre(const ZAVGameItem* item) { return item->m_Sprite.m_Pos + item->m_Sprite.m_Size * 0.5f; }

  gametest::Env env{"world_demo"};  // the profile store lives here; the game data is read from data/
  fakegfx::FakeGraphics gfx;
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
};

TEST_F(WorldDemo, TheKeyOpensTheChestWhoseLanternIsTakenOnce) {
  ZAVGame world;
  ASSERT_TRUE(world.Load("rooms/bedroom.lua"));
  gametest::HidePopupPanels();
  s_pRoom = &world;
  lua_State* L = console::Console::GetInstance().GetLuaState();
  lua::Def(L, "GetRoom", &GetRoomForTest);
  lua::Def(L, "GetWorld", &GetWorldForTest);
  // The room holds its clicks until its own script has run.
  for (int i = 0; i < 100 && !(world.IsIdle() && i > 40); ++i) {
    world.Tick(0.016f);
    RunQueued();
  }
  ASSERT_TRUE(world.IsIdle());
  const math::Vec2 chest = Centre(world.FindItem("rm001_chest"));

  Click(world, Centre(world.FindItem("rm001_item_003")));
  GameInventory& inventory = GameInventory::GetInstance();
  int32_t key = -1;
  ASSERT_NE(inventory.FindItem("rm001_item_003", &key), nullptr);
  EXPECT_TRUE(inventory.IsItemUnused("rm001_item_003"));

  Click(world, chest);  // locked
  EXPECT_EQ(world.GetInfoBarText(), "TEXT_cu001_item001_locked");
  EXPECT_EQ(world.GetCloseUp(), nullptr);

  world.m_HeldPos = key;
  world.m_bDragging = true;
  Click(world, chest);
  ZAVGameZoomin* closeUp = world.GetCloseUp();
  ASSERT_NE(closeUp, nullptr);
  EXPECT_EQ(closeUp->m_Name, "cu001_item001");
  EXPECT_FALSE(world.IsDraggingInventoryItem());
  EXPECT_FALSE(inventory.IsInInventory("rm001_item_003"));  // used up

  for (int i = 0; i < 40; ++i) world.Tick(0.016f);
  Click(world, Centre(closeUp->FindItem("cu001_lantern")));
  EXPECT_TRUE(inventory.IsItemUnused("rm001_item_008"));
  for (int i = 0; i < 600 && world.GetCloseUp(); ++i) world.Tick(0.016f);  // the lantern lands first
  EXPECT_EQ(world.GetCloseUp(), nullptr);
  EXPECT_TRUE(env.rms->IsRoomCleared("cu001_item001"));

  // The open chest has nothing more to show; a wrong item dropped on it flies back.
  Click(world, chest);
  EXPECT_EQ(world.GetCloseUp(), nullptr);
  int32_t lantern = -1;
  inventory.FindItem("rm001_item_008", &lantern);
  world.m_HeldPos = lantern;
  world.m_bDragging = true;
  Click(world, chest);
  EXPECT_EQ(world.GetUI()->GetReturnFlights().size(), 1u);
  EXPECT_EQ(world.GetInfoBarText().compare(0, 5, "FAIL_"), 0);
  EXPECT_TRUE(inventory.IsItemUnused("rm001_item_008"));
  s_pRoom = nullptr;
}

TEST_F(WorldDemo, EveryRoomHasSomethingToHint) {
  for (const char* room : {"bedroom", "workshop", "garden", "cellar", "tower"}) {
    SCOPED_TRACE(room);
    ZAVGame world;
    ASSERT_TRUE(world.Load(std::string("rooms/") + room + ".lua"));
    EXPECT_TRUE(world.FindHint(false));
    EXPECT_TRUE(world.IsHintActive());
  }
}

}  // namespace
