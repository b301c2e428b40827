#pragma once
// Render targets: textures the game draws into between Begin and End and then draws like a
// picture (bound with Bind). They register with the renderer, give their texture up before a
// device reset and make it again at the next Begin.
#include <cstdint>

struct PixelRect;

class ImageCache {
 public:
  virtual ~ImageCache() = default;                                     // 0
  virtual void Create(int32_t width, int32_t height, int32_t bitsPerPixel) = 0;  // 1
  virtual void Clear(uint32_t colour) = 0;                             // 2
  virtual bool Begin() = 0;                                            // 3
  virtual void End() = 0;                                              // 4
  virtual void Release() = 0;                                          // 5
  virtual void Recreate() = 0;                                         // 6
  virtual void Bind(uint32_t stage) = 0;                               // 7
  // Clears count rectangles of the target (whole pixels, ends excluded) between Begin and End.
  virtual void ClearRects(const PixelRect* rects, int32_t count, uint32_t colour) = 0;

  // Counts the textures made (Create, Recreate): a new one holds nothing drawn before.
  uint32_t GetCreations() const { return m_creations; }

 protected:
  uint32_t m_creations = 0;
};
