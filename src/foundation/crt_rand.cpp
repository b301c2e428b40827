#include "foundation/crt_rand.h"

#include <cstdint>

namespace {
uint32_t g_holdRand = 1u;
}

int CrtRand() {
  g_holdRand = g_holdRand * 214013u + 2531011u;
  return static_cast<int>((g_holdRand >> 16) & 0x7FFFu);
}

void CrtSrand(unsigned seed) { g_holdRand = seed; }
