// The UI manager and the widget base: panel files, input routing, events, tips, drag and drop,
// the Lua classes, and deletion while events are being dispatched.
#include "ui/ui_manager.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "../audio/fake_audio.h"
#include "audio/audio_manager.h"
#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/script_bindings.h"
#include "gameflow/ui_state.h"
#include "platform/lua/bind.h"
#include "ui_kinds_support.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/ui_widget.h"

namespace {

using math::Vec2;
using ui::UIManager;
using ui::UIWidget;

using testenv::LogCapture;

// A button over an image inside a frame; the frame has no picture.
const char* const kMenu = R"(
Panel = {
  Name = "Menu", Pos = { 0.1, 0.1 }, Size = { 0.8, 0.8 },
  Children = {
    { Name = "Picture", MouseOff = "pic.png", Pos = { 0.0, 0.0 }, Size = { 0.4, 0.4 } },
    { Name = "Frame", Pos = { 0.5, 0.0 }, Size = { 0.3, 0.3 },
      Children = {
        { Name = "Button", MouseOff = "off.png", MouseOver = "over.png", Pos = { 0.05, 0.05 }, Size = { 0.1, 0.1 },
          Tip = "TipA", mouse_over = "overs = (overs or 0) + 1", lmb_release = "releases = (releases or 0) + 1",
          Color = { 1, 0.5, 0.25, 0.75 }, TextColor = { 0.25, 0.5, 0.75, 1 }, HJust = "LEFT", VJust = "bottom",
          CanDrag = 1, Next = "Picture", MaxInput = 12, Additive = 1, Rotation = 12.5 },
      } },
  },
}
)";

const char* const kTips = R"(
Panel = { Name = "_TipsPanel", Children = { { Name = "TipA", Text = "a tip" }, { Name = "TipB" } } }
)";

class UIManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("uimanager");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    uitest::Lua();
    console::Console::GetInstance().SetEcho(false);
  }

  void SetUp() override {
    audio::AudioManager::GetInstance()->SetBackEnd(&sound);
    testenv::WriteFile(s_dir + "/menu.ui", kMenu);
    testenv::WriteFile(s_dir + "/tips.ui", kTips);
  }
  void TearDown() override {
    ui().Shutdown();
    ui().SetShowUI(true);
    audio::AudioManager::GetInstance()->SetBackEnd(nullptr);
  }

  static UIManager& ui() { return ui::GetUIMan(); }
  static void Do(const std::string& lua) { uitest::Do(lua); }
  static double Num(const char* global) { return uitest::Number(global); }
  static std::string Str(const char* global) { return uitest::String(global); }
  static input::MouseButtonState Left() { return input::MouseButtonState{0, 1, 0}; }

  fakegfx::FakeGraphics g;
  testaudio::FakeAudio sound;
  static std::string s_dir;
};
std::string UIManagerTest::s_dir;

