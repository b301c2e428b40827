/*
 * Decodes picture files held in memory into Picture levels and turns them into Direct3D 8
 * textures. DDS data goes through ReadDds; the other kinds are decoded by SDL2_image into a
 * surface, which FromSurface copies into packed rows. DecodeTextureLevel runs DecodePicture and
 * then converts the format, pads or point-scales the result. CreateTextureFromLevel and
 * WritePicture then put that level into a one-level texture. The cube-texture and
 * surface-to-surface calls reuse the same Picture, conversion and row-copy helpers.
 */
#include "platform/d3d/d3dx_image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace d3dx {

namespace {

// Writes text only when error is non-null, so callers can pass nullptr. Callers use it as "return
// Fail(...), false" to report and fail in one statement.
void Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// Ties each SDL surface to a unique_ptr so that every early return frees it.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// True when the surface can carry transparency: an alpha mask, a colour key, or any palette entry
// whose alpha is below 255. DecodePicture uses this to choose A8R8G8B8 over X8R8G8B8.
bool HasAlpha(SDL_Surface* s) {
  if (s->format->Amask) return true;
  if (SDL_HasColorKey(s)) return true;
  if (SDL_Palette* pal = s->format->palette) {
    for (int i = 0; i < pal->ncolors; ++i)
      if (pal->colors[i].a != 255) return true;
  }
  return false;
}

// 15/16-bit true-colour TGA (uncompressed or run-length).
bool IsTga16(const uint8_t* data, size_t size) {
  // 18 is the length of a TGA header. Byte 2 is the image type (2 uncompressed, 10 run-length
  // true-colour) and byte 16 is the bits per pixel.
  if (size < 18) return false;
  uint8_t type = data[2];
  return (type == 2 || type == 10) && (data[16] == 15 || data[16] == 16);
}

bool FromSurface(SDL_Surface* src, uint32_t format, Picture& out, std::string* error) {
  // Both 32-bit target formats are produced as ARGB8888; X8R8G8B8 only differs by the alpha fix-up
  // at the end.
  Uint32 sdlFormat = format == kFmtA1R5G5B5 ? SDL_PIXELFORMAT_ARGB1555 : SDL_PIXELFORMAT_ARGB8888;
  // Palettes and colour keys carry alpha that only SDL's surface conversion applies; other
  // surfaces convert straight into the picture.
  SurfacePtr conv;
  if (SDL_ISPIXELFORMAT_INDEXED(src->format->format) || SDL_HasColorKey(src)) {
    conv.reset(SDL_ConvertSurfaceFormat(src, sdlFormat, 0));
    if (!conv) return Fail(error, std::string("pixel conversion failed: ") + SDL_GetError()), false;
    src = conv.get();
  }
  out.format = format;
  out.width = src->w;
  out.height = src->h;
  // The output pitch comes from RowPitch, not the surface's pitch, so the picture's rows are
  // packed even when SDL pads its rows.
  out.pitch = RowPitch(format, src->w);
  out.pixels.resize(out.pitch * size_t(out.height));
  // SDL_ConvertPixels reads src->pixels directly, which is only valid while a surface that needs
  // locking is locked.
  if (SDL_MUSTLOCK(src)) SDL_LockSurface(src);
  int rc = SDL_ConvertPixels(src->w, src->h, src->format->format, src->pixels, src->pitch, sdlFormat,
                             out.pixels.data(), int(out.pitch));
  if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
  if (rc != 0) return Fail(error, std::string("pixel conversion failed: ") + SDL_GetError()), false;
  // For X8R8G8B8 the padding byte is set to 0xFF. On a little-endian host this is byte 3 of each
  // 4-byte pixel: offsets 3, 7, 11 and so on.
  if (format == kFmtX8R8G8B8) {
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 0xFF;
  }
  return true;
}

}  // namespace

FileFormat PictureKind(const uint8_t* data, size_t size) {
  // DDS is tested first with the file's own reader. Any data SDL does not recognise as PNG, JPEG
  // or BMP is reported as TGA, since TGA has no signature.
  if (!data || size == 0) return FileFormat::Unknown;
  if (IsDds(data, size)) return FileFormat::Dds;
  // SDL takes the length as an int, so larger buffers are clamped to 0x7FFFFFFF bytes.
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(std::min<size_t>(size, 0x7FFFFFFF)));
  if (!rw) return FileFormat::Unknown;
  FileFormat kind = FileFormat::Tga;
  if (IMG_isPNG(rw))
    kind = FileFormat::Png;
  else if (IMG_isJPG(rw))
    kind = FileFormat::Jpg;
  else if (IMG_isBMP(rw))
    kind = FileFormat::Bmp;
  SDL_RWclose(rw);
  return kind;
}

