/*
 * Tests the popup manager singleton, which is reached from C++ and from bound Lua functions.
 * Popups are added from .ui files and looked up by panel name or by file path, ignoring case. They
 * are shown with start animations and hidden with end animations, both read from a Lua animation
 * file. Yes/no and prompt boxes fill their widgets' texts and report answers through callbacks or
 * scripts. Each test runs in a fresh temporary directory holding the .ui files, with the default
 * animations loaded. Teardown empties the manager and every UI panel, then returns to the starting
 * directory.
 */
#include "gameflow/ui_popup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "foundation/crt_rand.h"
#include "ui/ui_manager.h"
#include "platform/lua/bind.h"
#include "foundation/console.h"
#include "support/test_env.h"
#include "../ui/ui_kinds_support.h"

namespace {

namespace fs = std::filesystem;
using gameflow::PopupAnimations;
using gameflow::UIPopup;
using gameflow::UIPopupManager;
using math::Vec2;
using uitest::Do;
using uitest::Number;

// The panel name and the three child names are what the yes/no box looks for; "Oui" and "Non" are
// overwritten by "YES" and "NO" when the question is asked.
const char* const kYesNo = R"(Panel = {
  Name = "YesNo", Pos = { 0.25, 0.25 }, Size = { 0.5, 0.5 },
  Children = {
    { Name = "YesNoText", Pos = { 0.05, 0.05 }, Size = { 0.4, 0.2 } },
    { Name = "YesWidget", Pos = { 0.05, 0.3 }, Size = { 0.1, 0.1 }, Text = "Oui" },
    { Name = "NoWidget", Pos = { 0.3, 0.3 }, Size = { 0.1, 0.1 }, Text = "Non" },
  },
})";

// The prompt box fills the messagebox and btn_ok widgets.
const char* const kPrompt = R"(Panel = {
  Name = "Prompt", Pos = { 0.25, 0.25 }, Size = { 0.5, 0.5 },
  Children = {
    { Name = "messagebox", Pos = { 0.05, 0.05 }, Size = { 0.4, 0.2 } },
    { Name = "btn_ok", Pos = { 0.2, 0.3 }, Size = { 0.1, 0.1 } },
  },
})";

// A YesNo panel that has only one of the three widgets the yes/no box needs.
const char* const kBroken = R"(Panel = { Name = "YesNo", Children = { { Name = "YesWidget" } } })";

// Slide has two steps: the first starts at (0, 0), moves to (0.5, 0) and fades in, and the second
// goes on to (0.5, 0.5). Out only fades the panel away over 0.25 s.
const char* const kAnims = R"(
StartAnimations = { "Slide" }
EndAnimations = { "Out" }
Slide = {
  { From = { 0, 0 }, To = { 0.5, 0 }, Duration = 0.5, XFade = { 0, 1 } },
  { To = { 0.5, 0.5 }, Duration = 0.5 },
}
Out = { { XFade = { 1, 0 }, Duration = 0.25 } }
)";

// Records each answer as text, so both the order and the arguments can be compared; the number
// recorded is the event value the callback received.
struct AnswerLog {
  std::vector<std::string> calls;
  void Yes(int32_t event, ui::UIWidget* w) { calls.push_back("yes " + std::to_string(event) + " " + w->GetName()); }
  void No(int32_t event, ui::UIWidget* w) { calls.push_back("no " + std::to_string(event) + " " + w->GetName()); }
  void Activate(int32_t v) { calls.push_back("activate " + std::to_string(v)); }
};

// The fake graphics lives as long as each test. s_run numbers the temporary directories so that
// tests never share one.
class PopupTest : public ::testing::Test {
 protected:
  fakegfx::FakeGraphics g;
  UIPopupManager& m = UIPopupManager::GetInstance();
  fs::path start;
  static int s_run;

