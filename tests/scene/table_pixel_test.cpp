// A two-layer board on a real offscreen device: faces, left and bottom edges of a tile board
// drawn with the layer shift, straight and through a sprite batch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "graphics/sprite_batch.h"
#include "support/log_capture.h"
#include "support/picture_files.h"
#include "support/pixel_fixture.h"
#include "support/test_env.h"
#include "support/test_table.h"

namespace {

using math::Vec2;

// Background clear colour, unlike every picture colour, so probes beyond the board see it.
constexpr uint32_t kBack = 0xFF202020u;
// Each tile part gets its own solid colour, so a probe's colour shows which part was drawn there
// last.
constexpr uint32_t kRed = 0xFFE02020u, kGreen = 0xFF20C020u, kBlue = 0xFF2040E0u;
constexpr uint32_t kYellow = 0xFFE0E020u, kCyan = 0xFF20E0E0u, kMagenta = 0xFFE020E0u;

class TablePixels : public testgfx::PixelFixture {
 protected:
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    const std::string dir = testenv::MakeTempDir("table_pixels");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // Six solid 32 x 32 pictures, one for each tile name and part the probes check, written into
    // the working directory the board loads from.
    const std::pair<const char*, uint32_t> pictures[] = {{"low_face", kRed},   {"low_left", kGreen},
                                                         {"low_bottom", kBlue}, {"top_face", kYellow},
                                                         {"top_left", kCyan},  {"top_bottom", kMagenta}};
    for (const auto& [name, colour] : pictures)
      testenv::WriteFile(dir + "/" + name + ".png",
                         testpic::EncodeArgb(std::vector<uint32_t>(32 * 32, colour), 32, 32, true));
  }

  // Tiles 128 x 128 pixels, edges 16 pixels thick, cell (0, 0) at pixel (256, 192). Layer 0
  // holds tiles at cells (0, 0) and (2, 0), layer 1 one at (1, 0), half over both.
  void Build(testtable::TestBoard& b, bool batched) {
    // On the 1024 x 768 target the probes assume, a tile is 128 pixels square and the edges 16
    // pixels thick; cells sit 64 pixels apart, half a tile.
    b.m_TileSize = Vec2(0.125f, 128.0f / 768.0f);
    b.m_LeftEdgeSize = Vec2(16.0f / 1024.0f, 128.0f / 768.0f);
    b.m_BottomEdgeSize = Vec2(0.125f, 16.0f / 768.0f);
    b.m_Origin = Vec2(0.25f, 0.25f);
    // Only the batched run draws through a SpriteBatch; both runs must give the same pixels.
    if (batched) b.SetSpriteBatch(std::make_unique<SpriteBatch>());
    ASSERT_NE(b.Put("low", 0, 0, 0), nullptr);
    ASSERT_NE(b.Put("low", 0, 2, 0), nullptr);
    ASSERT_NE(b.Put("top", 1, 1, 0), nullptr);
  }
};

TEST_F(TablePixels, TwoLayersWithTheirEdges) {
  for (bool batched : {false, true}) {
    testenv::LogCapture log;
    testtable::TestBoard b;
    Build(b, batched);
    Begin(kBack);
    b.Render(true);
    End();
    // A missing or unloadable picture would log an "Unable to" line and leave colours missing.
    EXPECT_FALSE(log.Has("Unable to")) << log.All();
    struct Probe {
      int x, y;
      uint32_t colour;
      const char* what;
    } probes[] = {
        {300, 250, kRed, "left tile's face"},
        {248, 250, kGreen, "left tile's left edge"},
        {300, 328, kBlue, "left tile's bottom edge"},
        {480, 250, kRed, "right tile's face, its left edge hidden by the left tile"},
        {480, 328, kBlue, "right tile's bottom edge"},
        {328, 250, kCyan, "upper tile's left edge, shifted 16 right and up"},
        {400, 250, kYellow, "upper tile's face"},
        {400, 182, kYellow, "upper tile's face above the lower row"},
        {400, 312, kMagenta, "upper tile's bottom edge over the lower faces"},
        {400, 170, kBack, "above the upper tile"},
        {520, 250, kBack, "right of the board"},
    };
    // Worked trace: the left tile's face spans x 256..384 and y 192..320. The upper tile, shifted
    // 16 right and up, has its left edge at 320..336, its face at 336..464 and 176..304, and its
    // bottom edge at 304..320.
    for (const Probe& p : probes)
      EXPECT_TRUE(testenv::NearColour(At(p.x, p.y), p.colour, 3)) << p.what << (batched ? " (batched)" : "");
  }
}

}  // namespace
