// Drop-down widgets: options from the panel file, selection, the open list's geometry, the
// mouse capture while open, saving, cloning and the Lua class "DropDownWidget".
#include "ui/ui_dropdown.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/mouse_manager.h"
#include "ui_kinds_support.h"

namespace {

using math::Vec2;
using ui::UIDropDown;
using uitest::Do;
using uitest::Saved;
using uitest::Table;

// SetUp resets the script global picked, which kThree's "selected" handler increments. TearDown
// shuts the UI manager down after each test, since tests add panels and take mouse capture through
// it.
class DropDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::Lua();
    Do("picked = 0");
  }
  void TearDown() override { ui::GetUIMan().Shutdown(); }

  // Builds a drop-down with no parent and no name, loaded from Lua table text.
  static std::unique_ptr<UIDropDown> Load(const std::string& table) {
    Table t(table);
    auto d = std::make_unique<UIDropDown>(nullptr, "");
    d->Load(t.Get());
    return d;
  }

  fakegfx::FakeGraphics g;
};

// The widget spans x 0.2 to 0.5 and y 0.1 to 0.15. Each firing of "selected" adds one to picked.
const char* const kThree =
    "{ Name = 'choice', Pos = {0.2, 0.1}, Size = {0.3, 0.05}, Options = { 'One', 'Two', 'Three' }, "
    "selected = 'picked = picked + 1' }";

TEST_F(DropDownTest, FirstOptionIsSelectedAndShownUnlessItCoversTheWidget) {
  auto d = Load("{ Text = 'old', Options = { 'Alpha', 7, 'Beta' } }");
  // Because 7 is dropped, 'Beta' is option 1.
  EXPECT_EQ(d->GetOptionCount(), 2);  // the number is skipped
  EXPECT_EQ(d->GetSelected(), 0);
  EXPECT_EQ(d->GetText(), "Alpha");
  d->SetCurrentOption(1);
  EXPECT_EQ(d->GetText(), "Beta");
  EXPECT_EQ(d->GetSelectedText(), "Beta");

  // With CoversCompletely, the shown text stays on the first option after a new selection, while
  // GetOriginalSelectedText still reports the chosen option.
  auto covered = Load("{ Text = 'old', CoversCompletely = true, Options = { 'Alpha', 'Beta' } }");
  EXPECT_EQ(covered->GetText(), "Alpha");
  covered->SetCurrentOption(1);
  EXPECT_EQ(covered->GetText(), "Alpha");
  EXPECT_EQ(covered->GetOriginalSelectedText(), "Beta");
}

TEST_F(DropDownTest, SelectionByIndexAndTextAndClearing) {
  auto d = Load("{ Options = { 'A', 'B' } }");
  d->SetCurrentOptionFromText("b");
  EXPECT_EQ(d->GetSelected(), 0);  // case matters
  d->SetCurrentOptionFromText("B");
  EXPECT_EQ(d->GetSelected(), 1);
  // An out-of-range index is stored as given. The selected texts are then empty, and the shown
  // text keeps "B".
  d->SetCurrentOption(7);
  EXPECT_EQ(d->GetSelected(), 7);
  EXPECT_EQ(d->GetSelectedText(), "");
  EXPECT_EQ(d->GetOriginalSelectedText(), "");
  EXPECT_EQ(d->GetText(), "B");
  // Clear sets the selection to -1 but keeps the text. The first option added afterwards becomes
  // selected and shown.
  d->Clear();
  EXPECT_EQ(d->GetSelected(), -1);
  EXPECT_EQ(d->GetText(), "B");
  d->AddOption("C");
  EXPECT_EQ(d->GetSelected(), 0);
  EXPECT_EQ(d->GetText(), "C");
}

