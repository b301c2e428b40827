// A picture story over the room: the game state borrows the "story" state's player, holds the
// world and the play clock, fades the skip button in after five seconds, refuses to save, and
// ends the story after its last page (a final page of the game opens the credits).
#include <gtest/gtest.h>

#include <string>

#include "foundation/console.h"
#include "game/game_test_env.h"
#include "game/zav_game.h"
#include "game/zav_game_state.h"
#include "game/zav_cutscene_fmv_state.h"
#include "game/zav_vars.h"
#include "gameflow/cutscene.h"
#include "gameflow/game_flow_manager.h"
#include "support/fake_graphics.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// The states hold widgets of the panels: they go before the panel manager's own exit.
class ClearStatesAtEnd : public ::testing::Environment {
 public:
  void TearDown() override { gameflow::GameFlowManager::GetInstance().ClearStates(); }
};
::testing::Environment* const kClearStates = ::testing::AddGlobalTestEnvironment(new ClearStatesAtEnd);

class GameStateStoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.Write("ui/story.ui",
              "Panel = { Name = 'story', Children = {"
              " { Name = 'story_controls', Children = { { Name = 'btn_left' }, { Name = 'btn_right' } } },"
              " { Name = 'btn_skip', Pos = { 0.8, 0.9 }, Size = { 0.1, 0.05 } } } }\n");
    env.Write("ui/story.lua", "BGScene = {}\n");
    env.Write("cutscene/a.lua", "BGScene = {}\n");
    env.Write("infos/cutscene.lua",
              "cutscene = {\n"
              " { Name = 'intro', BGScene = 'a', SceneDuration = 60, Next = 'END' },\n"
              " { Name = 'ending', BGScene = 'a', SceneDuration = 60, Next = 'THEME_F_000' },\n"
              " { Name = 'THEME_F_000', BGScene = 'a', SceneDuration = 60, Prev = 'ending', Next = 'END' },\n"
              "}\n");
    env.Write("rooms/empty.lua", "Layers = {}\n");
    env.Write("infos/items.lua", "ITEMS = {}\n");
    env.Write("console.lua", "-- no scripts\n");
    ASSERT_TRUE(console::Console::GetInstance().Init(env.dir + "/console.lua"));
    story = dynamic_cast<ZAVCutSceneFMVState*>(flow().Find("story"));
    if (!story) story = static_cast<ZAVCutSceneFMVState*>(flow().AddState("story", new ZAVCutSceneFMVState(nullptr, "ui/story.ui", "", "")));
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(story->Enter());
    gameflow::GameFlowManager::GetInstance().CancelTaggedScripts("");
  }
  void TearDown() override { flow().CancelAllDelayScripts("GoToState(\"credits\")"); }

  static gameflow::GameFlowManager& flow() { return gameflow::GameFlowManager::GetInstance(); }
  static bool Queued(const std::string& text) {
    for (const auto& s : flow().GetDelayedScripts())
      if (s.m_Script == text) return true;
    return false;
  }
  static void Release(ZAVGameState& state) {
    input::MouseButtonState button;
    state.ButtonUp(button, math::Vec2(0.5f, 0.3f));
  }
  // Runs the state until the story's page has settled.
  static void Settle(ZAVGameState& state) {
    for (int i = 0; i < 10; ++i) state.Update(0.1f);
  }

  gametest::Env env{"game_state_story"};
  ZAVCutSceneFMVState* story = nullptr;  // owned by the flow manager
};

TEST_F(GameStateStoryTest, AStoryHoldsTheRoomShowsSkipAfterFiveSecondsAndTheLastPageOpensTheCredits) {
  ZAVGameState state(nullptr);
  state.Enter();
  ui::UIWidget* skip = state.GetSkipButton();
  ASSERT_NE(skip, nullptr);
  EXPECT_FALSE(skip->GetIsVisible());
  state.LoadLevelNow("rooms/empty.lua");
  ASSERT_NE(state.GetWorld(), nullptr);

  state.StartPictureCutscene("ending");
  ASSERT_TRUE(state.IsStoryShowing());
  EXPECT_FALSE(state.CanSave());
  EXPECT_EQ(ZAVVars::GetInt(1), 0);
  const int32_t seconds = ZAVVars::GetInt(50);
  for (int i = 0; i < 45; ++i) state.Update(0.1f);
  EXPECT_FALSE(skip->GetIsVisible());
  for (int i = 0; i < 6; ++i) state.Update(0.1f);
  EXPECT_TRUE(skip->GetIsVisible());
  EXPECT_EQ(ZAVVars::GetInt(50), seconds);  // the clock stands while the story shows

  Release(state);  // a click turns the page
  Settle(state);
  ASSERT_NE(story->GetCutscene()->m_pCurrentPage, nullptr);
  EXPECT_EQ(story->GetCutscene()->m_pCurrentPage->Name, "THEME_F_000");
  Release(state);  // past the last page: the game is finished
  EXPECT_FALSE(state.IsStoryShowing());
  EXPECT_EQ(ZAVVars::GetInt(53), 1);
  EXPECT_TRUE(Queued("GoToState(\"credits\")"));
  EXPECT_TRUE(state.CanSave());
}

// Without a world a release after a press on the interface still reaches the story.
TEST_F(GameStateStoryTest, WithoutAWorldAReleaseAfterAPressOnTheInterfaceTurnsThePage) {
  fakegfx::FakeGraphics gfx;
  env.Write("ui/button.ui", "Panel = { Name = 'button', Pos = { 0.4, 0.2 }, Size = { 0.2, 0.2 },"
                            " MouseOff = 'b.png', lmb_release = 'Pressed()' }\n");
  ui::UIWidget* button = ui::GetUIMan().AddPanel("ui/button.ui");
  ASSERT_NE(button, nullptr);
  ZAVGameState state(nullptr);
  state.Enter();
  state.StartPictureCutscene("ending");
  Settle(state);
  ASSERT_EQ(state.GetWorld(), nullptr);
  ASSERT_TRUE(ui::GetUIMan().IsPointOverInteractive(math::Vec2(0.5f, 0.3f)));
  input::MouseButtonState press;
  state.ButtonDown(press, math::Vec2(0.5f, 0.3f));
  Release(state);
  Settle(state);
  ASSERT_NE(story->GetCutscene()->m_pCurrentPage, nullptr);
  EXPECT_EQ(story->GetCutscene()->m_pCurrentPage->Name, "THEME_F_000");
  state.EndStory();
  ui::GetUIMan().RemovePanel(button, true);
}

TEST_F(GameStateStoryTest, TheSkipButtonEndsTheStoryWithoutTheCredits) {
  ZAVGameState state(nullptr);
  state.Enter();
  state.StartPictureCutscene("intro");
  ASSERT_TRUE(state.IsStoryShowing());
  ZAVGameState::OnSkipReleased(&state, ui::EVENT_LMB_RELEASE, state.GetSkipButton());
  EXPECT_FALSE(state.IsStoryShowing());
  EXPECT_FALSE(Queued("GoToState(\"credits\")"));
}

}  // namespace