// Only the header is read. For example, 300 x 200 pads to 512 x 256, giving resident 512*256*4 =
// 524288 bytes and peak three times that (1572864). A DDS cube map multiplies both by six.
bool PeakDecodeBytes(const uint8_t* data, size_t size, DecodeBytes& bytes) {
  int64_t width = 0, height = 0;
  if (!ReadHeaderSize(PictureKind(data, size), data, size, width, height) || width <= 0 || height <= 0 ||
      width > kMaxPictureSide || height > kMaxPictureSide)
    return false;
  bytes = DecodeBytesOf(NextPow2(uint32_t(width)), NextPow2(uint32_t(height)), IsDdsCubeMap(data, size) ? 6 : 1);
  return true;
}

bool DecodePicture(const uint8_t* data, size_t size, Picture& out, std::string* error) {
  // out is reset first, so on any failure the caller is left with an empty Picture rather than a
  // partly filled one.
  out = Picture();
  if (!data || size == 0) return Fail(error, "empty picture file"), false;

  if (IsDds(data, size)) {
    DdsImage dds;
    if (!ReadDds(data, size, dds, error)) return false;
    if (dds.isCubeMap) return Fail(error, "cube map where a plain texture was expected"), false;
    out.format = dds.format;
    out.width = dds.width;
    out.height = dds.height;
    out.pitch = RowPitch(dds.format, dds.width);
    // Only faces[0] is used. The pitch is recomputed from RowPitch, so the face's bytes are taken
    // as packed rows.
    out.pixels = std::move(dds.faces[0]);
    out.fileFormat = FileFormat::Dds;
    return true;
  }

  const FileFormat kind = PictureKind(data, size);
  if (kind == FileFormat::Unknown) return Fail(error, "cannot read picture data"), false;
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(std::min<size_t>(size, 0x7FFFFFFF)));
  if (!rw) return Fail(error, "cannot read picture data"), false;
  const char* type = kind == FileFormat::Png   ? "PNG"
                     : kind == FileFormat::Jpg ? "JPG"
                     : kind == FileFormat::Bmp ? "BMP"
                                               : "TGA";
  int64_t width = 0, height = 0;
  // The size is checked from the header before anything is decoded, so an oversized file is
  // refused without allocating its pixels.
  if (!ReadHeaderSize(kind, data, size, width, height) || width <= 0 || height <= 0) {
    SDL_RWclose(rw);
    return Fail(error, "no picture size in the header"), false;
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    SDL_RWclose(rw);
    return Fail(error, "picture of " + std::to_string(width) + " x " + std::to_string(height) + " is larger than " +
                           std::to_string(kMaxPictureSide) + " a side"),
           false;
  }
  // png lives outside the if block because the RWops made at the next step points into its buffer.
  // The buffer must stay alive until IMG_LoadTyped_RW has read it.
  std::vector<uint8_t> png;
  if (kind == FileFormat::Png) {
    SDL_RWclose(rw);
    std::string why;
    if (!PngDecoderChunks(data, size, png, why)) return Fail(error, why), false;
    rw = SDL_RWFromConstMem(png.data(), int(std::min<size_t>(png.size(), 0x7FFFFFFF)));
    if (!rw) return Fail(error, "cannot read picture data"), false;
  }
  // The second argument 1 makes SDL close rw itself, on success or failure.
  SurfacePtr surf(IMG_LoadTyped_RW(rw, 1, type));
  if (!surf) return Fail(error, std::string("cannot decode picture: ") + IMG_GetError()), false;
  // The decoded size is checked again, because the decoder's result is what gets copied and it is
  // not bound to the header's figures.
  if (surf->w <= 0 || surf->h <= 0 || surf->w > kMaxPictureSide || surf->h > kMaxPictureSide)
    return Fail(error, "bad picture size"), false;

  // TGA files of 15 or 16 bits become A1R5G5B5. JPEG never gets alpha. Other files become A8R8G8B8
  // only when HasAlpha finds transparency, else X8R8G8B8.
  uint32_t format = kFmtX8R8G8B8;
  if (kind == FileFormat::Tga && IsTga16(data, size))
    format = kFmtA1R5G5B5;
  else if (kind != FileFormat::Jpg && HasAlpha(surf.get()))
    format = kFmtA8R8G8B8;
  if (!FromSurface(surf.get(), format, out, error)) return false;
  out.fileFormat = kind;
  return true;
}

