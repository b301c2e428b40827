// The bedroom's tour scripts, played headless on the demo's own item table and room scripts: the
// opened chest searched, then holding the lens frame's lock, then empty; the lens in its frame
// counted as the lantern's; scripts that wait for a close-up to be left; the keeper's notes
// starting the fairy's dialogue; the texts of the tour's steps; and the tour's end at its last
// step.
#include <string>
#include <utility>

#include "game/demo_scripts_fixture.h"
#include "game/zav_dialogue.h"
#include "game/zav_game.h"
#include "game/zav_game_item.h"
#include "game/zav_game_ui.h"
#include "game/zav_tutorial.h"
#include "game/zav_vars.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

constexpr int32_t kCompleted = 23232323;
constexpr int32_t kLockVar = 200, kFrameVar = 205, kSearchedVar = 571, kNotesVar = 572, kStepVar = 25;

class BedroomTour : public gametest::DemoScriptsTest {
 protected:
  bool Enter(ZAVGame& world) { return DemoScriptsTest::Enter(world, "bedroom"); }
  // Frames of the world and of the interface, whose delayed scripts time the tour's texts.
  void Play(ZAVGame& world, float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.05f) {
      Frames(world, 1);
      ui::GetUIMan().Update(0.05f);
    }
  }
  // The words the info bar shows (the world keeps the last it was asked for).
  static std::string Bar(const ZAVGame& world) { return world.m_pUI ? world.m_pUI->GetInfoBarText() : std::string(); }
  static std::string RecordOf(const ZAVGame& world, const std::string& item) {
    const ZAVGameItem* found = world.FindItem(item);
    return found && found->m_pItemData ? found->m_pItemData->StringID : std::string();
  }
};

TEST_F(BedroomTour, TheOpenedChestIsSearchedThenHoldsTheLensFrameThenIsEmpty) {
  {
    ZAVGame world;  // the lock not solved yet: the closed chest
    ASSERT_TRUE(Enter(world));
    EXPECT_NE(world.FindItem("rm001_chest"), nullptr);
    ASSERT_NE(world.FindItem("rm001_chest_open"), nullptr);
    EXPECT_FALSE(world.FindItem("rm001_chest_open")->IsEnabled());
  }
  ZAVVars::SetInt(kLockVar, kCompleted);
  {
    ZAVGame world;
    ASSERT_TRUE(Enter(world));
    EXPECT_EQ(world.FindItem("rm001_chest"), nullptr);
    ZAVGameItem* chest = world.FindItem("rm001_chest_open");
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->IsEnabled());
    EXPECT_EQ(RecordOf(world, "rm001_chest_open"), "rm001_chest_open");

    Click(world, Centre(chest));  // its inside opens, and from then on it holds the frame
    EXPECT_TRUE(world.IsCloseUpShowing());
    EXPECT_EQ(ZAVVars::GetInt(kSearchedVar), 1);
    EXPECT_EQ(RecordOf(world, "rm001_chest_open"), "rm001_chest_frame");
    EXPECT_NE(chest->m_pItemData->SelectScript.find("combination[cb001a]"), std::string::npos);
    world.CloseCloseUp();
  }
  {
    ZAVGame world;  // the next visit finds the frame; solved, the chest is empty
    ASSERT_TRUE(Enter(world));
    EXPECT_EQ(RecordOf(world, "rm001_chest_open"), "rm001_chest_frame");
    ZAVVars::SetInt(kFrameVar, kCompleted);
    console::Console::GetInstance().Do("RestoreChest()");
    EXPECT_EQ(RecordOf(world, "rm001_chest_open"), "rm001_chest_empty");
    Click(world, Centre(world.FindItem("rm001_chest_open")));
    EXPECT_EQ(world.GetInfoBarText(), "TEXT_rm001_chest_empty");
  }
}

