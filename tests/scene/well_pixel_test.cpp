// A block well drawn on a real offscreen device: back decorations (layers below 3) under the
// blocks, front ones over them, both cut at the bottom of the well's area.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/log_capture.h"
#include "support/picture_files.h"
#include "support/pixel_fixture.h"
#include "support/test_env.h"
#include "support/test_well.h"

namespace {

using math::Vec2;

constexpr uint32_t kBack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;

class WellPixels : public testgfx::PixelFixture {
 protected:
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    const std::string dir = testenv::MakeTempDir("well_pixels");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const struct {
      const char* name;
      uint32_t colour;
    } pictures[] = {{"blocks/red.png", kRed},
                    {"deco/green.png", kGreen},
                    {"deco/blue.png", kBlue},
                    {"deco/yellow.png", kYellow}};
    for (const auto& p : pictures)
      testenv::WriteFile(dir + "/" + p.name, testpic::EncodeArgb(std::vector<uint32_t>(64 * 64, p.colour), 64, 64, true));
  }
};

TEST_F(WellPixels, DecorationsAroundTheBlocks) {
  testwell::TestWell w;
  // 4 x 4 cells of 128 x 96 pixels from (256, 192); the area ends at y = 576.
  w.SetGrid(4, 4, Vec2(0.25f, 0.25f), Vec2(0.5f, 0.5f), Vec2(0.125f, 0.125f));
  w.Make(well::kColourRed, 0, 3);                                                              // 256..384, 480..576
  w.Make(well::kColourRed, 3, 3);                                                              // 640..768, 480..576
  w.CreateDecoration("deco/green.png", 0, 3, 0, 0, Vec2(0.0f, 0.0f), 1, 0);                   // behind the block
  w.CreateDecoration("deco/green.png", 0, 3, 0, 0, Vec2(0.0625f, 0.0f), 2, 0);                // 320..384: behind
  w.CreateDecoration("deco/green.png", 2, 0, 0, 0, Vec2(0.0f, 0.0f), 0, 0);                   // 512..576, 192..256
  w.CreateDecoration("deco/blue.png", 0, 3, 0, 0, Vec2(0.03125f, 0.0f), 4, 0);                // 288..352, 480..544
  w.CreateDecoration("deco/yellow.png", 3, 3, 0, 0, Vec2(0.0f, 0.09f), 3, 0);                 // from y 549, cut at 576
  Begin(kBack);
  w.Render();
  End();
  struct Probe {
    int x, y;
    uint32_t colour;
  } probes[] = {
      {270, 500, kRed},     // the block hides the back decoration
      {540, 220, kGreen},   // a back decoration on its own
      {320, 500, kBlue},    // a front decoration over the block
      {370, 560, kRed},
      {370, 500, kRed},     // layer 2 is still behind the blocks
      {670, 565, kYellow},  // layer 3 is in front of the blocks, inside the area
      {670, 590, kBack},    // cut at the area's bottom
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(testenv::NearColour(At(p.x, p.y), p.colour, 3)) << p.x << "," << p.y;
}

}  // namespace
