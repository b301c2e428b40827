/*
 * Tests the picture loader in d3dx_image.h on files built in memory: DDS files from MakeDds with
 * chosen header fields, hand-made DXT blocks and TGA headers, and PNG, BMP and JPEG files from the
 * support encoders or SDL_image. Each test passes raw bytes to ReadDds, DecodeDxt, DecodePicture,
 * ReadHeaderSize or PeakDecodeBytes and checks the format, pitch, size and pixels they report, or
 * that damaged input is refused with a reason. The size tests patch header fields in place with
 * PutBE and PutLE to push one side past the 4096 limit. The helpers PadToPow2, PlaceTopLeft,
 * SquareTextureSide, NextPow2 and ScalePoint are checked on Pictures filled by hand.
 */
#include "platform/d3d/d3dx_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "support/picture_files.h"
#include "support/test_env.h"

namespace {

using namespace d3dx;
using testpic::DdsSpec;
using testpic::MakeDds;

// Views a std::string's bytes as the uint8_t pointer the decoders take; the string must outlive
// every use of that pointer.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Reads the 32-bit pixel at column x, row y, stepping rows by the picture's pitch in bytes, so it
// only fits 4-byte formats; memcpy avoids an unaligned read.
uint32_t PixelAt(const Picture& p, int x, int y) {
  uint32_t v;
  std::memcpy(&v, p.pixels.data() + size_t(y) * p.pitch + size_t(x) * 4, 4);
  return v;
}

// Each case gives a header spec, the pixel bytes after the header, and the format and row pitch in
// bytes that DecodePicture should report.
TEST(DdsReader, ReadsSupportedForms) {
  struct Case {
    const char* name;
    DdsSpec spec;
    std::string payload;
    uint32_t format;
    size_t pitch;
    uint32_t firstPixel;  // for 32-bit results
  };
  // Read as one little-endian uint32, the first four argb bytes give 0x40302010, the firstPixel of
  // the 32-bit cases; abgr holds the same colours with the first and third bytes of each pixel
  // swapped.
  std::string argb = "\x10\x20\x30\x40\x11\x21\x31\x41";
  std::string abgr = "\x30\x20\x10\x40\x31\x21\x11\x41";
  std::string rgb24 = "\x10\x20\x30\x11\x21\x31";
  DdsSpec a8{2, 1};
  // x8 differs from a8 only in alpha = false, which turns the same bytes into X8R8G8B8; the top
  // byte keeps its 0x40.
  DdsSpec x8{2, 1};
  x8.alpha = false;
  // With the red and blue masks swapped, the reader reorders to A8R8G8B8, so abgr yields the same
  // first pixel as argb.
  DdsSpec b8{2, 1};
  b8.r = 0xFF;
  b8.b = 0xFF0000;
  // A 24-bit file is widened to 4 bytes a pixel: 2 pixels make a pitch of 8, and the added top
  // byte is 0xFF, hence 0xFF302010.
  DdsSpec r24{2, 1};
  r24.bits = 24;
  r24.alpha = false;
  // The 5-6-5 masks keep the file's own format at 2 bytes a pixel, so 2 pixels give a pitch of 4.
  DdsSpec r565{2, 1};
  r565.bits = 16;
  r565.r = 0xF800;
  r565.g = 0x7E0;
  r565.b = 0x1F;
  r565.alpha = false;
  // DXT sizes count 4 x 4 blocks: 8 x 4 DXT1 is 2 blocks of 8 bytes, pitch 16; 6 x 6 DXT5 rounds
  // up to 2 x 2 blocks of 16 bytes, pitch 32 and 64 bytes in all.
  DdsSpec dxt1{8, 4, "DXT1"};
  DdsSpec dxt5{6, 6, "DXT5"};
  std::vector<Case> cases = {
      {"A8R8G8B8", a8, argb, kFmtA8R8G8B8, 8, 0x40302010u},
      {"X8R8G8B8", x8, argb, kFmtX8R8G8B8, 8, 0x40302010u},
      {"A8B8G8R8 converted", b8, abgr, kFmtA8R8G8B8, 8, 0x40302010u},
      {"R8G8B8 converted", r24, rgb24, kFmtX8R8G8B8, 8, 0xFF302010u},
      {"R5G6B5 kept", r565, std::string(4, '\x7'), kFmtR5G6B5, 4, 0},
      {"DXT1", dxt1, std::string(16, '\x1'), kFmtDXT1, 16, 0},
      {"DXT5", dxt5, std::string(64, '\x2'), kFmtDXT5, 32, 0},
  };
  // Both entry points see the same bytes: ReadDds for the header fields, DecodePicture for the
  // Picture a texture is made from.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = MakeDds(c.spec, c.payload);
    DdsImage dds;
    std::string err;
    ASSERT_TRUE(ReadDds(Bytes(file), file.size(), dds, &err)) << err;
    EXPECT_EQ(dds.format, c.format);
    EXPECT_EQ(dds.width, int32_t(c.spec.width));
    EXPECT_EQ(dds.height, int32_t(c.spec.height));
    Picture pic;
    ASSERT_TRUE(DecodePicture(Bytes(file), file.size(), pic, &err)) << err;
    EXPECT_EQ(pic.format, c.format);
    EXPECT_EQ(pic.pitch, c.pitch);
    EXPECT_EQ(pic.fileFormat, FileFormat::Dds);
    // Only 4-byte formats have a pixel to compare; the 16-bit and DXT cases carry 0 there.
    if (BytesPerPixel(c.format) == 4) {
      EXPECT_EQ(PixelAt(pic, 0, 0), c.firstPixel);
    }
  }
}

