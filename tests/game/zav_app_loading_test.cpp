// The game's loading sequence without a device: the loading steps it counts itself, the ones
// of the panels loaded through the interface and of the scripts' "UpdateLoadBar", nothing while
// the window is inactive, the five states and the console switched off at the end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "foundation/console.h"
#include "foundation/log.h"
#include "game/zav.h"
#include "game/zav_credit_state.h"
#include "game/zav_cutscene_fmv_state.h"
#include "game/zav_menu_state.h"
#include "game/zav_mini_demo_state.h"
#include "gameflow/game_flow_manager.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"

namespace {

TEST(ZAVLoading, UnitsFromTheSequencePanelsAndScriptsAndTheFiveStates) {
  util::Log::GetInstance().SetDebuggerOutput(false);
  const std::string dir = testenv::MakeTempDir("zav_loading");
  ASSERT_EQ(chdir(dir.c_str()), 0);
  testenv::WriteFile("scripts/console.lua",
                     "function OnInitUI() UpdateLoadBar(100) GetUIMan():AddPanel('ui/extra.ui') end\n");
  testenv::WriteFile("ui/prompt.ui", "Panel = { Name = 'Prompt', Children = { { Name = 'btn_ok' } } }\n");
  testenv::WriteFile("ui/extra.ui", "Panel = { Name = 'extra' }\n");
  console::Console& console = console::Console::GetInstance();
  ASSERT_TRUE(console.Init("scripts/console.lua"));
  console.SetEcho(false);
  ui::UIManager::RegisterLua(console.GetLuaState());

  fakegfx::FakeGraphics gfx;
  ZAVin32Handler handler;
  handler.m_active = 1;
  ZAVApp app(&handler, "");
  g_pGameApp = &app;
  testenv::LogCapture log;
  app.LoadGameData();

  // By the log line: 24 of its own, one for the prompt box's panel and one for the no-moves pop-up. Then one per panel file
  // of the states and of the scripts' interface, and the 100 the script passed.
  EXPECT_EQ(app.m_loadingMax, 1323);
  EXPECT_TRUE(log.Has("Loading units : 26, total units 1323"));
  const int32_t afterInit = app.m_loadingTotal;
  EXPECT_GE(afterInit, 26 + 100 + 6);
  EXPECT_EQ(ui::GetUIMan().m_pLoadCallback, nullptr);
  ui::GetUIMan().AddPanel("ui/extra.ui");  // the loading bar is done with
  EXPECT_EQ(app.m_loadingTotal, afterInit);
  EXPECT_TRUE(console.IsDisabled());

  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  EXPECT_NE(flow.Find("game"), nullptr);
  EXPECT_NE(dynamic_cast<ZAVMenuState*>(flow.Find("menu")), nullptr);
  EXPECT_NE(dynamic_cast<ZAVCutSceneFMVState*>(flow.Find("story")), nullptr);
  EXPECT_NE(dynamic_cast<ZAVCreditState*>(flow.Find("credits")), nullptr);
  EXPECT_NE(dynamic_cast<ZAVMiniDemoState*>(flow.Find("minidemo")), nullptr);
  EXPECT_EQ(flow.GetCurrentState(), nullptr);  // the scripts choose the first one

  // While the window is inactive a step counts nothing.
  handler.m_active = 0;
  EXPECT_FALSE(app.AdvanceLoading(10));
  console.Do("UpdateLoadBar(10)");
  EXPECT_EQ(app.m_loadingTotal, afterInit);
  g_pGameApp = nullptr;
}

}  // namespace
