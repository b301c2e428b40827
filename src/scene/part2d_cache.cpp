/*
 * Keeps one record per effect file. CreateEntry loads a prototype once, Refill tops up its deque
 * of ready clones, Acquire hands out the front clone, and Release resets a returned one and
 * appends it. A file that fails to load keeps an invalid record, so it is not loaded again and
 * Acquire answers null for it. Release finds the record by the effect's own name, so that name
 * must match the key used in Acquire.
 */
#include "scene/part2d_cache.h"

#include <vector>

#include "foundation/file_list.h"
#include "foundation/log.h"
#include "foundation/vfs.h"

namespace part2d {

Part2DCache& Part2DCache::GetInstance() {
  static Part2DCache s_cache;
  return s_cache;
}

// The records' free copies go with the records; the set deletes them.
Part2DCache::~Part2DCache() = default;

Part2DCache::PART_CACHE* Part2DCache::CreateEntry(const std::string& fileName, int32_t count) {
  auto* record = new PART_CACHE();
  record->m_bValid = record->m_Prototype.Load(fileName);
  if (record->m_bValid) {
    record->m_PoolSize = count;
    // Fills the pool to its size; a count of 0 or less leaves the deque empty until Acquire asks
    // for at least one copy.
    Refill(*record, 0);
  } else {
    LOG_WARNING << "Attempt to cache invalid part2d file " << fileName << " ! ";
  }
  m_Records.Add(fileName, record);
  return record;
}

void Part2DCache::Refill(PART_CACHE& record, int32_t minimum) {
  // E.g. pool size 4 and minimum 1 give 4 copies; pool size 0 and minimum 1 give 1.
  const size_t target = static_cast<size_t>(std::max(minimum, record.m_PoolSize));
  while (record.m_Free.size() < target) record.m_Free.emplace_back(record.m_Prototype.Clone(nullptr));
}

Part2D* Part2DCache::Acquire(const std::string& fileName, int32_t count, bool preloadOnly) {
  PART_CACHE* record = m_Records.Find(fileName);
  if (!record) record = CreateEntry(fileName, count);
  if (!record->m_bValid) return nullptr;
  if (count > 0) record->m_PoolSize = count;
  if (record->m_Free.empty()) Refill(*record, 1);
  if (preloadOnly) return nullptr;
  Part2D* effect = record->m_Free.front().release();
  record->m_Free.pop_front();
  return effect;
}

void Part2DCache::Release(Part2D* instance) {
  if (!instance) return;
  PART_CACHE* record = m_Records.Find(instance->GetName());
  if (!record || !record->m_bValid) {
    delete instance;
    return;
  }
  instance->ClearParticles();
  for (PartGroup* g : instance->m_Groups) g->m_GenAccum = 0.0f;
  record->m_Free.emplace_back(instance);
}

void Part2DCache::Preload(const std::string& folder, int32_t count) {
  std::vector<std::string> names;
  if (vfs::FileSystem::GetInstance().ListFiles(names, folder, "p2d") > 0) {
    for (const std::string& name : names) Acquire(name, count, true);
    return;
  }
  script::FileList list;
  list.Build(folder + "/*.p2d");
  for (int i = 0; i < list.GetFileC(); ++i) Acquire(list.GetFileName(i), count, true);
}

}  // namespace part2d
