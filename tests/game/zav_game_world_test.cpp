// The playing world driven headless: hosting a minigame, close-ups, the fairy hint's choice
// and the script class "ZAVGame".
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/keyboard_manager.h"
#include "foundation/scripthelper.h"
#include "game/game_inventory.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/scripted_minigame.h"
#include "game/zav_dev_panels.h"
#include "game/zav_dialogue.h"
#include "game/zav_game.h"
#include "game/zav_game_item.h"
#include "game/zav_game_state.h"
#include "game/zav_game_ui.h"
#include "game/zav_game_zoomin.h"
#include "game/zav_stand_in_minigame.h"
#include "game/zav_tutorial.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/minigame_factory.h"
#include "minigame/room_script_data.h"
#include "minigame/zav_minigame_base.h"
#include "platform/lua/bind.h"
#include "scene/bg_scene.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// Records each yes/no question as "text|yes-script" in Asked, and each pop-up start or end in
// Popups. Tests read these tables back.
constexpr const char* kConsoleFile = R"(
  Asked = {}
  function QueryYesNo(text, yes, no) table.insert(Asked, text .. '|' .. yes) end
  Popups = {}
  function START_POPUP(name) table.insert(Popups, 'start ' .. name) end
  function END_POPUP(name) table.insert(Popups, 'end ' .. name) end
)";

// Layers at pixel rectangles of the design space; every picture is opaque.
constexpr const char* kItems = R"(
  ITEMS = {
    { StringID = "chest", Name = "ITEM_CHEST", IsShown = true, SelectScript = "Open" },
    { StringID = "key", Name = "ITEM_KEY", IsShown = true, IsInventoryItem = true, ShowHint = true,
      SelectScript = "Take" },
    { StringID = "coin", Name = "ITEM_COIN", IsShown = true, IsInventoryItem = true, SelectScript = "Take" },
    { StringID = "lamp", Name = "ITEM_LAMP", IsShown = true, ShowHint = true, SelectScript = "Look" },
    { StringID = "shelf", Name = "ITEM_SHELF", IsShown = true, ShowHint = true, GameItem = "lamp" },
  })";

class WorldTest : public ::testing::Test {
 protected:
  // Besides the item data, the console is initialised with the recording functions, and ZAVGame is
  // registered in Lua so scripts can call world methods. Variable 52 starts at zero because the
  // skip test expects the first skip to warn.
  void SetUp() override {
    gametest::GivePictureMasks(gfx, 255);
    env.Write("infos/items.lua", kItems);
    ItemDatabase::GetInstance().Load("infos/items.lua");
    env.Write("console.lua", kConsoleFile);
    console::Console& console = console::Console::GetInstance();
    ASSERT_TRUE(console.Init(env.dir + "/console.lua"));
    ZAVGame::RegisterLua(console.GetLuaState());
    GameInventory::GetInstance().Clear();
    // An empty tag cancels every delayed script, so tests can check for an empty queue.
    flow.CancelTaggedScripts("");
    ZAVVars::SetInt(52, 0);
  }
  // Gives the HUD its own panels from the game's data.
  void UseHudPanels(std::initializer_list<const char*> panels) const {
    for (const char* panel : panels)
      env.Write(std::string("ui/") + panel + ".ui",
                testenv::ReadFile(std::string(OSTREL_SOURCE_DIR) + "/data/ui/" + panel + ".ui"));
  }
  void TearDown() override {
    // Delayed scripts are cancelled before the inventory is cleared, so none of them runs against
    // the next test.
    flow.CancelTaggedScripts("");
    GameInventory::GetInstance().Clear();
  }

  // A room of 64 x 64 pixel layers, one per name, side by side on the top row.
  void WriteRoom(const std::string& path, const std::vector<std::string>& names) const {
    // Layer i is placed at x = 128 * i, leaving a 64-pixel gap between neighbours.
    std::string text = "Layers = {\n";
    int x = 0;
    for (const std::string& name : names) {
      text += "{ Name = '" + name + "', Image = 'p/" + name + ".png', X = " + std::to_string(x) +
              ", Y = 0, Width = 64, Height = 64, LayerID = 1 },\n";
      x += 128;
    }
    env.Write(path, text + "}");
  }
  // Bottom right of the screen, away from every top-row layer, so a release there falls beside all
  // items.
  const math::Vec2 kBeside{0.9f, 0.9f};
  // The centre of layer index in normalised coordinates. For example, Over(1) = (160/1024,
  // 32/768).
  static math::Vec2 Over(int index) { return math::Vec2((index * 128 + 32) / 1024.0f, 32.0f / 768.0f); }

  // The world of a room, its clicks armed.
  std::unique_ptr<ZAVGame> Room(const std::vector<std::string>& names) {
    WriteRoom("rooms/hall.lua", names);
    auto world = std::make_unique<ZAVGame>();
    EXPECT_TRUE(world->Load("rooms/hall.lua"));
    // With the flag set, the tests' releases are handled as clicks.
    world->m_bClickArmed = true;
    return world;
  }

  gametest::Env env{"world_hosting"};
  fakegfx::FakeGraphics gfx;
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
};

// ------------------------------------------------------------------ minigames

TEST_F(WorldTest, AMinigameDimsTheRoomTakesItsReleasesAndEnds) {
  RegisterStandInMinigame();
  auto world = Room({"chest"});
  world->ShowHintAt(0.5f, 0.5f);
  world->StartMinigame("experiment[standin]");
  ZAVMinigameBase* game = world->GetMinigame();
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(world->m_bHintActive);  // the hint stops at once
  // While a minigame runs, the inventory bar is hidden.
  EXPECT_FALSE(world->GetUI()->IsInventoryBarShown());
  world->Tick(0.5f);
  world->Tick(0.5f);
  // The room darkens to 0.75 over the first second.
  EXPECT_FLOAT_EQ(world->GetDarkening(), 0.75f);
  EXPECT_FALSE(world->FindItemAt(Over(0)) == nullptr);
  // A release goes to the minigame, not to the room item under it.
  world->OnMouseUp(0, Over(0));
  EXPECT_TRUE(gametest::QueuedScripts().empty());
  EXPECT_TRUE(game->m_bSolved);
  world->OnMouseUp(0, Over(0));  // the click that continues
  for (int i = 0; i < 20 && world->GetMinigame(); ++i) {
    // The test drives the minigame's own Update, which the world's Tick does not do.
    game->Update(0.1f);
    world->Tick(0.1f);
  }
  EXPECT_EQ(world->GetMinigame(), nullptr);
  EXPECT_TRUE(world->GetUI()->IsInventoryBarShown());
  world->Tick(1.0f);
  // After the minigame ends, the bar returns and the darkening goes back to zero within a second.
  EXPECT_FLOAT_EQ(world->GetDarkening(), 0.0f);
  // No game state could save it now: the room still saves the solve when it is left.
  EXPECT_TRUE(world->m_bSaveOnDestroy);
}

