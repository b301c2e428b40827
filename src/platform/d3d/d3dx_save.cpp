/*
 * Produces 24-bit BMP file bytes from a Direct3D surface. ReadSurfaceArgb locks the surface
 * read-only and turns 16-bit, 32-bit or DXT pixels into 0xAARRGGBB values, top row first.
 * EncodeBmp24 writes those pixels bottom row first as blue, green, red bytes with rows padded to
 * four bytes. EncodeSurfaceBmp runs the two in that order.
 */
#include "platform/d3d/d3dx_save.h"

#include <cstring>

#include "platform/d3d/dds_reader.h"

namespace {

// Widens a bits-wide channel to 8 bits by repeating its top bits in the low bits, so the full
// value maps to 255. In 5 bits, 31 gives 248|7 = 255; in 6 bits, 63 gives 252|3 = 255.
uint32_t Expand(uint32_t v, uint32_t bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); }

// Writes low byte first, the little-endian order the BMP headers use.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

bool ReadSurfaceArgb(IDirect3DSurface8* surface, std::vector<uint32_t>& out, uint32_t& width, uint32_t& height) {
  if (!surface) return false;
  D3DSURFACE_DESC desc;
  surface->GetDesc(&desc);
  width = desc.Width;
  height = desc.Height;
  D3DFORMAT fmt = desc.Format;
  uint32_t bits = D3DFormatBits(fmt);
  // Formats that are neither compressed nor 16 or 32 bits wide fail before the surface is locked.
  if (!D3DFormatIsCompressed(fmt) && bits != 16 && bits != 32) return false;
  D3DLOCKED_RECT locked;
  if (D3DFailed(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return false;
  out.assign(size_t(width) * height, 0);
  const auto* base = static_cast<const uint8_t*>(locked.pBits);
  bool ok = true;
  if (D3DFormatIsCompressed(fmt)) {
    ok = d3dx::DecodeDxt(fmt, base, size_t(locked.Pitch), int32_t(width), int32_t(height), out.data(), width);
  } else {
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* row = base + size_t(y) * size_t(locked.Pitch);
      uint32_t* dst = out.data() + size_t(y) * width;
      for (uint32_t x = 0; x < width; ++x) {
        if (bits == 32) {
          uint32_t p;
          std::memcpy(&p, row + x * 4, 4);
          // Any 32-bit format other than A8R8G8B8 gets its top byte forced to 0xFF.
          dst[x] = fmt == D3DFMT_A8R8G8B8 ? p : (p | 0xFF000000u);
          continue;
        }
        uint32_t p = uint32_t(row[x * 2]) | (uint32_t(row[x * 2 + 1]) << 8);
        uint32_t a = 255, r, g, b;
        switch (fmt) {
          case D3DFMT_R5G6B5:
            r = Expand(p >> 11, 5);
            g = Expand((p >> 5) & 0x3F, 6);
            b = Expand(p & 0x1F, 5);
            break;
          case D3DFMT_A4R4G4B4:
            // Multiplying by 17 stretches 4 bits to 8, so 15 becomes 255.
            a = ((p >> 12) & 0xF) * 17;
            r = ((p >> 8) & 0xF) * 17;
            g = ((p >> 4) & 0xF) * 17;
            b = (p & 0xF) * 17;
            break;
          default:  // X1R5G5B5, A1R5G5B5
            if (fmt == D3DFMT_A1R5G5B5) a = (p & 0x8000) ? 255 : 0;
            r = Expand((p >> 10) & 0x1F, 5);
            g = Expand((p >> 5) & 0x1F, 5);
            b = Expand(p & 0x1F, 5);
            break;
        }
        dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
      }
    }
  }
  surface->UnlockRect();
  return ok;
}

std::vector<uint8_t> EncodeBmp24(const uint32_t* pixels, uint32_t width, uint32_t height) {
  // Rounds each row up to a multiple of four bytes: width 5 needs 15 bytes and gets 16.
  const uint32_t rowSize = (width * 3 + 3) & ~3u;
  const uint32_t dataSize = rowSize * height;
  std::vector<uint8_t> out;
  out.reserve(54 + dataSize);
  // File header.
  out.push_back('B');
  out.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte information header.
  Put32(out, 54 + dataSize);
  Put32(out, 0);
  Put32(out, 54);
  // Information header.
  Put32(out, 40);
  Put32(out, width);
  Put32(out, height);  // positive: bottom row first
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // no compression
  Put32(out, dataSize);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // y-- > 0 counts down from height - 1 to 0 without unsigned wrap and writes nothing when height
  // is 0.
  for (uint32_t y = height; y-- > 0;) {
    const uint32_t* row = pixels + size_t(y) * width;
    for (uint32_t x = 0; x < width; ++x) {
      // Each pixel is written as its low three bytes, blue, green then red, and the alpha byte is
      // dropped.
      out.push_back(uint8_t(row[x]));
      out.push_back(uint8_t(row[x] >> 8));
      out.push_back(uint8_t(row[x] >> 16));
    }
    for (uint32_t pad = width * 3; pad < rowSize; ++pad) out.push_back(0);
  }
  return out;
}

bool EncodeSurfaceBmp(IDirect3DSurface8* surface, std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> pixels;
  uint32_t w = 0, h = 0;
  if (!ReadSurfaceArgb(surface, pixels, w, h)) return false;
  bytes = EncodeBmp24(pixels.data(), w, h);
  return true;
}
