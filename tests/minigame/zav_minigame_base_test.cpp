// The minigame base driven headless: the start flag and room-script lock, the opening fade,
// the skip timer, leaving solved and unsolved, and the owner's close poll.
#include "minigame/zav_minigame_base.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

#include "foundation/console.h"
#include "game/game_test_env.h"
#include "game/zav_cursor.h"
#include "game/zav_vars.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/room_script_data.h"
#include "minigame/zav_animation.h"
#include "minigame/minigame_test_world.h"
#include "minigame/zav_render_helper.h"
#include "scene/part2d.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress.h"
#include "ui/ui_widget.h"

namespace {

// Reads a Lua global through the console's shared state and pops it again so the stack stays
// balanced. A missing or non-numeric global gives -1.0, so a check against 0 can tell "never set"
// apart from "zero".
double LuaNumber(const char* global) {
  lua_State* L = console::Console::GetInstance().GetLuaState();
  lua_getglobal(L, global);
  const double v = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : -1.0;
  lua_pop(L, 1);
  return v;
}

// Counts the two hooks the base calls. Init calls StartLevel once (levels becomes 1), and each
// expiry of the reset delay calls ResetPuzzle once.
class TestGame : public ZAVMinigameBase {
 public:
  using ZAVMinigameBase::ZAVMinigameBase;
  void StartLevel() override { ++levels; }
  void ResetPuzzle() override { ++resets; }
  int levels = 0;
  int resets = 0;
};

class MinigameBaseTest : public ::testing::Test {
 protected:
  // Both room scripts belong to "testgame". The later one's 2 s delay is what keeps input locked
  // in the first test after the 0.5 s opening fade is done.
  void SetUp() override {
    // The effects are cached for the whole run: every test offers the same ones.
    const char* effect = "Part2D = { { Image = 'spark.png', MaxC = 100, GenRate = 0.01, Lifespan = { 5, 5 } } }";
    env.Write("effects/poof.p2d", effect);
    env.Write("effects/spark.p2d", effect);
    env.Write("infos/room_scripts.lua", R"lua(
      ROOM_SCRIPTS = {
        { Room = "testgame", Script = "Hello()", Delay = 0.5 },
        { Room = "testgame", Script = "Later()", Delay = 2 },
      })lua");
    RoomScriptData::GetInstance().Load("infos/room_scripts.lua");
    // Cancelling with an empty tag clears delayed scripts left by an earlier test, so the
    // delayed-script counts asserted below start from zero.
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  }
  // Cleans up the same way, so scripts queued here cannot reach the next test.
  void TearDown() override { gameflow::GameFlowManager::GetInstance().CancelTaggedScripts(""); }
  // Steps in 0.1 s updates. The 1e-4 margin stops float drift in t from adding one extra step, so
  // Run(game, 0.3f) makes exactly three updates.
  void Run(ZAVMinigameBase& game, float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) game.Update(0.1f);
  }

  fakegfx::FakeGraphics gfx;
  gametest::Env env{"minigame_base"};
  // A fake world that the tests read back: it records dimming, the hint bubble, the info bar,
  // animations and HUD ordering, and its pointer and popup flags can be set.
  minigametest::TestWorld world;
};

