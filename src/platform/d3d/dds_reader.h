#pragma once
// Reader for DDS picture files (DXT1/3/5 and the common uncompressed forms),
// and the CPU decoder for DXT blocks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/pixel_bytes.h"

namespace d3dx {

constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}

// Pixel formats, numbered as Direct3D 8 numbers them.
enum PixelFormat : uint32_t {
  kFmtUnknown = 0,
  kFmtR8G8B8 = 20,
  kFmtA8R8G8B8 = 21,
  kFmtX8R8G8B8 = 22,
  kFmtR5G6B5 = 23,
  kFmtX1R5G5B5 = 24,
  kFmtA1R5G5B5 = 25,
  kFmtA4R4G4B4 = 26,
  kFmtDXT1 = MakeFourCC('D', 'X', 'T', '1'),
  kFmtDXT2 = MakeFourCC('D', 'X', 'T', '2'),
  kFmtDXT3 = MakeFourCC('D', 'X', 'T', '3'),
  kFmtDXT4 = MakeFourCC('D', 'X', 'T', '4'),
  kFmtDXT5 = MakeFourCC('D', 'X', 'T', '5'),
};

bool IsDxtFormat(uint32_t format);        // DXT1 to DXT5
uint32_t BytesPerPixel(uint32_t format);  // 0 for DXT and unknown formats
// Bytes of one row (one row of 4 x 4 blocks for DXT) and of a whole level; 0 for unknown formats.
size_t RowPitch(uint32_t format, int32_t width);
size_t LevelSize(uint32_t format, int32_t width, int32_t height);
// Rows of a level as laid out in memory: height, or block rows for DXT.
int32_t RowCount(uint32_t format, int32_t height);

// Largest side accepted from a picture file. Decoding the largest picture allowed takes at most
// half of what all pictures share (kPictureBudgetBytes), so that it loads beside the others.
constexpr int32_t kMaxPictureSide = 4096;

// The top level (and the six faces of a cube map) of a DDS file, rows packed.
struct DdsImage {
  uint32_t format = kFmtUnknown;
  int32_t width = 0;
  int32_t height = 0;
  bool isCubeMap = false;
  std::vector<PixelBytes> faces;  // one for a plain texture, six for a cube map
};

// True when the data starts with the DDS magic "DDS ".
bool IsDds(const uint8_t* data, size_t size);
// True when the data is a DDS file whose cube-map capability bit (0x200 of the word at 112) is set.
bool IsDdsCubeMap(const uint8_t* data, size_t size);

// Reads the top level of a DDS file. False, with a short reason in error, when the file is
// damaged or in a form not supported. Every size is checked against the bytes there.
bool ReadDds(const uint8_t* data, size_t size, DdsImage& out, std::string* error);

// Decodes DXT1, DXT3 or DXT5 blocks into 0xAARRGGBB pixels. blocks holds
// ceil(height / 4) rows of blockPitch bytes; out holds height rows of outPitch pixels.
// False for other formats.
bool DecodeDxt(uint32_t format, const uint8_t* blocks, size_t blockPitch, int32_t width, int32_t height,
               uint32_t* out, size_t outPitch);

}  // namespace d3dx
