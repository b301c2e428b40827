// Memory device contexts, DIB sections and the DrawDib blitter.
#include <cstring>
#include <vector>

#include "platform/video/vfw.h"

// The header keeps the caller's header with biSize and biSizeImage rewritten, and bits owns the
// pixels. selectedInto points back at the device context holding the section; DeleteObject refuses
// to free the section while it is set.
struct DibSection {
  BITMAPINFOHEADER header;
  std::vector<uint8_t> bits;
  MemoryDC* selectedInto = nullptr;
};

// SelectObject and DeleteDC keep this pointer and the section's selectedInto pointing at each
// other.
struct MemoryDC {
  DibSection* selected = nullptr;
};

struct DrawDibState {
  int32_t unused = 0;
};

namespace {

// For example, 3 pixels at 24 bits are 72 bits; (72 + 31) / 32 gives 3 words, so a row is 12
// bytes.
uint32_t RowBytes(const BITMAPINFOHEADER& h) {
  // Rows are padded to whole 32-bit words.
  return ((uint32_t(h.biWidth) * h.biBitCount + 31u) / 32u) * 4u;
}

// The limits cap a row at 16384 * 4 = 65536 bytes and an image at 2^30 bytes, so the uint32 sizes
// in CreateDIBSection cannot wrap.
bool UsableHeader(const BITMAPINFOHEADER* h) {
  return h && h->biCompression == BI_RGB && (h->biBitCount == 24 || h->biBitCount == 32) && h->biWidth > 0 &&
         h->biHeight != 0 && h->biWidth <= 16384 && h->biHeight >= -16384 && h->biHeight <= 16384;
}

int32_t AbsHeight(const BITMAPINFOHEADER& h) { return h.biHeight < 0 ? -h.biHeight : h.biHeight; }

// Address of row y counted from the top.
const uint8_t* RowFromTop(const BITMAPINFOHEADER& h, const uint8_t* bits, int32_t y) {
  const int32_t rows = AbsHeight(h);
  // A positive height means the rows are stored bottom-up; with 4 rows, top row y = 0 is memory
  // row 3.
  const int32_t memoryRow = h.biHeight > 0 ? rows - 1 - y : y;
  return bits + size_t(memoryRow) * RowBytes(h);
}

}  // namespace

HDC CreateCompatibleDC(HDC) { return new MemoryDC(); }

bool DeleteDC(HDC dc) {
  if (!dc) return false;
  // Clearing the back pointer lets DeleteObject free the section once its DC is gone.
  if (dc->selected) dc->selected->selectedInto = nullptr;
  delete dc;
  return true;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFOHEADER* header, uint32_t usage, void** bits, void*, uint32_t) {
  // The out pointer is nulled first so every refusal leaves it null.
  if (bits) *bits = nullptr;
  if (!UsableHeader(header) || usage != DIB_RGB_COLORS) return nullptr;
  auto* dib = new DibSection();
  dib->header = *header;
  dib->header.biSize = sizeof(BITMAPINFOHEADER);
  // The size uses the absolute height, so top-down headers get the same size.
  dib->header.biSizeImage = RowBytes(*header) * uint32_t(AbsHeight(*header));
  dib->bits.assign(dib->header.biSizeImage, 0);
  if (bits) *bits = dib->bits.data();
  return dib;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!dc || !object) return nullptr;
  DibSection* previous = dc->selected;
  if (previous) previous->selectedInto = nullptr;
  // A section taken from another DC is unhooked there, so it is never selected into two DCs at
  // once.
  if (object->selectedInto && object->selectedInto != dc) object->selectedInto->selected = nullptr;
  dc->selected = object;
  object->selectedInto = dc;
  return previous;
}

bool DeleteObject(HGDIOBJ object) {
  if (!object || object->selectedInto) return false;
  delete object;
  return true;
}

HDRAWDIB DrawDibOpen() { return new DrawDibState(); }

bool DrawDibClose(HDRAWDIB dd) {
  if (!dd) return false;
  delete dd;
  return true;
}

bool DrawDibDraw(HDRAWDIB dd, HDC dc, int32_t xDst, int32_t yDst, int32_t dxDst, int32_t dyDst,
                 const BITMAPINFOHEADER* header, const void* bits, int32_t xSrc, int32_t ySrc, int32_t dxSrc,
                 int32_t dySrc, uint32_t) {
  if (!dd || !dc || !dc->selected || !bits || !UsableHeader(header)) return false;
  DibSection& dst = *dc->selected;
  const int32_t srcW = header->biWidth, srcH = AbsHeight(*header);
  // The source rectangle must lie wholly inside the source image; the destination is clipped pixel
  // by pixel instead.
  if (dxSrc <= 0 || dySrc <= 0 || xSrc < 0 || ySrc < 0 || xSrc + dxSrc > srcW || ySrc + dySrc > srcH) return false;
  // A size of -1 means draw at the source size.
  if (dxDst == -1) dxDst = dxSrc;
  if (dyDst == -1) dyDst = dySrc;
  if (dxDst <= 0 || dyDst <= 0) return false;
  const int32_t dstW = dst.header.biWidth, dstH = AbsHeight(dst.header);
  const uint32_t srcBytes = header->biBitCount / 8u, dstBytes = dst.header.biBitCount / 8u;
  const uint8_t* src = static_cast<const uint8_t*>(bits);
  for (int32_t y = 0; y < dyDst; ++y) {
    const int32_t ty = yDst + y;
    if (ty < 0 || ty >= dstH) continue;
    // This is nearest-neighbour scaling in 64 bits. With dySrc 2 and dyDst 4, y = 0..3 reads
    // source rows 0, 0, 1, 1.
    const int32_t sy = ySrc + int32_t(int64_t(y) * dySrc / dyDst);
    const uint8_t* srow = RowFromTop(*header, src, sy);
    uint8_t* drow = const_cast<uint8_t*>(RowFromTop(dst.header, dst.bits.data(), ty));
    // The fast path is taken when there is no horizontal scaling, the pixel sizes match and the
    // row lies wholly inside the destination.
    if (dxDst == dxSrc && srcBytes == dstBytes && xDst >= 0 && xDst + dxDst <= dstW) {
      std::memcpy(drow + size_t(xDst) * dstBytes, srow + size_t(xSrc) * srcBytes, size_t(dxDst) * dstBytes);
      continue;
    }
    for (int32_t x = 0; x < dxDst; ++x) {
      const int32_t tx = xDst + x;
      if (tx < 0 || tx >= dstW) continue;
      const int32_t sx = xSrc + int32_t(int64_t(x) * dxSrc / dxDst);
      const uint8_t* s = srow + size_t(sx) * srcBytes;
      uint8_t* d = drow + size_t(tx) * dstBytes;
      // Copies blue, green and red; a 24-bit source gives a 32-bit destination an alpha of 0.
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      if (dstBytes == 4) d[3] = srcBytes == 4 ? s[3] : 0;
    }
  }
  return true;
}
