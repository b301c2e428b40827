// UI states: panels from a file, enter and exit, the frame order, focus moves, widget links.
#include "gameflow/ui_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/mouse_manager.h"
#include "gameflow/game_flow_manager.h"
#include "graphics/abstract_camera.h"
#include "platform/lua/bind.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

using gameflow::UIState;

using testenv::LogCapture;

// Points at the running test's order vector: SetUp sets it and TearDown clears it, so the hooks
// below may only run inside a test.
std::vector<std::string>* g_order = nullptr;

// Records each frame step the state asks of the camera; with canBegin false, Begin is still
// recorded but fails.
class OrderCamera : public camera::FbCamera {
 public:
  OrderCamera()
      : FbCamera(math::Vec3(0, 0, 0), math::Vec3(0, 0, 1), math::Vec3(0, 1, 0), 60.0f, 1.0f, math::Vec2(1.0f, 100.0f)) {}
  bool Begin(uint32_t flags) override {
    g_order->push_back("begin " + std::to_string(flags));
    // The short circuit skips the base Begin entirely when beginning is refused.
    return canBegin && FbCamera::Begin(flags);
  }
  bool End() override {
    g_order->push_back("end");
    return FbCamera::End();
  }
  // Present is recorded but never reaches the base camera.
  bool Present() override {
    g_order->push_back("present");
    return true;
  }
  bool canBegin = true;
};

// A state that shows its hooks and can hold a second panel.
class HookState : public UIState {
 public:
  using UIState::UIState;
  bool PreUIRender() override {
    g_order->push_back("pre");
    return true;
  }
  bool PostUIRender() override {
    g_order->push_back("post");
    return true;
  }
  bool OnEnter() override {
    g_order->push_back("on_enter");
    return true;
  }
  // Pushes straight into the state's panel list, so a test can give a state a second panel.
  void AddPanel(ui::UIWidget* panel) { m_Panels.push_back(panel); }
};

class UIStateTest : public ::testing::Test {
 protected:
  // The suite shares one temporary directory and console. trace() appends to the Lua table
  // trace_log, which the tests read back in order.
  static void SetUpTestSuite() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    s_dir = testenv::MakeTempDir("uistate");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    console::Console& c = console::Console::GetInstance();
    ASSERT_TRUE(c.Init(testenv::Fixture("console/console.lua")));
    c.SetEcho(false);
    c.Do("trace_log = {} function trace(s) trace_log[#trace_log + 1] = s end");
    testenv::WriteFile(s_dir + "/ui/Menu.ui",
                       "Panel = { Name = 'menu', Children = {"
                       " { Name = 'btn_a', lmb_release = \"trace('a')\" },"
                       " { Name = 'btn_b' },"
                       " { Name = 'btn_c' } } }\n");
    // A scene file at the lower-cased path the state derives, so loading the background logs
    // nothing.
    testenv::WriteFile(s_dir + "/ui/menu.lua", "BGScene = {}\n");
    testenv::WriteFile(s_dir + "/ui/other.ui", "Panel = { Name = 'other' }\n");
  }
  void SetUp() override {
    g_order = &order;
    // Clears the trace left by any earlier test.
    Lua("trace_log = {}");
  }
  void TearDown() override { g_order = nullptr; }

  static void Lua(const std::string& line) { console::Console::GetInstance().Do(line); }
  // Reads trace_log from 1 to its count and then empties it, so each call returns only the entries
  // added since the last call.
  static std::vector<std::string> Trace() {
    std::vector<std::string> out;
    script::LuaObject log = script::GetGlobal(console::Console::GetInstance().GetLuaState(), "trace_log");
    for (int i = 1; i <= log.GetTableCount(); ++i) out.push_back(log[i].GetString());
    Lua("trace_log = {}");
    return out;
  }

  static std::string s_dir;
  std::vector<std::string> order;
};

std::string UIStateTest::s_dir;

