// The replay screen on the offscreen device with the demo's data: a started entry is drawn
// over the hidden list, not just the backdrop behind it.
#include <gtest/gtest.h>

#include <string>

#include "foundation/random.h"
#include "game/zav_mini_demo_state.h"
#include "minigame/zav_minigame_base.h"
#include "support/data_device.h"
#include "support/log_capture.h"
#include "support/demo_ui_pixels.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

using MiniDemoPixels = testgfx::DemoUiPixelFixture;

TEST_F(MiniDemoPixels, AStartedEntryIsDrawnAfterTwoSeconds) {
  math::Random::GetInstance().Seed(5);
  ZAVMiniDemoState state(nullptr);
  ASSERT_TRUE(state.Enter());
  state.StartMinigame("simonsays[ss011a]");
  ZAVMinigameBase* game = state.GetMinigame();
  ASSERT_NE(game, nullptr);
  ASSERT_FALSE(ui::GetUIMan().GetPanel("minigames")->GetIsVisible());
  for (int i = 0; i < 20; ++i) Frame();

  // The kitchen board's picture fills the panel's middle where the backdrop showed before.
  ui::UIWidget* board = game->m_pPanel->GetWidgetByName("board");
  ASSERT_NE(board, nullptr);
  const math::Vec2 mid = board->GetPosition() + board->GetSize() * 0.5f;
  const uint32_t shown = At(int(mid.x * 1024.0f), int(mid.y * 768.0f));
  EXPECT_NE(shown, kBack);
  const math::Vec2 uv = (board->GetStateImage(0).m_UV1 + board->GetStateImage(0).m_UV2) * 0.5f;
  const uint32_t file = testgfx::FilePixel("minigames/ss011a/background.png", int(uv.x * 1024.0f), int(uv.y * 1024.0f));
  EXPECT_TRUE(testenv::NearColour(shown, file, 40)) << std::hex << shown << " " << file;
  state.EndMinigame();
  state.Exit();
}

}  // namespace