TEST_F(DropDownTest, OpenListGeometryAndReleaseOnAnOption) {
  auto d = Load(kThree);
  // Without a drop button the whole widget is the button.
  EXPECT_FLOAT_EQ(d->GetButtonSize().x, 0.3f);
  // At y 0.2 the point lies below the 0.1 to 0.15 band, so the closed widget misses it.
  EXPECT_FALSE(d->HitTest(Vec2(0.3f, 0.2f)));
  // A release inside the widget opens the list and takes the mouse capture.
  EXPECT_TRUE(d->OnRelease(Vec2(0.3f, 0.12f), 0));
  EXPECT_TRUE(d->IsOpen());
  EXPECT_EQ(ui::GetUIMan().GetCapture(), d.get());
  // While open, the hit area reaches about y 0.3. That is the bottom at 0.15 plus three 0.05 rows,
  // so 0.299 hits and 0.31 misses.
  EXPECT_TRUE(d->HitTest(Vec2(0.3f, 0.299f)));
  EXPECT_FALSE(d->HitTest(Vec2(0.3f, 0.31f)));
  // Render lays out the option areas, so it must run before m_AreaPos is read.
  d->Render(false);
  // The third option starts at 0.15 + 2 x 0.05 = 0.25, indented 0.015 from the left edge at 0.2.
  EXPECT_NEAR(d->GetOption(2).m_AreaPos.y, 0.25f, 1e-6f);
  EXPECT_NEAR(d->GetOption(2).m_AreaPos.x, 0.2f + 0.015f, 1e-6f);
  // A release inside the third option's area picks it and fires "selected".
  const math::Vec2 at = d->GetOption(2).m_TextPos + Vec2(0.01f, 0.01f);
  EXPECT_TRUE(d->OnRelease(at, 0));
  EXPECT_FALSE(d->IsOpen());
  EXPECT_EQ(d->GetSelected(), 2);
  EXPECT_EQ(d->GetText(), "Three");
  EXPECT_EQ(uitest::Number("picked"), 1.0);
  EXPECT_EQ(ui::GetUIMan().GetCapture(), nullptr);
  // Closed, a release below the widget is not its business.
  EXPECT_FALSE(d->OnRelease(at, 0));
}

TEST_F(DropDownTest, DropButtonIsASquareAtTheRightEndAndFollowsMoves) {
  auto d = Load("{ Pos = {0.2, 0.1}, Size = {0.3, 0.05}, DropButton = 'drop.png', DropBG = 'bg.png', "
                "Options = { 'A' } }");
  // The button is a square of the widget's height, 0.05, ending at 0.2 + 0.3 = 0.5, so it starts
  // at x 0.45.
  EXPECT_NEAR(d->GetButtonPosition().x, 0.45f, 1e-6f);
  EXPECT_NEAR(d->GetButtonSize().y, 0.05f, 1e-6f);
  EXPECT_TRUE(d->HasImage());
  EXPECT_FALSE(d->OnRelease(Vec2(0.25f, 0.12f), 0));  // beside the button
  EXPECT_TRUE(d->OnRelease(Vec2(0.47f, 0.12f), 0));
  EXPECT_TRUE(d->IsOpen());
  EXPECT_TRUE(d->OnRelease(Vec2(0.47f, 0.12f), 0));  // the button again closes
  EXPECT_FALSE(d->IsOpen());
  d->SetPosition(Vec2(0.3f, 0.2f));
  // After the move, 0.3 + 0.3 - 0.05 gives 0.55.
  EXPECT_NEAR(d->GetButtonPosition().x, 0.55f, 1e-6f);
  EXPECT_NEAR(d->GetButtonPosition().y, 0.2f, 1e-6f);
}

