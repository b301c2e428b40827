#include "platform/lua/lua_loader.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "foundation/log.h"
#include "platform/lua/bounded_patterns.h"
#include "support/lua_run.h"
#include "support/test_env.h"

namespace {

using testenv::LuaFixture;

struct Case {
  const char* name;
  const char* source;
  const char* expected;
};

TEST_F(LuaFixture, ContinueInEveryKindOfLoop) {
  const Case cases[] = {
      {"for", "local s='' for i=1,5 do if i%2==0 then continue end s=s..i end return s", "135"},
      {"for in", "local s='' for _,v in ipairs{1,2,3} do if v==2 then continue end s=s..v end return s", "13"},
      {"while", "local i,s=0,'' while i<5 do i=i+1 if i==3 then continue end s=s..i end return s", "1245"},
      {"repeat", "local i,s=0,'' repeat i=i+1 if i==2 then continue end s=s..i until i>=4 return s", "134"},
      // The condition sees a body local declared before the continue.
      {"repeat until local", "local i,s=0,'' repeat local j=i+1 i=j if j==2 then continue end s=s..j until j>=4 return s",
       "134"},
      // A local after the continue: the body is wrapped, the condition uses none of its locals.
      {"repeat wrapped", "local i,s=0,'' repeat i=i+1 if i==2 then continue end local k=i*10 s=s..k until i>=3 return s",
       "1030"},
      {"repeat wrapped, nested local of same name outside",
       "local k='outer' local i=0 repeat i=i+1 if i==1 then continue end local k=i until i>=2 return k", "outer"},
      {"nested loops",
       "local s='' for i=1,3 do for j=1,3 do if j==2 then continue end s=s..i..j end if i==2 then continue end s=s..'|' end "
       "return s",
       "1113|21233133|"},
      {"body ends with return", "for i=1,3 do if i<3 then continue end return i end", "3"},
      {"body ends with break", "local n=0 while true do n=n+1 if n<3 then continue end break end return n", "3"},
      {"repeat ends with return", "local i=0 repeat i=i+1 if i<2 then continue end do end return i until false", "2"},
      {"continue as last statement", "local n=0 for i=1,3 do n=n+i continue end return n", "6"},
      {"closure in loop", "local f={} for i=1,3 do if i==2 then continue end f[#f+1]=function() return i end end "
                          "return f[1]()..f[2]()",
       "13"},
      {"loop inside function", "local function f() local s='' for i=1,3 do if i==1 then continue end s=s..i end return s end "
                               "return f()",
       "23"},
      {"field named continue", "local t={} t.continue=5 return t.continue", "5"},
      {"untouched in strings and comments",
       "local a='continue' local b=\"con\\\"tinue continue\" local c=[[continue]] local d=[==[ ]] continue ]==]\n"
       "-- continue\n--[[ continue\n continue ]] --[=[ continue ]=]\nreturn a..b..c..d",
       "continuecon\"tinue continuecontinue ]] continue "},
      {"first line skipped", "#!/usr/bin/lua continue\nlocal n=0 for i=1,2 do continue end return 'ok'", "ok"},
      {"string escapes a newline", "local s='a\\\ncontinue' for i=1,1 do continue end return s", "a\ncontinue"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.source), c.expected) << c.name;
}

TEST_F(LuaFixture, ContinueOutsideALoopFails) {
  const Case cases[] = {
      {"top level", "local x = 1\ncontinue", "ERR:test:2: no loop to continue"},
      {"function in a loop", "for i=1,2 do\n local f = function()\n continue\n end\nend", "ERR:test:3: no loop to continue"},
      {"after the loop", "while false do end\n\ncontinue", "ERR:test:3: no loop to continue"},
      {"in an if", "if true then continue end", "ERR:test:1: no loop to continue"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.source), c.expected) << c.name;
}

TEST_F(LuaFixture, RepeatConditionNeedingASkippedLocalFails) {
  std::string r = Run("local i=0\nrepeat\n i=i+1\n if i==1 then continue end\n local k=i\nuntil k>=2");
  EXPECT_EQ(r, "ERR:test:6: 'until' uses local 'k' but continue skips local 'k'");
  r = Run("local i=0 repeat i=i+1 if i==1 then continue end local t={} until#t==0");
  EXPECT_EQ(r, "ERR:test:1: 'until' uses local 't' but continue skips local 't'");
  // A field named like the local is no use of it.
  EXPECT_EQ(Run("local t={k=3} local i=0 repeat i=i+1 if i==1 then continue end local k=i until t.k<=i return i"), "3");
}

TEST_F(LuaFixture, LineNumbersAreKept) {
  EXPECT_EQ(Run("for i=1,2 do\n if i then\n continue\n end\nend\nerror('boom')"), "ERR:test:6: boom");
  EXPECT_EQ(Run("repeat\n local a = 1\n continue\nuntil a == 1\nerror('late')"), "ERR:test:5: late");
}

TEST_F(LuaFixture, SyntaxErrorsStillComeFromLua) {
  std::string r = Run("for i=1,2 do continue end\nlocal s = 'open");
  EXPECT_EQ(r.rfind("ERR:test:2:", 0), 0u) << r;
}

TEST_F(LuaFixture, BytecodeIsRefused) {
  ASSERT_EQ(luaL_dostring(L, "return string.dump(function() return 1 end)"), 0);
  size_t n = 0;
  const char* p = lua_tolstring(L, -1, &n);
  std::string code(p, n);
  lua_pop(L, 1);
  EXPECT_NE(lua::LoadChunk(L, code.data(), code.size(), "=bin"), 0);
  lua_pop(L, 1);
}

TEST_F(LuaFixture, RunChunkLogsErrorsAtScriptLevel) {
  logged.clear();
  EXPECT_FALSE(lua::RunChunk(L, std::string_view("local x = nil\nx.y = 1"), "@levels/one.lua"));
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged.back().find("levels/one.lua:2:"), std::string::npos) << logged.back();
  EXPECT_NE(logged.back().find("[MSG_SCRIPT]"), std::string::npos);
  EXPECT_EQ(lua_gettop(L), 0);
  EXPECT_TRUE(lua::RunChunk(L, std::string_view("y = 2"), "=ok"));
}

