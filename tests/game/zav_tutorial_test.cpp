// The tutorial driven headless: the whole walk from step 0 to 18 by the game's events, the
// pop-ups and spotlights each step shows, the skip question and skipping, clicks against the
// spotlight, the ring's timing and restoring a stored step.
#include "game/zav_tutorial.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/console.h"
#include "game/game_inventory.h"
#include "game/game_test_env.h"
#include "game/item_database.h"
#include "game/zav_vars.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The constructor of ZAVTutorial looks up this panel and its children, so the file must be
    // written before any tutorial is built.
    env.Write("ui/tutorial_popup.ui", R"(Panel = { Name = "tutorial_popup", Pos = {0, 0}, Size = {1, 0.3}, Children = {
        { Name = "main_panel", Pos = {0.2, 0.05}, Size = {0.6, 0.2}, Children = {
          { Name = "text_label", Pos = {0.25, 0.08}, Size = {0.5, 0.15} } } } } })");
    console::Console::GetInstance().Init("scripts/no_console_here.lua");
    // The popup, question and step helpers are replaced by recorders: each request is appended to
    // calls and each step told to the scripts to entered, so tests compare plain strings.
    console::Console::GetInstance().Do(
        "calls = '' function START_POPUP(n) calls = calls .. 'start:' .. n .. ';' end "
        "function END_POPUP(n) calls = calls .. 'end:' .. n .. ';' end "
        "function QueryYesNo(t, y, n) calls = calls .. 'ask:' .. t .. '|' .. y .. '|' .. n .. ';' end "
        "entered = '' function OnTutorialStep(s) entered = entered .. s .. ';' end");
    // Three of three collected is the whole lens that moves the lamp's step on; candle, with no
    // counts set, only triggers the skip question.
    key.Name = "ITEM_rm001_item_011";
    key.MaxQuantity = 3;
    key.CollectedCount = 3;
    candle.Name = "ITEM_rm001_item_008";
  }
  void TearDown() override { ui::GetUIMan().Shutdown(); }

  // What the popup helpers of the scripts do: the last request decides whether the panel shows.
  void ApplyPopupRequests(ZAVTutorial& t) {
    // Only the last start and end requests matter:
    // "start:tutorial_popup;end:tutorial_popup;start:tutorial_popup;" shows the panel because the
    // final start comes after the final end.
    const std::string calls = gametest::ConsoleString("calls");
    const size_t shown = calls.rfind("start:tutorial_popup"), hidden = calls.rfind("end:tutorial_popup");
    if (shown != std::string::npos && (hidden == std::string::npos || shown > hidden)) t.m_pPopupPanel->SetIsVisible(true);
    else if (hidden != std::string::npos) t.m_pPopupPanel->SetIsVisible(false);
    // Cleared so the next event's requests are not mixed with older ones.
    console::Console::GetInstance().Do("calls = ''");
  }
  static void Run(ZAVTutorial& t, float seconds) {
    // Fixed 0.05 s ticks; the small margin stops float drift from adding a tick, so 2.0 s is 40
    // ticks and 0.9 s is 18.
    for (float s = 0.0f; s < seconds - 1e-4f; s += 0.05f) t.Tick(0.05f);
  }

  gametest::Env env{"tutorial"};
  fakegfx::FakeGraphics gfx;
  ItemData key, candle;
};