  void SetUp() override {
    // The static initialiser registers the Lua bindings once per process, however many tests run.
    static const bool s_registered = [] {
      UIPopupManager::RegisterLua(uitest::Lua());
      return true;
    }();
    (void)s_registered;
    start = fs::current_path();
    const std::string dir = testenv::MakeTempDir("popups" + std::to_string(s_run++));
    fs::create_directories(dir + "/ui");
    fs::create_directories(dir + "/infos");
    testenv::WriteFile(dir + "/ui/yesno.ui", kYesNo);
    testenv::WriteFile(dir + "/ui/prompt.ui", kPrompt);
    testenv::WriteFile(dir + "/ui/broken.ui", kBroken);
    // Relative paths such as ui/yesno.ui and infos/ resolve inside the test directory from here
    // on.
    fs::current_path(dir);
    Anims(kAnims);
  }
  void TearDown() override {
    // Removing from the back until the list is empty leaves the next test with no panels at all.
    m.Clear();
    while (!ui::GetUIMan().GetPanels().empty())
      ui::GetUIMan().RemovePanel(ui::GetUIMan().GetPanels().back(), true);
    fs::current_path(start);
  }
  // Animation files under fresh names (loaded files may be cached by name).
  void Anims(const std::string& text) {
    static int n = 0;
    const std::string name = "infos/anim" + std::to_string(n++) + ".lua";
    testenv::WriteFile(name, text);
    // Loading a file replaces the current start and end lists; later tests rely on this when they
    // load empty lists.
    ASSERT_TRUE(PopupAnimations::GetInstance().LoadFile(name));
  }
  // Each tick is 0.25 s, so 4 ticks advance the panel by one second.
  static void Tick(ui::UIWidget* panel, int n) {
    for (int i = 0; i < n; ++i) panel->Tick(0.25f);
  }
};
int PopupTest::s_run = 0;

TEST_F(PopupTest, AddedFromLuaAndFoundByNameOrFile) {
  uitest::LogCapture log;
  Do("ok = PopupManager.AddPopup('ui/yesno.ui', '') and 1 or 0");
  EXPECT_EQ(Number("ok"), 1);
  // The names the game's scripts define are left to them.
  Do("free = (AddPopup or ShowPopup or HidePopup or CreateYesNo or CreatePrompt) == nil and 1 or 0");
  EXPECT_EQ(Number("free"), 1);
  // The lookup works both by the panel name and by the file path, each with different case.
  UIPopup* p = m.GetPopup("YESNO");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(m.GetPopup("UI/YesNo.ui"), p);
  EXPECT_FALSE(p->IsVisible());
  // Adding the same file twice returns the existing popup, logs, and keeps the count at one.
  EXPECT_EQ(m.AddPopup("ui/yesno.ui", ""), p);
  EXPECT_EQ(log.Count("unable to double-add popup ui/yesno.ui"), 1);
  EXPECT_EQ(m.GetPopups().size(), 1u);

  // A file that does not load still gives a popup named by its path; Show and Hide on it do
  // nothing, and widget lookups give null.
  UIPopup* missing = m.AddPopup("ui/none.ui", "");
  EXPECT_EQ(missing->GetName(), "ui/none.ui");
  missing->Show();
  missing->Hide();
  EXPECT_EQ(missing->GetWidget("x"), nullptr);
}