TEST(ChunkId, FollowsLuaForm) {
  EXPECT_EQ(lua::ChunkId("@data/a.lua"), "data/a.lua");
  EXPECT_EQ(lua::ChunkId("=console"), "console");
  EXPECT_EQ(lua::ChunkId("x = 1\ny = 2"), "[string \"x = 1...\"]");
  EXPECT_EQ(lua::ChunkId("x = 1"), "[string \"x = 1\"]");
}

// A state as the engine makes them: libraries open and guarded.
struct GuardedLua : LuaFixture {
  void SetUp() override {
    LuaFixture::SetUp();
    ASSERT_TRUE(lua::GuardState(L));
    lua::SetScriptTimeLimit(200);
  }
  void TearDown() override {
    lua::SetScriptTimeLimit(5000);
    LuaFixture::TearDown();
  }
  bool RunLogged(const std::string& src) { return lua::RunChunk(L, src, "=test"); }
  bool LoggedText(const std::string& text) const {
    for (const std::string& l : logged)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // The chunk is stopped by the watchdog, the stop logged (shown on stderr), and the state runs
  // scripts again.
  bool StoppedAndGoesOn(const std::string& src) {
    logged.clear();
    const bool ran = RunLogged(src);
    for (const std::string& l : logged) std::fprintf(stderr, "%s", l.c_str());
    return !ran && LoggedText("script stopped: it ran longer than 200 ms") && Run("return 40 + 2") == "42";
  }
};

TEST_F(GuardedLua, RunawayScriptsAreStoppedAndTheStateGoesOn) {
  const char* runaways[] = {
      "while true do end",
      "local function f() return f() end return f()",
      "while true do pcall(function() while true do end end) end",
      "coroutine.wrap(function() local n = 0 while true do n = n + 1 end end)()",
  };
  for (const char* src : runaways) {
    logged.clear();
    EXPECT_FALSE(RunLogged(src)) << src;
    EXPECT_TRUE(LoggedText("script stopped")) << src;
    EXPECT_EQ(Run("return 40 + 2"), "42") << src;
  }
}

// Waits off the processor, as a script's call does while the machine is busy elsewhere.
int WaitOffTheProcessor(lua_State* L) {
  std::this_thread::sleep_for(std::chrono::milliseconds(luaL_checkinteger(L, 1)));
  return 0;
}

// The limit counts the time the script's thread ran, not the time the machine gave others.
TEST_F(GuardedLua, TimeOffTheProcessorDoesNotCount) {
  lua_register(L, "WaitOffTheProcessor", &WaitOffTheProcessor);
  EXPECT_TRUE(RunLogged("WaitOffTheProcessor(600)\nafter = 1")) << ::testing::PrintToString(logged);
  EXPECT_EQ(Run("return after"), "1");
  EXPECT_FALSE(LoggedText("script stopped"));
}

// Runs a runaway chunk in the state of its upvalue, then a short one there, which starts after
// the stop.
int RunawayThenAnother(lua_State* L) {
  lua_State* other = static_cast<lua_State*>(lua_touserdata(L, lua_upvalueindex(1)));
  lua::RunChunk(other, "while true do end", "=inner");
  lua::RunChunk(other, "x = 1", "=another");
  return 0;
}

TEST_F(GuardedLua, AStopHoldsInTheCallerUntilItsCallEnds) {
  lua_State* other = luaL_newstate();
  luaL_openlibs(other);
  ASSERT_TRUE(lua::GuardState(other));
  lua_pushlightuserdata(L, other);
  lua_pushcclosure(L, &RunawayThenAnother, 1);
  lua_setglobal(L, "RunawayThenAnother");
  // The caller was running too when the watchdog stopped: it stops where the call returns. The
  // script started in between runs in the stopped call's time and is stopped at once; once the
  // call has ended, the other state runs scripts again.
  EXPECT_FALSE(RunLogged("RunawayThenAnother()\nafter = 1"));
  EXPECT_TRUE(LoggedText("test:2: script stopped: it ran longer than 200 ms")) << ::testing::PrintToString(logged);
  EXPECT_EQ(Run("return after"), "nil");
  lua_getglobal(other, "x");
  EXPECT_TRUE(lua_isnil(other, -1)) << ::testing::PrintToString(logged);
  EXPECT_TRUE(lua::RunChunk(other, "x = 1", "=later"));
  lua_getglobal(other, "x");
  EXPECT_EQ(lua_tointeger(other, -1), 1);
  lua_close(other);
}

// Runs the chunk of its argument as dofile does: in the calling state, an error logged, not
// passed on.
int RunHere(lua_State* L) {
  lua::RunChunk(L, std::string_view(luaL_checkstring(L, 1)), "=here");
  return 0;
}

// The same in the state of its upvalue.
int RunThere(lua_State* L) {
  lua::RunChunk(static_cast<lua_State*>(lua_touserdata(L, lua_upvalueindex(1))),
                std::string_view(luaL_checkstring(L, 1)), "=there");
  return 0;
}

// Two guarded states, each able to start chunks in itself (RunHere) and in the other
// (RunThere), and to wait off the processor.
struct NestedStarts : GuardedLua {
  lua_State* other = nullptr;
  void SetUp() override {
    GuardedLua::SetUp();
    other = luaL_newstate();
    luaL_openlibs(other);
    ASSERT_TRUE(lua::GuardState(other));
    for (auto [from, to] : {std::pair{L, other}, std::pair{other, L}}) {
      lua_register(from, "RunHere", &RunHere);
      lua_pushlightuserdata(from, to);
      lua_pushcclosure(from, &RunThere, 1);
      lua_setglobal(from, "RunThere");
      lua_register(from, "WaitOffTheProcessor", &WaitOffTheProcessor);
    }
  }
  void TearDown() override {
    if (other) lua_close(other);
    GuardedLua::TearDown();
  }
};

// The time is the outermost call's: the chunks it starts, in its own state or in another, do not
// start it again. A hang fails in the child only.
TEST_F(NestedStarts, ChunksStartedInsideDoNotStartTheTimeAgain) {
  const char* runaways[] = {
      "local n = 0 while true do n = n + 1 RunHere('x = 1') end",
      // Each stretch is under the limit.
      "while true do local t = os.clock() while os.clock() - t < 0.12 do end RunHere('x = 1') end",
      "while true do RunThere('x = 1') end",
      "while true do local t = os.clock() while os.clock() - t < 0.12 do end RunThere('x = 1') end",
      "RunThere('while true do RunThere(\"x = 1\") end')",
      "xpcall(function() error('x') end, function(e) while true do RunHere('x = 1') end end)",
      "xpcall(function() error('x') end, function(e) while true do RunThere('x = 1') end end)",
      "coroutine.wrap(function() while true do RunHere('x = 1') end end)()",
  };
  for (const char* src : runaways)
    testenv::ExpectInChild([&] { return StoppedAndGoesOn(src) && lua::RunChunk(other, "y = 1", "=after"); }, src);
}

// Nor do they take the outer call's time off the processor into account.
TEST_F(NestedStarts, TimeOffTheProcessorAroundThemDoesNotCount) {
  EXPECT_TRUE(RunLogged("WaitOffTheProcessor(300) RunHere('WaitOffTheProcessor(300)')\n"
                        "RunThere('WaitOffTheProcessor(300)') WaitOffTheProcessor(300) after = 1"))
      << ::testing::PrintToString(logged);
  EXPECT_EQ(Run("return after"), "1");
  EXPECT_FALSE(LoggedText("script stopped"));
}

// Each state counts its own levels of nesting: a chain in one leaves the other all of its own.
TEST_F(NestedStarts, NestingIsCountedPerState) {
  const char* chain = "local function f(n) if n == 0 then %s return end coroutine.wrap(f)(n - 1) end f(60)";
  char inner[160], outer[160];
  std::snprintf(inner, sizeof inner, chain, "reached = true");
  std::snprintf(outer, sizeof outer, chain, "RunThere(Inner)");
  lua_pushstring(L, inner);
  lua_setglobal(L, "Inner");
  EXPECT_TRUE(RunLogged(outer)) << ::testing::PrintToString(logged);
  lua_getglobal(other, "reached");
  EXPECT_TRUE(lua_toboolean(other, -1)) << ::testing::PrintToString(logged);
  lua_pop(other, 1);
}

TEST_F(GuardedLua, ErrorHandlersDoNotOutliveAStop) {
  // A handler called for the stop would run inside the hook, where no hook is seen again: it is
  // passed by, and one called for another error is stopped in turn. A hang fails in the child only.
  const char* runaways[] = {
      "xpcall(function() while true do end end, function(e) while true do end end)",
      "xpcall(function() error('x') end, function(e) while true do end end)",
      "while true do xpcall(function() while true do end end, function(e) return e end) end",
      "coroutine.wrap(function() xpcall(function() while true do end end, function() while true do end end) end)()",
      "xpcall(function() while true do end end, function(e) local ok = pcall(function() while true do end end) end)",
  };
  for (const char* src : runaways) testenv::ExpectInChild([&] { return StoppedAndGoesOn(src); }, src);
  // Any other error goes to the handler as before; arguments pass, a wrong handler is refused.
  EXPECT_EQ(Run("return select(2, xpcall(function() error('boom', 0) end, function(e) return 'handled ' .. e end))"),
            "handled boom");
  EXPECT_EQ(Run("return select(2, xpcall(function(a, b) return a + b end, print, 40, 2))"), "42");
  EXPECT_EQ(Run("return select(2, xpcall(function() error({}) end, function(e) return type(e) end))"), "table");
  EXPECT_NE(Run("return select(2, pcall(xpcall, print))").find("bad argument #2"), std::string::npos);
}

TEST_F(GuardedLua, CoroutineNestingIsBounded) {
  EXPECT_NE(Run(R"(
    local function f()
      local co = coroutine.create(f)
      local ok, e = coroutine.resume(co)
      if not ok then error(e, 0) end
    end
    f())").find("coroutines nested deeper than 100"),
            std::string::npos);
  EXPECT_NE(Run("local function f() coroutine.wrap(f)() end f()").find("coroutines nested deeper than 100"),
            std::string::npos);
  // Ordinary use is untouched: values pass both ways, errors keep their text.
  EXPECT_EQ(Run(R"(
    local gen = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) return b * 2 end)
    local co = coroutine.create(function() coroutine.yield(gen(1)) end)
    local ok, v = coroutine.resume(co)
    return v + gen(10))"), "22");
  EXPECT_EQ(Run("return select(2, pcall(coroutine.wrap(function() error('boom', 0) end)))"), "boom");
  EXPECT_EQ(Run("local ok, e = coroutine.resume(coroutine.create(function() error('x', 0) end)) return e"), "x");
}

