/*
 * Reads the width and height a PNG, JPEG, BMP, TGA or DDS header gives, without decoding, and cuts
 * a PNG down to the chunks its decoder needs. ReadHeaderSize dispatches on the caller's FileFormat
 * to one reader per kind, each checking only that the bytes it reads are present. PngDecoderChunks
 * walks the chunk list, copying kept chunks to out and failing when a chunk overruns the file or
 * no IEND comes.
 */
#include "platform/d3d/picture_header.h"

#include <cstring>

#include "foundation/little_endian.h"

namespace d3dx {

namespace {

uint32_t GetBE16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t GetBE32(const uint8_t* p) { return (GetBE16(p) << 16) | GetBE16(p + 2); }

bool PngSize(const uint8_t* data, size_t size, int64_t& width, int64_t& height) {
  // The signature, then IHDR as the first chunk.
  if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
  // IHDR's big-endian width and height follow the 8-byte signature, the chunk length and the type.
  width = GetBE32(data + 16);
  height = GetBE32(data + 20);
  return true;
}

// Markers are found as the JPEG decoder finds them: bytes up to a 0xFF are skipped, so are
// repeated 0xFF, and a 0xFF 0x00 pair is no marker.
bool JpegSize(const uint8_t* data, size_t size, int64_t& width, int64_t& height) {
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return false;
  size_t pos = 2;
  for (;;) {
    while (pos < size && data[pos] != 0xFF) ++pos;
    while (pos < size && data[pos] == 0xFF) ++pos;
    if (pos >= size) return false;
    const uint8_t marker = data[pos++];
    // Standalone markers carry no length field, so the search resumes at the next byte.
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no segment
    if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return false;  // no frame header before the picture data
    if (pos + 2 > size) return false;
    // The length counts its own two bytes, so pos + length lands on the next marker.
    const size_t length = GetBE16(data + pos);
    // 0xC4, 0xC8 and 0xCC fall in the start-of-frame range but are not frame headers.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 8 || pos + 7 > size) return false;
      // After the length (2 bytes) and sample precision (1 byte) come height, then width,
      // big-endian.
      height = GetBE16(data + pos + 3);
      width = GetBE16(data + pos + 5);
      return true;
    }
    if (length < 2) return false;
    pos += length;
  }
}

bool BmpSize(const uint8_t* data, size_t size, int64_t& width, int64_t& height) {
  if (size < 18) return false;
  const uint32_t header = util::GetLE32(data + 14);
  // A header size of 12 is the core header with 16-bit sides; larger headers have signed 32-bit
  // sides.
  if (header == 12) {
    if (size < 22) return false;
    width = util::GetLE16(data + 18);
    height = util::GetLE16(data + 20);
    return true;
  }
  if (size < 26) return false;
  width = static_cast<int32_t>(util::GetLE32(data + 18));
  height = static_cast<int32_t>(util::GetLE32(data + 22));
  if (height < 0) height = -height;  // rows stored top first
  return true;
}

bool TgaSize(const uint8_t* data, size_t size, int64_t& width, int64_t& height) {
  if (size < 18) return false;
  width = util::GetLE16(data + 12);
  height = util::GetLE16(data + 14);
  return true;
}

bool ChunkIs(const uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool DdsSize(const uint8_t* data, size_t size, int64_t& width, int64_t& height) {
  if (size < 20) return false;
  height = util::GetLE32(data + 12);
  width = util::GetLE32(data + 16);
  return true;
}

}  // namespace

bool PngDecoderChunks(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& why) {
  out.clear();
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) return why = "no PNG signature", false;
  out.assign(data, data + 8);
  bool transparency = false;
  for (size_t pos = 8;;) {
    // pos never passes size, so size - pos cannot wrap.
    if (size - pos < 8) return why = "PNG file cut short: no IEND chunk", false;
    const uint32_t length = GetBE32(data + pos);
    const uint8_t* type = data + pos + 4;
    if (length > 0x7FFFFFFFu) return why = "PNG chunk length out of range", false;
    // Length, type and CRC add 12 bytes to the data: an IEND of length 0 takes exactly 12.
    const size_t whole = size_t(length) + 12;
    if (size - pos < whole) return why = "PNG file cut short inside a chunk", false;
    bool keep = (type[0] & 0x20) == 0;  // critical: the decoder refuses the file for one it does not know
    // Only the first tRNS is kept; later ones are dropped like other ancillary chunks.
    if (ChunkIs(type, "tRNS") && !transparency) keep = transparency = true;
    if (keep) out.insert(out.end(), data + pos, data + pos + whole);
    if (ChunkIs(type, "IEND")) return true;
    pos += whole;
  }
}

bool ReadHeaderSize(FileFormat kind, const uint8_t* data, size_t size, int64_t& width, int64_t& height) {
  if (!data) return false;
  switch (kind) {
    case FileFormat::Png: return PngSize(data, size, width, height);
    case FileFormat::Jpg: return JpegSize(data, size, width, height);
    case FileFormat::Bmp: return BmpSize(data, size, width, height);
    case FileFormat::Tga: return TgaSize(data, size, width, height);
    case FileFormat::Dds: return DdsSize(data, size, width, height);
    default: return false;
  }
}

}  // namespace d3dx
