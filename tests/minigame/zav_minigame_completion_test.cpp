// A minigame's completion driven headless: the three courses after a solve (completed panel,
// click to continue, straight on), rewards through the found-item popup, end scripts, skipping
// and the first close-up's hand-over to the fairy.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "audio/audio_manager.h"
#include "audio/fake_audio.h"
#include "foundation/console.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_audio_data.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/minigame_test_world.h"
#include "minigame/room_script_data.h"
#include "minigame/zav_animation.h"
#include "minigame/zav_minigame_base.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// Needs no level setup, since these tests drive only completion.
class TestGame : public ZAVMinigameBase {
 public:
  using ZAVMinigameBase::ZAVMinigameBase;
  void StartLevel() override {}
};

// Returns the Lua global as a string, or "" when it is missing or not a string. It pops the value
// afterwards.
std::string LuaString(const char* global) {
  lua_State* L = console::Console::GetInstance().GetLuaState();
  lua_getglobal(L, global);
  std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
  lua_pop(L, 1);
  return v;
}

// A panel named name with the given children.
std::string Panel(const std::string& name, const std::string& children) {
  // The children string is spliced in as it stands, so each fragment below ends with a comma and
  // fragments can be concatenated.
  return "Panel = { Name = \"" + name + "\", Pos = {0.1, 0.1}, Size = {0.8, 0.6}, Children = {" + children + "} }";
}

const char* const kCompleted = R"({ Name = "completed_panel", Pos = {0.3, 0.3}, Size = {0.4, 0.2} },)";
// The reward keeps the widget's spelling "Rope", while the item added to the room is the
// database's StringID "rope".
const char* const kRewards = R"({ Name = "reward_panel", Children = {
    { Name = "lantern" }, { Name = "Rope" }, { Name = "bell" } } },)";
// Each end-script widget's text is Lua that is queued as a delayed script after a solved close.
const char* const kEndScripts = R"lua({ Name = "end_script_panel", Children = {
    { Name = "e1", Text = "First()" }, { Name = "e2", Text = "Second()" } } },)lua";

class CompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console::Console& console = console::Console::GetInstance();
    console.Init("scripts/no_console_here.lua");
    // The stubs log every popup start, popup end and room item into the global "calls", so the
    // exact order of calls can be compared as one string.
    console.Do(R"lua(calls = ""
      function START_POPUP(n, bg) calls = calls .. "start " .. n .. " " .. bg .. ";" end
      function END_POPUP(n, bg) calls = calls .. "end " .. n .. " " .. bg .. ";" end
      function GetRoom() return { AddCenterItem = function(self, id) calls = calls .. "item " .. id .. ";" end } end)lua");
    env.Write("infos/room_scripts.lua", "ROOM_SCRIPTS = {}");
    RoomScriptData::GetInstance().Load("infos/room_scripts.lua");
    env.Write("items.lua", R"(ITEMS = {
      { StringID = "lantern", Name = "ITEM_LANTERN", LargeIcon = "inventory/lantern.png" },
      { StringID = "rope", Name = "ITEM_ROPE", LargeIcon = "inventory/rope.png" },
      { StringID = "bell", Name = "ITEM_BELL", LargeIcon = "inventory/bell.png" } })");
    ItemDatabase::GetInstance().Load(env.dir + "/items.lua");
    env.Write("ui/found_rake.ui", R"(Panel = { Name = "found_rake", Size = {0.5, 0.5}, Children = {
      { Name = "rakeimg", Size = {0.1, 0.1} }, { Name = "PromptOK", Pos = {0.2, 0.4}, Size = {0.1, 0.05} } } })");
    // The found-item popup starts hidden. PressOK shows it before each press, as the popup script
    // would.
    popup = ui::GetUIMan().AddPanel("ui/found_rake.ui");
    ASSERT_NE(popup, nullptr);
    popup->SetIsVisible(false);
    // The fake back end records every sound played; Plays counts them by name.
    audio.SetBackEnd(&fake);
    audio.Init(ZAVAudioData::GetInstance(), false);
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  }
  void TearDown() override {
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
    audio.SetBackEnd(nullptr);
    ui::GetUIMan().Shutdown();
  }
  void Run(ZAVMinigameBase& game, float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) game.Update(0.05f);
  }
  int Plays(const std::string& name) const {
    int n = 0;
    for (const testaudio::Play& p : fake.plays) n += p.name == name;
    return n;
  }
  // The minigame of that panel, initialised and faded in.
  std::unique_ptr<TestGame> Start(const std::string& panel, const std::string& children, int32_t number) {
    env.Write("ui/" + panel + ".ui", Panel(panel, children));
    auto game = std::make_unique<TestGame>(&world, panel, number);
    game->Init();
    // 0.6 s covers the 0.5 s opening fade.
    Run(*game, 0.6f);
    return game;
  }
  void PressOK(ZAVMinigameBase& game) {
    popup->SetIsVisible(true);  // the popup script opened it
    // Fires a release on the reward OK button the minigame found, just as a click would.
    game.m_pRewardOK->FireEvent(ui::EVENT_LMB_RELEASE);
  }

  gametest::Env env{"minigame_completion"};
  minigametest::TestWorld world;
  testaudio::FakeAudio fake;
  audio::AudioManager& audio = *audio::AudioManager::GetInstance();
  ui::UIWidget* popup = nullptr;
};

