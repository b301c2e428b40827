// The widget tree's ownership rules: renaming a widget to a name its siblings use, and taking
// a child out of its parent without deleting it, from native code and from scripts.
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/script_bindings.h"
#include "platform/lua/bind.h"
#include "ui_kinds_support.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

using math::Vec2;
using ui::UIManager;
using ui::UIWidget;

using testenv::LogCapture;

// Panel "P" at (0.1, 0.1) holding "A", "B" and "C"; "B" holds "Inner".
const char* const kPanel = R"(
Panel = {
  Name = "P", Pos = { 0.1, 0.1 }, Size = { 0.8, 0.8 },
  Children = {
    { Name = "A", Pos = { 0.0, 0.0 }, Size = { 0.1, 0.1 } },
    { Name = "B", Pos = { 0.2, 0.0 }, Size = { 0.2, 0.2 }, BlockAll = 1,
      Children = { { Name = "Inner", Pos = { 0.05, 0.05 }, Size = { 0.1, 0.1 }, CanEdit = 1 } } },
    { Name = "C", Pos = { 0.5, 0.0 }, Size = { 0.1, 0.1 } },
  },
}
)";

class WidgetTreeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("widgettree");
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    uitest::Lua();
    console::Console::GetInstance().SetEcho(false);
    testenv::WriteFile(s_dir + "/panel.ui", kPanel);
  }
  void TearDown() override { ui().Shutdown(); }

  static UIManager& ui() { return ui::GetUIMan(); }
  static void Do(const std::string& lua) { uitest::Do(lua); }
  static std::string Str(const char* global) { return uitest::String(global); }
  static std::vector<std::string> Names(UIWidget* w) {
    std::vector<UIWidget*> children;
    w->GetChildren(children);
    std::vector<std::string> names;
    for (UIWidget* c : children) names.push_back(c->GetName());
    return names;
  }

  fakegfx::FakeGraphics g;
  static std::string s_dir;
};
std::string WidgetTreeTest::s_dir;

TEST_F(WidgetTreeTest, RenameToASiblingsNameIsRefused) {
  UIWidget* p = ui().AddPanel("panel.ui");
  ASSERT_NE(p, nullptr);
  UIWidget* b = p->GetWidgetByName("B");
  LogCapture log;
  struct Case {
    const char* name;
    bool ok;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"a", false, {"A", "B", "C"}},          // taken by a sibling, whatever the case
      {"C", false, {"A", "B", "C"}},
      {"b", true, {"A", "C", "b"}},           // its own name: renamed and moved to the end
      {"Fresh", true, {"A", "C", "Fresh"}},   // a free name
      {"Inner", true, {"A", "C", "Inner"}},   // a child's name is not a sibling's
  };
  std::string current = "B";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = log.lines.size();
    EXPECT_EQ(b->RenameWidget(c.name), c.ok);
    if (c.ok) current = c.name;
    EXPECT_EQ(b->GetName(), current);
    EXPECT_EQ(b->GetParent(), p);
    EXPECT_EQ(Names(p), c.order);
    EXPECT_EQ(log.lines.size() - before, c.ok ? 0u : 1u);
  }
  // A root is renamed in the panel list.
  EXPECT_TRUE(p->RenameWidget("Q"));
  EXPECT_EQ(ui().GetPanel("Q"), p);
}

TEST_F(WidgetTreeTest, ScriptRenameToATakenNameLeavesNoOrphanBehind) {
  UIWidget* p = ui().AddPanel("panel.ui");
  ASSERT_NE(p, nullptr);
  UIWidget* c = p->GetWidgetByName("C");
  Do("w = GetUIMan():GetWidget('C') renamed = tostring(w:RenameWidget('A'))");
  EXPECT_EQ(Str("renamed"), "false");
  EXPECT_EQ(p->GetWidgetByName("C"), c);
  // The panel goes with every widget it holds; the script's reference is then dead.
  ASSERT_TRUE(ui().RemovePanel(p, true));
  Do("moved = tostring(pcall(function() w:SetPosition(Vec2(0.3, 0.3)) end))");
  EXPECT_EQ(Str("moved"), "false");
  Do("w = nil");
}

