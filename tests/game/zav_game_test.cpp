#include "game/zav_game.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_game_item.h"
#include "game/zav_game_state.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "scene/bg_scene.h"

namespace {

class GameWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gametest::GivePictureMasks(gfx, 255);
    env.Write("infos/items.lua", R"(
      ITEMS = {
        { StringID = "key", Name = "ITEM_KEY", Description = "ITEM_KEY_DESC", IsShown = true,
          SelectScript = "TakeKey" },
      })");
    ItemDatabase::GetInstance().Load("infos/items.lua");
    env.Write("rooms/study.lua", R"(
      Layers = {
        { Name = "#wall", Image = "study/wall.png", X = 0, Y = 0, Width = 64, Height = 64, LayerID = 9 },
        { Name = "key", Image = "study/key.png", X = 512, Y = 384, Width = 64, Height = 64, LayerID = 1 },
      })");
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  }
  void TearDown() override { gameflow::GameFlowManager::GetInstance().CancelTaggedScripts(""); }

  static bool Queued(const std::string& text) {
    for (const auto& s : gameflow::GameFlowManager::GetInstance().GetDelayedScripts())
      if (s.m_Script == text) return true;
    return false;
  }

  const math::Vec2 overKey{520.0f / 1024.0f, 390.0f / 768.0f};
  const math::Vec2 overNothing{0.9f, 0.9f};
  gametest::Env env{"world"};
  fakegfx::FakeGraphics gfx;
};

TEST_F(GameWorldTest, HoverNamesTheItemAndAPressShowsItsDescription) {
  ZAVGame world;
  ASSERT_TRUE(world.Load("rooms/study.lua"));
  EXPECT_EQ(env.rms->GetRoomPath(), "rooms/study.lua");
  world.OnMouseMove(overNothing, overKey);
  world.Tick(0.016f);
  EXPECT_EQ(world.GetInfoBarText(), "ITEM_KEY");
  ASSERT_NE(world.m_pHoveredItem, nullptr);
  EXPECT_TRUE(world.m_pHoveredItem->m_bHovered);
  world.OnMouseDown(0, overKey);
  EXPECT_EQ(world.GetInfoBarText(), "ITEM_KEY_DESC");
  world.OnMouseMove(overKey, overNothing);
  world.Tick(0.016f);
  EXPECT_EQ(world.GetInfoBarText(), "");
  EXPECT_EQ(world.m_pHoveredItem, nullptr);
}

TEST_F(GameWorldTest, TheFirstReleaseInANewRoomIsSwallowedUnlessThePointerMoved) {
  struct Case {
    math::Vec2 moveFrom;
    bool selects;
  } cases[] = {
      {math::Vec2(520.0f / 1024.0f, 390.0f / 768.0f), false},  // no move before the release
      {math::Vec2(0.1f, 0.1f), true},                          // a long move arms the click
  };
  for (const Case& c : cases) {
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
    ZAVGame world;
    ASSERT_TRUE(world.Load("rooms/study.lua"));
    world.OnMouseMove(c.moveFrom, overKey);
    world.OnMouseUp(0, overKey);
    EXPECT_EQ(Queued("TakeKey('key')"), c.selects);
    // The swallowed release armed the click: the next one selects.
    world.OnMouseUp(0, overKey);
    EXPECT_TRUE(Queued("TakeKey('key')"));
    EXPECT_EQ(world.m_pLastClickedItem, world.FindItem("key"));
  }
}

TEST_F(GameWorldTest, ReleasesThatSelectNothing) {
  ZAVGame world;
  ASSERT_TRUE(world.Load("rooms/study.lua"));
  world.m_bClickArmed = true;
  // Another button drops the held item.
  world.m_HeldPos = 2;
  world.m_bDragging = true;
  world.OnMouseUp(1, overKey);
  EXPECT_FALSE(world.IsDraggingInventoryItem());
  EXPECT_FALSE(Queued("TakeKey('key')"));
  // A room that is not ready, or blocked input, ignores releases.
  world.RunScriptDelayed("Later()", 1.0f);
  world.Tick(0.1f);
  EXPECT_FALSE(world.IsIdle());
  world.OnMouseUp(0, overKey);
  EXPECT_FALSE(Queued("TakeKey('key')"));
  world.Tick(1.0f);
  EXPECT_TRUE(Queued("Later()"));
  world.Tick(0.0f);
  world.m_bInputBlocked = true;
  world.OnMouseUp(0, overKey);
  EXPECT_FALSE(Queued("TakeKey('key')"));
  world.m_bInputBlocked = false;
  world.OnMouseUp(0, overKey);
  EXPECT_TRUE(Queued("TakeKey('key')"));
}

TEST_F(GameWorldTest, DarkeningRisesToTheLargestRequestAndFallsSlower) {
  ZAVGame world;
  int a = 0, b = 0;
  world.AddDimRequest(&a, 0.5f);
  world.AddDimRequest(&b, 0.75f);
  world.AddDimRequest(&a, 0.25f);  // a request keeps its larger level
  world.Tick(0.5f);
  EXPECT_FLOAT_EQ(world.GetDarkening(), 0.5f);
  world.Tick(0.5f);
  EXPECT_FLOAT_EQ(world.GetDarkening(), 0.75f);
  world.RemoveDimRequest(&b);
  world.Tick(0.1f);
  EXPECT_FLOAT_EQ(world.GetDarkening(), 0.5f);  // drops to the largest request at once
  world.RemoveDimRequest(&a);
  world.Tick(0.2f);
  EXPECT_FLOAT_EQ(world.GetDarkening(), 0.25f);
}

