// The playing world drawn on a real offscreen device: a close-up open over the bedroom shows its
// panel unscaled while the room behind it is darkened to a quarter of its brightness.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_test_env.h"
#include "game/zav_game.h"
#include "game/zav_game_zoomin.h"
#include "graphics/dx8_graphics.h"
#include "support/log_capture.h"
#include "support/data_device.h"
#include "support/offscreen_device.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

uint32_t Scaled(uint32_t argb, float f) {
  auto channel = [&](int shift) { return static_cast<uint32_t>(((argb >> shift) & 0xFFu) * f + 0.5f) << shift; };
  return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

TEST(WorldPixels, ACloseUpShowsOverTheDarkenedRoom) {
  testgfx::DataDevice device("world");
  ASSERT_NE(device.g, nullptr);
  testenv::LogCapture log;
  std::vector<uint32_t> px;
  {
    ZAVGame world;
    ASSERT_TRUE(world.Load("rooms/bedroom.lua"));
    gametest::HidePopupPanels();
    world.StartZoomin("rooms/cu001_item001.lua");
    ASSERT_NE(world.GetCloseUp(), nullptr);
    for (int i = 0; i < 60; ++i) world.Tick(1.0f / 60.0f);
    ASSERT_FLOAT_EQ(world.GetDarkening(), 0.75f);
    px = testgfx::DrawnFrame(device.g, [&] { world.Render(); });
  }
  auto screen = [&](int x, int y) { return px[size_t(y) * 1024 + size_t(x)]; };
  // The room behind: a quarter of the background's brightness.
  EXPECT_TRUE(testenv::NearColour(screen(200, 100), Scaled(testgfx::FilePixel("rooms/bedroom/background.jpg", 200, 100), 0.25f), 12));
  // The close-up's panel (the velvet lining) and its lantern at full brightness.
  for (const auto& [picture, x, y, left, top] :
       {std::tuple<const char*, int, int, int, int>{"rooms/cu001_item001/inside.png", 60, 250, 262, 159},
        {"rooms/cu001_item001/inside.png", 250, 60, 262, 159}}) {
    const uint32_t want = testgfx::FilePixel(picture, x, y);
    ASSERT_EQ(want >> 24, 255u) << picture;
    EXPECT_TRUE(testenv::NearColour(screen(left + x, top + y), want, 12)) << picture << " " << x << "," << y;
  }
  EXPECT_FALSE(log.Has("Unable")) << log.All();
}

}  // namespace
