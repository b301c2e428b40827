// The flow manager driven frame by frame: states from Lua, the pending switch, delayed
// scripts, the focus hold, transitions and the failed-render path.
#include "gameflow/game_flow_manager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/fake_audio.h"
#include "foundation/console.h"
#include "foundation/frame_timer.h"
#include "foundation/game_application.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "foundation/scripthelper.h"
#include "foundation/window_handler_win32.h"
#include "gameflow/ui_state.h"
#include "support/log_capture.h"
#include "support/stub_app.h"
#include "support/test_env.h"

namespace {

using gameflow::GameFlowManager;
using gameflow::GameState;

using testenv::LogCapture;

// A state that writes what happens to it into a shared trace.
class TraceState : public GameState {
 public:
  explicit TraceState(std::vector<std::string>* trace) : m_pTrace(trace) {}
  bool Enter() override {
    GameState::Enter();
    m_pTrace->push_back("enter " + m_Name);
    return true;
  }
  bool Exit() override {
    GameState::Exit();
    m_pTrace->push_back("exit " + m_Name);
    return true;
  }
  bool Update(float) override {
    ++updates;
    return true;
  }
  bool UpdateInTransition(float) override {
    ++transitionUpdates;
    return true;
  }
  bool Render() override {
    ++renders;
    return renderResult;
  }
  void OnFocusGained() override { m_pTrace->push_back("gained " + m_Name); }
  void OnFocusLost() override { m_pTrace->push_back("lost " + m_Name); }
  void MoveFocus(int32_t dx, int32_t step, int32_t action) override { moves.push_back(dx + 10 * step + 100 * action); }

  std::vector<std::string>* m_pTrace;
  int updates = 0;
  int transitionUpdates = 0;
  int renders = 0;
  bool renderResult = true;
  std::vector<int> moves;
};

class TestApp : public testenv::StubApp {
 public:
  bool ResetDevice() override {
    ++resets;
    return true;
  }
  int resets = 0;
};

class FlowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    console::Console& c = console::Console::GetInstance();
    ASSERT_TRUE(c.Init(testenv::Fixture("console/console.lua")));
    c.SetEcho(false);
    GameFlowManager::RegisterLua(c.GetLuaState());
    c.Do("trace_log = {} function trace(s) trace_log[#trace_log + 1] = s end");
    audio::AudioManager::GetInstance()->SetBackEnd(&s_audio);
  }

  void SetUp() override {
    GameFlowManager& f = flow();
    f.m_Transitions.SetTransitionEffect("-", "", "");  // drops any running pair
    f.m_pCurrentState = f.m_pPreviousState = f.m_pPendingState = nullptr;
    f.m_PendingDelay = 0.0f;
    f.Clear();
    f.m_DelayedScripts.clear();
    f.m_FocusTime = -10.0f;
    f.m_pCamera = nullptr;
    g_pGameApp = nullptr;
    frame = 0;
    trace.clear();
    Lua("trace_log = {}");
  }
  void TearDown() override { g_pGameApp = nullptr; }

  static GameFlowManager& flow() { return GameFlowManager::GetInstance(); }
  static void Lua(const std::string& line) { console::Console::GetInstance().Do(line); }

  // One frame of the flow step with a frame time of dt (at most 0.01 s).
  void Frame(float dt = 0.01f) {
    util::FrameTimer& t = util::FrameTimer::GetInstance();
    t.Reset(0.0f);
    t.TickAt(dt * 10.0f);
    ++frame;
    flow().Update();
    // What the Lua side traced in this frame.
    lua_State* L = console::Console::GetInstance().GetLuaState();
    script::LuaObject log = script::GetGlobal(L, "trace_log");
    for (int i = 1; i <= log.GetTableCount(); ++i) trace.push_back(std::to_string(frame) + ":" + log[i].GetString());
    Lua("trace_log = {}");
  }
  // Frames until the trace has grown (at most n).
  void FramesUntilTrace(int n) {
    const size_t before = trace.size();
    for (int i = 0; i < n && trace.size() == before; ++i) Frame();
  }

  TraceState* AddTraceState(const std::string& name) {
    auto* s = new TraceState(&cppTrace);
    return static_cast<TraceState*>(flow().AddState(name, s));
  }

  static testaudio::FakeAudio s_audio;
  int frame = 0;
  std::vector<std::string> trace;
  std::vector<std::string> cppTrace;
};