// Doubles p until it reaches n. The stop at 0x80000000 keeps the shift from wrapping to zero. For
// example 300 gives 512, 0 and 1 give 1, and anything above 2^31 gives 2^31.
uint32_t NextPow2(uint32_t n) {
  uint32_t p = 1;
  while (p < n && p < 0x80000000u) p <<= 1;
  return p;
}

// n & (n - 1) clears the lowest set bit, so the result is zero only when exactly one bit is set.
bool IsPow2(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

bool PlaceTopLeft(const Picture& in, int32_t width, int32_t height, Picture& out) {
  if (in.width <= 0 || in.height <= 0 || width < in.width || height < in.height) return false;
  size_t srcRow = RowPitch(in.format, in.width);
  // RowCount gives the number of stored rows, which for DXT is block rows rather than pixel rows.
  int32_t srcRows = RowCount(in.format, in.height);
  if (srcRow == 0 || in.pitch < srcRow || in.pixels.size() < in.pitch * size_t(srcRows)) return false;
  Picture p;
  p.format = in.format;
  p.fileFormat = in.fileFormat;
  p.width = width;
  p.height = height;
  p.pitch = RowPitch(in.format, width);
  int32_t rows = RowCount(in.format, height);
  p.pixels.resize(p.pitch * size_t(rows));
  uint8_t* dst = p.pixels.data();
  // Each source row is copied and its right-hand tail zeroed. For example, 300 x 200 A8R8G8B8 into
  // 512 x 256 copies 1200 bytes and zeroes 848 of each 2048-byte row.
  for (int32_t y = 0; y < srcRows; ++y, dst += p.pitch) {
    std::memcpy(dst, in.pixels.data() + size_t(y) * in.pitch, srcRow);
    std::memset(dst + srcRow, 0, p.pitch - srcRow);
  }
  // After the loop dst points just past the last copied row, so this clears the remaining rows (56
  // in the example above).
  std::memset(dst, 0, p.pitch * size_t(rows - srcRows));
  out = std::move(p);
  return true;
}

bool PadToPow2(const Picture& in, Picture& out) {
  // std::max with 1 keeps zero or negative sizes away from NextPow2; PlaceTopLeft still refuses
  // them through its own width check.
  return PlaceTopLeft(in, int32_t(NextPow2(uint32_t(std::max(in.width, 1)))),
                      int32_t(NextPow2(uint32_t(std::max(in.height, 1)))), out);
}

bool PadToPow2(Picture&& in, Picture& out) {
  // Packed means the pitch and byte count are exactly what PlaceTopLeft would produce. Only such a
  // picture, with power-of-two sides, is moved instead of copied.
  bool packed = in.width > 0 && in.height > 0 && in.pitch == RowPitch(in.format, in.width) &&
                in.pixels.size() == in.pitch * size_t(RowCount(in.format, in.height));
  if (!packed || !IsPow2(uint32_t(in.width)) || !IsPow2(uint32_t(in.height))) return PadToPow2(in, out);
  out = std::move(in);
  return true;
}

int32_t SquareTextureSide(int32_t width, int32_t height) {
  // For example, 300 x 100 has m = 300, which gives 256.
  int32_t m = std::max(width, height);
  if (m > 512) return 512;
  if (m > 256) return 256;
  if (m > 128) return 128;
  if (m > 64) return 64;
  return 32;
}

bool ToArgb(const Picture& in, std::vector<uint32_t>& out) {
  if (in.width <= 0 || in.height <= 0) return false;
  // n is in pixels; the output always has stride in.width, whatever in.pitch is.
  size_t n = size_t(in.width) * size_t(in.height);
  int32_t rows = RowCount(in.format, in.height);
  if (in.pitch < RowPitch(in.format, in.width) || in.pixels.size() < in.pitch * size_t(rows)) return false;
  if (IsDxtFormat(in.format)) {
    out.assign(n, 0);
    // DXT data is expanded by DecodeDxt straight into the zero-filled output.
    return DecodeDxt(in.format, in.pixels.data(), in.pitch, in.width, in.height, out.data(), size_t(in.width));
  }
  if (in.format != kFmtA8R8G8B8 && in.format != kFmtX8R8G8B8) return false;
  out.resize(n);
  // Each row's first width*4 bytes are copied and the pitch padding is skipped. An X8R8G8B8
  // padding byte is passed on as stored.
  for (int32_t y = 0; y < in.height; ++y)
    std::memcpy(out.data() + size_t(y) * size_t(in.width), in.pixels.data() + size_t(y) * in.pitch,
                size_t(in.width) * 4);
  return true;
}

bool ScalePoint(const Picture& in, int32_t width, int32_t height, Picture& out) {
  if (width <= 0 || height <= 0 || in.width <= 0 || in.height <= 0) return false;
  Picture src;
  const Picture* s = &in;
  std::vector<uint32_t> argb;
  // DXT input is first expanded into a temporary A8R8G8B8 picture, so the sampling below can copy
  // whole pixels.
  if (IsDxtFormat(in.format)) {
    if (!ToArgb(in, argb)) return false;
    src.format = kFmtA8R8G8B8;
    src.width = in.width;
    src.height = in.height;
    src.pitch = size_t(in.width) * 4;
    src.pixels.resize(argb.size() * 4);
    std::memcpy(src.pixels.data(), argb.data(), src.pixels.size());
    s = &src;
  }
  uint32_t bpp = BytesPerPixel(s->format);
  // A bytes-per-pixel of 0, or too few bytes for pitch times height, makes the call fail before
  // any sampling.
  if (bpp == 0 || s->pixels.size() < s->pitch * size_t(s->height)) return false;
  Picture p;
  p.format = s->format;
  p.fileFormat = in.fileFormat;
  p.width = width;
  p.height = height;
  p.pitch = size_t(width) * bpp;
  p.pixels.resize(p.pitch * size_t(height));
  for (int32_t y = 0; y < height; ++y) {
    // The 64-bit product keeps y * height from overflowing. Scaling 4 rows to 8 maps y = 5 to
    // 5*4/8 = 2.
    int32_t sy = int32_t(int64_t(y) * s->height / height);
    for (int32_t x = 0; x < width; ++x) {
      // Columns use the same nearest-lower mapping as rows; the output pitch is packed, width*bpp.
      int32_t sx = int32_t(int64_t(x) * s->width / width);
      std::memcpy(p.pixels.data() + size_t(y) * p.pitch + size_t(x) * bpp,
                  s->pixels.data() + size_t(sy) * s->pitch + size_t(sx) * bpp, bpp);
    }
  }
  out = std::move(p);
  return true;
}

}  // namespace d3dx

