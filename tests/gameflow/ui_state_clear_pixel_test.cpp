// What a state's frame clears: nothing where its interface or its world covers the whole screen,
// else the target, for a full-screen picture in each widget kind the factory makes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "gameflow/ui_state.h"
#include "graphics/abstract_camera.h"
#include "support/picture_files.h"
#include "support/pixel_fixture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kClear = 0xFF000000u;

// Passes every frame on to the renderer and notes the clear it was asked for; the frame stays in
// the back buffer (no present).
class ClearCamera : public camera::FbCamera {
 public:
  ClearCamera()
      : FbCamera(math::Vec3(0, 0, 0), math::Vec3(0, 0, 1), math::Vec3(0, 1, 0), 60.0f, 1.0f, math::Vec2(1.0f, 100.0f)) {
    SetClearColour(kClear);
  }
  bool Begin(uint32_t flags) override {
    clears.push_back(flags);
    return FbCamera::Begin(flags);
  }
  bool Present() override { return true; }
  std::vector<uint32_t> clears;
};

class WorldState : public gameflow::UIState {
 public:
  WorldState(camera::AbstractCamera* camera, const std::string& panelFile, bool worldCovers)
      : UIState(camera, panelFile, "", ""), m_bWorldCovers(worldCovers) {}
  bool WorldCoversScreen() const override { return m_bWorldCovers; }

 private:
  bool m_bWorldCovers;
};

class StateClear : public testgfx::PixelFixture {
 protected:
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    s_dir = testenv::MakeTempDir("stateclear");
    console::Console& c = console::Console::GetInstance();
    c.Init("no_console.lua");
    c.SetEcho(false);
    std::vector<uint32_t> grain(64 * 64);
    for (size_t i = 0; i < grain.size(); ++i) grain[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    testenv::WriteFile(s_dir + "/opaque.bmp", testpic::EncodeArgb(grain, 64, 64, false));  // no alpha
  }
  void SetUp() override {
    PixelFixture::SetUp();
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
  }
  void TearDown() override {
    ui::GetUIMan().Shutdown();
    PixelFixture::TearDown();
  }

  // The state's frame over a screen left magenta: the clear its camera got, the frame read back.
  uint32_t StateFrame(gameflow::UIState& state, ClearCamera& camera) {
    EXPECT_TRUE(g->BeginFrame());
    g->Clear(kMagenta, 1.0f, 0, 1, 0, 0);
    g->EndFrame();
    camera.clears.clear();
    EXPECT_TRUE(state.Render());
    px = testgfx::ReadBackBuffer(g);
    EXPECT_EQ(camera.clears.size(), 1u);
    return camera.clears.empty() ? 99u : camera.clears[0];
  }

  static inline std::string s_dir;
};

TEST_F(StateClear, TheFrameIsClearedUnlessItsWorldCoversTheScreen) {
  for (bool worldCovers : {false, true}) {
    SCOPED_TRACE(worldCovers ? "the world covers" : "nothing covers");
    ClearCamera camera;
    WorldState state(&camera, "", worldCovers);
    state.Enter();
    EXPECT_EQ(state.FrameClearFlags(), worldCovers ? 0u : 1u);
    EXPECT_EQ(StateFrame(state, camera), worldCovers ? 0u : 1u);
    // Cleared, the screen holds the camera's colour; uncovered and uncleared, what was there.
    EXPECT_EQ(At(5, 5), worldCovers ? kMagenta : kClear);
    EXPECT_EQ(At(1000, 760), worldCovers ? kMagenta : kClear);
    state.Exit();
  }
}

// A full-screen opaque picture covers the screen only in the kinds that draw as the plain widget;
// every other kind's frame is cleared unless the world covers it.
TEST_F(StateClear, EachWidgetKindWithAFullScreenPicture) {
  const std::vector<std::string> plain = {"widget", "drag", "flexeffect"};
  const std::vector<std::string> kinds = ui::WidgetTypeNames();
  ASSERT_GE(kinds.size(), 17u);
  for (const std::string& kind : kinds) {
    const std::string file = "kind_" + kind + ".ui";
    testenv::WriteFile(s_dir + "/" + file, R"(
Panel = { Name = "Kinds", Pos = { 0, 0 }, Size = { 1, 1 },
  Children = { { Name = "Back", Type = ")" + kind + R"(", Pos = { 0, 0 }, Size = { 1, 1 }, MouseOff = "opaque.bmp" } } }
)");
    const bool covers = std::find(plain.begin(), plain.end(), kind) != plain.end();
    for (bool worldCovers : {false, true}) {
      SCOPED_TRACE(kind + (worldCovers ? ", the world covers" : ""));
      ClearCamera camera;
      WorldState state(&camera, file, worldCovers);
      ASSERT_EQ(state.GetPanels().size(), 1u);
      state.Enter();
      const uint32_t expected = covers || worldCovers ? 0u : 1u;
      EXPECT_EQ(state.FrameClearFlags(), expected);
      EXPECT_EQ(StateFrame(state, camera), expected);
      if (covers) EXPECT_NE(At(5, 5), kMagenta);  // the picture is there, uncleared
      state.Exit();
      ui::GetUIMan().RemovePanel(state.GetPanels()[0], true);
    }
  }
}

}  // namespace