TEST_F(WorldTest, AnUnknownOrCompletedMinigameLeavesTheWorldAlone) {
  auto world = Room({"chest"});
  // An unknown kind creates nothing: the bar stays and the room does not darken.
  world->StartMinigame("no_such_kind");
  EXPECT_EQ(world->GetMinigame(), nullptr);
  EXPECT_TRUE(world->GetUI()->IsInventoryBarShown());
  world->Tick(0.5f);
  EXPECT_FLOAT_EQ(world->GetDarkening(), 0.0f);
}

// The first skip of a running minigame only asks. Its yes-script repeats the skip and variable 52
// becomes 1. The second skip solves the minigame without asking again.
TEST_F(WorldTest, TheFirstSkipOfAProfileOnlyWarns) {
  RegisterStandInMinigame();
  auto world = Room({"chest"});
  // Skipping with no minigame running neither warns nor changes variable 52.
  world->SkipMinigame();  // nothing runs: nothing to skip, no warning
  EXPECT_EQ(ZAVVars::GetInt(52), 0);
  world->StartMinigame("experiment[standin]");
  ASSERT_NE(world->GetMinigame(), nullptr);
  world->SkipMinigame();
  EXPECT_EQ(ZAVVars::GetInt(52), 1);
  EXPECT_FALSE(world->GetMinigame()->m_bSolved);
  EXPECT_FALSE(world->IsMinigameSolved());
  const script::LuaObject asked = script::GetGlobal(console::Console::GetInstance().GetLuaState(), "Asked");
  ASSERT_EQ(asked.GetLength(), 1);
  EXPECT_EQ(asked[1].GetString(), "SKIP_SUBGAME_WARNING_TXT|GetWorld():SkipMinigame()");
  world->SkipMinigame();
  EXPECT_TRUE(world->GetMinigame()->m_bSolved);
  EXPECT_TRUE(world->IsMinigameSolved());
  EXPECT_EQ(script::GetGlobal(console::Console::GetInstance().GetLuaState(), "Asked").GetLength(), 1);
}

// A second minigame becomes current and the first is kept as the previous one until it has left.
// The new one starts at full scale.
TEST_F(WorldTest, ASecondMinigameKeepsTheFirstUntilItCloses) {
  RegisterStandInMinigame();
  auto world = Room({"chest"});
  world->StartMinigame("experiment[standin]");
  ZAVMinigameBase* first = world->GetMinigame();
  world->StartMinigame("experiment[standin]");
  ASSERT_NE(world->GetMinigame(), nullptr);
  EXPECT_NE(world->GetMinigame(), first);
  EXPECT_EQ(world->GetPreviousMinigame(), first);
  EXPECT_FLOAT_EQ(world->GetMinigame()->m_Scale, 1.0f);
  first->Leave();
  // The previous minigame is released once it has left, been updated and the world has ticked.
  first->Update(0.1f);
  world->Tick(0.1f);
  EXPECT_EQ(world->GetPreviousMinigame(), nullptr);
  EXPECT_NE(world->GetMinigame(), nullptr);
}

// A minigame that records what the world hands it.
class RecordingGame : public ZAVMinigameBase {
 public:
  RecordingGame(ZAVMinigameWorld* world) : ZAVMinigameBase(world, "", -1) {}
  void StartLevel() override {}
  void OnMouseMove(const math::Vec2&, const math::Vec2&) override { calls.push_back("move"); }
  void OnMouseUp(int32_t button, const math::Vec2&) override { calls.push_back("up " + std::to_string(button)); }
  void OnInventoryItemDrag(int32_t item, const math::Vec2&) override { calls.push_back("drag " + std::to_string(item)); }
  void OnInventoryItemDrop(int32_t item, const math::Vec2&) override { calls.push_back("drop " + std::to_string(item)); }
  void OnKeyDown(int32_t key) override { calls.push_back("key " + std::to_string(key)); }
  std::vector<std::string> calls;
};

TEST_F(WorldTest, AMinigameGetsMovesReleasesAndDropsOfAHeldItem) {
  // The failed lookup still registers the kinds, so the builder lookup below finds the experiment
  // kind.
  EXPECT_EQ(CreateMinigame("no_such_kind", nullptr), nullptr);  // the kinds have registered
  minigame::SetKindBuilder(minigame::FindKind("experiment"),
                           [](ZAVMinigameWorld* w, const std::string&, const std::string&, int32_t) -> ZAVMinigameBase* {
                             return new RecordingGame(w);
                           });
  auto world = Room({"chest"});
  world->StartMinigame("experiment");
  auto* game = dynamic_cast<RecordingGame*>(world->GetMinigame());
  ASSERT_NE(game, nullptr);
  world->OnMouseMove(math::Vec2(0.1f, 0.1f), math::Vec2(0.5f, 0.5f));
  world->OnMouseUp(1, math::Vec2(0.5f, 0.5f));
  world->m_HeldPos = 2;
  world->m_bDragging = true;
  // While an item is held, a move reaches the minigame as a drag of that inventory position, and a
  // release as a drop.
  world->OnMouseMove(math::Vec2(0.5f, 0.5f), math::Vec2(0.6f, 0.5f));
  world->OnMouseUp(0, math::Vec2(0.6f, 0.5f));
  EXPECT_FALSE(world->IsDraggingInventoryItem());  // the drop ends the drag
  // Key 65 goes to the minigame as a key press.
  world->TogglePause(65);
  EXPECT_EQ(game->calls, (std::vector<std::string>{"move", "up 1", "drag 2", "drop 2", "key 65"}));
  world->EndMinigame();
  RegisterStandInMinigame();
}

// ------------------------------------------------------------------ close-ups

