/*
 * Keeps one record per scene file holding the scenes given back. Acquire hands out the first of
 * them before loading a new one, and Release resets a scene and queues it again.
 */
#include "game/zav_bg_scene_cache.h"

#include <vector>

#include "foundation/file_list.h"
#include "foundation/vfs.h"
#include "scene/bg_scene.h"

// Only pooled scenes are deleted; scenes out on loan stay with their borrowers.
SCENE_CACHE::~SCENE_CACHE() {
  for (background::BGScene* scene : free) delete scene;
}

ZAVBGSceneCache& ZAVBGSceneCache::GetInstance() {
  static ZAVBGSceneCache instance;
  return instance;
}

ZAVBGSceneCache::ZAVBGSceneCache() = default;

ZAVBGSceneCache::~ZAVBGSceneCache() = default;

background::BGScene* ZAVBGSceneCache::Acquire(const std::string& fileName) {
  if (fileName.empty()) return nullptr;
  SCENE_CACHE* record = m_records.Find(fileName);
  if (!record) {
    record = new SCENE_CACHE;
    record->name = fileName;
    m_records.Add(fileName, record);
  }
  if (!record->valid) return nullptr;
  if (!record->free.empty()) {
    background::BGScene* scene = record->free.front();
    record->free.pop_front();
    return scene;
  }
  auto* scene = new background::BGScene;
  // Only a fresh load sets validity, so a single failure disables the file for good.
  record->valid = scene->Load(fileName);
  if (record->valid) return scene;
  delete scene;
  return nullptr;
}

void ZAVBGSceneCache::Release(background::BGScene* scene) {
  if (!scene) return;
  // The record is found by the scene's own file name.
  SCENE_CACHE* record = m_records.Find(scene->GetFileName());
  if (record && record->valid) {
    scene->Reset();
    record->free.push_back(scene);
    return;
  }
  delete scene;
}

void ZAVBGSceneCache::LoadAll() {
  // Runs once, since any existing record skips it. Release(Acquire(name)) loads each file and
  // pools the scene, leaving one ready scene per file. A failed file keeps an invalid record, and
  // Release of null does nothing.
  if (!m_records.Empty()) return;
  std::vector<std::string> names;
  vfs::FileSystem::GetInstance().ListFiles(names, "backgrounds", "lua");
  // The script file list is tried only when the virtual file system lists no files.
  if (names.empty()) {
    script::FileList list;
    list.Build("backgrounds/*.lua");
    for (int i = 0; i < list.GetFileC(); ++i) names.push_back(list.GetFileName(i));
  }
  for (const std::string& name : names) Release(Acquire(name));
}
