#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d/d3d8.h"
#include "platform/d3d/d3d8_gl.h"
#include "platform/window/display.h"
#include "support/offscreen_device.h"

namespace {

constexpr int kW = 64, kH = 48;

struct RhwVertex {
  float x, y, z, rhw;
  uint32_t colour;
};
struct XyzVertex {
  float x, y, z;
  uint32_t colour;
};

// The back buffer drawn straight into the window (same size) and through a framebuffer
// object (the window a different size) must give the same pixels, rows top-down.
struct WindowBackBufferTest : ::testing::Test {
  SDL_Window* window = nullptr;
  IDirect3D8* d3d = nullptr;
  IDirect3DDevice8* dev = nullptr;

  void SetUp() override {
    window = testgfx::OpenWindow("window back buffer", kW, kH);
    if (!window) return;
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d) return;
    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = kW;
    pp.BackBufferHeight = kH;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.hDeviceWindow = window;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev);
  }
  void TearDown() override {
    if (dev) dev->Release();
    if (d3d) d3d->Release();
    if (window) testgfx::CloseWindow(window);
  }

  // Resizes the window; Present moves the back buffer where it now fits.
  void ResizeWindow(int w, int h) {
    SDL_SetWindowSize(window, w, h);
    dev->Present();
  }

  // Clear rectangles, a viewport with a drawn and a culled triangle, a pre-transformed quad.
  std::vector<uint32_t> DrawAndRead() {
    dev->BeginScene();
    D3DVIEWPORT8 full;
    full.Width = kW;
    full.Height = kH;
    dev->SetViewport(&full);
    dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D3DRECT rect;
    rect.x1 = 4;
    rect.y1 = 2;
    rect.x2 = 20;
    rect.y2 = 10;
    dev->Clear(1, &rect, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

    D3DVIEWPORT8 vp;
    vp.X = 32;
    vp.Y = 4;
    vp.Width = 24;
    vp.Height = 20;
    dev->SetViewport(&vp);
    // Clockwise on screen (drawn): pixels (32.25, 4), (52.25, 4), (32.25, 24), the top edge
    // through pixel centres, the others clear of them; counter-clockwise (culled): the
    // viewport's lower right corner.
    const float left = -1.0f + 0.25f / 12.0f, right = -1.0f + 20.25f / 12.0f;
    const XyzVertex tris[6] = {{left, 1, 0.5f, 0xFF00FF00u},   {right, 1, 0.5f, 0xFF00FF00u},
                               {left, -1, 0.5f, 0xFF00FF00u},  {1, 0.9f, 0.5f, 0xFF0000FFu},
                               {-0.9f, -1, 0.5f, 0xFF0000FFu}, {1, -1, 0.5f, 0xFF0000FFu}};
    dev->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, tris, sizeof(XyzVertex));

    dev->SetViewport(&full);
    const RhwVertex quad[6] = {{8, 30, 0, 1, 0xFFFFFFFFu},  {16, 30, 0, 1, 0xFFFFFFFFu}, {8, 40, 0, 1, 0xFFFFFFFFu},
                               {16, 30, 0, 1, 0xFFFFFFFFu}, {16, 40, 0, 1, 0xFFFFFFFFu}, {8, 40, 0, 1, 0xFFFFFFFFu}};
    dev->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(RhwVertex));
    dev->EndScene();

    std::vector<uint32_t> px(size_t(kW) * kH, 0u);
    IDirect3DSurface8* back = nullptr;
    EXPECT_EQ(dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    if (!back) return px;
    D3DLOCKED_RECT lr;
    EXPECT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint32_t p = 0;
        std::memcpy(&p, static_cast<const uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch + size_t(x) * 4, 4);
        px[size_t(y) * kW + x] = p | 0xFF000000u;
      }
    back->UnlockRect();
    back->Release();
    return px;
  }
};

// "" when equal, else the first pixel that differs and how many do.
std::string Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (count++ == 0) {
      char buf[96];
      std::snprintf(buf, sizeof(buf), "(%d, %d): %08x against %08x", int(i % kW), int(i / kW), a[i], b[i]);
      out = buf;
    }
  }
  if (count) out += ", " + std::to_string(count) + " pixels";
  return out;
}

TEST_F(WindowBackBufferTest, WindowAndFramebufferObjectDrawTheSamePixels) {
  ASSERT_NE(dev, nullptr);
  ASSERT_TRUE(dev->BackBufferIsWindow());
  EXPECT_EQ(dev->GetBackBufferFramebuffer(), 0u);
  const std::vector<uint32_t> direct = DrawAndRead();
  auto at = [&](int x, int y) { return direct[size_t(y) * kW + x]; };
  const struct {
    int x, y;
    uint32_t colour;
  } cases[] = {
      {4, 2, 0xFFFF0000u},   {19, 9, 0xFFFF0000u},  {20, 9, 0xFF000000u},  {19, 10, 0xFF000000u},  // clear rectangle
      {3, 2, 0xFF000000u},   {33, 4, 0xFF00FF00u},  {50, 6, 0xFF00FF00u},  {34, 20, 0xFF00FF00u},  // drawn triangle
      {45, 4, 0xFF00FF00u},  {51, 6, 0xFF000000u},  {32, 5, 0xFF000000u},  {33, 3, 0xFF000000u},   // its edges
      {54, 22, 0xFF000000u},                                                                      // culled
      {8, 30, 0xFFFFFFFFu},  {15, 39, 0xFFFFFFFFu}, {16, 39, 0xFF000000u}, {15, 40, 0xFF000000u},  // quad
      {7, 30, 0xFF000000u},  {8, 29, 0xFF000000u},
  };
  for (const auto& c : cases) EXPECT_EQ(at(c.x, c.y), c.colour) << c.x << ", " << c.y;
  dev->Present();

  ResizeWindow(kW + 16, kH + 12);
  ASSERT_FALSE(dev->BackBufferIsWindow());
  EXPECT_NE(dev->GetBackBufferFramebuffer(), 0u);
  EXPECT_EQ(Difference(DrawAndRead(), direct), "");
  dev->Present();

  ResizeWindow(kW, kH);
  ASSERT_TRUE(dev->BackBufferIsWindow());
  EXPECT_EQ(Difference(DrawAndRead(), direct), "");
}

