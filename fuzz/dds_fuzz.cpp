// DDS reader: any input either fails cleanly or yields a level that pads and decodes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3d/d3dx_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  d3dx::DdsImage dds;
  std::string error;
  d3dx::IsDdsCubeMap(data, size);
  if (!d3dx::ReadDds(data, size, dds, &error)) return 0;
  d3dx::Picture pic;
  if (!d3dx::DecodePicture(data, size, pic, &error)) return 0;
  // Keep the work small: the sizes are bounded by the file, padding may grow them.
  if (size_t(pic.width) * size_t(pic.height) > (1u << 20)) return 0;
  d3dx::Picture padded;
  if (!d3dx::PadToPow2(pic, padded)) __builtin_trap();
  std::vector<uint32_t> argb;
  d3dx::ToArgb(padded, argb);
  return 0;
}
