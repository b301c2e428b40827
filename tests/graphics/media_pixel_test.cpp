// Render targets, video clips and dynamic images on a real offscreen device: what is drawn is
// read back from the back buffer or from the textures.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../tools/avi_writer.h"
#include "foundation/frame_timer.h"
#include "foundation/log.h"
#include "graphics/dx8_avi.h"
#include "graphics/dx8_dynamic_image.h"
#include "graphics/dx8_graphics.h"
#include "graphics/dx8_image_cache.h"
#include "platform/d3d/d3dx_render_target.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"
#include "support/pixel_fixture.h"
#include "support/test_env.h"

namespace {

using math::Vec2;
using testenv::LogCapture;
using testgfx::kBack, testgfx::kRed, testgfx::kGreen, testgfx::kBlue;

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 3) {
  // Returns a gtest AssertionResult, so a failing EXPECT_TRUE(Near(...)) prints the helper's
  // message; 3 is the tolerance these tests use unless they pass another.
  return testenv::NearColour(actual, expected, tolerance);
}

// Colour of frame f of the test clip: the top half shows the frame number in green.
uint32_t ClipPixel(int f, int, int y) { return y < 8 ? (0xFFFF0000u | uint32_t(f * 20) << 8) : kBlue; }

// Drives the frame timer until its smoothed frame time is 0.1 s.
void SettleFrameTime() {
  // The timer is a process-wide singleton, so resetting it gives every test's Update calls the
  // same smoothed frame time, whatever earlier tests did.
  util::FrameTimer& t = util::FrameTimer::GetInstance();
  t.Reset(0.0f);
  // Three hundred evenly spaced ticks give the smoothing enough samples to settle before the check
  // below.
  for (int i = 1; i <= 300; ++i) t.TickAt(float(i));
  // A fatal failure here only returns from this helper; the calling test carries on, and its own
  // expectations then show the consequences.
  ASSERT_NEAR(t.GetFrameTime(), 0.1f, 1e-4f);
}

// Builds on the pixel fixture's device and back-buffer reads; the suite works inside one temporary
// directory that holds the test clip, so tests open media by relative name.
class MediaPixels : public testgfx::PixelFixture {
 protected:
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    s_dir = testenv::MakeTempDir("media");
    // Bare names such as clip.avi, broken.avi and fake.avi resolve against this directory, the
    // same one the writer helpers are given through s_dir.
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    std::string error;
    // 32 x 16 pixels, 10 frames, a rate of 25 over 1, which is the 40 ms per frame the video tests
    // check; ClipPixel supplies each pixel.
    ASSERT_TRUE(aviwriter::WriteAvi(s_dir + "/clip.avi", 32, 16, 10, 25, 1, aviwriter::Codec::Raw, ClipPixel, &error))
        << error;
  }

  // Converts a position on the 1024 x 768 screen into the fractions BuildQuad takes, e.g. Px(512,
  // 384) is (0.5, 0.5).
  static Vec2 Px(float x, float y) { return Vec2(x / 1024.0f, y / 768.0f); }

  // A quad of one colour, textured with whatever stage 0 holds.
  void Quad(float x, float y, float w, float h, uint32_t colour, Vec2 uv0 = Vec2(0, 0), Vec2 uv1 = Vec2(1, 1)) {
    ScreenVertex* v = GetScratchVertices();
    int n = BuildQuad(v, colour, Px(x, y), Px(w, h), uv0, uv1);
    // BuildQuad returns how many vertices it wrote into the scratch buffer, and the draw uses that
    // count.
    g->DrawVertices(v, n, Graphics::TriangleList);
  }
  // With stage 0 empty, quads come out in their vertex colour alone.
  void Untextured() { g->GetDevice()->SetTexture(0, nullptr); }

  // Top-level pixels of a 32-bit texture, rows as stored.
  static std::vector<uint32_t> TexturePixels(IDirect3DTexture8* t, uint32_t& w, uint32_t& h) {
    D3DSURFACE_DESC d;
    t->GetLevelDesc(0, &d);
    w = d.Width;
    h = d.Height;
    std::vector<uint32_t> out(size_t(w) * h);
    D3DLOCKED_RECT lr;
    if (D3DFailed(t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY))) return {};
    // Rows are copied one at a time because the locked Pitch may be wider than w * 4 bytes.
    for (uint32_t y = 0; y < h; ++y)
      std::memcpy(out.data() + size_t(y) * w, static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch, size_t(w) * 4);
    t->UnlockRect(0);
    return out;
  }

  // Shared by all tests in the suite and set once in SetUpTestSuite.
  static inline std::string s_dir;
};

