// The demo's bedroom played headless with the demo's own item table and scripts: the key is
// picked up and carried into the chest's lock, which opens, hands the lantern out and leaves
// the room to the tutorial; an item dropped where it is of no use flies back with a line; the
// tower's attic is played as a hidden-object room; solved puzzles show their solved pictures in
// the workshop and the garden.
#include <gtest/gtest.h>
#include <unistd.h>

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "game/game_inventory.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_game.h"
#include "game/zav_game_item.h"
#include "game/zav_game_ui.h"
#include "game/zav_game_zoomin.h"
#include "game/zav_tutorial.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/minigame_factory.h"
#include "minigame/zav_minigame_base.h"
#include "minigame/zav_minigame_hiddenobj.h"
#include "platform/lua/bind.h"
#include "scene/part2d.h"
#include "support/data_device.h"
#include "ui/ui_list_widget.h"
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
  // One frame of the game state: the world, the panels (a minigame is ticked by its render
  // helper) and the queued scripts.
  void Frame(ZAVGame& world) {
    world.Tick(0.016f);
    ui::GetUIMan().Update(0.016f);
    RunQueued();
  }
  // Loads the room as the scripts' room and world and waits until its own script has run and
  // it takes clicks.
  bool Enter(ZAVGame& world, const std::string& room) {
    if (!world.Load(room)) return false;
    gametest::HidePopupPanels();
    s_pRoom = &world;
    lua_State* L = console::Console::GetInstance().GetLuaState();
    lua::Def(L, "GetRoom", &GetRoomForTest);
    lua::Def(L, "GetWorld", &GetWorldForTest);
    for (int i = 0; i < 100 && !(world.IsIdle() && i > 40); ++i) {
      world.Tick(0.016f);
      RunQueued();
    }
    return world.IsIdle();
  }
  static math::Vec2 Centre(const ZAVGameItem* item) { return item->m_Sprite.m_Pos + item->m_Sprite.m_Size * 0.5f; }

  gametest::Env env{"world_demo"};  // the profile store lives here; the game data is read from data/
  fakegfx::FakeGraphics gfx;
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
};

TEST_F(WorldDemo, TheKeyCarriedIntoTheChestsLockOpensItAndTheFairyTakesOver) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "rooms/bedroom.lua"));
  const math::Vec2 chest = Centre(world.FindItem("rm001_chest"));
  Click(world, Centre(world.FindItem("rm001_item_003")));
  GameInventory& inventory = GameInventory::GetInstance();
  int32_t key = -1;
  ASSERT_NE(inventory.FindItem("rm001_item_003", &key), nullptr);

  // Dropped on the chest, the key opens the lock's close-up and stays in the hand.
  world.m_HeldPos = key;
  world.m_bDragging = true;
  Click(world, chest);
  ZAVMinigameBase* lock = world.GetMinigame();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->GetPanelName(), "cu001_item001");
  const int32_t number = lock->m_Number;
  EXPECT_TRUE(world.IsDraggingInventoryItem());
  EXPECT_TRUE(inventory.IsItemUnused("rm001_item_003"));
  for (int i = 0; i < 60; ++i) Frame(world);

  // Released on the keyhole it fills the socket: the key is used up and the lock solved.
  ui::UIWidget* socket = lock->m_pPanel->GetWidgetByName("ITEM_rm001_item_003");
  ASSERT_NE(socket, nullptr);
  EXPECT_FALSE(socket->GetIsVisible());
  Click(world, socket->GetPosition() + socket->GetSize() * 0.5f);
  EXPECT_TRUE(socket->GetIsVisible());
  EXPECT_TRUE(lock->m_bSolved);
  EXPECT_FALSE(world.IsDraggingInventoryItem());
  EXPECT_FALSE(inventory.IsItemUnused("rm001_item_003"));

  // The completed panel shows, the fairy takes over and the closed chest hands out the lantern.
  for (int i = 0; i < 600 && world.GetMinigame(); ++i) Frame(world);
  for (int i = 0; i < 200; ++i) Frame(world);  // the lantern's flight into the bar
  EXPECT_EQ(world.GetMinigame(), nullptr);
  EXPECT_EQ(ZAVVars::GetInt(number), ZAVMinigameBase::kCompletedValue);
  EXPECT_TRUE(inventory.IsInInventory("rm001_item_008"));
  EXPECT_EQ(world.GetUI()->GetTutorial()->GetStep(), 3);

  // Room clicks wait for the tutorial's skip question; its answer lets them through again (the
  // opened chest shows its inside).
  world.OnMouseMove(math::Vec2(0.01f, 0.01f), chest);
  world.OnMouseUp(0, chest);
  EXPECT_TRUE(flow.GetDelayedScripts().empty());
  world.SkipTutorial();
  world.OnMouseUp(0, chest);
  ASSERT_FALSE(flow.GetDelayedScripts().empty());
  EXPECT_EQ(flow.GetDelayedScripts().front().m_Script.find("SearchChest"), 0u);
  s_pRoom = nullptr;
}

