#pragma once
// The C runtime's generator, the same on every machine: x = x * 214013 + 2531011, result bits 16..30.
namespace util {
constexpr int kCrtRandMax = 32767;
}

// 0..32767.
int CrtRand();
void CrtSrand(unsigned seed);