TEST_F(MediaPixels, RenderTargetIsDrawnIntoAndSampledUpright) {
  std::unique_ptr<ImageCache> cache(g->CreateImageCache(256, 256, 32));
  auto* target = static_cast<DX8ImageCache*>(cache.get());
  ASSERT_NE(target->GetTexture(), nullptr);
  EXPECT_EQ(target->GetWidth(), 256);
  // Creating the cache registers it with the graphics object; destroying it, at the end, takes it
  // off that list again.
  EXPECT_EQ(g->GetImageCaches().size(), 1u);

  SetScreenOffset(7, 5);
  // Begin zeroes the screen offset so drawing lands at the target's own origin, and End puts back
  // the earlier 7, 5.
  ASSERT_TRUE(target->Begin());
  EXPECT_EQ(GetScreenOffsetX(), 0);
  target->Clear(kRed);
  Untextured();
  Quad(0, 0, 256, 64, kGreen);     // band along the top
  // The block covers target rows 192 to 255 and columns 0 to 63.
  Quad(0, 192, 64, 64, kBlue);     // block at the bottom left
  target->End();
  EXPECT_EQ(GetScreenOffsetX(), 7);
  EXPECT_EQ(GetScreenOffsetY(), 5);
  SetScreenOffset(0, 0);

  Begin();
  target->Bind(0);
  // Drawn 1:1 at (100, 100): screen (228, 110) is target row 10 in the green band, (228, 250) row
  // 150 in the red, (110, 340) row 240 column 10 in the blue block, and (300, 340) column 200,
  // right of the block, red again.
  Quad(100, 100, 256, 256, 0xFFFFFFFFu);
  End();
  EXPECT_TRUE(Near(At(228, 110), kGreen));
  EXPECT_TRUE(Near(At(228, 250), kRed));
  EXPECT_TRUE(Near(At(110, 340), kBlue));
  EXPECT_TRUE(Near(At(300, 340), kRed));
  EXPECT_EQ(At(90, 90), kBack);

  cache.reset();
  EXPECT_TRUE(g->GetImageCaches().empty());
}

TEST_F(MediaPixels, RenderTargetIsReleasedAndRecreatedAtNextBegin) {
  LogCapture log;
  std::unique_ptr<ImageCache> cache(g->CreateImageCache(128, 64, 16));
  auto* target = static_cast<DX8ImageCache*>(cache.get());
  ASSERT_TRUE(target->HasRenderer());
  // Dropping device resources leaves the cache object alive but without its texture.
  g->ReleaseDeviceResources();
  EXPECT_FALSE(target->HasRenderer());
  EXPECT_EQ(target->GetTexture(), nullptr);
  target->Bind(0);  // nothing to bind: no effect

  // Begin sees the missing texture and rebuilds it at the size first asked for, logging that it
  // does so.
  ASSERT_TRUE(target->Begin());
  EXPECT_TRUE(log.Has("recreating render target 128x64"));
  EXPECT_NE(target->GetTexture(), nullptr);
  // The 16 bits asked for at creation give the R5G6B5 format.
  EXPECT_EQ(target->GetTexture()->GetFormat(), D3DFMT_R5G6B5);
  target->End();
}

TEST_F(MediaPixels, RenderTargetBeginFailsWhileTheDeviceIsLost) {
  std::unique_ptr<ImageCache> cache(g->CreateImageCache(64, 64, 32));
  // One injected BeginScene failure marks the device lost.
  g->GetDevice()->Faults().beginSceneFailures = 1;
  EXPECT_FALSE(g->BeginFrame());
  ASSERT_TRUE(g->IsDeviceLost());
  SetScreenOffset(9, 0);
  // While the device is lost, Begin refuses before touching the screen offset, which keeps 9.
  EXPECT_FALSE(cache->Begin());
  EXPECT_EQ(GetScreenOffsetX(), 9);
  SetScreenOffset(0, 0);
}