testaudio::FakeAudio FlowTest::s_audio;

TEST_F(FlowTest, ScreensFromLuaEnterOnTheNextFrame) {
  LogCapture log;
  Lua("AddGameScreen('a', '', \"trace('enter a')\", \"trace('exit a')\")");
  Lua("AddGameScreen('b', '', \"trace('enter b')\", \"trace('exit b')\")");
  EXPECT_EQ(log.Count("Adding screen a from file "), 1);
  ASSERT_NE(flow().Find("A"), nullptr);  // names ignore case
  EXPECT_EQ(flow().Find("a")->GetTypeName(), "ui_state");
  EXPECT_EQ(flow().Find("b")->GetName(), "b");

  Lua("cur = GetCurrentState() last = GetLastState()");
  lua_State* L = console::Console::GetInstance().GetLuaState();
  EXPECT_EQ(script::GetGlobal(L, "cur").GetString(), "unknown");

  // Without a current state nothing counts down.
  Lua("DelayScript(\"trace('early')\", 0)");
  Frame();
  Frame();
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(flow().GetDelayScriptCount(), 1);

  Lua("JumpState('a')");
  EXPECT_EQ(flow().GetCurrentStateName(), "unknown");
  Frame();  // the pending step enters a
  EXPECT_EQ(trace, (std::vector<std::string>{"3:enter a"}));
  EXPECT_TRUE(flow().GetCurrentState()->IsActive());
  Frame();  // now the queued script runs
  EXPECT_EQ(trace.back(), "4:early");

  Lua("JumpState('b')");
  Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"3:enter a", "4:early", "5:exit a", "5:enter b"}));
  Lua("cur = GetCurrentState() last = GetLastState()");
  EXPECT_EQ(script::GetGlobal(L, "cur").GetString(), "b");
  EXPECT_EQ(script::GetGlobal(L, "last").GetString(), "a");
  EXPECT_FALSE(flow().Find("a")->IsActive());
  // The exit of a state sounds the screen change.
  ASSERT_FALSE(s_audio.plays.empty());
  EXPECT_EQ(s_audio.Last().name, "screen_transition");
  EXPECT_FLOAT_EQ(s_audio.Last().volume, 1.0f);

  // A duplicate is refused but still announced.
  Lua("AddGameScreen('A', 'x.ui', '', '')");
  EXPECT_EQ(log.Count("Duplicating the same game name into the game flow manager: A"), 1);
  EXPECT_EQ(log.Count("Adding screen A from file x.ui"), 1);
}

TEST_F(FlowTest, DelayedScriptsOnePerFrameInQueueOrder) {
  AddTraceState("a");
  flow().GoState("a", 0.0f);
  Frame();
  Lua("DelayScript(\"trace('A')\", 0)");
  Lua("DelayScript(\"trace('B')\", 0)");
  Lua("DelayScript(\"trace('C')\", 0.025)");
  Lua("DelayScript(\"trace('D')\", 0.005)");
  for (int i = 0; i < 6; ++i) Frame();
  // A and B fall due together and run in two frames; B is not counted down while A runs,
  // nor are C and D behind it. D runs in the frame after B, C two frames later.
  // Frame 2: A. 3: B. 4: C 0.015, D -0.005 -> D. 5: C 0.005. 6: C -> runs.
  EXPECT_EQ(trace, (std::vector<std::string>{"2:A", "3:B", "4:D", "6:C"}));
  EXPECT_EQ(flow().GetDelayScriptCount(), 0);
}

