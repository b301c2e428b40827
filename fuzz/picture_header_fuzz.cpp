// Picture headers and the PNG chunks handed to the decoder: any input gives a size or a refusal,
// the chunks taken lie within the input, and small pictures decode or fail cleanly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/d3dx_image.h"
#include "platform/d3d/picture_header.h"

namespace {

// The kind the decoder is likely to take the bytes for, to bound the work on each input.
d3dx::FileFormat LikelyKind(const uint8_t* data, size_t size) {
  if (size >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return d3dx::FileFormat::Png;
  if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) return d3dx::FileFormat::Jpg;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return d3dx::FileFormat::Bmp;
  return d3dx::FileFormat::Tga;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const d3dx::FileFormat likely = LikelyKind(data, size);
  int64_t likelyWidth = 0, likelyHeight = 0;
  for (d3dx::FileFormat kind : {d3dx::FileFormat::Png, d3dx::FileFormat::Jpg, d3dx::FileFormat::Bmp, d3dx::FileFormat::Tga}) {
    int64_t width = 0, height = 0;
    if (d3dx::ReadHeaderSize(kind, data, size, width, height) && kind == likely) {
      likelyWidth = width;
      likelyHeight = height;
    }
  }
  std::vector<uint8_t> png;
  std::string why;
  if (d3dx::PngDecoderChunks(data, size, png, why) && (png.size() > size || png.size() < 8 + 12)) __builtin_trap();
  // Keep the work small: only pictures of a few hundred pixels a side are decoded.
  if (likelyWidth > 256 || likelyHeight > 256) return 0;
  d3dx::Picture pic;
  if (d3dx::DecodePicture(data, size, pic, &why) && (pic.width <= 0 || pic.height <= 0)) __builtin_trap();
  return 0;
}