TEST(RenderTargetSize, PowerOfTwoDevicesGetAdjustedSizesAndFormats) {
  D3DCAPS8 caps;
  caps.TextureCaps = D3DPTEXTURECAPS_POW2;
  caps.MaxTextureWidth = caps.MaxTextureHeight = 2048;
  uint32_t w = 300, h = 200, levels = 1;
  D3DFORMAT f = D3DFMT_A8;
  // POW2 rounds 300 x 200 up to 512 x 256, and A8 becomes A8R8G8B8 for a render target.
  D3DXAdjustTextureRequirements(caps, &w, &h, &levels, D3DUSAGE_RENDERTARGET, &f);
  EXPECT_EQ(w, 512u);
  EXPECT_EQ(h, 256u);
  EXPECT_EQ(f, D3DFMT_A8R8G8B8);
  // Square-only textures take the larger rounded side for both, and R8G8B8 becomes X8R8G8B8.
  caps.TextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
  f = D3DFMT_R8G8B8;
  w = 300, h = 200;
  D3DXAdjustTextureRequirements(caps, &w, &h, nullptr, D3DUSAGE_DYNAMIC, &f);
  EXPECT_EQ(w, 512u);
  EXPECT_EQ(h, 512u);
  EXPECT_EQ(f, D3DFMT_X8R8G8B8);
  caps.TextureCaps = 0;
  w = 300, h = 200;
  // Without restrictions the size stays as given; null levels and format pointers are accepted.
  D3DXAdjustTextureRequirements(caps, &w, &h, nullptr, 0, nullptr);
  EXPECT_EQ(w, 300u);
  EXPECT_EQ(h, 200u);
}

TEST_F(MediaPixels, VideoFrameIsDecodedBottomRowFirstAndDrawsUpright) {
  LogCapture log;
  AVI* video = g->OpenAVI("CLIP.AVI");  // the disk name is found whatever its case
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(log.Has("\tAVI : [32 x 16] Frames : 10"));
  EXPECT_TRUE(video->IsReady());
  EXPECT_EQ(video->GetFrameCount(), 10);
  EXPECT_EQ(video->GetMsPerFrame(), 40);
  EXPECT_EQ(video->GetWidth(), 32);
  EXPECT_EQ(video->GetHeight(), 16);
  EXPECT_EQ(video->GetType(), 0x617669u);
  EXPECT_EQ(video->GetSurface(), nullptr);
  EXPECT_EQ(video->GetName(), "CLIP.AVI");
  EXPECT_FALSE(log.Has("Unable to")) << log.All();  // a clip that plays logs no error
  ASSERT_EQ(g->GetVideos().size(), 1u);

  // Before any update the texture already holds the first frame.
  auto* dx = static_cast<Dx8AVI*>(video);
  uint32_t tw = 0, th = 0;
  std::vector<uint32_t> tex = TexturePixels(dx->GetTexture(), tw, th);
  ASSERT_EQ(tw, 32u);
  ASSERT_EQ(th, 16u);
  EXPECT_EQ(tex[0] & 0xFFFFFFu, kBlue & 0xFFFFFFu);
  // Row 0 of the texture is blue, the frame's bottom half, and row 15 holds the frame's top row:
  // rows are stored bottom first.
  EXPECT_EQ(tex[size_t(15) * 32] & 0xFFFFFFu, ClipPixel(0, 0, 0) & 0xFFFFFFu);

  SettleFrameTime();
  // 0.1 s at 40 ms per frame is 2.5 frames; only whole frames are played, and the clip has not
  // ended, so Update returns false.
  EXPECT_FALSE(video->Update());  // 0.04 s due, 0.1 s passed: frames 1 and 2
  EXPECT_EQ(video->GetCurrentFrame(), 2);

  tex = TexturePixels(dx->GetTexture(), tw, th);
  ASSERT_EQ(tw, 32u);
  ASSERT_EQ(th, 16u);
  // The texture's first row is the frame's bottom row.
  EXPECT_EQ(tex[0] & 0xFFFFFFu, kBlue & 0xFFFFFFu);
  EXPECT_EQ(tex[size_t(15) * 32] & 0xFFFFFFu, ClipPixel(2, 0, 0) & 0xFFFFFFu);

  // Drawn with v from 1 at the top edge to 0 at the bottom edge, the frame stands upright.
  Begin();
  video->Bind(0);
  // uv0 is (0, 1) and uv1 (1, 0), so the quad's top edge samples the last texture row, which holds
  // the frame's top; the 64 x 32 quad doubles the 32 x 16 frame.
  Quad(200, 200, 64, 32, 0xFFFFFFFFu, Vec2(0, 1), Vec2(1, 0));
  End();
  // 5 rows into the quad lies in the frame's top half, frame 2's colour 0xFFFF2800; 26 rows in
  // lies in the blue bottom half.
  EXPECT_TRUE(Near(At(232, 205), ClipPixel(2, 0, 0)));
  EXPECT_TRUE(Near(At(232, 226), kBlue));

  g->CloseAVI(video);
  EXPECT_TRUE(g->GetVideos().empty());
  g->CloseAVI(video);    // no longer listed: nothing
  g->CloseAVI(nullptr);  // nothing
}

