// The credits screen: lines from "scripts/credits.lua" handed to 17 rising widgets, one entering
// every 7/17 s, headings highlighted, the lines repeating; missing files and widgets.
#include "gameflow/credit_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/log.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

using testenv::LogCapture;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kHighlight = 0xFFFFFF7Fu;  // (1, 1, 0.5, 1)

// A panel with the line widgets "Credits0" .. "Credits<count - 1>" inside a box at y 0.1.
std::string CreditsPanel(int count) {
  std::string s = "Panel = { Name = 'Credits', Children = { { Name = 'Box', Pos = { 0.2, 0.1 }, Children = {";
  for (int i = 0; i < count; ++i)
    s += " { Name = 'Credits" + std::to_string(i) + "', Pos = { 0.1, 0.5 }, Size = { 0.5, 0.05 }, Text = 'old' },";
  return s + " } } } }\n";
}

// Lua source of a credits table of n lines "L0", "L1", ...
std::string Lines(int n) {
  std::string s = "CREDITS = {";
  for (int i = 0; i < n; ++i) s += " 'L" + std::to_string(i) + "',";
  return s + " }\n";
}

class CreditStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    const std::string dir = testenv::MakeTempDir("credits");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_TRUE(console::Console::GetInstance().Init(testenv::Fixture("console/console.lua")));
    console::Console::GetInstance().SetEcho(false);
    testenv::WriteFile("ui/credits.lua", "BGScene = {}\n");
  }
  void TearDown() override {
    if (ui::UIWidget* panel = ui::GetUIMan().GetPanel("Credits")) ui::GetUIMan().RemovePanel(panel, true);
  }

  static void Setup(int widgets, const std::string& credits) {
    testenv::WriteFile("ui/credits.ui", CreditsPanel(widgets));
    testenv::WriteFile("scripts/credits.lua", credits);
  }
  static const CreditState::Slot& SlotAt(const CreditState& s, int i) { return s.GetSlots()[size_t(i)]; }
  static std::string TextAt(const CreditState& s, int i) { return SlotAt(s, i).widget->GetText(); }
  // y of the line relative to the panel's box.
  static float YAt(const CreditState& s, int i) { return SlotAt(s, i).widget->GetRelativePosition().y; }

  fakegfx::FakeGraphics g;
};

TEST_F(CreditStateTest, LinesAreReadWithHeadingsNumbersAndGapsAndRepeatDownTheScreen) {
  Setup(17, "CREDITS = { '*Story', 'Ann', 7, { 'skipped' }, '', '*', true }\n");
  CreditState state(nullptr);
  EXPECT_TRUE(state.Enter());
  const std::vector<CreditLine>& lines = state.GetLines();
  ASSERT_EQ(lines.size(), 5u);  // the table and the boolean are left out
  struct Expect {
    const char* text;
    bool highlighted;
  };
  const Expect expected[] = {{"Story", true}, {"Ann", false}, {"7", false}, {"", false}, {"", true}};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, expected[i].text) << i;
    EXPECT_EQ(lines[i].highlighted, expected[i].highlighted) << i;
  }
  // Fewer lines than widgets: slot i shows line i modulo 5, highlighted in pale yellow.
  for (int i = 0; i < 17; ++i) {
    const Expect& e = expected[i % 5];
    EXPECT_EQ(TextAt(state, i), e.text) << i;
    EXPECT_EQ(SlotAt(state, i).widget->GetTextColor(), e.highlighted ? kHighlight : kWhite) << i;
    EXPECT_FLOAT_EQ(YAt(state, i), 1.0f) << i;
    EXPECT_FLOAT_EQ(SlotAt(state, i).widget->GetRelativePosition().x, 0.0f) << i;
  }
  EXPECT_EQ(state.GetNextLine(), 17 % 5);
  EXPECT_TRUE(state.Exit());
  EXPECT_EQ(state.GetNextLine(), 0);
}

TEST_F(CreditStateTest, LinesRiseOverSevenSecondsAndEnterOneEverySeventeenthOfThat) {
  Setup(17, Lines(20));
  CreditState state(nullptr);
  ASSERT_TRUE(state.Enter());
  EXPECT_EQ(TextAt(state, 0), "L0");
  EXPECT_EQ(TextAt(state, 16), "L16");

  // The first update fills the screen: slot i at about i/17; slot 0, out of time, takes L17.
  state.Update(0.001f);
  EXPECT_EQ(TextAt(state, 0), "L17");
  EXPECT_NEAR(YAt(state, 0), 1.0f, 0.001f);
  for (int i = 1; i < 17; ++i) EXPECT_NEAR(YAt(state, i), float(i) / 17.0f, 0.001f) << i;
  EXPECT_FLOAT_EQ(SlotAt(state, 0).widget->GetRelativePosition().x, 0.0f);

  // Every 7/17 s the slot reaching the top goes back to the bottom with the next line; the
  // others rise at one screen in 7 s.
  state.Update(7.0f / 17.0f);
  EXPECT_EQ(TextAt(state, 1), "L18");
  EXPECT_NEAR(YAt(state, 1), 1.0f, 0.002f);
  EXPECT_EQ(TextAt(state, 2), "L2");
  EXPECT_NEAR(YAt(state, 0), 16.0f / 17.0f, 0.002f);
  state.Update(7.0f / 17.0f);
  EXPECT_EQ(TextAt(state, 2), "L19");
  state.Update(7.0f / 17.0f);
  EXPECT_EQ(TextAt(state, 3), "L0");  // after the last line the first comes again

  // A long frame moves each slot past its end once only: one new line each, no more.
  const int before = state.GetNextLine();
  state.Update(30.0f);
  EXPECT_EQ(state.GetNextLine(), (before + 17) % 20);
  for (int i = 0; i < 17; ++i) EXPECT_NEAR(YAt(state, i), 1.0f, 0.001f) << i;

  // Every Enter reads the file again and starts over.
  testenv::WriteFile("scripts/credits.lua", Lines(2));
  state.Exit();
  ASSERT_TRUE(state.Enter());
  EXPECT_EQ(state.GetLines().size(), 2u);
  EXPECT_EQ(TextAt(state, 0), "L0");
  EXPECT_EQ(TextAt(state, 3), "L1");
}

TEST_F(CreditStateTest, MissingFilesTablesAndWidgets) {
  LogCapture log;
  // No credits file: logged, nothing scrolls.
  Setup(17, "");
  std::remove("scripts/credits.lua");
  {
    CreditState state(nullptr);
    EXPECT_FALSE(state.Enter());
    EXPECT_TRUE(log.Has("Unable to load Credits !"));
    for (int i = 0; i < 17; ++i) EXPECT_EQ(SlotAt(state, i).widget, nullptr);
    EXPECT_TRUE(state.Update(1.0f));
  }
  TearDown();

  // No table and only three widgets: the others' slots stay idle, the panel's texts stay.
  Setup(3, "CREDITS = 'not a table'\n");
  CreditState state(nullptr);
  EXPECT_TRUE(state.Enter());
  EXPECT_TRUE(state.GetLines().empty());
  EXPECT_NE(SlotAt(state, 2).widget, nullptr);
  EXPECT_EQ(SlotAt(state, 3).widget, nullptr);
  state.Update(0.5f);
  EXPECT_EQ(TextAt(state, 2), "old");
  EXPECT_NEAR(YAt(state, 2), 2.0f / 17.0f - 0.5f / 7.0f, 0.001f);
  EXPECT_EQ(log.Count("Unable to load Credits !"), 1);
}

}  // namespace