TEST_F(CompletionTest, ThreeRewardsInPanelOrderWithOneStingThenClosingAndEndScripts) {
  auto game = Start("mg_rewards", std::string(kRewards) + kEndScripts, 110);
  EXPECT_EQ(game->m_Rewards, (std::vector<std::string>{"lantern", "Rope", "bell"}));
  // Having reward widgets turns click-to-continue off.
  EXPECT_FALSE(game->m_bClickToContinue);  // rewards switch it off
  ASSERT_NE(game->m_pRewardOK, nullptr);
  // Calling OnSolved a second time does nothing, so each sting plays once. The first reward is
  // pending and the game is not yet closing.
  game->OnSolved();
  game->OnSolved();  // the second call does nothing
  EXPECT_EQ(Plays("sting_minigame_win"), 1);
  EXPECT_EQ(Plays("sting_inventory_win"), 1);
  EXPECT_EQ(LuaString("calls"), "start found_rake PromptBG;");
  EXPECT_EQ(game->m_PendingReward, "lantern");
  EXPECT_FALSE(game->m_bClosing);
  // Each OK adds the pending item to the room and moves on to the next reward. After the third OK,
  // the popup ends once and closing begins.
  PressOK(*game);
  EXPECT_EQ(game->m_PendingReward, "Rope");
  PressOK(*game);
  PressOK(*game);
  EXPECT_EQ(LuaString("calls"),
            "start found_rake PromptBG;item lantern;item rope;item bell;end found_rake PromptBG;");
  EXPECT_EQ(Plays("sting_inventory_win"), 1);
  EXPECT_TRUE(game->m_bRewardsDone);
  EXPECT_TRUE(game->m_bClosing);
  PressOK(*game);  // nothing pending any more
  EXPECT_EQ(ZAVVars::GetInt(110), ZAVMinigameBase::kCompletedValue);
  // The end scripts wait for the 0.5 s close delay, then queue in panel order.
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  // The end scripts wait for the 0.5 s close delay: none are queued after 0.4 s, both after 0.55
  // s. The list is then emptied.
  Run(*game, 0.4f);
  EXPECT_EQ(flow.GetDelayScriptCount(), 0);
  Run(*game, 0.15f);
  EXPECT_EQ(flow.GetDelayScriptCount(), 2);
  EXPECT_TRUE(game->m_EndScripts.empty());
  // Deleting the game queues no scripts again and reports the panel name as the picked-up
  // tutorial.
  game.reset();
  EXPECT_EQ(flow.GetDelayScriptCount(), 2);  // not queued twice
  EXPECT_EQ(world.tutorialPickedUp, "mg_rewards");
}

