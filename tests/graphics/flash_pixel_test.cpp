// Flash movies drawn through the renderer's Flash render handler on a real offscreen device:
// solid, gradient and bitmap fills, curves, colour transforms and masks, read back from the
// back buffer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../tools/swf_writer.h"
#include "graphics/dx8_graphics.h"
#include "platform/d3d/d3d8_gl.h"
#include "platform/flash/flash_render_handler.h"
#include "platform/flash/gameswf.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"
#include "support/test_env.h"

namespace {

using namespace swfwriter;

constexpr uint32_t kBack = 0xFF000000u;
constexpr uint32_t kMarker = 0xFF808000u;
constexpr int kTw = 20;

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 3) {
  return testenv::NearColour(actual, expected, tolerance);
}

class FlashPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_window = testgfx::OpenWindow("flash");
    ASSERT_NE(s_window, nullptr);
  }
  static void TearDownTestSuite() { testgfx::CloseWindow(s_window); }

  void SetUp() override {
    g = testgfx::CreateDevice(s_window);
    ASSERT_NE(g, nullptr);
    handler.reset(g->CreateFlashRenderHandler());
    ASSERT_TRUE(handler);
    gameswf::set_render_handler(handler.get());
  }
  void TearDown() override {
    gameswf::set_render_handler(nullptr);
    handler.reset();
    testgfx::DestroyDevice(g);
  }

  // The movie (100 x 100 pixels) drawn at 2x into the viewport (100, 100, 200, 200).
  void Draw(const Movie& movie, int frames = 0) {
    Bytes bytes = movie.Finish(false);
    gameswf::Player player;
    std::shared_ptr<gameswf::MovieRoot> root = player.load_memory(bytes.data(), bytes.size(), "test");
    ASSERT_TRUE(root);
    for (int i = 0; i < frames; ++i) root->advance(1.0f / 10.0f);
    ASSERT_TRUE(g->BeginFrame());
    g->Clear(kBack, 1.0f, 0, 1, 0, 0);
    if (stencilBefore) {  // what an earlier draw may have left in the stencil buffer
      ASSERT_EQ(g->GetDevice()->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, stencilBefore), D3D_OK);
      GLint left = 0;
      glReadPixels(512, 384, 1, 1, GL_STENCIL_INDEX, GL_INT, &left);
      ASSERT_EQ(left, GLint(stencilBefore));
    }
    root->set_display_viewport(100, 100, 200, 200);
    root->set_background_alpha(0.0f);
    root->display();
    g->SetDefaultRenderStates();
    // Drawing after the movie is not held inside the movie's viewport.
    g->GetDevice()->SetTexture(0, nullptr);
    ScreenVertex* v = GetScratchVertices();
    const int n = BuildQuad(v, kMarker, math::Vec2(0.0f, 0.0f), math::Vec2(40.0f / 1024.0f, 40.0f / 768.0f),
                            math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
    g->DrawVertices(v, n, Graphics::TriangleList);
    g->EndFrame();
    px = testgfx::ReadBackBuffer(g);
  }
  uint32_t Screen(int x, int y) const { return px[size_t(y) * 1024 + size_t(x)]; }

  static SDL_Window* s_window;
  uint32_t stencilBefore = 0;
  Dx8Graphics* g = nullptr;
  std::unique_ptr<FlashRenderHandler> handler;
  std::vector<uint32_t> px;
};

SDL_Window* FlashPixels::s_window = nullptr;

TEST_F(FlashPixels, SolidShapeWithCurvesFillsItsOutlineOnly) {
  Movie m(100, 100, 10);
  Shape s;
  s.Rect(0, 0, 50 * kTw, 50 * kTw, s.Solid({255, 0, 0}));
  s.Ellipse(75 * kTw, 75 * kTw, 20 * kTw, 20 * kTw, s.Solid({0, 255, 0}));
  m.Place(Place::New(1, m.DefineShape(s)));
  m.ShowFrame();
  Draw(m);
  EXPECT_TRUE(Near(Screen(150, 150), 0xFFFF0000u));  // inside the square (scaled 2x)
  EXPECT_TRUE(Near(Screen(195, 105), 0xFFFF0000u));
  EXPECT_TRUE(Near(Screen(205, 150), kBack));         // just right of it
  EXPECT_TRUE(Near(Screen(250, 250), 0xFF00FF00u));   // circle centre
  EXPECT_TRUE(Near(Screen(290, 290), kBack));         // its bounding box corner
  EXPECT_TRUE(Near(Screen(250, 214), 0xFF00FF00u));   // near the top of the circle
  EXPECT_TRUE(Near(Screen(50, 50), kBack));           // outside the viewport
  EXPECT_TRUE(Near(Screen(20, 20), kMarker));         // drawn after the movie, outside it
}

