// A fixture that plays the demo's own item table, console script and room scripts headless: a
// room is loaded as the scripts' room and world, clicks and drops go through the world, and the
// scripts they queue run when due. A test that leaves a Lua error in the log fails.
#pragma once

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
#include "game/zav_mini_demo_state.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "platform/lua/bind.h"
#include "support/log_capture.h"
#include "ui/sprite_set.h"
#include "ui/ui_manager.h"

namespace gametest {

inline const std::string kDemoData = std::string(OSTREL_SOURCE_DIR) + "/data";

class DemoScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GivePictureMasks(gfx, 255);
    ASSERT_EQ(chdir(kDemoData.c_str()), 0);
    ASSERT_TRUE(ItemDatabase::GetInstance().Load());
    console::Console& console = console::Console::GetInstance();
    ASSERT_TRUE(console.Init(kDemoData + "/scripts/console.lua"));
    L = console.GetLuaState();
    ZAVGame::RegisterLua(L);
    GameInventory::RegisterLua(L);
    ZAVVars::RegisterLua(L);
    ZAVMiniDemoState::RegisterLua(L);  // the rooms' test of completed minigames
    gameflow::GameFlowManager::RegisterLua(L);
    ui::UIManager::RegisterLua(L);  // the dialogue's pop-up effect
    GameInventory::GetInstance().Clear();
    flow.CancelTaggedScripts("");
  }
  void TearDown() override {
    flow.CancelTaggedScripts("");
    GameInventory::GetInstance().Clear();
    Room() = nullptr;
    // States a test added hold widgets of the panels that go below.
    flow.ClearStates();
    // Panels and named pictures hold this test's fake surfaces, which go with the fixture.
    ui::GetUIMan().Shutdown();
    ui::SpriteSet::GetInstance().Clear();
    EXPECT_FALSE(log.Has("attempt to")) << log.All();
    EXPECT_FALSE(log.Has("stack traceback")) << log.All();
  }

  // The world the scripts' "GetRoom" and "GetWorld" hand out.
  static ZAVGame*& Room() {
    static ZAVGame* room = nullptr;
    return room;
  }
  void MakeScriptsRoom(ZAVGame* world) {
    Room() = world;
    lua::Def(L, "GetRoom", +[]() { return Room(); });
    lua::Def(L, "GetWorld", +[]() { return Room(); });
  }

  void RunDue(float dt) { RunDueScripts(dt); }
  void Frames(ZAVGame& world, int count) {
    for (int i = 0; i < count; ++i) {
      world.Tick(0.05f);
      RunDue(0.05f);
    }
  }
  void Click(ZAVGame& world, const math::Vec2& at) {
    world.OnMouseMove(math::Vec2(0.01f, 0.01f), at);
    world.Tick(0.016f);
    world.OnMouseUp(0, at);
    RunDue(0.01f);  // item scripts wait a thousandth of a second
  }
  void Drop(ZAVGame& world, const std::string& item, const math::Vec2& at) {
    int32_t position = -1;
    ASSERT_NE(GameInventory::GetInstance().FindItem(item, &position), nullptr) << item;
    world.m_HeldPos = position;
    world.m_bDragging = true;
    Click(world, at);
  }
  // The room as the scripts' room and world, once its own scripts have run.
  bool Enter(ZAVGame& world, const std::string& room) {
    if (!world.Load("rooms/" + room + ".lua")) return false;
    HidePopupPanels();
    MakeScriptsRoom(&world);
    for (int i = 0; i < 100 && !(world.IsIdle() && i > 40); ++i) Frames(world, 1);
    return world.IsIdle();
  }
  static math::Vec2 Centre(const ZAVGameItem* item) { return item->m_Sprite.m_Pos + item->m_Sprite.m_Size * 0.5f; }
  // A Lua expression's value, true only when it is the boolean true.
  bool LuaTrue(const std::string& expression) {
    console::Console::GetInstance().Do("DEMO_SCRIPTS_TEST = (" + expression + ") == true");
    lua_getglobal(L, "DEMO_SCRIPTS_TEST");
    const bool value = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
  }

  testenv::LogCapture log;
  Env env{::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()};
  fakegfx::FakeGraphics gfx;
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  GameInventory& inventory = GameInventory::GetInstance();
  lua_State* L = nullptr;
};

}  // namespace gametest
