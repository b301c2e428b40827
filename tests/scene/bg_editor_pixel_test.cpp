// The scene editor open over a scene on the offscreen device: the decal picker shows the
// pictures of the sprite list in its grid, and after a choice the decal follows the pointer.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/keyboard_manager.h"
#include "foundation/mouse_manager.h"
#include "graphics/debug_draw.h"
#include "graphics/dx8_graphics.h"
#include "scene/bg_editor.h"
#include "scene/bg_scene.h"
#include "scene/editor_spriteset.h"
#include "support/offscreen_device.h"
#include "support/picture_files.h"
#include "support/log_capture.h"
#include "support/pixel_fixture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace fs = std::filesystem;

namespace {

using math::Vec2;

// Colours are ARGB words with full alpha. The back colour differs from all three pictures, so an
// undrawn pixel can be told apart.
constexpr uint32_t kBack = 0xFF202020u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kGrey = 0xFF808080u;

class EditorPixels : public testgfx::PixelFixture {
 protected:
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    s_dir = testenv::MakeTempDir("editorpixels");
    // The picker's layout file and interface images are copied from the source data into the
    // working folder.
    const fs::path data = OSTREL_SOURCE_DIR "/data";
    fs::create_directories(fs::path(s_dir) / "ui");
    fs::copy(data / "ui" / "editor_panel.ui", fs::path(s_dir) / "ui" / "editor_panel.ui");
    fs::copy(data / "ui_img", fs::path(s_dir) / "ui_img", fs::copy_options::recursive);
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    // Writes solid pictures: two 64 by 64 decals and a 1024 by 768 grey background the size of the
    // whole design screen.
    for (auto [name, colour, w, h] : {std::tuple{"decals/red.png", kRed, 64, 64}, {"decals/green.png", kGreen, 64, 64},
                                      {"back.png", kGrey, 1024, 768}})
      testenv::WriteFile(s_dir + "/" + name,
                         testpic::EncodeArgb(std::vector<uint32_t>(size_t(w * h), colour), w, h, true));
    // A sprite list naming both decals, red first, then green.
    testenv::WriteFile(s_dir + "/decals/sprites2.lua",
                       "Sprites = { { Name = \"decals/red.png\" }, { Name = \"decals/green.png\" } }\n");
  }
  void TearDown() override {
    // Shuts down the interface manager so that no panel of one test is left for the next.
    ui::GetUIMan().Shutdown();
    PixelFixture::TearDown();
  }

  // One frame of a screen: the scene behind, the interface, the scene in front with the editor.
  void Frame(background::BGScene& scene) {
    // The order matters: the picker is drawn over the back scene, and the front scene with the
    // editor's carried decal is drawn over the picker.
    scene.Update(0.016f);
    Begin(kBack);
    scene.RenderBack(1.0f);
    ui::GetUIMan().Render();
    scene.RenderFront(1.0f);
    // Debug drawing is flushed last, over everything else.
    dd::DebugDraw::GetInstance().Render();
    End();
  }
  // Screen fractions are scaled by 1024 and 768 to pick a pixel.
  uint32_t At(Vec2 p) const { return PixelFixture::At(int(p.x * 1024.0f), int(p.y * 768.0f)); }
  static Vec2 Centre(ui::UIWidget* w) { return w->GetPosition() + w->GetSize() * 0.5f; }

  static inline std::string s_dir;
};

TEST_F(EditorPixels, DecalPickerOverTheSceneThenTheDecalAtThePointer) {
  background::BGScene scene;
  scene.SetBackground("back.png");
  input::KeyState key;
  // 113 and 49 are the codes the editor tests press to open the editor and then the decal picker.
  key.key = 113;
  scene.OnKeyDown(key);
  key.key = 49;
  scene.OnKeyDown(key);
  editor::EditorPanel* panel = scene.GetEditor()->GetPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->GetEntry(0), nullptr);
  Frame(scene);
  // Entry 0 shows red and entry 1 green, in sprite-list order, within a tolerance of 3.
  EXPECT_TRUE(testenv::NearColour(At(Centre(panel->GetEntry(0))), kRed, 3));
  EXPECT_TRUE(testenv::NearColour(At(Centre(panel->GetEntry(1))), kGreen, 3));
  EXPECT_TRUE(testenv::NearColour(At(Vec2(0.02f, 0.5f)), kGrey, 3));  // the scene beside the panel

  const Vec2 entry = Centre(panel->GetEntry(1));
  input::MouseButtonState left;
  // The click goes through the interface manager, as a real press would.
  ui::GetUIMan().ButtonDown(left, entry);
  ui::GetUIMan().ButtonUp(left, entry);
  // The pointer moves from the entry to the screen centre, where the chosen decal is carried.
  scene.OnMouseMove(entry, Vec2(0.5f, 0.5f));
  Frame(scene);  // the picker hides
  Frame(scene);
  EXPECT_FALSE(scene.GetEditor()->IsPanelShowing());
  // Green is expected just below and right of the pointer, and grey just above and left. The 64 by
  // 64 decal (0.0625 by 0.083 of the screen) hangs down and right from the pointer rather than
  // being centred on it.
  EXPECT_TRUE(testenv::NearColour(At(Vec2(0.5f + 0.02f, 0.5f + 0.03f)), kGreen, 3));
  EXPECT_TRUE(testenv::NearColour(At(Vec2(0.5f - 0.02f, 0.5f - 0.03f)), kGrey, 3));
}

}  // namespace