TEST_F(WorldTest, ACloseUpOpensIgnoresEarlyReleasesAndClosesOnAReleaseBesideItsItems) {
  auto world = Room({"chest"});
  WriteRoom("rooms/cu_box.lua", {"lamp"});
  world->StartZoomin("rooms/cu_box.lua");
  ZAVGameZoomin* closeUp = world->GetCloseUp();
  ASSERT_NE(closeUp, nullptr);
  EXPECT_EQ(closeUp->m_Name, "cu_box");
  // The close-up draws with the world's own HUD rather than a second one.
  EXPECT_EQ(closeUp->m_pUI, world->GetUI());  // the HUD is borrowed
  closeUp->m_bClickArmed = true;
  world->OnMouseMove(Over(0), kBeside);
  world->OnMouseUp(0, kBeside);  // within the first half second
  world->Tick(0.1f);
  EXPECT_FALSE(closeUp->m_bClickedOutside);
  for (int i = 0; i < 6; ++i) world->Tick(0.1f);
  EXPECT_FLOAT_EQ(world->GetDarkening(), 0.7f);
  for (int i = 0; i < 30; ++i) world->Tick(0.1f);
  EXPECT_EQ(world->GetCloseUp(), closeUp);  // an open close-up stays open
  // A release on its item selects it inside the close-up.
  world->OnMouseMove(kBeside, Over(0));
  // A zero tick lets the world take in the pointer's new position before the release.
  world->Tick(0.0f);
  world->OnMouseUp(0, Over(0));
  // The lamp's select script is queued with its item name and a 1 ms delay.
  EXPECT_EQ(gametest::QueuedScripts(), std::vector<std::string>{"Look('lamp') @0.001000"});
  flow.CancelTaggedScripts("");
  world->OnMouseMove(Over(0), kBeside);
  world->Tick(0.0f);
  world->OnMouseUp(0, kBeside);
  EXPECT_TRUE(closeUp->m_bClickedOutside);
  world->Tick(0.1f);
  EXPECT_TRUE(closeUp->m_bClosing);
  // The close-up closes within a second of starting to close.
  for (int i = 0; i < 10 && world->GetCloseUp(); ++i) world->Tick(0.1f);
  EXPECT_EQ(world->GetCloseUp(), nullptr);
  // Closing this way does not mark the close-up as cleared.
  EXPECT_FALSE(env.rms->IsRoomCleared("cu_box"));
}

// While any delayed script is pending, a release beside the items does not start the closing. The
// close-up starts to close on the first tick after the queue is empty.
TEST_F(WorldTest, ACloseUpWaitsForQueuedScriptsBeforeClosing) {
  auto world = Room({"chest"});
  WriteRoom("rooms/cu_box.lua", {"lamp"});
  world->StartZoomin("rooms/cu_box.lua");
  ZAVGameZoomin* closeUp = world->GetCloseUp();
  for (int i = 0; i < 6; ++i) world->Tick(0.1f);
  closeUp->m_bClickArmed = true;
  world->OnMouseMove(Over(0), kBeside);
  world->Tick(0.0f);
  flow.DelayScript("Pending()", 5.0f, "");
  world->OnMouseUp(0, kBeside);
  world->Tick(0.1f);
  EXPECT_FALSE(closeUp->m_bClosing);
  flow.CancelTaggedScripts("");
  world->Tick(0.1f);
  EXPECT_TRUE(closeUp->m_bClosing);
}

// Once the coin is deleted, only the lamp remains, which is not an inventory item. The close-up
// then closes by itself and is recorded as cleared, so starting it again opens nothing.
TEST_F(WorldTest, TakingTheLastInventoryItemClearsTheCloseUpForGood) {
  auto world = Room({"chest"});
  WriteRoom("rooms/cu_box.lua", {"lamp", "coin"});
  world->StartZoomin("rooms/cu_box.lua");
  ZAVGameZoomin* closeUp = world->GetCloseUp();
  ASSERT_NE(closeUp, nullptr);
  for (int i = 0; i < 6; ++i) world->Tick(0.1f);
  closeUp->DeleteItem("coin");
  for (int i = 0; i < 20 && world->GetCloseUp(); ++i) world->Tick(0.1f);
  EXPECT_EQ(world->GetCloseUp(), nullptr);
  EXPECT_TRUE(env.rms->IsRoomCleared("cu_box"));  // recorded and saved on closing
  world->StartZoomin("rooms/cu_box.lua");
  EXPECT_EQ(world->GetCloseUp(), nullptr);
}

// The flight keeps a handle to the close-up's item. Closing the close-up empties the handle but
// keeps the flight. RenderInventory is called on each tick so the flight is drawn without a room
// item until it lands.
TEST_F(WorldTest, AnItemStillFlyingWhenItsCloseUpGoesLandsAsItsIcon) {
  auto world = Room({"chest"});
  WriteRoom("rooms/cu_box.lua", {"lamp", "coin"});
  world->StartZoomin("rooms/cu_box.lua");
  ZAVGameZoomin* closeUp = world->GetCloseUp();
  ASSERT_NE(closeUp, nullptr);
  closeUp->TransitionToInventory("coin");
  ZAVGameUI& hud = *world->GetUI();
  ASSERT_EQ(hud.GetPickupFlights().size(), 1u);
  EXPECT_EQ(hud.GetPickupFlights()[0].roomItem.Get(), closeUp->FindItem("coin"));
  world->CloseCloseUp();
  ASSERT_EQ(hud.GetPickupFlights().size(), 1u);
  EXPECT_EQ(hud.GetPickupFlights()[0].roomItem.Get(), nullptr);
  for (int i = 0; i < 100 && hud.HasPickupFlights(); ++i) {
    world->Tick(0.05f);
    hud.RenderInventory();
  }
  EXPECT_FALSE(hud.HasPickupFlights());
  EXPECT_TRUE(GameInventory::GetInstance().IsInInventory("coin"));
}

// The lamp lies at x = 2e9, far off the screen. The poof's particles would live 5 s, yet the poof
// is done after a single 0.1 s tick.
TEST_F(WorldTest, TheOutlineOfACloseUpItemFarOutsideTheScreenEnds) {
  env.Write("rooms/cu_far.lua", "Layers = { { Name = 'lamp', Image = 'p/lamp.png', X = 2e9, Y = 0, Width = 1024, "
                                "Height = 64, LayerID = 1 } }");
  env.Write("effects/outline.p2d", "Part2D = { { Image = 'spark.png', MaxC = 100, Lifespan = { 5, 5 } } }");
  auto world = Room({"chest"});
  world->StartZoomin("rooms/cu_far.lua");
  ZAVGameZoomin* closeUp = world->GetCloseUp();
  ASSERT_NE(closeUp, nullptr);
  // The poof of an effect of its own (the cache keeps the first answer for "effects/poof.p2d").
  part2d::Part2DCache& cache = part2d::Part2DCache::GetInstance();
  // The cache hands out shared effects, so the close-up's own poof is released before another
  // effect is acquired in its place.
  cache.Release(closeUp->m_pPoof);
  closeUp->m_pPoof = cache.Acquire("effects/outline.p2d");
  ASSERT_NE(closeUp->m_pPoof, nullptr);
  closeUp->m_bPoofDone = false;
  world->Tick(0.1f);
  EXPECT_TRUE(closeUp->m_bPoofDone);
}

