#pragma once
// Picture helpers of the D3DX kind: decoding picture files (PNG, JPEG, TGA and BMP through
// SDL2_image, DDS with our own reader) into the top level of a texture, padding to
// power-of-two sizes and pixel conversion.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/d3d8.h"
#include "platform/d3d/dds_reader.h"
#include "platform/d3d/picture_header.h"

namespace d3dx {

// One level of pixels in one of the texture formats; rows of pitch bytes (block rows for DXT).
struct Picture {
  uint32_t format = kFmtUnknown;
  int32_t width = 0;
  int32_t height = 0;
  size_t pitch = 0;
  PixelBytes pixels;
  FileFormat fileFormat = FileFormat::Unknown;
};

// Decodes a picture file held in memory. The format follows the file: pictures with alpha
// become A8R8G8B8, without alpha X8R8G8B8 (padding byte 0xFF), 15/16-bit TGA A1R5G5B5,
// DDS keeps its own format (DXT stays compressed). Cube maps are refused here, and so is a
// picture whose header gives a side above kMaxPictureSide, before it is decoded.
// False with a short reason in error when the data is damaged or of an unknown kind.
bool DecodePicture(const uint8_t* data, size_t size, Picture& out, std::string* error);

// The kind of a picture file as its first bytes tell it (a file of no known kind counts as TGA);
// Unknown for no data.
FileFormat PictureKind(const uint8_t* data, size_t size);

// What decoding a picture file into a texture takes, from the size its header gives and before
// any pixel is decoded, four bytes a texel of the top level padded to powers of two: at its peak
// three copies (the decoded picture, its conversion or padding, the texture), of which the
// texture's one stays; six times both for a cube map.
struct DecodeBytes {
  uint64_t peak = 0;
  uint64_t resident = 0;
};
inline constexpr uint64_t kDecodeCopies = 3;
constexpr DecodeBytes DecodeBytesOf(uint32_t paddedWidth, uint32_t paddedHeight, uint32_t faces) {
  const uint64_t resident = uint64_t(paddedWidth) * paddedHeight * 4 * faces;
  return {resident * kDecodeCopies, resident};
}
// The same for a picture file. False when the header gives no size or a side above
// kMaxPictureSide (DecodePicture refuses those itself).
bool PeakDecodeBytes(const uint8_t* data, size_t size, DecodeBytes& bytes);

// The smallest power of two at least n (1 for n <= 1).
uint32_t NextPow2(uint32_t n);
bool IsPow2(uint32_t n);

// The picture placed at the top left of a width x height level, the rest zero.
// width and height must be at least the picture's; DXT pictures are placed in whole blocks.
bool PlaceTopLeft(const Picture& in, int32_t width, int32_t height, Picture& out);
// The same at the next power-of-two size of each side. Given a picture to use up, one already
// of power-of-two sides with packed rows is moved over as it is.
bool PadToPow2(const Picture& in, Picture& out);
bool PadToPow2(Picture&& in, Picture& out);

// The side of the square texture used on devices that take only square textures, from the
// larger side m: above 512 gives 512, 257..512 gives 256, 129..256 128, 65..128 64, else 32.
int32_t SquareTextureSide(int32_t width, int32_t height);

// Point-sampled copy at a new size; DXT pictures come out as A8R8G8B8.
bool ScalePoint(const Picture& in, int32_t width, int32_t height, Picture& out);

// The picture as 0xAARRGGBB pixels, width x height packed rows. A8R8G8B8, X8R8G8B8 and
// DXT1/3/5 are supported; other formats give false.
bool ToArgb(const Picture& in, std::vector<uint32_t>& out);

}  // namespace d3dx

// ---- the D3DX calls made on picture files -----------------------------------------------------

constexpr HRESULT D3DXERR_INVALIDDATA = MakeD3DError(2905);
constexpr uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr uint32_t D3DX_FILTER_NONE = 1;
constexpr uint32_t D3DX_FILTER_POINT = 2;
constexpr uint32_t D3DX_FILTER_LINEAR = 3;

enum D3DXIMAGE_FILEFORMAT : uint32_t {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
};

struct D3DXIMAGE_INFO {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t Depth = 1;
  uint32_t MipLevels = 1;
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  D3DRESOURCETYPE ResourceType = D3DRTYPE_TEXTURE;
  D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_BMP;
};

// A texture from a picture file in memory. width/height D3DX_DEFAULT: the picture's size rounded
// up to powers of two, the picture at the top left and the rest zero; other sizes: the picture
// point-sampled to that size. format D3DFMT_UNKNOWN keeps the file's format. Only one level is
// made; the mip filter and colour key are not used (the engine passes none). info gets the
// picture's own size and format. A damaged file gives D3DXERR_INVALIDDATA.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, uint32_t size,
                                            uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                                            D3DFORMAT format, D3DPOOL pool, uint32_t filter, uint32_t mipFilter,
                                            uint32_t colourKey, D3DXIMAGE_INFO* info, void* palette,
                                            IDirect3DTexture8** texture);

namespace d3dx {

// The two steps of D3DXCreateTextureFromFileInMemoryEx, for callers that look at the pixels in
// between: the level it makes from the file (sizes, format and info as it takes and fills them;
// its result on failure, with the reason in error when the file is refused), and a one-level
// texture holding a level.
HRESULT DecodeTextureLevel(const void* data, uint32_t size, uint32_t width, uint32_t height, D3DFORMAT format,
                           D3DXIMAGE_INFO* info, Picture& level, std::string* error = nullptr);
HRESULT CreateTextureFromLevel(IDirect3DDevice8* device, const Picture& level, uint32_t usage, D3DPOOL pool,
                               IDirect3DTexture8** texture);

}  // namespace d3dx

// A cube texture from a DDS cube map in memory (top level of each face).
HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice8* device, const void* data, uint32_t size,
                                              IDirect3DCubeTexture8** texture);

// Copies src into dest, converting the pixels: A8R8G8B8, X8R8G8B8 and DXT1/3/5 sources into an
// A8R8G8B8 or X8R8G8B8 destination of the same size (rectangles, palettes, filter and colour key
// are not supported: the engine passes none).
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* dest, const void* destPalette, const D3DRECT* destRect,
                                   IDirect3DSurface8* src, const void* srcPalette, const D3DRECT* srcRect,
                                   uint32_t filter, uint32_t colourKey);

// Copies a picture into a locked level whose rows are pitch bytes apart.
void CopyToLocked(const d3dx::Picture& pic, const D3DLOCKED_RECT& locked);