TEST_F(MinigameBaseTest, FirstStartLocksForTheRoomScriptsAndCancelsThemOnExit) {
  {
    TestGame game(&world, "testgame", 105);
    game.Init();
    EXPECT_EQ(game.levels, 1);
    EXPECT_FALSE(game.m_bPlayedBefore);
    // A first start sets var 305 to 1; the test checks only that value.
    EXPECT_EQ(ZAVVars::GetInt(305), 1);
    EXPECT_FALSE(game.m_bInputAllowed);
    // Both room scripts are queued only because this is the room's first start; the second
    // instance below queues none.
    EXPECT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayScriptCount(), 2);
    Run(game, 1.0f);
    EXPECT_TRUE(game.IsFadedIn());
    EXPECT_FALSE(game.m_bInputAllowed);  // the 2 s lock still runs
    // The total is now 2.1 s, past the later script's 2 s delay, so input is unlocked.
    Run(game, 1.1f);
    EXPECT_TRUE(game.m_bInputAllowed);
    // An unsolved leave gets an almost zero close delay, so the fade-out starts at once. Since the
    // fade takes 0.5 s, the game is not ready after 0.3 s but is after 0.6 s.
    game.Leave();
    EXPECT_EQ(game.m_CloseDelay, 0.001f);
    EXPECT_FALSE(game.IsReadyToClose());
    Run(game, 0.3f);
    EXPECT_FALSE(game.IsReadyToClose());  // the fade runs 0.5 s
    Run(game, 0.3f);
    EXPECT_TRUE(game.IsReadyToClose());
    // Exit cancels the room's delayed scripts. Because the game was left unsolved, var 105 never
    // receives the completed value.
    game.Exit();
    EXPECT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayScriptCount(), 0);
    EXPECT_NE(ZAVVars::GetInt(105), ZAVMinigameBase::kCompletedValue);
  }
  // The second start queues nothing and is not locked.
  TestGame again(&world, "testgame", 105);
  EXPECT_TRUE(again.m_bPlayedBefore);
  EXPECT_TRUE(again.m_bInputAllowed);
  EXPECT_EQ(gameflow::GameFlowManager::GetInstance().GetDelayScriptCount(), 0);
}

TEST_F(MinigameBaseTest, SkipTimerAndSolvedLeaving) {
  // With an empty panel name there is no panel to load: no hint widget and no room-script lock.
  TestGame game(&world, "", 101);
  game.Init();
  EXPECT_FALSE(game.ShowHint());  // no panel, no hint text
  EXPECT_TRUE(game.m_bInputAllowed);  // no ui name, no room scripts
  // The skip button unlocks after 1.0 s: not after 0.9 s, but after 1.1 s.
  game.m_SkipDelay = 1.0f;
  Run(game, 0.9f);
  EXPECT_FALSE(game.m_bSkipEnabled);
  Run(game, 0.2f);
  EXPECT_TRUE(game.m_bSkipEnabled);
  // A 0.15 s reset delay runs out inside the next 0.2 s, giving exactly one ResetPuzzle.
  game.m_ResetDelay = 0.15f;
  Run(game, 0.2f);
  EXPECT_EQ(game.resets, 1);
  // A solved leave writes the completed value into var 101, removes the world's dim once and uses
  // a 0.5 s close delay. The game becomes ready to close between 0.4 s and 0.6 s later.
  game.m_bSolved = true;
  game.Leave();
  EXPECT_EQ(game.m_CloseDelay, 0.5f);
  EXPECT_EQ(ZAVVars::GetInt(101), ZAVMinigameBase::kCompletedValue);
  EXPECT_EQ(world.dimRemoved, 1);
  Run(game, 0.4f);
  EXPECT_FALSE(game.IsReadyToClose());
  Run(game, 0.2f);
  EXPECT_TRUE(game.IsReadyToClose());
}

TEST_F(MinigameBaseTest, WithoutAWorldNothingFadesAndNothingIsWritten) {
  // With no world and var number -1 there is nothing to fade or write. The minigame still leaves,
  // ready within 0.6 s after a solve.
  TestGame game(nullptr, "", -1);
  game.Init();
  EXPECT_FALSE(game.IsFading());
  game.m_bSolved = true;
  game.Leave();
  Run(game, 0.6f);
  EXPECT_TRUE(game.IsReadyToClose());
  // Left without Init and unsolved, a single short update drops the scale to 0 and makes the game
  // ready to close.
  TestGame unsolved(nullptr, "", -1);
  unsolved.Leave();
  unsolved.Update(0.01f);
  EXPECT_EQ(unsolved.m_Scale, 0.0f);
  EXPECT_TRUE(unsolved.IsReadyToClose());
}

