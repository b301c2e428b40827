// The bedroom's tour scripts, played headless on the demo's own item table and room scripts: the
// opened chest searched, then holding the lens frame's lock, then empty; the lens in its frame
// counted as the lantern's; scripts that wait for a close-up to be left; the keeper's notes
// starting the fairy's dialogue; and the tour's end at its last step.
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
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "platform/lua/bind.h"
#include "support/log_capture.h"
#include "ui/ui_manager.h"

namespace {

const std::string kData = std::string(OSTREL_SOURCE_DIR) + "/data";
constexpr int32_t kCompleted = 23232323;
constexpr int32_t kLockVar = 200, kFrameVar = 205, kSearchedVar = 571, kNotesVar = 572, kStepVar = 25;

ZAVGame* s_pRoom = nullptr;
ZAVGame* GetRoomForTest() { return s_pRoom; }

class BedroomTour : public ::testing::Test {
 protected:
  void SetUp() override {
    gametest::GivePictureMasks(gfx, 255);
    ASSERT_EQ(chdir(kData.c_str()), 0);
    ASSERT_TRUE(ItemDatabase::GetInstance().Load());
    console::Console& console = console::Console::GetInstance();
    ASSERT_TRUE(console.Init(kData + "/scripts/console.lua"));
    L = console.GetLuaState();
    ZAVGame::RegisterLua(L);
    GameInventory::RegisterLua(L);
    ZAVVars::RegisterLua(L);
    gameflow::GameFlowManager::RegisterLua(L);
    ui::UIManager::RegisterLua(L);
    GameInventory::GetInstance().Clear();
    flow.CancelTaggedScripts("");
  }
  void TearDown() override {
    flow.CancelTaggedScripts("");
    GameInventory::GetInstance().Clear();
    s_pRoom = nullptr;
    EXPECT_FALSE(log.Has("attempt to")) << log.All();
    EXPECT_FALSE(log.Has("stack traceback")) << log.All();
  }

  void RunDue(float dt) { gametest::RunDueScripts(dt); }
  void Click(ZAVGame& world, const math::Vec2& at) {
    world.OnMouseMove(math::Vec2(0.01f, 0.01f), at);
    world.Tick(0.016f);
    world.OnMouseUp(0, at);
    RunDue(0.01f);
  }
  // The bedroom as the scripts' room and world, once its own scripts have run.
  bool Enter(ZAVGame& world) {
    if (!world.Load("rooms/bedroom.lua")) return false;
    gametest::HidePopupPanels();
    s_pRoom = &world;
    lua::Def(L, "GetRoom", &GetRoomForTest);
    lua::Def(L, "GetWorld", &GetRoomForTest);
    for (int i = 0; i < 100 && !(world.IsIdle() && i > 40); ++i) {
      world.Tick(0.05f);
      RunDue(0.05f);
    }
    return world.IsIdle();
  }
  static math::Vec2 Centre(const ZAVGameItem* item) { return item->m_Sprite.m_Pos + item->m_Sprite.m_Size * 0.5f; }
  static std::string RecordOf(const ZAVGame& world, const std::string& item) {
    const ZAVGameItem* found = world.FindItem(item);
    return found && found->m_pItemData ? found->m_pItemData->StringID : std::string();
  }
  bool LuaTrue(const std::string& expression) {
    console::Console::GetInstance().Do("BEDROOM_TOUR_TEST = (" + expression + ") == true");
    lua_getglobal(L, "BEDROOM_TOUR_TEST");
    const bool value = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
  }