// ---- D3DX calls ---------------------------------------------------------------------------------

namespace {

D3DXIMAGE_FILEFORMAT ToFileFormat(d3dx::FileFormat f) {
  switch (f) {
    case d3dx::FileFormat::Jpg: return D3DXIFF_JPG;
    case d3dx::FileFormat::Tga: return D3DXIFF_TGA;
    case d3dx::FileFormat::Png: return D3DXIFF_PNG;
    case d3dx::FileFormat::Dds: return D3DXIFF_DDS;
    // FileFormat::Bmp and any other value, including Unknown, map to D3DXIFF_BMP.
    default: return D3DXIFF_BMP;
  }
}

// The picture converted to another format: only the 32-bit forms are produced.
bool ConvertFormat(const d3dx::Picture& in, D3DFORMAT format, d3dx::Picture& out) {
  // When the format already matches, the whole picture is copied as it is, whatever its kind.
  if (uint32_t(format) == in.format) {
    out = in;
    return true;
  }
  if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return false;
  std::vector<uint32_t> argb;
  if (!d3dx::ToArgb(in, argb)) return false;
  out = d3dx::Picture();
  out.format = format;
  out.width = in.width;
  out.height = in.height;
  out.pitch = size_t(in.width) * 4;
  out.fileFormat = in.fileFormat;
  // Only the X8R8G8B8 target forces the top byte to 0xFF; an A8R8G8B8 target keeps whatever ToArgb
  // produced.
  if (format == D3DFMT_X8R8G8B8)
    for (auto& p : argb) p |= 0xFF000000u;
  out.pixels.resize(argb.size() * 4);
  std::memcpy(out.pixels.data(), argb.data(), out.pixels.size());
  return true;
}

}  // namespace

