/*
 * Parses a DDS file into a DdsImage holding only the top level of each face, and decodes DXT1/3/5
 * blocks to 0xAARRGGBB pixels on the CPU. ReadDds first checks the header. It then picks a stored
 * format from the compression code, or by matching channel masks in ClassifyUncompressed. Next it
 * checks the mip count and cube faces, and measures one face with ChainSize against the bytes
 * present. Finally CopyTopLevel copies or reorders each face. RowPitch, RowCount and LevelSize
 * measure DXT levels in whole 4 x 4 blocks and other levels in pixels, and both reading and
 * copying depend on them.
 */
#include "platform/d3d/dds_reader.h"

#include <algorithm>
#include <cstring>

#include "foundation/little_endian.h"

namespace d3dx {

namespace {

constexpr size_t kHeaderSize = 128;  // magic + 124-byte surface description
constexpr uint32_t kFlagMipCount = 0x20000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2AllFaces = 0xFC00;

// Returns nothing, so callers write "return Fail(...), false" to set the reason and fail in one
// statement; a null error drops the reason.
void Fail(std::string* error, const char* text) {
  if (error) *error = text;
}

struct Masks {
  uint32_t bits, r, g, b, a;
  bool Is(uint32_t bb, uint32_t rr, uint32_t gg, uint32_t b2, uint32_t aa) const {
    return bits == bb && r == rr && g == gg && b == b2 && a == aa;
  }
};

// How an uncompressed layout is stored once read.
enum class Convert { None, Abgr32, Rgb24 };

// Sets the stored format, the reordering CopyTopLevel must do and the file's bytes per pixel;
// false for any other layout. With the alpha-pixels flag clear the alpha mask counts as zero.
bool ClassifyUncompressed(const Masks& m, bool hasAlpha, uint32_t& format, Convert& conv, uint32_t& srcBpp) {
  uint32_t a = hasAlpha ? m.a : 0;
  conv = Convert::None;
  // Bytes per pixel in the file, which can differ from the stored format: a 24-bit file has 3 here
  // but is stored at 4.
  srcBpp = m.bits / 8;
  if (m.Is(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000) && a) {
    format = kFmtA8R8G8B8;
  } else if (m.bits == 32 && m.r == 0xFF0000 && m.g == 0xFF00 && m.b == 0xFF && !a) {
    format = kFmtX8R8G8B8;
  } else if (m.bits == 32 && m.r == 0xFF && m.g == 0xFF00 && m.b == 0xFF0000) {
    format = a == 0xFF000000 ? kFmtA8R8G8B8 : kFmtX8R8G8B8;
    conv = Convert::Abgr32;
  } else if (m.bits == 24 && m.r == 0xFF0000 && m.g == 0xFF00 && m.b == 0xFF) {
    format = kFmtX8R8G8B8;
    conv = Convert::Rgb24;
  } else if (m.bits == 16 && m.r == 0xF800 && m.g == 0x7E0 && m.b == 0x1F) {
    format = kFmtR5G6B5;
  } else if (m.bits == 16 && m.r == 0x7C00 && m.g == 0x3E0 && m.b == 0x1F) {
    format = a == 0x8000 ? kFmtA1R5G5B5 : kFmtX1R5G5B5;
  } else if (m.bits == 16 && m.r == 0xF00 && m.g == 0xF0 && m.b == 0xF && a == 0xF000) {
    format = kFmtA4R4G4B4;
  } else {
    return false;
  }
  return true;
}

// Bytes of one face in the file: its whole mip chain, in the file's own layout.
bool ChainSize(uint32_t format, uint32_t srcBpp, int32_t w, int32_t h, uint32_t levels, size_t& total) {
  total = 0;
  for (uint32_t i = 0; i < levels; ++i) {
    // DXT levels round up to whole blocks through LevelSize; others use the file's own pixel size.
    // Each side halves down to 1: a 5 x 3 chain runs 5x3, 2x1, 1x1.
    size_t level = IsDxtFormat(format) ? LevelSize(format, w, h) : size_t(w) * size_t(h) * srcBpp;
    total += level;
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
  }
  return true;
}

// Fills every byte of out, which PixelBytes needs because resize leaves new bytes unset. Without
// conversion the file's bytes are copied as they are; otherwise each pixel is rewritten in B, G,
// R, A byte order.
void CopyTopLevel(const uint8_t* src, uint32_t format, Convert conv, int32_t w, int32_t h, PixelBytes& out) {
  out.resize(LevelSize(format, w, h));
  if (conv == Convert::None) {
    std::memcpy(out.data(), src, out.size());
    return;
  }
  size_t n = size_t(w) * size_t(h);
  uint8_t* d = out.data();
  for (size_t i = 0; i < n; ++i, d += 4) {
    if (conv == Convert::Abgr32) {
      // R, G, B, A in memory -> B, G, R, A (0xAARRGGBB little-endian)
      d[0] = src[2];
      d[1] = src[1];
      d[2] = src[0];
      d[3] = format == kFmtA8R8G8B8 ? src[3] : 0xFF;
      src += 4;
    } else {
      // A 24-bit file already stores B, G, R in memory order, so only an opaque alpha byte is
      // added.
      d[0] = src[0];
      d[1] = src[1];
      d[2] = src[2];
      d[3] = 0xFF;
      src += 3;
    }
  }
}

// Widens 5:6:5 to 8 bits a channel by repeating the top bits low: red 31 gives (31 << 3) | (31 >>
// 2) = 255, red 16 gives 128 | 4 = 132.
uint32_t Expand565(uint16_t c) {
  uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  r = (r << 3) | (r >> 2);
  g = (g << 2) | (g >> 4);
  b = (b << 3) | (b >> 2);
  return (r << 16) | (g << 8) | b;
}

// Weighted average of the blue, green and red bytes; the top byte comes out 0. A channel of 255
// against 0 with weights 2 and 1 over 3 gives 510 / 3 = 170.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t div) {
  uint32_t out = 0;
  for (int s = 0; s <= 16; s += 8) {
    uint32_t ca = (a >> s) & 0xFF, cb = (b >> s) & 0xFF;
    out |= ((ca * wa + cb * wb) / div) << s;
  }
  return out;
}

// Four colours of a colour block; fourColour forces the opaque four-colour mode (DXT3/5).
void BlockColours(const uint8_t* p, bool fourColour, uint32_t pal[4]) {
  uint16_t c0 = util::GetLE16(p);
  uint16_t c1 = util::GetLE16(p + 2);
  uint32_t a = Expand565(c0), b = Expand565(c1);
  pal[0] = a | 0xFF000000u;
  pal[1] = b | 0xFF000000u;
  // Four-colour mode when forced or when c0 > c1: colours at one and two thirds between the ends.
  // Otherwise (DXT1 only) a midpoint and a transparent black index 3.
  if (fourColour || c0 > c1) {
    pal[2] = Mix(a, b, 2, 1, 3) | 0xFF000000u;
    pal[3] = Mix(a, b, 1, 2, 3) | 0xFF000000u;
  } else {
    pal[2] = Mix(a, b, 1, 1, 2) | 0xFF000000u;
    pal[3] = 0;  // transparent black
  }
}

// Two end alphas in bytes 0 and 1, then 48 bits of 3-bit indices, one per pixel in row order.
void Dxt5Alphas(const uint8_t* p, uint8_t alpha[16]) {
  uint32_t a0 = p[0], a1 = p[1];
  uint32_t pal[8];
  pal[0] = a0;
  pal[1] = a1;
  // Eight-level mode, six steps between the ends: with a0 = 255 and a1 = 0, pal[2] = 6 * 255 / 7 =
  // 218.
  if (a0 > a1) {
    for (uint32_t i = 1; i < 7; ++i) pal[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    // Six-level mode: four steps between the ends, then explicit 0 and 255.
    for (uint32_t i = 1; i < 5; ++i) pal[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    pal[6] = 0;
    pal[7] = 255;
  }
  uint64_t bits = 0;
  // The six index bytes form one little-endian 48-bit number; pixel i uses bits 3i to 3i + 2.
  for (int i = 0; i < 6; ++i) bits |= uint64_t(p[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) alpha[i] = uint8_t(pal[(bits >> (3 * i)) & 7]);
}

}  // namespace

bool IsDxtFormat(uint32_t format) {
  return format == kFmtDXT1 || format == kFmtDXT2 || format == kFmtDXT3 || format == kFmtDXT4 ||
         format == kFmtDXT5;
}

uint32_t BytesPerPixel(uint32_t format) {
  switch (format) {
    case kFmtR8G8B8: return 3;
    case kFmtA8R8G8B8:
    case kFmtX8R8G8B8: return 4;
    case kFmtR5G6B5:
    case kFmtX1R5G5B5:
    case kFmtA1R5G5B5:
    case kFmtA4R4G4B4: return 2;
    default: return 0;
  }
}

// Width 5 in DXT1 is (5 + 3) / 4 = 2 blocks of 8 bytes, so 16 bytes; DXT3 and DXT5 blocks take 16
// bytes each.
size_t RowPitch(uint32_t format, int32_t width) {
  if (width <= 0) return 0;
  if (IsDxtFormat(format)) {
    size_t blocks = (size_t(width) + 3) / 4;
    return blocks * (format == kFmtDXT1 ? 8 : 16);
  }
  return size_t(width) * BytesPerPixel(format);
}

// Height 5 in a DXT format gives 2 block rows, so a 5 x 5 DXT1 level takes 16 * 2 = 32 bytes.
int32_t RowCount(uint32_t format, int32_t height) {
  if (height <= 0) return 0;
  return IsDxtFormat(format) ? (height + 3) / 4 : height;
}

size_t LevelSize(uint32_t format, int32_t width, int32_t height) {
  return RowPitch(format, width) * size_t(RowCount(format, height));
}

bool IsDds(const uint8_t* data, size_t size) {
  return data && size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

// The size check keeps the read of the capability word at 112 inside the data.
bool IsDdsCubeMap(const uint8_t* data, size_t size) {
  return IsDds(data, size) && size >= 116 && (util::GetLE32(data + 112) & kCaps2CubeMap) != 0;
}

bool ReadDds(const uint8_t* data, size_t size, DdsImage& out, std::string* error) {
  out = DdsImage();
  if (!IsDds(data, size)) return Fail(error, "not a DDS file"), false;
  if (size < kHeaderSize) return Fail(error, "DDS header cut short"), false;
  if (util::GetLE32(data + 4) != 124) return Fail(error, "bad DDS header size"), false;
  uint32_t flags = util::GetLE32(data + 8);
  uint32_t h = util::GetLE32(data + 12);
  uint32_t w = util::GetLE32(data + 16);
  uint32_t mips = util::GetLE32(data + 28);
  uint32_t pfFlags = util::GetLE32(data + 80);
  uint32_t fourCC = util::GetLE32(data + 84);
  Masks m{util::GetLE32(data + 88), util::GetLE32(data + 92), util::GetLE32(data + 96), util::GetLE32(data + 100), util::GetLE32(data + 104)};
  uint32_t caps2 = util::GetLE32(data + 112);

  // Refusing zero sides and sides above kMaxPictureSide keeps the later int32_t casts and
  // byte-count products in range.
  if (w == 0 || h == 0 || w > uint32_t(kMaxPictureSide) || h > uint32_t(kMaxPictureSide))
    return Fail(error, "bad DDS picture size"), false;

  uint32_t format = kFmtUnknown;
  Convert conv = Convert::None;
  uint32_t srcBpp = 0;
  if (pfFlags & kPfFourCC) {
    if (fourCC == kFmtDXT1 || fourCC == kFmtDXT3 || fourCC == kFmtDXT5)
      format = fourCC;
    else
      return Fail(error, "unsupported DDS compression"), false;
  } else if (pfFlags & kPfRgb) {
    if (!ClassifyUncompressed(m, (pfFlags & kPfAlphaPixels) != 0, format, conv, srcBpp))
      return Fail(error, "unsupported DDS pixel layout"), false;
  } else {
    return Fail(error, "unsupported DDS pixel format"), false;
  }

  uint32_t levels = 1;
  // The mip count counts only with its flag set, and may not exceed a full chain: a 256 x 64
  // picture halves its longer side 8 times to reach 1, so at most 9 levels.
  if ((flags & kFlagMipCount) && mips > 1) {
    uint32_t maxLevels = 1;
    for (uint32_t s = std::max(w, h); s > 1; s >>= 1) ++maxLevels;
    if (mips > maxLevels) return Fail(error, "bad DDS mip count"), false;
    levels = mips;
  }

  bool cube = (caps2 & kCaps2CubeMap) != 0;
  if (cube && ((caps2 & kCaps2AllFaces) != kCaps2AllFaces || w != h))
    return Fail(error, "incomplete DDS cube map"), false;
  int faces = cube ? 6 : 1;

  size_t chain = 0;
  // Cube faces follow one another, each with its whole mip chain, so chain is the stride between
  // faces; a plain texture copies only its top level, so only that level must be present.
  ChainSize(format, srcBpp, int32_t(w), int32_t(h), cube ? levels : 1, chain);
  size_t available = size - kHeaderSize;
  // Dividing available by faces instead of multiplying chain avoids overflow.
  if (chain == 0 || chain > available / size_t(faces)) return Fail(error, "DDS pixel data cut short"), false;

  out.format = format;
  out.width = int32_t(w);
  out.height = int32_t(h);
  out.isCubeMap = cube;
  out.faces.resize(size_t(faces));
  for (int f = 0; f < faces; ++f)
    CopyTopLevel(data + kHeaderSize + size_t(f) * chain, format, conv, out.width, out.height, out.faces[size_t(f)]);
  return true;
}

// Each block's 16 pixels come in row order; pixels past width or height in edge blocks are
// skipped. out is indexed in pixels, not bytes.
bool DecodeDxt(uint32_t format, const uint8_t* blocks, size_t blockPitch, int32_t width, int32_t height,
               uint32_t* out, size_t outPitch) {
  if (format != kFmtDXT1 && format != kFmtDXT3 && format != kFmtDXT5) return false;
  size_t blockBytes = format == kFmtDXT1 ? 8 : 16;
  for (int32_t by = 0; by < (height + 3) / 4; ++by) {
    const uint8_t* row = blocks + size_t(by) * blockPitch;
    for (int32_t bx = 0; bx < (width + 3) / 4; ++bx) {
      const uint8_t* blk = row + size_t(bx) * blockBytes;
      // DXT3 and DXT5 blocks hold 8 bytes of alpha, then the 8-byte colour block.
      const uint8_t* colour = format == kFmtDXT1 ? blk : blk + 8;
      uint32_t pal[4];
      BlockColours(colour, format != kFmtDXT1, pal);
      uint32_t idx = util::GetLE32(colour + 4);
      uint8_t alpha[16];
      if (format == kFmtDXT5) {
        Dxt5Alphas(blk, alpha);
      } else if (format == kFmtDXT3) {
        // DXT3: 4-bit alpha per pixel, low nibble first; times 17 maps 15 to 255.
        for (int i = 0; i < 16; ++i) alpha[i] = uint8_t(((blk[i / 2] >> ((i & 1) * 4)) & 0xF) * 17);
      }
      for (int i = 0; i < 16; ++i) {
        int32_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
        if (x >= width || y >= height) continue;
        uint32_t c = pal[(idx >> (2 * i)) & 3];
        // DXT1 keeps the palette's alpha: 0xFF, or 0 for the transparent index.
        if (format != kFmtDXT1) c = (c & 0x00FFFFFFu) | (uint32_t(alpha[i]) << 24);
        out[size_t(y) * outPitch + size_t(x)] = c;
      }
    }
  }
  return true;
}

}  // namespace d3dx
