// A minigame drawn on the offscreen device through its render helpers: its panel directly while
// it plays, the completed panel fading in after a solve, and the shrinking, fading snapshot
// while it closes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/console.h"
#include "game/game_test_env.h"
#include "minigame/minigame_test_world.h"
#include "minigame/room_script_data.h"
#include "minigame/zav_image_cache.h"
#include "minigame/zav_minigame_base.h"
#include "minigame/zav_render_helper.h"
#include "support/log_capture.h"
#include "support/picture_files.h"
#include "support/pixel_fixture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"

namespace {

constexpr uint32_t kBack = 0xFF202020u, kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

::testing::AssertionResult Near(uint32_t a, uint32_t b) { return testenv::NearColour(a, b, 3); }

class TestGame : public ZAVMinigameBase {
 public:
  using ZAVMinigameBase::ZAVMinigameBase;
  void StartLevel() override {}
};

class MinigamePixels : public testgfx::PixelFixture {
 protected:
  void SetUp() override {
    PixelFixture::SetUp();
    console::Console::GetInstance().Init("no_console.lua");
    for (auto [name, colour] : {std::pair{"red.png", kRed}, {"white.png", kWhite}, {"ui_img/black_bg.png", kBlack}})
      env.Write(name, testpic::EncodeArgb(std::vector<uint32_t>(16 * 16, colour), 16, 16, true));
    env.Write("infos/room_scripts.lua", "ROOM_SCRIPTS = {}");
    RoomScriptData::GetInstance().Load("infos/room_scripts.lua");
    // A red panel over the middle quarter of the screen, its completed panel white in its centre.
    env.Write("ui/mg_pixels.ui", R"(Panel = { Name = "mg_pixels", Pos = {0.25, 0.25}, Size = {0.5, 0.5},
        MouseOff = "red.png", Children = {
        { Name = "completed_panel", Pos = {0.1875, 0.1875}, Size = {0.125, 0.125}, MouseOff = "white.png" } } })");
  }
  void TearDown() override {
    ui::GetUIMan().Shutdown();
    ZAVImageCachePool::GetInstance().Clear();
    PixelFixture::TearDown();
  }
  void Frame() {
    Begin(kBack);
    ui::GetUIMan().Render();
    End();
  }
  void Run(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
      ui::GetUIMan().Update(0.05f);
      world.animations.Update(0.05f);
    }
  }

  // Widgets rendered since the last frame began (the snapshot renders the panel in the tick).
  static int32_t RenderedInTicks() { return ui::GetUIMan().GetDrawnCount(); }
  uint64_t DrawCalls() { return g->GetDevice()->Stats().drawCalls; }

  gametest::Env env{"minigame_pixels"};
  minigametest::TestWorld world;
};

TEST_F(MinigamePixels, PanelThenCompletedPanelThenTheClosingSnapshot) {
  TestGame game(&world, "mg_pixels", -1);
  game.Init();
  auto* root = new ZAVRenderHelper(&game);
  ui::GetUIMan().InsertPanel(root);
  game.m_Scale = 1.0f;  // as when another minigame was closing: drawn directly from the start
  Run(0.6f);
  Frame();
  EXPECT_TRUE(Near(At(300, 250), kRed));
  EXPECT_TRUE(Near(At(512, 384), kRed));  // the completed panel is hidden
  EXPECT_TRUE(Near(At(100, 100), kBack));

  game.OnSolved();
  Run(0.45f);
  Frame();
  EXPECT_TRUE(Near(At(512, 384), kRed));  // the completed delay
  Run(0.7f);
  Frame();
  EXPECT_TRUE(Near(At(512, 384), kWhite));  // faded in
  EXPECT_TRUE(Near(At(300, 250), kRed));

  // Closing: the first frame of the shrinking panel takes the snapshot's target, the next tick
  // fills it.
  game.OnExitClicked();
  Run(0.05f);
  Frame();
  Run(0.05f);
  Frame();
  // Scale 0.65 and alpha 0.8 about the screen centre: the panel's rim is gone, its middle is
  // a darkened copy.
  EXPECT_TRUE(Near(At(300, 250), kBack));
  const uint32_t middle = At(512, 384);
  EXPECT_GT(middle & 0xFFu, 0xC0u);
  EXPECT_LT(middle & 0xFFu, 0xF0u);
  const uint32_t rim = At(370, 384);  // 0.3613 of the width: red in the shrunken copy
  EXPECT_GT((rim >> 16) & 0xFFu, 0xC0u);
  EXPECT_LT(rim & 0xFFu, 0x40u);
  EXPECT_FLOAT_EQ(game.m_pPanel->GetPosition().x, 0.25f);  // put back after each snapshot
  delete root;
}

TEST_F(MinigamePixels, TheSnapshotIsRenderedOnlyForFramesThatShowItAndFreshOnTheFirst) {
  TestGame game(&world, "mg_pixels", -1);
  game.Init();
  auto* root = new ZAVRenderHelper(&game);
  ui::GetUIMan().InsertPanel(root);
  // The opening zoom: the snapshot takes its target and shows the red panel.
  while (!game.IsFadedIn()) {
    Run(0.05f);
    Frame();
  }
  Frame();
  const int32_t drawnInFrame = RenderedInTicks();
  Run(0.5f);
  EXPECT_EQ(RenderedInTicks(), drawnInFrame);  // played at full size: no snapshot rendered

  // The panel changes while it plays; the first closing frame shows it as it is now.
  ui::UIWidget* completed = game.m_pPanel->GetWidgetByName("completed_panel");
  completed->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  completed->SetIsVisible(true);
  game.OnExitClicked();
  Run(0.05f);
  EXPECT_GT(RenderedInTicks(), drawnInFrame);
  Frame();
  ASSERT_LT(game.m_Scale, 1.0f);
  const uint32_t middle = At(512, 384);
  EXPECT_GT(middle & 0xFFu, 0xC0u) << std::hex << middle;  // white, not the red of the opening
  delete root;
}

TEST_F(MinigamePixels, AClearVeilIsNotDrawn) {
  TestGame game(&world, "mg_pixels", -1);
  game.Init();
  auto* root = new ZAVRenderHelper(&game);
  ui::GetUIMan().InsertPanel(root);
  game.m_Scale = 1.0f;
  Run(0.6f);
  const uint64_t before = DrawCalls();
  Frame();
  const uint64_t clear = DrawCalls() - before;
  EXPECT_TRUE(Near(At(300, 250), kRed));
  game.m_pRenderHelper->m_Veil = 0.5f;
  const uint64_t again = DrawCalls();
  Frame();
  EXPECT_EQ(DrawCalls() - again, clear + 1);  // the veil, half black over the panel
  EXPECT_TRUE(Near(At(300, 250), 0xFF800000u));
  delete root;
}

}  // namespace
