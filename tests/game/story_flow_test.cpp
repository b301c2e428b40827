// The demo's way from the garden to the credits, played headless with the demo's own item table,
// room scripts and story pages: the shell opens the garden gate onto the path to the tower, the
// three lens pieces and the oil make the keeper's lantern burn, and the burning lantern on the
// beacon plays the final picture story whose last page opens the credits; a clicked item's text
// holds on the info bar. No script fails on the way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <lua.hpp>

#include <list>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/script_constants.h"
#include "game/demo_scripts_fixture.h"
#include "game/game_inventory.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_cutscene_fmv_state.h"
#include "game/zav_dialogue.h"
#include "game/zav_game.h"
#include "game/zav_game_item.h"
#include "game/zav_game_state.h"
#include "game/zav_game_ui.h"
#include "game/zav_journal.h"
#include "game/zav_tutorial.h"
#include "game/zav_vars.h"
#include "gameflow/cutscene.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/zav_minigame_base.h"
#include "minigame/room_script_data.h"
#include "platform/lua/bind.h"
#include "support/log_capture.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

const std::string& kData = gametest::kDemoData;

class StoryFlow : public gametest::DemoScriptsTest {
 protected:
  void TearDown() override {
    DemoScriptsTest::TearDown();
    EXPECT_FALSE(log.Has("Unable to")) << log.All();
    EXPECT_FALSE(log.Has("not found")) << log.All();
  }
};

TEST_F(StoryFlow, TheShellOpensTheGardenGateOntoThePathToTheTower) {
  // The path's passage asks the game for the tower.
  console::Console::GetInstance().Do("GetGame = function() return { LoadLevel = function(_, p) LOADED = p end } end");
  {
    ZAVGame world;
    ASSERT_TRUE(Enter(world, "garden"));
    ZAVGameItem* gate = world.FindItem("rm003_gate");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(world.FindItem("rm003_path"), nullptr);
    EXPECT_FALSE(world.FindItem("rm003_path")->IsEnabled());  // hidden behind the gate

    Click(world, Centre(gate));
    EXPECT_EQ(world.GetInfoBarText(), "FAIL_rm003_gate");
    Click(world, Centre(world.FindItem("rm003_feather")));
    Frames(world, 30);
    Click(world, Centre(world.FindItem("rm003_shell")));
    Frames(world, 60);  // both land in the bar
    Drop(world, "rm003_feather", Centre(gate));
    EXPECT_EQ(world.GetInfoBarText(), "FAIL_rm003_gate");
    EXPECT_TRUE(world.ItemExists("rm003_gate"));

    Drop(world, "rm003_shell", Centre(gate));
    EXPECT_EQ(world.GetInfoBarText(), "OK_rm003_gate");
    EXPECT_FALSE(inventory.IsInInventory("rm003_shell"));
    Frames(world, 40);
    ZAVGameItem* path = world.FindItem("rm003_path");
    ASSERT_TRUE(path->IsEnabled());
    Click(world, Centre(path));
    EXPECT_TRUE(LuaTrue("LOADED == 'rooms/tower.lua'"));
  }
  // The next visit finds the gate open.
  ZAVGame again;
  ASSERT_TRUE(Enter(again, "garden"));
  EXPECT_TRUE(again.FindItem("rm003_path")->IsEnabled());
  EXPECT_FALSE(again.ItemExists("rm003_gate"));
  console::Console::GetInstance().Do("GetGame = nil");
}

TEST_F(StoryFlow, TheLensPiecesAndTheOilMakeTheLanternBurn) {
  inventory.AddItemByName("rm001_item_008", false, false);
  inventory.AddItemByName("rm002_oilcan", false, false);
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "bedroom"));
  for (const char* lens : {"rm001_lens_1", "rm001_lens_2", "rm001_lens_3"}) {
    SCOPED_TRACE(lens);
    ZAVGameItem* piece = world.FindItem(lens);
    ASSERT_NE(piece, nullptr);
    Click(world, Centre(piece));
    EXPECT_TRUE(inventory.IsInInventory("rm001_item_011"));
    EXPECT_FALSE(inventory.IsInInventory("rm001_lantern_lit"));  // not before the last piece is in
    Frames(world, 40);
  }
  Frames(world, 80);
  EXPECT_FALSE(inventory.IsInInventory("rm001_item_011"));
  EXPECT_FALSE(inventory.IsInInventory("rm001_item_008"));
  EXPECT_TRUE(inventory.IsItemUnused("rm002_oilcan"));  // one fill is left
  EXPECT_TRUE(inventory.IsItemUnused("rm001_lantern_lit"));
}