TEST_F(CompletionTest, ASkippedMinigameShowsItsCompletedPanelAndIsCompletedWhenCollected) {
  auto game = Start("mg_panel", std::string(kCompleted) + kEndScripts, 111);
  // Var 650 is zeroed so that the change to 1 at the completed panel can be seen.
  ZAVVars::SetInt(650, 0);
  const size_t animations = world.animations.GetCount();
  game->Skip();
  EXPECT_TRUE(game->m_bSolved);
  // Skipping marks the game solved and sets bit 0 of var 111, but does not yet write the completed
  // value.
  EXPECT_TRUE(ZAVVars::TestBit(111, 0));
  // The completed panel appears between 0.45 s and 0.55 s, adding one animation. A 1 s hold keeps
  // input off after that.
  Run(*game, 0.45f);
  EXPECT_FALSE(game->m_pCompletedPanel->GetIsVisible());
  EXPECT_FALSE(game->m_bInputAllowed);
  Run(*game, 0.1f);
  EXPECT_TRUE(game->m_pCompletedPanel->GetIsVisible());
  EXPECT_EQ(world.animations.GetCount(), animations + 1);
  EXPECT_EQ(ZAVVars::GetInt(650), 1);
  EXPECT_EQ(ZAVVars::GetInt(1001), 30000);
  EXPECT_FALSE(game->m_bInputAllowed);  // the hold
  Run(*game, 1.1f);
  EXPECT_EQ(game->m_CompletedHold, 0.0f);
  // Once the hold is over, the game still waits for a click on the panel. Only that click closes
  // the game and writes the completed value.
  EXPECT_FALSE(game->m_bClosing);  // waits for the click
  EXPECT_EQ(ZAVVars::GetInt(111), 1);
  game->m_pCompletedPanel->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_TRUE(game->m_bClosing);
  EXPECT_EQ(ZAVVars::GetInt(111), ZAVMinigameBase::kCompletedValue);
  EXPECT_EQ(game->m_CloseDelay, 0.5f);
}

TEST_F(CompletionTest, ExitFromTheCompletedPanelLeavesUncollectedAndNextStartShowsIt) {
  {
    auto game = Start("mg_exit", std::string(kCompleted) + kEndScripts, 112);
    game->OnSolved();
    Run(*game, 0.6f);
    ASSERT_TRUE(game->m_pCompletedPanel->GetIsVisible());
    // Exiting from the completed panel clears the solved flag, so the game leaves as unsolved.
    game->OnExitClicked();
    EXPECT_FALSE(game->m_bSolved);
    Run(*game, 0.6f);
    EXPECT_TRUE(game->IsReadyToClose());
    game->Exit();
  }
  // Left unsolved: no completion value, no end scripts.
  EXPECT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayScriptCount(), 0);
  EXPECT_NE(ZAVVars::GetInt(112), ZAVMinigameBase::kCompletedValue);
  EXPECT_TRUE(world.tutorialPickedUp.empty());
  // Bit 0 still marks the solve, so a new instance shows the completed panel at Init. Clicking it
  // solves the game and completes it.
  TestGame again(&world, "mg_exit", 112);
  again.Init();
  EXPECT_TRUE(again.m_pCompletedPanel->GetIsVisible());
  again.m_pCompletedPanel->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_TRUE(again.m_bSolved);
  EXPECT_EQ(ZAVVars::GetInt(112), ZAVMinigameBase::kCompletedValue);
}

TEST_F(CompletionTest, ClickToContinueShowsTheContinueTextUntilARelease) {
  auto game = Start("mg_continue", kEndScripts, -1);
  game->OnSolved();
  EXPECT_FALSE(game->m_bContinued);
  // Each update forces CONTINUE_TXT onto the info bar until a release arrives.
  for (int i = 0; i < 3; ++i) {
    game->Update(0.05f);
    EXPECT_EQ(world.infoBar, "CONTINUE_TXT");
    EXPECT_TRUE(world.infoForced);
  }
  EXPECT_FALSE(game->m_bClosing);
  // Any button's release continues and starts closing. The next update clears the info bar.
  game->OnMouseUp(2, math::Vec2(0.9f, 0.9f));
  EXPECT_TRUE(game->m_bClosing);
  game->Update(0.05f);
  EXPECT_EQ(world.infoBar, "");
}

// The skip button's release reaches the minigame after it has skipped: that release is not the
// click that continues, so the skipped minigame shows its solved state until the next click.
TEST_F(CompletionTest, TheReleaseThatSkipsDoesNotAlsoContinue) {
  auto game = Start("mg_skipped", kEndScripts, -1);
  game->Skip();
  game->OnMouseUp(0, math::Vec2(0.7f, 0.95f));
  EXPECT_FALSE(game->m_bContinued);
  EXPECT_FALSE(game->m_bClosing);
  game->Update(0.05f);
  EXPECT_EQ(world.infoBar, "CONTINUE_TXT");
  game->OnMouseUp(0, math::Vec2(0.5f, 0.5f));
  EXPECT_TRUE(game->m_bClosing);
}