TEST_F(GuardedLua, ReplacementCallsNestBounded) {
  // Every level of gsub holds C stack: deep nesting ends in a Lua error, not in a crash. A crash
  // or a hang fails in the child only.
  ASSERT_TRUE(lua::BoundPatternFunctions(L));
  const char* deep[] = {
      "local function r(n) return (('x'):gsub('x', function() return r(n + 1) end)) end return select(2, pcall(r, 0))",
      "local t = setmetatable({}, { __index = function(t) return (('x'):gsub('x', t)) end }) "
      "return select(2, pcall(function() return t.x end))",
      "local function r() return (('x'):gsub('x', function() return coroutine.wrap(r)() end)) end "
      "return select(2, pcall(r))",
  };
  for (const char* src : deep) {
    testenv::ExpectInChild(
        [&] {
          const std::string error = Run(src);
          const std::string after = Run("return (('x'):gsub('x', function() return 'y' end))");
          std::fprintf(stderr, "%s / %s\n", error.c_str(), after.c_str());
          return error.find("nested deeper than 100") != std::string::npos && after == "y";
        },
        src);
  }
  // Ordinary use: nested replacements, values and errors pass as before.
  EXPECT_EQ(Run("return (('abc'):gsub('%w', function(c) return (c:gsub('.', { b = 'B' })) end))"), "aBc");
  EXPECT_EQ(Run("return select(2, pcall(string.gsub, 'x', 'x', function() error('boom', 0) end))"), "boom");
  EXPECT_NE(Run("return select(2, pcall(string.gsub, 'x', 'x', function() return {} end))")
                .find("invalid replacement value (a table)"),
            std::string::npos);
}