TEST_F(StoryFlow, TheBurningLanternOnTheBeaconPlaysTheFinalStoryAndOpensTheCredits) {
  auto* story = dynamic_cast<ZAVCutSceneFMVState*>(flow.Find("story"));
  if (!story) story = static_cast<ZAVCutSceneFMVState*>(flow.AddState("story", new ZAVCutSceneFMVState(nullptr, "ui/story.ui", "", "")));
  auto* game = dynamic_cast<ZAVGameState*>(flow.Find("game"));
  if (!game) game = static_cast<ZAVGameState*>(flow.AddState("game", new ZAVGameState(nullptr)));
  ASSERT_NE(story, nullptr);
  ASSERT_NE(game, nullptr);
  ZAVGameState::RegisterLua(L);  // the game's own "GetGame"
  game->Enter();
  game->LoadLevelNow("rooms/tower.lua");
  ZAVGame* world = game->GetWorld();
  ASSERT_NE(world, nullptr);
  gametest::HidePopupPanels();
  MakeScriptsRoom(world);
  for (int i = 0; i < 60; ++i) {
    game->Update(0.05f);
    RunDue(0.05f);
  }
  const math::Vec2 beacon = Centre(world->FindItem("rm005_beacon"));

  Click(*world, beacon);
  EXPECT_EQ(world->GetInfoBarText(), "TEXT_rm005_beacon");
  inventory.AddItemByName("rm001_item_008", false, false);
  Drop(*world, "rm001_item_008", beacon);  // the broken lantern will not do
  EXPECT_EQ(world->GetInfoBarText(), "FAIL_rm005_beacon");
  EXPECT_FALSE(game->IsStoryShowing());

  inventory.AddItemByName("rm001_lantern_lit", false, false);
  Drop(*world, "rm001_lantern_lit", beacon);
  EXPECT_EQ(world->GetInfoBarText(), "OK_rm005_beacon");
  EXPECT_FALSE(inventory.IsInInventory("rm001_lantern_lit"));
  // The beacon burns at once: the lit picture stands where the dark one fades away.
  RunDue(0.05f);
  ZAVGameItem* lit = world->FindItem("rm005_beacon_lit");
  ASSERT_NE(lit, nullptr);
  EXPECT_TRUE(lit->IsEnabled());
  EXPECT_EQ(lit->m_ImagePath, "rooms/tower/beacon_lit.png");

  // The fairy's dialogue comes first; read to its end it unlocks its journal entry and opens
  // the final story.
  const JournalEntryData& journal = JournalEntryData::GetInstance();
  ASSERT_NE(journal.Find("jn005_001"), nullptr);
  const int32_t entryVar = ZAVJournal::kPageVar + journal.Find("jn005_001")->Number;
  EXPECT_EQ(ZAVVars::GetInt(entryVar), 0);
  bool fairySpoke = false;
  for (int i = 0; i < 400 && !game->IsStoryShowing(); ++i) {
    game->Update(0.05f);
    RunDue(0.05f);
    if (ZAVCutscene* dialogue = world->GetDialogue()) {
      fairySpoke = fairySpoke || dialogue->m_StoryName == "rm005_fairy_1a";
      if (i % 10 == 0) dialogue->MouseButtonPressed(0, math::Vec2(0.5f, 0.5f));
    }
  }
  EXPECT_TRUE(fairySpoke);
  EXPECT_FALSE(world->ItemExists("rm005_beacon"));
  EXPECT_GT(ZAVVars::GetInt(entryVar), 0);
  ASSERT_TRUE(game->IsStoryShowing());

  // Three pages with the final story's texts, then the credits.
  gameflow::Cutscene* player = story->GetCutscene();
  ASSERT_NE(player, nullptr);
  for (const char* page : {"THEME_F_000", "THEME_F_001", "THEME_F_002"}) {
    SCOPED_TRACE(page);
    // A page takes clicks once its fades are over.
    auto settled = [&] {
      return player->m_pCurrentPage && player->m_pCurrentPage->Name == page && !player->m_pEnterTransition &&
             !player->m_pExitTransition;
    };
    for (int i = 0; i < 40 && !settled(); ++i) game->Update(0.1f);
    ASSERT_NE(player->m_pCurrentPage, nullptr);
    EXPECT_EQ(player->m_pCurrentPage->Name, page);
    EXPECT_EQ(player->m_pCurrentPage->Title.compare(0, 12, "STORY_FINAL_"), 0);
    game->ButtonUp(input::MouseButtonState(), math::Vec2(0.5f, 0.3f));
  }
  EXPECT_FALSE(game->IsStoryShowing());
  EXPECT_EQ(ZAVVars::GetInt(53), 1);  // the game is finished
  bool credits = false;
  for (const auto& d : flow.GetDelayedScripts()) credits = credits || d.m_Script == "GoToState(\"credits\")";
  EXPECT_TRUE(credits);
  // The fairy speaks once: lit again (a game left before the story's end), the beacon goes
  // straight to the final story.
  flow.CancelAllDelayScripts("GoToState(\"credits\")");
  console::Console::GetInstance().Do("LightBeacon()");
  ASSERT_EQ(flow.GetDelayedScripts().size(), 1u);
  EXPECT_EQ(flow.GetDelayedScripts().front().m_Script, "StartFinalStory()");
  flow.CancelTaggedScripts("");
  game->Exit();
}