TEST_F(FlashPixels, LinearGradientRunsAcrossItsBox) {
  Movie m(100, 100, 10);
  Shape s;
  Matrix box = Matrix::ScaleRotate(100.0 * kTw / 32768.0, 1, 0, 50 * kTw, 50 * kTw);
  s.Rect(0, 0, 100 * kTw, 100 * kTw, s.Linear(box, {{0, {0, 0, 255}}, {255, {255, 255, 255}}}));
  m.Place(Place::New(1, m.DefineShape(s)));
  m.ShowFrame();
  Draw(m);
  const uint32_t left = Screen(150, 200), right = Screen(250, 200);
  EXPECT_NEAR(int((left >> 16) & 255), 64, 14);
  EXPECT_NEAR(int((right >> 16) & 255), 191, 14);
  EXPECT_EQ(left & 255, 255u);
}

TEST_F(FlashPixels, RadialGradientIsBrightAtItsCentreAndRepeatingBitmapsWrap) {
  Movie m(100, 100, 10);
  const uint16_t bmp = m.DefineBitsLossless2(2, 1, {0xFFFF0000u, 0xFF0000FFu});
  Shape s;
  // A circle of radius 25 at (25, 25) with white at the centre and black at the rim.
  Matrix circle = Matrix::ScaleRotate(50.0 * kTw / 32768.0, 50.0 * kTw / 32768.0, 0, 25 * kTw, 25 * kTw);
  s.Rect(0, 0, 50 * kTw, 50 * kTw, s.Radial(circle, {{0, {255, 255, 255}}, {255, {0, 0, 0}}}));
  // Bitmap pixels of 5 x 5 movie pixels repeated over 50 x 50: red and blue stripes 5 wide.
  s.Rect(50 * kTw, 50 * kTw, 50 * kTw, 50 * kTw, s.Bitmap(bmp, Matrix::ScaleRotate(5 * kTw, 5 * kTw, 0, 0, 0), true, false));
  m.Place(Place::New(1, m.DefineShape(s)));
  m.ShowFrame();
  Draw(m);
  EXPECT_GT(int(Screen(150, 150) & 255), 230);             // centre
  EXPECT_NEAR(int(Screen(175, 150) & 255), 127, 16);        // half way out
  EXPECT_LT(int(Screen(102, 102) & 255), 16);               // corner, outside the circle
  EXPECT_TRUE(Near(Screen(205, 250), 0xFFFF0000u));         // first stripe
  EXPECT_TRUE(Near(Screen(215, 250), 0xFF0000FFu));         // second
  EXPECT_TRUE(Near(Screen(285, 250), 0xFFFF0000u));         // ninth: the picture repeats
}

