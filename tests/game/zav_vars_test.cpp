/*
 * Drives ZAVVars both from C++ and through the table RegisterLua installs in a fresh Lua state,
 * checking the profile integers behind locks, triggers, the hint flag and bit fields. Each test
 * builds its own gametest::Env, whose rms lets the test read the stored integers directly. Run
 * returns a chunk's first result, so values read from Lua can be compared with those written from
 * C++.
 */
#include "game/zav_vars.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "foundation/scripthelper.h"
#include "game/game_test_env.h"
#include "game/zav_tutorial.h"

namespace {

class ZAVVarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = script::CreateLuaState();
    ZAVVars::RegisterLua(L);
  }
  void TearDown() override { script::CloseLuaState(L); }
  // Runs a chunk; its first result as an integer (booleans as 0 / 1).
  int Run(const std::string& chunk) {
    // On a Lua error the message is reported and popped; -999 is returned so the caller's
    // comparison fails too.
    if (luaL_dostring(L, chunk.c_str()) != 0) {
      ADD_FAILURE() << lua_tostring(L, -1);
      lua_pop(L, 1);
      return -999;
    }
    int r = 0;
    // lua_toboolean gives 0 or 1, so Lua true compares equal to 1 in the tests.
    if (lua_gettop(L) > 0) r = lua_isboolean(L, -1) ? lua_toboolean(L, -1) : int(lua_tointeger(L, -1));
    // Emptying the stack lets every chunk start from zero, so lua_gettop only sees the new chunk's
    // results.
    lua_settop(L, 0);
    return r;
  }
  lua_State* L = nullptr;
};

TEST_F(ZAVVarsTest, LocksTriggersAndHintsThroughTheScriptScope) {
  gametest::Env env("vars");
  EXPECT_TRUE(ZAVVars::IsLocked(3));  // never opened
  Run("ZAVVars.Unlock(3)");
  // Unlock(3) is stored as 1 in profile integer 503; a value never written reads as locked.
  EXPECT_EQ(env.rms->GetInt(503), 1);
  EXPECT_FALSE(ZAVVars::IsLocked(3));
  Run("ZAVVars.Lock(3)");
  EXPECT_TRUE(ZAVVars::IsLocked(3));

  env.rms->SetInt(557, 5);
  // Any nonzero value counts as set, so toggling from 5 gives 0, and toggling again gives 1 rather
  // than 5.
  Run("ZAVVars.ToggleTrigger(7)");
  EXPECT_EQ(env.rms->GetInt(557), 0);
  EXPECT_FALSE(ZAVVars::IsTriggerSet(7));
  Run("ZAVVars.ToggleTrigger(7)");
  EXPECT_EQ(env.rms->GetInt(557), 1);

  Run("ZAVVars.SetHintEnabled('any true value')");
  EXPECT_EQ(env.rms->GetInt(1000), 1);
  EXPECT_EQ(Run("return ZAVVars.IsHintEnabled()"), 1);
  // The read is not a plain nonzero test: -4 reads as disabled.
  env.rms->SetInt(1000, -4);
  EXPECT_EQ(Run("return ZAVVars.IsHintEnabled()"), 0);
  Run("ZAVVars.SetHintEnabled(nil)");
  EXPECT_EQ(env.rms->GetInt(1000), 0);

  Run("ZAVVars.SetInt(2999, 42)");
  EXPECT_EQ(Run("return ZAVVars.GetInt(2999)"), 42);
  // 2999 is stored and read back; writes to 3000 are dropped and reads of 3000 or -1 give 0.
  Run("ZAVVars.SetInt(3000, 42)");
  EXPECT_EQ(Run("return ZAVVars.GetInt(3000)"), 0);
  EXPECT_EQ(Run("return ZAVVars.GetInt(-1)"), 0);
  // A wrong argument is a script error, not a crash.
  EXPECT_NE(luaL_dostring(L, "ZAVVars.Unlock('three')"), 0);
}

TEST_F(ZAVVarsTest, ScriptsNameTheVariablesTheGameKeeps) {
  gametest::Env env("vars_names");
  ZAVVars::SetInt(ZAVTutorial::kStepVar, 9);
  ZAVVars::SetInt(ZAVVars::kFairyEarned, 1);
  EXPECT_EQ(Run("return ZAVVars.GetInt(ZAVVars.TUTORIAL_STEP)"), 9);
  EXPECT_EQ(Run("return ZAVVars.GetInt(ZAVVars.FAIRY_EARNED)"), 1);
}

TEST_F(ZAVVarsTest, BitsAreTakenModulo32AndBit31ReadsBack) {
  gametest::Env env("bits");
  ZAVVars::SetBit(60, 31);
  EXPECT_TRUE(ZAVVars::TestBit(60, 31));
  EXPECT_EQ(static_cast<uint32_t>(env.rms->GetInt(60)), 0x80000000u);
  // The bit number is taken modulo 32, so 33 sets bit 1 and the word becomes 0x80000000 | 0x2.
  ZAVVars::SetBit(60, 33);  // bit 1
  EXPECT_TRUE(ZAVVars::TestBit(60, 1));
  EXPECT_FALSE(ZAVVars::TestBit(60, 2));
  EXPECT_EQ(static_cast<uint32_t>(env.rms->GetInt(60)), 0x80000002u);
}

TEST_F(ZAVVarsTest, WithoutAProfileReadsAreZeroAndWritesLost) {
  // false builds the environment without a profile, so every read below falls back to zero or
  // locked.
  gametest::Env env("noprofile", false);
  Run("ZAVVars.Unlock(1) ZAVVars.SetInt(5, 9)");
  ZAVVars::SetBit(7, 3);
  EXPECT_EQ(Run("return ZAVVars.GetInt(5)"), 0);
  EXPECT_TRUE(ZAVVars::IsLocked(1));
  EXPECT_FALSE(ZAVVars::TestBit(7, 3));
}

TEST_F(ZAVVarsTest, ScriptNumbersBeyondTheIntRangeTakeTheNearestEndAndNaNIsZero) {
  gametest::Env env("vars_range");
  struct Case {
    const char* value;
    int32_t stored;
  } cases[] = {{"1e10", 2147483647}, {"-1e10", -2147483647 - 1}, {"0/0", 0}, {"-7.9", -7}};
  for (const Case& c : cases) {
    Run(std::string("ZAVVars.SetInt(5, ") + c.value + ")");
    EXPECT_EQ(env.rms->GetInt(5), c.stored) << c.value;
  }
}

}  // namespace