TEST_F(GuardedLua, LongMatchingInCStopsAtTheTimeLimit) {
  // Every attempt is short, but a call makes one at each place of the subject: the watchdog
  // stops it from inside the matcher, naming the line. A hang fails in the child only.
  ASSERT_TRUE(lua::BoundPatternFunctions(L));
  const char* calls[] = {
      "x = string.find(string.rep('a', 2^16), '.-b')",
      "x = string.gsub(string.rep('(', 2^17), '%b()', '')",
  };
  for (const char* src : calls) {
    testenv::ExpectInChild(
        [&] {
          logged.clear();
          const bool ran = RunLogged(std::string("\n") + src);
          for (const std::string& l : logged) std::fprintf(stderr, "%s", l.c_str());
          return !ran && LoggedText("test:2: script stopped: it ran longer than 200 ms");
        },
        src);
  }
}

TEST_F(LuaFixture, GuardStateKeepsTheLibrarysPatternFunctions) {
  // The bounds are for states that read data files; the game's own state is only guarded.
  ASSERT_EQ(Run("Find, Gsub, Sort = string.find, string.gsub, table.sort return 1"), "1");
  ASSERT_TRUE(lua::GuardState(L));
  EXPECT_EQ(Run("return string.find == Find and string.gsub == Gsub and table.sort == Sort"), "true");
}