TEST_F(MediaPixels, VideoLoopsOrStopsOnItsLastFrame) {
  SettleFrameTime();
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop);
    // A fresh object for each pass, loaded directly rather than through the graphics object.
    std::unique_ptr<Dx8AVI> video(new Dx8AVI());
    video->Load("clip.avi");
    ASSERT_TRUE(video->IsReady());
    video->SetLoop(loop);
    int calls = 0;
    bool ended = false;
    int previous = 0;
    while (!ended && calls < 20) {
      // Update returns true once the last frame has been passed.
      ended = video->Update();
      ++calls;
      if (!ended) {
        int step = video->GetCurrentFrame() - previous;
        // Each call brings 0.1 s against 0.04 s frames, 2.5 frames, so with the remainder carried
        // the current frame goes 2, 5, 7 and reaches the tenth on the fourth call, or on the fifth
        // if rounding falls short.
        EXPECT_TRUE(step == 2 || step == 3) << step;
        previous = video->GetCurrentFrame();
      }
    }
    ASSERT_TRUE(ended);
    EXPECT_GE(calls, 4);  // ten frames of 0.04 s take 0.4 s
    EXPECT_LE(calls, 5);
    if (loop) {
      // Looping wraps past the end back to one of the first frames.
      EXPECT_LT(video->GetCurrentFrame(), 3);
    } else {
      // Without looping the clip holds its last frame, and further updates keep reporting the end.
      EXPECT_EQ(video->GetCurrentFrame(), 9);
      EXPECT_TRUE(video->Update());
      EXPECT_EQ(video->GetCurrentFrame(), 9);
    }
    EXPECT_FALSE(video->IsPaused());
  }
}

TEST_F(MediaPixels, LoadingAgainGivesTheFirstClipUp) {
  const int32_t before = AVIOpenStreamCount();
  {
    std::unique_ptr<Dx8AVI> video(new Dx8AVI());
    video->Load("clip.avi");
    // Loading twice keeps one stream open: the second load gives up the first.
    video->Load("clip.avi");
    EXPECT_TRUE(video->IsReady());
    EXPECT_EQ(AVIOpenStreamCount(), before + 1);
    // A failed load leaves nothing open, not even the stream from before.
    video->Load("nowhere.avi");
    EXPECT_FALSE(video->IsReady());
    EXPECT_EQ(AVIOpenStreamCount(), before);
    video->Load("clip.avi");
    EXPECT_TRUE(video->IsReady());
  }
  // The destructor closes the last stream.
  EXPECT_EQ(AVIOpenStreamCount(), before);
}