TEST_F(CompletionTest, WithoutPanelOrContinueTheMinigameLeavesAtOnce) {
  // This widget turns click-to-continue off. With no completed panel either, OnSolved starts
  // closing at once with the 0.5 s delay.
  auto game = Start("mg_straight", R"({ Name = "click_to_continue_disabled" },)", -1);
  game->OnSolved();
  EXPECT_TRUE(game->m_bClosing);
  EXPECT_EQ(game->m_CloseDelay, 0.5f);
}

TEST_F(CompletionTest, TheFirstCloseUpHandsOverToTheFairy) {
  // For this panel name, OnSolved raises the world's first-close-up block, and clicks on the
  // completed panel are ignored.
  auto game = Start("cu001_item001", std::string(kCompleted) + kEndScripts, 113);
  const size_t animations = world.animations.GetCount();
  game->OnSolved();
  EXPECT_TRUE(world.firstCloseUpBlock);
  Run(*game, 0.55f);
  ASSERT_TRUE(game->m_pCompletedPanel->GetIsVisible());
  game->m_pCompletedPanel->FireEvent(ui::EVENT_LMB_RELEASE);  // cannot be clicked
  EXPECT_FALSE(game->m_bClosing);
  EXPECT_FALSE(game->m_bCompletedPanelClicked);
  // The panel appears at about 0.5 s and its hold is about 1 s. So the hand-over has not happened
  // at 1.45 s but has at 1.6 s.
  Run(*game, 0.9f);
  EXPECT_FALSE(game->m_bFairyShown);
  Run(*game, 0.15f);  // the hold has run out
  EXPECT_TRUE(game->m_bFairyShown);
  EXPECT_TRUE(game->m_bClosing);
  EXPECT_EQ(ZAVVars::GetInt(113), ZAVMinigameBase::kCompletedValue);
  EXPECT_EQ(world.animations.GetCount(), animations + 3);  // the panel fade, the fairy's flight
  // The fairy is shown through a delayed script, and the fade-out starts in the same update. After
  // 0.6 s the game is ready and both end scripts are queued.
  EXPECT_EQ(world.delayedScript, "GetWorld():ShowFairy()");
  EXPECT_EQ(world.delayedSeconds, 1.0f);
  EXPECT_TRUE(game->m_bFadingOut);  // in the same update
  EXPECT_EQ(game->m_AlphaTarget, 0.0f);
  EXPECT_FALSE(game->IsReadyToClose());
  Run(*game, 0.6f);
  EXPECT_TRUE(game->IsReadyToClose());
  EXPECT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayScriptCount(), 2);
}

TEST_F(CompletionTest, DescriptionsShowTheirNamesAndTextsAndComeBackOnDeletion) {
  // A panel already loaded stays the UI manager's and outlives the minigame.
  env.Write("ui/mg_desc.ui", Panel("mg_desc", R"({ Name = "description_widgets", Children = {
      { Name = "DESC_CLOCK", Text = "CLOCK_TXT", Pos = {0.2, 0.2}, Size = {0.1, 0.1} },
      { Name = "DESC_DOOR", Text = "DOOR_TXT", Pos = {0.5, 0.2}, Size = {0.1, 0.1} } } },)"));
  ASSERT_NE(ui::GetUIMan().AddPanel("ui/mg_desc.ui"), nullptr);
  auto game = std::make_unique<TestGame>(&world, "mg_desc", -1);
  game->Init();
  // Init collects the children of description_widgets and clears their texts while the game plays.
  ASSERT_EQ(game->m_DescriptionWidgets.size(), 2u);
  ui::UIWidget* door = game->m_DescriptionWidgets[1];
  EXPECT_EQ(door->GetText(), "");
  // Hovering over a description puts its widget name on the info bar. A release swaps in the
  // stored text and holds it there.
  world.pointer = door->GetPosition() + door->GetSize() / 2.0f;
  game->Update(0.05f);
  EXPECT_EQ(world.infoBar, "DESC_DOOR");
  door->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_EQ(world.infoBar, "DOOR_TXT");
  EXPECT_TRUE(world.infoHeld);
  // Deleting the game gives the widgets back their texts and clears the hover and release handlers
  // it set.
  game.reset();
  EXPECT_EQ(door->GetText(), "DOOR_TXT");
  EXPECT_FALSE(door->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());
  EXPECT_FALSE(door->m_Handlers[ui::EVENT_HOOVER].IsSet());
}

}  // namespace
