// The Video for Windows layer over FFmpeg: streams, frame getters, DIB sections and DrawDib.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../tools/avi_writer.h"
#include "platform/video/vfw.h"
#include "support/test_env.h"

namespace {

// Frame f of the clip: row y (from the top) has red = y * 16, green = f * 10, blue = x * 8.
uint32_t Pattern(int f, int x, int y) {
  // Packs each channel into its own byte, and every value fits: for 24 x 12 with 12 frames, y * 16
  // is at most 176, x * 8 at most 184 and f * 10 at most 110. For example f = 2, x = 3, y = 5
  // gives 0xFF501418.
  return 0xFF000000u | uint32_t(y * 16) << 16 | uint32_t(f * 10) << 8 | uint32_t(x * 8);
}

class VideoLayer : public ::testing::Test {
 protected:
  // Writes both clips once for the whole suite. The raw clip is 24 x 12 with 12 frames at 15 per
  // second, and the MJPEG clip is 64 x 48 with 5 frames at 10 per second. The MJPEG clip is red
  // above row 24 and blue below it.
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("video_layer");
    std::string error;
    ASSERT_TRUE(aviwriter::WriteAvi(s_dir + "/raw.avi", 24, 12, 12, 15, 1, aviwriter::Codec::Raw, Pattern, &error))
        << error;
    ASSERT_TRUE(aviwriter::WriteAvi(s_dir + "/mjpeg.avi", 64, 48, 5, 10, 1, aviwriter::Codec::Mjpeg,
                                    [](int, int, int y) { return y < 24 ? 0xFFE02020u : 0xFF2020E0u; }, &error))
        << error;
  }

  // Uses EXPECT rather than ASSERT because an ASSERT can only appear in a function returning void.
  // Callers check the returned stream for null themselves.
  PAVISTREAM Open(const std::string& name) {
    PAVISTREAM s = nullptr;
    EXPECT_EQ(AVIStreamOpenFromFileA(&s, (s_dir + "/" + name).c_str(), streamtypeVIDEO, 0, OF_READ, nullptr),
              AVIERR_OK);
    return s;
  }

  // Pixel (x, y from the top) of a packed bottom-up 32-bit frame.
  static uint32_t FramePixel(const void* packed, int x, int y) {
    // The pixels follow the header directly at biSize, so no colour table is expected for 32-bit
    // frames.
    const auto* h = static_cast<const BITMAPINFOHEADER*>(packed);
    const auto* bits = static_cast<const uint8_t*>(packed) + h->biSize;
    uint32_t p;
    // The frame is stored bottom-up, so a row counted from the top sits at biHeight - 1 - y. For
    // example, y = 0 in a 12-row frame is stored row 11.
    std::memcpy(&p, bits + (size_t(h->biHeight - 1 - y) * size_t(h->biWidth) + size_t(x)) * 4, 4);
    // Drops the top byte so the result compares against `Pattern` without its alpha.
    return p & 0xFFFFFFu;
  }

  static std::string s_dir;
};

std::string VideoLayer::s_dir;

TEST_F(VideoLayer, StreamInfoGivesSizeLengthAndRate) {
  AVIFileInit();
  PAVISTREAM s = Open("raw.avi");
  ASSERT_NE(s, nullptr);
  AVISTREAMINFOA info;
  ASSERT_EQ(AVIStreamInfoA(s, &info, sizeof(info)), AVIERR_OK);
  EXPECT_EQ(info.fccType, streamtypeVIDEO);
  EXPECT_EQ(info.rcFrame.right - info.rcFrame.left, 24);
  EXPECT_EQ(info.rcFrame.bottom - info.rcFrame.top, 12);
  EXPECT_EQ(AVIStreamLength(s), 12);
  // 12 samples at 15 per second is 12 * 1000 / 15 = 800 ms, and 3 samples is 200 ms.
  EXPECT_EQ(AVIStreamSampleToTime(s, 12), 800);
  EXPECT_EQ(AVIStreamSampleToTime(s, 3), 200);
  // A buffer size smaller than the info structure is refused rather than partly filled.
  EXPECT_EQ(AVIStreamInfoA(s, &info, 20), AVIERR_BADFORMAT);
  // Releasing the only reference returns a remaining count of zero.
  EXPECT_EQ(AVIStreamRelease(s), 0u);
  AVIFileExit();
}

TEST_F(VideoLayer, FramesComeInAnyOrderBottomRowFirst) {
  PAVISTREAM s = Open("raw.avi");
  ASSERT_NE(s, nullptr);
  PGETFRAME getter = AVIStreamGetFrameOpen(s, nullptr);
  ASSERT_NE(getter, nullptr);
  AVIStreamRelease(s);  // the getter keeps the stream open
  // Frames are requested out of order and repeated, so the getter must seek backwards as well as
  // forwards.
  for (int f : {0, 1, 5, 2, 11, 0, 7}) {
    SCOPED_TRACE(f);
    void* packed = AVIStreamGetFrame(getter, f);
    ASSERT_NE(packed, nullptr);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(packed);
    EXPECT_EQ(h->biWidth, 24);
    EXPECT_EQ(h->biHeight, 12);
    EXPECT_EQ(h->biBitCount, 32);
    for (int y : {0, 5, 11})
      for (int x : {0, 13, 23}) EXPECT_EQ(FramePixel(packed, x, y), Pattern(f, x, y) & 0xFFFFFFu);
  }
  // Frame 12 is one past the last frame, and negative indices are refused. The call at 3
  // afterwards shows that failed requests leave the getter usable.
  EXPECT_EQ(AVIStreamGetFrame(getter, 12), nullptr);
  EXPECT_EQ(AVIStreamGetFrame(getter, -1), nullptr);
  EXPECT_NE(AVIStreamGetFrame(getter, 3), nullptr);
  EXPECT_EQ(AVIStreamGetFrameClose(getter), AVIERR_OK);
}

