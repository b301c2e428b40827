// The minigame replay screen without a device: a minigame starts from its id over the hidden
// list, Escape closes it and shows the list again (and on the list presses its Back button), a
// second start closes the first, an id the factory refuses leaves the list up.
#include "game/zav_mini_demo_state.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <lua.hpp>

#include <functional>
#include <string>

#include "foundation/console.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "game/game_test_env.h"
#include "game/scripted_minigame.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/minigame_factory.h"
#include "minigame/zav_minigame_base.h"
#include "platform/lua/bind.h"
#include "platform/window/virtual_keys.h"
#include "support/fake_graphics.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

int g_keys = 0;
std::string g_drags;

class Counting : public ZAVMinigameBase {
 public:
  using ZAVMinigameBase::ZAVMinigameBase;
  void StartLevel() override {}
  void OnKeyDown(int32_t) override { ++g_keys; }
  void OnMouseDrag(const math::Vec2& start, const math::Vec2& at) override { Note("drag", start, at); }
  void OnMouseDragEnd(const math::Vec2& start, const math::Vec2& at) override { Note("end", start, at); }

 private:
  static void Note(const char* what, const math::Vec2& start, const math::Vec2& at) {
    g_drags += std::string(what) + " " + std::to_string(int(start.x * 10)) + std::to_string(int(at.x * 10)) + ";";
  }
};

// A param starting with "panel_" names the minigame's panel ("ui/<param>.ui").
ZAVMinigameBase* Build(ZAVMinigameWorld* world, const std::string&, const std::string& param, int32_t number) {
  return new Counting(world, param.rfind("panel_", 0) == 0 ? param : "", number);
}

class MiniDemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    const std::string dir = testenv::MakeTempDir("zav_mini_demo");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_TRUE(console::Console::GetInstance().Init(testenv::Fixture("console/console.lua")));
    console::Console::GetInstance().SetEcho(false);
    // The list's Back button counts its presses.
    testenv::WriteFile("ui/minigames.ui",
                       "Panel = { Name = 'minigames', Children = {\n"
                       "  { Name = 'ReplayBack', lmb_release = 'BACK_PRESSED = (BACK_PRESSED or 0) + 1' },\n"
                       "} }\n");
    testenv::WriteFile("ui/minigames.lua", "BGScene = {}\n");
    // The demo's own way back from a replayed minigame.
    testenv::WriteFile("ui/replay_controls.ui",
                       testenv::ReadFile(std::string(OSTREL_SOURCE_DIR) + "/data/ui/replay_controls.ui"));
  }
  void SetUp() override {
    CreateMinigame("", nullptr);  // the kinds install their builders first; the test replaces kind 2
    minigame::SetKindBuilder(2, &Build);
  }
  void TearDown() override { minigame::SetKindBuilder(2, nullptr); }

  // A replay state registered as "minidemo" with its Lua surface, as the game has it (owned by
  // the game flow until ClearStates).
  static ZAVMiniDemoState* Registered() {
    auto* state = new ZAVMiniDemoState(nullptr);
    EXPECT_EQ(gameflow::GameFlowManager::GetInstance().AddState("minidemo", state), state);
    lua_State* L = console::Console::GetInstance().GetLuaState();
    gameflow::GameFlowManager::RegisterLua(L);
    ZAVMiniDemoState::RegisterLua(L);
    return state;
  }
  static bool ListShown() { return ui::GetUIMan().GetPanel("minigames")->GetIsVisible(); }
  static void Key(ZAVMiniDemoState& s, int32_t code) {
    input::KeyState key;
    key.key = code;
    s.KeyDown(key);
  }
  fakegfx::FakeGraphics g;
};

TEST_F(MiniDemoTest, MinigamesStartAndCloseOverTheList) {
  ZAVMiniDemoState state(nullptr);
  ASSERT_TRUE(state.Enter());
  EXPECT_TRUE(ListShown());

  state.StartMinigame("tripeaks[one]");
  ZAVMinigameBase* first = state.GetMinigame();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(ListShown());
  // No opening zoom without a world: drawn at full size from the first frame.
  EXPECT_EQ(first->m_Scale, 1.0f);

  // A second start replaces the first.
  state.StartMinigame("tripeaks[two]");
  ASSERT_NE(state.GetMinigame(), nullptr);
  EXPECT_FALSE(ListShown());

  // Keys reach the minigame; Escape closes it and the list comes back.
  g_keys = 0;
  Key(state, 'A');
  EXPECT_EQ(g_keys, 1);
  Key(state, VK_ESCAPE);
  EXPECT_EQ(g_keys, 2);
  EXPECT_EQ(state.GetMinigame(), nullptr);
  EXPECT_TRUE(ListShown());

  // Drags reach the minigame.
  state.StartMinigame("tripeaks[one]");
  g_drags.clear();
  state.Drag(math::Vec2(0.1f, 0.5f), math::Vec2(0.3f, 0.5f));
  state.DragEnd(math::Vec2(0.1f, 0.5f), math::Vec2(0.4f, 0.5f));
  EXPECT_EQ(g_drags, "drag 13;end 14;");
  state.EndMinigame();

  // Refused ids leave the list up and nothing running.
  state.StartMinigame("unknown[x]");
  EXPECT_EQ(state.GetMinigame(), nullptr);
  EXPECT_TRUE(ListShown());
  state.Exit();
}

