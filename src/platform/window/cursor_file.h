#pragma once
// Mouse pointers from Windows cursor files (".cur", and the first frame of ".ani").
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Cursor;

namespace win {

struct CursorImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// Decodes a cursor file in memory; false when it is not one this layer reads.
bool DecodeCursorFile(const uint8_t* data, size_t size, CursorImage& out);
// Loads a cursor file from disk; null when it cannot be loaded.
SDL_Cursor* LoadCursorFromFile(const std::string& path);

}  // namespace win