  testenv::LogCapture log;
  gametest::Env env{"bedroom_tour"};
  fakegfx::FakeGraphics gfx;
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  GameInventory& inventory = GameInventory::GetInstance();
  lua_State* L = nullptr;
};

TEST_F(BedroomTour, TheOpenedChestIsSearchedThenHoldsTheLensFrameThenIsEmpty) {
  {
    ZAVGame world;  // the lock not solved yet: the closed chest
    ASSERT_TRUE(Enter(world));
    EXPECT_NE(world.FindItem("rm001_chest"), nullptr);
    ASSERT_NE(world.FindItem("rm001_chest_open"), nullptr);
    EXPECT_FALSE(world.FindItem("rm001_chest_open")->IsEnabled());
  }
  ZAVVars::SetInt(kLockVar, kCompleted);
  {
    ZAVGame world;
    ASSERT_TRUE(Enter(world));
    EXPECT_EQ(world.FindItem("rm001_chest"), nullptr);
    ZAVGameItem* chest = world.FindItem("rm001_chest_open");
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->IsEnabled());
    EXPECT_EQ(RecordOf(world, "rm001_chest_open"), "rm001_chest_open");

    Click(world, Centre(chest));  // its inside opens, and from then on it holds the frame
    EXPECT_TRUE(world.IsCloseUpShowing());
    EXPECT_EQ(ZAVVars::GetInt(kSearchedVar), 1);
    EXPECT_EQ(RecordOf(world, "rm001_chest_open"), "rm001_chest_frame");
    EXPECT_NE(chest->m_pItemData->SelectScript.find("combination[cb001a]"), std::string::npos);
    world.CloseCloseUp();
  }
  {
    ZAVGame world;  // the next visit finds the frame; solved, the chest is empty
    ASSERT_TRUE(Enter(world));
    EXPECT_EQ(RecordOf(world, "rm001_chest_open"), "rm001_chest_frame");
    ZAVVars::SetInt(kFrameVar, kCompleted);
    console::Console::GetInstance().Do("RestoreChest()");
    EXPECT_EQ(RecordOf(world, "rm001_chest_open"), "rm001_chest_empty");
    Click(world, Centre(world.FindItem("rm001_chest_open")));
    EXPECT_EQ(world.GetInfoBarText(), "TEXT_rm001_chest_empty");
  }
}

// The lens put into its frame counts as the lantern's: the lantern then waits for its oil only.
TEST_F(BedroomTour, TheLensInItsFrameLeavesTheLanternWaitingForItsOil) {
  ZAVVars::SetInt(600, 3);
  inventory.AddItemByName("rm001_item_008", false, false);
  EXPECT_FALSE(LuaTrue("IsLanternReady()"));  // the lens is neither in the bar nor in its frame
  ZAVVars::SetInt(kFrameVar, kCompleted);
  EXPECT_FALSE(LuaTrue("IsLanternReady()"));  // no oil yet
  inventory.AddItemByName("rm002_oilcan", false, false);
  EXPECT_TRUE(LuaTrue("IsLanternReady()"));
}

// A function waits for a close-up to be left: called at once when its item is not in the world,
// else later; no tries left, it gives up. The tour's end acts at its last step only.
TEST_F(BedroomTour, ScriptsWaitForTheCloseUpToBeLeftAndTheTourEndsAtItsLastStep) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world));
  console::Console& console = console::Console::GetInstance();
  console.Do("CALLS = 0; function CountCall() CALLS = CALLS + 1 end");
  console.Do("WhenCloseUpLeft('cu001_notes', 'CountCall', 3)");
  EXPECT_TRUE(LuaTrue("CALLS == 1"));
  console.Do("WhenCloseUpLeft('rm001_candle', 'CountCall', 3)");  // still showing: asked later
  console.Do("WhenCloseUpLeft('cu001_notes', 'CountCall', 0)");
  EXPECT_TRUE(LuaTrue("CALLS == 1"));

  ZAVVars::SetInt(kStepVar, 17);
  console.Do("EndTutorialTour()");
  EXPECT_NE(world.GetInfoBarText(), "TUTORIAL_TEXT_12");
  ZAVVars::SetInt(kStepVar, 18);
  console.Do("EndTutorialTour()");
  EXPECT_EQ(world.GetInfoBarText(), "TUTORIAL_TEXT_12");
  EXPECT_EQ(ZAVVars::GetInt(kStepVar), 19);
}

// The keeper's notes read: the fairy's dialogue about them starts once the shelf is left, once.
TEST_F(BedroomTour, TheKeepersNotesStartTheFairysDialogueOnce) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world));
  console::Console::GetInstance().Do("ReadKeeperNotes()");  // no close-up open: at once
  EXPECT_EQ(ZAVVars::GetInt(kNotesVar), 1);
  EXPECT_TRUE(world.IsDialogueOpen());
  EXPECT_TRUE(LuaTrue("(function() local n = 0; local s = StartDialogue; StartDialogue = function() n = n + 1 end;"
                      " ReadKeeperNotes(); StartDialogue = s; return n == 0 end)()"));
}

}  // namespace