TEST_F(FlashPixels, BitmapFillShowsThePictureAndColourTransformsTint) {
  Movie m(100, 100, 10);
  const uint16_t bmp = m.DefineBitsLossless2(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
  Shape s;
  // One bitmap pixel is 25 movie pixels: the picture covers 50 x 50.
  s.Rect(0, 0, 50 * kTw, 50 * kTw, s.Bitmap(bmp, Matrix::ScaleRotate(25 * kTw, 25 * kTw, 0, 0, 0), false, false));
  const uint16_t shape = m.DefineShape(s);
  m.Place(Place::New(1, shape));
  CxForm half;
  half.ma = 128;
  m.Place(Place::New(2, shape).At(Matrix::Translate(50 * kTw, 50 * kTw)).Colour(half));
  CxForm redder;
  redder.ar = 255;
  m.Place(Place::New(3, shape).At(Matrix::Translate(50 * kTw, 0)).Colour(redder));
  m.ShowFrame();
  Draw(m);
  EXPECT_TRUE(Near(Screen(120, 120), 0xFFFF0000u));
  EXPECT_TRUE(Near(Screen(180, 120), 0xFF00FF00u));
  EXPECT_TRUE(Near(Screen(120, 180), 0xFF0000FFu));
  EXPECT_TRUE(Near(Screen(180, 180), 0xFFFFFFFFu));
  EXPECT_TRUE(Near(Screen(220, 220), 0xFF800000u, 4));  // the copy at half alpha over black
  EXPECT_TRUE(Near(Screen(220, 180), 0xFFFF00FFu));      // the copy with red added: blue turns magenta
  EXPECT_TRUE(Near(Screen(280, 120), 0xFFFFFF00u));      // and green yellow
}

TEST_F(FlashPixels, MaskShowsTheMaskedLayersOnlyInsideIt) {
  Movie m(100, 100, 10);
  Shape mask;
  mask.Rect(0, 0, 50 * kTw, 100 * kTw, mask.Solid({255, 255, 255}));
  Shape blue;
  blue.Rect(0, 0, 100 * kTw, 40 * kTw, blue.Solid({0, 0, 255}));
  Shape red;
  red.Rect(0, 60 * kTw, 100 * kTw, 40 * kTw, red.Solid({255, 0, 0}));
  m.Place(Place::New(1, m.DefineShape(mask)).Mask(2));
  m.Place(Place::New(2, m.DefineShape(blue)));
  m.Place(Place::New(3, m.DefineShape(red)));
  m.ShowFrame();
  for (uint32_t before : {0u, 1u, 0xFFu}) {
    SCOPED_TRACE(before);
    stencilBefore = before;
    Draw(m);
    EXPECT_TRUE(Near(Screen(150, 150), 0xFF0000FFu));  // masked layer inside the mask
    EXPECT_TRUE(Near(Screen(250, 150), kBack));        // and outside it
    EXPECT_TRUE(Near(Screen(150, 250), 0xFFFF0000u));  // above the mask's depths: not masked
    EXPECT_TRUE(Near(Screen(250, 250), 0xFFFF0000u));
  }
}

TEST_F(FlashPixels, MasksNestInsideClipsAndFollowEachOther) {
  Movie m(100, 100, 10);
  auto rect = [&](int x, int y, int w, int h, Colour c) {
    Shape s;
    s.Rect(x * kTw, y * kTw, w * kTw, h * kTw, s.Solid(c));
    return m.DefineShape(s);
  };
  const uint16_t top = rect(0, 0, 100, 50, {255, 255, 255});
  const uint16_t right = rect(50, 0, 50, 100, {255, 255, 255});
  const uint16_t left = rect(0, 0, 50, 100, {255, 255, 255});
  const uint16_t blue = rect(0, 0, 100, 100, {0, 0, 255});
  const uint16_t green = rect(0, 60, 100, 40, {0, 255, 0});
  // A clip that masks its blue square to the right half, itself masked to the top half.
  Timeline clip;
  clip.Place(Place::New(1, right).Mask(2));
  clip.Place(Place::New(2, blue));
  clip.ShowFrame();
  const uint16_t clipId = m.DefineSprite(clip);
  m.Place(Place::New(1, top).Mask(2));
  m.Place(Place::New(2, clipId));
  // Then a mask of its own for the green band: the left half.
  m.Place(Place::New(3, left).Mask(4));
  m.Place(Place::New(4, green));
  m.ShowFrame();
  Draw(m);
  EXPECT_TRUE(Near(Screen(250, 150), 0xFF0000FFu));  // top right: inside both masks
  EXPECT_TRUE(Near(Screen(150, 150), kBack));        // top left: outside the clip's mask
  EXPECT_TRUE(Near(Screen(250, 230), kBack));        // below the top half
  EXPECT_TRUE(Near(Screen(150, 250), 0xFF00FF00u));  // the green band in the left half
  EXPECT_TRUE(Near(Screen(250, 250), kBack));        // not in the right half

  // The window's own stencil above; the same through the framebuffer object that stands in for
  // the back buffer while the window has another size (a stencil attached for the movie).
  EXPECT_TRUE(g->GetDevice()->BackBufferIsWindow());
  const std::vector<uint32_t> direct = px;
  SDL_SetWindowSize(s_window, 1040, 780);
  g->Present();
  EXPECT_FALSE(g->GetDevice()->BackBufferIsWindow());
  Draw(m);
  SDL_SetWindowSize(s_window, 1024, 768);
  g->Present();
  EXPECT_TRUE(g->GetDevice()->BackBufferIsWindow());
  EXPECT_TRUE(px == direct);
}

}  // namespace