TEST_F(FlowTest, DelayedScriptsAreCancelledByText) {
  AddTraceState("a");
  flow().GoState("a", 0.0f);
  Frame();
  auto scripts = [&] {
    std::vector<std::string> v;
    for (auto& d : flow().GetDelayedScripts()) v.push_back(d.m_Script);
    return v;
  };
  flow().DelayScript("trace('x')", 1.0f, "t1");
  flow().DelayScript("trace('y')", 1.0f, "");
  flow().DelayScript("TRACE('X')", 1.0f, "");
  flow().DelayScript("", 1.0f, "");
  flow().DelayScript("trace('x')", 1.0f, "");

  flow().CancelDelayScript("Trace('X')");  // the first match only, ignoring case
  EXPECT_EQ(scripts(), (std::vector<std::string>{"trace('y')", "TRACE('X')", "", "trace('x')"}));
  flow().CancelDelayScript("");  // the first record with an empty script
  EXPECT_EQ(scripts(), (std::vector<std::string>{"trace('y')", "TRACE('X')", "trace('x')"}));
  flow().CancelDelayScript("nothing");
  EXPECT_EQ(flow().GetDelayScriptCount(), 3);
  flow().CancelAllDelayScripts("trace('x')");  // every match
  EXPECT_EQ(scripts(), (std::vector<std::string>{"trace('y')"}));
  flow().DelayScript("", 1.0f, "");
  flow().CancelAllDelayScripts("");  // empties the list
  EXPECT_EQ(flow().GetDelayScriptCount(), 0);
  flow().DelayScript("a()", 1.0f, "room");
  flow().DelayScript("b()", 1.0f, "hud");
  flow().DelayScript("c()", 1.0f, "room");
  flow().CancelTaggedScripts("room");  // every script of the tag
  EXPECT_EQ(scripts(), (std::vector<std::string>{"b()"}));
  flow().CancelTaggedScripts("");  // empties the list
  EXPECT_EQ(flow().GetDelayScriptCount(), 0);

  // A running script may queue more; the record that runs has already left the queue.
  Lua("DelayScript(\"trace('run') DelayScript([[trace('new')]], 0)\", 0)");
  Lua("DelayScript(\"trace('cancelled')\", 0.005)");
  flow().DelayScript("trace('kept')", 0.0f, "");
  Frame();
  flow().CancelAllDelayScripts("trace('cancelled')");
  Frame();
  Frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"2:run", "3:kept", "4:new"}));
}

TEST_F(FlowTest, PendingSwitchWaitsBehindADelayedScript) {
  AddTraceState("a");
  AddTraceState("b");
  AddTraceState("c");
  flow().GoState("a", 0.0f);
  Frame();
  // From a delayed script: the switch comes in the following frame.
  flow().DelayScript("JumpState('b')", 0.0f, "");
  Frame();
  EXPECT_EQ(flow().GetCurrentStateName(), "a");
  Frame();
  EXPECT_EQ(flow().GetCurrentStateName(), "b");
  // From outside the step (a widget handler): in the same frame, unless a script runs in it.
  Lua("JumpState('c')");
  Frame();
  EXPECT_EQ(flow().GetCurrentStateName(), "c");
  flow().DelayScript("trace('s')", 0.0f, "");
  Lua("JumpState('a')");
  Frame();
  EXPECT_EQ(flow().GetCurrentStateName(), "c");
  Frame();
  EXPECT_EQ(flow().GetCurrentStateName(), "a");
  EXPECT_EQ(flow().GetLastStateName(), "c");
}

TEST_F(FlowTest, GoStateWithDelayAndUnknownNames) {
  LogCapture log;
  TraceState* a = AddTraceState("a");
  AddTraceState("b");
  flow().GoState("a", 0.0f);
  Frame();
  Lua("GoState('b', 0.025)");
  Lua("GoState('nowhere', 0)");  // logged; b stays requested
  EXPECT_EQ(log.Count("Unable to go to state nowhere"), 1);
  Frame();
  Frame();
  EXPECT_EQ(flow().GetCurrentStateName(), "a");
  Frame();
  EXPECT_EQ(flow().GetCurrentStateName(), "b");
  EXPECT_EQ(flow().GetPendingState(), nullptr);

  // Switching to the current state runs its Exit and Enter; the timer is ticked twice.
  cppTrace.clear();
  const uint32_t ticks = util::FrameTimer::GetInstance().GetTicks();
  flow().SetState(flow().Find("b"));
  EXPECT_EQ(cppTrace, (std::vector<std::string>{"exit b", "enter b"}));
  EXPECT_EQ(util::FrameTimer::GetInstance().GetTicks(), ticks + 2);
  EXPECT_EQ(flow().GetLastStateName(), "b");

  flow().SetState(nullptr);
  EXPECT_EQ(log.Count("Trying to enter an invalid state into game flow manager"), 1);
  EXPECT_EQ(flow().GetCurrentStateName(), "b");
  (void)a;
}

TEST_F(FlowTest, StateUpdateIsHeldForAMomentAfterFocus) {
  TraceState* a = AddTraceState("a");
  flow().GoState("a", 0.0f);
  Frame();
  // Each frame's total time is 0.01 s here.
  flow().SetFocusTime(-0.25f);
  EXPECT_FALSE(flow().IsActive());
  Frame();
  Frame();
  EXPECT_EQ(a->updates, 0);
  flow().SetFocusTime(-0.35f);
  EXPECT_TRUE(flow().IsActive());
  Frame();
  EXPECT_EQ(a->updates, 1);
}