TEST(DdsReader, CubeMapIsRecognisedAndRefusedAsPlainTexture) {
  DdsSpec s{4, 4};
  // This caps2 value is what makes IsDdsCubeMap true and ReadDds report six faces in these tests.
  s.caps2 = 0xFE00;
  // Six faces of 4 x 4 pixels at 4 bytes each, 64 bytes a face.
  std::string file = MakeDds(s, std::string(6 * 64, '\0'));
  EXPECT_TRUE(IsDdsCubeMap(Bytes(file), file.size()));
  DdsImage dds;
  ASSERT_TRUE(ReadDds(Bytes(file), file.size(), dds, nullptr));
  EXPECT_TRUE(dds.isCubeMap);
  EXPECT_EQ(dds.faces.size(), 6u);
  Picture pic;
  // ReadDds accepts the cube map, but DecodePicture, which yields a single plain picture, refuses
  // it.
  EXPECT_FALSE(DecodePicture(Bytes(file), file.size(), pic, nullptr));
  std::string plain = MakeDds(DdsSpec{4, 4}, std::string(64, '\0'));
  EXPECT_FALSE(IsDdsCubeMap(Bytes(plain), plain.size()));
}

TEST(DdsReader, DamagedFilesFail) {
  // A 4 x 4 DXT1 file holds exactly one 8-byte block, so dropping the last byte leaves the data
  // short.
  std::string good = MakeDds(DdsSpec{4, 4, "DXT1"}, std::string(8, '\0'));
  // 9000 is past the 4096-a-side limit named in DecodePicture's messages below.
  DdsSpec huge{9000, 4, "DXT1"};
  DdsSpec zero{0, 4, "DXT1"};
  DdsSpec odd{4, 4, "ATI2"};
  DdsSpec mips{4, 4, "DXT1"};
  // Nine levels are more than halving 4 x 4 gives (4, 2, 1).
  mips.mips = 9;
  DdsSpec cube{4, 4};
  cube.caps2 = 0xFE00;
  std::string badSize = good;
  // Offset 4, just after the four-byte "DDS " magic, is the header's own size field; a wrong value
  // must fail even with the rest intact.
  badSize[4] = 100;
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"header cut", good.substr(0, 100)},
      {"data cut", good.substr(0, good.size() - 1)},
      {"header size", badSize},
      {"too wide", MakeDds(huge, std::string(1 << 16, '\0'))},
      {"zero width", MakeDds(zero, std::string(8, '\0'))},
      {"unknown compression", MakeDds(odd, std::string(16, '\0'))},
      {"too many mips", MakeDds(mips, std::string(64, '\0'))},
      {"cube faces cut", MakeDds(cube, std::string(5 * 64, '\0'))},
  };
  // Every damaged case must both fail and leave a reason in err.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DdsImage dds;
    std::string err;
    EXPECT_FALSE(ReadDds(Bytes(c.file), c.file.size(), dds, &err));
    EXPECT_FALSE(err.empty());
  }
}

