#pragma once
// The process-wide pool of animated background scenes by file name: a room item borrows a
// scene and gives it back; the next borrower of that file gets the scene given back first.
#include <deque>
#include <string>

#include "foundation/named_set.h"

namespace background {
class BGScene;
}

struct SCENE_CACHE {
  std::string name;                       // the file name as asked for; the set's key
  std::deque<background::BGScene*> free;  // loaded scenes not lent out, owned
  bool valid = true;                      // false once a load of the file failed

  ~SCENE_CACHE();
};

class ZAVBGSceneCache {
 public:
  static ZAVBGSceneCache& GetInstance();

  ZAVBGSceneCache();
  ~ZAVBGSceneCache();
  ZAVBGSceneCache(const ZAVBGSceneCache&) = delete;
  ZAVBGSceneCache& operator=(const ZAVBGSceneCache&) = delete;

  // A scene of that file, owned by the caller until Release; null for an empty name or a file
  // that does not load (which is never tried again).
  background::BGScene* Acquire(const std::string& fileName);
  // Takes a scene back (reset, at the end of its file's free list), or deletes it when its file
  // has no valid record.
  void Release(background::BGScene* scene);
  // Loads every scene file of "backgrounds" once, into the free lists.
  void LoadAll();

  // The record of a file, or null.
  SCENE_CACHE* FindRecord(const std::string& fileName) const { return m_records.Find(fileName); }

 private:
  num::NamedSet<SCENE_CACHE*> m_records;
};