// Construction loads the panel hidden and leaves both listeners off. Enter shows the panel, runs
// OnEnter and the enter script, hands the camera to the UI manager and places it at z = -20. Exit
// undoes each of these and runs the exit script.
TEST_F(UIStateTest, PanelAndSceneFromTheFileShownOnlyWhileCurrent) {
  LogCapture log;
  fakegfx::FakeGraphics g;
  OrderCamera cam;
  HookState state(&cam, "ui/Menu.ui", "trace('enter')", "trace('exit')");
  ASSERT_EQ(state.GetPanels().size(), 1u);
  ui::UIWidget* panel = state.GetPanels()[0];
  EXPECT_EQ(panel->GetName(), "menu");
  EXPECT_FALSE(panel->GetIsVisible());
  EXPECT_EQ(state.GetScene().GetFileName(), "ui/menu.lua");  // lower-cased, extension replaced
  EXPECT_EQ(log.Count("Unable to load Background"), 0);
  EXPECT_FALSE(state.input::MouseListener::IsEnabled());
  EXPECT_FALSE(state.input::KeyboardListener::IsEnabled());
  EXPECT_EQ(state.GetTypeName(), "ui_state");
  EXPECT_EQ(state.GetName(), "Base State");

  EXPECT_TRUE(state.Enter());
  EXPECT_TRUE(panel->GetIsVisible());
  EXPECT_TRUE(state.IsActive());
  EXPECT_EQ(order, (std::vector<std::string>{"on_enter"}));
  EXPECT_EQ(Trace(), (std::vector<std::string>{"enter"}));
  EXPECT_EQ(ui::GetUIMan().GetCamera(), &cam);
  EXPECT_FLOAT_EQ(cam.GetPosition().z, -20.0f);
  EXPECT_TRUE(state.input::MouseListener::IsEnabled());
  EXPECT_TRUE(state.input::KeyboardListener::IsEnabled());

  EXPECT_TRUE(state.Exit());
  EXPECT_FALSE(panel->GetIsVisible());
  EXPECT_FALSE(state.IsActive());
  EXPECT_EQ(Trace(), (std::vector<std::string>{"exit"}));
  EXPECT_FALSE(state.input::MouseListener::IsEnabled());
}

// The state's panel list follows the UI manager: a reload gives the state the new panel, and a
// removal takes the panel out of the list.
TEST_F(UIStateTest, TwoPanelsAndPanelsThatTheManagerDeletesOrReloads) {
  fakegfx::FakeGraphics g;
  HookState state(nullptr, "ui/other.ui", "", "");
  ASSERT_EQ(state.GetPanels().size(), 1u);
  ui::UIWidget* second = ui::GetUIMan().AddPanel("ui/Menu.ui");
  ASSERT_NE(second, nullptr);
  state.AddPanel(second);
  state.Enter();
  EXPECT_TRUE(state.GetPanels()[0]->GetIsVisible());
  EXPECT_TRUE(second->GetIsVisible());
  state.Update(0.01f);
  EXPECT_TRUE(state.GetPanels()[0]->m_bActive);  // no scene editor open

  // A reload gives the state the new panel; a deleted panel leaves it.
  ui::UIWidget* old = state.GetPanels()[0];
  ui::GetUIMan().RefreshActive();
  ASSERT_EQ(state.GetPanels().size(), 2u);
  EXPECT_NE(state.GetPanels()[0], nullptr);
  EXPECT_EQ(state.GetPanels()[0]->GetName(), "other");
  (void)old;
  ui::GetUIMan().RemovePanel(state.GetPanels()[1], true);
  EXPECT_EQ(state.GetPanels().size(), 1u);
  state.Exit();
  EXPECT_FALSE(state.GetPanels()[0]->GetIsVisible());
}