TEST(DxtDecode, ColourAndAlphaModes) {
  // DXT1 with c0 <= c1: index 2 is the mean, index 3 transparent black.
  std::string blk;
  testpic::PutU32(blk, 0xF800001Fu);  // c0 = blue 0x001F, c1 = red 0xF800
  testpic::PutU32(blk, 0xE4u);        // pixels 0..3 use indices 0,1,2,3
  // Starts every entry at a marker value so an unwritten pixel would show; index 2 averages the
  // two colours channel by channel, (255 + 0) / 2 = 127, giving 0xFF7F007F.
  std::vector<uint32_t> px(16, 0x12345678u);
  // Eight bytes is one DXT1 block, decoded into the 4 x 4 px buffer.
  ASSERT_TRUE(DecodeDxt(kFmtDXT1, Bytes(blk), 8, 4, 4, px.data(), 4));
  EXPECT_EQ(px[0], 0xFF0000FFu);
  EXPECT_EQ(px[1], 0xFFFF0000u);
  EXPECT_EQ(px[2], 0xFF7F007Fu);
  EXPECT_EQ(px[3], 0x00000000u);

  // DXT5: a0 = 255, a1 = 0 (eight-value mode); indices 0, 1, 2 for the first pixels.
  std::string b5;
  b5.push_back(char(255));
  b5.push_back(char(0));
  // Alpha indices take three bits each, packed from the low bit of the six bytes after a0 and a1:
  // pixel 0 gets index 0 (a0 = 255), pixel 1 index 1 (a1 = 0), pixel 2 index 2.
  uint64_t idx = 0 | (1u << 3) | (2u << 6);
  for (int i = 0; i < 6; ++i) b5.push_back(char((idx >> (8 * i)) & 0xFF));
  // The colour half is a solid red DXT1 block, so every pixel's colour is FF0000 and only alpha
  // differs.
  b5 += testpic::SolidDxt1Block(0xF800);
  ASSERT_TRUE(DecodeDxt(kFmtDXT5, Bytes(b5), 16, 4, 4, px.data(), 4));
  EXPECT_EQ(px[0], 0xFFFF0000u);
  EXPECT_EQ(px[1], 0x00FF0000u);
  EXPECT_EQ(px[2] >> 24, 218u);  // (6 * 255 + 0) / 7

  // DXT3: explicit 4-bit alpha, scaled by 17.
  std::string b3(8, '\0');
  b3[0] = char(0x5F);  // pixel 0: 15, pixel 1: 5
  b3 += testpic::SolidDxt1Block(0x07E0);
  // A 2 x 1 area takes only the first two pixels of the block.
  ASSERT_TRUE(DecodeDxt(kFmtDXT3, Bytes(b3), 16, 2, 1, px.data(), 4));
  EXPECT_EQ(px[0], 0xFF00FF00u);
  EXPECT_EQ(px[1], 0x5500FF00u);

  // A format that is not DXT is refused, not decoded.
  EXPECT_FALSE(DecodeDxt(kFmtA8R8G8B8, Bytes(b3), 16, 2, 1, px.data(), 4));
}