TEST_F(WidgetTreeTest, RemovedChildForgetsItsParentAndTheManagersPointers) {
  UIWidget* p = ui().AddPanel("panel.ui");
  ASSERT_NE(p, nullptr);
  UIWidget* a = p->GetWidgetByName("A");
  UIWidget* b = p->GetWidgetByName("B");
  UIWidget* inner = p->GetWidgetByName("Inner");
  ui().SetEditWidget(inner);
  ASSERT_EQ(ui().GetEditBox(), &inner->GetTextBox());
  ui().SetCapture(b);
  ui().SetDragTarget(b);
  ui().SetNavWidget(inner);

  ASSERT_TRUE(p->DeleteChild(b, false));
  std::unique_ptr<UIWidget> owned(b);  // the caller owns what it took out
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_EQ(inner->GetParent(), b);
  EXPECT_EQ(b->GetRoot(), b);
  EXPECT_EQ(p->GetWidgetByName("B"), nullptr);
  EXPECT_EQ(ui().GetFocus(), nullptr);
  EXPECT_EQ(ui().GetEditBox(), nullptr);
  EXPECT_EQ(ui().GetCapture(), nullptr);
  EXPECT_EQ(ui().GetDragTarget(), nullptr);
  EXPECT_EQ(ui().GetNavWidget(), nullptr);

  // Pointers outside the removed branch stay.
  ui().SetFocus(a);
  ui().SetCapture(a);
  ASSERT_TRUE(p->DeleteChild(p->GetWidgetByName("C"), true));
  EXPECT_EQ(ui().GetFocus(), a);
  EXPECT_EQ(ui().GetCapture(), a);

  // The old tree goes; the removed branch lives on as a root of its own.
  const Vec2 at = b->GetPosition();
  ASSERT_TRUE(ui().RemovePanel(p, true));
  EXPECT_EQ(b->GetRelativePosition().x, at.x);
  EXPECT_EQ(b->GetRelativePosition().y, at.y);
  b->SetPosition(Vec2(0.5f, 0.5f));
  EXPECT_EQ(b->GetPosition().x, 0.5f);
  EXPECT_EQ(b->GetPosition().y, 0.5f);
  EXPECT_NEAR(inner->GetPosition().x, 0.55f, 1e-6f);
  EXPECT_NEAR(inner->GetPosition().y, 0.55f, 1e-6f);
  // It can be adopted again.
  UIWidget* host = new UIWidget(nullptr, "Host");
  host->Create("Host", Vec2(0.1f, 0.1f), Vec2(0.5f, 0.5f));
  ui().InsertPanel(host);
  ASSERT_TRUE(host->AddChild(owned.release()));
  EXPECT_EQ(b->GetParent(), host);
  EXPECT_EQ(host->GetWidgetByName("Inner"), inner);
}

TEST_F(WidgetTreeTest, ScriptRemovedChildOutlivesItsOldPanel) {
  UIWidget* p = ui().AddPanel("panel.ui");
  ASSERT_NE(p, nullptr);
  UIWidget* b = p->GetWidgetByName("B");
  Do("w = GetUIMan():GetWidget('B') w:GetParent():DeleteChild(w, false)");
  EXPECT_EQ(b->GetParent(), nullptr);
  ASSERT_TRUE(ui().RemovePanel(p, true));
  Do("w:SetPosition(Vec2(0.3, 0.25)) parent = tostring(w:GetParent())");
  EXPECT_EQ(Str("parent"), "nil");
  EXPECT_EQ(b->GetPosition().x, 0.3f);
  EXPECT_EQ(b->GetPosition().y, 0.25f);
  Do("w = nil");
  delete b;
}

TEST_F(WidgetTreeTest, RenameAfterDeleteInTheSameEventDoesNotRelistIt) {
  UIWidget* p = ui().AddPanel("panel.ui");
  ASSERT_NE(p, nullptr);
  UIWidget* b = p->GetWidgetByName("B");
  // The deletion waits for the end of the dispatch; the rename must not put it back.
  b->SetEventScript(ui::EVENT_LMB_RELEASE,
                    "w = GetUIMan():GetWidget('B') w:GetParent():DeleteChild(w, true) "
                    "after = tostring(w:GetParent()) w:RenameWidget('Z')");
  ui().ButtonUp(input::MouseButtonState{0, 1, 0}, Vec2(0.32f, 0.28f));
  EXPECT_EQ(Str("after"), "nil");
  EXPECT_EQ(Names(p), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(p->GetWidgetByName("Z"), nullptr);
  Do("w = nil");
}

}  // namespace