TEST_F(MinigameBaseTest, PanelControlPanelBackPanelAndButtons) {
  // The console starts from a script path that does not exist. The stub SkipMinigame below counts
  // its calls in the global "skips", which LuaNumber reads.
  console::Console::GetInstance().Init("scripts/no_console_here.lua");
  console::Console::GetInstance().Do("skips = 0 function SkipMinigame() skips = skips + 1 end");
  // The shared screen holds the control panel: exit and skip buttons, plus artBG, which contains
  // the skip progress bar.
  env.Write("ui/screen.ui", R"(Panel = { Name = "game_screen", Size = {1, 1}, Children = {
      { Name = "minigame_control_panel", Pos = {0, 0.8}, Size = {1, 0.2}, Children = {
        { Name = "exit_btn", Pos = {0, 0.8}, Size = {0.1, 0.1} },
        { Name = "skip_btn", Pos = {0.2, 0.8}, Size = {0.1, 0.1} },
        { Name = "artBG", Pos = {0.1, 0.87}, Size = {0.8, 0.1}, Children = {
          { Type = "progress", Name = "skip_progress", Pos = {0.2, 0.9}, Size = {0.2, 0.02} } } } } } } })");
  env.Write("ui/testgame.ui", R"(Panel = { Name = "testgame", Size = {1, 0.8}, Children = {
      { Name = "back_panel", Pos = {0, 0}, Size = {1, 0.1} },
      { Name = "hint_text", Text = "TRY_THE_LEVER", Pos = {0, 0.2}, Size = {0.2, 0.1} },
      { Name = "submit_button", Pos = {0.4, 0.5}, Size = {0.2, 0.1} } } })");
  ui::UIManager& man = ui::GetUIMan();
  ui::UIWidget* screen = man.AddPanel("ui/screen.ui");
  ASSERT_NE(screen, nullptr);
  // The panel count is taken before construction, to show that the minigame's panel is not added
  // to the manager's list.
  const size_t panels = man.GetPanels().size();
  {
    TestGame game(&world, "testgame", -1);
    ASSERT_NE(game.m_pPanel, nullptr);
    EXPECT_EQ(man.GetPanels().size(), panels);  // shown only through its render helper
    game.m_SkipDelay = 1.0f;
    // The capture spans Init, which logs every widget it looks up and cannot find.
    testenv::LogCapture log;
    game.Init();
    // Every widget of the table that the panels leave out is logged; its feature is off.
    for (const char* name : {"panel_menuin panel game_screen", "win_particlesin panel testgame",
                             "completed_panelin panel testgame", "instructionsin panel testgame",
                             "reward_panelin panel testgame", "end_script_panelin panel testgame"})
      EXPECT_TRUE(log.Has(std::string("Can't find widget ") + name)) << name << "\n" << log.All();
    EXPECT_FALSE(log.Has("Can't find widget hint_text")) << log.All();
    ASSERT_NE(game.m_pSkipProgress, nullptr);
    // artBG starts below the screen at y 1.1 and slides up as the game plays, as the check after
    // Run shows.
    EXPECT_EQ(game.m_pArtBG->GetPosition().y, 1.1f);
    EXPECT_FALSE(game.m_pBackPanel->GetIsVisible());
    EXPECT_FALSE(game.m_pHintText->GetIsVisible());
    // The hint is shown by passing the hint widget's text to the world's bubble. The hint widget
    // itself stays hidden.
    EXPECT_TRUE(game.ShowHint());
    EXPECT_EQ(world.bubble, game.m_pHintText->GetText());
    Run(game, 0.5f);
    EXPECT_FLOAT_EQ(game.m_pSkipProgress->GetProgress(), 0.4f);
    EXPECT_LT(game.m_pArtBG->GetPosition().y, 1.1f);
    // Skip clicks before the 1.0 s delay runs out are ignored. After 1.1 s in total, one click
    // calls SkipMinigame once.
    game.OnSkipClicked();
    EXPECT_EQ(LuaNumber("skips"), 0);
    Run(game, 0.6f);
    game.OnSkipClicked();
    EXPECT_EQ(LuaNumber("skips"), 1);

    // The testgame panel covers y 0 to 0.8. So (0.5, 0.55) lies inside submit_button, and (0.5,
    // 0.05) lies inside back_panel once that panel is visible.
    world.pointer = math::Vec2(0.5f, 0.55f);
    game.Update(0.01f);
    EXPECT_EQ(ZAVCursor::GetInstance().GetCursor(), 3);  // over the submit button
    game.m_pBackPanel->SetIsVisible(true);
    world.pointer = math::Vec2(0.5f, 0.05f);
    game.Update(0.01f);
    EXPECT_EQ(ZAVCursor::GetInstance().GetCursor(), 2);
    game.OnMouseUp(1, world.pointer);  // any button leaves under the down cursor
    EXPECT_TRUE(game.m_bClosing);
  }
  // Destroying the game puts the cursor back to 0.
  EXPECT_EQ(ZAVCursor::GetInstance().GetCursor(), 0);
  man.Shutdown();
}