// Taking the coin, the close-up's last inventory item, closes and clears the close-up once the
// flight lands. Only the close-up's coin is taken; the room's coin of the same name is left alone.
TEST_F(WorldTest, AnItemTakenFromACloseUpLeavesTheCloseUpWhenItLandsInTheBar) {
  auto world = Room({"chest", "coin"});
  WriteRoom("rooms/cu_box.lua", {"lamp", "coin"});
  world->StartZoomin("rooms/cu_box.lua");
  ZAVGameZoomin* closeUp = world->GetCloseUp();
  ASSERT_NE(closeUp, nullptr);
  for (int i = 0; i < 6; ++i) world->Tick(0.1f);
  closeUp->TransitionToInventory("coin");
  ASSERT_TRUE(world->GetUI()->HasPickupFlights());
  for (int i = 0; i < 40 && world->GetCloseUp(); ++i) world->Tick(0.1f);
  EXPECT_EQ(world->GetCloseUp(), nullptr);
  EXPECT_TRUE(env.rms->IsRoomCleared("cu_box"));
  EXPECT_FALSE(world->FindItem("coin")->m_bTaken);  // the room's own coin stays
}

TEST_F(WorldTest, TheSceneEditorOfScriptsIsTheOpenCloseUpsOne) {
  WriteRoom("rooms/hall.lua", {"chest"});
  WriteRoom("rooms/cu_box.lua", {"lamp"});
  background::BGScene roomScene, closeUpScene;
  // The flow manager keeps the state, and ClearStates at the end releases it.
  auto* state = static_cast<ZAVGameState*>(flow.AddState("game", new ZAVGameState(nullptr)));
  ASSERT_NE(state, nullptr);
  state->LoadLevelNow("rooms/hall.lua");
  ZAVGame* world = state->GetWorld();
  ASSERT_NE(world, nullptr);
  world->StartZoomin("rooms/cu_box.lua");
  ASSERT_NE(world->GetCloseUp(), nullptr);
  world->AddScene(&roomScene);
  world->GetCloseUp()->AddScene(&closeUpScene);
  // Key 113, pressed down, is the press the scene turns into opening its editor.
  input::KeyState f2;
  f2.key = 113;
  f2.down = 1;
  env.rms->AddProfile("my_pet_is_lazy", "", "english");  // the editor is a developer's tool
  // The developer's profile is made current only for the key press.
  env.rms->SetProfile(1);
  closeUpScene.OnKeyDown(f2);
  env.rms->SetProfile(0);
  ASSERT_NE(closeUpScene.GetEditor(), nullptr);
  // The global editor is the one opened by the close-up's scene.
  EXPECT_EQ(GetBGEditor(), closeUpScene.GetEditor());
  closeUpScene.CloseEditor();
  flow.ClearStates();
}

// ------------------------------------------------------------------ hint

TEST_F(WorldTest, TheHintPrefersInventoryItemsAndSkipsItemsWhoseGameItemIsPresent) {
  // Of the four items, only the key and the lamp can be hinted: the key as an inventory item with
  // ShowHint, the lamp with ShowHint. The shelf has ShowHint but its game item, the lamp, is in
  // the room. The chest has no ShowHint.
  auto world = Room({"lamp", "shelf", "key", "chest"});
  const ZAVGameItem* key = world->FindItem("key");
  const math::Vec2 keyCentre = key->m_Sprite.m_Pos + key->m_Sprite.m_Size * 0.5f;
  // Eight tries in a row always pick the key, which would also catch a choice that varied between
  // calls.
  for (int i = 0; i < 8; ++i) {
    world->StopHint();
    ASSERT_TRUE(world->FindHint(false));
    EXPECT_FLOAT_EQ(world->m_HintPoint.x, keyCentre.x);
    EXPECT_FLOAT_EQ(world->m_HintPoint.y, keyCentre.y);
  }
  EXPECT_TRUE(world->IsHintActive());
  // Without the key only the lamp is left: the shelf's lamp is in the room.
  world->SetShowHint("key", false);
  const ZAVGameItem* lamp = world->FindItem("lamp");
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(world->FindHint(false));
    EXPECT_FLOAT_EQ(world->m_HintPoint.x, (lamp->m_Sprite.m_Pos + lamp->m_Sprite.m_Size * 0.5f).x);
  }
  world->SetShowHint("lamp", false);
  world->m_HintTimeLeft = 0.0f;
  world->StopHint();
  // With no item left to hint, FindHint fails and no hint stays active.
  EXPECT_FALSE(world->FindHint(false));
  EXPECT_FALSE(world->IsHintActive());
}

// Over one second the hint's circle closes in to a radius of 0.09 and stays. A press anywhere ends
// it. The circle then grows back out and is gone after another second.
TEST_F(WorldTest, TheHintClosesInStaysAndEndsOnAPress) {
  auto world = Room({"key"});
  ASSERT_TRUE(world->FindHint(false));
  for (int i = 0; i < 10; ++i) world->Tick(0.1f);
  EXPECT_FLOAT_EQ(world->m_HintRadius, 0.09f);
  EXPECT_TRUE(world->m_bHintActive);
  world->OnMouseDown(0, math::Vec2(0.9f, 0.9f));
  EXPECT_FALSE(world->IsHintActive());
  for (int i = 0; i < 10; ++i) world->Tick(0.1f);
  EXPECT_FALSE(world->m_bHintActive);  // grown back to full size and gone
}

// With a close-up open, only the close-up's items are searched. Its chest is not hintable, so the
// room's key is never offered.
TEST_F(WorldTest, ACloseUpAnswersTheHintForItself) {
  auto world = Room({"key"});
  WriteRoom("rooms/cu_box.lua", {"chest"});
  world->StartZoomin("rooms/cu_box.lua");
  EXPECT_FALSE(world->FindHint(false));  // the close-up has nothing to hint
  EXPECT_FALSE(world->m_bHintActive);
}

// ------------------------------------------------------------------ input

