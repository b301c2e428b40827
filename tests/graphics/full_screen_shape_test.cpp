// The game's 4:3 frame in full screen on a 5:4 desktop (1280 x 1024): the window covers the
// desktop and the frame keeps its shape between black bars above and below, so the menu's moon
// stays round. The offscreen video driver has a desktop of its own size only, so the window is
// opened at the desktop's size, as full screen leaves it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/dx8_graphics.h"
#include "platform/d3d/d3d8_gl.h"
#include "support/offscreen_device.h"

namespace {

constexpr int kDesktopW = 1280, kDesktopH = 1024, kGameW = 1024, kGameH = 768;

bool IsMoon(uint32_t p) { return ((p >> 16) & 0xFF) > 230 && ((p >> 8) & 0xFF) > 220 && (p & 0xFF) > 170; }

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

Box MoonBox(const std::vector<uint32_t>& px, int w, int h) {
  Box b;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (IsMoon(px[size_t(y) * w + x])) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// The menu's night sky (its top 1024 x 768: the picture is drawn on a power-of-two canvas) as a
// texture.
IDirect3DTexture8* MenuSky(IDirect3DDevice8* dev) {
  SDL_Surface* raw = IMG_Load(OSTREL_SOURCE_DIR "/data/ui_img/menu_scene.png");
  if (!raw) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  IDirect3DTexture8* tex = nullptr;
  if (argb && dev->CreateTexture(uint32_t(argb->w), uint32_t(argb->h), 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex) ==
                  D3D_OK) {
    D3DLOCKED_RECT lr;
    if (tex->LockRect(0, &lr, nullptr, 0) == D3D_OK) {
      for (int y = 0; y < argb->h; ++y)
        std::memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch,
                    static_cast<const uint8_t*>(argb->pixels) + size_t(y) * argb->pitch, size_t(argb->w) * 4);
      tex->UnlockRect(0);
    }
  }
  if (argb) SDL_FreeSurface(argb);
  return tex;
}

TEST(FullScreenShape, TheFrameKeepsItsShapeOnAFiveByFourDesktop) {
  SDL_Window* window = testgfx::OpenWindow("5:4 desktop", kDesktopW, kDesktopH);
  ASSERT_NE(window, nullptr);
  Dx8Graphics* g = testgfx::CreateDevice(window, kGameW, kGameH);
  ASSERT_NE(g, nullptr);
  SDL_SetWindowSize(window, kDesktopW, kDesktopH);
  g->Present();  // the device sees the window's new size
  IDirect3DDevice8* dev = g->GetDevice();
  IDirect3DTexture8* sky = MenuSky(dev);
  ASSERT_NE(sky, nullptr);

  g->SetDefaultRenderStates();
  ASSERT_TRUE(g->BeginFrame());
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  dev->SetTexture(0, sky);
  ScreenVertex v[6];
  BuildQuad(v, 0xFFFFFFFFu, {0, 0}, {1, 1}, {0, 0}, {1, 0.75f});
  g->DrawVertices(v, 6, Graphics::TriangleList);
  dev->SetTexture(0, nullptr);
  g->EndFrame();
  const std::vector<uint32_t> frame = testgfx::ReadBackBuffer(g, kGameW, kGameH);
  g->Present();

  // The screen as the player sees it (the window's first row is the bottom one).
  std::vector<uint32_t> screen(size_t(kDesktopW) * kDesktopH, 0u);
  d3dgl::GL().BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(0, 0, kDesktopW, kDesktopH, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, screen.data());
  d3dgl::GL().BindFramebuffer(GL_FRAMEBUFFER, dev->GetBackBufferFramebuffer());
  for (int y = 0; y < kDesktopH / 2; ++y)
    std::swap_ranges(screen.begin() + ptrdiff_t(y) * kDesktopW, screen.begin() + ptrdiff_t(y + 1) * kDesktopW,
                     screen.begin() + ptrdiff_t(kDesktopH - 1 - y) * kDesktopW);

  // Compared with the frame scaled by 1.25 into 1280 x 960 between two black bars of 32 rows.
  constexpr int kBar = 32;
  double sum = 0.0;
  long far = 0, barInk = 0;
  for (int y = 0; y < kDesktopH; ++y)
    for (int x = 0; x < kDesktopW; ++x) {
      const uint32_t shown = screen[size_t(y) * kDesktopW + x] & 0xFFFFFFu;
      if (y < kBar || y >= kDesktopH - kBar) {
        barInk += shown != 0;
        continue;
      }
      const uint32_t want = frame[size_t((y - kBar) * kGameH / (kDesktopH - 2 * kBar)) * kGameW + x * kGameW / kDesktopW];
      int worst = 0;
      for (int shift : {0, 8, 16}) {
        const int d = std::abs(int((shown >> shift) & 0xFF) - int((want >> shift) & 0xFF));
        sum += d;
        worst = std::max(worst, d);
      }
      far += worst > 48;
    }
  EXPECT_EQ(barInk, 0);
  const double pixels = double(kDesktopW) * (kDesktopH - 2 * kBar);
  EXPECT_LT(sum / (pixels * 3.0), 4.0);
  EXPECT_LT(double(far), pixels * 0.01);

  // The moon, 120 pixels across in the frame, is 150 across and 150 high on the screen.
  const Box inFrame = MoonBox(frame, kGameW, kGameH);
  const Box onScreen = MoonBox(screen, kDesktopW, kDesktopH);
  ASSERT_GT(inFrame.Width(), 100);
  EXPECT_NEAR(onScreen.Width(), inFrame.Width() * 1.25, 3.0);
  EXPECT_NEAR(onScreen.Height(), onScreen.Width(), 2);

  sky->Release();
  testgfx::DestroyDevice(g);
  testgfx::CloseWindow(window);
}

}  // namespace
