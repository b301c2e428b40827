/*
 * Copies the device's back buffer into a BMP, optionally halved first into a new image surface
 * with a 2 x 2 box filter. The image is encoded in memory, then written as a new numbered file or
 * as an atomic replacement.
 */
#include "graphics/screenshot.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "foundation/file_io.h"
#include "foundation/log.h"
#include "platform/d3d/d3d8.h"
#include "platform/d3d/d3dx_save.h"

namespace {

// Average of each 2 x 2 block (box filter) from a surface into one of half its size.
bool BoxFilterHalf(IDirect3DSurface8* src, IDirect3DSurface8* dst) {
  std::vector<uint32_t> pixels;
  uint32_t w = 0, h = 0;
  if (!ReadSurfaceArgb(src, pixels, w, h)) return false;
  D3DSURFACE_DESC dd;
  dst->GetDesc(&dd);
  D3DLOCKED_RECT locked;
  if (D3DFailed(dst->LockRect(&locked, nullptr, 0))) return false;
  uint32_t bits = D3DFormatBits(dd.Format);
  for (uint32_t y = 0; y < dd.Height; ++y) {
    auto* row = static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
    for (uint32_t x = 0; x < dd.Width; ++x) {
      uint32_t sum[4] = {0, 0, 0, 0};
      for (uint32_t dy = 0; dy < 2; ++dy)
        for (uint32_t dx = 0; dx < 2; ++dx) {
          // Clamped to the source's last row and column, so no pixel outside the source is read.
          uint32_t sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
          uint32_t p = pixels[size_t(sy) * w + sx];
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (c * 8)) & 0xFF;
        }
      uint32_t p = 0;
      // Adding 2 before dividing rounds to nearest: a sum of 5 gives 1, and 6 gives 2.
      for (int c = 0; c < 4; ++c) p |= ((sum[c] + 2) / 4) << (c * 8);
      if (bits == 32) {
        std::memcpy(row + x * 4, &p, 4);
      } else {
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Packed to 5-6-5 for R5G6B5, otherwise to 1-5-5-5 with the top bit set; alpha is dropped.
        uint16_t q = dd.Format == D3DFMT_R5G6B5 ? uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                                                : uint16_t(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        std::memcpy(row + x * 2, &q, 2);
      }
    }
  }
  dst->UnlockRect();
  return true;
}

}  // namespace

bool WriteScreenshot(IDirect3DDevice8* device, const std::string& name, bool halfSize) {
  if (!device) return false;
  IDirect3DSurface8* back = nullptr;
  HRESULT hr = device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
  if (D3DFailed(hr) || !back) {
    LOG_WARNING << "Unable to take screenshot";
    LOG_WARNING << "DX Error: " << DXGetErrorString8(hr);
    return false;
  }
  const std::string file = name + ".bmp";
  std::vector<uint8_t> bytes;
  bool encoded = false;
  if (halfSize) {
    D3DSURFACE_DESC desc;
    back->GetDesc(&desc);
    IDirect3DSurface8* small = nullptr;
    // The half-size surface keeps the back buffer's format for BoxFilterHalf to pack into; if
    // creation fails, encoded stays false.
    if (D3DSucceeded(device->CreateImageSurface(desc.Width / 2, desc.Height / 2, desc.Format, &small))) {
      encoded = BoxFilterHalf(back, small) && EncodeSurfaceBmp(small, bytes);
      small->Release();
    }
  } else {
    encoded = EncodeSurfaceBmp(back, bytes);
  }
  back->Release();
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string written = file;
  // Encoding and write failures are only logged and the function still returns true; written holds
  // the numbered name actually used.
  if (!encoded)
    LOG_WARNING << "Unable to save screenshot " << file;
  else if (util::NamesNumberedFile(file) ? util::WriteNewNumberedFile(file, view, written)
                                         : util::WriteFileAtomic(file, view))
    LOG_COMMENT << "Saving screenshot at " << written;
  return true;
}
