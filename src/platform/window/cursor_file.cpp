/*
 * Turns Windows cursor and icon file bytes into ARGB images and SDL cursors. LoadCursorFromFile
 * reads a file and hands the bytes to DecodeCursorFile, which calls DecodeAnimatedCursor. That
 * sends RIFF data to DecodeAni and everything else to DecodeIconDir. DecodeAni runs DecodeIconDir
 * on each "icon" chunk, and DecodeIconDir picks one directory entry and passes it to DecodePng or
 * DecodeDib by its signature. Each decoder fills a CursorImage of top-row-first 0xAARRGGBB pixels,
 * at most kMaxSide on a side, which CreateColorCursor wraps in an SDL surface.
 */
#include "platform/window/cursor_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/little_endian.h"
#include "platform/d3d/picture_header.h"

namespace win {

namespace {

// Bounds both PNG and DIB sides; it is also the largest side a directory entry can state, since a
// 0 byte there means 256.
constexpr int32_t kMaxSide = 256;

// A PNG image inside an icon directory; its size is checked in its header first. A PNG its decoder
// is not to read has the reason in why.
bool DecodePng(const uint8_t* data, size_t size, CursorImage& out, std::string& why) {
  // The size comes from the header first, so an oversized PNG is refused before any decoding.
  int64_t width = 0, height = 0;
  if (!d3dx::ReadHeaderSize(d3dx::FileFormat::Png, data, size, width, height) || width <= 0 || height <= 0 ||
      width > kMaxSide || height > kMaxSide)
    return false;
  std::vector<uint8_t> png;
  // SDL_image reads the bytes this call leaves in png, not data itself.
  if (!d3dx::PngDecoderChunks(data, size, png, why)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
  if (!rw) return false;
  // With freesrc set to 1, SDL_image closes rw whether or not the load succeeds.
  SDL_Surface* s = IMG_Load_RW(rw, 1);
  if (!s) return false;
  // ARGB8888 read as native uint32 values gives the 0xAARRGGBB layout that CursorImage expects.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (!c) return false;
  // The decoded size is checked again because it need not match what the header stated.
  bool ok = c->w > 0 && c->h > 0 && c->w <= kMaxSide && c->h <= kMaxSide;
  if (ok) {
    out.width = c->w;
    out.height = c->h;
    out.pixels.resize(static_cast<size_t>(c->w) * c->h);
    // Copies row by row because pitch may exceed w * 4.
    for (int y = 0; y < c->h; ++y)
      std::memcpy(&out.pixels[static_cast<size_t>(y) * c->w], static_cast<const uint8_t*>(c->pixels) + y * c->pitch,
                  static_cast<size_t>(c->w) * 4);
  }
  SDL_FreeSurface(c);
  return ok;
}

// A device-independent bitmap with its AND mask, as stored in icon and cursor files.
bool DecodeDib(const uint8_t* data, size_t size, CursorImage& out) {
  // Fields are read at fixed offsets from a header of at least 40 bytes: width at 4, height at 8,
  // bit count at 14, compression at 16 and colours used at 32.
  if (size < 40) return false;
  const uint32_t headerSize = util::GetLE32(data);
  if (headerSize < 40 || headerSize > size) return false;
  const int32_t width = static_cast<int32_t>(util::GetLE32(data + 4));
  const int32_t height2 = static_cast<int32_t>(util::GetLE32(data + 8));
  const uint16_t bpp = util::GetLE16(data + 14);
  const uint32_t compression = util::GetLE32(data + 16);
  uint32_t colours = util::GetLE32(data + 32);
  if (compression != 0 || width <= 0 || width > kMaxSide || height2 <= 0 || height2 > 2 * kMaxSide) return false;
  // The height field covers the XOR image and the AND mask together, so 64 means 32 rows.
  const int32_t height = height2 / 2;
  if (height <= 0) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  // Zero colours means a full palette, for example 16 entries at 4 bpp; true-colour images have no
  // palette.
  if (bpp <= 8 && colours == 0) colours = 1u << bpp;
  if (bpp > 8) colours = 0;
  if (colours > 256) return false;
  size_t pos = headerSize;
  if (pos + static_cast<size_t>(colours) * 4 > size) return false;
  const uint8_t* palette = data + pos;
  pos += static_cast<size_t>(colours) * 4;
  // Rows are padded to 32 bits. At width 32, 4 bpp gives 128 bits, a 16-byte XOR row, and the
  // 1-bit mask gives a 4-byte row.
  const size_t xorStride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  const size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  const size_t xorSize = xorStride * height;
  // The mask is optional: when the bytes end after the XOR image, andBits stays null and every
  // pixel is treated as opaque below.
  const bool haveMask = pos + xorSize + andStride * height <= size;
  if (pos + xorSize > size) return false;
  const uint8_t* xorBits = data + pos;
  const uint8_t* andBits = haveMask ? xorBits + xorSize : nullptr;

  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height, 0);
  bool anyAlpha = false;
  for (int32_t row = 0; row < height; ++row) {
    // Output row 0 reads the last stored row because the file stores rows bottom-up.
    const uint8_t* src = xorBits + xorStride * (height - 1 - row);  // bottom-up
    for (int32_t x = 0; x < width; ++x) {
      uint32_t argb = 0;
      if (bpp == 32) {
        const uint8_t* p = src + x * 4;
        argb = (static_cast<uint32_t>(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
        if (p[3]) anyAlpha = true;
      } else if (bpp == 24) {
        const uint8_t* p = src + x * 3;
        argb = 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
      } else {
        uint32_t index;
        // At 4 bpp the high nibble holds the left pixel; at 1 bpp the most significant bit comes
        // first.
        if (bpp == 8) index = src[x];
        else if (bpp == 4) index = (src[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F;
        else index = (src[x / 8] >> (7 - (x & 7))) & 1;
        // An index past the palette falls back to entry 0.
        if (index >= colours) index = 0;
        const uint8_t* c = palette + index * 4;
        argb = 0xFF000000u | (c[2] << 16) | (c[1] << 8) | c[0];
      }
      out.pixels[static_cast<size_t>(row) * width + x] = argb;
    }
  }
  // Without an alpha channel the AND mask says which pixels are transparent.
  if (!anyAlpha) {
    // Only when no 32-bit pixel had non-zero alpha: a set mask bit makes the pixel 0, and any
    // other pixel gets alpha forced to 255.
    for (int32_t row = 0; row < height; ++row) {
      for (int32_t x = 0; x < width; ++x) {
        uint32_t& px = out.pixels[static_cast<size_t>(row) * width + x];
        bool transparent = false;
        if (andBits) {
          const uint8_t* m = andBits + andStride * (height - 1 - row);
          transparent = ((m[x / 8] >> (7 - (x & 7))) & 1) != 0;
        }
        px = transparent ? 0u : (px | 0xFF000000u);
      }
    }
  }
  return true;
}

// An icon or cursor directory: the largest image wins.
bool DecodeIconDir(const uint8_t* data, size_t size, CursorImage& out, std::string& why) {
  // Needs a reserved word of 0, type 1 (icon) or 2 (cursor), and room for count 16-byte entries
  // after the 6-byte header.
  if (size < 6 || util::GetLE16(data) != 0) return false;
  const uint16_t type = util::GetLE16(data + 2);
  const uint16_t count = util::GetLE16(data + 4);
  if ((type != 1 && type != 2) || count == 0 || 6 + static_cast<size_t>(count) * 16 > size) return false;
  int best = -1;
  int bestArea = -1;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = data + 6 + i * 16;
    int w = e[0] ? e[0] : 256;
    int h = e[1] ? e[1] : 256;
    uint32_t bytes = util::GetLE32(e + 8), offset = util::GetLE32(e + 12);
    // Entries whose data run past the buffer are skipped; the test subtracts rather than adds so
    // it cannot wrap.
    if (offset > size || bytes > size - offset) continue;
    // The comparison is strict, so among entries of equal area the first one wins.
    if (w * h > bestArea) {
      bestArea = w * h;
      best = i;
    }
  }
  if (best < 0) return false;
  const uint8_t* e = data + 6 + best * 16;
  const uint32_t bytes = util::GetLE32(e + 8), offset = util::GetLE32(e + 12);
  const uint8_t* img = data + offset;
  // Data starting with the PNG signature goes to the PNG decoder; anything else is read as a DIB.
  bool ok = bytes >= 8 && std::memcmp(img, "\x89PNG", 4) == 0 ? DecodePng(img, bytes, out, why) : DecodeDib(img, bytes, out);
  if (!ok) return false;
  if (type == 2) {
    // Only cursor entries hold a hot spot in bytes 4 and 6; icon entries keep other fields there.
    out.hotX = util::GetLE16(e + 4);
    out.hotY = util::GetLE16(e + 6);
  } else {
    out.hotX = out.hotY = 0;
  }
  // The hot spot is clamped into the image, so hotX 40 on a 32-wide image becomes 31.
  if (out.hotX >= out.width) out.hotX = out.width - 1;
  if (out.hotY >= out.height) out.hotY = out.height - 1;
  return true;
}

// The rates in the file count 60ths of a second.
constexpr float kJiffy = 1.0f / 60.0f;

// An animated cursor: RIFF "ACON" with a header, optional rates and sequence, and a "fram"
// list of icon chunks. Every count is checked against the bytes that are there.
bool DecodeAni(const uint8_t* data, size_t size, AnimatedCursor& out, std::string& why) {
  // Starts from an empty cursor so frames from an earlier use of out do not mix in.
  out = AnimatedCursor();
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "ACON", 4) != 0) return false;
  // The end is the RIFF size plus its 8-byte header, cut to the bytes actually present.
  const size_t end = std::min<size_t>(size, static_cast<size_t>(util::GetLE32(data + 4)) + 8);
  uint32_t headerSteps = 0, headerRate = 0, headerFlags = 1;
  bool haveHeader = false;
  std::vector<uint32_t> rates, sequence;
  bool haveFrames = false;
  // Reads 4-byte entries up to kMaxCursorSteps; trailing bytes of a length that is not a multiple
  // of 4 are ignored.
  auto readList = [&](size_t body, uint32_t len, std::vector<uint32_t>& list) {
    if (len / 4 > static_cast<uint32_t>(kMaxCursorSteps)) return false;
    list.resize(len / 4);
    for (size_t i = 0; i < list.size(); ++i) list[i] = util::GetLE32(data + body + 4 * i);
    return true;
  };
  size_t pos = 12;
  while (pos + 8 <= end) {
    const uint8_t* id = data + pos;
    const uint32_t len = util::GetLE32(data + pos + 4);
    const size_t body = pos + 8;
    // Each chunk's length is checked against end before any of its body is read.
    if (len > end - body) return false;
    if (std::memcmp(id, "anih", 4) == 0) {
      // The "anih" chunk must hold 36 bytes: steps at offset 8, rate at 28 and flags at 32.
      if (len < 36) return false;
      haveHeader = true;
      headerSteps = util::GetLE32(data + body + 8);
      headerRate = util::GetLE32(data + body + 28);
      headerFlags = util::GetLE32(data + body + 32);
    } else if (std::memcmp(id, "rate", 4) == 0) {
      if (!readList(body, len, rates)) return false;
    } else if (std::memcmp(id, "seq ", 4) == 0) {
      if (!readList(body, len, sequence)) return false;
    } else if (std::memcmp(id, "LIST", 4) == 0 && len >= 4 && std::memcmp(data + body, "fram", 4) == 0 &&
               !haveFrames) {
      // Only the first "fram" list is read; later ones are skipped like unknown chunks.
      haveFrames = true;
      size_t p = body + 4;
      const size_t listEnd = body + len;
      while (p + 8 <= listEnd) {
        const uint32_t clen = util::GetLE32(data + p + 4);
        if (clen > listEnd - (p + 8)) return false;
        if (std::memcmp(data + p, "icon", 4) == 0) {
          if (out.frames.size() >= static_cast<size_t>(kMaxCursorFrames)) return false;
          CursorImage img;
          if (!DecodeIconDir(data + p + 8, clen, img, why)) return false;
          out.frames.push_back(std::move(img));
        }
        // Chunks are padded to an even length, so a 5-byte chunk puts the next one 14 bytes on.
        p += 8 + clen + (clen & 1);
      }
    }
    pos = body + len + (len & 1);
  }
  // Frames stored as raw bitmaps instead of icons are not read.
  if (out.frames.empty() || (haveHeader && (headerFlags & 1) == 0)) return false;
  const int32_t frameCount = static_cast<int32_t>(out.frames.size());
  if (!sequence.empty()) {
    size_t steps = sequence.size();
    // The step count is the shorter of the "seq " length and a non-zero header step count.
    if (haveHeader && headerSteps > 0 && headerSteps < steps) steps = headerSteps;
    for (size_t i = 0; i < steps; ++i) {
      // Every step must name an existing frame, which DecodeCursorFile relies on.
      if (sequence[i] >= static_cast<uint32_t>(frameCount)) return false;
      out.sequence.push_back(static_cast<int32_t>(sequence[i]));
    }
  } else {
    for (int32_t i = 0; i < frameCount; ++i) out.sequence.push_back(i);
  }
  for (size_t i = 0; i < out.sequence.size(); ++i) {
    // Each step takes its own "rate" entry, else the header rate. For example, 6 jiffies is 0.1 s;
    // the upper clamp of 3600 jiffies is 60 s.
    const uint32_t jiffies = i < rates.size() ? rates[i] : headerRate;
    // A zero rate would switch frames without end: one 60th of a second at least.
    out.durations.push_back(static_cast<float>(std::clamp<uint32_t>(jiffies, 1u, 60u * 60u)) * kJiffy);
  }
  return true;
}

}  // namespace

bool DecodeAnimatedCursor(const uint8_t* data, size_t size, AnimatedCursor& out, std::string* why) {
  out = AnimatedCursor();
  std::string reason;
  if (why) why->clear();
  if (!data || size == 0) return false;
  // The RIFF magic chooses the animated path; anything else is tried as an icon directory.
  const bool ani = size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
  CursorImage img;
  if (ani ? !DecodeAni(data, size, out, reason) : !DecodeIconDir(data, size, img, reason)) {
    if (why) *why = reason;
    return false;
  }
  if (ani) return true;
  out.frames.push_back(std::move(img));
  out.sequence.push_back(0);
  // A still cursor becomes one step of one jiffy.
  out.durations.push_back(kJiffy);
  return true;
}

bool DecodeCursorFile(const uint8_t* data, size_t size, CursorImage& out) {
  AnimatedCursor cursor;
  if (!DecodeAnimatedCursor(data, size, cursor)) return false;
  // Success guarantees at least one frame and a non-empty sequence of valid indices, so these
  // lookups stay in range.
  out = std::move(cursor.frames[cursor.sequence[0]]);
  return true;
}

SDL_Cursor* CreateColorCursor(const CursorImage& image) {
  if (image.width <= 0 || image.height <= 0) return nullptr;
  // The surface points at image.pixels with a pitch of width * 4, so image must outlive the
  // surface.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels.data()), image.width,
                                                      image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  SDL_Cursor* c = SDL_CreateColorCursor(s, image.hotX, image.hotY);
  SDL_FreeSurface(s);
  return c;
}

SDL_Cursor* LoadCursorFromFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  std::vector<uint8_t> bytes;
  uint8_t buf[4096];
  size_t n;
  // Reading stops once more than 16 MiB is held, at most one 4096-byte block past that; the bytes
  // read so far are still decoded.
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
    bytes.insert(bytes.end(), buf, buf + n);
    if (bytes.size() > (16u << 20)) break;
  }
  std::fclose(f);
  CursorImage img;
  if (!DecodeCursorFile(bytes.data(), bytes.size(), img)) return nullptr;
  return CreateColorCursor(img);
}

}  // namespace win
