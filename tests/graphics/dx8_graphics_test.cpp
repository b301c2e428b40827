// The renderer on a real GL device (SDL offscreen + Mesa): pixels are read back and compared.
#include "graphics/dx8_graphics.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/game_application.h"
#include "foundation/log.h"
#include "foundation/window_handler_win32.h"
#include "graphics/abstract_camera.h"
#include "graphics/image.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"
#include "support/picture_files.h"
#include "support/test_env.h"

namespace {

using testenv::LogCapture;

// Opens one window for the whole suite and creates a new device for each test with default render
// states. The device is destroyed after each test. The helpers read the back buffer back as ARGB
// pixels and build quads and textures, and most checks compare pixels at known positions of the
// 1024 x 768 screen.
class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_window = testgfx::OpenWindow("renderer test");
    ASSERT_NE(s_window, nullptr);
  }
  static void TearDownTestSuite() { testgfx::CloseWindow(s_window); }

  void SetUp() override {
    g = testgfx::CreateDevice(s_window);
    ASSERT_NE(g, nullptr);
    g->SetDefaultRenderStates();
  }
  void TearDown() override {
    testgfx::DestroyDevice(g);
    // Puts the screen offset back to zero so that an offset set by one test does not shift the
    // next test's pixels.
    SetScreenOffset(0, 0);
  }

  IDirect3DDevice8* Dev() { return g->GetDevice(); }

  // Returns the back buffer as w × h 32-bit pixels in row order and reports its size through w and
  // h. The surface from GetBackBuffer holds a reference, which is released once the pixels are
  // copied.
  std::vector<uint32_t> ReadBack(uint32_t& w, uint32_t& h) {
    IDirect3DSurface8* back = nullptr;
    EXPECT_EQ(Dev()->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    w = desc.Width;
    h = desc.Height;
    D3DLOCKED_RECT lr;
    EXPECT_EQ(back->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<uint32_t> px(size_t(w) * h);
    for (uint32_t y = 0; y < h; ++y)
      std::memcpy(px.data() + size_t(y) * w, static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch, w * 4);
    back->UnlockRect();
    back->Release();
    return px;
  }
  std::vector<uint32_t> ReadBack() {
    uint32_t w, h;
    return ReadBack(w, h);
  }

  // Position and size are screen fractions and the whole texture is mapped (0..1). The quad is
  // drawn as a six-vertex list with whatever texture and states are current.
  void Quad(uint32_t colour, math::Vec2 pos, math::Vec2 size) {
    ScreenVertex v[6];
    BuildQuad(v, colour, pos, size, {0, 0}, {1, 1});
    g->DrawVertices(v, 6, Graphics::TriangleList);
  }

  // Makes a one-level managed A8R8G8B8 texture from row-ordered pixels, copying rows to respect
  // the pitch. The caller releases it.
  IDirect3DTexture8* MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb) {
    IDirect3DTexture8* tex = nullptr;
    EXPECT_EQ(Dev()->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex), D3D_OK);
    D3DLOCKED_RECT lr;
    EXPECT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (uint32_t y = 0; y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch, argb.data() + size_t(y) * w, w * 4);
    tex->UnlockRect(0);
    return tex;
  }

  static SDL_Window* s_window;
  Dx8Graphics* g = nullptr;
};

SDL_Window* RendererTest::s_window = nullptr;

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 1) {
  // The tolerance is per channel and absorbs one step of rounding in blending.
  return testenv::NearColour(actual, expected, tolerance);
}