TEST_F(WorldTest, DroppingAHeldItem) {
  struct Case {
    const char* held;
    const char* targetScript;  // the chest's select script
    int reuse;
    bool staysInHand;
    bool returns;
    bool selects;
  } cases[] = {
      {"key", "Open", 1, false, false, false},               // the right item, used up
      {"key", "Open", 3, true, false, true},                 // the right item, reusable
      {"coin", "Open", 1, false, true, false},               // the wrong item flies back
      {"coin", "StartCloseup('cu')", 1, true, false, true},  // carried into what the target opens
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.held) + " " + c.targetScript);
    // The item database is shared between cases, so every field a case depends on is set again
    // here.
    ItemData* chest = ItemDatabase::GetInstance().Find("chest");
    chest->ActionItem = "key";
    chest->DragDropScript = "Use";
    chest->SelectScript = c.targetScript;
    ItemDatabase::GetInstance().Find("key")->ReuseQuantity = c.reuse;
    GameInventory::GetInstance().Clear();
    GameInventory::GetInstance().AddItemByName(c.held, false, false);
    auto world = Room({"chest"});
    flow.CancelTaggedScripts("");
    world->m_HeldPos = 0;
    world->m_bDragging = true;
    world->OnMouseUp(0, Over(0));
    const std::vector<std::string> queued = gametest::QueuedScripts();
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued[0], "Use('chest','" + std::string(c.held) + "') @0.001000");
    EXPECT_EQ(queued.size() > 1, c.selects);
    EXPECT_EQ(world->IsDraggingInventoryItem(), c.staysInHand);
    EXPECT_EQ(world->GetUI()->GetReturnFlights().size(), c.returns ? 1u : 0u);
  }
}

TEST_F(WorldTest, DeveloperKeysActOnlyForACheatingProfile) {
  for (bool cheating : {false, true}) {
    SCOPED_TRACE(cheating);
    // The cheating profile is added before the room loads, because the room decides on loading
    // whether to open the console.
    if (cheating) { ASSERT_TRUE(env.rms->AddProfile(env.app.GetCheatName(), "", "english")); }
    // The loading left the console disabled; a room opens it to a cheating profile only.
    console::Console::GetInstance().SetDisabled(true);
    auto world = Room({"chest"});
    EXPECT_EQ(console::Console::GetInstance().IsDisabled(), !cheating);
    ui::UIWidget items(nullptr, "items");
    ui::UIWidget rooms(nullptr, "rooms");
    ASSERT_NE(world->m_pDevPanels, nullptr);
    world->m_pDevPanels->m_pItemsPanel = &items;
    world->m_pDevPanels->m_pRoomsPanel = &rooms;
    items.SetIsVisible(false);
    rooms.SetIsVisible(false);
    // Keys 73 and 82 toggle the items and rooms panels, but only for a cheating profile.
    world->TogglePause(73);
    world->TogglePause(82);
    EXPECT_EQ(items.GetIsVisible(), cheating);
    EXPECT_EQ(rooms.GetIsVisible(), cheating);
    // While a panel shows, the room takes no clicks.
    EXPECT_EQ(world->IsDevPanelVisible(), cheating);
    world->m_pDevPanels->m_pItemsPanel = nullptr;
    world->m_pDevPanels->m_pRoomsPanel = nullptr;
  }
}

// Escape does nothing during a dialogue. With the journal open, escape closes only the journal and
// keeps the held item. The next press pauses and drops the held item. A blocked input stops the
// pause.
TEST_F(WorldTest, EscapeClosesTheJournalAloneAndPausesOnlyAnIdleWorld) {
  UseHudPanels({"game_screen", "journal", "journal_magic_runes"});
  auto world = Room({"chest"});
  // The demo's pop-up panels show and hide at once.
  lua_State* L = console::Console::GetInstance().GetLuaState();
  // A C function that shows or hides a panel by name. The redefined pop-up hooks call it, so the
  // demo's pop-ups appear and disappear at once.
  lua_register(L, "ShowPanel", [](lua_State* s) -> int {
    if (ui::UIWidget* panel = ui::GetUIMan().GetPanel(luaL_checkstring(s, 1))) panel->SetIsVisible(lua_toboolean(s, 2));
    return 0;
  });
  console::Console::GetInstance().Do(
      "function START_POPUP(name) table.insert(Popups, 'start ' .. name) ShowPanel(name, true) end "
      "function END_POPUP(name) table.insert(Popups, 'end ' .. name) ShowPanel(name, false) end");
  world->GetUI()->HideJournal();
  // The journal's own pop-up entries are cleared, so only what follows is compared.
  console::Console::GetInstance().Do("Popups = {}");
  ui::UIWidget pause(nullptr, "pause");
  pause.SetIsVisible(false);
  world->m_pPausePanel = &pause;
  auto popups = [] {
    std::vector<std::string> out;
    const script::LuaObject list = script::GetGlobal(console::Console::GetInstance().GetLuaState(), "Popups");
    for (int i = 1; i <= list.GetLength(); ++i) out.push_back(list[i].GetString());
    return out;
  };
  world->StartCutscene("talk");  // a dialogue: the world is not idle
  world->TogglePause(27);
  EXPECT_TRUE(popups().empty());
  world->Tick(0.1f);  // the dialogue ends
  world->ShowJournal("");
  ASSERT_TRUE(world->GetUI()->IsJournalVisible());
  std::vector<std::string> expected = popups();  // the journal's own pop-up
  world->m_HeldPos = 0;
  world->m_bDragging = true;
  world->TogglePause(27);  // closes the journal only
  EXPECT_FALSE(world->GetUI()->IsJournalVisible());
  const std::vector<std::string> closed = popups();
  // Closing the journal records no pause pop-up.
  EXPECT_EQ(std::find(closed.begin(), closed.end(), "start pause"), closed.end());
  EXPECT_TRUE(world->IsDraggingInventoryItem());
  expected = closed;
  world->TogglePause(27);  // the next press pauses
  expected.push_back("start pause");
  EXPECT_EQ(popups(), expected);
  EXPECT_FALSE(world->IsDraggingInventoryItem());
  world->m_bInputBlocked = true;
  world->TogglePause(27);
  // With input blocked, escape records no further pop-up.
  EXPECT_EQ(popups(), expected);
  world->m_pPausePanel = nullptr;
  // The recording console functions are restored for the following tests.
  console::Console::GetInstance().Do(kConsoleFile);
  world.reset();  // its HUD lets go of the panels' widgets
  // The UI manager's panels, loaded from this test's data, are shut down so no later test sees
  // them.
  ui::GetUIMan().Shutdown();
}

// A minute without a click shows the help bubble once, and variable 28 records it. A release in
// the room restarts the minute, so 59 s, then a click, then 59 s more show nothing, and 1.5 s
// later the bubble appears.
TEST_F(WorldTest, TheFirstHelpBubbleComesOnceAfterAMinuteWithoutAClick) {
  UseHudPanels({"game_screen", "fairy_text_bubble"});
  auto world = Room({"key"});
  world->ShowFairy();
  ZAVVars::SetInt(28, 0);
  for (int i = 0; i < 59; ++i) world->Tick(1.0f);
  world->OnMouseUp(0, math::Vec2(0.9f, 0.5f));  // a release in the room restarts the minute
  for (int i = 0; i < 59; ++i) world->Tick(1.0f);
  EXPECT_FALSE(world->GetUI()->IsFairyTextBubbleVisible());
  world->Tick(1.5f);
  EXPECT_TRUE(world->GetUI()->IsFairyTextBubbleVisible());
  ui::UIWidget* bubble = ui::GetUIMan().GetPanel("fairy_text_bubble");
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->GetWidgetByName("text")->GetSourceText(), "HELP_POPUP_TXT");
  EXPECT_EQ(ZAVVars::GetInt(28), 1);
}