struct BoundedMemory : ::testing::Test {
  std::vector<std::string> logged;
  void SetUp() override {
    util::Log::GetInstance().SetDebuggerOutput(false);
    util::Log::GetInstance().SetCallback([this](const char* s) { logged.push_back(s); });
  }
  void TearDown() override { util::Log::GetInstance().SetCallback(nullptr); }
  bool Logged(const std::string& text) const {
    for (const std::string& l : logged)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // A guarded state with the libraries open and a memory limit.
  static lua_State* Bounded(size_t limit) {
    lua_State* L = lua::NewState(limit);
    if (L) luaL_openlibs(L);
    return L && lua::GuardState(L) ? L : nullptr;
  }
};

TEST_F(BoundedMemory, AllocationsPastTheLimitFailWhileACallRuns) {
  lua_State* L = Bounded(8 << 20);
  ASSERT_NE(L, nullptr);
  // One large block, and many small ones: refused at the bound, logged with the chunk's name.
  EXPECT_FALSE(lua::RunChunk(L, "x = string.rep('x', 9 * 2^20)", "@bomb.lua"));
  EXPECT_TRUE(Logged("bomb.lua")) << ::testing::PrintToString(logged);
  EXPECT_TRUE(Logged("script stopped: it took more than 8 MB")) << ::testing::PrintToString(logged);
  EXPECT_FALSE(lua::RunChunk(L, "t = {}\nfor i = 1, 1e6 do t[i] = string.rep('x', 4096) .. i end", "@many.lua"));
  EXPECT_TRUE(Logged("many.lua:2: script stopped: it took more than 8 MB")) << ::testing::PrintToString(logged);
  // Caught inside a script, a refusal is an ordinary memory error.
  EXPECT_TRUE(lua::RunChunk(L, "ok, e = pcall(string.rep, 'x', 9 * 2^20)", "=caught"));
  lua_getglobal(L, "e");
  EXPECT_STREQ(lua_tostring(L, -1), "not enough memory");
  lua_pop(L, 1);
  // Outside calls nothing is refused: code that reads the state never meets the bound.
  const std::string big(16 << 20, 'b');
  lua_pushlstring(L, big.data(), big.size());
  lua_setglobal(L, "big");
  lua_getglobal(L, "t");
  EXPECT_GT(lua_objlen(L, -1), 100u);
  lua_pop(L, 1);
  // Memory given back, the state runs scripts again.
  lua_pushnil(L);
  lua_setglobal(L, "big");
  lua_pushnil(L);
  lua_setglobal(L, "t");
  lua_gc(L, LUA_GCCOLLECT, 0);
  logged.clear();
  EXPECT_TRUE(lua::RunChunk(L, "y = string.rep('y', 2^20)", "=again"));
  EXPECT_TRUE(logged.empty());
  lua::CloseState(L);

  lua_State* free = lua::NewState(0);
  luaL_openlibs(free);
  EXPECT_TRUE(lua::RunChunk(free, "x = string.rep('x', 9 * 2^20)", "=unbounded"));
  lua::CloseState(free);
}

TEST_F(BoundedMemory, ErrorHandlersPassTheStop) {
  // The memory stop comes from inside the hook too: a handler that loops is not called for it, and
  // the script goes on after the call that caught it. A hang fails in the child only.
  testenv::ExpectInChild(
      [&] {
        lua_State* L = Bounded(8 << 20);
        const bool ran = L && lua::RunChunk(L, R"(
          ok, e = xpcall(function()
            local t = {}
            for i = 1, 1e6 do t[i] = string.rep('x', 4096) .. i end
          end, function() while true do end end)
          after = 1)",
                                            "@handled.lua");
        lua_getglobal(L, "e");
        const std::string e = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_getglobal(L, "after");
        const bool after = lua_tointeger(L, -1) == 1;
        lua_pop(L, 2);
        std::fprintf(stderr, "%d %s %d\n", ran, e.c_str(), after);
        lua::CloseState(L);
        return ran && e == "handled.lua:4: script stopped: it took more than 8 MB" && after;
      },
      "xpcall");
}