TEST(PictureDecode, FileKindsGiveTheirFormats) {
  std::vector<uint32_t> src = {0x80FF0000u, 0xFF00FF00u, 0x000000FFu, 0xFFFFFFFFu};
  std::string png = testpic::EncodeArgb(src, 2, 2, true);
  // The last argument of EncodeArgb picks PNG (true) or BMP (false), as the fileFormat checks
  // below confirm.
  std::string bmp = testpic::EncodeArgb(src, 2, 2, false);
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(bmp.empty());
  Picture pic;
  std::string err;
  ASSERT_TRUE(DecodePicture(Bytes(png), png.size(), pic, &err)) << err;
  EXPECT_EQ(pic.fileFormat, FileFormat::Png);
  EXPECT_EQ(pic.format, kFmtA8R8G8B8);
  // Row 1 begins at src[2], so (0, 1) is 0x000000FF; the PNG keeps the 0x80 alpha of src[0].
  EXPECT_EQ(PixelAt(pic, 0, 0), 0x80FF0000u);
  EXPECT_EQ(PixelAt(pic, 0, 1), 0x000000FFu);

  ASSERT_TRUE(DecodePicture(Bytes(bmp), bmp.size(), pic, &err)) << err;
  EXPECT_EQ(pic.fileFormat, FileFormat::Bmp);
  // BMP comes back as X8R8G8B8 with the top byte set to 0xFF, so src[0] 0x80FF0000 reads
  // 0xFFFF0000.
  EXPECT_EQ(pic.format, kFmtX8R8G8B8);
  EXPECT_EQ(PixelAt(pic, 0, 0), 0xFFFF0000u);

  // 16-bit true-colour TGA, 2 x 1, bottom-up: A1R5G5B5.
  std::string tga(18, '\0');
  // Byte 2 is the image type (2: uncompressed true colour), bytes 12 and 14 the little-endian
  // width and height, byte 16 the bits per pixel; here 2 x 1 at 16 bits.
  tga[2] = 2;
  tga[12] = 2;
  tga[14] = 1;
  tga[16] = 16;
  tga[17] = 1;  // one attribute bit
  tga += std::string("\x00\xFC\x1F\x80", 4);  // 0xFC00 (alpha 1, red), 0x801F (alpha 1, blue)
  ASSERT_TRUE(DecodePicture(Bytes(tga), tga.size(), pic, &err)) << err;
  EXPECT_EQ(pic.fileFormat, FileFormat::Tga);
  EXPECT_EQ(pic.format, kFmtA1R5G5B5);
  // Two 2-byte pixels: a pitch of 4 bytes.
  EXPECT_EQ(pic.pitch, 4u);

  // A real PNG signature over junk must still fail, as must no data at all.
  std::string junk = "\x89PNG\r\n\x1a\n not really";
  EXPECT_FALSE(DecodePicture(Bytes(junk), junk.size(), pic, &err));
  EXPECT_FALSE(DecodePicture(nullptr, 0, pic, &err));
}

// Saves a w x h surface of one colour as JPEG at quality 90 into a fixed 64 KiB buffer; the stream
// position after saving is the byte count, and an empty string means the save failed.
std::string EncodeJpeg(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xFF336699u);
  std::vector<uint8_t> buf(65536);
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
  const int rc = IMG_SaveJPG_RW(s, rw, 0, 90);
  const Sint64 n = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return rc == 0 && n > 0 ? std::string(reinterpret_cast<char*>(buf.data()), size_t(n)) : std::string();
}

// Writes the low `bytes` bytes of v into s at offset at, most significant first; s must already be
// long enough, since operator[] does not grow it.
void PutBE(std::string& s, size_t at, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) s[at + size_t(i)] = char(v & 0xFF);
}
// As PutBE but least significant byte first, the order of the BMP and TGA header fields used
// below.
void PutLE(std::string& s, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i, v >>= 8) s[at + size_t(i)] = char(v & 0xFF);
}

