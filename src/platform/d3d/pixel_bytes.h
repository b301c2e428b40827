#pragma once
// Byte buffers for pixels that are sized and then written whole.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace d3dx {

// Leaves the elements it makes uninitialised when given no value: a picture's bytes are sized and
// then written whole, so zeroing them first is work thrown away.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

// The bytes of one level of pixels; resize leaves new bytes unset (assign and insert set them).
using PixelBytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

}  // namespace d3dx
