/*
 * Steps one shared linear congruential state, which CrtSrand resets, and builds weighted picks on
 * it: SumWeights gives the clamped total that DrawWeighted takes to turn one CrtRand value into an
 * index.
 */
#include "foundation/crt_rand.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {
uint32_t g_holdRand = 1u;
}

int CrtRand() {
  g_holdRand = g_holdRand * 214013u + 2531011u;
  return static_cast<int>((g_holdRand >> 16) & 0x7FFFu);
}

void CrtSrand(unsigned seed) { g_holdRand = seed; }

int32_t SumWeights(const int32_t* weights, size_t count) {
  int64_t total = 0;
  for (size_t i = 0; i < count; ++i) total += weights[i];
  return static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t DrawWeighted(const int32_t* weights, size_t count, int32_t total) {
  if (total < 1) return -1;
  // Example: weights {2, 0, 3} and total 5 with r = 3: the sum reaches 2 at index 0, index 1 is
  // skipped, and the sum reaches 5 at index 2, so 2 is returned.
  const int32_t r = CrtRand() % total;
  int64_t sum = 0;
  for (size_t i = 0; i < count; ++i) {
    if (weights[i] < 1) continue;
    sum += weights[i];
    if (r < sum) return static_cast<int32_t>(i);
  }
  return -1;
}
