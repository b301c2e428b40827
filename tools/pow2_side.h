#pragma once
// Textures are powers of two: a picture that is shown as a region of its texture is drawn at
// the top left of a canvas of such sides.

// The power of two at or above n.
inline int Pow2Side(int n) {
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}
