#pragma once
// Small sound files made in memory for the audio tests.
#include <cmath>
#include <cstdint>
#include <string>

namespace testaudio {

inline void PutU16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void PutU32(std::string& s, uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}

// 16-bit mono PCM WAV of a sine tone.
inline std::string MakeWav(float seconds, float frequency = 440.0f, int rate = 22050) {
  uint32_t frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  std::string s = "RIFF";
  PutU32(s, 36 + frames * 2);
  s += "WAVEfmt ";
  PutU32(s, 16);
  PutU16(s, 1);
  PutU16(s, 1);
  PutU32(s, static_cast<uint32_t>(rate));
  PutU32(s, static_cast<uint32_t>(rate) * 2);
  PutU16(s, 2);
  PutU16(s, 16);
  s += "data";
  PutU32(s, frames * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    double v = std::sin(2.0 * 3.14159265358979 * frequency * i / rate) * 12000.0;
    PutU16(s, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return s;
}

// A four-channel tracker module: one looped square-wave instrument, one pattern with a note.
inline std::string MakeMod() {
  std::string s(20, '\0');
  s.replace(0, 4, "test");
  const uint32_t words = 32;  // sample length in 16-bit words
  for (int i = 0; i < 31; ++i) {
    std::string h(30, '\0');
    if (i == 0) {
      h[22] = static_cast<char>(words >> 8);
      h[23] = static_cast<char>(words & 0xFF);
      h[25] = 64;  // volume
      h[28] = static_cast<char>(words >> 8);  // repeat length: the whole sample
      h[29] = static_cast<char>(words & 0xFF);
    } else {
      h[29] = 1;
    }
    s += h;
  }
  s += static_cast<char>(1);    // song length
  s += static_cast<char>(127);  // restart
  s += std::string(128, '\0');  // order: pattern 0
  s += "M.K.";
  std::string pattern(64 * 4 * 4, '\0');
  const uint32_t period = 428;
  pattern[0] = static_cast<char>((period >> 8) & 0x0F);  // sample 1: high nibble 0
  pattern[1] = static_cast<char>(period & 0xFF);
  pattern[2] = static_cast<char>(1 << 4);
  s += pattern;
  for (uint32_t i = 0; i < words * 2; ++i) s += static_cast<char>(i < words ? 100 : -100);
  return s;
}

}  // namespace testaudio