TEST_F(WorldTest, ASolvedMinigameEndingMovesTheTutorialOn) {
  auto world = Room({"chest"});
  ZAVTutorial* tutorial = world->GetTutorial();
  ASSERT_NE(tutorial, nullptr);
  tutorial->SetStep(1);
  // Called through the minigame-world interface. Picking up this item at step 1 moves the tutorial
  // to step 3.
  static_cast<ZAVMinigameWorld*>(world.get())->TellTutorialItemPickedUp("CU001_ITEM001");
  EXPECT_EQ(tutorial->GetStep(), 3);
}

// What the hidden-object room and the combination close-ups ask of their world reaches the HUD.
TEST_F(WorldTest, MinigamesReachTheHudThroughTheWorld) {
  UseHudPanels({"game_screen", "fairy_text_bubble"});
  auto world = Room({"chest"});
  ZAVMinigameWorld& asked = *world;
  ui::UIWidget* screen = world->GetUI()->GetGameScreen();
  ASSERT_NE(screen, nullptr);

  // The item panel, its text and its quantity text are set on the game screen's widgets.
  asked.ShowItemPanel("ITEM_KEY");
  asked.SetItemQuantityText("7");
  EXPECT_TRUE(screen->GetWidgetByName("item_panel")->GetIsVisible());
  EXPECT_EQ(screen->GetWidgetByName("item_text")->GetSourceText(), "ITEM_KEY");
  EXPECT_EQ(screen->GetWidgetByName("item_quantity")->GetText(), "7");

  // A piece's item flies into the bar by its name; a name not carried flies nowhere.
  GameInventory& inventory = GameInventory::GetInstance();
  inventory.AddItemByName("key", true, false);
  inventory.AddItemByName("coin", true, false);
  // The lamp is not carried, so no flight starts. The coin's flight targets the coin's inventory
  // index.
  asked.StartItemFlight("lamp", math::Vec2(0.5f, 0.5f));
  EXPECT_TRUE(world->GetUI()->GetPickupFlights().empty());
  asked.StartItemFlight("coin", math::Vec2(0.5f, 0.5f));
  int32_t coin = -1;
  inventory.FindItem("coin", &coin);
  ASSERT_EQ(world->GetUI()->GetPickupFlights().size(), 1u);
  EXPECT_EQ(world->GetUI()->GetPickupFlights()[0].position, coin);

  EXPECT_FALSE(asked.IsFairyTextBubbleOpen());
  world->ShowFairyTextBubble("HELP_POPUP_TXT");
  EXPECT_TRUE(asked.IsFairyTextBubbleOpen());

  ui::UIWidget* menu = screen->GetWidgetByName("MenuBtn");
  world->OnMouseMove(kBeside, menu->GetPosition() + menu->GetSize() * 0.5f);
  // The pointer test uses the last position handed to OnMouseMove: over the menu button it is
  // true, and over a room layer it is false.
  EXPECT_TRUE(asked.IsHUDButtonUnderPointer());
  world->OnMouseMove(kBeside, Over(0));
  EXPECT_FALSE(asked.IsHUDButtonUnderPointer());

  // The lens pieces' item used in a close-up moves the tutorial on; an unknown name does not.
  ZAVTutorial* tutorial = world->GetTutorial();
  ASSERT_NE(tutorial, nullptr);
  // Using the item at step 5 moves the tutorial to step 10, but only for an item whose database
  // name was changed to this one. An unknown item name leaves the step alone.
  tutorial->SetStep(5);
  ItemDatabase::GetInstance().Find("coin")->Name = "ITEM_rm001_item_011";
  asked.TellTutorialItemUsed("nothing");
  EXPECT_EQ(tutorial->GetStep(), 5);
  asked.TellTutorialItemUsed("coin");
  EXPECT_EQ(tutorial->GetStep(), 10);
}

// A minigame's input block survives the game state's reset of the flag each frame until the
// minigame lifts it; lifting leaves a block the minigame did not set alone; ending clears it.
TEST_F(WorldTest, AMinigamesInputBlockLastsUntilItIsLifted) {
  auto world = Room({"chest"});
  ZAVMinigameWorld& asked = *world;
  asked.SetInputBlocked(true);
  // The reset stands for the game state's per-frame clearing of the flag; the minigame's block
  // survives it on the next Tick.
  world->m_bInputBlocked = false;
  world->Tick(0.016f);
  EXPECT_TRUE(world->IsInputBlocked());
  world->OnMouseUp(0, Over(0));
  // While the block holds, a release over the chest queues no script.
  EXPECT_TRUE(gametest::QueuedScripts().empty());
  asked.SetInputBlocked(false);
  world->Tick(0.016f);
  EXPECT_FALSE(world->IsInputBlocked());

  world->m_bInputBlocked = true;  // a room fade's block
  asked.SetInputBlocked(false);
  // Lifting the minigame's block leaves a block set by something else, here the room fade's.
  EXPECT_TRUE(world->IsInputBlocked());

  asked.SetInputBlocked(true);
  // Ending the minigame drops its block, so after the next reset and tick the input is free.
  world->EndMinigame();
  world->m_bInputBlocked = false;
  world->Tick(0.016f);
  EXPECT_FALSE(world->IsInputBlocked());
}

// ------------------------------------------------------------------ script class

