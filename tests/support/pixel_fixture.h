#pragma once
// A fixture for pixel tests: one hidden window for the suite, a fresh device for each test,
// frames cleared to a backdrop colour and the back buffer read back at the end.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/dx8_graphics.h"
#include "support/offscreen_device.h"

namespace testgfx {

// Colours the pixel tests draw with, over the backdrop kBack.
inline constexpr uint32_t kBack = 0xFF202020u;
inline constexpr uint32_t kRed = 0xFFFF0000u;
inline constexpr uint32_t kGreen = 0xFF00FF00u;
inline constexpr uint32_t kBlue = 0xFF0000FFu;

class PixelFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_window = OpenWindow("pixels");
    ASSERT_NE(s_window, nullptr);
  }
  static void TearDownTestSuite() { CloseWindow(s_window); }

  void SetUp() override {
    g = CreateDevice(s_window);
    ASSERT_NE(g, nullptr);
    g->SetDefaultRenderStates();
    PixelSnapping = false;
  }
  void TearDown() override { DestroyDevice(g); }

  // Begins a frame cleared to the backdrop colour.
  void Begin(uint32_t backdrop = kBack) {
    ASSERT_TRUE(g->BeginFrame());
    g->Clear(backdrop, 1.0f, 0, 1, 0, 0);
    g->SetDefaultRenderStates();
  }
  void End() {
    g->EndFrame();
    px = ReadBackBuffer(g);
  }
  uint32_t At(int x, int y) const { return px[size_t(y) * 1024 + size_t(x)]; }

  static inline SDL_Window* s_window = nullptr;
  Dx8Graphics* g = nullptr;
  std::vector<uint32_t> px;
};

}  // namespace testgfx
