#pragma once
// Pools of particle effects by file name: one prototype loaded once per file and ready copies of
// it, lent by Acquire and given back with Release, so that starting an effect in play reads no
// file and allocates nothing.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "foundation/named_set.h"
#include "scene/part2d.h"

namespace part2d {

class Part2DCache {
 public:
  struct PART_CACHE {
    Part2D m_Prototype;  // never lent out
    int32_t m_PoolSize = 0;
    std::deque<std::unique_ptr<Part2D>> m_Free;  // lent from the front, returned to the back
    bool m_bValid = false;
  };

  static Part2DCache& GetInstance();
  virtual ~Part2DCache();

  // A ready copy of the effect of that file (case ignored); null for a file that did not load,
  // and always null in preload-only mode. A count above 0 sets the file's pool size.
  Part2D* Acquire(const std::string& fileName, int32_t count = 0, bool preloadOnly = false);
  // Takes a copy back (particles cleared, emission timers reset), or deletes an effect of an
  // unknown or invalid file. Null is ignored.
  void Release(Part2D* instance);
  // Every ".p2d" file of the folder, from the archives or else from the disk.
  void Preload(const std::string& folder, int32_t count);

  // The record of a file, or null when it was never asked for.
  const PART_CACHE* Find(const std::string& fileName) const { return m_Records.Find(fileName); }

 private:
  Part2DCache() = default;
  Part2DCache(const Part2DCache&) = delete;
  Part2DCache& operator=(const Part2DCache&) = delete;

  PART_CACHE* CreateEntry(const std::string& fileName, int32_t count);
  static void Refill(PART_CACHE& record, int32_t minimum);

  num::NamedSet<PART_CACHE*> m_Records;
};

}  // namespace part2d
