// A story page on a real offscreen device: drawn into its render target by Update, then shown
// upright inside the frame widget's place, 0.9 x 0.9 of the screen, under the running fade.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gameflow/cutscene.h"
#include "support/log_capture.h"
#include "support/picture_files.h"
#include "support/pixel_fixture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

constexpr uint32_t kBack = 0xFF00FF00u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

class CutscenePixels : public testgfx::PixelFixture {
 protected:
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    const std::string dir = testenv::MakeTempDir("cutscene_pixels");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // 256 x 256: red above row 96, blue below. At zoom 4 a page shows its top 256 x 192,
    // so the page is red in its top half and blue in its bottom half.
    std::vector<uint32_t> px(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) px[size_t(y) * 256 + x] = y < 96 ? kRed : kBlue;
    testenv::WriteFile(dir + "/pics/page.png", testpic::EncodeArgb(px, 256, 256, true));
    testenv::WriteFile(dir + "/cutscene/page.lua", "BGScene = { Info = { BackgroundImg = 'pics/page.png' } }\n");
    testenv::WriteFile(dir + "/ui/story.ui",
                       "Panel = { Name = 'story', Children = {"
                       " { Name = 'story_frame', Pos = { 0.1, 0.05 }, Size = { 0.9, 0.9 } } } }\n");
    testenv::WriteFile(dir + "/infos/pages.lua",
                       "cutscene = {\n"
                       " { Name = 'a', BGScene = 'page', ScaleFrom = 4, ScaleTo = 4, ExitEffect = 'fadeout', Next = 'b' },\n"
                       " { Name = 'b', BGScene = 'page', ScaleFrom = 4, ScaleTo = 4 },\n"
                       "}\n");
  }
  void SetUp() override {
    PixelFixture::SetUp();
    g->RegisterImageFormats();
  }
  void TearDown() override {
    if (ui::UIWidget* panel = ui::GetUIMan().GetWidget("story")) ui::GetUIMan().RemovePanel(panel, true);
    PixelFixture::TearDown();
  }

  void Draw(gameflow::Cutscene& c) {
    Begin(kBack);
    c.Render();
    End();
  }
};

TEST_F(CutscenePixels, ThePageStandsUprightInsideItsFrame) {
  gameflow::Cutscene c;
  c.Load("infos/pages.lua");
  c.Start();
  g->SetDefaultRenderStates();
  c.Update(0.1f);
  Draw(c);
  // The frame is at (0.1, 0.05): the page covers x 102..1024 and y 38..730.
  EXPECT_TRUE(testenv::NearColour(At(110, 50), kRed, 8));
  EXPECT_TRUE(testenv::NearColour(At(1015, 370), kRed, 8));
  EXPECT_TRUE(testenv::NearColour(At(110, 400), kBlue, 8));
  EXPECT_TRUE(testenv::NearColour(At(1015, 720), kBlue, 8));
  EXPECT_EQ(At(95, 400), kBack);
  EXPECT_EQ(At(500, 30), kBack);
  EXPECT_EQ(At(500, 740), kBack);

  // Half-way through the page's fade-out, black covers half of it.
  EXPECT_TRUE(c.NextPage());
  c.Update(0.2f);
  Draw(c);
  EXPECT_TRUE(testenv::NearColour(At(500, 200), 0xFF800000u, 8));
  EXPECT_TRUE(testenv::NearColour(At(500, 600), 0xFF000080u, 8));
  EXPECT_TRUE(testenv::NearColour(At(50, 400), 0xFF008000u, 8));  // the whole screen darkens
}

}  // namespace