TEST_F(WorldTest, ScriptsDriveTheWorldThroughItsMethods) {
  RegisterStandInMinigame();
  UseHudPanels({"game_screen", "text_bubble", "journal", "journal_magic_runes"});
  // Two layers share the name "key", so the checks can tell which of the two each call affects.
  auto world = Room({"chest", "key", "key", "lamp"});
  lua_State* L = console::Console::GetInstance().GetLuaState();
  lua::Push(L, world.get());
  lua_setglobal(L, "W");
  auto lua = [&](const std::string& line) { console::Console::GetInstance().Do(line); };
  // Runs an expression in Lua and reads its result back through a global.
  auto answer = [&](const std::string& expression) {
    lua("Answer = " + expression);
    return script::GetGlobal(L, "Answer").GetBoolean();
  };
  struct Call {
    const char* script;
    std::function<bool()> check;
  } calls[] = {
      {"W:SetItemVisible('KEY', false)", [&] { return !world->m_Items[1]->m_bEnabled && world->m_Items[2]->m_bEnabled; }},
      {"W:SetItemVisible('key', true)", [&] { return world->m_Items[1]->m_bEnabled; }},
      {"W:DeleteItem('key')", [&] { return world->m_Items[2]->m_bTaken && !world->m_Items[1]->m_bTaken; }},
      {"W:SetShowHint('lamp', false)", [&] { return !ItemDatabase::GetInstance().Find("lamp")->ShowHint; }},
      {"W:SetShowHint('nothing', true)", [&] { return true; }},
      {"W:SetItemGlowable('chest', true)", [&] { return ItemDatabase::GetInstance().Find("chest")->IsGlowing; }},
      {"W:SetItemSparkling('chest', false)", [&] { return !ItemDatabase::GetInstance().Find("chest")->IsSparkling; }},
      {"W:SetItemData('lamp', 'coin')", [&] { return world->FindItem("lamp")->m_pItemData->StringID == "coin"; }},
      {"W:SetLightEnabled(true)", [&] { return world->m_bLightEnabled; }},
      {"W:ToggleLight()", [&] { return !world->m_bLightEnabled; }},
      {"W:SetInfoBarText('HELLO', true)", [&] { return world->GetInfoBarText() == "HELLO"; }},
      {"W:ShowRandomFailText()", [&] {
         const std::string t = world->GetInfoBarText();
         // The fail text is one of FAIL_01_TXT to FAIL_10_TXT.
         return t.size() == 11 && t.compare(0, 5, "FAIL_") == 0 && t >= "FAIL_01_TXT" && t <= "FAIL_10_TXT";
       }},
      {"W:UnlockMagicJournal()", [&] { return ZAVVars::GetInt(750) == 1; }},
      {"W:ShowFairy()", [&] { return world->GetUI()->IsHintButtonVisible(); }},
      {"W:AddCenterItem('coin')", [&] { return GameInventory::GetInstance().IsItemUnused("coin"); }},
      {"W:StartMinigame('experiment[standin]')", [&] { return world->GetMinigame() != nullptr; }},
      {"W:EndMinigame()", [&] { return world->GetMinigame() == nullptr; }},
      {"W:StartCutscene('talk')", [&] { return world->GetDialogue() != nullptr; }},
      {"W:AddJournalEntry('jn001_001')", [&] { return true; }},
      {"W:ShowJournal('')", [&] { return world->GetUI()->IsJournalVisible(); }},
      {"W:HideJournal()", [&] { return answer("table.concat(Popups, ','):find('end journal,') ~= nil"); }},
      {"W:ShowTextBubble(0.1, 0.2, 'HI', 'p.png', 2)", [&] { return world->GetUI()->IsTextBubbleVisible(); }},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.script);
    lua(c.script);
    EXPECT_TRUE(c.check());
  }
  // ItemExists ignores case too.
  EXPECT_TRUE(answer("W:ItemExists('LAMP')"));
  EXPECT_FALSE(answer("W:ItemExists('nothing')"));
  // A close-up is a world too.
  WriteRoom("rooms/cu_box.lua", {"coin"});
  lua("W:StartZoomin('rooms/cu_box.lua')");
  ASSERT_NE(world->GetCloseUp(), nullptr);
  // The close-up is pushed as a ZAVGame, so scripts reach it through the same methods as the room.
  lua::Push(L, static_cast<ZAVGame*>(world->GetCloseUp()));
  lua_setglobal(L, "C");
  EXPECT_TRUE(answer("C:ItemExists('coin') and not C:ItemExists('chest')"));
}

// ------------------------------------------------------------------ what scripts end

using gametest::BuildScripted;
using gametest::g_scripted;
using gametest::NumberOf;

// A script that a minigame, a close-up or a dialogue runs, or that the engine runs for one of
// them, may end it or start what replaces it: that happens once the object's code has returned,
// before the engine's call (the interface's update, the world's input, tick or skip) returns.
TEST_F(WorldTest, WhatAScriptEndsGoesOnceItsOwnCodeHasReturned) {
  env.Write("ui/scripted.ui", "Panel = { Name = 'scripted' }");
  WriteRoom("rooms/cu_box.lua", {"lamp"});
  WriteRoom("rooms/cu_two.lua", {"coin"});
  // The empty call makes the kinds install their builders, so the replacement below is not
  // overwritten.
  CreateMinigame("", nullptr);  // the kinds install their builders first
  minigame::SetKindBuilder(minigame::FindKind("experiment"), &BuildScripted);
  lua_State* L = console::Console::GetInstance().GetLuaState();
  auto lua = [](const std::string& line) { console::Console::GetInstance().Do(line); };
  const math::Vec2 mid(0.5f, 0.5f);
  ui::UIWidget rewardPopup(nullptr, "found_rake");
  rewardPopup.SetIsVisible(false);
  const auto start = [](ZAVGame& w) { w.StartMinigame("experiment"); };
  const auto update = [](ZAVGame&) { ui::GetUIMan().Update(0.1f); };
  const auto release = [&](ZAVGame& w) { w.OnMouseUp(0, mid); };
  // A minigame counts as ended when none is current and exactly one scripted minigame has been
  // deleted.
  const auto ended = [](ZAVGame& w) { return w.GetMinigame() == nullptr && g_scripted.deleted == 1; };
  struct Door {
    const char* name;
    const char* scripts;
    std::function<void(ZAVGame&)> setUp, act;
    std::function<bool(ZAVGame&)> done;
  } doors[] = {
      {"the minigame's update ends it", "function ScriptedUpdate() W:EndMinigame() end", start, update, ended},
      {"its release ends it", "function ScriptedRelease() W:EndMinigame() end", start, release, ended},
      {"its skip's reward pop-up ends it", "function START_POPUP() W:EndMinigame() end",
       [&](ZAVGame& w) {
         start(w);
         w.GetMinigame()->m_Rewards = {"coin"};
         w.GetMinigame()->m_pRewardPopup = &rewardPopup;
         // Variable 52 is set to 1 so the skip goes straight to the reward pop-up instead of
         // asking first.
         ZAVVars::SetInt(52, 1);  // the skip's warning was seen
       },
       [](ZAVGame& w) { w.SkipMinigame(); }, ended},
      {"the previous minigame's update starts the next one",
       "function ScriptedUpdate(n) if n == 1 then W:StartMinigame('experiment') end end",
       [&](ZAVGame& w) {
         start(w);
         // Two starts give minigame 1 as previous and 2 as current. Minigame 1's update then
         // starts minigame 3, so 1 is deleted, 2 becomes previous and 3 current.
         start(w);
       },
       update,
       [](ZAVGame& w) {
         return NumberOf(w.GetPreviousMinigame()) == 2 && NumberOf(w.GetMinigame()) == 3 && g_scripted.deleted == 1;
       }},
      {"a close-up's minigame's release opens another close-up",
       "function ScriptedRelease() W:StartZoomin('rooms/cu_two.lua') end",
       [&](ZAVGame& w) {
         w.StartZoomin("rooms/cu_box.lua");
         for (int i = 0; i < 6; ++i) w.Tick(0.1f);
         ASSERT_NE(w.GetCloseUp(), nullptr);
         w.GetCloseUp()->m_bClickArmed = true;
         // The close-up is a world of its own, so its minigame is started on the close-up.
         start(*w.GetCloseUp());
       },
       release,
       [](ZAVGame& w) { return w.GetCloseUp() && w.GetCloseUp()->m_Name == "cu_two" && g_scripted.deleted == 1; }},
      // Last: it moves the tutorial on.
      {"a dialogue's farewell to the tutorial starts another dialogue",
       "function START_POPUP(name) if name == 'tutorial_popup' then W:StartCutscene('talk') end end",
       [](ZAVGame& w) {
         // At step 12, ending the dialogue raises the tutorial's pop-up, whose hook starts the
         // next dialogue.
         w.GetTutorial()->SetStep(12);
         w.StartCutscene("rm001_fairy_3a");
       },
       [](ZAVGame& w) { w.Tick(0.1f); },
       [](ZAVGame& w) { return w.GetDialogue() && w.GetDialogue()->m_StoryName == "talk"; }},
  };
  for (const Door& door : doors) {
    SCOPED_TRACE(door.name);
    // Each door gets a fresh room, with the pop-up panels hidden and the room exposed to Lua as W.
    auto world = Room({"chest"});
    gametest::HidePopupPanels();
    lua::Push(L, world.get());
    lua_setglobal(L, "W");
    g_scripted = {};
    door.setUp(*world);
    lua(door.scripts);
    door.act(*world);
    // No scripted minigame may be deleted while its own code is running.
    EXPECT_EQ(g_scripted.deletedWhileRunning, 0);
    EXPECT_TRUE(door.done(*world));
    // The hooks are reset so the next door starts from the plain recording functions.
    lua("ScriptedUpdate, ScriptedRelease = nil, nil");
    lua("function START_POPUP(name) table.insert(Popups, 'start ' .. name) end");
  }
  RegisterStandInMinigame();
}

