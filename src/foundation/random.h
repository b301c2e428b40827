#pragma once
// The Mersenne Twister (MT19937) with this program's seeding.
#include <cstdint>

#include "foundation/math.h"

namespace math {

class Random {
 public:
  static constexpr int kStateSize = 624;

  // Seeded with the current calendar time in seconds.
  Random();
  explicit Random(uint32_t seed);
  // The shared generator, seeded from the clock on first use.
  static Random& GetInstance();

  void Seed(uint32_t seed);
  uint32_t Next();
  // An integer in the closed range between a and b, in either order.
  int32_t RandInt(int32_t a, int32_t b);
  // In [0, 1).
  float RandFloat01() { return UnitFromWord(Next()); }
  // word x 2^-32 in single precision, kept below 1.
  static float UnitFromWord(uint32_t word);
  // Between a and b, in either order.
  float RandFloat(float a, float b);
  Vec2 RandVec2(float a, float b);
  Vec2 RandVec2InBox(const Vec2& p, const Vec2& q);

 private:
  void Regenerate();

  uint32_t m_state[kStateSize];
  int m_next = 0;
  int m_left = -1;  // -1: never seeded
};

}  // namespace math
