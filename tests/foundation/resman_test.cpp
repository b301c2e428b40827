/*
 * Tests res::ResMan, the process-wide resource manager. It picks a creator function by a path's
 * extension, builds the resource, reads its file and keeps it in a list keyed by a lower-cased
 * name. TestResource is a minimal ResourceFile whose OnDataLoaded and Unload only count calls and
 * set the state. The manager is a singleton and the counters are static, so registrations and
 * counts made in one test carry into the next.
 */
#include "foundation/resman.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/strman.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

using testenv::LogCapture;

struct TestResource : res::ResourceFile {
  // Static, so later expectations depend on earlier steps: unloaded is 1 after UnloadResource and
  // 2 after Reload.
  static int built, unloaded;
  char tag;
  explicit TestResource(char t) : tag(t) {}
  bool OnDataLoaded() override {
    ++built;
    // CreateResource's result is checked for STATE_BUILT, so this override must set it.
    m_state = STATE_BUILT;
    return true;
  }
  void Unload() override {
    ++unloaded;
    m_state = STATE_UNLOADED;
  }
};
int TestResource::built = 0;
int TestResource::unloaded = 0;

TEST(ResMan, CreatorsByExtension) {
  auto& rm = res::ResMan::GetInstance();
  std::string dir = testenv::MakeTempDir("resman");
  testenv::WriteFile(dir + "/pics/image.PNG", "png bytes");
  LogCapture log;
  rm.RegisterExtension([] { return new TestResource('a'); }, "png");
  EXPECT_EQ(log.Count("Register extension png in resource manager"), 1);
  rm.RegisterExtension([] { return new TestResource('b'); }, "image.png");  // key "png" again
  EXPECT_EQ(log.Count("Double register extension image.png in resource manager"), 1);

  // The file was written as image.PNG; the upper-case extension still finds the creator registered
  // as "png".
  res::ResourceFile* r = rm.CreateResource(dir + "/pics/image.PNG");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<TestResource*>(r)->tag, 'b');  // the second creator from then on
  EXPECT_EQ(r->GetState(), res::ResourceFile::STATE_BUILT);
  EXPECT_EQ(r->GetName(), lang::ToLowerAscii(dir + "/pics/image.png"));  // names are lower-cased paths
  EXPECT_EQ(r->GetPath(), dir + "/pics/image.PNG");
  EXPECT_EQ(r->GetExtension(), "png");
  EXPECT_EQ(r->GetNameHash(), HashName(dir + "/pics/image.PNG"));
  EXPECT_EQ(r->GetData().AsStringView(), "png bytes");
  EXPECT_EQ(rm.GetResources().Find(dir + "/PICS/image.png"), r);  // shared by name

  // Unloading keeps the resource in the list, which is what lets Reload rebuild it later; Reload
  // also runs Unload, which is why the count reaches 2.
  rm.UnloadResource(dir + "/pics/image.png");
  EXPECT_EQ(TestResource::unloaded, 1);
  EXPECT_EQ(rm.GetResources().Find(dir + "/pics/image.png"), r);  // stays
  rm.UnloadResource("never/loaded.png");
  EXPECT_EQ(TestResource::unloaded, 1);
  EXPECT_TRUE(r->Reload());
  EXPECT_EQ(TestResource::unloaded, 2);
  EXPECT_EQ(r->GetState(), res::ResourceFile::STATE_BUILT);
}

TEST(ResMan, Failures) {
  auto& rm = res::ResMan::GetInstance();
  LogCapture log;
  // With no creator for "xyz", CreateResource fails before touching the file system.
  EXPECT_EQ(rm.CreateResource("thing.xyz"), nullptr);
  EXPECT_EQ(log.Count("Unable to find loader function for resource thing.xyz"), 1);
  EXPECT_EQ(log.Count("Couldn't find file"), 0);  // the file system was not asked

  // A creator that returns null gets its own log line, and CreateResource returns null.
  rm.RegisterExtension([]() -> res::ResourceFile* { return nullptr; }, "nul");
  EXPECT_EQ(rm.CreateResource("a.nul"), nullptr);
  EXPECT_EQ(log.Count("Unable to find create resource a.nul"), 1);

  rm.RegisterExtension([] { return new TestResource('t'); }, "tga");
  // A known extension with a missing file logs two lines, and the failed resource is not kept in
  // the list.
  EXPECT_EQ(rm.CreateResource("missing/pic.tga"), nullptr);
  EXPECT_EQ(log.Count("Unable to load surface missing/pic.tga"), 1);
  EXPECT_EQ(log.Count("Error loading resource missing/pic.tga"), 1);
  EXPECT_EQ(rm.GetResources().Find("missing/pic.tga"), nullptr);

  TestResource mem('m');
  // Loading from memory sets a fixed name, path and zero hash; the state stays STATE_LOADED, not
  // BUILT, so OnDataLoaded is not run on this path.
  mem.LoadFromMemory("abc", 3);
  EXPECT_EQ(mem.GetName(), "FROM_MEMORY");
  EXPECT_EQ(mem.GetPath(), "MEMORY");
  EXPECT_EQ(mem.GetNameHash(), 0u);
  EXPECT_EQ(mem.GetState(), res::ResourceFile::STATE_LOADED);
  EXPECT_EQ(mem.GetData().AsStringView(), "abc");
}

}  // namespace
