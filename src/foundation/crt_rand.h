#pragma once
// The C runtime's generator, the same on every machine: x = x * 214013 + 2531011, result bits 16..30.
#include <cstddef>
#include <cstdint>

namespace util {
constexpr int kCrtRandMax = 32767;
}

// 0..32767.
int CrtRand();
void CrtSrand(unsigned seed);

// The sum of the weights, kept within the int range whatever a data file gives.
int32_t SumWeights(const int32_t* weights, size_t count);
// r = CrtRand() % total; the first index at which r falls below the running sum of the weights
// of 1 or more; -1, with no number drawn, when total is below 1; -1 when no index is reached.
int32_t DrawWeighted(const int32_t* weights, size_t count, int32_t total);