TEST_F(DropDownTest, UIManagerClosesTheCapturedListOnAPressOutside) {
  const std::string dir = testenv::MakeTempDir("dropdown");
  testenv::WriteFile(dir + "/menu.ui", std::string("Panel = { Name = 'Menu', Size = {1, 1}, Children = { { Type = "
                                                   "'dropdown', ") +
                                           std::string(kThree).substr(1) + " } }");
  ui::UIManager& man = ui::GetUIMan();
  ui::UIWidget* panel = man.AddPanel(dir + "/menu.ui");
  ASSERT_NE(panel, nullptr);
  auto* d = static_cast<UIDropDown*>(panel->GetDropDownByName("choice"));
  ASSERT_NE(d, nullptr);
  const input::MouseButtonState left{0, 1, 1};
  man.ButtonDown(left, Vec2(0.3f, 0.12f));
  man.ButtonUp(left, Vec2(0.3f, 0.12f));
  ASSERT_TRUE(d->IsOpen());
  // A press outside the open list closes it and drops the capture without selecting anything, so
  // picked stays 0.
  man.ButtonDown(left, Vec2(0.9f, 0.9f));
  EXPECT_FALSE(d->IsOpen());
  EXPECT_EQ(man.GetCapture(), nullptr);
  EXPECT_EQ(uitest::Number("picked"), 0.0);
}

TEST_F(DropDownTest, SavedOptionsLoadBackInOrder) {
  auto d = Load("{ Options = { 'First', 'say \"hi\"', 'Last' }, CoversCompletely = true }");
  d->SetCurrentOption(2);
  const std::string saved = Saved(*d);
  // The flag is saved as 1, and DropButton is left out when none was set.
  EXPECT_NE(saved.find("CoversCompletely = 1,"), std::string::npos);
  EXPECT_EQ(saved.find("DropButton"), std::string::npos);
  auto again = Load(saved.substr(4));
  ASSERT_EQ(again->GetOptionCount(), 3);
  // The selection does not survive saving: the reloaded widget selects its first option.
  EXPECT_EQ(again->GetSelected(), 0);
  EXPECT_EQ(again->GetOriginalSelectedText(), "First");
  again->SetCurrentOption(1);
  EXPECT_EQ(again->GetOriginalSelectedText(), "say \"hi\"");
  // Saving the reloaded widget reproduces the same text, including the escaped quotes.
  EXPECT_EQ(Saved(*again), saved);
}

TEST_F(DropDownTest, CloneHasTheSameOptionsSelectionAndButton) {
  auto d = Load("{ Pos = {0.2, 0.1}, Size = {0.3, 0.05}, DropButton = 'drop.png', CoversCompletely = true, "
                "Options = { 'A', 'B' } }");
  d->SetCurrentOption(1);
  std::unique_ptr<ui::UIWidget> copy(d->Clone());
  auto* clone = static_cast<UIDropDown*>(copy.get());
  ASSERT_EQ(clone->GetOptionCount(), 2);
  EXPECT_EQ(clone->GetOriginalSelectedText(), "B");
  EXPECT_EQ(clone->GetButtonPosition().x, d->GetButtonPosition().x);
  // The clone does not carry CoversCompletely over, although the source has it set.
  EXPECT_FALSE(clone->GetCoversCompletely());
}

TEST_F(DropDownTest, ScriptsReachDropDownsAsDropDownWidget) {
  auto d = Load(kThree);
  std::unique_ptr<ui::UIWidget> root(uitest::MakeWidget(nullptr, "root", Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f)));
  UIDropDown* raw = d.release();
  root->AddChild(raw);
  uitest::SetGlobal("root", root.get());
  Do("dd = root:GetDropDownByName('choice') "
     "dd_type = dd:GetType() "
     "dd:AddOption('Four') "
     "dd:SetCurrentOptionFromText('Four') "
     "dd_sel = dd:GetSelected() "
     "dd_text = dd:GetSelectedText() "
     "dd:SetOpen(true) "
     "dd_open = dd:IsOpen() and 1 or 0");
  EXPECT_EQ(uitest::String("dd_type"), "dropdown");
  // 'Four' is appended after three options, so it gets index 3.
  EXPECT_EQ(uitest::Number("dd_sel"), 3.0);
  EXPECT_EQ(uitest::String("dd_text"), "Four");
  EXPECT_EQ(uitest::Number("dd_open"), 1.0);
  EXPECT_EQ(ui::GetUIMan().GetCapture(), nullptr);  // SetOpen takes no capture
}

}  // namespace
