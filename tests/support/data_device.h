#pragma once
// Pixel tests of the demo's own content: a real device on a hidden window while the working
// folder is the demo's data/, and pixels of the demo's picture files.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "graphics/dx8_graphics.h"
#include "support/offscreen_device.h"

namespace testgfx {

class DataDevice {
 public:
  explicit DataDevice(const char* title) {
    window = OpenWindow(title);
    if (window) g = CreateDevice(window);
    if (getcwd(m_old, sizeof(m_old)) == nullptr) m_old[0] = '\0';
    if (chdir((std::string(OSTREL_SOURCE_DIR) + "/data").c_str()) != 0) ADD_FAILURE() << "cannot enter data/";
  }
  ~DataDevice() {
    if (m_old[0] && chdir(m_old) != 0) ADD_FAILURE() << "cannot go back to " << m_old;
    DestroyDevice(g);
    if (window) CloseWindow(window);
  }
  DataDevice(const DataDevice&) = delete;
  DataDevice& operator=(const DataDevice&) = delete;

  SDL_Window* window = nullptr;
  Dx8Graphics* g = nullptr;

 private:
  char m_old[4096];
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

}  // namespace testgfx
