/*
 * Checks the Lua bindings for math vectors, float ramps and archives. The state comes from
 * script::CreateLuaState, with the math and archive libraries registered. Run executes a chunk
 * named "=t" and returns either its result or its error text as a string, so each case compares or
 * searches that text.
 */
#include "foundation/script_bindings.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "foundation/log.h"
#include "foundation/ramp.h"
#include "foundation/scripthelper.h"
#include "platform/lua/bind.h"
#include "platform/lua/lua_loader.h"
#include "support/lua_run.h"
#include "support/test_env.h"

namespace {

struct BindingsFixture : ::testing::Test {
  lua_State* L = nullptr;
  void SetUp() override {
    util::Log::GetInstance().SetDebuggerOutput(false);
    L = script::CreateLuaState();
    script::RegisterMathLua(L);
    script::RegisterArchiveLua(L);
  }
  void TearDown() override { script::CloseLuaState(L); }
  std::string Run(const std::string& src) { return testenv::RunChunk(L, src, "=t"); }
};

TEST_F(BindingsFixture, MathClasses) {
  // Each case is a chunk and the exact text of its return value. Numbers pass through Lua's
  // tostring, so a single-precision 0.6 prints as 0.60000002384186. In the Vec3 case, z is 1 and
  // MagSqr is 1, so their concatenation is "11".
  const struct {
    const char* src;
    const char* expected;
  } cases[] = {
      {"local v = Vec2() return v.x .. ',' .. v.y", "0,0"},
      {"local v = Vec2(1, 2) + Vec2(3, 4) return v.x .. ',' .. v.y", "4,6"},
      {"local v = Vec2(1, 2) - Vec2(3, 5) return v.x .. ',' .. v.y", "-2,-3"},
      {"local v = Vec2(1, 2) * 2 return v.x .. ',' .. v.y", "2,4"},
      {"local v = Vec2(2, 4) / 2 return v.x .. ',' .. v.y", "1,2"},
      {"local v = Vec2(3, 4) return v:Magnitude() .. ',' .. v:MagSqr()", "5,25"},
      {"local v = Vec2(3, 4) v:Normalize() return v.x .. ',' .. v.y", "0.60000002384186,0.80000001192093"},
      {"local v = Vec2(3, 4) v.x = 0 return v:Magnitude()", "4"},
      {"local v = Vec3(1, 2, 2) return v:Magnitude() .. ',' .. v.z", "3,2"},
      {"local v = Vec3(0, 0, 5) v:Normalize() return v.z .. v:MagSqr()", "11"},
      {"local v = Vec4(1, 2, 3, 4) return v.x", "nil"},
  };
  // Streaming c.src names the failing chunk in the test output.
  for (const auto& c : cases) EXPECT_EQ(Run(c.src), c.expected) << c.src;
  EXPECT_NE(Run("local v = 2 * Vec2(1, 2)").find("No matching overload"), std::string::npos);  // vector on the left only
  // Reading x on a Vec4 gives nil (see the last case), but writing it is an error, since the
  // binding offers no writable x.
  EXPECT_NE(Run("local v = Vec4() v.x = 1").find("not a writable property"), std::string::npos);
  // FloatRamp is bound without a constructor, so scripts reach ramps only through pointers pushed
  // from C++, as in the next test.
  EXPECT_NE(Run("local r = FloatRamp()").find("has no constructor"), std::string::npos);
}

TEST_F(BindingsFixture, FloatRampHandedToScripts) {
  math::Ramp ramp;
  // Pushes a pointer to a ramp that C++ owns; the script's calls change that same object, as the
  // key count afterwards shows.
  lua::Push(L, &ramp);
  lua_setglobal(L, "ramp");
  EXPECT_EQ(Run("ramp:AddValue(0, 0) ramp:AddValue(10, 1) ramp:Recalc() return ramp:GetValue(1)"), "10");
  EXPECT_EQ(ramp.GetKeys().size(), 2u);
}

TEST_F(BindingsFixture, ArchiveFromScripts) {
  std::string dir = testenv::MakeTempDir("script_archive");
  testenv::WriteFile(dir + "/a.txt", "hello");
  // The script adds a file, saves the archive, loads it into a second archive and checks the file
  // is listed, returning four booleans joined as text.
  std::string src = "local a = CreateArchive() local added = a:AddFile('" + dir + "/a.txt') "
                    "local saved = a:SaveArchive('" + dir + "/out.arc') "
                    "local b = CreateArchive() local loaded = b:LoadArchive('" + dir + "/out.arc') "
                    "return tostring(added) .. tostring(saved) .. tostring(loaded) .. tostring(b:FileExists('" + dir +
                    "/a.txt'))";
  EXPECT_EQ(Run(src), "truetruetruetrue");
  lua_gc(L, LUA_GCCOLLECT, 0);  // the script's archives are deleted with their userdata
}

}  // namespace