// Clips open at once are bounded in the process: past the bound a clip is not opened (an
// unplayable object, the file named once), and a clip closed or failed makes room again.
TEST_F(MediaPixels, ClipsOpenAtOnceAreBounded) {
  LogCapture log;
  // Clips opened elsewhere count toward the bound too, so the test measures from this starting
  // point.
  const size_t before = AVI::OpenClips().GetUsed();
  std::vector<AVI*> clips;
  for (size_t i = 0; i < AVI::kMaxOpenClips + 3; ++i) clips.push_back(g->OpenAVI("clip.avi"));
  // Clip i gets a slot only while before + i is below the bound; the others are unplayable
  // objects.
  for (size_t i = 0; i < clips.size(); ++i) EXPECT_EQ(clips[i]->IsReady(), before + i < AVI::kMaxOpenClips) << i;
  EXPECT_EQ(AVI::OpenClips().GetUsed(), AVI::kMaxOpenClips);
  // Several clips are refused, yet the message appears once.
  EXPECT_EQ(log.Count("Video clip.avi: 8 clips are open already; it is not opened"), 1) << log.All();
  // A refused clip never reports an end.
  EXPECT_FALSE(clips.back()->Update());
  g->CloseAVI(clips[0]);
  testenv::WriteFile(s_dir + "/broken.avi", "not a clip at all");
  // A clip that fails to open has to give back any slot it took, or the next open would be
  // refused.
  g->CloseAVI(g->OpenAVI("broken.avi"));
  AVI* next = g->OpenAVI("clip.avi");
  // Ready because closing the first clip freed a slot.
  EXPECT_TRUE(next->IsReady());
  g->CloseAVI(next);
  // Index 0 is already closed.
  for (size_t i = 1; i < clips.size(); ++i) g->CloseAVI(clips[i]);
  EXPECT_EQ(AVI::OpenClips().GetUsed(), before);
}

TEST_F(MediaPixels, MissingVideoGivesAnUnplayableObject) {
  LogCapture log;
  AVI* video = g->OpenAVI("nowhere.avi");
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(log.Has("Unable to load Video nowhere.avi"));
  EXPECT_FALSE(video->IsReady());
  EXPECT_FALSE(video->Update());
  // Binding the unplayable object still reports success.
  EXPECT_TRUE(video->Bind(0));
  g->CloseAVI(video);

  LogCapture log2;
  AVI* empty = g->OpenAVI("");
  // The trailing space is where the empty name would follow.
  EXPECT_TRUE(log2.Has("Unable to find AVI "));
  g->CloseAVI(empty);

  // A text file is no video either.
  testenv::WriteFile(s_dir + "/fake.avi", "not a clip at all");
  std::unique_ptr<Dx8AVI> fake(new Dx8AVI());
  EXPECT_FALSE(fake->Load("fake.avi"));
  EXPECT_FALSE(fake->IsReady());
}

TEST_F(MediaPixels, VideoThroughLoadImageIsDeletedAgain) {
  LogCapture log;
  // Loading an .avi as a picture does the clip's first blit, then deletes the clip: nothing is
  // returned and the video list stays empty.
  EXPECT_EQ(g->LoadImage("clip.avi"), nullptr);
  EXPECT_TRUE(log.Has("\tFinished initial blit to set up texture"));
  EXPECT_TRUE(g->GetVideos().empty());
}

TEST_F(MediaPixels, VideoTextureIsReleasedAtResetAndMadeAgainAtTheNextFrame) {
  AVI* video = g->OpenAVI("clip.avi");
  auto* dx = static_cast<Dx8AVI*>(video);
  ASSERT_NE(dx->GetTexture(), nullptr);
  g->ReleaseDeviceResources();
  EXPECT_EQ(dx->GetTexture(), nullptr);
  // The Update below is what makes the texture again.
  SettleFrameTime();
  video->Update();
  EXPECT_NE(dx->GetTexture(), nullptr);
  g->CloseAVI(video);
}

TEST_F(MediaPixels, DynamicImageUploadsUpright) {
  std::unique_ptr<DynamicImage> image(g->CreateDynamicImage(64, 32, 32));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetType(), 0x64796E78u);
  // A dynamic image has no surface, and its Update returns false.
  EXPECT_FALSE(image->Update());
  EXPECT_EQ(image->GetSurface(), nullptr);
  auto* dx = static_cast<Dx8DynamicImage*>(image.get());
  ASSERT_NE(dx->GetTexture(), nullptr);
  uint32_t w = 0, h = 0;
  std::vector<uint32_t> tex = TexturePixels(dx->GetTexture(), w, h);
  ASSERT_EQ(tex.size(), 64u * 32u);
  // Every texel starts as 0.
  for (uint32_t p : tex) ASSERT_EQ(p, 0u);  // zero-filled at creation

  // Top row band: red on the left, green on the right; below it blue.
  std::vector<uint32_t> pixels(64 * 32, kBlue);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) pixels[size_t(y) * 64 + x] = x < 32 ? kRed : kGreen;
  EXPECT_TRUE(image->Upload(pixels.data()));
  tex = TexturePixels(dx->GetTexture(), w, h);
  // Unlike the video, the upload keeps row order: texture row 0 is the source's top row.
  EXPECT_EQ(tex[0], kRed);
  EXPECT_EQ(tex[63], kGreen);
  EXPECT_EQ(tex[size_t(31) * 64], kBlue);

  Begin();
  image->Bind(0);
  // The default uv (0, 0) to (1, 1) and a 64 x 32 quad draw the image 1:1, so x 410 is column 10
  // (red), x 450 column 50 (green) and y 426 row 26 (blue).
  Quad(400, 400, 64, 32, 0xFFFFFFFFu);
  End();
  EXPECT_TRUE(Near(At(410, 405), kRed));
  EXPECT_TRUE(Near(At(450, 405), kGreen));
  EXPECT_TRUE(Near(At(430, 426), kBlue));
}