TEST_F(RendererTest, FrameCameraClearsToItsColour) {
  camera::FbCamera cam({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 60.0f, 1.0f, {1.0f, 5000.0f});
  EXPECT_FLOAT_EQ(cam.GetAspect(), 1024.0f / 768.0f);
  cam.SetClearColour(0xFF19194Cu);
  // Flag 1 clears to the clear colour, and every one of the 786432 pixels is checked.
  ASSERT_TRUE(cam.Begin(1));
  EXPECT_TRUE(cam.End());
  std::vector<uint32_t> px = ReadBack();
  ASSERT_EQ(px.size(), 1024u * 768u);
  for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(px[i], 0xFF19194Cu) << i;
  EXPECT_TRUE(cam.Present());

  // Flags 0 keep the previous contents.
  cam.SetClearColour(0xFFFF0000u);
  ASSERT_TRUE(cam.Begin(0));
  cam.End();
  // Pixel 5000 still has the first colour, so no clear to red took place.
  EXPECT_EQ(ReadBack()[5000], 0xFF19194Cu);
}

TEST_F(RendererTest, FullScreenQuadCoversEveryPixelExactly) {
  g->BeginFrame();
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  Quad(0xFFFFFFFFu, {0, 0}, {1, 1});
  g->EndFrame();
  std::vector<uint32_t> px = ReadBack();
  // Every pixel is white, so the two triangles leave no gap along their shared diagonal or at the
  // screen edges.
  for (size_t i = 0; i < px.size(); ++i) ASSERT_EQ(px[i], 0xFFFFFFFFu) << i;

  // A quarter-size quad at (0.25, 0.25) fills pixels 256..767 x 192..575 and nothing else.
  g->BeginFrame();
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  Quad(0xFFFFFFFFu, {0.25f, 0.25f}, {0.5f, 0.5f});
  g->EndFrame();
  px = ReadBack();
  auto at = [&](int x, int y) { return px[size_t(y) * 1024 + x]; };
  // Each edge is checked on both sides: 0.25 × 1024 = 256 and 0.75 × 1024 = 768 across, 0.25 × 768
  // = 192 and 0.75 × 768 = 576 down. A quad one pixel too large or too small fails here.
  EXPECT_EQ(at(256, 192), 0xFFFFFFFFu);
  EXPECT_EQ(at(767, 575), 0xFFFFFFFFu);
  EXPECT_EQ(at(255, 192), 0xFF000000u);
  EXPECT_EQ(at(256, 191), 0xFF000000u);
  EXPECT_EQ(at(768, 575), 0xFF000000u);
  EXPECT_EQ(at(767, 576), 0xFF000000u);
}

// An offscreen swap never blocks: without a fence the driver would queue frames without bound.
// The frame is kept well inside the wait's bound of two seconds, even on a loaded machine, and
// still long enough that a present which does not wait leaves it unfinished.
TEST_F(RendererTest, PresentLeavesTheFrameBeforeFinished) {
  // The sync entry points are looked up at run time. If the context lacks any of them, the test is
  // skipped rather than failed.
  auto fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
  auto getSynciv = reinterpret_cast<PFNGLGETSYNCIVPROC>(SDL_GL_GetProcAddress("glGetSynciv"));
  auto deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
  if (!fenceSync || !getSynciv || !deleteSync) GTEST_SKIP() << "no sync objects";
  // A frame of some fill, marked at its end, then an empty one.
  g->BeginFrame();
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  // Forty translucent full-screen layers give the frame enough fill work to still be running if
  // Present did not wait.
  for (int i = 0; i < 40; ++i) Quad(0x10FFFFFFu, {0, 0}, {1, 1});
  g->EndFrame();
  // The fence follows every command of the first frame, so its status tells whether that frame has
  // finished.
  GLsync marker = fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  EXPECT_TRUE(g->Present());
  g->BeginFrame();
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  g->EndFrame();
  EXPECT_TRUE(g->Present());
  GLint status = 0;
  // Queries the status without waiting: it must already be signalled once the second Present has
  // returned.
  getSynciv(marker, GL_SYNC_STATUS, 1, nullptr, &status);
  EXPECT_EQ(status, GL_SIGNALED);
  deleteSync(marker);
}

// Particles go out as four corners a quad through the line pattern: the same pixels as the
// six vertices of each quad drawn as a list.
TEST_F(RendererTest, LineQuadsAsFourCornersDrawTheirSixVerticesPixels) {
  std::vector<uint32_t> texels(64 * 64);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) texels[y * 64 + x] = ((x * 4) << 24) | ((y * 4) << 16) | ((x ^ y) << 2) | 0x40u;
  const std::string png = testpic::EncodeArgb(texels, 64, 64, true);
  std::unique_ptr<Image> picture(g->CreateImage(png.data(), uint32_t(png.size())));
  ASSERT_NE(picture, nullptr);
  struct Line {
    math::Vec2 from, to;
    float width;
    uint32_t colour;
  };
  std::vector<Line> lines;
  for (int i = 0; i < 40; ++i) {
    // Forty lines of differing angle, length (radius 0.02 to 0.137), width (0.004 to 0.0128) and
    // alpha (0x30 rising by 4 to 0xCC). Some overlap, so blending order counts as well.
    const float a = 0.37f * float(i), r = 0.02f + 0.003f * float(i);
    const math::Vec2 c(0.1f + 0.02f * float(i), 0.2f + 0.013f * float(i % 7) * float(i % 5));
    lines.push_back({c - math::Vec2(std::cos(a), std::sin(a)) * r, c + math::Vec2(std::cos(a), std::sin(a)) * r,
                     0.004f + 0.0011f * float(i % 9), 0x30FFFFFFu + 0x04000000u * uint32_t(i)});
  }
  const math::Vec2 uv1(0.01f, 0.02f), uv2(0.97f, 0.99f);
  // Draws every line either as four queued corners flushed by DrawQuadBatch, or as six-vertex
  // quads in one list with the picture bound. Both paths start from the same cleared background.
  auto frame = [&](bool corners) {
    g->BeginFrame();
    g->Clear(0xFF204060u, 1.0f, 0, 1, 0, 0);
    if (corners) {
      for (const Line& line : lines)
        BuildTexturedLineCorners(line.from, line.to, line.width, line.colour, uv1, uv2,
                                 g->QueueQuads(picture.get(), Graphics::LineQuads, 4, false));
      g->DrawQuadBatch();
    } else {
      std::vector<ScreenVertex> six(lines.size() * 6);
      for (size_t i = 0; i < lines.size(); ++i)
        BuildTexturedLineQuad(lines[i].from, lines[i].to, lines[i].width, lines[i].colour, uv1, uv2, &six[i * 6]);
      g->BindTexture(0, picture.get());
      g->DrawVertices(six.data(), int32_t(six.size()), Graphics::TriangleList);
    }
    g->EndFrame();
    return ReadBack();
  };
  const std::vector<uint32_t> listed = frame(false), cornered = frame(true);
  ASSERT_EQ(listed.size(), cornered.size());
  size_t differ = 0, drawn = 0;
  for (size_t i = 0; i < listed.size(); ++i) {
    differ += listed[i] != cornered[i];
    drawn += listed[i] != 0xFF204060u;
  }
  EXPECT_EQ(differ, 0u);
  // At least 5000 pixels differ from the background, so the equality above cannot come from two
  // empty frames.
  EXPECT_GT(drawn, 5000u);
}

