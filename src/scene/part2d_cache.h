#pragma once
// Pools of particle effects by file name. So far it supplies no effect: every caller runs
// without particles.
#include <cstdint>
#include <string>

namespace part2d {

class Part2D;

class Part2DCache {
 public:
  static Part2DCache& GetInstance();

  // A ready instance of the effect of that file, or null when none can be supplied.
  Part2D* Acquire(const std::string& fileName, int32_t count = 0, bool preloadOnly = false);
  // Gives back an instance taken with Acquire; the caller forgets the pointer.
  void Release(Part2D* instance);

 private:
  Part2DCache() = default;
  Part2DCache(const Part2DCache&) = delete;
  Part2DCache& operator=(const Part2DCache&) = delete;
};

}  // namespace part2d
