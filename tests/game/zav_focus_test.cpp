// The game's reactions to the window losing and regaining the input focus: over the menu the
// game is only paused through its script line; during play the pause popup comes up at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/console.h"
#include "foundation/log.h"
#include "game/zav.h"
#include "game/zav_game_state.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/ui_state.h"
#include "support/fake_graphics.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

TEST(ZAVFocus, MenuPausesByScriptAndPlayShowsThePausePopup) {
  util::Log::GetInstance().SetDebuggerOutput(false);
  const std::string dir = testenv::MakeTempDir("zav_focus");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  ASSERT_TRUE(console::Console::GetInstance().Init(testenv::Fixture("console/console.lua")));
  console::Console::GetInstance().SetEcho(false);
  ZAVGameState::RegisterLua(console::Console::GetInstance().GetLuaState());
  testenv::WriteFile("ui/pause.ui",
                     "Panel = { Name = 'pause', Children = { { Name = 'title_text' },"
                     " { Name = 'SettingBG', Children = { { Name = 'resume' } } } } }\n");
  fakegfx::FakeGraphics gfx;
  ui::UIWidget* pause = ui::GetUIMan().AddPanel("ui/pause.ui");
  ASSERT_NE(pause, nullptr);
  pause->SetIsVisible(false);
  pause->GetWidgetByName("resume")->SetColor(1, 1, 1, 0);

  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  auto* game = new ZAVGameState(nullptr);
  flow.AddState("game", game);
  auto* menu = new gameflow::UIState(nullptr, "", "", "");
  flow.AddState("menu", menu);
  ZAVin32Handler handler;

  flow.m_pCurrentState = menu;
  EXPECT_TRUE(handler.OnFocusLost());
  EXPECT_TRUE(game->IsPaused());
  EXPECT_FALSE(pause->GetIsVisible());
  EXPECT_TRUE(handler.OnFocusGained());
  EXPECT_FALSE(game->IsPaused());

  flow.m_pCurrentState = game;
  EXPECT_TRUE(handler.OnFocusLost());
  EXPECT_TRUE(pause->GetIsVisible());
  EXPECT_TRUE(pause->GetWidgetByName("resume")->GetIsVisible());
  EXPECT_EQ(pause->GetWidgetByName("resume")->GetColor(), 0xFFFFFFFFu);
  EXPECT_FALSE(game->IsPaused());  // during play the popup shows; the script line does not run
  flow.m_pCurrentState = nullptr;
}

}  // namespace
