/*
 * Tests the background-scene cache. Acquire lends a released scene of the same file when one is
 * waiting and otherwise loads a new one. Release queues a scene in its file's record, and lookups
 * ignore case. A file that fails to load keeps an invalid record, and LoadAll preloads one scene
 * per .lua file.
 */
#include "game/zav_bg_scene_cache.h"

#include <gtest/gtest.h>

#include "game/game_test_env.h"
#include "scene/bg_scene.h"
#include "support/log_capture.h"

namespace {

TEST(ZAVBGSceneCache, LendsReturnedScenesFirstInFirstOut) {
  gametest::Env env("scenecache");
  env.Write("backgrounds/fire.lua", "BGScene = { }");
  ZAVBGSceneCache cache;
  background::BGScene* a = cache.Acquire("backgrounds/fire.lua");
  background::BGScene* b = cache.Acquire("backgrounds/fire.lua");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // Nothing has been released yet, so each Acquire loads its own scene.
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetFileName(), "backgrounds/fire.lua");
  cache.Release(b);
  cache.Release(a);
  // Mixed case still finds the record, which now holds both returned scenes.
  SCENE_CACHE* record = cache.FindRecord("Backgrounds/Fire.lua");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->free.size(), 2u);
  // Names that differ only in case share the record.
  EXPECT_EQ(cache.Acquire("BACKGROUNDS/FIRE.LUA"), b);
  // b was released before a, so b is lent first and a second: first in, first out.
  EXPECT_EQ(cache.Acquire("backgrounds/fire.lua"), a);
  cache.Release(a);
  cache.Release(b);
  // Releasing null and acquiring an empty name must not crash.
  cache.Release(nullptr);
  EXPECT_EQ(cache.Acquire(""), nullptr);
}

TEST(ZAVBGSceneCache, AFileThatFailedIsNeverLoadedAgain) {
  gametest::Env env("scenefail");
  testenv::LogCapture log;
  ZAVBGSceneCache cache;
  EXPECT_EQ(cache.Acquire("backgrounds/late.lua"), nullptr);
  ASSERT_NE(cache.FindRecord("backgrounds/late.lua"), nullptr);
  EXPECT_FALSE(cache.FindRecord("backgrounds/late.lua")->valid);
  env.Write("backgrounds/late.lua", "BGScene = { }");
  // The file now exists, but the invalid record still yields null, and the single log line shows
  // no second load was tried.
  EXPECT_EQ(cache.Acquire("backgrounds/late.lua"), nullptr);
  EXPECT_EQ(log.Count("Unable to load Background backgrounds/late.lua"), 1);

  // A scene of a file the cache does not know (or no longer lends) is deleted, not kept.
  auto* stray = new background::BGScene;
  ASSERT_TRUE(stray->Load("backgrounds/late.lua"));
  cache.Release(stray);
  EXPECT_TRUE(cache.FindRecord("backgrounds/late.lua")->free.empty());
}

TEST(ZAVBGSceneCache, LoadAllFillsThePoolOnce) {
  gametest::Env env("sceneall");
  env.Write("backgrounds/a.lua", "BGScene = { }");
  env.Write("backgrounds/b.lua", "BGScene = { }");
  env.Write("backgrounds/notes.txt", "not a scene");
  ZAVBGSceneCache cache;
  cache.LoadAll();
  ASSERT_NE(cache.FindRecord("backgrounds/a.lua"), nullptr);
  ASSERT_NE(cache.FindRecord("backgrounds/b.lua"), nullptr);
  EXPECT_EQ(cache.FindRecord("backgrounds/a.lua")->free.size(), 1u);
  EXPECT_EQ(cache.FindRecord("backgrounds/notes.txt"), nullptr);
  cache.LoadAll();
  // The second LoadAll adds nothing to a record that already has its scene.
  EXPECT_EQ(cache.FindRecord("backgrounds/a.lua")->free.size(), 1u);
  background::BGScene* first = cache.FindRecord("backgrounds/b.lua")->free.front();
  EXPECT_EQ(cache.Acquire("backgrounds/b.lua"), first);
  cache.Release(first);
}

}  // namespace