void CopyToLocked(const d3dx::Picture& pic, const D3DLOCKED_RECT& locked) {
  // Copies RowCount rows of packed row bytes each. The picture must hold that many rows, and the
  // locked area must have room for them at locked.Pitch.
  size_t row = d3dx::RowPitch(pic.format, pic.width);
  int32_t rows = d3dx::RowCount(pic.format, pic.height);
  auto* dst = static_cast<uint8_t*>(locked.pBits);
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(dst + size_t(y) * size_t(locked.Pitch), pic.pixels.data() + size_t(y) * pic.pitch, row);
}

// The picture as the whole top level of a face (the texture made at its size): handed over as it
// is when its rows are laid out as the level's, else first copied into that layout.
HRESULT WritePicture(IDirect3DBaseTexture8* tex, uint32_t face, const d3dx::Picture& pic) {
  const auto format = D3DFORMAT(pic.format);
  const uint32_t pitch = D3DFormatPitch(format, uint32_t(pic.width));
  const size_t size = size_t(pitch) * D3DFormatRows(format, uint32_t(pic.height));
  if (pic.pitch == pitch && pic.pixels.size() >= size) return tex->WriteLevel(face, 0, pic.pixels.data());
  // A staging buffer in the level's own layout. Because the vector starts zeroed, bytes beyond
  // each picture row stay zero.
  std::vector<uint8_t> bits(size);
  D3DLOCKED_RECT level;
  level.Pitch = int32_t(pitch);
  level.pBits = bits.data();
  CopyToLocked(pic, level);
  return tex->WriteLevel(face, 0, bits.data());
}