// A visit of the tower after the beacon was lit finds it burning.
TEST_F(StoryFlow, TheTowerKeepsItsBeaconLit) {
  ZAVVars::Unlock(3);
  ZAVVars::SetInt(53, 1);  // the final story was read
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "tower"));
  EXPECT_FALSE(world.ItemExists("rm005_beacon"));
  ASSERT_NE(world.FindItem("rm005_beacon_lit"), nullptr);
  EXPECT_TRUE(world.FindItem("rm005_beacon_lit")->IsEnabled());
  EXPECT_TRUE(flow.GetDelayedScripts().empty());
}

// Lit, the beacon ends the story: what the bar still holds is of no more use and is put away.
TEST_F(StoryFlow, TheLitBeaconPutsAwayWhatTheStoryNoLongerNeeds) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "tower"));
  const char* leftovers[] = {"rm002_oilcan", "rm002_gear", "rm002_cog", "rm003_feather",
                             "rm004_bottle", "rm004_coin", "ho_compass"};
  for (const char* id : leftovers) inventory.AddItemByName(id, false, false);
  inventory.AddItemByName("rm001_item_008", false, false);  // not one of them: it stays
  console::Console::GetInstance().Do("LightBeacon()");
  for (const char* id : leftovers) EXPECT_FALSE(inventory.IsInInventory(id)) << id;
  EXPECT_TRUE(inventory.IsInInventory("rm001_item_008"));
  flow.CancelTaggedScripts("");
}

// A visit of the workshop after its mosaic was skipped: the whole mosaic, with its solved record,
// takes the broken one's place (a click shows a line, no minigame starts), the unsolved stove
// keeps its own; the keeper's note on the signal box is in the journal.
TEST_F(StoryFlow, ASolvedMinigameLeavesItsRoomItemSolvedAndTheWorkshopGivesTheSignalBoxNote) {
  ZAVVars::SetInt(162, 23232323);  // the mosaic "ps002a": its number 62 + 100
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "workshop"));
  EXPECT_EQ(world.FindItem("rm002_mosaic"), nullptr);
  ZAVGameItem* mosaic = world.FindItem("rm002_mosaic_done");
  ASSERT_NE(mosaic, nullptr);
  EXPECT_EQ(mosaic->m_pItemData->StringID, "rm002_mosaic_done");
  EXPECT_TRUE(mosaic->IsEnabled());
  EXPECT_EQ(world.FindItem("rm002_stove")->m_pItemData->StringID, "rm002_stove");
  Click(world, Centre(mosaic));
  Frames(world, 2);
  EXPECT_EQ(world.GetMinigame(), nullptr);
  EXPECT_EQ(world.GetUI()->GetInfoBarText(), "TEXT_rm002_mosaic_done");
  const auto* note = JournalEntryData::GetInstance().Find("jn002_002");
  ASSERT_NE(note, nullptr);
  EXPECT_GT(ZAVVars::GetInt(ZAVJournal::kPageVar + note->Number), 0);
}

