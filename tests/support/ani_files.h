#pragma once
// Cursor files made in memory for the tests: a one-image ".cur" and RIFF "ACON" animations.
#include <cstdint>
#include <string>
#include <vector>

namespace testani {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
inline void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
inline void PutId(Bytes& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}

// A cursor file of one image (DIB or PNG bytes) of w x h with its hot spot at (1, 0).
inline Bytes MakeCurOf(const Bytes& image, uint8_t w, uint8_t h) {
  Bytes f;
  Put16(f, 0);
  Put16(f, 2);
  Put16(f, 1);
  f.insert(f.end(), {w, h, 0, 0});
  Put16(f, 1);
  Put16(f, 0);
  Put32(f, static_cast<uint32_t>(image.size()));
  Put32(f, 22);
  f.insert(f.end(), image.begin(), image.end());
  return f;
}

// A 2 x 2 32-bit cursor of one opaque colour (0xRRGGBB) with its hot spot at (1, 0).
inline Bytes MakeCur(uint32_t rgb) {
  Bytes dib;
  Put32(dib, 40);
  Put32(dib, 2);
  Put32(dib, 4);
  Put16(dib, 1);
  Put16(dib, 32);
  for (int i = 0; i < 6; ++i) Put32(dib, 0);
  for (int i = 0; i < 4; ++i) Put32(dib, 0xFF000000u | rgb);
  Put32(dib, 0);
  Put32(dib, 0);
  return MakeCurOf(dib, 2, 2);
}

struct AniSpec {
  std::vector<uint32_t> colours = {0xFF0000, 0x00FF00};  // one frame each
  bool header = true;
  uint32_t headerSteps = 0;  // 0: the sequence's length, else the frame count
  uint32_t headerRate = 10;
  uint32_t headerFlags = 1;
  std::vector<uint32_t> rates;     // empty: no "rate" chunk
  std::vector<uint32_t> sequence;  // empty: no "seq " chunk
};

// frameFile, when given, is the cursor file of every frame.
inline Bytes MakeAni(const AniSpec& s, const Bytes& frameFile = {}) {
  Bytes body;
  PutId(body, "ACON");
  if (s.header) {
    PutId(body, "anih");
    Put32(body, 36);
    Put32(body, 36);
    Put32(body, static_cast<uint32_t>(s.colours.size()));
    Put32(body, s.headerSteps ? s.headerSteps
                              : static_cast<uint32_t>(s.sequence.empty() ? s.colours.size() : s.sequence.size()));
    for (int i = 0; i < 4; ++i) Put32(body, 0);
    Put32(body, s.headerRate);
    Put32(body, s.headerFlags);
  }
  auto list = [&](const char* id, const std::vector<uint32_t>& v) {
    if (v.empty()) return;
    PutId(body, id);
    Put32(body, static_cast<uint32_t>(v.size() * 4));
    for (uint32_t x : v) Put32(body, x);
  };
  list("rate", s.rates);
  list("seq ", s.sequence);
  Bytes frames;
  PutId(frames, "fram");
  for (uint32_t c : s.colours) {
    const Bytes cur = frameFile.empty() ? MakeCur(c) : frameFile;
    PutId(frames, "icon");
    Put32(frames, static_cast<uint32_t>(cur.size()));
    frames.insert(frames.end(), cur.begin(), cur.end());
  }
  PutId(body, "LIST");
  Put32(body, static_cast<uint32_t>(frames.size()));
  body.insert(body.end(), frames.begin(), frames.end());
  Bytes out;
  PutId(out, "RIFF");
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

inline std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace testani