TEST_F(VideoLayer, CompressedClipDecodes) {
  PAVISTREAM s = Open("mjpeg.avi");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(AVIStreamLength(s), 5);
  PGETFRAME getter = AVIStreamGetFrameOpen(s, nullptr);
  void* packed = AVIStreamGetFrame(getter, 4);
  ASSERT_NE(packed, nullptr);
  // Row 4 lies in the red top half and row 44 in the blue bottom half. The 0xB0 threshold allows
  // for JPEG loss on the written 0xE0 channel.
  uint32_t top = FramePixel(packed, 32, 4), bottom = FramePixel(packed, 32, 44);
  EXPECT_GT((top >> 16) & 0xFF, 0xB0u);  // red at the top
  EXPECT_GT(bottom & 0xFF, 0xB0u);        // blue at the bottom
  AVIStreamGetFrameClose(getter);
  AVIStreamRelease(s);
}

TEST_F(VideoLayer, FilesThatAreNoClipsDoNotOpen) {
  testenv::WriteFile(s_dir + "/text.avi", "RIFF but not really");
  struct Case {
    std::string file;
    uint32_t type;
  } cases[] = {{s_dir + "/missing.avi", streamtypeVIDEO}, {s_dir + "/text.avi", streamtypeVIDEO},
               {"", streamtypeVIDEO}, {s_dir + "/raw.avi", MakeVfwFourCC('a', 'u', 'd', 's')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A non-null sentinel shows that a failed open writes null back rather than leaving the
    // pointer untouched.
    PAVISTREAM s = reinterpret_cast<PAVISTREAM>(1);
    EXPECT_NE(AVIStreamOpenFromFileA(&s, c.file.c_str(), c.type, 0, OF_READ, nullptr), AVIERR_OK);
    EXPECT_EQ(s, nullptr);
  }
  PAVISTREAM s = nullptr;
  // Stream index 1 asks for a second video stream, which the one-stream clip does not have.
  EXPECT_EQ(AVIStreamOpenFromFileA(&s, (s_dir + "/raw.avi").c_str(), streamtypeVIDEO, 1, OF_READ, nullptr),
            AVIERR_NODATA);
  // A wanted format other than the layer's own is refused.
  s = Open("raw.avi");
  // Frames from this layer are 32-bit, so asking for 24-bit output makes the getter open fail.
  BITMAPINFOHEADER want;
  want.biWidth = 24;
  want.biHeight = 12;
  want.biBitCount = 24;
  EXPECT_EQ(AVIStreamGetFrameOpen(s, &want), nullptr);
  AVIStreamRelease(s);
  EXPECT_EQ(AVIStreamLength(nullptr), -1);
  EXPECT_EQ(AVIStreamGetFrame(nullptr, 0), nullptr);
}

TEST(DrawDib, DrawsIntoTheSelectedBitmapWithStretchAndClipping) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFOHEADER h;
  h.biWidth = 4;
  h.biHeight = 4;  // bottom row first
  h.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &h, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(bits, nullptr);
  // A freshly created DC returns null as the previously selected bitmap.
  EXPECT_EQ(SelectObject(dc, dib), nullptr);
  HDRAWDIB dd = DrawDibOpen();

  // A 2 x 2 top-down 24-bit source (rows padded to 8 bytes): top row 1, 2; bottom row 3, 4.
  BITMAPINFOHEADER sh;
  sh.biWidth = 2;
  sh.biHeight = -2;
  sh.biBitCount = 24;
  // Each 2-pixel row needs 6 bytes and is padded to 8. The first byte of each 3-byte pixel is its
  // blue channel, which is the only channel set here.
  const uint8_t src[16] = {1, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 4, 0, 0, 0, 0};
  ASSERT_TRUE(DrawDibDraw(dd, dc, 0, 0, 4, 4, &sh, src, 0, 0, 2, 2, DDF_NONE));
  auto at = [&](int x, int y) {  // y from the top
    // Reads the first byte of a 32-bit pixel, counting rows from the bottom because the DIB is
    // bottom-up.
    return static_cast<const uint8_t*>(bits)[(size_t(3 - y) * 4 + size_t(x)) * 4];
  };
  // The 2 x 2 source is stretched to 4 x 4, so each source pixel fills a 2 x 2 block. For example,
  // (3, 1) lies in the top-right block and holds 2.
  EXPECT_EQ(at(0, 0), 1);
  EXPECT_EQ(at(3, 1), 2);
  EXPECT_EQ(at(1, 2), 3);
  EXPECT_EQ(at(3, 3), 4);

  // Clipped at the bitmap's edges; a source rectangle outside the source is refused.
  EXPECT_TRUE(DrawDibDraw(dd, dc, 3, 3, 2, 2, &sh, src, 0, 0, 2, 2, DDF_NONE));
  EXPECT_EQ(at(3, 3), 1);
  // A source rectangle at (1, 1) sized 2 x 2 reaches column 3 of a 2-wide source, so the draw is
  // refused.
  EXPECT_FALSE(DrawDibDraw(dd, dc, 0, 0, 2, 2, &sh, src, 1, 1, 2, 2, DDF_NONE));

  // Deleting a bitmap fails while a DC still selects it, and succeeds once that DC is gone.
  EXPECT_FALSE(DeleteObject(dib));  // still selected
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_TRUE(DeleteObject(dib));
  EXPECT_TRUE(DrawDibClose(dd));
}

}  // namespace
