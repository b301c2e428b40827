#pragma once
// Pixel tests of the demo's own content: a real device on a hidden window while the working
// folder is the demo's data/, and pixels of the demo's picture files.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/dx8_graphics.h"
#include "platform/d3d/d3d8.h"
#include "support/in_demo_data.h"
#include "support/offscreen_device.h"
#include "ui/ui_widget.h"

namespace testgfx {

class DataDevice {
 public:
  explicit DataDevice(const char* title) {
    window = OpenWindow(title);
    if (window) g = CreateDevice(window);
  }
  ~DataDevice() {
    DestroyDevice(g);
    if (window) CloseWindow(window);
  }
  DataDevice(const DataDevice&) = delete;
  DataDevice& operator=(const DataDevice&) = delete;

  SDL_Window* window = nullptr;
  Dx8Graphics* g = nullptr;

 private:
  testenv::InDemoData m_data;
};

// The pixel of a picture file as 0xAARRGGBB; 0 when it does not load.
inline uint32_t FilePixel(const std::string& file, int x, int y) {
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) return 0;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  const uint32_t p = static_cast<const uint32_t*>(c->pixels)[size_t(y) * (c->pitch / 4) + size_t(x)];
  SDL_FreeSurface(c);
  return p;
}

// One frame that `draw()` draws on black, read back.
template <typename Draw>
std::vector<uint32_t> DrawnFrame(Dx8Graphics* g, Draw&& draw) {
  EXPECT_TRUE(g->BeginFrame());
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  g->SetDefaultRenderStates();
  draw();
  g->EndFrame();
  return ReadBackBuffer(g);
}

// The same, with the number of draw calls the device made for it.
template <typename Draw>
std::vector<uint32_t> DrawnFrame(Dx8Graphics* g, Draw&& draw, uint64_t& drawCalls) {
  const uint64_t before = g->GetDevice()->Stats().drawCalls;
  std::vector<uint32_t> px = DrawnFrame(g, draw);
  drawCalls = g->GetDevice()->Stats().drawCalls - before;
  return px;
}

// One frame of a panel (and the minigame its render helper draws) on black, read back.
inline std::vector<uint32_t> PanelFrame(Dx8Graphics* g, ui::UIWidget* panel) {
  return DrawnFrame(g, [panel] { panel->Render(false); });
}

// The pixel of a 1024 x 768 frame at a screen position.
inline uint32_t ScreenPixel(const std::vector<uint32_t>& px, const math::Vec2& p) {
  return px[size_t(p.y * 768.0f + 0.5f) * 1024 + size_t(p.x * 1024.0f + 0.5f)];
}

}  // namespace testgfx
