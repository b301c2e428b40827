#include "scene/part2d_cache.h"

#include "scene/part2d.h"

namespace part2d {

Part2DCache& Part2DCache::GetInstance() {
  static Part2DCache s_cache;
  return s_cache;
}

Part2D* Part2DCache::Acquire(const std::string&, int32_t, bool) { return nullptr; }

// No pool holds it: the instance is deleted.
void Part2DCache::Release(Part2D* instance) { delete instance; }

}  // namespace part2d
