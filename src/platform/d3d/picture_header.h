#pragma once
// The size a picture file gives in its header, read without decoding the picture, so that a
// picture too large to take is refused before its pixels are made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3dx {

enum class FileFormat { Unknown, Bmp, Jpg, Tga, Png, Dds };

// Width and height from the header of a PNG (IHDR), JPEG (the first frame header), BMP, TGA or
// DDS file of that kind; false when the header is cut short or the file gives no size before its
// picture data.
bool ReadHeaderSize(FileFormat kind, const uint8_t* data, size_t size, int64_t& width, int64_t& height);

// The PNG file as its decoder is to read it: the signature, the critical chunks (IHDR, PLTE,
// IDAT, IEND and any it does not know, for which it refuses the file) and the first tRNS, in the
// file's order. False with the reason when a chunk runs past the end of the file or no IEND
// comes: the decoder reads on past the end of a cut file as though bytes were there and can loop
// on them for good. The chunks left out are ones the decoder would only skip, warning on
// standard error for each damaged one.
bool PngDecoderChunks(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& why);

}  // namespace d3dx