TEST_F(PopupTest, ShowPlaysTheStepsInOrder) {
  UIPopup* p = m.AddPopup("ui/yesno.ui", "");
  ui::UIWidget* panel = p->GetPanel();
  ASSERT_NE(panel, nullptr);
  // Showing makes the panel block all events, moves it to the end of the manager's list, and
  // queues the animation's movers.
  p->Show();
  EXPECT_TRUE(p->IsVisible());
  EXPECT_TRUE(panel->GetBlockAllEvents());
  EXPECT_EQ(ui::GetUIMan().GetPanels().back(), panel);
  EXPECT_FLOAT_EQ(panel->GetPosition().x, 0.0f);  // placed at the first From at once
  ASSERT_EQ(panel->GetMovers().size(), 3u);         // fade, move, move
  Tick(panel, 4);                                   // the fade runs first
  EXPECT_FLOAT_EQ(panel->GetPosition().x, 0.0f);
  // The top byte is alpha; after the fade it is fully opaque.
  EXPECT_EQ(panel->GetColor() >> 24, 0xFFu);
  Tick(panel, 5);
  EXPECT_FLOAT_EQ(panel->GetPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(panel->GetPosition().y, 0.0f);
  Tick(panel, 5);
  EXPECT_FLOAT_EQ(panel->GetPosition().y, 0.5f);
  // Children moved with the panel.
  EXPECT_FLOAT_EQ(p->GetWidget("YesWidget")->GetPosition().x, 0.55f);
}

TEST_F(PopupTest, AnimationsArePickedWithTheProjectGenerator) {
  Anims("StartAnimations = { 'A', 'B', 'C' } EndAnimations = { 'X', true }");
  PopupAnimations& a = PopupAnimations::GetInstance();
  // An entry that is not a string becomes an empty name instead of being dropped.
  EXPECT_EQ(a.GetEndAnimations(), (std::vector<std::string>{"X", ""}));  // not a string: an empty name
  std::set<std::string> seen;
  for (unsigned seed = 1; seed < 20; ++seed) {
    CrtSrand(seed);
    // Reseeding before the pick means the pick draws this same first number. The test expects the
    // name at index r % 3.
    const int r = CrtRand();
    CrtSrand(seed);
    const std::string name = a.PickStartAnimation();
    EXPECT_EQ(name, std::string(1, char('A' + r % 3))) << seed;
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 3u);
  Anims("StartAnimations = {} EndAnimations = {}");
  // An empty list picks the empty name.
  EXPECT_EQ(a.PickStartAnimation(), "");
  EXPECT_EQ(a.PickEndAnimation(), "");
}

TEST_F(PopupTest, HideFadesThenHidesAndShowDuringHideWins) {
  UIPopup* p = m.AddPopup("ui/yesno.ui", "");
  ui::UIWidget* panel = p->GetPanel();
  p->Show();
  Tick(panel, 20);
  // Hiding by the name "yesno" plays the Out fade, so the popup stays visible until the ticks run
  // it out.
  m.HidePopup("yesno");
  EXPECT_TRUE(p->IsVisible());
  Tick(panel, 10);
  EXPECT_FALSE(p->IsVisible());

  p->Show();
  Tick(panel, 20);
  p->Hide();
  Tick(panel, 2);  // half way through the fade-out
  // Showing again during the fade-out wins: the popup stays visible and no movers remain.
  p->Show();
  Tick(panel, 30);
  EXPECT_TRUE(p->IsVisible());
  EXPECT_FALSE(panel->HasMovers());
}

TEST_F(PopupTest, EndAnimationWithoutTableClosesAtOnce) {
  // The end animation named here has no table in the file, and the start list is empty.
  Anims("StartAnimations = {} EndAnimations = { 'Nowhere' }");
  UIPopup* p = m.AddPopup("ui/yesno.ui", "");
  p->Show();
  EXPECT_TRUE(p->IsVisible());
  EXPECT_FALSE(p->GetPanel()->HasMovers());
  p->Hide();
  // With no end animation to play, hiding takes effect at once.
  EXPECT_FALSE(p->IsVisible());
}

TEST_F(PopupTest, CloseWidgetHidesThePopup) {
  // An empty animation file clears both lists, so the close widget hides the popup without a fade.
  Anims("");
  UIPopup* p = m.AddPopup("ui/prompt.ui", "btn_ok");
  p->Show();
  p->GetWidget("btn_ok")->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_FALSE(p->IsVisible());
}

// CreateYesNo fills the texts of the popup added from yesno.ui, shows it, and builds a two-entry
// navigation list that starts at YesWidget.
TEST_F(PopupTest, YesNoSetsItsTextsAndAnswers) {
  uitest::SoundLog sounds;
  AnswerLog answers;
  UIPopup* p = m.AddPopup("ui/yesno.ui", "");
  ASSERT_TRUE(m.CreateYesNo("QUIT_YES_NO", gameflow::PopupAnswerCallback(&answers, &AnswerLog::Yes),
                            gameflow::PopupAnswerCallback(&answers, &AnswerLog::No)));
  EXPECT_TRUE(p->IsVisible());
  EXPECT_EQ(p->GetWidget("YesWidget")->GetSourceText(), "YES");
  EXPECT_EQ(p->GetWidget("NoWidget")->GetSourceText(), "NO");
  EXPECT_EQ(p->GetWidget("YesNoText")->GetSourceText(), "QUIT_YES_NO");
  ASSERT_EQ(p->GetNavigation().size(), 2u);
  EXPECT_EQ(p->GetNavigation()[0]->GetName(), "YesWidget");

  // Keyboard: over to "no", wrap back to "yes", press it.
  m.OnInput(0, 1, 0);
  // The focused entry is in state 1 and the others are in state 0.
  EXPECT_EQ(p->GetNavigation()[1]->GetCurrentState(), 1);
  EXPECT_EQ(p->GetNavigation()[0]->GetCurrentState(), 0);
  m.OnInput(0, 1, 0);
  EXPECT_EQ(p->GetNavIndex(), 0);
  m.OnInput(0, 0, 1);
  EXPECT_EQ(sounds.Events(), (std::vector<std::string>{"BUTTON_OVER", "BUTTON_OVER", "button_press"}));
  EXPECT_EQ(answers.calls, std::vector<std::string>{"yes 14 YesWidget"});
  // After answering, the popup hides through its end animation.
  Tick(p->GetPanel(), 30);
  EXPECT_FALSE(p->IsVisible());

  // Asked again: the texts are set again and the no button answers no.
  p->GetWidget("YesWidget")->SetText("changed");
  // Asking again writes the texts anew, which overwrites the "changed" text.
  ASSERT_TRUE(m.CreateYesNo("Q2", gameflow::PopupAnswerCallback(&answers, &AnswerLog::Yes),
                            gameflow::PopupAnswerCallback(&answers, &AnswerLog::No)));
  EXPECT_EQ(p->GetWidget("YesWidget")->GetSourceText(), "YES");
  p->GetWidget("NoWidget")->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_EQ(answers.calls.back(), "no 14 NoWidget");
}

TEST_F(PopupTest, YesNoFromLuaRunsTheAnswerScripts) {
  Do("PopupManager.AddPopup('ui/yesno.ui', '') yes_hit = 0 no_hit = 0");
  // From Lua, the two answers are script strings that run when the matching button is released.
  Do("asked = PopupManager.CreateYesNo('Q', 'yes_hit = yes_hit + 1', 'no_hit = no_hit + 1') and 1 or 0");
  EXPECT_EQ(Number("asked"), 1);
  m.GetPopup("yesno")->GetWidget("NoWidget")->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_EQ(Number("no_hit"), 1);
  EXPECT_EQ(Number("yes_hit"), 0);
}

TEST_F(PopupTest, BoxesMissingOrIncompleteAreRefused) {
  uitest::LogCapture log;
  // With no yes/no popup added, both kinds of box are refused and each refusal is logged.
  EXPECT_FALSE(m.CreateYesNo("Q", {}, {}));
  EXPECT_TRUE(log.Has("No valid yes/no box created!"));
  EXPECT_FALSE(m.CreatePrompt("a", "b", "c", {}));
  EXPECT_TRUE(log.Has("No valid prompt box created!"));

  // The broken panel loads, but the box still refuses it because widgets are missing.
  UIPopup* broken = m.AddPopup("ui/broken.ui", "");
  ASSERT_NE(broken->GetPanel(), nullptr);
  EXPECT_FALSE(m.CreateYesNo("Q", {}, {}));
  EXPECT_TRUE(log.Has("The Yes/No box is missing required widgets!"));
}

TEST_F(PopupTest, PromptShowsItsTextsAndCallsBack) {
  AnswerLog answers;
  UIPopup* p = m.AddPopup("ui/prompt.ui", "btn_ok");
  // The prompt's second and third texts go to messagebox and btn_ok; releasing btn_ok reports the
  // answer and then hides the popup.
  ASSERT_TRUE(m.CreatePrompt("NAME", "MESSAGE", "OK_TXT", gameflow::PopupAnswerCallback(&answers, &AnswerLog::Yes)));
  EXPECT_TRUE(p->IsVisible());
  EXPECT_EQ(p->GetWidget("messagebox")->GetSourceText(), "MESSAGE");
  EXPECT_EQ(p->GetWidget("btn_ok")->GetSourceText(), "OK_TXT");
  p->GetWidget("btn_ok")->FireEvent(ui::EVENT_LMB_RELEASE);
  EXPECT_EQ(answers.calls, std::vector<std::string>{"yes 14 btn_ok"});
  Tick(p->GetPanel(), 30);
  EXPECT_FALSE(p->IsVisible());
}

TEST_F(PopupTest, LinkedWidgetOpensItsPopup) {
  uitest::LogCapture log;
  AnswerLog answers;
  UIPopup* prompt = m.AddPopup("ui/prompt.ui", "");
  UIPopup* yesno = m.AddPopup("ui/yesno.ui", "");
  ui::UIWidget* button = prompt->GetWidget("btn_ok");
  // The link target is named by its panel name. A second link on btn_ok is refused and logged, an
  // unknown widget adds no link, and one link remains.
  prompt->LinkWidgetToPopup("btn_ok", "YesNo", gameflow::LinkActivateCallback(&answers, &AnswerLog::Activate));
  prompt->LinkWidgetToPopup("btn_ok", "YesNo", {});
  prompt->LinkWidgetToPopup("no_such_widget", "YesNo", {});
  EXPECT_EQ(log.Count("There's already a popup registered for btn_ok"), 1);
  EXPECT_EQ(m.GetLinks().size(), 1u);
  button->FireEvent(ui::EVENT_LMB_RELEASE);
  // Releasing the linked widget calls the activation callback with 0, then shows the target popup.
  EXPECT_EQ(answers.calls, std::vector<std::string>{"activate 0"});
  EXPECT_TRUE(yesno->IsVisible());
}

TEST_F(PopupTest, DeletedPanelsAreForgotten) {
  UIPopup* p = m.AddPopup("ui/yesno.ui", "");
  m.CreateYesNo("Q", {}, {});
  // When the UI manager deletes the panel, the popup drops its panel and navigation; Show, input
  // and a new question then find nothing to act on.
  ui::GetUIMan().RemovePanel(p->GetPanel(), true);
  EXPECT_EQ(p->GetPanel(), nullptr);
  EXPECT_TRUE(p->GetNavigation().empty());
  p->Show();
  m.OnInput(0, 1, 1);
  EXPECT_FALSE(m.CreateYesNo("Q", {}, {}));
}

TEST_F(PopupTest, ScriptThatRemovesThePanelLeavesItUntilTheInputIsDone) {
  // The panel is held in a static because the Lua-bound function is a captureless lambda and
  // cannot capture it.
  static ui::UIWidget* s_panel = nullptr;
  UIPopup* p = m.AddPopup("ui/yesno.ui", "");
  ASSERT_TRUE(m.CreateYesNo("Q", {}, {}));
  s_panel = p->GetPanel();
  ui::UIWidget* yes = p->GetWidget("YesWidget");
  std::vector<std::string> events;
  yes->SetEventHandler(ui::EVENT_LEFT_KEY, &events, [](void* r, int32_t e, ui::UIWidget* w) {
    static_cast<std::vector<std::string>*>(r)->push_back(w->GetName() + " " + ui::GetEventName(e));
  });
  yes->SetEventScript(ui::EVENT_LMB_RELEASE, "RemoveYesNo()");
  lua::Def(console::Console::GetInstance().GetLuaState(), "RemoveYesNo",
           +[]() { ui::GetUIMan().RemovePanel(s_panel, true); });
  // The first argument raises the left key on the current entry and the third presses it. The
  // handler still records the key event, and the panel is gone only after the input is done.
  m.OnInput(-1, 0, 1);
  EXPECT_EQ(events, std::vector<std::string>{"YesWidget left_key"});
  EXPECT_EQ(p->GetPanel(), nullptr);
  EXPECT_FALSE(ui::GetUIMan().HasPanel(s_panel));
}

}  // namespace