// The lens put into its frame counts as the lantern's: the lantern then waits for its oil only.
TEST_F(BedroomTour, TheLensInItsFrameLeavesTheLanternWaitingForItsOil) {
  ZAVVars::SetInt(600, 3);
  inventory.AddItemByName("rm001_item_008", false, false);
  EXPECT_FALSE(LuaTrue("IsLanternReady()"));  // the lens is neither in the bar nor in its frame
  ZAVVars::SetInt(kFrameVar, kCompleted);
  EXPECT_FALSE(LuaTrue("IsLanternReady()"));  // no oil yet
  inventory.AddItemByName("rm002_oilcan", false, false);
  EXPECT_TRUE(LuaTrue("IsLanternReady()"));
}

// A function waits for a close-up to be left: called at once when its item is not in the world,
// else later; no tries left, it gives up. The tour's end acts at its last step only.
TEST_F(BedroomTour, ScriptsWaitForTheCloseUpToBeLeftAndTheTourEndsAtItsLastStep) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world));
  console::Console& console = console::Console::GetInstance();
  console.Do("CALLS = 0; function CountCall() CALLS = CALLS + 1 end");
  console.Do("WhenCloseUpLeft('cu001_notes', 'CountCall', 3)");
  EXPECT_TRUE(LuaTrue("CALLS == 1"));
  console.Do("WhenCloseUpLeft('rm001_candle', 'CountCall', 3)");  // still showing: asked later
  console.Do("WhenCloseUpLeft('cu001_notes', 'CountCall', 0)");
  EXPECT_TRUE(LuaTrue("CALLS == 1"));

  ZAVVars::SetInt(kStepVar, 17);
  console.Do("EndTutorialTour()");
  EXPECT_NE(world.GetInfoBarText(), "TUTORIAL_TEXT_12");
  ZAVVars::SetInt(kStepVar, 18);
  console.Do("EndTutorialTour()");
  EXPECT_EQ(world.GetInfoBarText(), "TUTORIAL_TEXT_12");
  EXPECT_EQ(ZAVVars::GetInt(kStepVar), 19);
}

// Each spotlight of the tour lies on what it asks the player to click: the middle of that item is
// inside the spotlight's circle.
TEST_F(BedroomTour, EachSpotlightOfTheTourLiesOnTheItemItPointsAt) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world));
  ZAVTutorial tutorial;
  const struct {
    int32_t step;
    const char* item;
  } spots[] = {{2, "rm001_key_hook"}, {4, "rm001_chest_open"}, {7, "rm001_lamp"},
               {9, "rm001_chest_open"}, {12, "rm001_shelf"}, {17, "rm001_window"}};
  for (const auto& spot : spots) {
    const ZAVGameItem* item = world.FindItem(spot.item);
    ASSERT_NE(item, nullptr) << spot.item;
    tutorial.SetStep(spot.step);
    EXPECT_TRUE(tutorial.IsPointInSpotlight(Centre(item))) << "step " << spot.step << ": " << spot.item;
  }
}