TEST_F(UIManagerTest, PanelLoadsDrawsFrontToBackAndSavesRoundTrip) {
  LogCapture log;
  UIWidget* p = ui().AddPanel("menu.ui");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(log.Count("UI panel Menu loaded from file menu.ui"), 1);
  EXPECT_EQ(p->GetSourceFile(), "menu.ui");
  UIWidget* button = p->GetWidgetByName("BUTTON");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetParent()->GetName(), "Frame");
  // Positions are relative to the parent in the file and absolute in the widget.
  EXPECT_NEAR(button->GetPosition().x, 0.1f + 0.5f + 0.05f, 1e-6f);
  EXPECT_NEAR(button->GetPosition().y, 0.1f + 0.05f, 1e-6f);
  EXPECT_EQ(button->GetColor(), PackColour(1.0f, 0.5f, 0.25f, 0.75f));
  EXPECT_EQ(button->GetTextBox().m_HJust, 1);
  EXPECT_EQ(button->GetTextBox().m_VJust, 2);
  EXPECT_TRUE(button->GetCanDrag());
  // "Next" links the previous of its target after the load.
  EXPECT_EQ(p->GetWidgetByName("Picture")->GetPrevious(), "Button");
  // The same Name again gives the loaded panel.
  testenv::WriteFile(s_dir + "/menu2.ui", "Panel = { Name = 'mENU', Children = { { Name = 'X' } } }");
  EXPECT_EQ(ui().AddPanel("menu2.ui"), p);
  EXPECT_EQ(ui().GetPanels().size(), 1u);

  ui().Render();
  // The picture, then the button; the frame has no image.
  ASSERT_EQ(g.draws.size(), 2u);
  EXPECT_NEAR(g.draws[0].vertices[0].x, 0.1f * 1024.0f, 1.0f);
  EXPECT_NEAR(g.draws[1].vertices[0].x, 0.65f * 1024.0f, 1.0f);

  ui().SavePanel(p, s_dir + "/saved.ui");
  const std::string first = testenv::ReadFile(s_dir + "/saved.ui");
  EXPECT_NE(first.find("Panel = "), std::string::npos);
  ASSERT_TRUE(ui().RemovePanel(p, true));
  UIWidget* again = ui().AddPanel("saved.ui");
  ASSERT_NE(again, nullptr);
  UIWidget* b2 = again->GetWidgetByName("Button");
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(b2->GetColor(), PackColour(1.0f, 0.5f, 0.25f, 0.75f));
  EXPECT_EQ(b2->GetTextColor(), PackColour(0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_EQ(b2->GetEventScript(ui::EVENT_LMB_RELEASE), "releases = (releases or 0) + 1");
  EXPECT_EQ(b2->GetTip(), "");  // tips are not written
  ui().SavePanel(again, s_dir + "/saved2.ui");
  EXPECT_EQ(testenv::ReadFile(s_dir + "/saved2.ui"), first);
}

TEST_F(UIManagerTest, PanelFileErrorsAndDefaults) {
  LogCapture log;
  int calls = 0;
  ui().m_pLoadCallback = [](void* n) { ++*static_cast<int*>(n); };
  ui().m_pLoadCallbackData = &calls;
  EXPECT_EQ(ui().AddPanel(""), nullptr);
  EXPECT_EQ(ui().AddPanel("missing.ui"), nullptr);
  testenv::WriteFile(s_dir + "/bad.ui", "Panel = 3");
  EXPECT_EQ(ui().AddPanel("bad.ui"), nullptr);
  EXPECT_EQ(calls, 3);
  ui().m_pLoadCallback = nullptr;
  EXPECT_EQ(log.Count("Unable to load empty UI file!"), 1);
  EXPECT_EQ(log.Count("Unable to load UI panel missing.ui!"), 1);
  EXPECT_EQ(log.Count("Unable to load UI panel bad.ui!"), 1);

  // Wrong types take defaults; a child that is no table is skipped with a warning; a cycle stops.
  testenv::WriteFile(s_dir + "/odd.ui", R"(
Panel = { Name = 7, Pos = "x", Size = { 1 }, CanDrag = true, Active = false, Type = "SLIDERX",
          Children = { { Name = "A", Active = 0, CanDrag = 1 }, 5, { HJust = "middle" } } }
Panel.Children[4] = Panel
)");
  UIWidget* p = ui().AddPanel("odd.ui");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetName().rfind("Noname_widget", 0), 0u);
  EXPECT_FLOAT_EQ(p->GetSize().x, 0.3f);
  EXPECT_FALSE(p->GetCanDrag());
  EXPECT_TRUE(p->GetIsActive());
  UIWidget* a = p->GetWidgetByName("a");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->GetCanDrag());
  EXPECT_FALSE(a->GetIsActive());
  EXPECT_GE(log.Count("Unable to create child!"), 1);
  std::vector<UIWidget*> kids;
  p->GetChildren(kids);
  ASSERT_GE(kids.size(), 2u);
  EXPECT_EQ(kids[1]->GetTextBox().m_HJust, 0);
}