// Dropped on a room item that takes nothing, the key flies back into the bar with a line that
// says it is of no use there.
TEST_F(WorldDemo, AnItemDroppedWhereItIsOfNoUseFliesBackWithALine) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "rooms/bedroom.lua"));
  Click(world, Centre(world.FindItem("rm001_item_003")));
  int32_t key = -1;
  ASSERT_NE(GameInventory::GetInstance().FindItem("rm001_item_003", &key), nullptr);
  world.m_HeldPos = key;
  world.m_bDragging = true;
  Click(world, Centre(world.FindItem("rm001_candle")));
  EXPECT_FALSE(world.IsDraggingInventoryItem());
  EXPECT_TRUE(GameInventory::GetInstance().IsItemUnused("rm001_item_003"));
  EXPECT_EQ(world.GetInfoBarText().rfind("FAIL_", 0), 0u) << world.GetInfoBarText();
  s_pRoom = nullptr;
}

// With the tutorial already finished nothing would lift the first close-up's click block, so
// the room is not blocked.
TEST_F(WorldDemo, AFinishedTutorialLeavesTheRoomFreeAfterTheFirstCloseUp) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "rooms/bedroom.lua"));
  world.SkipTutorial();
  world.BlockFirstCloseUpClicks();
  const math::Vec2 chest = Centre(world.FindItem("rm001_chest"));
  world.OnMouseMove(math::Vec2(0.01f, 0.01f), chest);
  world.OnMouseUp(0, chest);
  EXPECT_FALSE(flow.GetDelayedScripts().empty());
  s_pRoom = nullptr;
}

// The demo's spotlight ring lies on the circle a click is taken in: every spark, drawn where it
// was born, reaches inside the circle (so all the ring encloses takes the click) and none
// drifts off the ring's breathing band.
TEST_F(WorldDemo, TheTutorialsSparkRingLiesOnTheCircleThatTakesTheClick) {
  for (int32_t step : {2, 4, 7, 12, 17}) {
    ZAVTutorial tutorial;
    tutorial.SetStep(step);
    ASSERT_TRUE(tutorial.m_bSpotlight) << step;
    part2d::PartGroup* sparks = tutorial.m_pEffect->GetGroup(0);
    ASSERT_NE(sparks, nullptr);
    const float r = tutorial.m_TargetRadius;
    // The ring closes in at 1 a second; the sparks it left on the way live at most 1.3 s.
    float settled = 0.0f;
    int32_t seen = 0, outside = 0, offRing = 0;
    for (int frame = 0; frame < 100; ++frame) {
      tutorial.Tick(0.05f);
      if (tutorial.m_Radius <= r) settled += 0.05f;
      if (settled < 1.4f) continue;
      const part2d::Particle* p = sparks->GetParticles();
      for (int32_t i = 0; i < sparks->GetMaxC(); ++i) {
        if (!p[i].m_Alive) continue;
        const float t = 1.0f - p[i].m_Life.m_remaining / p[i].m_Life.m_duration;
        const float half = (p[i].m_StartSize.x + p[i].m_SizeChange.x * t) * 0.5f;
        const float d = std::hypot(p[i].m_Pos.x - tutorial.m_Centre.x, p[i].m_Pos.y - tutorial.m_Centre.y);
        ++seen;
        if (d - half > r) ++outside;
        if (std::fabs(d - r) > 0.0101f) ++offRing;
      }
    }
    EXPECT_GT(seen, 100) << "step " << step;
    EXPECT_EQ(outside, 0) << "step " << step;
    EXPECT_EQ(offRing, 0) << "step " << step;
  }
}