// The tour's spotlights on the lamp, the lens frame and the shelf show their texts in the
// tutorial's pop-up as their steps begin, without running anything between the steps; at the
// tour's end the pop-up tells of the fairy's button, then, once closed, of the journal.
TEST_F(BedroomTour, TheTourTellsWhatItsSpotlightsAndTheHudsButtonsAreFor) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world));
  ui::UIWidget* popup = ui::GetUIMan().GetPanel("tutorial_popup");
  ASSERT_NE(popup, nullptr);
  ui::UIWidget* label = popup->GetWidgetByName("text_label");
  ASSERT_NE(label, nullptr);
  ZAVTutorial* tutorial = world.GetTutorial();
  ASSERT_NE(tutorial, nullptr);
  const auto frames = [&] {
    for (int i = 0; i < 10; ++i) {
      Frames(world, 1);
      ui::GetUIMan().Update(0.05f);
    }
  };
  for (const auto& [step, text] :
       {std::pair{7, "TUTORIAL_TEXT_3"}, std::pair{9, "TUTORIAL_TEXT_4"}, std::pair{12, "TUTORIAL_TEXT_7"}}) {
    popup->SetIsVisible(false);
    tutorial->SetStep(step);
    frames();
    EXPECT_TRUE(popup->GetIsVisible()) << step;
    EXPECT_EQ(label->GetSourceText(), text) << step;
  }
  // Between its steps the tour runs nothing through the console: the F11 console keeps its lines.
  popup->SetIsVisible(false);
  tutorial->SetStep(13);
  console::Console::GetInstance().Print("-- quiet");
  frames();
  frames();
  EXPECT_EQ(console::Console::GetInstance().GetLines().back(), "-- quiet");
  popup->SetIsVisible(false);
  tutorial->SetStep(18);
  console::Console::GetInstance().Do("EndTutorialTour()");
  frames();
  EXPECT_TRUE(popup->GetIsVisible());
  EXPECT_EQ(label->GetSourceText(), "TUTORIAL_TEXT_9");
  popup->SetIsVisible(false);
  frames();
  EXPECT_TRUE(popup->GetIsVisible());
  EXPECT_EQ(label->GetSourceText(), "TUTORIAL_TEXT_10");
}

// The fairy's greeting and her dialogue on the keeper's notes move the tutorial on only where the
// tour waits for them: elsewhere the demo has her say the same lines under other names.
TEST_F(BedroomTour, TheFairysDialoguesMoveTheTourOnlyWhereItWaitsForThem) {
  const struct {
    const char* what;
    int32_t step;
    bool notes;
    int32_t after;
  } rows[] = {
      {"greeting at the start", 0, false, 1},     {"greeting before the question", 3, false, 3},
      {"greeting at the lamp", 8, false, 8},      {"notes before the tour", 0, true, 0},
      {"notes at the lamp", 8, true, 8},          {"notes at the shelf", 13, true, 17},
      {"notes after the tour", 19, true, 19},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ZAVVars::SetInt(kNotesVar, 0);
    ZAVVars::SetInt(kStepVar, row.step);
    ZAVGame world;
    ASSERT_TRUE(Enter(world));
    ZAVTutorial* tutorial = world.GetTutorial();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->GetStep(), row.step);
    if (row.notes) console::Console::GetInstance().Do("ReadKeeperNotes()");  // no close-up open: at once
    else Click(world, Centre(world.FindItem("rm001_fairy")));
    ASSERT_TRUE(world.IsDialogueOpen());
    delete world.m_pDialogue;  // heard out
    world.m_pDialogue = nullptr;
    EXPECT_EQ(tutorial->GetStep(), row.after);
  }
}

// A step of the tour that waits for the player keeps its words on the info bar once its ring and
// pop-up are gone (a click that ended the ring, a close-up or minigame left, the room come back
// to), and takes them away when the step is done; the steps in a close-up say nothing there.
TEST_F(BedroomTour, EveryWaitingStepKeepsItsWordsOnceItsRingIsGone) {
  const struct {
    int32_t step;
    const char* words;
  } rows[] = {{4, "TUTORIAL_BAR_4"},   {8, "TUTORIAL_BAR_8"},   {9, "TUTORIAL_BAR_9"}, {12, "TUTORIAL_BAR_12"},
              {13, ""},                {14, "TUTORIAL_BAR_14"}, {17, "TUTORIAL_TEXT_11"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.step);
    ZAVVars::SetInt(kNotesVar, 0);
    ZAVGame world;
    ASSERT_TRUE(Enter(world));
    world.SetInfoBarText("", false, true);
    ZAVTutorial* tutorial = world.GetTutorial();
    ASSERT_NE(tutorial, nullptr);
    tutorial->SetStep(row.step);
    Play(world, 1.5f);
    if (tutorial->IsPopupVisible()) {
      EXPECT_EQ(Bar(world), "");  // the pop-up says it
      tutorial->OnClick(tutorial->m_Centre);  // the ring ends with its pop-up
    }
    tutorial->m_bSpotlight = false;
    Play(world, 1.5f);
    EXPECT_EQ(Bar(world), row.words);
  }
  // Step 14 waits for the notes: read, their dialogue comes instead of the words.
  ZAVGame world;
  ASSERT_TRUE(Enter(world));
  world.GetTutorial()->SetStep(14);
  Play(world, 1.5f);
  ASSERT_EQ(Bar(world), "TUTORIAL_BAR_14");
  ZAVVars::SetInt(kNotesVar, 1);
  Play(world, 1.5f);
  EXPECT_NE(Bar(world), "TUTORIAL_BAR_14");
}