TEST_F(RendererTest, BlendModesLandOnExpectedPixels) {
  struct Case {
    const char* name;
    bool additive;
    uint32_t colour;
    uint32_t expected;
  } cases[] = {
      {"opaque", false, 0xFF00FF00u, 0xFF00FF00u},
      {"alpha blend", false, 0x80FF0000u, 0xFFA02020u},  // 255 x 128/255 + 64 x 127/255
      {"additive", true, 0x80FF0000u, 0xFFC04040u},      // 255 x 128/255 + 64
      {"alpha test drops alpha 2", false, 0x02FFFFFFu, 0xFF404040u},
  };
  for (const Case& c : cases) {
    g->BeginFrame();
    g->Clear(0xFF404040u, 1.0f, 0, 1, 0, 0);
    // Only the additive case switches the blend. It is switched back at the end of each pass so
    // that the next case starts from normal blending.
    SetAdditiveBlend(*g, c.additive);
    // With no texture bound the quad shows its vertex colour alone.
    g->BindTexture(0, nullptr);
    Quad(c.colour, {0.0f, 0.0f}, {0.5f, 1.0f});
    g->EndFrame();
    std::vector<uint32_t> px = ReadBack();
    EXPECT_TRUE(Near(px[100 * 1024 + 100], c.expected)) << c.name;
    // x = 900 lies outside the half-width quad (x < 512), so the background must be untouched
    // there.
    EXPECT_EQ(px[100 * 1024 + 900], 0xFF404040u) << c.name;
    SetAdditiveBlend(*g, false);
  }
}

TEST_F(RendererTest, MirroredQuadIsCulledUnlessCullingIsOff) {
  g->BeginFrame();
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  Quad(0xFFFFFFFFu, {0.75f, 0.0f}, {-0.5f, 1.0f});  // mirrored: counter-clockwise on screen
  g->EndFrame();
  // Pixel (500, 300) lies inside the quad's span of 256..767, so black there means the default
  // cull state dropped it.
  EXPECT_EQ(ReadBack()[300 * 1024 + 500], 0xFF000000u);

  g->BeginFrame();
  // With culling off the same quad is drawn. The frame is not cleared, but the pixel was already
  // black.
  g->SetRenderState(Graphics::Cull, Graphics::CullNone);
  Quad(0xFFFFFFFFu, {0.75f, 0.0f}, {-0.5f, 1.0f});
  g->EndFrame();
  EXPECT_EQ(ReadBack()[300 * 1024 + 500], 0xFFFFFFFFu);
}

TEST_F(RendererTest, WideBackBufferShowsBlackBands) {
  // A 1280-wide full-screen back buffer with an offset of 128 holds the 1024-wide game area
  // centred, with 128 + 1024 + 128 = 1280.
  SetScreenOffset(128, 0);
  ASSERT_TRUE(g->ResetDevice(1280, 768, true));
  g->SetDefaultRenderStates();
  ASSERT_TRUE(g->BeginFrame());
  EXPECT_EQ(GetScreenOffsetX(), 128);
  // The clear colour only fills the game area: the bands stay black.
  g->Clear(0xFF336699u, 1.0f, 0, 1, 0, 0);
  g->EndFrame();
  uint32_t w, h;
  std::vector<uint32_t> px = ReadBack(w, h);
  ASSERT_EQ(w, 1280u);
  ASSERT_EQ(h, 768u);
  for (uint32_t y : {0u, 400u, 767u}) {
    for (uint32_t x = 0; x < 1280; ++x) {
      // 1152 = 128 + 1024, the first column of the right band.
      bool band = x < 128 || x >= 1152;
      ASSERT_EQ(px[y * 1280 + x], band ? 0xFF000000u : 0xFF336699u) << x << "," << y;
    }
  }
  // Windowed, the offsets are not used whatever they were.
  ASSERT_TRUE(g->ResetDevice(1024, 768, false));
  ASSERT_TRUE(g->BeginFrame());
  EXPECT_EQ(GetScreenOffsetX(), 0);
  g->EndFrame();
}