TEST_F(MinigameBaseTest, RenderHelpersDriveTheMinigameAndVeilItUnderPopups) {
  env.Write("ui/testgame.ui", R"(Panel = { Name = "testgame", Pos = {0.1, 0.1}, Size = {0.8, 0.8} })");
  TestGame game(&world, "testgame", -1);
  game.Init();
  ASSERT_NE(game.m_pRenderHelper, nullptr);
  // Init creates a render helper as a child of the minigame's panel.
  EXPECT_EQ(game.m_pRenderHelper->GetParent(), game.m_pPanel);
  {
    // A helper built around the game takes the panel as its child and drives the game's updates.
    // When that helper goes out of scope, the panel is detached again.
    ZAVRenderHelper root(&game);
    EXPECT_EQ(game.m_pPanel->GetParent(), &root);
    ASSERT_NE(root.GetSnapshot(), nullptr);
    root.Tick(0.1f);
    EXPECT_GT(game.m_Alpha, 0.0f);  // the tree's tick updated the minigame
    // While the world reports a popup, ticks leave the game's alpha unchanged and raise the veil
    // to 0.85.
    world.popup = true;
    const float alpha = game.m_Alpha;
    for (int i = 0; i < 10; ++i) root.Tick(0.1f);
    EXPECT_EQ(game.m_Alpha, alpha);
    EXPECT_FLOAT_EQ(game.m_pRenderHelper->m_Veil, 0.85f);
    world.popup = false;
    // Once the popup is gone, the veil falls by 0.5 over a 0.5 s tick (0.85 to 0.35), and the game
    // updates again.
    root.Tick(0.5f);
    EXPECT_NEAR(game.m_pRenderHelper->m_Veil, 0.35f, 1e-5f);
    EXPECT_GT(game.m_Alpha, alpha);
  }
  EXPECT_EQ(game.m_pPanel->GetParent(), nullptr);
}

TEST_F(MinigameBaseTest, OpeningPoofClickAndAmbientParticles) {
  env.Write("ui/fx.ui", R"(Panel = { Name = "fx", Size = {1, 1}, Children = {
      { Name = "poof_border", Pos = {0.25, 0.5}, Size = {0.22, 0.1} },
      { Name = "click_particle_panel", Children = {
        { Name = "c1", Text = "effects/spark.p2d", Pos = {0.5, 0.5}, Size = {0.1, 0.1} },
        { Name = "c2", Pos = {0.7, 0.5}, Size = {0.1, 0.1} } } },
      { Name = "particle_panel", Children = { { Name = "p1", Text = "effects/spark.p2d", Pos = {0.2, 0.7} } } } } })");
  TestGame game(&world, "fx", -1);
  game.Init();
  // Every 0.04: 6 points along x at two heights, 3 along y at two sides, two emits each.
  ASSERT_NE(game.m_pPoof, nullptr);
  EXPECT_EQ(game.m_pPoof->GetGroup(0)->GetLiveC(), 36);
  // Each widget in click_particle_panel gets a slot. A widget with no text keeps a null effect,
  // which keeps the two lists index-aligned.
  ASSERT_EQ(game.m_ClickEffects.size(), 2u);
  ASSERT_NE(game.m_ClickEffects[0], nullptr);
  EXPECT_EQ(game.m_ClickEffects[1], nullptr);  // no text, no effect
  EXPECT_FALSE(game.m_ClickParticleWidgets[0]->GetIsVisible());
  ui::UIWidget* c1 = game.m_ClickParticleWidgets[0];
  // A click on a click widget emits its effect even while the widget is hidden. A click elsewhere
  // adds nothing.
  game.OnMouseUp(0, c1->GetPosition() + c1->GetSize() / 2.0f);  // hit while hidden
  EXPECT_EQ(game.m_ClickEffects[0]->GetGroup(0)->GetLiveC(), 4);
  game.OnMouseUp(0, math::Vec2(0.01f, 0.01f));
  EXPECT_EQ(game.m_ClickEffects[0]->GetGroup(0)->GetLiveC(), 4);
  ASSERT_EQ(game.m_ParticleEffects.size(), 1u);
  // The effect's GenRate is 0.01 and its lifespan 5 s, so 5 × 0.011 = 0.055 s yields five live
  // particles and none expire.
  for (int i = 0; i < 5; ++i) game.Update(0.011f);
  EXPECT_EQ(game.m_ParticleEffects[0]->GetGroup(0)->GetLiveC(), 5);
}