TEST_F(MediaPixels, UploadIntoAShorterTextureCopiesOnlyItsRows) {
  const uint32_t max = g->GetCaps().MaxTextureHeight;
  // Only a device whose height limit is set and below 60000 can be given an image taller than its
  // textures.
  if (max == 0 || max > 60000) GTEST_SKIP() << "no texture height limit below the image sizes";
  const int32_t rows = int32_t(max) + 16;
  std::unique_ptr<DynamicImage> image(g->CreateDynamicImage(2, rows, 32));
  auto* dx = static_cast<Dx8DynamicImage*>(image.get());
  ASSERT_NE(dx->GetTexture(), nullptr);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(dx->GetTexture()->GetLevelDesc(0, &desc), D3D_OK);
  // The texture was made shorter than the image.
  ASSERT_LT(desc.Height, uint32_t(rows));
  std::vector<uint32_t> pixels(size_t(2) * rows, kBlue);
  pixels[0] = kRed;
  // Upload copies only the rows that fit: the first source pixel lands at texel 0, and the last
  // texel still comes from the blue rows.
  EXPECT_TRUE(image->Upload(pixels.data()));
  uint32_t w = 0, h = 0;
  std::vector<uint32_t> tex = TexturePixels(dx->GetTexture(), w, h);
  ASSERT_EQ(h, desc.Height);
  EXPECT_EQ(tex[0], kRed);
  EXPECT_EQ(tex.back(), kBlue);
}

TEST_F(MediaPixels, SixteenBitDynamicImageTakesNoUpload) {
  std::unique_ptr<DynamicImage> image(g->CreateDynamicImage(4, 2, 16));
  auto* dx = static_cast<Dx8DynamicImage*>(image.get());
  ASSERT_NE(dx->GetTexture(), nullptr);
  EXPECT_EQ(dx->GetTexture()->GetFormat(), D3DFMT_R5G6B5);
  const uint32_t pixels[8] = {kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed};
  // A 16-bit image accepts the call but writes nothing, so its texels stay zero.
  EXPECT_TRUE(image->Upload(pixels));
  D3DLOCKED_RECT lr;
  ASSERT_EQ(dx->GetTexture()->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<const uint16_t*>(lr.pBits)[i], 0u);
  dx->GetTexture()->UnlockRect(0);
}

TEST_F(MediaPixels, ShutdownReleasesEveryMediaTextureWhileTheDeviceExists) {
  std::unique_ptr<ImageCache> cache(g->CreateImageCache(64, 64, 32));
  std::unique_ptr<DynamicImage> image(g->CreateDynamicImage(8, 8, 32));
  AVI* video = g->OpenAVI("clip.avi");
  // Shutdown releases the cache's, the image's and the video's textures while the device still
  // exists.
  g->Shutdown();
  EXPECT_EQ(static_cast<DX8ImageCache*>(cache.get())->GetTexture(), nullptr);
  EXPECT_EQ(static_cast<Dx8DynamicImage*>(image.get())->GetTexture(), nullptr);
  EXPECT_EQ(static_cast<Dx8AVI*>(video)->GetTexture(), nullptr);
  // Without a device nothing is made again, and the objects still go away cleanly.
  EXPECT_FALSE(cache->Begin());
  SettleFrameTime();
  video->Update();
  EXPECT_EQ(static_cast<Dx8AVI*>(video)->GetTexture(), nullptr);
  // Closing and destroying after shutdown still run without a device.
  g->CloseAVI(video);
  cache.reset();
  image.reset();
}

}  // namespace