// Escape on the list leaves it as its Back button does; with a minigame up it only ends that.
TEST_F(MiniDemoTest, EscapeOnTheListPressesItsBackButton) {
  ZAVMiniDemoState state(nullptr);
  ASSERT_TRUE(state.Enter());
  lua_State* L = console::Console::GetInstance().GetLuaState();
  const auto presses = [L] {
    lua_getglobal(L, "BACK_PRESSED");
    const int n = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0;
    lua_pop(L, 1);
    return n;
  };
  const int before = presses();
  state.StartMinigame("tripeaks[one]");
  Key(state, VK_ESCAPE);
  EXPECT_EQ(state.GetMinigame(), nullptr);
  EXPECT_EQ(presses(), before);
  Key(state, 'A');
  EXPECT_EQ(presses(), before);
  Key(state, VK_ESCAPE);
  EXPECT_EQ(presses(), before + 1);
  state.Exit();
}

// A mouse-only player gets back to the list: while a minigame is replayed its button shows (and
// says Escape does the same); a release on it ends the minigame once that release is through.
TEST_F(MiniDemoTest, AReplayedMinigameShowsTheWayBackToTheList) {
  ZAVMiniDemoState* state = Registered();
  ASSERT_TRUE(state->Enter());
  ui::UIWidget* controls = ui::GetUIMan().GetPanel(ZAVMiniDemoState::kControls);
  ASSERT_NE(controls, nullptr);
  EXPECT_FALSE(controls->GetIsVisible());

  state->StartMinigame("tripeaks[one]");
  ASSERT_NE(state->GetMinigame(), nullptr);
  EXPECT_TRUE(controls->GetIsVisible());
  ui::UIWidget* leave = controls->GetWidgetByName("replay_leave");
  ASSERT_NE(leave, nullptr);
  EXPECT_EQ(leave->GetText(), "REPLAY_LEAVE_TXT");
  leave->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_NE(state->GetMinigame(), nullptr);  // not while the release is dispatched
  gametest::RunDueScripts(0.01f);
  EXPECT_EQ(state->GetMinigame(), nullptr);
  EXPECT_TRUE(ListShown());
  EXPECT_FALSE(controls->GetIsVisible());

  // Escape hides it as well.
  state->StartMinigame("tripeaks[two]");
  EXPECT_TRUE(controls->GetIsVisible());
  Key(*state, VK_ESCAPE);
  EXPECT_FALSE(controls->GetIsVisible());

  // A minigame with an exit button of its own (the rune board's) is left by that one: no second
  // way back shows beside it.
  testenv::WriteFile("ui/panel_exit.ui", "Panel = { Name = 'panel_exit', Size = {1, 1}, Children = {\n"
                                          "  { Name = 'exit_btn', Pos = {0.8, 0.9}, Size = {0.1, 0.05} } } }\n");
  state->StartMinigame("tripeaks[panel_exit]");
  ASSERT_NE(state->GetMinigame(), nullptr);
  EXPECT_FALSE(ListShown());
  EXPECT_FALSE(controls->GetIsVisible());
  // One whose exit button lies off the screen (the story's rune board) shows the way back.
  testenv::WriteFile("ui/panel_off.ui", "Panel = { Name = 'panel_off', Size = {1, 1}, Children = {\n"
                                         "  { Name = 'exit_btn', Pos = {-1, -1}, Size = {0.1, 0.05} } } }\n");
  state->StartMinigame("tripeaks[panel_off]");
  ASSERT_NE(state->GetMinigame(), nullptr);
  EXPECT_TRUE(controls->GetIsVisible());
  state->StartMinigame("tripeaks[one]");
  EXPECT_TRUE(controls->GetIsVisible());
  state->Exit();
  gameflow::GameFlowManager::GetInstance().ClearStates();
}