namespace d3dx {

HRESULT DecodeTextureLevel(const void* data, uint32_t size, uint32_t width, uint32_t height, D3DFORMAT format,
                           D3DXIMAGE_INFO* info, Picture& level, std::string* error) {
  if (!data) return D3DERR_INVALIDCALL;
  Picture pic;
  if (!DecodePicture(static_cast<const uint8_t*>(data), size, pic, error)) return D3DXERR_INVALIDDATA;
  // info describes the decoded file before any conversion, padding or scaling, so it reports the
  // file's own size and format.
  if (info) {
    *info = D3DXIMAGE_INFO();
    info->Width = uint32_t(pic.width);
    info->Height = uint32_t(pic.height);
    info->Format = D3DFORMAT(pic.format);
    info->ImageFileFormat = ToFileFormat(pic.fileFormat);
  }
  if (format != D3DFMT_UNKNOWN && uint32_t(format) != pic.format) {
    Picture conv;
    // A format the conversion cannot produce gives D3DERR_INVALIDCALL, while damaged data gives
    // D3DXERR_INVALIDDATA.
    if (!ConvertFormat(pic, format, conv)) return D3DERR_INVALIDCALL;
    pic = std::move(conv);
  }
  bool ok;
  // Padding applies only when both sides are D3DX_DEFAULT. When one side is DEFAULT it keeps the
  // picture's size: 300 x 200 asked as 128 x DEFAULT is point-sampled to 128 x 200.
  if (width == D3DX_DEFAULT && height == D3DX_DEFAULT) {
    ok = PadToPow2(std::move(pic), level);
  } else {
    int32_t w = width == D3DX_DEFAULT ? pic.width : int32_t(width);
    int32_t h = height == D3DX_DEFAULT ? pic.height : int32_t(height);
    // A requested size equal to the picture's moves it over without sampling.
    ok = (w == pic.width && h == pic.height) ? (level = std::move(pic), true) : ScalePoint(pic, w, h, level);
  }
  return ok ? D3D_OK : D3DXERR_INVALIDDATA;
}

HRESULT CreateTextureFromLevel(IDirect3DDevice8* device, const Picture& level, uint32_t usage, D3DPOOL pool,
                               IDirect3DTexture8** texture) {
  if (!device || !texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  IDirect3DTexture8* tex = nullptr;
  HRESULT hr = device->CreateTexture(uint32_t(level.width), uint32_t(level.height), 1, usage, D3DFORMAT(level.format),
                                     pool, &tex);
  if (D3DFailed(hr)) return hr;
  hr = WritePicture(tex, 0, level);
  // The texture is released when the write fails, so a failed call leaves no object behind.
  if (D3DFailed(hr)) {
    tex->Release();
    return hr;
  }
  *texture = tex;
  return D3D_OK;
}

}  // namespace d3dx

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, uint32_t size,
                                            uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                                            D3DFORMAT format, D3DPOOL pool, uint32_t filter, uint32_t mipFilter,
                                            uint32_t colourKey, D3DXIMAGE_INFO* info, void* palette,
                                            IDirect3DTexture8** texture) {
  if (!device || !data || !texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  d3dx::Picture level;
  // No error string is passed, so the reason for a refused file is not kept here.
  HRESULT hr = d3dx::DecodeTextureLevel(data, size, width, height, format, info, level);
  if (D3DFailed(hr)) return hr;
  return d3dx::CreateTextureFromLevel(device, level, usage, pool, texture);
}

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, uint32_t size,
                                              IDirect3DCubeTexture8** texture) {
  if (!device || !data || !texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  d3dx::DdsImage dds;
  if (!d3dx::ReadDds(static_cast<const uint8_t*>(data), size, dds, nullptr) || !dds.isCubeMap)
    return D3DXERR_INVALIDDATA;
  IDirect3DCubeTexture8* tex = nullptr;
  // dds.width is used as the edge length of every face, and the texture is created in the managed
  // pool.
  HRESULT hr = device->CreateCubeTexture(uint32_t(dds.width), 1, 0, D3DFORMAT(dds.format), D3DPOOL_MANAGED, &tex);
  if (D3DFailed(hr)) return hr;
  for (uint32_t f = 0; f < 6; ++f) {
    d3dx::Picture face;
    face.format = dds.format;
    face.width = dds.width;
    face.height = dds.height;
    face.pitch = d3dx::RowPitch(dds.format, dds.width);
    // Each face's bytes are moved out of dds in turn.
    face.pixels = std::move(dds.faces[f]);
    hr = WritePicture(tex, f, face);
    if (D3DFailed(hr)) {
      tex->Release();
      return hr;
    }
  }
  *texture = tex;
  return D3D_OK;
}

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* dest, const void* destPalette, const D3DRECT* destRect,
                                   IDirect3DSurface8* src, const void* srcPalette, const D3DRECT* srcRect,
                                   uint32_t filter, uint32_t colourKey) {
  // Any rectangle makes the call fail, so only whole surfaces of equal size are copied.
  if (!dest || !src || destRect || srcRect) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC sd, dd;
  src->GetDesc(&sd);
  dest->GetDesc(&dd);
  if (sd.Width != dd.Width || sd.Height != dd.Height) return D3DERR_INVALIDCALL;
  if (dd.Format != D3DFMT_A8R8G8B8 && dd.Format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
  D3DLOCKED_RECT sl;
  HRESULT hr = src->LockRect(&sl, nullptr, D3DLOCK_READONLY);
  if (D3DFailed(hr)) return hr;
  d3dx::Picture pic;
  pic.format = sd.Format;
  pic.width = int32_t(sd.Width);
  pic.height = int32_t(sd.Height);
  int32_t rows = d3dx::RowCount(pic.format, pic.height);
  size_t rowBytes = d3dx::RowPitch(pic.format, pic.width);
  pic.pitch = rowBytes;
  // A negative or too-short source pitch marks the copy as failed. The lock is still released
  // below before returning.
  bool ok = rowBytes != 0 && sl.Pitch >= 0 && size_t(sl.Pitch) >= rowBytes;
  if (ok) {
    pic.pixels.resize(rowBytes * size_t(rows));
    for (int32_t y = 0; y < rows; ++y)
      std::memcpy(pic.pixels.data() + size_t(y) * rowBytes, static_cast<const uint8_t*>(sl.pBits) + size_t(y) * size_t(sl.Pitch), rowBytes);
  }
  // The source is unlocked before conversion, so it stays locked only while its rows are copied
  // into pic.
  src->UnlockRect();
  d3dx::Picture conv;
  if (!ok || !ConvertFormat(pic, dd.Format, conv)) return D3DERR_INVALIDCALL;
  D3DLOCKED_RECT dl;
  hr = dest->LockRect(&dl, nullptr, 0);
  if (D3DFailed(hr)) return hr;
  CopyToLocked(conv, dl);
  // The destination is written whole by CopyToLocked, and the result of UnlockRect becomes the
  // call's result.
  return dest->UnlockRect();
}