// The chest's lock hands out the broken lantern after the lens pieces and the oil are in the
// bar: once it has landed the lantern is put together there and then.
TEST_F(StoryFlow, TheLanternFromTheChestIsAssembledWhenItsPartsAreIn) {
  inventory.AddItemByName("rm001_item_003", false, false);
  inventory.AddItemByName("rm001_item_011", false, false);
  ZAVVars::SetInt(600, 3);
  inventory.AddItemByName("rm002_oilcan", false, false);
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "bedroom"));
  world.SkipTutorial();
  EXPECT_FALSE(inventory.IsInInventory("rm001_lantern_lit"));
  Drop(world, "rm001_item_003", Centre(world.FindItem("rm001_chest")));
  ZAVMinigameBase* lock = world.GetMinigame();
  ASSERT_NE(lock, nullptr);
  for (int i = 0; i < 60; ++i) Frames(world, 1);
  ui::UIWidget* socket = lock->m_pPanel->GetWidgetByName("ITEM_rm001_item_003");
  ASSERT_NE(socket, nullptr);
  Click(world, socket->GetPosition() + socket->GetSize() * 0.5f);
  ASSERT_TRUE(lock->m_bSolved);
  for (int i = 0; i < 600 && world.GetMinigame(); ++i) {
    Frames(world, 1);
    ui::GetUIMan().Update(0.05f);
  }
  ASSERT_EQ(world.GetMinigame(), nullptr);
  for (int i = 0; i < 120; ++i) Frames(world, 1);  // the flight into the bar and the landing time
  EXPECT_FALSE(inventory.IsInInventory("rm001_item_008"));
  EXPECT_FALSE(inventory.IsInInventory("rm001_item_011"));
  EXPECT_TRUE(inventory.IsItemUnused("rm001_lantern_lit"));
}

// The oil can taken last in the workshop: once it has landed the lantern is put together there,
// without another room's visit; the burning lantern shows its own icons.
TEST_F(StoryFlow, TheOilCanTakenLastMakesTheLanternBurnAtOnce) {
  inventory.AddItemByName("rm001_item_008", false, false);
  inventory.AddItemByName("rm001_item_011", false, false);
  ZAVVars::SetInt(600, 3);
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "workshop"));
  EXPECT_FALSE(inventory.IsInInventory("rm001_lantern_lit"));
  Click(world, Centre(world.FindItem("rm002_oilcan")));
  Frames(world, 2);
  EXPECT_TRUE(inventory.IsItemUnused("rm002_oilcan"));
  EXPECT_FALSE(inventory.IsInInventory("rm001_lantern_lit"));  // not while the can flies
  Frames(world, 80);
  EXPECT_FALSE(inventory.IsInInventory("rm001_item_008"));
  EXPECT_FALSE(inventory.IsInInventory("rm001_item_011"));
  ASSERT_TRUE(inventory.IsItemUnused("rm001_lantern_lit"));

  const ItemData* lit = ItemDatabase::GetInstance().Find("rm001_lantern_lit");
  const ItemData* broken = ItemDatabase::GetInstance().Find("rm001_item_008");
  ASSERT_NE(lit, nullptr);
  ASSERT_NE(broken, nullptr);
  EXPECT_NE(lit->SmallIcon, broken->SmallIcon);
  EXPECT_NE(lit->LargeIcon, broken->LargeIcon);
  for (const std::string& icon : {lit->SmallIcon, lit->LargeIcon}) EXPECT_FALSE(testenv::ReadFile(kData + "/" + icon).empty()) << icon;
}

// The oil can taken before the lantern's other parts leaves the lantern as it is.
TEST_F(StoryFlow, TheOilCanAloneLeavesTheLanternBroken) {
  inventory.AddItemByName("rm001_item_008", false, false);
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "workshop"));
  Click(world, Centre(world.FindItem("rm002_oilcan")));
  Frames(world, 80);
  EXPECT_TRUE(inventory.IsItemUnused("rm002_oilcan"));
  EXPECT_TRUE(inventory.IsItemUnused("rm001_item_008"));
  EXPECT_FALSE(inventory.IsInInventory("rm001_lantern_lit"));
}

