#pragma once
// Picture files made in memory for the tests: DDS headers, PNG/BMP through SDL2_image, and
// 1-bit PNGs (large pictures in small files) through zlib.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testpic {

inline void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

struct DdsSpec {
  uint32_t width = 4, height = 4;
  const char* fourCC = nullptr;  // "DXT1", "DXT5"...; null for uncompressed
  uint32_t bits = 32, r = 0xFF0000, g = 0xFF00, b = 0xFF, a = 0xFF000000;
  bool alpha = true;
  uint32_t mips = 1;
  uint32_t caps2 = 0;
};

inline std::string MakeDds(const DdsSpec& s, const std::string& payload) {
  std::string f = "DDS ";
  PutU32(f, 124);
  PutU32(f, 0x1007 | (s.mips > 1 ? 0x20000 : 0));
  PutU32(f, s.height);
  PutU32(f, s.width);
  PutU32(f, 0);
  PutU32(f, 0);
  PutU32(f, s.mips);
  f.append(44, '\0');
  PutU32(f, 32);
  if (s.fourCC) {
    PutU32(f, 0x4);
    f.append(s.fourCC, 4);
    for (int i = 0; i < 5; ++i) PutU32(f, 0);
  } else {
    PutU32(f, 0x40 | (s.alpha ? 1 : 0));
    PutU32(f, 0);
    PutU32(f, s.bits);
    PutU32(f, s.r);
    PutU32(f, s.g);
    PutU32(f, s.b);
    PutU32(f, s.alpha ? s.a : 0);
  }
  PutU32(f, 0x1000 | (s.caps2 ? 0x208 : 0));
  PutU32(f, s.caps2);
  PutU32(f, 0);
  PutU32(f, 0);
  PutU32(f, 0);
  return f + payload;
}

// A DXT1 colour block of one colour (565), all indices 0.
inline std::string SolidDxt1Block(uint16_t c565) {
  std::string b;
  b.push_back(char(c565 & 0xFF));
  b.push_back(char(c565 >> 8));
  b.push_back(char(c565 & 0xFF));
  b.push_back(char(c565 >> 8));
  PutU32(b, 0);
  return b;
}

// A DXT5 block: every pixel alpha a (both end points a, indices 0) over one colour.
inline std::string SolidDxt5Block(uint8_t a, uint16_t c565) {
  std::string b;
  b.push_back(char(a));
  b.push_back(char(a));
  b.append(6, '\0');
  return b + SolidDxt1Block(c565);
}

// Encodes 0xAARRGGBB pixels as PNG (with alpha) or BMP (24-bit) file bytes.
inline std::string EncodeArgb(const std::vector<uint32_t>& px, int w, int h, bool png) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    SDL_memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, px.data() + size_t(y) * w, size_t(w) * 4);
  std::string out;
  std::vector<uint8_t> buf(size_t(w) * h * 4 + 4096);
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), int(buf.size()));
  int rc;
  if (png) {
    rc = IMG_SavePNG_RW(s, rw, 0);
  } else {
    SDL_Surface* s24 = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
    rc = SDL_SaveBMP_RW(s24, rw, 0);
    SDL_FreeSurface(s24);
  }
  Sint64 n = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  if (rc == 0 && n > 0) out.assign(reinterpret_cast<char*>(buf.data()), size_t(n));
  return out;
}

// The signature and IHDR of a 32 x 32 PNG, then only the header of a 100-byte tEXt chunk.
inline std::string CutPng() {
  const std::string png = EncodeArgb(std::vector<uint32_t>(32 * 32, 0xFF336699u), 32, 32, true);
  return png.substr(0, 33) + std::string("\0\0\0\x64tEXt", 8);
}

inline void PutBE32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xFF));
}

// One PNG chunk: length, type, body and CRC.
inline void PngChunk(std::string& file, const char* type, const std::string& body) {
  PutBE32(file, uint32_t(body.size()));
  const std::string typed = std::string(type, 4) + body;
  file += typed;
  PutBE32(file, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// A PNG of w x h whose rows (each a filter byte of 0, then `rowBytes` bytes of `row`) are packed,
// with `ihdrTail` (bit depth, colour type, ...) after the size and `before` as the chunks that
// come before the picture data.
inline std::string EncodePngRows(uint32_t w, uint32_t h, const std::string& ihdrTail, const std::string& before,
                                 const std::vector<uint8_t>& rows) {
  std::string header;
  PutBE32(header, w);
  PutBE32(header, h);
  header += ihdrTail;
  std::vector<uint8_t> packed(compressBound(uLong(rows.size())));
  uLongf packedSize = uLongf(packed.size());
  compress2(packed.data(), &packedSize, rows.data(), uLong(rows.size()), 9);
  std::string file("\x89PNG\r\n\x1a\n", 8);
  PngChunk(file, "IHDR", header);
  file += before;
  PngChunk(file, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize));
  PngChunk(file, "IEND", "");
  return file;
}

// A black-and-white PNG of w x h, every pixel black: a large picture in a file of a few KB.
inline std::string EncodeOneBitPng(uint32_t w, uint32_t h) {
  // 1 bit, greyscale, deflate, no filter, no interlace
  return EncodePngRows(w, h, std::string("\x01\x00\x00\x00\x00", 5), "",
                       std::vector<uint8_t>(size_t(h) * ((w + 7) / 8 + 1), 0));
}

// A PNG of one row of 8-bit palette indices, its palette given as 0xAARRGGBB: PLTE holds the
// colours, and each string of `transparency` is the body of one tRNS chunk, in order.
inline std::string EncodePalettePng(const std::vector<uint32_t>& palette, const std::vector<uint8_t>& indices,
                                    const std::vector<std::string>& transparency) {
  std::string colours, chunks;
  for (uint32_t c : palette) colours += {char(c >> 16), char(c >> 8), char(c)};
  PngChunk(chunks, "PLTE", colours);
  for (const std::string& t : transparency) PngChunk(chunks, "tRNS", t);
  std::vector<uint8_t> row{0};
  row.insert(row.end(), indices.begin(), indices.end());
  // 8 bits, palette, deflate, no filter, no interlace
  return EncodePngRows(uint32_t(indices.size()), 1, std::string("\x08\x03\x00\x00\x00", 5), chunks, row);
}

}  // namespace testpic