// The room's minigame, journal or tutorial may end the whole room: it goes once their code has
// returned (the room is still there for the rest of the script that asked).
TEST_F(WorldTest, WhatEndsItsRoomEndsItOnceTheRoomsCodeHasReturned) {
  env.Write("ui/scripted.ui", "Panel = { Name = 'scripted' }");
  WriteRoom("rooms/hall.lua", {"chest"});
  CreateMinigame("", nullptr);  // the kinds install their builders first
  minigame::SetKindBuilder(minigame::FindKind("experiment"), &BuildScripted);
  ZAVGameState game(nullptr);
  lua_State* L = console::Console::GetInstance().GetLuaState();
  ZAVGameState::RegisterLua(L);
  lua::Push(L, &game);
  lua_setglobal(L, "G");
  auto lua = [](const std::string& line) { console::Console::GetInstance().Do(line); };
  // The script shuts the level down and then asks the room a question. Alive is true only if the
  // room still exists for the rest of the script.
  constexpr const char* kEnd = "G:ShutdownLevel() Alive = W:ItemExists('chest')";
  struct Case {
    const char* name;
    std::string script;
    std::function<void()> act;
  } cases[] = {
      {"its minigame's release", std::string("function ScriptedRelease() ") + kEnd + " end",
       [&] { game.ButtonUp(input::MouseButtonState{}, math::Vec2(0.5f, 0.5f)); }},
      {"its journal's opening", std::string("function START_POPUP(name) if name == 'journal' then ") + kEnd + " end end",
       [&] { lua("W:ShowJournal('')"); }},
      {"its journal's closing", std::string("function END_POPUP(name) if name == 'journal' then ") + kEnd + " end end",
       [&] { lua("W:HideJournal()"); }},
      {"its tutorial's pop-up",
       std::string("function START_POPUP(name) if name == 'tutorial_popup' then ") + kEnd + " end end",
       [&] { lua("W:StartTutorial()"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads the level again, because the previous case shut it down.
    game.LoadLevelNow("rooms/hall.lua");
    ASSERT_NE(game.GetWorld(), nullptr);
    gametest::HidePopupPanels();
    lua::Push(L, game.GetWorld());
    lua_setglobal(L, "W");
    g_scripted = {};
    game.GetWorld()->m_bClickArmed = true;
    game.GetWorld()->StartMinigame("experiment");
    lua("Alive = nil " + c.script);
    c.act();
    EXPECT_TRUE(script::GetGlobal(L, "Alive").GetBoolean());
    // Once the call has returned, the room is gone and its minigame is deleted exactly once, never
    // while it was running.
    EXPECT_EQ(game.GetWorld(), nullptr);
    EXPECT_EQ(g_scripted.deleted, 1);
    EXPECT_EQ(g_scripted.deletedWhileRunning, 0);
    // The recording console is restored, and the release hook is cleared.
    lua(std::string(kConsoleFile) + " ScriptedRelease = nil");
  }
  RegisterStandInMinigame();
}

TEST_F(WorldTest, ARoomScriptStartsTheStandInMinigame) {
  env.Write("infos/room_scripts.lua", R"lua(
    ROOM_SCRIPTS = { { Room = "hall", Script = "GetWorld():StartMinigame('experiment[standin]')", Delay = 0.5 } })lua");
  // The room script is attached to the hall and delayed by half a second.
  RoomScriptData::GetInstance().Load("infos/room_scripts.lua");
  auto world = Room({"chest"});
  lua_State* L = console::Console::GetInstance().GetLuaState();
  lua::Push(L, world.get());
  lua_setglobal(L, "W");
  console::Console::GetInstance().Do("function GetWorld() return W end");
  // Loading the room queued exactly one delayed script.
  ASSERT_EQ(flow.GetDelayedScripts().size(), 1u);
  EXPECT_FALSE(world->IsIdle());  // held until the room script has run
  // Runs the queued script directly instead of waiting out its delay.
  console::Console::GetInstance().Do(flow.GetDelayedScripts().front().m_Script);
  EXPECT_NE(world->GetMinigame(), nullptr);
  // The room-script data is emptied so later rooms named hall queue nothing.
  env.Write("infos/room_scripts.lua", "ROOM_SCRIPTS = { }");
  RoomScriptData::GetInstance().Load("infos/room_scripts.lua");
}

}  // namespace