// A window, as full screen, asks for swaps that wait for the vertical blank unless told to present
// at once; offscreen no swap waits, so the game's loop paces its frames itself.
TEST_F(WindowBackBufferTest, SwapsWaitForTheDisplayUnlessImmediate) {
  ASSERT_NE(dev, nullptr);
  EXPECT_NE(SDL_GL_GetSwapInterval(), 0);
  EXPECT_FALSE(win::SwapWaitSet());
  D3DPRESENT_PARAMETERS pp;
  pp.BackBufferWidth = kW;
  pp.BackBufferHeight = kH;
  pp.hDeviceWindow = window;
  pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  ASSERT_EQ(dev->Reset(&pp), D3D_OK);
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
  pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  ASSERT_EQ(dev->Reset(&pp), D3D_OK);
  EXPECT_NE(SDL_GL_GetSwapInterval(), 0);
}

// Whether a swap waits is seen, not trusted: every present notes how long its swap took, on the
// window's own back buffer and through the blit alike.
TEST_F(WindowBackBufferTest, EveryPresentNotesItsSwap) {
  ASSERT_NE(dev, nullptr);
  ASSERT_TRUE(dev->BackBufferIsWindow());
  const uint64_t before = win::SwapCount();
  dev->Present();
  EXPECT_EQ(win::SwapCount(), before + 1);
  ResizeWindow(kW + 16, kH + 12);  // presents once
  ASSERT_FALSE(dev->BackBufferIsWindow());
  dev->Present();
  EXPECT_EQ(win::SwapCount(), before + 3);
}

// A 4:3 back buffer presented on windows of other shapes (a full-screen window on a 5:4 or a
// 2:1 desktop): the picture keeps its aspect between black bars.
struct PresentShapeCase {
  const char* what;
  int windowW, windowH;
  int left, top, width, height;  // where the picture lands
};

class PresentKeepsAspect : public ::testing::TestWithParam<PresentShapeCase> {};

TEST_P(PresentKeepsAspect, PictureBetweenBlackBars) {
  const PresentShapeCase& c = GetParam();
  SDL_Window* window = testgfx::OpenWindow("present aspect", c.windowW, c.windowH);
  ASSERT_NE(window, nullptr);
  IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS pp;
  pp.BackBufferWidth = kW;
  pp.BackBufferHeight = kH;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.hDeviceWindow = window;
  IDirect3DDevice8* dev = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev), D3D_OK);
  ASSERT_FALSE(dev->BackBufferIsWindow());
  // White, with a red square of 12 in the top left corner.
  dev->BeginScene();
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
  D3DRECT corner;
  corner.x1 = corner.y1 = 0;
  corner.x2 = corner.y2 = 12;
  dev->Clear(1, &corner, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
  dev->EndScene();
  dev->Present();

  // The window as presented (its first row is the bottom one).
  std::vector<uint32_t> shown(size_t(c.windowW) * c.windowH, 0u);
  d3dgl::GL().BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(0, 0, c.windowW, c.windowH, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, shown.data());
  d3dgl::GL().BindFramebuffer(GL_FRAMEBUFFER, dev->GetBackBufferFramebuffer());
  auto at = [&](int x, int y) { return shown[size_t(c.windowH - 1 - y) * c.windowW + x] | 0xFF000000u; };
  // Scaled with a linear filter: red is red enough, not exactly.
  auto isRed = [](uint32_t p) { return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60; };
  int black = 0, blackInside = 0, white = 0, red = 0;
  int redLeft = c.windowW, redRight = -1, redTop = c.windowH, redBottom = -1;
  for (int y = 0; y < c.windowH; ++y)
    for (int x = 0; x < c.windowW; ++x) {
      const uint32_t p = at(x, y);
      const bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
      if (!inside) {
        black += p == 0xFF000000u;
        continue;
      }
      blackInside += p == 0xFF000000u;
      white += p == 0xFFFFFFFFu;
      if (isRed(p)) {
        ++red;
        redLeft = std::min(redLeft, x), redRight = std::max(redRight, x);
        redTop = std::min(redTop, y), redBottom = std::max(redBottom, y);
      }
    }
  EXPECT_EQ(black, c.windowW * c.windowH - c.width * c.height) << c.what;
  EXPECT_EQ(blackInside, 0) << c.what;
  EXPECT_GT(white, c.width * c.height / 2) << c.what;
  // The corner square stays a square at the picture's corner.
  ASSERT_GT(red, 0) << c.what;
  EXPECT_NEAR(redLeft, c.left, 1) << c.what;
  EXPECT_NEAR(redTop, c.top, 1) << c.what;
  EXPECT_NEAR(redRight - redLeft, redBottom - redTop, 1) << c.what;
  EXPECT_NEAR(redRight - redLeft + 1, 12 * c.width / kW, 2) << c.what;

  dev->Release();
  d3d->Release();
  testgfx::CloseWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PresentKeepsAspect,
                         ::testing::Values(PresentShapeCase{"5:4, bars above and below", 80, 64, 0, 2, 80, 60},
                                           PresentShapeCase{"2:1, bars left and right", 128, 64, 21, 0, 85, 64},
                                           PresentShapeCase{"4:3 larger, no bars", 128, 96, 0, 0, 128, 96}));

}  // namespace
