// The picture story before the game without a device: pages turn when their time is up, on a
// click or Space; the skip button fades in after five seconds; Escape ends it; the game is
// asked for once, whichever way the story ends; every visit starts from the first page.
#include "game/zav_cutscene_fmv_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/console.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "gameflow/game_flow_manager.h"
#include "platform/window/virtual_keys.h"
#include "support/fake_graphics.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

const char* const kStartGame = "GoToState(\"game\", \"GetGame():StartGame(true)\")";

class StoryStateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    const std::string dir = testenv::MakeTempDir("zav_story_state");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_TRUE(console::Console::GetInstance().Init(testenv::Fixture("console/console.lua")));
    console::Console::GetInstance().SetEcho(false);
    // The game start is counted instead of run.
    console::Console::GetInstance().Do("starts = 0 function GoToState(name, script) starts = starts + 1 end");
    testenv::WriteFile("ui/story.ui",
                       "Panel = { Name = 'story', Children = {"
                       " { Name = 'story_controls', Children = { { Name = 'btn_skip' } } } } }\n");
    testenv::WriteFile("ui/story.lua", "BGScene = {}\n");
    testenv::WriteFile("cutscene/a.lua", "BGScene = {}\n");
    testenv::WriteFile("infos/cutscene.lua",
                       "cutscene = {\n"
                       " { Name = 'a', BGScene = 'a', SceneDuration = 2, Next = 'b' },\n"
                       " { Name = 'b', BGScene = 'a', SceneDuration = 9, Prev = 'a', Next = 'END' },\n"
                       "}\n");
  }
  void TearDown() override { flow().CancelAllDelayScripts(kStartGame); }

  static gameflow::GameFlowManager& flow() { return gameflow::GameFlowManager::GetInstance(); }
  static std::string Page(ZAVCutSceneFMVState& s) {
    const gameflow::CutscenePage* page = s.GetCutscene()->m_pCurrentPage;
    return page ? page->Name : "";
  }
  static void Key(ZAVCutSceneFMVState& s, int32_t code) {
    input::KeyState key;
    key.key = code;
    s.KeyDown(key);
  }
  static int Starts() {
    console::Console::GetInstance().Do("starts_text = tostring(starts)");
    lua_State* L = console::Console::GetInstance().GetLuaState();
    return std::stoi(script::GetGlobal(L, "starts_text").GetString());
  }
  static int Queued() {
    int n = 0;
    for (const gameflow::DelayedScript& d : flow().GetDelayedScripts()) n += d.m_Script == kStartGame;
    return n;
  }

  fakegfx::FakeGraphics g;
};

TEST_F(StoryStateTest, PagesTurnByTimeAndClickAndTheGameStartsOnce) {
  ZAVCutSceneFMVState state(nullptr, "ui/story.ui", "", "");
  ASSERT_TRUE(state.Enter());
  EXPECT_EQ(Page(state), "a");
  ASSERT_NE(state.GetSkipButton(), nullptr);
  EXPECT_FALSE(state.GetSkipButton()->GetIsVisible());

  state.Update(1.5f);
  EXPECT_EQ(Page(state), "a");
  state.Update(1.0f);  // page "a" has had its two seconds
  state.Update(0.1f);
  EXPECT_EQ(Page(state), "b");

  // The skip button shows once five seconds have passed.
  state.Update(2.0f);
  EXPECT_FALSE(state.GetSkipButton()->GetIsVisible());
  state.Update(0.5f);
  EXPECT_TRUE(state.GetSkipButton()->GetIsVisible());

  // A click past the last page starts the game at once; nothing more starts it again.
  const int before = Starts();
  state.ButtonUp(input::MouseButtonState(), math::Vec2(0.5f, 0.5f));
  EXPECT_EQ(Starts(), before + 1);
  EXPECT_TRUE(state.IsFinished());
  Key(state, VK_SPACE);
  state.OnSkip();
  state.Update(20.0f);
  EXPECT_EQ(Starts(), before + 1);
  EXPECT_EQ(Queued(), 0);

  // Leaving leaves a fresh story behind; the next visit starts from the first page.
  EXPECT_TRUE(state.Exit());
  ASSERT_NE(state.GetCutscene(), nullptr);
  EXPECT_EQ(Page(state), "a");
  ASSERT_TRUE(state.Enter());
  EXPECT_FALSE(state.IsFinished());
  EXPECT_EQ(Page(state), "a");
  EXPECT_FALSE(state.GetSkipButton()->GetIsVisible());
  state.Exit();
}

TEST_F(StoryStateTest, SpaceTurnsPagesAndTheLastPageTimesOutIntoOneQueuedStart) {
  ZAVCutSceneFMVState state(nullptr, "ui/story.ui", "", "");
  ASSERT_TRUE(state.Enter());
  Key(state, VK_SPACE);
  state.Update(0.1f);
  EXPECT_EQ(Page(state), "b");
  const int before = Starts();
  state.Update(9.5f);  // the last page's time runs out
  state.Update(0.1f);
  EXPECT_EQ(Queued(), 1);
  state.Update(20.0f);
  EXPECT_EQ(Queued(), 1);
  state.OnSkip();
  EXPECT_EQ(Starts(), before);
  state.Exit();
}

TEST_F(StoryStateTest, EscapeEndsTheStoryAtOnceFromAnyPage) {
  ZAVCutSceneFMVState state(nullptr, "ui/story.ui", "", "");
  ASSERT_TRUE(state.Enter());
  const int before = Starts();
  Key(state, VK_ESCAPE);  // on the first page, before the skip button shows
  EXPECT_EQ(Page(state), "a");
  EXPECT_EQ(Starts(), before + 1);
  EXPECT_TRUE(state.IsFinished());
  Key(state, VK_ESCAPE);
  state.Update(20.0f);
  EXPECT_EQ(Starts(), before + 1);
  EXPECT_EQ(Queued(), 0);
  state.Exit();
}

TEST_F(StoryStateTest, TheLuaClassTurnsPages) {
  ZAVCutSceneFMVState* state = new ZAVCutSceneFMVState(nullptr, "ui/story.ui", "", "");
  flow().AddState("story", state);
  lua_State* L = console::Console::GetInstance().GetLuaState();
  ZAVCutSceneFMVState::RegisterLua(L);
  ASSERT_TRUE(state->Enter());
  console::Console::GetInstance().Do("ok = GetCutSceneState():NextPage()");
  state->Update(0.1f);
  EXPECT_EQ(Page(*state), "b");
  console::Console::GetInstance().Do("ok = GetCutSceneState():SetPage('a')");
  state->Update(0.1f);
  EXPECT_EQ(Page(*state), "a");
  EXPECT_EQ(GetBGEditorFromCutScene(), nullptr);
  state->Exit();
}

}  // namespace
