/*
 * Sets up and tears down a real renderer on a hidden SDL window for pixel tests and reads its back
 * buffer into memory. Each step reports a gtest failure and returns null or zeros instead of
 * aborting, so callers check what they get. The expected order is OpenWindow, CreateDevice, the
 * drawing, ReadBackBuffer, DestroyDevice and then CloseWindow.
 */
#include "support/offscreen_device.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/resman.h"
#include "platform/window/display.h"

namespace testgfx {

SDL_Window* OpenWindow(const char* title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    ADD_FAILURE() << "SDL video: " << SDL_GetError();
    return nullptr;
  }
  win::RequestDepthStencil();  // as the game's window: the renderer draws straight into it
  SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) ADD_FAILURE() << "SDL window: " << SDL_GetError();
  return window;
}

void CloseWindow(SDL_Window* window) {
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Dx8Graphics* CreateDevice(SDL_Window* window, int width, int height) {
  Dx8Graphics* g = Dx8Graphics::Create();
  if (!g) {
    ADD_FAILURE() << "Dx8Graphics::Create failed";
    return nullptr;
  }
  g->SetWindow(window);
  g->SetSleepScale(0.0f);
  if (!g->Initialize() || !g->CreateDevice(width, height, false, false)) {
    ADD_FAILURE() << "no " << width << " x " << height << " device";
    // A device that was created but failed to initialise is shut down and deleted before null is
    // returned.
    g->Shutdown();
    delete g;
    return nullptr;
  }
  return g;
}

void DestroyDevice(Dx8Graphics* g) {
  // Resources are unloaded even when g is null, and always before the device goes, since their
  // textures belong to it.
  for (auto& kv : res::ResMan::GetInstance().GetResources()) kv.second->Unload();
  if (!g) return;
  g->Shutdown();
  delete g;
}

std::vector<uint32_t> ReadBackBuffer(Dx8Graphics* g, int width, int height) {
  // Zeroed first so every failure path still returns width * height entries.
  std::vector<uint32_t> px(size_t(width) * height, 0u);
  IDirect3DDevice8* device = g ? g->GetDevice() : nullptr;
  IDirect3DSurface8* back = nullptr;
  if (!device || D3DFailed(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) {
    ADD_FAILURE() << "no back buffer";
    return px;
  }
  D3DLOCKED_RECT lr;
  if (D3DSucceeded(back->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
    // Copied row by row because the locked pitch can exceed width * 4; each row copies four bytes
    // per pixel.
    for (int y = 0; y < height; ++y)
      std::memcpy(px.data() + size_t(y) * width, static_cast<const uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch,
                  size_t(width) * 4);
    back->UnlockRect();
  } else {
    ADD_FAILURE() << "back buffer not readable";
  }
  back->Release();
  return px;
}

}  // namespace testgfx