TEST_F(MinigameBaseTest, AClosingMinigameDeletedBehindANewerOneLeavesTheSharedButtonsToIt) {
  env.Write("ui/screen.ui", R"(Panel = { Name = "game_screen", Size = {1, 1}, Children = {
      { Name = "minigame_control_panel", Children = { { Name = "exit_btn" } } } } })");
  env.Write("ui/older.ui", R"(Panel = { Name = "older" })");
  env.Write("ui/newer.ui", R"(Panel = { Name = "newer" })");
  ui::UIWidget* screen = ui::GetUIMan().AddPanel("ui/screen.ui");
  ASSERT_NE(screen, nullptr);
  ui::UIWidget* exit = screen->GetWidgetByName("exit_btn");
  ui::UIWidget* control = screen->GetWidgetByName("minigame_control_panel");
  // The older game leaves, but is still alive when the newer one starts. The newer one takes over
  // the shared exit handler.
  auto older = std::make_unique<TestGame>(&world, "older", -1);
  older->Init();
  older->Leave();
  auto newer = std::make_unique<TestGame>(&world, "newer", -1);
  newer->Init();
  world.previous = older.get();
  EXPECT_EQ(exit->m_Handlers[ui::EVENT_LMB_RELEASE].receiver, newer.get());
  // Deleting the older game, which the world reports as previous, must not clear the newer game's
  // handler or hide the control panel.
  older.reset();
  EXPECT_EQ(exit->m_Handlers[ui::EVENT_LMB_RELEASE].receiver, newer.get());
  EXPECT_TRUE(control->GetIsVisible());
  world.previous = nullptr;
  exit->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_TRUE(newer->m_bClosing);
  // Only the current owner's deletion clears the exit handler and hides the control panel.
  newer.reset();
  EXPECT_FALSE(exit->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());
  EXPECT_FALSE(control->GetIsVisible());
  ui::GetUIMan().Shutdown();
}

TEST_F(MinigameBaseTest, APanelAlreadyLoadedIsTickedOnceAndGoesBackToThePanelList) {
  env.Write("ui/loaded.ui", R"(Panel = { Name = "loaded", Size = {0.5, 0.5} })");
  ui::UIManager& man = ui::GetUIMan();
  ui::UIWidget* panel = man.AddPanel("ui/loaded.ui");
  ASSERT_NE(panel, nullptr);
  auto game = std::make_unique<TestGame>(&world, "loaded", -1);
  // A panel already loaded under the same name is reused rather than loaded again.
  EXPECT_EQ(game->m_pPanel, panel);  // reused
  game->Init();
  auto* root = new ZAVRenderHelper(game.get());
  man.InsertPanel(root);
  // BringToFront puts the world's HUD in front of the minigame once.
  game->BringToFront();
  EXPECT_EQ(world.hudToFront, 1);  // the HUD in front of the minigame
  man.Update(0.1f);
  // One 0.1 s manager update advances alpha to 0.2. That holds only if the game is updated through
  // the render helper alone; a second update from the panel list would push it further.
  EXPECT_FLOAT_EQ(game->m_Alpha, 0.2f);  // one update per tick, through the render helper only
  man.RemovePanel(root, true);
  game.reset();
  // The reused panel stays with the UI manager after the game is destroyed, left hidden.
  EXPECT_TRUE(man.HasPanel(panel));  // still the UI manager's
  EXPECT_FALSE(panel->GetIsVisible());
  man.Shutdown();
}

}  // namespace
