#pragma once
// The part of Video for Windows the engine uses, over FFmpeg: AVI streams read frame by frame
// into packed device-independent bitmaps, the DrawDib blitter, and the memory device context
// with its DIB section that frames are drawn into. Main thread only.
//
// Conventions of the layer:
// - a packed frame is a BITMAPINFOHEADER followed directly by its pixels (no colour table):
//   32 bits per pixel, bytes blue, green, red, unused, rows bottom first (positive height);
// - frames are numbered from 0 to AVIStreamLength - 1; fetching any frame works, in order is
//   cheapest (a frame before the last one fetched rewinds the stream and decodes forward).
#include <cstdint>

typedef int32_t HRESULT;

// ---- results and constants -------------------------------------------------------------------
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = static_cast<HRESULT>(0x80044065u);
constexpr HRESULT AVIERR_BADFORMAT = static_cast<HRESULT>(0x80044066u);
constexpr HRESULT AVIERR_NODATA = static_cast<HRESULT>(0x80044071u);
constexpr HRESULT AVIERR_FILEOPEN = static_cast<HRESULT>(0x80044074u);

constexpr uint32_t MakeVfwFourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}
constexpr uint32_t streamtypeVIDEO = MakeVfwFourCC('v', 'i', 'd', 's');
constexpr uint32_t OF_READ = 0;
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t DIB_RGB_COLORS = 0;
constexpr uint32_t DDF_NONE = 0;

// ---- records ---------------------------------------------------------------------------------
struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct BITMAPINFOHEADER {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // positive: rows bottom first; negative: top first
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 0;
  uint32_t biCompression = BI_RGB;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");

struct AVISTREAMINFOA {
  uint32_t fccType = 0;
  uint32_t fccHandler = 0;
  uint32_t dwFlags = 0;
  uint32_t dwCaps = 0;
  uint16_t wPriority = 0;
  uint16_t wLanguage = 0;
  uint32_t dwScale = 0;  // seconds per sample = dwScale / dwRate
  uint32_t dwRate = 0;
  uint32_t dwStart = 0;
  uint32_t dwLength = 0;  // frames
  uint32_t dwInitialFrames = 0;
  uint32_t dwSuggestedBufferSize = 0;
  uint32_t dwQuality = 0;
  uint32_t dwSampleSize = 0;
  RECT rcFrame;
  uint32_t dwEditCount = 0;
  uint32_t dwFormatChangeCount = 0;
  char szName[64] = {};
};
static_assert(sizeof(AVISTREAMINFOA) == 140, "AVISTREAMINFOA is 140 bytes");

// ---- handles ---------------------------------------------------------------------------------
class AviStream;
class AviFrameGetter;
struct DrawDibState;
struct MemoryDC;
struct DibSection;
typedef AviStream* PAVISTREAM;
typedef AviFrameGetter* PGETFRAME;
typedef DrawDibState* HDRAWDIB;
typedef MemoryDC* HDC;
typedef DibSection* HBITMAP;
typedef DibSection* HGDIOBJ;

// ---- AVI files -------------------------------------------------------------------------------
// The library's use count; streams may be opened between Init and the matching Exit.
void AVIFileInit();
void AVIFileExit();
// Streams open in the process (each closes with its last release).
int32_t AVIOpenStreamCount();

// Opens video stream number `param` (0 = the first) of a file on disk, read-only.
// Errors: AVIERR_FILEOPEN (no such file or not a media file), AVIERR_NODATA (no such stream),
// AVIERR_UNSUPPORTED (no decoder), AVIERR_BADFORMAT (frame size or length out of range).
HRESULT AVIStreamOpenFromFileA(PAVISTREAM* stream, const char* file, uint32_t fccType, int32_t param,
                               uint32_t mode, void* handler);
HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, int32_t size);
// Frames in the stream (-1 for a null stream).
int32_t AVIStreamLength(PAVISTREAM stream);
// Start time of a sample in milliseconds (-1 for a null stream).
int32_t AVIStreamSampleToTime(PAVISTREAM stream, int32_t sample);
// Drops the caller's reference; the stream closes with its last one (a frame getter holds one).
uint32_t AVIStreamRelease(PAVISTREAM stream);

// A frame getter; `wanted` must be null or ask for the layer's own format (32-bit BI_RGB of the
// frame's size), anything else gives null.
PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, const BITMAPINFOHEADER* wanted);
// The packed frame at the position, valid until the next call on the getter; null when the
// position is out of range or the frame cannot be decoded.
void* AVIStreamGetFrame(PGETFRAME getter, int32_t position);
HRESULT AVIStreamGetFrameClose(PGETFRAME getter);

// ---- GDI subset ------------------------------------------------------------------------------
HDC CreateCompatibleDC(HDC other);
bool DeleteDC(HDC dc);
// A bitmap of 24 or 32 bits per pixel, uncompressed; *bits receives its pixel memory.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFOHEADER* header, uint32_t usage, void** bits, void* section,
                         uint32_t offset);
// Selects the bitmap into the context; returns the one selected before (null at first).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a bitmap; false while it is selected into a context.
bool DeleteObject(HGDIOBJ object);

// ---- DrawDib ---------------------------------------------------------------------------------
HDRAWDIB DrawDibOpen();
bool DrawDibClose(HDRAWDIB dd);
// Draws a source rectangle of a 24- or 32-bit bitmap (rows in the order its height's sign gives)
// into a rectangle of the bitmap selected into the context, stretching by nearest pixels and
// clipping to that bitmap. A width or height of -1 for the destination means the source's.
bool DrawDibDraw(HDRAWDIB dd, HDC dc, int32_t xDst, int32_t yDst, int32_t dxDst, int32_t dyDst,
                 const BITMAPINFOHEADER* header, const void* bits, int32_t xSrc, int32_t ySrc, int32_t dxSrc,
                 int32_t dySrc, uint32_t flags);