// Counts the held-button and held-key steps of the input managers.
struct HeldCounter : input::MouseListener, input::KeyboardListener {
  void ButtonHeld(const input::MouseButtonState&, const math::Vec2&) override { ++buttons; }
  void KeyHeld(const input::KeyState&) override { ++keys; }
  int buttons = 0;
  int keys = 0;
};

TEST_F(FlowTest, InputStepsRunWhileHeldButNotDuringATransition) {
  TraceState* a = AddTraceState("a");
  AddTraceState("b");
  flow().GoState("a", 0.0f);
  Frame();
  HeldCounter held;
  input::MouseManager::GetInstance().ButtonDown(0);
  input::KeyboardManager::GetInstance().KeyDown('A');
  // The state's update is held back after focus returns; the input steps still run.
  flow().SetFocusTime(0.0f);
  Frame();
  EXPECT_EQ(a->updates, 0);
  EXPECT_EQ(held.buttons, 1);
  EXPECT_EQ(held.keys, 1);
  // While a transition runs they do not.
  flow().SetFocusTime(-10.0f);
  flow().m_Transitions.SetTransitionEffect("fade", "b", "");
  Frame();
  Frame();
  EXPECT_EQ(held.buttons, 1);
  EXPECT_EQ(held.keys, 1);
  EXPECT_EQ(a->transitionUpdates, 2);
  input::MouseManager::GetInstance().ButtonUp(0);
  input::KeyboardManager::GetInstance().KeyUp('A');
}