// The lens frame's step: another item dropped on the chest ends the ring and opens the frame's
// lock; once the lock is left without the lens, the step's words are on the info bar.
TEST_F(BedroomTour, TheFramesStepHasItsWordsAfterAWrongItemOpenedTheLock) {
  ZAVVars::SetInt(kLockVar, kCompleted);
  ZAVVars::SetInt(kSearchedVar, 1);
  inventory.AddItemByName("rm001_item_008", false, false);
  ZAVGame world;
  ASSERT_TRUE(Enter(world));
  ZAVTutorial* tutorial = world.GetTutorial();
  tutorial->SetStep(9);
  Play(world, 1.5f);
  ASSERT_TRUE(tutorial->IsPopupVisible());
  Drop(world, "rm001_item_008", Centre(world.FindItem("rm001_chest_open")));
  ASSERT_TRUE(world.IsMinigameRunning());
  EXPECT_FALSE(tutorial->IsPopupVisible());
  world.EndMinigame();
  world.CancelDrag();
  world.OnMouseMove(Centre(world.FindItem("rm001_chest_open")), math::Vec2(0.3f, 0.7f));  // off the chest
  Play(world, 2.0f);
  EXPECT_EQ(tutorial->GetStep(), 9);
  EXPECT_EQ(Bar(world), "TUTORIAL_BAR_9");
}

// The keeper's notes read: the fairy's dialogue about them starts once the shelf is left, once.
TEST_F(BedroomTour, TheKeepersNotesStartTheFairysDialogueOnce) {
  ZAVGame world;
  ASSERT_TRUE(Enter(world));
  console::Console::GetInstance().Do("ReadKeeperNotes()");  // no close-up open: at once
  EXPECT_EQ(ZAVVars::GetInt(kNotesVar), 1);
  EXPECT_TRUE(world.IsDialogueOpen());
  EXPECT_TRUE(LuaTrue("(function() local n = 0; local s = StartDialogue; StartDialogue = function() n = n + 1 end;"
                      " ReadKeeperNotes(); StartDialogue = s; return n == 0 end)()"));
}

// The prompt box of the game's scripts takes the caption, the text and the OK script, as the
// tripeaks table and the generic pop-up hand them over.
TEST_F(BedroomTour, ThePromptBoxTakesCaptionTextAndOKScript) {
  console::Console& console = console::Console::GetInstance();
  console.Do("PopupManager = { CreatePrompt = function(c, t, b, s) PROMPTED = c .. '|' .. t .. '|' .. b .. '|' .. s end }");
  console.Do("CreatePrompt('RESHUFFLE_PROMPT', 'NO_RESHUFFLE_LEFT_TEXT', '')");
  EXPECT_TRUE(LuaTrue("PROMPTED == 'RESHUFFLE_PROMPT|NO_RESHUFFLE_LEFT_TEXT|OK|'"));
  console.Do("START_GENERIC_POPUP('NO_HINT')");
  EXPECT_TRUE(LuaTrue("PROMPTED == 'NO_HINT|NO_HINT_TXT|OK|'"));
}

}  // namespace