// The size comes from the header of each kind of file, so a picture larger than the limit is
// refused before any pixel of it is made; a header that gives no size refuses the file too.
TEST(PictureDecode, SizeIsTakenFromTheHeaderBeforeDecoding) {
  const std::vector<uint32_t> px(15, 0xFF336699u);
  std::string jpg = EncodeJpeg(3, 5);
  ASSERT_FALSE(jpg.empty());
  // 0xFF 0xC0 starts the baseline frame header; the big-endian height is 5 bytes past the marker
  // and the width 7, as the JPEG cases below use.
  const size_t sof = jpg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  // An application segment that holds the bytes of a frame header, then fill bytes: neither is
  // the frame header.
  std::string app = std::string("\xFF\xE1\x00\x0A\xFF\xC0\x00\x11\x08\x7F\xFF\x7F", 12) + "\xFF\xFF";
  // Inserted right after the two-byte start marker, so the real frame header moves app.size() (14)
  // bytes on.
  std::string jpgApp = jpg.substr(0, 2) + app + jpg.substr(2);
  std::string tga(18, '\0');
  tga[2] = 2;
  // Uncompressed true colour at 24 bits, 3 x 5: 45 bytes of pixels follow the 18-byte header.
  tga[16] = 24;
  PutLE(tga, 12, 3, 2);
  PutLE(tga, 14, 5, 2);
  tga += std::string(45, '\x40');
  std::string bmpTopDown = testpic::EncodeArgb(px, 3, 5, false);
  // A negative height in a BMP header means rows are stored top row first; the size read must
  // still be 3 x 5.
  PutLE(bmpTopDown, 22, uint32_t(-5), 4);

  // Where one side is kept in a header: offset, byte count and byte order, so the loop can rewrite
  // it.
  struct Field {
    size_t at;
    int bytes;
    bool bigEndian;
  };
  struct Case {
    const char* name;
    FileFormat kind;
    std::string file;
    Field width, height;
  };
  const Case cases[] = {
      {"PNG", FileFormat::Png, testpic::EncodeArgb(px, 3, 5, true), {16, 4, true}, {20, 4, true}},
      {"BMP", FileFormat::Bmp, testpic::EncodeArgb(px, 3, 5, false), {18, 4, false}, {22, 4, false}},
      {"BMP top row first", FileFormat::Bmp, bmpTopDown, {18, 4, false}, {22, 4, false}},
      {"JPEG", FileFormat::Jpg, jpg, {sof + 7, 2, true}, {sof + 5, 2, true}},
      {"JPEG after a segment", FileFormat::Jpg, jpgApp, {sof + 7 + app.size(), 2, true}, {sof + 5 + app.size(), 2, true}},
      {"TGA", FileFormat::Tga, tga, {12, 2, false}, {14, 2, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps every file longer than the 17-byte cut made further down.
    ASSERT_GT(c.file.size(), 26u);
    int64_t w = 0, h = 0;
    ASSERT_TRUE(ReadHeaderSize(c.kind, Bytes(c.file), c.file.size(), w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(PictureKind(Bytes(c.file), c.file.size()), c.kind);
    // Three 32-bit copies of the 4 x 8 level the picture is padded to, of which the texture's stays.
    DecodeBytes peak;
    ASSERT_TRUE(PeakDecodeBytes(Bytes(c.file), c.file.size(), peak));
    // 3 x 5 pads to 4 x 8; at 4 bytes a pixel that is 128 bytes a copy, 384 at the peak and 128
    // kept as the texture.
    EXPECT_EQ(peak.peak, 4u * 8u * 4u * 3u);
    EXPECT_EQ(peak.resident, 4u * 8u * 4u);
    Picture pic;
    std::string err;
    ASSERT_TRUE(DecodePicture(Bytes(c.file), c.file.size(), pic, &err)) << err;
    EXPECT_EQ(pic.fileFormat, c.kind);
    EXPECT_EQ(pic.width, 3);
    EXPECT_EQ(pic.height, 5);

    // For each side in turn: 9000 must be refused with a message naming both sides, 4097 refused
    // too, and 4096, the largest allowed, accepted.
    for (bool wide : {true, false}) {
      std::string big = c.file;
      const Field& f = wide ? c.width : c.height;
      (f.bigEndian ? PutBE : PutLE)(big, f.at, 9000, f.bytes);
      EXPECT_FALSE(DecodePicture(Bytes(big), big.size(), pic, &err));
      EXPECT_EQ(err, wide ? "picture of 9000 x 5 is larger than 4096 a side" : "picture of 3 x 9000 is larger than 4096 a side");
      EXPECT_FALSE(PeakDecodeBytes(Bytes(big), big.size(), peak));
      (f.bigEndian ? PutBE : PutLE)(big, f.at, 4097, f.bytes);
      EXPECT_FALSE(PeakDecodeBytes(Bytes(big), big.size(), peak));
      (f.bigEndian ? PutBE : PutLE)(big, f.at, 4096, f.bytes);
      ASSERT_TRUE(PeakDecodeBytes(Bytes(big), big.size(), peak));
      // 4096 is already a power of two, so the padded level is 4096 x 8 or 4 x 4096, at 4 bytes a
      // pixel and three copies.
      EXPECT_EQ(peak.peak, (wide ? 4096u * 8u : 4u * 4096u) * 4u * 3u);
    }
    // Four JPEG bytes hold only the start marker and the next marker; 17 bytes is one short of the
    // 18-byte TGA header and ends before the PNG and BMP size fields are complete.
    std::string cut = c.file.substr(0, c.kind == FileFormat::Jpg ? 4 : 17);
    EXPECT_FALSE(ReadHeaderSize(c.kind, Bytes(cut), cut.size(), w, h));
    EXPECT_FALSE(PeakDecodeBytes(Bytes(cut), cut.size(), peak));
    EXPECT_FALSE(DecodePicture(Bytes(cut), cut.size(), pic, &err));
  }
  // A JPEG whose picture data starts before any frame header gives no size.
  std::string noFrame = std::string("\xFF\xD8\xFF\xDA\x00\x08", 6) + std::string(40, '\0');
  int64_t w = 0, h = 0;
  EXPECT_FALSE(ReadHeaderSize(FileFormat::Jpg, Bytes(noFrame), noFrame.size(), w, h));
  Picture pic;
  std::string err;
  EXPECT_FALSE(DecodePicture(Bytes(noFrame), noFrame.size(), pic, &err));
  EXPECT_EQ(err, "no picture size in the header");

  // A DDS file gives its size in its own header; a cube map's six faces count six times, at the
  // peak and in the texture.
  const std::string dds = MakeDds(DdsSpec{3, 5}, std::string(3 * 5 * 4, '\x7F'));
  DecodeBytes peak;
  EXPECT_EQ(PictureKind(Bytes(dds), dds.size()), FileFormat::Dds);
  ASSERT_TRUE(PeakDecodeBytes(Bytes(dds), dds.size(), peak));
  EXPECT_EQ(peak.peak, 4u * 8u * 4u * 3u);
  EXPECT_EQ(peak.resident, 4u * 8u * 4u);
  DdsSpec cubeSpec{4, 4};
  cubeSpec.caps2 = 0xFE00;
  const std::string cube = MakeDds(cubeSpec, std::string(6 * 4 * 4 * 4, '\x7F'));
  ASSERT_TRUE(PeakDecodeBytes(Bytes(cube), cube.size(), peak));
  // Already 4 x 4: 64 bytes a face, times three copies and six faces at the peak, and six faces,
  // 384 bytes, kept.
  EXPECT_EQ(peak.peak, 4u * 4u * 4u * 3u * 6u);
  EXPECT_EQ(peak.resident, 4u * 4u * 4u * 6u);
  // 19 bytes is far short of a DDS header, so no size can be read.
  EXPECT_FALSE(PeakDecodeBytes(Bytes(dds), 19, peak));
}

// A PNG cut short, here after the header of a chunk: refused before the decoder sees it (which
// would read on past the end and could loop for good), without a word on standard error.
TEST(PictureDecode, ACutPngIsRefusedAtOnce) {
  const std::string whole = testpic::EncodeArgb(std::vector<uint32_t>(15, 0xFF336699u), 3, 5, true);
  ASSERT_GT(whole.size(), 45u);
  // The checks run through ExpectInChild under the given name and pass only if the lambda returns
  // true.
  testenv::ExpectInChild(
      [&] {
        bool ok = true;
        std::string err;
        // StderrOf returns what was written to standard error while its lambda ran; it must stay
        // empty.
        const std::string said = testenv::StderrOf([&] {
          Picture pic;
          const std::string cut = testpic::CutPng();
          ok &= cut.size() == 41 && !DecodePicture(Bytes(cut), cut.size(), pic, &err) &&
                err == "PNG file cut short inside a chunk";
          // 33 bytes is the 8-byte signature plus the 25-byte IHDR chunk; every longer prefix
          // short of the whole file must be refused.
          for (size_t n = 33; n < whole.size(); ++n) ok &= !DecodePicture(Bytes(whole), n, pic, nullptr);
        });
        // Prints at most 200 characters of what reached standard error, so a failure shows what
        // was said.
        if (!said.empty()) std::fprintf(stderr, "standard error got: %.200s\n", said.c_str());
        if (!ok) std::fprintf(stderr, "reason: %s\n", err.c_str());
        return ok && said.empty();
      },
      "cut PNG files");
}

// Chunks the decoder would only skip are not handed to it: damaged ones cost no warning on
// standard error, and the picture is the same.
TEST(PictureDecode, DamagedChunksThePictureDoesNotUseAreQuiet) {
  const std::vector<uint32_t> px = {0x80FF0000u, 0xFF00FF00u, 0x000000FFu, 0xFFFFFFFFu};
  const std::string plain = testpic::EncodeArgb(px, 2, 2, true);
  // Bytes 12 to 15 naming IHDR confirm the layout that offset 33 relies on: an 8-byte signature,
  // then the 25-byte IHDR chunk.
  ASSERT_EQ(plain.substr(12, 4), "IHDR");
  // A text chunk and one of no known kind, each with a wrong check sum, after IHDR.
  const std::string extra = std::string("\0\0\0\x05tEXtab\0cd\0\0\0\0", 17) + std::string("\0\0\0\x01ruSt!\1\2\3\4", 13);
  const std::string file = plain.substr(0, 33) + extra + plain.substr(33);
  Picture pic;
  std::string err;
  bool ok = false;
  const std::string said = testenv::StderrOf([&] { ok = DecodePicture(Bytes(file), file.size(), pic, &err); });
  ASSERT_TRUE(ok) << err;
  EXPECT_EQ(said, "");
  ASSERT_EQ(pic.width, 2);
  EXPECT_EQ(PixelAt(pic, 0, 0), 0x80FF0000u);
  EXPECT_EQ(PixelAt(pic, 1, 1), 0xFFFFFFFFu);
  // A critical chunk of no known kind still reaches the decoder, which refuses the picture.
  const std::string critical = plain.substr(0, 33) + std::string("\0\0\0\x01RUST!\1\2\3\4", 13) + plain.substr(33);
  testenv::StderrOf([&] { ok = DecodePicture(Bytes(critical), critical.size(), pic, &err); });
  EXPECT_FALSE(ok);
}

// A palette picture takes its transparency from its first tRNS chunk, which reaches the decoder; a
// second one (which the decoder would only warn about) does not.
TEST(PictureDecode, APalettePictureKeepsItsTransparency) {
  const std::vector<uint32_t> palette = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  const std::vector<uint8_t> indices = {0, 1, 2, 1};
  // The single tRNS entry pair gives index 0 alpha 0 and index 1 alpha 0x80; index 2 has no entry.
  const std::string once = testpic::EncodePalettePng(palette, indices, {std::string("\x00\x80", 2)});
  const std::string twice =
      testpic::EncodePalettePng(palette, indices, {std::string("\x00\x80", 2), std::string("\xFF\xFF", 2)});
  for (const std::string* file : {&once, &twice}) {
    std::vector<uint8_t> chunks;
    std::string why;
    ASSERT_TRUE(PngDecoderChunks(Bytes(*file), file->size(), chunks, why)) << why;
    const std::string handed(chunks.begin(), chunks.end());
    // find equal to rfind means the chunk name occurs at most once in the bytes handed on; the
    // next check shows that one is the first chunk.
    EXPECT_EQ(handed.find("tRNS"), handed.rfind("tRNS"));
    EXPECT_NE(handed.find(std::string("tRNS\x00\x80", 6)), std::string::npos);
    Picture pic;
    std::string err;
    bool ok = false;
    const std::string said = testenv::StderrOf([&] { ok = DecodePicture(Bytes(*file), file->size(), pic, &err); });
    ASSERT_TRUE(ok) << err;
    EXPECT_EQ(said, "");
    EXPECT_EQ(pic.format, kFmtA8R8G8B8);
    // Palette index 0 is red with alpha 0 and index 1 green with alpha 0x80.
    EXPECT_EQ(PixelAt(pic, 0, 0), 0x00FF0000u);
    EXPECT_EQ(PixelAt(pic, 1, 0), 0x8000FF00u);
    EXPECT_EQ(PixelAt(pic, 2, 0), 0xFF0000FFu);  // past the tRNS entries: opaque
  }
}

TEST(PictureDecode, PaddingPutsThePictureTopLeft) {
  Picture pic;
  pic.format = kFmtA8R8G8B8;
  pic.width = 800;
  pic.height = 600;
  pic.pitch = 800 * 4;
  // Every byte is 0xAB, so each picture pixel reads 0xABABABAB and the padding reads 0.
  pic.pixels.assign(pic.pitch * 600, 0xAB);
  Picture pad;
  // 800 and 600 both round up to 1024; 1024 pixels of 4 bytes give a 4096-byte row.
  ASSERT_TRUE(PadToPow2(pic, pad));
  EXPECT_EQ(pad.width, 1024);
  EXPECT_EQ(pad.height, 1024);
  EXPECT_EQ(pad.pitch, 4096u);
  EXPECT_EQ(PixelAt(pad, 0, 0), 0xABABABABu);
  EXPECT_EQ(PixelAt(pad, 799, 599), 0xABABABABu);
  EXPECT_EQ(PixelAt(pad, 800, 0), 0u);
  EXPECT_EQ(PixelAt(pad, 0, 600), 0u);

  // DXT: whole blocks at the top left.
  Picture dxt;
  dxt.format = kFmtDXT1;
  dxt.width = 6;
  dxt.height = 5;
  // 6 x 5 DXT1 is 2 x 2 blocks of 8 bytes: pitch 16, 32 bytes in all.
  dxt.pitch = 16;
  dxt.pixels.assign(32, 0x55);
  // 8 x 8 is still 2 x 2 blocks, so the size stays 32 bytes.
  ASSERT_TRUE(PadToPow2(dxt, pad));
  EXPECT_EQ(pad.width, 8);
  EXPECT_EQ(pad.height, 8);
  EXPECT_EQ(pad.pixels.size(), 32u);
  // At 16 x 8 the target is 4 blocks wide, pitch 32: bytes 0 to 15 are the first source row of
  // blocks, 16 to 31 padding, and the second source row starts at 32.
  ASSERT_TRUE(PlaceTopLeft(dxt, 16, 8, pad));
  EXPECT_EQ(pad.pitch, 32u);
  EXPECT_EQ(pad.pixels[15], 0x55);
  EXPECT_EQ(pad.pixels[16], 0);
  EXPECT_EQ(pad.pixels[32], 0x55);
  // A target narrower than the picture's 6 pixels is refused.
  EXPECT_FALSE(PlaceTopLeft(dxt, 4, 8, pad));
}

TEST(PictureDecode, SquareSideAndPow2) {
  struct {
    int w, h, side;
  } cases[] = {{256, 256, 128}, {300, 100, 256}, {512, 4, 256}, {513, 1, 512}, {2048, 2048, 512},
               {64, 64, 32},    {65, 1, 64},     {1, 1, 32}};
  // The expectations fit half the next power of two of the longer side, kept between 32 and 512:
  // 300 gives 512 / 2 = 256, 513 gives 512, 2048 is held at 512 and 1 rises to 32.
  for (auto& c : cases) EXPECT_EQ(SquareTextureSide(c.w, c.h), c.side) << c.w << "x" << c.h;
  // NextPow2 returns its argument when that is already a power of two, 1 included.
  EXPECT_EQ(NextPow2(800), 1024u);
  EXPECT_EQ(NextPow2(1024), 1024u);
  EXPECT_EQ(NextPow2(1), 1u);
  EXPECT_TRUE(IsPow2(256));
  EXPECT_FALSE(IsPow2(300));

  Picture pic;
  pic.format = kFmtA8R8G8B8;
  pic.width = 4;
  pic.height = 2;
  pic.pitch = 16;
  // Pixel i holds the value i, so a sampled value names its source: row 0 holds 0 to 3, row 1
  // holds 4 to 7.
  for (uint32_t i = 0; i < 8; ++i) {
    uint32_t v = i;
    pic.pixels.insert(pic.pixels.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4);
  }
  Picture small;
  // Halving the width and keeping the height takes every second column: (1, 0) comes from source
  // (2, 0), value 2, and (1, 1) from (2, 1), value 6.
  ASSERT_TRUE(ScalePoint(pic, 2, 2, small));
  EXPECT_EQ(PixelAt(small, 0, 0), 0u);
  EXPECT_EQ(PixelAt(small, 1, 0), 2u);
  EXPECT_EQ(PixelAt(small, 1, 1), 6u);
}

}  // namespace
