#pragma once
// Mouse pointers from Windows cursor files (".cur", and ".ani" with all their frames).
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

// The frames of a cursor and the order and time in which they show. A still cursor has one
// frame and one step.
struct AnimatedCursor {
  std::vector<CursorImage> frames;
  std::vector<int32_t> sequence;  // frame index of each step
  std::vector<float> durations;   // seconds of each step, never below one 60th
};

inline constexpr int32_t kMaxCursorFrames = 256;
inline constexpr int32_t kMaxCursorSteps = 1024;

// Decodes a cursor file in memory; false when it is not one this layer reads. An animated
// cursor gives the frame of its first step.
bool DecodeCursorFile(const uint8_t* data, size_t size, CursorImage& out);
// Decodes a cursor file with every frame: RIFF "ACON" with its "anih", "rate" and "seq "
// chunks, or a still ".cur"/".ico" as one step. Refused, why gets the reason where one is known
// (a PNG frame its decoder is not to read), else is left empty.
bool DecodeAnimatedCursor(const uint8_t* data, size_t size, AnimatedCursor& out, std::string* why = nullptr);
// A colour cursor of one image; null when it cannot be made.
SDL_Cursor* CreateColorCursor(const CursorImage& image);
// Loads a cursor file from disk; null when it cannot be loaded.
SDL_Cursor* LoadCursorFromFile(const std::string& path);

}  // namespace win