TEST_F(FlowTest, WindowFocusReachesTheCurrentStateAndStartsTheHold) {
  TraceState* a = AddTraceState("a");
  flow().GoState("a", 0.0f);
  Frame();
  cppTrace.clear();
  WindowHandlerWin32 h;
  h.WindowProc(nullptr, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
  EXPECT_TRUE(s_audio.paused);
  EXPECT_EQ(cppTrace, (std::vector<std::string>{"lost a"}));
  h.WindowProc(nullptr, win::WM_ACTIVATE, win::WA_ACTIVE, 0);
  EXPECT_FALSE(s_audio.paused);
  EXPECT_EQ(cppTrace, (std::vector<std::string>{"lost a", "gained a"}));
  EXPECT_FLOAT_EQ(flow().m_FocusTime, util::FrameTimer::GetInstance().GetTotalTime());
  EXPECT_FALSE(flow().IsActive());
  Frame();
  EXPECT_EQ(a->updates, 0);
}

TEST_F(FlowTest, TransitionFreezesTheStateAndSwitchesWhenCovered) {
  Lua("AddGameScreen('a', '', \"trace('enter a')\", \"trace('exit a')\")");
  Lua("AddGameScreen('b', '', \"trace('enter b')\", \"trace('exit b')\")");
  Lua("JumpState('a')");
  Frame();
  LogCapture log;
  Lua("SetTransitionEffect('circle', 'b', \"print(1) trace('end')\")");
  gameflow::TransitionManager& tm = flow().m_Transitions;
  ASSERT_NE(tm.GetOutEffect(), nullptr);
  ASSERT_NE(tm.GetInEffect(), nullptr);
  EXPECT_NE(dynamic_cast<gameflow::GameTransitionCircle*>(tm.GetOutEffect()), nullptr);
  EXPECT_TRUE(tm.GetInEffect()->m_bReverse);
  EXPECT_EQ(tm.GetOutEffect()->m_EndScript, "print(1) trace('end')");
  EXPECT_TRUE(tm.GetInEffect()->m_EndScript.empty());

  float last = -1.0f;
  while (tm.GetOutEffect() && frame < 200) {
    const float p = tm.GetOutEffect()->GetProgress();
    EXPECT_GE(p, last);
    last = p;
    Frame();
  }
  // 0.8 s of cover and 0.1 s of hold at 0.01 s a frame.
  EXPECT_NEAR(frame, 1 + 90, 2);
  const std::string f = std::to_string(frame);
  EXPECT_EQ(trace, (std::vector<std::string>{"1:enter a", f + ":end", f + ":exit a", f + ":enter b"}));
  EXPECT_TRUE(log.HasLine("1"));  // print(1) reaches the log
  ASSERT_NE(tm.GetInEffect(), nullptr);
  EXPECT_NEAR(tm.GetInEffect()->GetProgress(), 1.0f, 1e-6f);
  const int switched = frame;
  while (tm.IsRunning() && frame < 400) Frame();
  EXPECT_NEAR(frame - switched, 90, 2);
  EXPECT_EQ(flow().GetCurrentStateName(), "b");
}

TEST_F(FlowTest, TransitionRunsInsteadOfTheStateAndInputSteps) {
  TraceState* a = AddTraceState("a");
  TraceState* b = AddTraceState("b");
  flow().GoState("a", 0.0f);
  Frame();
  flow().m_Transitions.SetTransitionEffect("fadewhite", "b", "");
  flow().MoveFocus(1, 1, 1);  // ignored while a transition runs
  EXPECT_TRUE(a->moves.empty());
  Frame();
  EXPECT_EQ(a->updates, 0);
  EXPECT_EQ(a->transitionUpdates, 1);
  while (flow().m_Transitions.IsRunning() && frame < 200) Frame();
  // 0.3 + 0.1 s out, the same again in; b is frozen until its in-effect has gone.
  EXPECT_NEAR(frame, 1 + 80, 3);
  EXPECT_EQ(b->updates, 0);
  EXPECT_GT(b->transitionUpdates, 30);
  Frame();
  EXPECT_EQ(b->updates, 1);
  flow().MoveFocus(-1, 1, 0);
  EXPECT_EQ(b->moves, (std::vector<int>{9}));
}

TEST_F(FlowTest, EndScriptThatStartsAnotherTransitionReplacesTheRunningOne) {
  AddTraceState("a");
  AddTraceState("b");
  AddTraceState("c");
  flow().GoState("a", 0.0f);
  Frame();
  Lua("SetTransitionEffect('fade', 'b', \"trace('first') SetTransitionEffect('grid', 'c', [[trace('second')]])\")");
  gameflow::TransitionManager& tm = flow().m_Transitions;
  while (trace.empty() && frame < 200) Frame();
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0].substr(trace[0].find(':')), ":first");
  // The fade was dropped without its switch; the grid starts from the beginning.
  ASSERT_NE(dynamic_cast<gameflow::GameTransitionGrid*>(tm.GetOutEffect()), nullptr);
  EXPECT_FLOAT_EQ(tm.GetOutEffect()->GetRawProgress(), 0.0f);
  EXPECT_EQ(tm.GetTarget(), "c");
  EXPECT_EQ(flow().GetCurrentStateName(), "a");
  while (tm.IsRunning() && frame < 400) Frame();
  EXPECT_EQ(trace.back().substr(trace.back().find(':')), ":second");
  EXPECT_EQ(flow().GetCurrentStateName(), "c");
  EXPECT_EQ(flow().GetLastStateName(), "a");
}

TEST_F(FlowTest, SetTransitionWhileRunningDropsThePairAtOnce) {
  AddTraceState("a");
  AddTraceState("b");
  flow().GoState("a", 0.0f);
  Frame();
  LogCapture log;
  Lua("SetTransitionEffect('roll', 'b', \"trace('never')\")");
  for (int i = 0; i < 30; ++i) Frame();
  Lua("SetTransitionEffect('nothing', 'b', '')");
  EXPECT_EQ(log.Count("Couldn't find transition nothing"), 1);
  EXPECT_FALSE(flow().m_Transitions.IsRunning());
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(flow().GetCurrentStateName(), "a");
}

TEST_F(FlowTest, FailedRenderWaitsAndAsksForADeviceReset) {
  TestApp app;
  g_pGameApp = &app;
  TraceState* a = AddTraceState("a");
  flow().GoState("a", 0.0f);
  Frame();
  EXPECT_EQ(a->renders, 0);  // entered in the pending step, after rendering
  Frame();
  EXPECT_EQ(a->renders, 1);
  EXPECT_EQ(app.resets, 0);
  a->renderResult = false;
  flow().DelayScript("trace('after')", 0.0f, "");
  Frame();
  EXPECT_EQ(app.resets, 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"3:after"}));  // the frame goes on
  // An inactive state is not drawn.
  a->renderResult = true;
  flow().m_pCurrentState = nullptr;
  a->Exit();
  flow().m_pCurrentState = a;
  Frame();
  EXPECT_EQ(a->renders, 2);
  g_pGameApp = nullptr;
}

}  // namespace
