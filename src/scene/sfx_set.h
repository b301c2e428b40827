#pragma once
// The base of full-screen effects drawn over a scene (drops, lightning).
#include <cstdint>

#include "foundation/math.h"

namespace vfx {

class SFXSet {
 public:
  explicit SFXSet(int32_t userValue) : m_UserValue(userValue) {}
  virtual ~SFXSet() = default;                                        // 0
  virtual void Render(const math::Vec2& scroll, float zoom) = 0;      // 1
  virtual void Update(float dt) = 0;                                  // 2

  int32_t m_UserValue;
};

}  // namespace vfx
