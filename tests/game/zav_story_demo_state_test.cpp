// The demo's story screen without a device: pages turn when their time is up, on a click or
// Space; the end of the pages or Escape ends the story once, through "OnStoryEnd()".
#include "game/zav_story_demo_state.h"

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

class StoryDemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    const std::string dir = testenv::MakeTempDir("story_demo");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ASSERT_TRUE(console::Console::GetInstance().Init(testenv::Fixture("console/console.lua")));
    console::Console::GetInstance().SetEcho(false);
    testenv::WriteFile("ui/story.ui",
                       "Panel = { Name = 'story', Children = {"
                       " { Name = 'story_controls', Children = { { Name = 'btn_left' }, { Name = 'btn_right' } } } } }\n");
    testenv::WriteFile("ui/story.lua", "BGScene = {}\n");
    testenv::WriteFile("cutscene/a.lua", "BGScene = {}\n");
    testenv::WriteFile("infos/cutscene.lua",
                       "cutscene = {\n"
                       " { Name = 'a', BGScene = 'a', SceneDuration = 2, Next = 'b' },\n"
                       " { Name = 'b', BGScene = 'a', SceneDuration = 9, Prev = 'a', Next = 'END' },\n"
                       "}\n");
  }
  void TearDown() override { flow().CancelAllDelayScripts("OnStoryEnd()"); }

  static gameflow::GameFlowManager& flow() { return gameflow::GameFlowManager::GetInstance(); }
  static std::string Page(ZAVStoryDemoState& s) {
    const gameflow::CutscenePage* page = s.GetCutscene()->m_pCurrentPage;
    return page ? page->Name : "";
  }
  static void Key(ZAVStoryDemoState& s, int32_t code) {
    input::KeyState key;
    key.key = code;
    s.KeyDown(key);
  }

  fakegfx::FakeGraphics g;
};

TEST_F(StoryDemoTest, PagesTurnByTimeClickAndSpaceAndTheEndIsAskedForOnce) {
  ZAVStoryDemoState state(nullptr);
  ASSERT_TRUE(state.Enter());
  ASSERT_NE(state.GetCutscene(), nullptr);
  EXPECT_EQ(Page(state), "a");

  state.Update(1.5f);
  EXPECT_EQ(Page(state), "a");
  state.Update(1.0f);  // page "a" has had its two seconds
  state.Update(0.1f);
  EXPECT_EQ(Page(state), "b");

  // "Back" returns to "a"; a click on the page turns to "b" again.
  ui::UIWidget* left = state.GetCutscene()->m_pBtnLeft;
  ASSERT_NE(left, nullptr);
  left->FireEvent(ui::EVENT_LMB_RELEASE);
  state.Update(0.1f);
  EXPECT_EQ(Page(state), "a");
  state.ButtonUp(input::MouseButtonState(), math::Vec2(0.5f, 0.5f));
  state.Update(0.1f);
  EXPECT_EQ(Page(state), "b");

  const int32_t before = flow().GetDelayScriptCount();
  Key(state, VK_SPACE);  // past the last page
  EXPECT_EQ(flow().GetDelayScriptCount(), before + 1);
  Key(state, VK_SPACE);
  Key(state, VK_ESCAPE);
  state.Update(20.0f);
  EXPECT_EQ(flow().GetDelayScriptCount(), before + 1);

  EXPECT_TRUE(state.Exit());
  EXPECT_EQ(state.GetCutscene(), nullptr);
  EXPECT_FALSE(ui::GetUIMan().GetPanel("story")->GetIsVisible());

  // Every visit starts from the first page; Escape ends it at once.
  ASSERT_TRUE(state.Enter());
  EXPECT_EQ(Page(state), "a");
  Key(state, VK_ESCAPE);
  EXPECT_EQ(flow().GetDelayScriptCount(), before + 2);
  state.Exit();
}

}  // namespace