// Holds past the bound and works on in C, as long work in C does, until the watchdog stops it.
int HoldAndWait(lua_State* L) {
  lua_newuserdata(L, static_cast<size_t>(luaL_checkinteger(L, 1)));
  for (volatile unsigned spin = 0;; ++spin) lua::CheckScriptTime(L);
}

TEST_F(BoundedMemory, TheBoundHoldsAfterTheWatchdogStopsACallFirst) {
  lua::SetScriptTimeLimit(200);
  lua_State* L = Bounded(8 << 20);
  ASSERT_NE(L, nullptr);
  lua_register(L, "HoldAndWait", &HoldAndWait);
  // The check of the bound is due when the watchdog's stop comes first.
  EXPECT_FALSE(lua::RunChunk(L, "HoldAndWait(9 * 2^20)", "=waits"));
  EXPECT_TRUE(Logged("script stopped: it ran longer than 200 ms")) << ::testing::PrintToString(logged);
  lua_gc(L, LUA_GCCOLLECT, 0);
  logged.clear();
  // The next call is held to the bound, not to twice the bound.
  EXPECT_FALSE(lua::RunChunk(L, "t = {}\nfor i = 1, 12 do t[i] = string.rep('x', 2^20 - 64) .. i end", "@again.lua"));
  EXPECT_TRUE(Logged("again.lua:2: script stopped: it took more than 8 MB")) << ::testing::PrintToString(logged);
  lua::CloseState(L);
  lua::SetScriptTimeLimit(5000);
}