// The tower's attic ladder plays the attic as a hidden-object room in the HUD's clue list: a
// find greys its clue, five misses block input across the game state's per-frame reset until
// the spin ends, the hint points at a clue still to find, and leaving gives the bar back.
TEST_F(WorldDemo, TheTowerAtticIsAHiddenObjectRoomInTheHudsClueList) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "rooms/tower.lua"));
  ui::UIWidget* screen = world.GetUI()->GetGameScreen();
  ASSERT_NE(screen, nullptr);
  ui::UIWidget* panel = screen->GetWidgetByName("inventory_ho");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->GetIsVisible());

  Click(world, Centre(world.FindItem("rm005_attic")));
  auto* game = dynamic_cast<ZAVMinigameHiddenObj*>(world.GetMinigame());
  ASSERT_NE(game, nullptr);
  ui::UIListWidget* clues = world.GetClueList();
  ASSERT_NE(clues, nullptr);
  EXPECT_EQ(game->m_pClueList, clues);
  EXPECT_TRUE(clues->GetIsVisible());
  EXPECT_TRUE(panel->GetIsVisible());
  EXPECT_FALSE(world.GetUI()->GetSlot(0).slot->GetIsVisible());
  EXPECT_EQ(screen->GetWidgetByName("inv_title")->GetText(), "CLUES_TXT");
  // Nine of the attic's eleven things and the compass, its reward, which always stays a clue.
  std::vector<ZAVGameItem*> listed;
  for (int32_t row = 0; row < clues->RowCount(); ++row)
    for (int32_t column = 0; column < 3; ++column)
      if (const int32_t data = clues->GetItemData(row, column); data > 0) listed.push_back(game->m_RoomItems[data - 1]);
  ASSERT_EQ(listed.size(), 9u);
  EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [](ZAVGameItem* i) { return i->m_Name == "ho_compass"; }));
  for (int i = 0; i < 120 && !(world.m_bReady && game->m_bInputAllowed); ++i) world.Tick(0.016f);

  ZAVGameItem* found = listed.front();
  Click(world, Centre(found));
  EXPECT_TRUE(found->m_bTaken);
  EXPECT_EQ(clues->GetCell(0, 0, false)->m_Color, ZAVMinigameHiddenObj::kGrey);
  EXPECT_TRUE(ZAVVars::TestBit(game->m_Number, game->IndexOf(found)));  // kept in the profile

  const math::Vec2 nothing(0.5f, 0.05f);  // the attic's wall: no clue there
  for (int i = 0; i < ZAVMinigameHiddenObj::kMissesToSpin; ++i) Click(world, nothing);
  EXPECT_TRUE(world.IsInputBlocked());
  world.m_bInputBlocked = false;  // the game state's reset at the start of a frame
  world.Tick(0.016f);
  EXPECT_TRUE(world.IsInputBlocked());
  for (int i = 0; i < 400 && world.IsInputBlocked(); ++i) {  // the interface ticks the minigame
    world.m_bInputBlocked = false;
    world.Tick(0.016f);
    game->Update(0.016f);
  }
  EXPECT_FALSE(world.IsInputBlocked());

  ASSERT_TRUE(world.FindHint(false));
  EXPECT_TRUE(world.m_bHintActive);
  EXPECT_TRUE(std::any_of(listed.begin() + 1, listed.end(), [&](ZAVGameItem* i) {
    const math::Vec2 d = Centre(i) - world.m_HintPoint;
    return std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f;
  }));

  world.EndMinigame();
  EXPECT_EQ(world.GetMinigame(), nullptr);
  EXPECT_FALSE(panel->GetIsVisible());
  EXPECT_TRUE(world.GetUI()->GetSlot(0).slot->GetIsVisible());
  EXPECT_FALSE(clues->GetIsVisible());
  EXPECT_EQ(screen->GetWidgetByName("inv_title")->GetText(), "INVENTORY_TXT");
  s_pRoom = nullptr;
}

// Solved (or skipped), the mosaic, the signal box and the puzzle table show their solved state in
// the room: a picture of its own takes the item's place, named as solved and starting nothing.
TEST_F(WorldDemo, SolvedPuzzlesShowTheirSolvedPicturesInTheRoom) {
  lua::Def(console::Console::GetInstance().GetLuaState(), "IsMinigameCompleted", &IsMinigameCompleted);
  struct Case {
    const char* room;
    const char* item;
    int32_t completion;  // the minigame's profile variable
    const char* picture;
  } cases[] = {
      {"rooms/workshop.lua", "rm002_mosaic", 162, "rooms/workshop/mosaic_done.png"},
      {"rooms/workshop.lua", "rm002_switches", 201, "rooms/workshop/switches_done.png"},
      {"rooms/garden.lua", "rm003_puzzle", 160, "rooms/garden/puzzle_done.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const std::string done = std::string(c.item) + "_done";
    for (const bool solved : {false, true}) {
      ZAVVars::SetInt(c.completion, solved ? ZAVMinigameBase::kCompletedValue : 0);
      ZAVGame world;
      ASSERT_TRUE(Enter(world, c.room));
      for (int i = 0; i < 90; ++i) world.Tick(0.016f);  // the solved picture fades in
      const ZAVGameItem* original = world.FindItem(c.item);
      const ZAVGameItem* replacement = world.FindItem(done);
      ASSERT_NE(replacement, nullptr);
      EXPECT_EQ(original == nullptr, solved);
      const math::Vec2 at = Centre(replacement);
      const ZAVGameItem* clicked = world.FindItemAt(at);
      ASSERT_NE(clicked, nullptr);
      EXPECT_EQ(clicked->m_Name, solved ? done : std::string(c.item));
      if (solved) {
        EXPECT_EQ(clicked->m_ImagePath, c.picture);
        EXPECT_EQ(clicked->m_pItemData->StringID, done);
      }
      s_pRoom = nullptr;
    }
    ZAVVars::SetInt(c.completion, 0);
  }
  // The solved mosaic has its four missing tiles back: the top-left one is a gap before.
  EXPECT_EQ(testgfx::FilePixel("rooms/workshop/mosaic.png", 22, 22) >> 24, 0u);
  EXPECT_EQ(testgfx::FilePixel("rooms/workshop/mosaic_done.png", 22, 22) >> 24, 255u);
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
