#pragma once
// A real renderer for pixel tests: a hidden offscreen SDL window, a Dx8Graphics device on it
// and the back buffer read back as 0xAARRGGBB pixels, rows top-down.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "graphics/dx8_graphics.h"

namespace testgfx {

// Starts SDL's video and opens a hidden GL window; null (and a test failure) if either fails.
SDL_Window* OpenWindow(const char* title, int width = 1024, int height = 768);
// Closes the window and stops SDL's video again.
void CloseWindow(SDL_Window* window);

// A device of width x height on the window, recovery sleeps off; null (and a test failure) if
// it cannot be made.
Dx8Graphics* CreateDevice(SDL_Window* window, int width = 1024, int height = 768);
// Unloads every resource of the resource manager (their textures belong to this device), then
// shuts the device down and deletes it. Null is ignored.
void DestroyDevice(Dx8Graphics* g);

// The back buffer's pixels, width * height of them; zeros (and a test failure) if it cannot be read.
std::vector<uint32_t> ReadBackBuffer(Dx8Graphics* g, int width = 1024, int height = 768);

// One frame that `draw()` draws without a clear over a screen filled with magenta, read back.
template <typename Draw>
std::vector<uint32_t> UnclearedFrame(Dx8Graphics* g, Draw&& draw) {
  g->BeginFrame();
  g->Clear(0xFFFF00FFu, 1.0f, 0, 1, 0, 0);
  g->EndFrame();
  g->BeginFrame();
  g->SetDefaultRenderStates();
  draw();
  g->EndFrame();
  return ReadBackBuffer(g);
}

}  // namespace testgfx
