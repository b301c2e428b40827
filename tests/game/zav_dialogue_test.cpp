// The dialogue pop-up driven headless: the portrait's slide, pages turned by clicks, the end
// scripts of a chain queued in order once the portrait has left, and the story table.
#include "game/zav_dialogue.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/console.h"
#include "game/game_test_env.h"
#include "gameflow/game_flow_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

class DialogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Write("infos/story_data.lua", R"lua(
      STORY_DATA = {
        { Name = "one", Text = "T1", NextText = "two", Portrait = "fairy.png", EndScript = "First()" },
        { Name = "two", Text = "T2", NextText = "three", Portrait = "fairy.png" },
        { Name = "three", Text = "T3", Portrait = "keeper.png", EndScript = "Third()" },
        { Name = "single", Text = "S", Portrait = "fairy.png", EndScript = "Single()" },
        { Name = "lost", Text = "L", NextText = "nowhere", Portrait = "fairy.png", EndScript = "Lost()" },
        { Name = "one", Text = "duplicate" },
        { Text = "nameless" },
      })lua");
    env.Write("ui/cutscene_ui.ui", R"(Panel = { Name = "cutscene_ui", Size = {1, 1}, Children = {
        { Name = "TextPanel", Pos = {0.3, 0.6}, Size = {0.6, 0.3}, Children = {
          { Name = "TextContent", Pos = {0.32, 0.62}, Size = {0.5, 0.2} } } },
        { Name = "Portrait", Pos = {0.05, 0.5}, Size = {0.25, 0.4} },
        { Name = "ParticlePanel", Pos = {0.3, 0.6}, Size = {0.6, 0.3} } } })");
    ASSERT_TRUE(ZAVCutsceneData::GetInstance().Load());
    console::Console::GetInstance().Init("scripts/no_console_here.lua");
    // END_POPUP only appends "end:<panel>;" to a Lua string, so a test can read when a panel was
    // closed.
    console::Console::GetInstance().Do("popups = '' function END_POPUP(n, w) popups = popups .. 'end:' .. n .. ';' end");
    // Clearing every tagged script here and in TearDown means Scripts() lists only what the
    // current test queued.
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  }
  void TearDown() override {
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
    // Shutting the panel manager down makes the next dialogue read its layout file again, which
    // the last test relies on after rewriting it.
    ui::GetUIMan().Shutdown();
  }
  // Frames of 0.1 s until the state is reached (at most 5 s).
  static void RunUntil(ZAVCutscene& d, int32_t state) {
    // No state equals -1, so RunUntil(d, -1) runs until the dialogue is done or 50 frames have
    // passed.
    for (int i = 0; i < 50 && d.m_State != state && !d.IsDone(); ++i) d.Update(0.1f);
  }
  static std::vector<std::string> Scripts() {
    std::vector<std::string> out;
    for (const auto& s : gameflow::GameFlowManager::GetInstance().GetDelayedScripts()) out.push_back(s.m_Script);
    return out;
  }

  gametest::Env env{"dialogue"};
  fakegfx::FakeGraphics gfx;
};

TEST_F(DialogueTest, TheTableKeepsTheFirstRecordOfANameAndDropsNamelessOnes) {
  const ZAVCutsceneData& data = ZAVCutsceneData::GetInstance();
  // Seven entries minus the duplicate "one" and the nameless one leave 5; the lookup ignores case
  // and returns the first "one", whose text is T1.
  EXPECT_EQ(data.Count(), 5u);
  ASSERT_NE(data.Find("ONE"), nullptr);
  EXPECT_EQ(data.Find("one")->Text, "T1");
  EXPECT_EQ(data.Find("nowhere"), nullptr);
  EXPECT_EQ(data.Find(""), nullptr);
}