TEST_F(TutorialTest, TheGuidedWalkFromStepZeroToEighteen) {
  ZAVTutorial t;
  ASSERT_NE(t.m_pTextLabel, nullptr);
  // Hidden so the first row's popup check starts from a known state.
  t.m_pPopupPanel->SetIsVisible(false);
  t.LoadStep();
  EXPECT_EQ(t.GetStep(), 0);
  // A corner point used for clicks that are meant to land on no spotlight target.
  const math::Vec2 far(0.01f, 0.99f);

  struct Row {
    const char* what;
    std::function<void()> event;
    int32_t step;
    bool popup;
    bool spot;
    const char* entered;  // the steps the game's scripts were told of
  };
  // x and y are copied into each closure; t is captured by reference and is still the live
  // tutorial when the row runs.
  auto click = [&](float x, float y) { return [&t, x, y] { t.OnClick(math::Vec2(x, y)); }; };
  // Each row: the event, then what shows once the spotlight has settled.
  const std::vector<Row> walk = {
      {"fairy talks", [&] { t.OnDialogueClosed("RM001_FAIRY_2A"); }, 1, false, false, "1;"},
      {"chest close-up shut", [&] { t.OnViewClosed("cu001_item001"); }, 2, false, true, "2;"},
      {"click on the chest", click(0.49f, 0.53f), 2, false, false, ""},
      {"chest opened", [&] { t.OnMinigameFinished("cu001_item001"); }, 3, false, false, "3;"},
      {"yes to the guide", [&] { t.SetStep(4); }, 4, true, true, "4;"},
      {"click on the desk", click(0.63f, 0.69f), 4, false, false, ""},
      {"desk close-up opens", [&] { t.OnViewOpened("cu001_item010"); }, 5, true, false, "5;"},
      {"pop-up clicked away", click(far.x, far.y), 6, false, false, "6;"},
      {"desk close-up shut", [&] { t.OnViewClosed("cu001_item010"); }, 7, false, true, "7;"},
      {"click on the lamp", click(0.762f, 0.575f), 8, false, false, "8;"},
      {"last part lands", [&] { t.OnItemArrived(&key); }, 9, false, true, "9;"},
      {"click on the desk again", click(0.63f, 0.69f), 9, false, false, ""},
      {"part used", [&] { t.OnItemUsed(&key); }, 10, true, false, "10;"},
      {"lock solved", [&] { t.OnMinigameFinished("CB001A"); }, 11, true, false, "11;"},
      {"pop-up clicked away", click(far.x, far.y), 12, false, true, "12;"},
      {"click on the shelf", click(0.1f, 0.43f), 12, false, false, ""},
      {"shelf close-up opens", [&] { t.OnViewOpened("cu001_item006"); }, 13, false, false, "13;"},
      {"shelf close-up shut", [&] { t.OnViewClosed("cu001_item006"); }, 14, false, false, "14;"},
      {"fairy talks again", [&] { t.OnDialogueClosed("rm001_fairy_3a"); }, 17, true, true, "17;"},
      {"any click", click(far.x, far.y), 17, false, false, ""},
      {"box close-up shut", [&] { t.OnViewClosed("cu001_item006b"); }, 18, false, false, "18;"},
  };
  // Each row fires its event, applies the popup requests it caused, then runs 2 s of ticks so the
  // ring has settled before the step, stored variable, popup, spotlight and announcements are
  // checked.
  for (const Row& row : walk) {
    SCOPED_TRACE(row.what);
    row.event();
    ApplyPopupRequests(t);
    Run(t, 2.0f);
    EXPECT_EQ(t.GetStep(), row.step);
    // The step is mirrored into kStepVar on every change, which is what lets another tutorial
    // restore it.
    EXPECT_EQ(ZAVVars::GetInt(ZAVTutorial::kStepVar), row.step);
    EXPECT_EQ(t.IsPopupVisible(), row.popup);
    EXPECT_EQ(t.m_bSpotlight, row.spot);
    EXPECT_EQ(gametest::ConsoleString("entered"), row.entered);
    // Reset per row: rows whose clicks do not change the step expect "", proving nothing was
    // announced.
    console::Console::GetInstance().Do("entered = ''");
  }
  EXPECT_EQ(t.m_pTextLabel->GetSourceText(), "TUTORIAL_TEXT_11");
  EXPECT_FLOAT_EQ(t.m_pPopupPanel->GetPosition().y, 0.4f);
  t.SetStep(ZAVTutorial::kFinished);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TutorialTest, TheSkipQuestionAndSkippingEndEverything) {
  ZAVTutorial t;
  // At step 2, an item that finishes nothing triggers the skip question, whose yes and no answers
  // are script strings calling back into the room.
  t.SetStep(2);
  t.OnItemArrived(&candle);
  EXPECT_EQ(gametest::ConsoleString("calls"),
            "ask:TUTORIAL_SKIP_TEXT|GetRoom():StartTutorial()|GetRoom():SkipTutorial();");
  t.SetStep(5);
  console::Console::GetInstance().Do("calls = ''");
  t.OnItemArrived(&candle);  // asked only in steps 2 and 3
  EXPECT_EQ(gametest::ConsoleString("calls"), "");

  t.SetStep(ZAVTutorial::kFinished);
  EXPECT_FALSE(t.IsActive());
  t.OnDialogueClosed("rm001_fairy_2a");
  t.OnMinigameFinished("cu001_item001");
  t.OnItemArrived(&key);
  // Once finished, SetStep(4) is ignored: the step stays kFinished, so the click below cannot
  // restart the tour.
  t.SetStep(4);
  t.OnClick(math::Vec2(0.63f, 0.69f));
  EXPECT_EQ(t.GetStep(), ZAVTutorial::kFinished);
  EXPECT_EQ(ZAVVars::GetInt(ZAVTutorial::kStepVar), ZAVTutorial::kFinished);
  EXPECT_FALSE(t.IsActive());
}

