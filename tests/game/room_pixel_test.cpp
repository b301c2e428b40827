// A demo room drawn on a real offscreen device: every layer shows its picture from the top
// left over its rectangle, unscaled, in drawing order.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/zav_game_item.h"
#include "game/zav_level.h"
#include "graphics/dx8_graphics.h"
#include "support/log_capture.h"
#include "support/data_device.h"
#include "support/offscreen_device.h"

namespace {

// The level lives in an inner block, so it is gone before the pixels are checked; the frame is
// read as rows 1024 pixels wide.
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
  // For example, the chest's lock plate at picture point (95,72) with the layer's corner at
  // (548,445) is read at screen (643,517), index 517*1024+643 = 530051.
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
    // The sampled file pixel must be fully opaque, so blending cannot change the colour the screen
    // is compared with.
    EXPECT_EQ(want >> 24, 255u) << c.picture;
    EXPECT_TRUE(testenv::NearColour(screen(c.left + c.x, c.top + c.y), want, 12)) << c.picture << " " << c.x;
  }
  EXPECT_FALSE(log.Has("pow2"));
  EXPECT_FALSE(log.Has("Unable"));
}

TEST(RoomPixels, ABackgroundCoveringTheScreenLeavesNothingToClear) {
  testgfx::DataDevice device("room_cover");
  ASSERT_NE(device.g, nullptr);
  ZAVLevel level;
  ASSERT_TRUE(level.Load("rooms/bedroom.lua"));
  ASSERT_FALSE(level.m_Items.empty());
  // A covering background means a frame drawn without the clear must equal the cleared one.
  EXPECT_TRUE(level.CoversScreen());
  const std::vector<uint32_t> cleared = testgfx::DrawnFrame(device.g, [&] { level.RenderItems(nullptr, nullptr); });
  EXPECT_TRUE(testgfx::UnclearedFrame(device.g, [&] { level.RenderItems(nullptr, nullptr); }) == cleared);

  // Whatever lets the screen show through needs the clear.
  ZAVGameItem* back = level.m_Items.front();
  ui::UISprite& sprite = back->m_Sprite;
  // The sprite's placement and colour are saved so every case below can be undone.
  const math::Vec2 pos = sprite.m_Pos, size = sprite.m_Size;
  const uint32_t colour = sprite.m_Color;
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"fading", [&] { sprite.m_Color = 0xFEFFFFFFu; }},
      {"moved by the room's offset", [&] { level.m_Offset = math::Vec2(0.01f, 0.0f); }},
      {"smaller than the screen", [&] { sprite.m_Size.y = 0.99f; }},
      {"turned a quarter round", [&] { sprite.m_Orientation = 1; }},
      {"drawn additively", [&] { back->m_DrawMode = 1; }},
      {"a picture with alpha", [&] { sprite.SetImage("rooms/bedroom/chest.png"); }},
      {"not the first drawn", [&] { back->m_bLocked = true; }},
  };
  // Each change alone must stop CoversScreen; every field is then put back, and the ASSERT makes
  // sure the next case starts from a covering background.
  for (const auto& c : cases) {
    c.change();
    EXPECT_FALSE(level.CoversScreen()) << c.what;
    sprite.SetImage("rooms/bedroom/background.jpg");
    sprite.SetPlacement(pos, size, 0.0f, colour);
    sprite.m_Orientation = 0;
    back->m_DrawMode = 0;
    back->m_bLocked = false;
    level.m_Offset = math::Vec2(0.0f, 0.0f);
    ASSERT_TRUE(level.CoversScreen()) << c.what;
  }
}

}  // namespace