// With no panel file, the state has no panels and no scene file. Render still asks for a clear
// (flags 1), runs both hooks, and ends and presents the frame.
TEST_F(UIStateTest, EmptyPanelFileStillDrawsTheFrameInOrder) {
  LogCapture log;
  fakegfx::FakeGraphics g;
  OrderCamera cam;
  HookState state(&cam, "", "", "");
  EXPECT_TRUE(state.GetPanels().empty());
  EXPECT_TRUE(state.GetScene().GetFileName().empty());
  EXPECT_EQ(log.Count("Unable to load"), 0);
  state.Enter();
  order.clear();
  EXPECT_TRUE(state.Render());
  EXPECT_EQ(order, (std::vector<std::string>{"begin 1", "pre", "post", "end", "present"}));

  // A running transition is drawn last, over everything else of the frame.
  gameflow::TransitionManager& tm = gameflow::GameFlowManager::GetInstance().m_Transitions;
  tm.SetTransitionEffect("roll", "", "");
  // 0.4 s left of the 0.8 s roll is raw progress 0.5, so part of the screen is covered.
  tm.GetOutEffect()->m_Main.SetRemaining(0.4f);
  g.draws.clear();
  EXPECT_TRUE(state.Render());
  ASSERT_FALSE(g.draws.empty());
  const fakegfx::DrawCall& last = g.draws.back();
  // The transition's last draw is six untextured vertices in opaque black.
  ASSERT_EQ(last.vertices.size(), 6u);
  EXPECT_EQ(last.vertices[0].colour, 0xFF000000u);
  EXPECT_EQ(last.texture, nullptr);
  // The name "-" stops the running effect, so the shared manager is left idle for the tests that
  // follow.
  tm.SetTransitionEffect("-", "", "");

  // A camera that cannot begin: nothing is drawn and Render answers false.
  cam.canBegin = false;
  order.clear();
  EXPECT_FALSE(state.Render());
  // When Begin fails, the frame stops there: no hooks run, and End and Present are never called.
  EXPECT_EQ(order, (std::vector<std::string>{"begin 1"}));
}

TEST_F(UIStateTest, WidgetLookupAndLinks) {
  LogCapture log;
  fakegfx::FakeGraphics g;
  HookState state(nullptr, "ui/Menu.ui", "", "");
  state.SetName("menu_state");
  // Widget lookup ignores case. A missing name is logged together with the state's name, and so is
  // a missing name given to LinkWidgetToState.
  EXPECT_NE(state.GetWidget("BTN_A"), nullptr);
  EXPECT_EQ(state.GetWidget("missing"), nullptr);
  EXPECT_EQ(log.Count("No ui Widget missing exists in the panel/state menu_state"), 1);
  state.LinkWidgetToState("missing2", "b", "", gameflow::LinkActivateCallback(), gameflow::TransitionEndCallback());
  EXPECT_EQ(log.Count("No ui Widget missing2 exists in the panel/state menu_state"), 2);

  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  gameflow::TransitionManager& tm = flow.m_Transitions;
  struct Receiver {
    std::vector<int> calls;
    void OnActivate(int32_t v) { calls.push_back(v); }
  } receiver;
  state.LinkWidgetToState("btn_b", "b", "second text", gameflow::LinkActivateCallback(&receiver, &Receiver::OnActivate),
                          gameflow::TransitionEndCallback());
  // A second link on the same widget is refused and logged; the first link stays.
  state.LinkWidgetToState("btn_b", "c", "", gameflow::LinkActivateCallback(), gameflow::TransitionEndCallback());
  EXPECT_EQ(log.Count("There's already a transition state registered for btn_b"), 1);
  ui::UIWidget* b = state.GetWidget("btn_b");
  ASSERT_TRUE(b->m_Handlers[ui::EVENT_LMB_RELEASE].IsSet());
  // Releasing the widget: the activation callback with 0, then a random kind toward "b".
  EXPECT_TRUE(b->FireEvent(ui::EVENT_LMB_RELEASE));
  EXPECT_EQ(receiver.calls, (std::vector<int>{0}));
  EXPECT_TRUE(tm.IsRunning());
  EXPECT_EQ(tm.GetTarget(), "b");
  // The link's end script is empty, so nothing runs when the transition ends.
  EXPECT_TRUE(tm.GetOutEffect()->m_EndScript.empty());
  tm.SetTransitionEffect("-", "", "");
}