int CountWidgets(const UIWidget* w) {
  std::vector<UIWidget*> kids;
  w->GetChildren(kids);
  int n = 1;
  for (const UIWidget* k : kids) n += CountWidgets(k);
  return n;
}

// A panel file's load makes at most 1000 widgets, nested at most 200 deep; it keeps what it
// made, names the file once per bound, and other panels still load in full.
TEST_F(UIManagerTest, PanelFileBoundsItsWidgetsAndTheirDepth) {
  struct Case {
    const char* file;
    const char* lua;
    int widgets;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"crowd.ui", "Panel = { Name = 'Crowd', Children = {} } for i = 1, 30000 do Panel.Children[i] = { Name = 'W' .. i } end",
       1000, {"Panel file crowd.ui holds more than 1000 widgets: the rest are left out"}},
      {"deep.ui", "Panel = { Name = 'Deep' } local t = Panel for i = 1, 300 do t.Children = { {} } t = t.Children[1] end",
       200, {"Panel file deep.ui nests widgets more than 200 deep: the deeper ones are left out"}},
      // Each level holds itself twice: without the widget bound this never ends.
      {"twins.ui", "Panel = { Children = {} } Panel.Children[1] = Panel Panel.Children[2] = Panel", 1000,
       {"Panel file twins.ui nests widgets more than 200 deep: the deeper ones are left out",
        "Panel file twins.ui holds more than 1000 widgets: the rest are left out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    testenv::WriteFile(s_dir + "/" + c.file, c.lua);
    LogCapture log;
    UIWidget* p = ui().AddPanel(c.file);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(ui().HasPanel(p));
    EXPECT_EQ(CountWidgets(p), c.widgets);
    for (const std::string& line : c.lines) EXPECT_EQ(log.Count(line), 1) << log.All();
    EXPECT_EQ(log.Count("Unable to create child!"), 0);
    ASSERT_TRUE(ui().RemovePanel(p, true));
  }
  // The manager goes on: the next file loads whole and the frame runs.
  LogCapture log;
  UIWidget* menu = ui().AddPanel("menu.ui");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(CountWidgets(menu), 4);
  EXPECT_FALSE(log.Has("left out"));
  ui().Update(0.016f);
  ui().Render();
  EXPECT_EQ(g.draws.size(), 2u);
}

// A widget loaded from a table on its own is one load: the bound counts its whole tree, not
// each child's afresh.
TEST_F(UIManagerTest, AWidgetLoadedOnItsOwnIsBoundedAsOneLoad) {
  // Each level holds itself twice.
  uitest::Table t("{ Children = {} } T.Children[1] = T T.Children[2] = T");
  LogCapture log;
  UIWidget w(nullptr, "Top");
  EXPECT_TRUE(w.Load(t.Get()));
  EXPECT_EQ(CountWidgets(&w), 1001);
  EXPECT_EQ(log.Count("A panel table holds more than 1000 widgets: the rest are left out"), 1) << log.All();
}

// A panel a panel's script loads while it loads nests on from where that script ran: the two
// together stay within the depth bound.
TEST_F(UIManagerTest, APanelLoadedWhileAnotherLoadsNestsOnFromItsDepth) {
  // A chain of widgets, one in the next: 100 in the outer panel (the innermost loads the other
  // panel), 150 in the inner one.
  auto Chain = [](int n) {
    return " local t = Panel for i = 2, " + std::to_string(n) + " do t.Children = { {} } t = t.Children[1] end ";
  };
  testenv::WriteFile(s_dir + "/outer.ui",
                     "Panel = { Name = 'Outer' }" + Chain(100) + "t.on_load = \"GetUIMan():AddPanel('inner.ui')\"");
  testenv::WriteFile(s_dir + "/inner.ui", "Panel = { Name = 'Inner' }" + Chain(150));
  LogCapture log;
  UIWidget* outer = ui().AddPanel("outer.ui");
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(CountWidgets(outer), 100);
  UIWidget* inner = ui().GetPanel("Inner");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(CountWidgets(inner), 100);
  EXPECT_EQ(log.Count("Panel file inner.ui nests widgets more than 200 deep: the deeper ones are left out"), 1)
      << log.All();
  EXPECT_FALSE(log.Has("Panel file outer.ui"));
  // Loaded alone, the inner panel is whole.
  ASSERT_TRUE(ui().RemovePanel(inner, true));
  inner = ui().AddPanel("inner.ui");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(CountWidgets(inner), 150);
}

TEST_F(UIManagerTest, PointerEventsRunScriptsPlaySoundsAndShowTips) {
  ASSERT_EQ(ui().AddPanel("tips.ui"), nullptr);
  ASSERT_NE(ui().GetTipsPanel(), nullptr);
  UIWidget* p = ui().AddPanel("menu.ui");
  ASSERT_NE(p, nullptr);
  Do("overs = 0 releases = 0");
  const Vec2 out(0.01f, 0.01f), in(0.7f, 0.2f);
  ui().Move(out, in);
  EXPECT_EQ(Num("overs"), 1.0);
  ASSERT_FALSE(sound.plays.empty());
  EXPECT_EQ(sound.Last().name, "BUTTON_OVER");
  ASSERT_NE(ui().GetCurrentTip(), nullptr);
  EXPECT_EQ(ui().GetCurrentTip()->GetName(), "TipA");
  ui().Update(0.016f);
  UIWidget* tip = ui().GetCurrentTip();
  EXPECT_TRUE(tip->GetIsVisible());
  EXPECT_NEAR(tip->GetPosition().x, 0.7f + 32.0f / 1024.0f, 1e-5f);
  EXPECT_NEAR(tip->GetPosition().y, 0.2f + 32.0f / 768.0f, 1e-5f);
  // Moving within the button raises nothing new.
  ui().Move(in, Vec2(0.71f, 0.21f));
  EXPECT_EQ(Num("overs"), 1.0);
  ui().ButtonUp(Left(), Vec2(0.71f, 0.21f));
  EXPECT_EQ(Num("releases"), 1.0);
  EXPECT_EQ(sound.Last().name, "button_press");
  EXPECT_EQ(ui().GetFocus(), p->GetWidgetByName("Button"));
  // Leaving hides the tip.
  ui().Move(Vec2(0.71f, 0.21f), out);
  EXPECT_EQ(ui().GetCurrentTip(), nullptr);
  EXPECT_FALSE(tip->GetIsVisible());
  // With the UI hidden, releases do nothing.
  ui().SetShowUI(false);
  ui().ButtonUp(Left(), Vec2(0.71f, 0.21f));
  EXPECT_EQ(Num("releases"), 1.0);
  EXPECT_FALSE(ui().IsPointOverInteractive(Vec2(0.71f, 0.21f)));
}

TEST_F(UIManagerTest, TipNearTheEdgesGoesToTheOtherSide) {
  ui().AddPanel("tips.ui");
  testenv::WriteFile(s_dir + "/corner.ui",
                     "Panel = { Name = 'C', Pos = { 0.9, 0.9 }, Size = { 0.1, 0.1 }, Tip = 'TipA' }");
  ASSERT_NE(ui().AddPanel("corner.ui"), nullptr);
  const Vec2 at(0.99f, 0.99f);
  ui().Move(Vec2(0.5f, 0.5f), at);
  ui().Update(0.016f);
  UIWidget* tip = ui().GetCurrentTip();
  ASSERT_NE(tip, nullptr);
  const Vec2 s = tip->GetSize();
  EXPECT_NEAR(tip->GetPosition().x, std::max(0.0f, at.x - s.x - 32.0f / 1024.0f), 1e-5f);
  EXPECT_NEAR(tip->GetPosition().y, std::max(0.0f, at.y - s.y - 32.0f / 768.0f), 1e-5f);
}

TEST_F(UIManagerTest, RefusedDropSnapsBackAndHandledDropStays) {
  UIWidget* p = ui().AddPanel("menu.ui");
  UIWidget* b = p->GetWidgetByName("Button");
  const Vec2 home = b->GetPosition();
  const Vec2 press(0.66f, 0.16f), there(0.3f, 0.5f);
  ui().Drag(press, Vec2(0.5f, 0.3f));
  EXPECT_EQ(ui().GetDragTarget(), b);
  ui().Drag(press, there);
  EXPECT_NEAR(b->GetPosition().x, there.x - 0.1f * b->GetSize().x, 1e-6f);
  ui().Render();
  ui().DragEnd(press, there);
  EXPECT_EQ(ui().GetDragTarget(), nullptr);
  EXPECT_NEAR(b->GetPosition().x, home.x, 1e-6f);
  EXPECT_NEAR(b->GetPosition().y, home.y, 1e-6f);

  b->SetEventScript(ui::EVENT_DROP, "dropped = 1");
  ui().Drag(press, there);
  ui().DragEnd(press, there);
  EXPECT_EQ(Num("dropped"), 1.0);
  EXPECT_NEAR(b->GetPosition().x, there.x - 0.1f * b->GetSize().x, 1e-6f);
}

TEST_F(UIManagerTest, PointQueries) {
  UIWidget* p = ui().AddPanel("menu.ui");
  UIWidget* pic = p->GetWidgetByName("Picture");
  struct Case {
    Vec2 at;
    bool over, interactive;
  } cases[] = {
      {Vec2(0.2f, 0.2f), true, false},    // the picture: no block, no script
      {Vec2(0.7f, 0.2f), true, true},     // the button has an lmb_release script
      {Vec2(0.95f, 0.95f), false, false}, // the frame has no picture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui().IsPointOverPanel(c.at), c.over);
    EXPECT_EQ(ui().IsPointOverInteractive(c.at), c.interactive);
  }
  pic->SetBlockAllEvents(true);
  EXPECT_TRUE(ui().IsPointOverInteractive(Vec2(0.2f, 0.2f)));
  // Edges are inside.
  EXPECT_TRUE(pic->HitTest(pic->GetPosition() + pic->GetSize()));
}

TEST_F(UIManagerTest, WidgetsReachLuaAsTheirMostDerivedClass) {
  testenv::WriteFile(s_dir + "/kinds.ui", R"(
Panel = { Name = "K", Children = { { Name = "Bar", Type = "Progress" }, { Name = "Plain", Type = "calendar" } } }
)");
  ASSERT_NE(ui().AddPanel("kinds.ui"), nullptr);
  Do("local m = GetUIMan() "
     "bar_ok = pcall(function() m:GetWidget('Bar'):SetProgress(0.5) end) "
     "plain_ok = pcall(function() m:GetWidget('Plain'):SetProgress(0.5) end) "
     "plain_name = m:GetPanel('k'):GetWidgetByName('plain'):GetName() "
     "bar_type = m:GetWidget('Bar'):GetType()");
  EXPECT_EQ(Num("bar_ok"), -1.0);  // booleans are not numbers
  Do("bar_ok = bar_ok and 1 or 0 plain_ok = plain_ok and 1 or 0");
  EXPECT_EQ(Num("bar_ok"), 1.0);
  EXPECT_EQ(Num("plain_ok"), 0.0);
  EXPECT_EQ(Str("plain_name"), "Plain");
  EXPECT_EQ(Str("bar_type"), "progress");
}

// Records deletions reported to widget holders.
struct Holder : ui::WidgetListener {
  std::vector<UIWidget*> deleted;
  std::vector<std::pair<UIWidget*, UIWidget*>> reloaded;
  void OnWidgetDeleted(UIWidget* w) override { deleted.push_back(w); }
  void OnPanelReloaded(UIWidget* o, UIWidget* n) override { reloaded.emplace_back(o, n); }
};

TEST_F(UIManagerTest, DeleteDuringItsOwnEvent) {
  UIWidget* p = ui().AddPanel("menu.ui");
  UIWidget* b = p->GetWidgetByName("Button");
  Holder holder;
  ui().SetFocus(b);
  b->SetEventScript(ui::EVENT_LMB_RELEASE,
                    "local m = GetUIMan() w = m:GetWidget('Button') "
                    "w:GetParent():DeleteChild(w, true) "
                    "still = w:GetName()");
  ui().ButtonUp(Left(), Vec2(0.7f, 0.2f));
  // The script could still use the widget; it was deleted when the dispatch returned.
  EXPECT_EQ(Str("still"), "Button");
  EXPECT_EQ(p->GetWidgetByName("Button"), nullptr);
  ASSERT_EQ(holder.deleted.size(), 1u);
  EXPECT_EQ(holder.deleted[0], b);
  EXPECT_EQ(ui().GetFocus(), nullptr);
  Do("gone = pcall(function() return w:GetName() end) and 0 or 1");
  EXPECT_EQ(Num("gone"), 1.0);

  // A panel removed from inside an event of one of its widgets.
  p->GetWidgetByName("Picture")->SetEventScript(ui::EVENT_LMB_CLICK,
                                                "GetUIMan():ExecuteScript('x = 1') RemoveIt()");
  lua::Def(console::Console::GetInstance().GetLuaState(), "RemoveIt",
           +[]() { ui::GetUIMan().RemovePanel(ui::GetUIMan().GetPanel("Menu"), true); });
  ui().ButtonDown(Left(), Vec2(0.2f, 0.2f));
  EXPECT_TRUE(ui().GetPanels().empty());
  EXPECT_EQ(holder.deleted.back(), p);
}

// Work a script asks for that ends something else waits until the outermost dispatch ends and
// its doomed widgets are gone, then runs in the order asked, each as a dispatch of its own (work
// it asks for waits for it). With no dispatch running it is done at once; work for an object
// that has gone meanwhile is dropped.
TEST_F(UIManagerTest, WorkAskedDuringADispatchWaitsForTheOutermostEnd) {
  struct Target : lua::WeakTarget {
    int hits = 0;
    void Hit() { ++hits; }
  };
  std::vector<std::string> done;
  ui().RunAfterDispatch([&] { done.push_back("idle"); });
  EXPECT_EQ(done, std::vector<std::string>{"idle"});
  Holder holder;
  auto* panel = new UIWidget(nullptr, "P");
  ui().InsertPanel(panel);
  Target kept;
  auto* gone = new Target;
  {
    UIManager::DispatchScope outer(ui());
    {
      UIManager::DispatchScope inner(ui());
      ui().RunAfterDispatch([&] {
        done.push_back("first, " + std::to_string(holder.deleted.size()) + " widget deleted");
        ui().RunAfterDispatch([&] { done.push_back("third"); });
        done.push_back(ui().IsDispatching() ? "third waits" : "third ran");
      });
      ui().RemovePanel(panel, true);
      ui().RunAfterDispatch([&] { done.push_back("second"); });
      ui().CallAfterDispatch(&kept, &Target::Hit);
      ui().CallAfterDispatch(gone, &Target::Hit);
    }
    EXPECT_EQ(done.size(), 1u);  // the inner end is not the outermost
    delete gone;
  }
  EXPECT_EQ(done, (std::vector<std::string>{"idle", "first, 1 widget deleted", "third waits", "second", "third"}));
  EXPECT_EQ(kept.hits, 1);
}

TEST_F(UIManagerTest, ReloadThePanelAStateShows) {
  gameflow::UIState state(nullptr, "menu.ui", "", "");
  ASSERT_EQ(state.GetPanels().size(), 1u);
  UIWidget* old = state.GetPanels()[0];
  old->SetIsVisible(true);
  Holder holder;
  ui().RefreshActive();
  ASSERT_EQ(state.GetPanels().size(), 1u);
  UIWidget* fresh = state.GetPanels()[0];
  EXPECT_NE(fresh, old);
  EXPECT_TRUE(ui().HasPanel(fresh));
  EXPECT_EQ(fresh->GetName(), "Menu");
  ASSERT_EQ(holder.reloaded.size(), 1u);
  EXPECT_EQ(holder.reloaded[0].first, old);
  // Reloaded from inside one of its own events.
  fresh->GetWidgetByName("Button")->SetEventScript(ui::EVENT_LMB_RELEASE, "GetUIMan():RefreshActive()");
  ui().ButtonUp(Left(), Vec2(0.7f, 0.2f));
  ASSERT_EQ(state.GetPanels().size(), 1u);
  EXPECT_NE(state.GetPanels()[0], fresh);
  EXPECT_TRUE(ui().HasPanel(state.GetPanels()[0]));
}

TEST_F(UIManagerTest, KeysMoveFocusAlongNextLinks) {
  UIWidget* p = ui().AddPanel("menu.ui");
  UIWidget* b = p->GetWidgetByName("Button");
  EXPECT_TRUE(b->FireEvent(ui::EVENT_TAB_KEY));
  EXPECT_EQ(ui().GetNavWidget(), p->GetWidgetByName("Picture"));
  // "text_enter" acts as a left release at the centre.
  Do("releases = 0");
  b->FireEvent(ui::EVENT_TEXT_ENTER);
  EXPECT_EQ(Num("releases"), 1.0);
  // Enter with no edit widget fires text_enter on the front-most active panel.
  p->SetEventScript(ui::EVENT_TEXT_ENTER, "never = 1");
  input::KeyState enter;
  enter.key = 0x0D;
  ui().KeyUp(enter);
  EXPECT_EQ(Str("never"), "<nil>");
}

// Enter releases at the centre of every panel behind the front one, unless a shown panel that
// blocks all events (a modal pop-up) lies in front of them.
TEST_F(UIManagerTest, EnterReachesNoPanelBehindAShownModalOne) {
  testenv::WriteFile(s_dir + "/back.ui", R"(Panel = { Name = "Back", Pos = { 0, 0 }, Size = { 1, 1 }, Children = {
    { Name = "Go", MouseOff = "off.png", Pos = { 0.4, 0.4 }, Size = { 0.2, 0.2 }, lmb_release = "went = went + 1" } } })");
  testenv::WriteFile(s_dir + "/modal.ui", R"(Panel = { Name = "Modal", Pos = { 0.1, 0.1 }, Size = { 0.1, 0.1 }, BlockAll = 1 })");
  ASSERT_NE(ui().AddPanel("back.ui"), nullptr);
  UIWidget* modal = ui().AddPanel("modal.ui");
  ASSERT_NE(modal, nullptr);
  input::KeyState enter;
  enter.key = 0x0D;
  Do("went = 0");
  modal->SetIsVisible(false);
  ui().KeyUp(enter);
  EXPECT_EQ(Num("went"), 1.0);
  modal->SetIsVisible(true);
  ui().KeyUp(enter);
  EXPECT_EQ(Num("went"), 1.0);
}

TEST_F(UIManagerTest, CloneCopiesButStaysVisibleAndUnlisted) {
  UIWidget* p = ui().AddPanel("menu.ui");
  UIWidget* b = p->GetWidgetByName("Button");
  b->SetIsVisible(false);
  std::unique_ptr<UIWidget> c(b->Clone());
  EXPECT_EQ(c->GetName().rfind("Clone_", 0), 0u);
  EXPECT_TRUE(c->GetIsVisible());
  EXPECT_EQ(c->GetColor(), b->GetColor());
  EXPECT_EQ(c->GetStateImage(1).GetImageName(), "over.png");
  EXPECT_EQ(p->GetWidgetByName(c->GetName()), nullptr);
}

}  // namespace