// Orders a player can take: the lens made whole before the lamp's step leaves the step as it is,
// while the fairy's two dialogues move the tour on at any step (the game's data chooses when they
// are heard under these names). Each row: the step, the event, the step after it.
TEST_F(TutorialTest, TheWholeLensCountsAtTheLampsStepOnlyAndTheDialoguesAtAnyStep) {
  struct Row {
    const char* what;
    int32_t from;
    std::function<void(ZAVTutorial&)> event;
    int32_t step;
  };
  const std::vector<Row> rows = {
      {"lens whole before the tour", 1, [&](ZAVTutorial& t) { t.OnItemArrived(&key); }, 1},
      {"lens whole at the question", 3, [&](ZAVTutorial& t) { t.OnItemArrived(&key); }, 3},
      {"lens whole at the lamp", 8, [&](ZAVTutorial& t) { t.OnItemArrived(&key); }, 9},
      {"greeted after the lock", 3, [](ZAVTutorial& t) { t.OnDialogueClosed("rm001_fairy_2a"); }, 1},
      {"greeted during the tour", 8, [](ZAVTutorial& t) { t.OnDialogueClosed("rm001_fairy_2a"); }, 1},
      {"notes told before the tour", 1, [](ZAVTutorial& t) { t.OnDialogueClosed("rm001_fairy_3a"); }, 17},
      {"notes told at the lamp", 8, [](ZAVTutorial& t) { t.OnDialogueClosed("rm001_fairy_3a"); }, 17},
      {"notes told at the shelf", 12, [](ZAVTutorial& t) { t.OnDialogueClosed("rm001_fairy_3a"); }, 17},
      {"notes told after the shelf", 14, [](ZAVTutorial& t) { t.OnDialogueClosed("rm001_fairy_3a"); }, 17},
      {"another dialogue", 12, [](ZAVTutorial& t) { t.OnDialogueClosed("rm001_fairy_3a_aside"); }, 12},
  };
  // A fresh tutorial per row, so no earlier row's step or spotlight leaks into the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ZAVTutorial t;
    t.SetStep(row.from);
    row.event(t);
    EXPECT_EQ(t.GetStep(), row.step);
  }

  // All three pieces in the bar before the lamp is shown: its step goes on to the frame's.
  ItemData lens;
  // The StringID is what the inventory is asked about when the step is set, and what SetItemUsed
  // names below.
  lens.StringID = "rm001_item_011";
  lens.Name = "ITEM_rm001_item_011";
  lens.MaxQuantity = 3;
  GameInventory& inventory = GameInventory::GetInstance();
  // The record is added before the counts change, yet the later counts still decide what
  // SetStep(8) does, as the two checks below show.
  ASSERT_TRUE(inventory.AddItemRecord(&lens, false, false));
  lens.CollectedCount = 2;
  ZAVTutorial t;
  // Two of three pieces: the lamp's step is kept.
  t.SetStep(8);
  EXPECT_EQ(t.GetStep(), 8);
  lens.CollectedCount = 3;
  console::Console::GetInstance().Do("entered = ''");
  // With all three, step 8 passes straight to 9 and only 9 is announced to the scripts.
  t.SetStep(8);
  EXPECT_EQ(t.GetStep(), 9);
  EXPECT_EQ(gametest::ConsoleString("entered"), "9;");  // the frame's step, told once
  EXPECT_EQ(ZAVVars::GetInt(ZAVTutorial::kStepVar), 9);
  EXPECT_TRUE(t.m_bSpotlight);
  inventory.SetItemUsed("rm001_item_011");
  // Once the lens is used it no longer counts, so the step stays at 8.
  t.SetStep(8);
  EXPECT_EQ(t.GetStep(), 8);
  // The inventory is a singleton; clearing it keeps the lens record out of later tests.
  inventory.Clear();
}