// MoveFocus first steps the index by dy, wrapping at both ends. It then presses the new focus if
// asked, and raises the left key for dx -1 or the right key for dx 1 on that same widget.
TEST_F(UIStateTest, FocusMovesWrapAndAct) {
  fakegfx::FakeGraphics g;
  HookState state(nullptr, "ui/Menu.ui", "", "");
  ui::UIWidget* a = state.GetWidget("btn_a");
  ui::UIWidget* b = state.GetWidget("btn_b");
  ui::UIWidget* c = state.GetWidget("btn_c");
  // With an empty focus list, MoveFocus returns without doing anything.
  state.MoveFocus(0, 1, 1);  // empty list: nothing
  EXPECT_TRUE(Trace().empty());
  state.GetFocusList() = {a, b, c};

  // Native handlers note the events they get.
  std::vector<std::string> events;
  auto note = [](void* r, int32_t e, ui::UIWidget* w) {
    static_cast<std::vector<std::string>*>(r)->push_back(w->GetName() + " " + ui::GetEventName(e));
  };
  c->SetEventHandler(ui::EVENT_LMB_RELEASE, &events, note);
  a->SetEventHandler(ui::EVENT_LEFT_KEY, &events, note);
  b->SetEventHandler(ui::EVENT_RIGHT_KEY, &events, note);
  state.MoveFocus(0, -1, 1);  // from the first to the last
  EXPECT_EQ(state.GetFocusIndex(), 2);
  EXPECT_EQ(ui::GetUIMan().GetNavWidget(), c);
  EXPECT_EQ(events, (std::vector<std::string>{"btn_c lmb_release"}));
  // The right key goes to btn_a, which has no right-key handler, so nothing is recorded.
  state.MoveFocus(1, 1, 0);  // from the last to the first
  EXPECT_EQ(state.GetFocusIndex(), 0);
  EXPECT_TRUE(Trace().empty());
  state.MoveFocus(-1, 0, 1);  // the same widget again: its release script, then left
  EXPECT_EQ(state.GetFocusIndex(), 0);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"a"}));
  // The move from index 0 lands on btn_b, which receives the right key.
  state.MoveFocus(1, 1, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"btn_c lmb_release", "btn_a left_key", "btn_b right_key"}));
  state.MoveFocus(2, 0, 0);  // other values of dx raise nothing
  EXPECT_EQ(events.size(), 3u);
}

// btn_a's release script deletes the whole panel during the move, yet the left key is still
// delivered to it before the panel goes away.
TEST_F(UIStateTest, FocusScriptThatRemovesThePanelLeavesItUntilTheMoveIsDone) {
  static ui::UIWidget* s_panel = nullptr;
  fakegfx::FakeGraphics g;
  HookState state(nullptr, "ui/Menu.ui", "", "");
  ui::UIWidget* a = state.GetWidget("btn_a");
  ASSERT_FALSE(state.GetPanels().empty());
  s_panel = state.GetPanels()[0];
  state.GetFocusList() = {a};
  std::vector<std::string> events;
  a->SetEventHandler(ui::EVENT_LEFT_KEY, &events, [](void* r, int32_t e, ui::UIWidget* w) {
    static_cast<std::vector<std::string>*>(r)->push_back(w->GetName() + " " + ui::GetEventName(e));
  });
  a->SetEventScript(ui::EVENT_LMB_RELEASE, "RemoveMenu()");
  lua::Def(console::Console::GetInstance().GetLuaState(), "RemoveMenu",
           +[]() { ui::GetUIMan().RemovePanel(s_panel, true); });
  state.MoveFocus(-1, 0, 1);
  EXPECT_EQ(events, std::vector<std::string>{"btn_a left_key"});
  EXPECT_FALSE(ui::GetUIMan().HasPanel(s_panel));
  // The focus list still holds the widget of the removed panel, so it is emptied here.
  state.GetFocusList().clear();
}

// Each channel keeps only its low byte and is packed as alpha, red, green, blue. In the third
// case, 0x3FF, 0x1FF, 0x100 and 0x2AB become FF, FF, 00 and AB.
TEST(PackColorARGB, LowByteOfEachChannel) {
  const struct {
    uint32_t r, g, b, a, packed;
  } cases[] = {
      {255, 0, 0, 128, 0x80FF0000u},
      {1, 2, 3, 4, 0x04010203u},
      {0x1FF, 0x100, 0x2AB, 0x3FF, 0xFFFF00ABu},
  };
  for (const auto& c : cases) EXPECT_EQ(gameflow::PackColorARGB(c.r, c.g, c.b, c.a), c.packed);
}

}  // namespace