// The fairy waits in the workshop: a click on her plays her dialogue, which writes her journal page.
TEST_F(StoryFlow, TheWorkshopFairySpeaksAndWritesHerJournalPage) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world, "workshop"));
  ZAVGameItem* fairy = world.FindItem("rm002_fairy");
  ASSERT_NE(fairy, nullptr);
  const JournalEntryData& journal = JournalEntryData::GetInstance();
  ASSERT_NE(journal.Find("jn002_001"), nullptr);
  const int32_t entryVar = ZAVJournal::kPageVar + journal.Find("jn002_001")->Number;
  EXPECT_EQ(ZAVVars::GetInt(entryVar), 0);

  Click(world, Centre(fairy));
  Frames(world, 2);
  ZAVCutscene* dialogue = world.GetDialogue();
  ASSERT_NE(dialogue, nullptr);
  EXPECT_EQ(dialogue->m_StoryName, "rm002_fairy_1a");
  for (int i = 0; i < 200 && world.GetDialogue(); ++i) {
    Frames(world, 1);
    if (i % 10 == 9 && world.GetDialogue()) world.GetDialogue()->MouseButtonPressed(0, math::Vec2(0.5f, 0.5f));
  }
  EXPECT_EQ(world.GetDialogue(), nullptr);
  EXPECT_GT(ZAVVars::GetInt(entryVar), 0);
}

// Every item a player clicks or drops something on lies with its centre clear of the HUD's
// inventory bar and info bar.
TEST_F(StoryFlow, EveryClickableRoomItemIsClearOfTheHudBars) {
  for (const char* room : {"bedroom", "workshop", "garden", "cellar", "tower"}) {
    SCOPED_TRACE(room);
    ZAVGame world;
    ASSERT_TRUE(world.Load(std::string("rooms/") + room + ".lua"));
    ASSERT_NE(world.GetUI(), nullptr);
    ui::UIWidget* screen = world.GetUI()->GetGameScreen();
    ASSERT_NE(screen, nullptr);
    std::vector<const ui::UIWidget*> bars;
    for (const char* name : {"panel_bottom", "panel_info_bar"}) {
      bars.push_back(screen->GetWidgetByName(name));
      ASSERT_NE(bars.back(), nullptr) << name;
    }
    int clickable = 0;
    for (const ZAVGameItem* item : world.m_Items) {
      if (!item->m_pItemData || (item->m_pItemData->SelectScript.empty() && item->m_pItemData->DragDropScript.empty()))
        continue;
      ++clickable;
      const math::Vec2 c = Centre(item);
      for (const ui::UIWidget* bar : bars) {
        const math::Vec2 p = bar->GetPosition(), size = bar->GetSize();
        EXPECT_FALSE(c.x >= p.x && c.x < p.x + size.x && c.y >= p.y && c.y < p.y + size.y)
            << item->m_Name << " at " << c.x * 1024 << "," << c.y * 768 << " under " << bar->GetName();
      }
    }
    EXPECT_GT(clickable, 2);
  }
}


// A text an item shows when clicked or when something is dropped on it holds on the info bar
// for the bar's display time while the pointer rests on the item; then the item's name comes back.
TEST_F(StoryFlow, AnItemsTextHoldsOverItsNameForTheBarsDisplayTime) {
  struct Case {
    const char* room;
    const char* item;
    const char* dropped;  // empty: a click
    const char* text;
    const char* name;
  };
  const Case cases[] = {
      {"cellar", "rm004_cat", "", "TEXT_rm004_cat", "ITEM_rm004_cat"},
      {"garden", "rm003_gate", "rm003_feather", "FAIL_rm003_gate", "ITEM_rm003_gate"},
  };
  const int frames = static_cast<int>(script::GetConstant("INFO_BAR_DISPLAY_TIME", 1.0f) / 0.05f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ZAVGame world;
    ASSERT_TRUE(Enter(world, c.room));
    ASSERT_NE(world.GetUI(), nullptr);
    const math::Vec2 at = Centre(world.FindItem(c.item));
    if (*c.dropped) {
      inventory.AddItemByName(c.dropped, false, false);
      Drop(world, c.dropped, at);
    } else {
      Click(world, at);
    }
    Frames(world, frames - 2);
    EXPECT_EQ(world.GetUI()->GetInfoBarText(), c.text);
    Frames(world, 4);
    EXPECT_EQ(world.GetUI()->GetInfoBarText(), c.name);
    inventory.Clear();
    Room() = nullptr;  // the world goes with this round
  }
}

}  // namespace