TEST_F(RendererTest, ScreenshotEqualsBackBufferFullAndHalf) {
  std::vector<uint32_t> pattern(4 * 4);
  for (int i = 0; i < 16; ++i) pattern[i] = (i % 2) ? 0xFFFF0000u : 0xFF0000FFu;
  IDirect3DTexture8* tex = MakeTexture(4, 4, pattern);
  // Filtering is off and the pattern is drawn at 4 × 4 pixels, so each texel lands on exactly one
  // pixel and the file can be compared pixel for pixel.
  g->SetTextureFiltering(false);
  g->BeginFrame();
  g->Clear(0xFF102030u, 1.0f, 0, 1, 0, 0);
  Dev()->SetTexture(0, tex);
  ScreenVertex v[6];
  BuildQuad(v, 0xFFFFFFFFu, {0, 0}, {4.0f / 1024.0f, 4.0f / 768.0f}, {0, 0}, {1, 1});
  g->DrawVertices(v, 6, Graphics::TriangleList);
  Quad(0xFF80FF40u, {0.5f, 0.5f}, {0.25f, 0.25f});
  std::string dir = testenv::MakeTempDir("shots");
  // Requested during the frame; the file exists once EndFrame returns, so the capture is taken at
  // the end of the frame.
  g->RequestScreenshot(dir + "/full", false);
  g->EndFrame();
  std::vector<uint32_t> px = ReadBack();
  std::string bmp = testenv::ReadFile(dir + "/full.bmp");
  // A 54-byte header followed by 24-bit rows. 1024 × 3 is a multiple of 4, so the rows carry no
  // padding.
  ASSERT_EQ(bmp.size(), 54u + 1024u * 768u * 3u);
  ASSERT_EQ(bmp.substr(0, 2), "BM");
  for (uint32_t y = 0; y < 768; ++y)
    for (uint32_t x = 0; x < 1024; ++x) {
      // BMP rows are stored bottom-up, hence 767 - y, and each pixel is stored blue, green, red,
      // which is why p[0] goes in the low byte.
      const uint8_t* p = reinterpret_cast<const uint8_t*>(bmp.data()) + 54 + size_t(767 - y) * 1024 * 3 + x * 3;
      uint32_t rgb = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
      ASSERT_EQ(rgb, px[y * 1024 + x] & 0xFFFFFFu) << x << "," << y;
    }

  // Half size: 512 x 384, each pixel the average of a 2 x 2 block.
  g->BeginFrame();
  g->RequestScreenshot(dir + "/half", true);
  g->EndFrame();
  bmp = testenv::ReadFile(dir + "/half.bmp");
  ASSERT_EQ(bmp.size(), 54u + 512u * 384u * 3u);
  // The last stored row is the top of the screen. Its first pixel averages a 2 × 2 block of the
  // pattern, in which columns alternate red and blue, giving about 0x80 in each of those channels.
  const uint8_t* first = reinterpret_cast<const uint8_t*>(bmp.data()) + 54 + size_t(383) * 512 * 3;
  EXPECT_NEAR(first[0], 0x80, 1);  // blue and red columns average
  EXPECT_NEAR(first[2], 0x80, 1);
  // Unbound before release so the device holds no pointer to the freed texture.
  Dev()->SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(RendererTest, ScreenshotStaysPendingWhileBackBufferUnavailable) {
  LogCapture log;
  std::string dir = testenv::MakeTempDir("pending");
  // GetBackBuffer fails for the next two calls. The request is kept and retried each frame, so two
  // failures are logged and the file is written on the third frame.
  Dev()->Faults().backBufferFailures = 2;
  g->RequestScreenshot(dir + "/later", false);
  for (int i = 0; i < 3; ++i) {
    g->BeginFrame();
    g->EndFrame();
  }
  EXPECT_EQ(log.Count("Unable to take screenshot"), 2);
  EXPECT_EQ(testenv::ReadFile(dir + "/later.bmp").size(), 54u + 1024u * 768u * 3u);
}

TEST_F(RendererTest, NumberedScreenshotIsANewFileBesideEarlierOnes) {
  LogCapture log;
  const std::string dir = testenv::MakeTempDir("numbered_shots");
  // With mini_001 taken and mini_002 a link, the ### run moves on to the first numbers taken by no
  // entry at all. The existing file and the link's target are left as they were.
  testenv::WriteFile(dir + "/outside.bmp", "kept");
  testenv::WriteFile(dir + "/mini_001.bmp", "earlier");
  std::filesystem::create_symlink(dir + "/outside.bmp", dir + "/mini_002.bmp");
  for (int i = 0; i < 2; ++i) {
    g->BeginFrame();
    g->RequestScreenshot(dir + "/mini_###", true);
    g->EndFrame();
  }
  // A frame with no request writes nothing, so two requests give exactly two files and no
  // mini_005.
  g->BeginFrame();
  g->EndFrame();
  EXPECT_EQ(testenv::ReadFile(dir + "/mini_003.bmp").size(), 54u + 512u * 384u * 3u);
  EXPECT_EQ(testenv::ReadFile(dir + "/mini_004.bmp").size(), 54u + 512u * 384u * 3u);
  EXPECT_FALSE(std::filesystem::exists(dir + "/mini_005.bmp"));
  EXPECT_EQ(testenv::ReadFile(dir + "/mini_001.bmp"), "earlier");
  EXPECT_EQ(testenv::ReadFile(dir + "/outside.bmp"), "kept");
  EXPECT_TRUE(log.Has("Saving screenshot at " + dir + "/mini_004.bmp")) << log.All();
}

// A name without a number run replaces its file atomically: a link there becomes a file of its
// own, its target kept.
TEST_F(RendererTest, AFixedScreenshotNameReplacesALinkNotItsTarget) {
  LogCapture log;
  const std::string dir = testenv::MakeTempDir("fixed_shot");
  testenv::WriteFile(dir + "/outside.bmp", "kept");
  std::filesystem::create_symlink(dir + "/outside.bmp", dir + "/board.bmp");
  g->BeginFrame();
  g->RequestScreenshot(dir + "/board", true);
  g->EndFrame();
  // The link is replaced by a file of its own rather than written through to outside.bmp.
  EXPECT_FALSE(std::filesystem::is_symlink(dir + "/board.bmp"));
  EXPECT_EQ(testenv::ReadFile(dir + "/board.bmp").size(), 54u + 512u * 384u * 3u);
  EXPECT_EQ(testenv::ReadFile(dir + "/outside.bmp"), "kept");
  EXPECT_TRUE(log.Has("Saving screenshot at " + dir + "/board.bmp")) << log.All();
}

TEST_F(RendererTest, LostDeviceRecoversThroughTheLadder) {
  LogCapture log;
  // A failed BeginScene marks the device lost; the next frame resets it.
  Dev()->Faults().beginSceneFailures = 1;
  // One failed BeginScene refuses the frame and marks the device lost.
  EXPECT_FALSE(g->BeginFrame());
  EXPECT_TRUE(log.Has("Failed D3D device BeginScene!"));
  EXPECT_TRUE(g->IsDeviceLost());
  // The next frame performs the reset. It still refuses to draw but clears the lost flag, and the
  // frame after that proceeds.
  EXPECT_FALSE(g->BeginFrame());
  EXPECT_FALSE(g->IsDeviceLost());
  EXPECT_TRUE(g->BeginFrame());
  g->EndFrame();

  // A lost cooperative level only refuses the frame.
  Dev()->Faults().lostLevelCount = 1;
  Dev()->Faults().lostLevel = D3DERR_DEVICELOST;
  // A loss reported once by TestCooperativeLevel refuses this frame only: the next one begins with
  // no reset.
  EXPECT_FALSE(g->BeginFrame());
  EXPECT_TRUE(log.Has("Failed D3D device TestCooperativeLevel!"));
  EXPECT_TRUE(log.Has("Device Lost!"));
  EXPECT_TRUE(g->BeginFrame());
  g->EndFrame();

  // The handler's sequence: release, then reset; the reset fails once and the driver is
  // re-initialised on the "not reset" answer.
  g->ReleaseDeviceResources();
  // Two failed resets, and a cooperative level that answers "not reset" twice. ResetDevice still
  // succeeds, after two driver re-initialisations, one of them failing.
  Dev()->Faults().resetFailures = 2;
  Dev()->Faults().lostLevelCount = 2;
  Dev()->Faults().lostLevel = D3DERR_DEVICENOTRESET;
  EXPECT_TRUE(g->ResetDevice(1024, 768, false));
  EXPECT_TRUE(log.Has("Unable to reset 3D Device.. try with delay [D3DERR_DEVICELOST]"));
  EXPECT_EQ(log.Count("Trying to re-initialize driver"), 2);
  EXPECT_TRUE(log.Has("\t\tFailed to reinialize driver!"));
  EXPECT_TRUE(log.Has("\t\tDriver successfully initalized!"));
  g->SetDefaultRenderStates();
  ASSERT_TRUE(g->BeginFrame());
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  Quad(0xFFFFFFFFu, {0, 0}, {1, 1});  // buffers come back on the next draw
  g->EndFrame();
  // Pixel 1234 is white, so the released buffers came back and drew the full-screen quad after the
  // reset.
  EXPECT_EQ(ReadBack()[1234], 0xFFFFFFFFu);

  // Present reports the loss and resets on its own.
  Dev()->Faults().presentLost = 1;
  uint64_t resets = Dev()->Stats().resets;
  EXPECT_TRUE(g->Present());
  // Present's own reset shows up in the device's reset counter, one more than before.
  EXPECT_EQ(Dev()->Stats().resets, resets + 1);
}

TEST_F(RendererTest, FirstFrameFailingElevenTimesFailsCreation) {
  LogCapture log;
  // The fixture's device is released first, so that CreateDevice below builds a new one.
  g->ReleaseDevice();
  // These faults apply to the device made by the next CreateDevice, so they are set before the
  // call.
  IDirect3DDevice8::NextDeviceFaults().beginSceneFailures = 1;
  IDirect3DDevice8::NextDeviceFaults().resetFailures = 11;
  EXPECT_FALSE(g->CreateDevice(1024, 768, false, false));
  // Each failed reset logs one retry. After eleven, creation gives up and no device is left.
  EXPECT_EQ(log.Count("First BeginScene failed, try Resetting..."), 11);
  EXPECT_TRUE(log.Has("Failed to init after resetting device!"));
  EXPECT_EQ(g->GetDevice(), nullptr);

  IDirect3DDevice8::NextDeviceFaults().beginSceneFailures = 1;
  IDirect3DDevice8::NextDeviceFaults().resetFailures = 3;
  // With three failed resets the retries are enough and creation succeeds, leaving a device for
  // TearDown.
  EXPECT_TRUE(g->CreateDevice(1024, 768, false, false));
}

TEST_F(RendererTest, RepeatedStatesReachTheDeviceOnce) {
  const D3DDeviceStats& stats = Dev()->Stats();
  uint64_t before = stats.renderStateCalls;
  g->SetRenderState(Graphics::AlphaBlend, 1);
  g->SetRenderState(Graphics::AlphaBlend, 1);
  // The cache sends only the first of two equal values to the device.
  EXPECT_EQ(stats.renderStateCalls, before + 1);
  g->SetRenderState(42, 1);  // unknown kinds do nothing
  EXPECT_EQ(stats.renderStateCalls, before + 1);
  g->SetDefaultRenderStates();
  before = stats.renderStateCalls;
  g->SetRenderState(Graphics::AlphaBlend, 1);
  // After SetDefaultRenderStates the same AlphaBlend value goes to the device again, one call.
  EXPECT_EQ(stats.renderStateCalls, before + 1);

  uint64_t stage = stats.stageStateCalls;
  g->SetTextureStageState(0, Graphics::ColorOp, Graphics::StageAdd);
  g->SetTextureStageState(0, Graphics::ColorOp, Graphics::StageAdd);
  EXPECT_EQ(stats.stageStateCalls, stage + 1);
  uint32_t value = 0;
  Dev()->GetTextureStageState(0, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, uint32_t(D3DTOP_ADD));
  g->SetTextureStageState(2, Graphics::ColorOp, Graphics::StageModulate);
  g->SetTextureStageState(2, Graphics::ColorOp, Graphics::StageModulate);
  // Stage 2 skips the cache, so both calls reach the device: 1 + 2 = 3 calls in all.
  EXPECT_EQ(stats.stageStateCalls, stage + 3);  // stage 2 is never cached

  struct Map {
    int32_t value;
    uint32_t d3d;
  } maps[] = {{0, 4}, {1, 7}, {3, 2}, {4, 3}, {5, 1}, {6, 0}, {7, 1}, {8, 2}, {9, 3}, {10, 2}, {11, 0}, {2, 4}, {99, 4}};
  for (const Map& m : maps) {
    g->SetTextureStageState(2, Graphics::MipFilter, m.value);
    Dev()->GetTextureStageState(2, D3DTSS_MIPFILTER, &value);
    EXPECT_EQ(value, m.d3d) << m.value;
  }
  uint32_t blend = 0;
  g->SetRenderState(Graphics::DestBlend, 77);
  Dev()->GetRenderState(D3DRS_DESTBLEND, &blend);
  // An unrecognised blend value (77) still reaches the device, as D3DBLEND_SRCALPHA.
  EXPECT_EQ(blend, uint32_t(D3DBLEND_SRCALPHA));
  g->SetRenderState(Graphics::Cull, 0);
  Dev()->GetRenderState(D3DRS_CULLMODE, &blend);
  EXPECT_EQ(blend, uint32_t(D3DCULL_CW));
}

TEST_F(RendererTest, BufferPoolsChooseBySize) {
  struct Case {
    int32_t count;
    uint32_t capacity;  // 0: none
  } vertexCases[] = {{6, 32}, {31, 32}, {32, 128}, {127, 128}, {1023, 1024}, {65535, 65536}, {65536, 0}};
  for (const Case& c : vertexCases) {
    GraphicsBuffer* b = g->GetVertexBuffer(c.count);
    if (c.capacity == 0) {
      EXPECT_EQ(b, nullptr) << c.count;
    } else {
      ASSERT_NE(b, nullptr) << c.count;
      EXPECT_EQ(b->GetCapacity(), c.capacity) << c.count;
      EXPECT_EQ(b->GetStride(), 28u);
    }
  }
  // Index pools jump from 32 to 1024, so 32 indices already take a 1024 buffer.
  Case indexCases[] = {{31, 32}, {32, 1024}, {65535, 65536}, {65536, 0}};
  for (const Case& c : indexCases) {
    GraphicsBuffer* b = g->GetIndexBuffer(c.count);
    EXPECT_EQ(b ? b->GetCapacity() : 0u, c.capacity) << c.count;
  }
  // Round robin: the 31st request of the 32-vertex set gets the first buffer again.
  g->ReleaseDeviceResources();
  GraphicsBuffer* first = g->GetVertexBuffer(6);
  for (int i = 1; i < 30; ++i) EXPECT_NE(g->GetVertexBuffer(6), first);
  // The 32-vertex set therefore holds 30 buffers used in turn.
  EXPECT_EQ(g->GetVertexBuffer(6), first);

  // Too many vertices: nothing drawn, nothing logged.
  LogCapture log;
  std::vector<ScreenVertex> many(65536);
  uint64_t draws = Dev()->Stats().drawCalls;
  // 65536 vertices exceed the largest pool, so the draw is dropped without a call or a log line.
  g->DrawVertices(many.data(), 65536, Graphics::TriangleList);
  EXPECT_EQ(Dev()->Stats().drawCalls, draws);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(RendererTest, ConvertPrimitiveCountsAndFrameCounters) {
  struct Case {
    int32_t type, n;
    D3DPRIMITIVETYPE d3d;
    uint32_t count;
  } cases[] = {
      {Graphics::TriangleFan, 5, D3DPT_TRIANGLEFAN, 3}, {Graphics::LineList, 5, D3DPT_LINELIST, 2},
      {Graphics::TriangleList, 7, D3DPT_TRIANGLELIST, 2}, {Graphics::LineStrip, 4, D3DPT_LINESTRIP, 3},
      {Graphics::PointList, 4, D3DPT_POINTLIST, 4}, {Graphics::TriangleStrip, 6, D3DPT_TRIANGLESTRIP, 4},
      {17, 9, D3DPT_TRIANGLELIST, 3},
  };
  g->BeginFrame();
  uint32_t total = 0;
  for (const Case& c : cases) {
    // The counts are fan n - 2 (5 → 3), line list n / 2 truncated (5 → 2), list n / 3 (7 → 2),
    // line strip n - 1, points n and strip n - 2. An unknown type (17) is treated as a triangle
    // list: 9 → 3.
    Dx8Graphics::Converted r = g->ConvertPrimitive(c.type, c.n);
    EXPECT_EQ(r.type, c.d3d);
    EXPECT_EQ(r.count, c.count);
    total += c.count;
  }
  EXPECT_EQ(g->GetPrimitivesThisFrame(), total);
  // Each of the seven conversions counts as a draw call of the frame, and its primitives add to
  // the frame's total.
  EXPECT_EQ(g->GetDrawCallsThisFrame(), 7u);
  const uint32_t frames = g->GetFrameCount();
  g->EndFrame();
  // EndFrame moves the frame counter on by one.
  EXPECT_EQ(g->GetFrameCount(), frames + 1);
  // The next frame counts from nothing.
  g->BeginFrame();
  EXPECT_EQ(g->GetPrimitivesThisFrame(), 0u);
  EXPECT_EQ(g->GetDrawCallsThisFrame(), 0u);
  g->EndFrame();
}

TEST_F(RendererTest, TextureStagesCombineAsDirect3D) {
  IDirect3DTexture8* tex = MakeTexture(1, 1, {0x80FF8000u});
  struct Case {
    const char* name;
    uint32_t colourOp;
    uint32_t diffuse;
    uint32_t expected;
  } cases[] = {
      {"modulate", D3DTOP_MODULATE, 0xFF808080u, 0xFF804000u},
      {"select texture", D3DTOP_SELECTARG1, 0xFF0000FFu, 0xFFFF8000u},
      {"select diffuse", D3DTOP_SELECTARG2, 0xFF0000FFu, 0xFF0000FFu},
      {"add", D3DTOP_ADD, 0xFF000080u, 0xFFFF8080u},
  };
  for (const Case& c : cases) {
    g->BeginFrame();
    g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
    // Blending and alpha test are off so that the texel's half alpha neither blends nor is
    // discarded, and the pixel shows the combined colour alone.
    g->SetRenderState(Graphics::AlphaBlend, 0);
    g->SetRenderState(Graphics::AlphaTest, 0);
    Dev()->SetTexture(0, tex);
    Dev()->SetTextureStageState(0, D3DTSS_COLOROP, c.colourOp);
    Quad(c.diffuse, {0, 0}, {1, 1});
    g->EndFrame();
    // Modulate traces as 0xFF × 0x80 / 255 = 0x80 and 0x80 × 0x80 / 255 = 0x40. Add is per
    // channel: 0x80 + 0x00 and 0x00 + 0x80. The tolerance of 2 covers rounding.
    EXPECT_TRUE(Near(ReadBack()[500], c.expected, 2)) << c.name;
  }
  // Dual texture: stage 1 shows where stage 0 is transparent.
  IDirect3DTexture8* clear = MakeTexture(1, 1, {0x00000000u});
  IDirect3DTexture8* green = MakeTexture(1, 1, {0xFF00FF00u});
  g->SetDefaultRenderStates();
  g->BeginFrame();
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  Dev()->SetTexture(0, clear);
  Dev()->SetTexture(1, green);
  g->SetRenderState(Graphics::AlphaTest, 0);
  // The half-pixel offsets put the quad's edges on pixel edges under Direct3D's rule that pixel
  // centres lie at integer coordinates, so the quad covers the whole 1024 x 768 screen.
  DualTextureVertex dv[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0, 0, 0},
                             {1023.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 1, 0, 1, 0},
                             {-0.5f, 767.5f, 0, 1, 0xFFFFFFFFu, 0, 1, 0, 1},
                             {1023.5f, 767.5f, 0, 1, 0xFFFFFFFFu, 1, 1, 1, 1}};
  const uint16_t idx[6] = {2, 0, 3, 1, 3, 0};
  g->DrawIndexedDualTexture(dv, 4, idx, 6, Graphics::TriangleList);
  g->EndFrame();
  // Green: stage 1 showed through where stage 0's texel has zero alpha.
  EXPECT_EQ(ReadBack()[700], 0xFF00FF00u);
  uint32_t op = 0;
  Dev()->GetTextureStageState(1, D3DTSS_COLOROP, &op);
  // After the dual-texture draw, stage 1 is disabled again and the vertex format is left as the
  // dual-texture one.
  EXPECT_EQ(op, uint32_t(D3DTOP_DISABLE));
  uint32_t fvf = 0;
  Dev()->GetVertexShader(&fvf);
  EXPECT_EQ(fvf, kDualTextureVertexFormat);
  tex->Release();
  clear->Release();
  green->Release();
}

TEST_F(RendererTest, CompressedTexturesUploadAsS3tc) {
  IDirect3DTexture8* tex = nullptr;
  ASSERT_EQ(Dev()->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &tex), D3D_OK);
  D3DLOCKED_RECT lr;
  ASSERT_EQ(tex->LockRect(0, &lr, nullptr, 0), D3D_OK);
  // A 4 × 4 DXT1 texture is a single 8-byte block, so one block row gives a pitch of 8.
  EXPECT_EQ(lr.Pitch, 8);
  const uint8_t block[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};  // colour 0 pure red, every texel index 0
  std::memcpy(lr.pBits, block, 8);
  tex->UnlockRect(0);
  g->BeginFrame();
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  Dev()->SetTexture(0, tex);
  Quad(0xFFFFFFFFu, {0, 0}, {1, 1});
  g->EndFrame();
  // Any pixel shows the block's single colour, so the block reached the device in compressed form
  // intact.
  EXPECT_EQ(ReadBack()[4321], 0xFFFF0000u);
  // Read back through a lock: the same block comes out.
  ASSERT_EQ(tex->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(std::memcmp(lr.pBits, block, 8), 0);
  tex->UnlockRect(0);
  Dev()->SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(RendererTest, RhwGivesPerspectiveCorrectTexturing) {
  // Left half of the texture red, right half green; the right edge is four times as far.
  std::vector<uint32_t> texels(16);
  // Red covers u below 6 / 16 = 0.375, which lies between the perspective answer of 0.2 and the
  // affine one of 0.5, so one pixel tells the two apart.
  for (int i = 0; i < 16; ++i) texels[i] = i < 6 ? 0xFFFF0000u : 0xFF00FF00u;
  IDirect3DTexture8* tex = MakeTexture(16, 1, texels);
  // Filtering is off so the pixel takes exactly one texel's colour, with no blend at the red-green
  // border.
  g->SetTextureFiltering(false);
  g->BeginFrame();
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  Dev()->SetTexture(0, tex);
  const float far = 0.25f;
  ScreenVertex v[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0},
                       {1023.5f, -0.5f, 0, far, 0xFFFFFFFFu, 1, 0},
                       {-0.5f, 767.5f, 0, 1, 0xFFFFFFFFu, 0, 1},
                       {1023.5f, 767.5f, 0, far, 0xFFFFFFFFu, 1, 1}};
  const uint16_t idx[6] = {2, 0, 3, 1, 3, 0};
  g->DrawIndexed(v, 4, idx, 6, Graphics::TriangleList);
  g->EndFrame();
  // At mid-screen u = (0.5 x 0 + 0.5 x 0.25) / (0.5 + 0.125) = 0.2 (red); affine would give 0.5.
  EXPECT_EQ(ReadBack()[384 * 1024 + 512], 0xFFFF0000u);
  Dev()->SetTexture(0, nullptr);
  tex->Release();
}

TEST_F(RendererTest, DeviceReportGoesToTheLog) {
  LogCapture log;
  // Shutting down and initialising again makes the device report go to the captured log.
  g->Shutdown();
  ASSERT_TRUE(g->Initialize());
  EXPECT_TRUE(log.Has("Initializing D3D8"));
  EXPECT_TRUE(log.Has("D3D8 COM Object created"));
  EXPECT_TRUE(log.Has("System has "));
  EXPECT_TRUE(log.Has(" - Device supports HAL"));
  EXPECT_TRUE(log.Has("SYSTEM INFORMATION"));
  EXPECT_TRUE(log.Has(" - consider graphics card DX8 class."));
  EXPECT_TRUE(log.Has(" - Total Physical RAM\t\t: "));
  EXPECT_TRUE(log.Has("Viable Display Modes"));
  EXPECT_TRUE(log.Has("(D3DFMT_X8R8G8B8)"));
  EXPECT_TRUE(log.Has("D3D8 Initialized successfully"));
  EXPECT_EQ(g->GetCardClass(), 2);
  EXPECT_FALSE(g->GetDisplayModes().empty());
  EXPECT_FALSE(g->IsUsing16Bit());
  // A device is made again after Shutdown, for the rest of the test and for TearDown.
  ASSERT_TRUE(g->CreateDevice(1024, 768, false, false));
}

TEST_F(RendererTest, WidescreenModeChoice) {
  // Only the listed modes and the desktop (read from the adapter without a handler) matter.
  D3DDISPLAYMODE desktop;
  g->GetDirect3D()->GetAdapterDisplayMode(0, &desktop);
  auto& modes = g->DisplayModes();
  modes.clear();
  // Only one mode is listed: as wide as the desktop and 768 high.
  modes.push_back({desktop.Width, 768, 60, D3DFMT_X8R8G8B8});
  int32_t w = 0, h = 0;
  g->FindWidescreenMode(w, h, true);
  // Wider than 1.5:1 with at least 768 rows: the listed mode qualifies.
  if (float(desktop.Width) / 768.0f > 1.5f && desktop.Height >= 768) {
    EXPECT_EQ(h, 768);
  } else {
    // A 4:3 desktop: no mode qualifies; the back buffer keeps the game height and the
    // desktop's proportions.
    EXPECT_EQ(h, 768);
    // The desktop's proportions at 768 rows, truncated, then rounded down to a multiple of 8. A
    // 1024 x 768 desktop gives 1024.
    EXPECT_EQ(w, int32_t(float(desktop.Width) / float(desktop.Height) * 768.0f) / 8 * 8);
    w = h = 0;
    // For the display, rather than the back buffer, the desktop's own size is used when no mode
    // qualifies.
    g->FindWidescreenMode(w, h, false);
    EXPECT_EQ(w, int32_t(desktop.Width));
    EXPECT_EQ(h, int32_t(desktop.Height));
  }
}

// An application whose handler reports a 1680 x 1050 wide desktop.
class WideDesktopApp : public GameApp {
 public:
  // The overrides do nothing, so the app serves only as the global through which the handler's
  // desktop and game sizes are read.
  WideDesktopApp(WindowHandler* handler, const std::string& logPath) : GameApp(handler, logPath) {}
  void LoadFonts() override {}
  void ShowBootScreens() override {}
  void PostInit() override {}
  void LoadGameData() override {}
  std::string GetSaveFileName() override { return "corvane_brask.rms"; }
  void MountArchives() override {}
};

TEST_F(RendererTest, WidescreenModeOnAWideDesktop) {
  WindowHandlerWin32 handler;
  handler.m_gameWidth = 1024;
  handler.m_gameHeight = 768;
  handler.m_desktopWidth = 1680;
  handler.m_desktopHeight = 1050;
  handler.m_desktopBpp = 32;
  handler.m_wideScreen = 1;
  WideDesktopApp app(&handler, testenv::MakeTempDir("wide_desktop") + "/wide.log");
  // FindWidescreenMode reads the handler through this global. It is cleared before the app goes
  // out of scope.
  g_pGameApp = &app;
  LogCapture log;
  auto& modes = g->DisplayModes();
  auto mode = [](uint32_t w, uint32_t h) { return D3DDISPLAYMODE{w, h, 60, D3DFMT_X8R8G8B8}; };

  // A native 768-high wide mode wins for both uses; a mode wider than the desktop never does.
  for (bool forBackBuffer : {true, false}) {
    // 1920 x 768 is wider than the 1680 desktop and 1024 x 768 is not wide, which leaves 1280 x
    // 768 as the native wide mode.
    modes = {mode(1920, 768), mode(1024, 768), mode(1280, 800), mode(1280, 768), mode(1440, 900)};
    int32_t w = 0, h = 0;
    g->FindWidescreenMode(w, h, forBackBuffer);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(handler.m_nativeWideMode, 1);
  }
  EXPECT_TRUE(log.Has("Found Native Widescreen Res : 1280x768"));

  // Without one: the back buffer keeps the game height at the desktop's proportions (1228.8
  // truncated, rounded down to a multiple of 8); the display takes the lowest wide mode above 768.
  modes = {mode(1920, 768), mode(1440, 900), mode(1280, 800), mode(1680, 1050), mode(1920, 1200)};
  int32_t w = 0, h = 0;
  g->FindWidescreenMode(w, h, true);
  // 1680 / 1050 × 768 = 1228.8, truncated to 1228; 1228 / 8 = 153 and 153 × 8 = 1224.
  EXPECT_EQ(w, 1224);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(handler.m_nativeWideMode, 0);
  w = h = 0;
  g->FindWidescreenMode(w, h, false);
  // The candidates above 768 that fit the desktop are 1280 x 800, 1440 x 900 and 1680 x 1050, and
  // the lowest is taken. 1920 x 1200 is wider than the desktop.
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 800);
  EXPECT_TRUE(log.Has("Best Widescreen Res : 1280x800"));
  // Cleared so that no later code reaches the app after it is destroyed.
  g_pGameApp = nullptr;
}

TEST_F(RendererTest, CameraBeginWhileLostDoesNotClear) {
  camera::FbCamera cam({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 60.0f, 1.0f, {1.0f, 5000.0f});
  cam.SetClearColour(0xFF00FF00u);
  ASSERT_TRUE(cam.Begin(1));
  cam.End();
  // The cooperative level reports a loss once, so the camera's next Begin fails.
  Dev()->Faults().lostLevelCount = 1;
  cam.SetClearColour(0xFFFF0000u);
  EXPECT_FALSE(cam.Begin(1));
  // Still green: the failed Begin did not clear to red.
  EXPECT_EQ(ReadBack()[10], 0xFF00FF00u);
}

}  // namespace