TEST_F(BoundedMemory, GarbageDoesNotCount) {
  lua_State* L = Bounded(64 << 20);
  ASSERT_NE(L, nullptr);
  // 56 MB held, as much again made and dropped on the way.
  EXPECT_TRUE(lua::RunChunk(L, "t = {} for i = 1, 56 do t[i] = string.rep('x', 2^20 - 64) .. i end", "=held"));
  EXPECT_TRUE(logged.empty()) << ::testing::PrintToString(logged);
  lua::CloseState(L);
}

TEST_F(BoundedMemory, BoundedStatesShareOneLimit) {
  lua_State* A = Bounded(64 << 20);
  lua_State* B = Bounded(64 << 20);
  ASSERT_TRUE(A && B);
  // What one state holds counts while a file runs in the other.
  EXPECT_TRUE(lua::RunChunk(A, "a = string.rep('a', 40 * 2^20)", "=first"));
  EXPECT_FALSE(lua::RunChunk(B, "b = string.rep('b', 40 * 2^20)\nc = 1", "=second"));
  EXPECT_TRUE(Logged("script stopped: it took more than 64 MB")) << ::testing::PrintToString(logged);
  lua::CloseState(A);
  logged.clear();
  EXPECT_TRUE(lua::RunChunk(B, "b = string.rep('b', 40 * 2^20)", "=again"));
  EXPECT_TRUE(logged.empty()) << ::testing::PrintToString(logged);
  lua::CloseState(B);
}

}  // namespace
