// A demo room drawn on a real offscreen device: every layer shows its picture from the top
// left over its rectangle, unscaled, in drawing order.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/zav_game_item.h"
#include "game/zav_level.h"
#include "graphics/dx8_graphics.h"
#include "support/log_capture.h"
#include "support/data_device.h"
#include "support/offscreen_device.h"

namespace {

TEST(RoomPixels, TheBedroomShowsItsLayersInPlace) {
  testgfx::DataDevice device("room");
  ASSERT_NE(device.g, nullptr);
  testenv::LogCapture log;
  std::vector<uint32_t> px;
  {
    ZAVLevel level;
    ASSERT_TRUE(level.Load("rooms/bedroom.lua"));
    px = testgfx::DrawnFrame(device.g, [&] { level.RenderItems(nullptr, nullptr); });
  }
  auto screen = [&](int x, int y) { return px[size_t(y) * 1024 + size_t(x)]; };
  struct Case {
    const char* picture;
    int x, y;        // in the picture
    int left, top;   // the layer's corner
  } cases[] = {
      {"rooms/bedroom/background.jpg", 200, 100, 0, 0},
      {"rooms/bedroom/background.jpg", 1000, 740, 0, 0},
      {"rooms/bedroom/chest.png", 95, 72, 548, 445},   // the lock plate
      {"rooms/bedroom/chest.png", 20, 120, 548, 445},  // the wood
      {"rooms/bedroom/door.png", 60, 200, 900, 250},
  };
  for (const Case& c : cases) {
    const uint32_t want = testgfx::FilePixel(c.picture, c.x, c.y);
    EXPECT_EQ(want >> 24, 255u) << c.picture;
    EXPECT_TRUE(testenv::NearColour(screen(c.left + c.x, c.top + c.y), want, 12)) << c.picture << " " << c.x;
  }
  EXPECT_FALSE(log.Has("pow2"));
  EXPECT_FALSE(log.Has("Unable"));
}

}  // namespace