// The first frame loads T1 in kOpening, and the second starts kSlidingIn and queues the popup
// effect. Each click at kReading follows NextText. A click on the last record starts kSlidingOut
// and calls END_POPUP at once. End scripts wait for RunEndScripts.
TEST_F(DialogueTest, AChainPagesOnClicksAndQueuesItsEndScriptsInOrderAfterThePortraitLeft) {
  ZAVCutscene d("one", nullptr);
  ASSERT_NE(d.m_pPortrait, nullptr);
  const math::Vec2 rest(0.05f, 0.5f);
  EXPECT_FLOAT_EQ(d.m_PortraitRest.x, rest.x);
  EXPECT_FLOAT_EQ(d.m_pPortrait->GetPosition().x, -0.25f);  // just off the left edge

  d.Update(0.1f);  // the first record shows
  EXPECT_EQ(d.m_pTextContent->GetSourceText(), "T1");
  EXPECT_EQ(d.m_State, ZAVCutscene::kOpening);
  d.Update(0.1f);
  EXPECT_EQ(d.m_State, ZAVCutscene::kSlidingIn);
  EXPECT_EQ(Scripts(), std::vector<std::string>{"ADD_POPUP_EFFECT(\"cutscene_ui\",\"TextPanel\")"});
  d.MouseButtonPressed(0, math::Vec2(0.5f, 0.5f));  // ignored while sliding in
  EXPECT_EQ(d.m_pCurrentStory->Name, "one");

  RunUntil(d, ZAVCutscene::kReading);
  EXPECT_EQ(d.m_pPortrait->GetPosition().x, rest.x);
  d.MouseButtonPressed(0, math::Vec2(0.5f, 0.5f));
  EXPECT_EQ(d.m_pTextContent->GetSourceText(), "T2");
  d.MouseButtonPressed(0, math::Vec2(0.5f, 0.5f));
  EXPECT_EQ(d.m_pTextContent->GetSourceText(), "T3");
  EXPECT_EQ(gametest::ConsoleString("popups"), "");
  d.MouseButtonPressed(0, math::Vec2(0.5f, 0.5f));
  EXPECT_EQ(d.m_State, ZAVCutscene::kSlidingOut);
  EXPECT_EQ(gametest::ConsoleString("popups"), "end:cutscene_ui;");

  // Drops the queued popup effect so the later check sees only end scripts.
  gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  RunUntil(d, -1);
  ASSERT_TRUE(d.IsDone());
  EXPECT_FLOAT_EQ(d.m_pPortrait->GetPosition().x, -d.m_pPortrait->GetSize().x);
  EXPECT_TRUE(Scripts().empty());  // the owner runs them
  d.RunEndScripts();
  // Record "two" has no EndScript, so a three-record chain queues two scripts, in chain order.
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"First()", "Third()"}));
}

// While sliding out the panel stays visible; the destructor hides it and puts the portrait back at
// its layout x.
TEST_F(DialogueTest, ARecordWithoutNextTextClosesOnTheFirstClickAndTheDestructorRestoresThePanel) {
  ui::UIWidget* panel = nullptr;
  {
    ZAVCutscene d("single", nullptr);
    panel = d.m_pPanel;
    RunUntil(d, ZAVCutscene::kReading);
    d.MouseButtonPressed(0, math::Vec2(0.1f, 0.1f));
    EXPECT_EQ(d.m_State, ZAVCutscene::kSlidingOut);
    EXPECT_TRUE(panel->GetIsVisible());
  }
  EXPECT_FALSE(panel->GetIsVisible());
  EXPECT_FLOAT_EQ(panel->GetWidgetByName("Portrait")->GetPosition().x, 0.05f);
}

// A chain that names a missing record, and a dialogue without its panel, still end.
TEST_F(DialogueTest, DialoguesThatCannotBeShownEndInsteadOfHoldingTheRoom) {
  {
    // The first click follows NextText to "nowhere" and leaves no current record; the second click
    // closes. RunEndScripts still queues the first record's Lost().
    ZAVCutscene d("lost", nullptr);
    RunUntil(d, ZAVCutscene::kReading);
    d.MouseButtonPressed(0, math::Vec2(0.1f, 0.1f));
    EXPECT_EQ(d.m_pCurrentStory, nullptr);
    d.MouseButtonPressed(0, math::Vec2(0.1f, 0.1f));  // logs and closes
    RunUntil(d, -1);
    EXPECT_TRUE(d.IsDone());
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
    d.RunEndScripts();
    EXPECT_EQ(Scripts(), std::vector<std::string>{"Lost()"});
  }
  gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  ui::GetUIMan().Shutdown();
  // With no panel the dialogue has no portrait and ends on its first update. RunEndScripts still
  // queues the whole chain's end scripts although no page was shown.
  env.Write("ui/cutscene_ui.ui", "Panel = nil");
  ZAVCutscene bare("one", nullptr);
  EXPECT_EQ(bare.m_pPortrait, nullptr);
  bare.Update(0.1f);
  EXPECT_TRUE(bare.IsDone());
  bare.RunEndScripts();
  EXPECT_EQ(Scripts(), (std::vector<std::string>{"First()", "Third()"}));
}

}  // namespace