TEST_F(TutorialTest, ClicksOutsideTheSpotlightKeepItAndTheRingShrinksInTime) {
  ZAVTutorial t;
  t.m_pPopupPanel->SetIsVisible(false);
  t.SetStep(4);
  // Setting a spotlight step starts the ring at full radius 1.0, shrinking toward 0.06 while
  // m_bFastSpin is on.
  EXPECT_FLOAT_EQ(t.m_Radius, 1.0f);
  Run(t, 0.9f);
  EXPECT_GT(t.m_Radius, 0.06f);
  EXPECT_TRUE(t.m_bFastSpin);
  // 18 ticks are too few to arrive and 20 are enough.
  Run(t, 0.1f);  // 0.94 s: it has arrived
  EXPECT_FLOAT_EQ(t.m_Radius, 0.06f);
  EXPECT_FALSE(t.m_bFastSpin);

  const math::Vec2 outside(0.63f, 0.6f), inside(0.65f, 0.7f);
  EXPECT_FALSE(t.IsPointInSpotlight(outside));
  EXPECT_TRUE(t.IsPointInSpotlight(inside));
  // A click outside the ring leaves it closed around the target.
  t.OnClick(outside);
  EXPECT_FLOAT_EQ(t.m_TargetRadius, 0.06f);
  t.OnClick(inside);
  // A click inside opens the ring back to 1.0; the step itself does not change.
  EXPECT_FLOAT_EQ(t.m_TargetRadius, 1.0f);
  EXPECT_TRUE(t.IsActive());
  Run(t, 1.0f);
  // After the ring has opened, the spotlight is gone and the tutorial goes quiet at step 4.
  EXPECT_FALSE(t.m_bSpotlight);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(t.GetStep(), 4);
}

TEST_F(TutorialTest, AStoredStepIsRestoredWithoutItsSpotlight) {
  {
    ZAVTutorial t;
    // Step 9 lights the spotlight and stores the step; the tutorial is destroyed at the end of the
    // block while the stored step remains.
    t.SetStep(9);
    EXPECT_TRUE(t.m_bSpotlight);
  }
  ZAVTutorial next;  // the HUD of the next room
  // LoadStep brings back only the number; the spotlight is lit by SetStep, not by restoring.
  next.LoadStep();
  EXPECT_EQ(next.GetStep(), 9);
  EXPECT_FALSE(next.m_bSpotlight);
  // Step 3 has no text of its own, while step 16 shares text 10.
  EXPECT_EQ(ZAVTutorial::GetStepText(3), "missing text");
  EXPECT_EQ(ZAVTutorial::GetStepText(16), "TUTORIAL_TEXT_10");
}

}  // namespace
