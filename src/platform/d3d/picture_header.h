#pragma once
// The size a picture file gives in its header, read without decoding the picture, so that a
// picture too large to take is refused before its pixels are made.
#include <cstddef>
#include <cstdint>

namespace d3dx {

enum class FileFormat { Unknown, Bmp, Jpg, Tga, Png, Dds };

// Width and height from the header of a PNG (IHDR), JPEG (the first frame header), BMP, TGA or
// DDS file of that kind; false when the header is cut short or the file gives no size before its
// picture data.
bool ReadHeaderSize(FileFormat kind, const uint8_t* data, size_t size, int64_t& width, int64_t& height);

}  // namespace d3dx