// Return releases each panel in front at its centre: over a replayed minigame it presses none of
// the replay's controls, so the minigame goes on (the leave button once lay at that centre).
TEST_F(MiniDemoTest, ReturnOverAReplayedMinigameLeavesItRunning) {
  ZAVMiniDemoState* state = Registered();
  ASSERT_TRUE(state->Enter());
  state->StartMinigame("tripeaks[one]");
  ASSERT_NE(state->GetMinigame(), nullptr);
  ASSERT_TRUE(ui::GetUIMan().GetPanel(ZAVMiniDemoState::kControls)->GetIsVisible());
  input::KeyState enter;
  enter.key = VK_RETURN;
  ui::GetUIMan().KeyUp(enter);
  gametest::RunDueScripts(0.01f);
  EXPECT_NE(state->GetMinigame(), nullptr);
  EXPECT_FALSE(ListShown());
  state->Exit();
  gameflow::GameFlowManager::GetInstance().ClearStates();
}

// Solved, a replayed minigame that waits for the click that goes on says so to the scripts (there
// is no info bar here to ask for it); the click ends the wait. One that goes on by itself never
// waits.
TEST_F(MiniDemoTest, ASolvedMinigameWaitingForItsClickSaysSo) {
  ZAVMiniDemoState* state = Registered();
  lua_State* L = console::Console::GetInstance().GetLuaState();
  const auto waiting = [L] {
    console::Console::GetInstance().Do("WAITING = GetMinigameDemo():IsWaitingForClick()");
    lua_getglobal(L, "WAITING");
    const bool b = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return b;
  };
  ASSERT_TRUE(state->Enter());
  EXPECT_FALSE(waiting());  // nothing runs

  // A panel of its own: the render helper updates the minigame through it.
  testenv::WriteFile("ui/panel_waits.ui", "Panel = { Name = 'panel_waits', Size = {1, 1} }\n");
  state->StartMinigame("tripeaks[panel_waits]");
  ZAVMinigameBase* game = state->GetMinigame();
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(waiting());
  game->OnSolved();
  EXPECT_TRUE(waiting());
  EXPECT_TRUE(state->IsWaitingForClick());
  input::MouseButtonState left;
  state->ButtonUp(left, math::Vec2(0.5f, 0.5f));
  EXPECT_FALSE(waiting());
  for (int i = 0; i < 20 && state->GetMinigame(); ++i) state->Update(0.1f);
  EXPECT_EQ(state->GetMinigame(), nullptr);

  // A panel that turns the continue click off: solved, it leaves at once.
  testenv::WriteFile("ui/panel_goes_on.ui", "Panel = { Name = 'panel_goes_on', Size = {1, 1}, Children = {\n"
                                             "  { Name = 'click_to_continue_disabled' } } }\n");
  state->StartMinigame("tripeaks[panel_goes_on]");
  ASSERT_NE(state->GetMinigame(), nullptr);
  state->GetMinigame()->OnSolved();
  EXPECT_FALSE(waiting());
  for (int i = 0; i < 20 && state->GetMinigame(); ++i) state->Update(0.1f);
  EXPECT_EQ(state->GetMinigame(), nullptr);
  state->Exit();
  gameflow::GameFlowManager::GetInstance().ClearStates();
}

// The replayed minigame's own scripts may end it or start the next one: that happens once its
// code has returned, before the update or the release that ran them is through.
TEST_F(MiniDemoTest, AReplayedMinigamesScriptsEndItOnceItsCodeHasReturned) {
  testenv::WriteFile("ui/scripted.ui", "Panel = { Name = 'scripted' }\n");
  minigame::SetKindBuilder(2, &gametest::BuildScripted);
  ZAVMiniDemoState state(nullptr);
  ASSERT_TRUE(state.Enter());
  lua_State* L = console::Console::GetInstance().GetLuaState();
  ZAVMiniDemoState::RegisterLua(L);
  lua::Push(L, &state);
  lua_setglobal(L, "D");
  struct Case {
    const char* script;
    std::function<void()> act;
    int running;  // the number of the minigame running after it, 0 for none
  } cases[] = {
      {"function ScriptedUpdate() D:EndMinigame() end", [] { ui::GetUIMan().Update(0.1f); }, 0},
      {"function ScriptedRelease() D:StartMinigame('tripeaks[next]') end",
       [&] { state.ButtonUp(input::MouseButtonState{}, math::Vec2(0.5f, 0.5f)); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    gametest::ScriptedGames& games = gametest::g_scripted;
    games = {};
    state.StartMinigame("tripeaks[one]");
    console::Console::GetInstance().Do(c.script);
    c.act();
    console::Console::GetInstance().Do("ScriptedUpdate, ScriptedRelease = nil, nil");
    EXPECT_EQ(games.deletedWhileRunning, 0);
    EXPECT_EQ(games.deleted, 1);
    EXPECT_EQ(gametest::NumberOf(state.GetMinigame()), c.running);
    EXPECT_EQ(ListShown(), c.running == 0);
    state.EndMinigame();
  }
  state.Exit();
}

}  // namespace
