/*
 * Implements a Mersenne Twister. Seed fills the 624-word state from the seed, and Regenerate
 * twists the whole state in place once every word has been used. Next tempers one state word per
 * call. The range helpers turn those words into integers, floats and vectors.
 */
#include "foundation/random.h"

#include <ctime>

namespace math {

namespace {
constexpr int kShift = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7FFFFFFFu;
}  // namespace

Random::Random() { Seed(static_cast<uint32_t>(std::time(nullptr))); }

Random::Random(uint32_t seed) { Seed(seed); }

Random& Random::GetInstance() {
  static Random instance;
  return instance;
}

void Random::Seed(uint32_t seed) {
  // OR-ing in 1 keeps every product odd and so never zero. As a result, seeds that differ only in
  // the lowest bit give the same stream.
  uint32_t x = seed | 1u;
  m_state[0] = x;
  for (int i = 1; i < kStateSize; ++i) m_state[i] = m_state[i - 1] * 69069u;
  m_next = 0;
  // m_left of 0 makes the first Next regenerate before it reads a word.
  m_left = 0;
}

void Random::Regenerate() {
  int i = 0;
  for (; i < kStateSize - kShift; ++i) {
    uint32_t y = (m_state[i] & kUpper) | (m_state[i + 1] & kLower);
    m_state[i] = m_state[i + kShift] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
  }
  for (; i < kStateSize - 1; ++i) {
    uint32_t y = (m_state[i] & kUpper) | (m_state[i + 1] & kLower);
    m_state[i] = m_state[i + kShift - kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
  }
  uint32_t y = (m_state[kStateSize - 1] & kUpper) | (m_state[0] & kLower);
  m_state[kStateSize - 1] = m_state[kShift - 1] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
  m_next = 0;
  m_left = kStateSize;
}

uint32_t Random::Next() {
  // A generator whose m_left is still -1 seeds itself with 4357 first.
  if (m_left < 0) Seed(4357u);
  if (m_left == 0) Regenerate();
  uint32_t y = m_state[m_next++];
  --m_left;
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

int32_t Random::RandInt(int32_t a, int32_t b) {
  if (a == b) return a;
  int32_t lo = a < b ? a : b;
  int32_t hi = a < b ? b : a;
  // Unsigned subtraction gives the width without overflow. For a = -2 and b = 3, span is 5, and r
  // % 6 added to lo covers -2 through 3.
  uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo);
  uint32_t r = Next();
  // The full 32-bit range has 2^32 values: every word is a result.
  if (span != 0xFFFFFFFFu) r %= span + 1u;
  return static_cast<int32_t>(static_cast<uint32_t>(lo) + r);
}

float Random::UnitFromWord(uint32_t word) {
  float f = static_cast<float>(static_cast<double>(word) * (1.0 / 4294967296.0));
  // Words near 2^32 would round up to 1 in single precision.
  return f < 1.0f ? f : 0.99999994f;
}

float Random::RandFloat(float a, float b) {
  if (a == b) return a;
  float lo = a < b ? a : b;
  float hi = a < b ? b : a;
  float v = lo + RandFloat01() * (hi - lo);
  // Rounding in lo + u * (hi - lo) can step past an end, so the clamps keep the result within [lo,
  // hi].
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

Vec2 Random::RandVec2(float a, float b) {
  // y is drawn before x, and that fixes which word of the stream each coordinate takes.
  float y = RandFloat(a, b);
  float x = RandFloat(a, b);
  return Vec2(x, y);
}

Vec2 Random::RandVec2InBox(const Vec2& p, const Vec2& q) {
  float y = RandFloat(p.y, q.y);
  float x = RandFloat(p.x, q.x);
  return Vec2(x, y);
}

}  // namespace math