TEST_F(GameWorldTest, PageUpAndDownStepThroughTheScenesAndWrap) {
  for (size_t count : {3u, 5u}) {
    std::vector<std::unique_ptr<background::BGScene>> scenes;
    ZAVGame world;
    ASSERT_TRUE(world.Load("rooms/study.lua"));
    for (size_t i = 0; i < count; ++i) {
      scenes.push_back(std::make_unique<background::BGScene>());
      world.AddScene(scenes.back().get());
    }
    world.TogglePause(34);  // page down from the first: the last
    EXPECT_EQ(world.GetCurrentScene(), scenes[count - 1].get()) << count;
    world.TogglePause(34);
    EXPECT_EQ(world.GetCurrentScene(), scenes[count - 2].get()) << count;
    world.TogglePause(33);
    world.TogglePause(33);
    EXPECT_EQ(world.GetCurrentScene(), scenes[0].get()) << count;
  }
}

// A continued game's room is loaded by the switch's script before the state is entered: entering
// keeps the item flags the room's save and scripts gave it, and continuing starts from the items'
// own flags, not those the last game left.
TEST_F(GameWorldTest, EnteringTheStateKeepsTheContinuedRoomsItemFlags) {
  env.rms->SetRoomPath("rooms/study.lua");
  ZAVGameState state(nullptr);
  state.StartGame(false);
  ASSERT_NE(state.GetWorld(), nullptr);
  ZAVGameItem* key = state.GetWorld()->FindItem("key");
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->IsEnabled());
  state.GetWorld()->SetItemVisible("key", false);  // as a room script or the save left it
  state.Enter();
  EXPECT_FALSE(state.GetWorld()->FindItem("key")->IsEnabled());
  state.StartGame(false);
  EXPECT_TRUE(state.GetWorld()->FindItem("key")->IsEnabled());
}

TEST_F(GameWorldTest, TheStateCountsSecondsAndFreezesTheWorldWhilePaused) {
  ZAVGameState state(nullptr);
  env.rms->SetRoomPath("");
  state.StartGame(false);
  ASSERT_NE(state.GetWorld(), nullptr);
  EXPECT_EQ(state.GetWorld()->m_Path, "rooms/bedroom.lua");  // no stored room: the first one
  env.Write("rooms/bedroom.lua", "Layers = { }");
  state.LoadLevelNow("rooms/study.lua");
  ZAVGame* world = state.GetWorld();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->m_Path, "rooms/study.lua");
  const int32_t before = ZAVVars::GetInt(50);
  state.Update(0.3f);
  EXPECT_EQ(ZAVVars::GetInt(50), before + 1);
  state.Update(0.3f);
  state.Update(0.3f);
  EXPECT_EQ(ZAVVars::GetInt(50), before + 1);
  state.Update(0.3f);
  EXPECT_EQ(ZAVVars::GetInt(50), before + 2);
  // Paused: no seconds, and the world hears no moves.
  state.Pause(true);
  state.Move(overNothing, overKey);
  for (int i = 0; i < 5; ++i) state.Update(0.5f);
  EXPECT_EQ(ZAVVars::GetInt(50), before + 2);
  EXPECT_EQ(world->m_PointerPos.x, 0.0f);
  state.Pause(false);
  state.Move(overNothing, overKey);
  EXPECT_EQ(world->m_PointerPos.x, overKey.x);
  // A room change behind a fade is not started twice.
  state.LoadLevel("rooms/bedroom.lua");
  EXPECT_TRUE(state.IsFading());
  state.LoadLevel("rooms/other.lua");
  for (int i = 0; i < 200 && state.IsFading(); ++i) state.Update(0.05f);
  EXPECT_FALSE(state.IsFading());
  ASSERT_NE(state.GetWorld(), nullptr);
  EXPECT_EQ(state.GetWorld()->m_Path, "rooms/bedroom.lua");
}

}  // namespace

namespace {

TEST(RoomTexturesTest, ARoomNotLoadedForFourLoadsHasItsTexturesUnloaded) {
  ZAVGameState state(nullptr);
  auto load = [&](const std::string& room) {
    auto* record = new RoomTextureRecord{room, 0, {"rooms/" + room + "/wall.png"}};
    if (state.TrackRoomTextures(record)) delete record;
  };
  auto rooms = [&] {
    std::vector<std::string> out;
    for (const RoomTextureRecord* r : state.GetRoomTextures()) out.push_back(r->room + ":" + std::to_string(r->age));
    return out;
  };
  // Alternating between two rooms keeps both.
  for (int i = 0; i < 6; ++i) load(i % 2 ? "hall" : "study");
  EXPECT_EQ(rooms(), (std::vector<std::string>{"study:1", "hall:0"}));
  load("STUDY");  // the name is compared without case
  EXPECT_EQ(rooms(), (std::vector<std::string>{"study:0", "hall:1"}));
  load("a");
  load("b");
  load("c");  // four other loads since the hall: its textures go
  EXPECT_EQ(rooms(), (std::vector<std::string>{"study:3", "a:2", "b:1", "c:0"}));
  load("d");
  EXPECT_EQ(rooms(), (std::vector<std::string>{"a:3", "b:2", "c:1", "d:0"}));
}

}  // namespace
