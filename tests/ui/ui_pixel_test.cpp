// Panels drawn on a real offscreen device and read back from the back buffer: a panel of our
// own pictures, and the demo's test menu shown through the flow manager's Lua functions.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/frame_timer.h"
#include "foundation/script_bindings.h"
#include "gameflow/game_flow_manager.h"
#include "graphics/dx8_graphics.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"
#include "support/picture_files.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

using math::Vec2;

constexpr uint32_t kBack = 0xFF202020u;

::testing::AssertionResult Near(uint32_t a, uint32_t b, int tolerance = 3) {
  return testenv::NearColour(a, b, tolerance);
}

class UIPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_window = testgfx::OpenWindow("ui");
    ASSERT_NE(s_window, nullptr);
    s_dir = testenv::MakeTempDir("uipixels");
    console::Console& c = console::Console::GetInstance();
    c.Init("no_console.lua");
    c.SetEcho(false);
    script::RegisterMathLua(c.GetLuaState());
    ui::UIManager::RegisterLua(c.GetLuaState());
    gameflow::GameFlowManager::RegisterLua(c.GetLuaState());
  }
  static void TearDownTestSuite() { testgfx::CloseWindow(s_window); }

  void SetUp() override {
    g = testgfx::CreateDevice(s_window);
    ASSERT_NE(g, nullptr);
    g->SetDefaultRenderStates();
    PixelSnapping = false;
  }
  void TearDown() override {
    ui::GetUIMan().Shutdown();
    testgfx::DestroyDevice(g);
  }

  void Frame() {
    ASSERT_TRUE(g->BeginFrame());
    g->Clear(kBack, 1.0f, 0, 1, 0, 0);
    g->SetDefaultRenderStates();
    ui::GetUIMan().Render();
    g->EndFrame();
    px = testgfx::ReadBackBuffer(g);
  }
  uint32_t At(float x, float y) const { return px[size_t(y * 768.0f) * 1024 + size_t(x * 1024.0f)]; }

  static SDL_Window* s_window;
  static std::string s_dir;
  Dx8Graphics* g = nullptr;
  std::vector<uint32_t> px;
};

SDL_Window* UIPixels::s_window = nullptr;
std::string UIPixels::s_dir;

TEST_F(UIPixels, PanelDrawsItsWidgetsFrontToBack) {
  ASSERT_EQ(chdir(s_dir.c_str()), 0);
  const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
  testenv::WriteFile(s_dir + "/red.png", testpic::EncodeArgb(std::vector<uint32_t>(16 * 16, red), 16, 16, true));
  testenv::WriteFile(s_dir + "/green.png", testpic::EncodeArgb(std::vector<uint32_t>(16 * 16, green), 16, 16, true));
  testenv::WriteFile(s_dir + "/blue.png", testpic::EncodeArgb(std::vector<uint32_t>(16 * 16, blue), 16, 16, true));
  testenv::WriteFile(s_dir + "/p.ui", R"(
Panel = { Name = "P", Pos = { 0.25, 0.25 }, Size = { 0.5, 0.5 }, MouseOff = "red.png",
  Children = {
    { Name = "Under", Pos = { 0.1, 0.1 }, Size = { 0.2, 0.2 }, MouseOff = "green.png" },
    { Name = "Over", Pos = { 0.2, 0.2 }, Size = { 0.2, 0.2 }, MouseOff = "green.png", MouseOver = "blue.png" },
    { Name = "Hidden", Pos = { 0.0, 0.0 }, Size = { 0.05, 0.05 }, MouseOff = "blue.png" },
  } }
)");
  ui::UIWidget* p = ui::GetUIMan().AddPanel("p.ui");
  ASSERT_NE(p, nullptr);
  p->GetWidgetByName("Hidden")->SetIsVisible(false);
  Frame();
  EXPECT_TRUE(Near(At(0.1f, 0.1f), kBack));
  EXPECT_TRUE(Near(At(0.27f, 0.27f), red));    // the panel (the hidden child is not drawn)
  EXPECT_TRUE(Near(At(0.37f, 0.37f), green));  // the first child
  EXPECT_TRUE(Near(At(0.5f, 0.5f), green));    // the later child lies on top
  // The pointer over the later child shows its over picture.
  ui::GetUIMan().Move(Vec2(0.1f, 0.1f), Vec2(0.5f, 0.5f));
  Frame();
  EXPECT_TRUE(Near(At(0.5f, 0.5f), blue));
  EXPECT_TRUE(Near(At(0.37f, 0.37f), green));
}

TEST_F(UIPixels, TestMenuShownThroughTheFlowManager) {
  ASSERT_EQ(chdir((std::string(OSTREL_SOURCE_DIR) + "/data").c_str()), 0);
  console::Console& c = console::Console::GetInstance();
  c.Do("AddGameScreen('menu','ui/test_menu.ui','','')");
  ui::UIWidget* panel = ui::GetUIMan().GetPanel("TestMenu");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->GetIsVisible());  // hidden until its state is entered
  Frame();
  EXPECT_TRUE(Near(At(0.5f, 0.5f), kBack));
  c.Do("JumpState('menu')");
  util::FrameTimer& timer = util::FrameTimer::GetInstance();
  timer.Reset(0.0f);
  timer.TickAt(0.1f);
  gameflow::GameFlowManager::GetInstance().Update();
  EXPECT_TRUE(panel->GetIsVisible());
  Frame();
  EXPECT_TRUE(Near(At(0.1f, 0.1f), kBack));
  EXPECT_FALSE(Near(At(0.6f, 0.3f), kBack));  // the frame
  const Vec2 button(0.3f + 0.075f + 0.02f, 0.25f + 0.35f + 0.02f);
  const uint32_t off = At(button.x, button.y);
  EXPECT_FALSE(Near(off, kBack));
  ui::GetUIMan().Move(Vec2(0.1f, 0.1f), button);
  Frame();
  EXPECT_FALSE(Near(At(button.x, button.y), off, 1));  // the over picture
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  if (flow.m_pCurrentState) flow.m_pCurrentState->Exit();
  flow.m_pCurrentState = nullptr;
  flow.m_pPreviousState = nullptr;
  flow.m_pPendingState = nullptr;
  flow.Clear();
}

}  // namespace
