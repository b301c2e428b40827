/*
 * Tests the script helpers. Game states from CreateLuaState keep os, io, debug and the loaders.
 * Data states from CreateDataState and RunDataFile drop them and let dofile reach only regular
 * files inside the data folder, taken as the current directory. A watchdog stops scripts that pass
 * a time limit or a memory bound, and logs the file and line where it stopped. Cases that could
 * crash or hang run in a child process, and later tests cover the typed readers, LuaObject
 * lifetime, the dump functions and StateHolder.
 */
#include "foundation/scripthelper.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/file_io.h"
#include "foundation/log.h"
#include "foundation/script_state_parts.h"
#include "foundation/state_holder.h"
#include "foundation/vfs.h"
#include "platform/lua/bind.h"
#include "platform/lua/lua_loader.h"
#include "support/test_env.h"

namespace {

struct ScriptFixture : ::testing::Test {
  lua_State* L = nullptr;
  std::vector<std::string> logged;
  std::string dir;
  void SetUp() override {
    util::Log::GetInstance().SetDebuggerOutput(false);
    // Each log line reaches the callback with its level tag and newline, such as "x
    // [MSG_SCRIPT]\n"; Logged compares whole lines and LoggedPart searches inside them.
    util::Log::GetInstance().SetCallback([this](const char* s) { logged.push_back(s); });
    dir = testenv::MakeTempDir("scripthelper");
    L = script::CreateLuaState();
    ASSERT_NE(L, nullptr);
  }
  void TearDown() override {
    script::CloseLuaState(L);
    // Removed so the logger no longer calls a lambda that points into this fixture once it is
    // destroyed.
    util::Log::GetInstance().SetCallback(nullptr);
  }
  std::string File(const std::string& name, const std::string& text) {
    std::string path = dir + "/" + name;
    testenv::WriteFile(path, text);
    return path;
  }
  bool Logged(const std::string& line) const {
    for (const std::string& l : logged)
      if (l == line) return true;
    return false;
  }
  bool LoggedPart(const std::string& part) const {
    for (const std::string& l : logged)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  // An ASSERT inside a void helper returns only from Do, so a failed chunk is recorded and the
  // test goes on.
  void Do(const char* src) { ASSERT_TRUE(lua::RunChunk(L, std::string_view(src), "=test")); }
  // RunDataFile with the test's folder as the data folder; the log starts empty.
  lua_State* RunInDataFolder(const char* file) {
    // Switches into dir, runs the file by relative name and switches back, so later tests keep
    // their working directory. If getcwd or chdir fails, it returns null before clearing the log.
    char old[4096];
    if (!getcwd(old, sizeof old) || chdir(dir.c_str()) != 0) return nullptr;
    logged.clear();
    lua_State* D = script::RunDataFile(file);
    EXPECT_EQ(chdir(old), 0);
    return D;
  }
};

TEST_F(ScriptFixture, PrintLogAndAlertAreOneFunctionLoggingAtScriptLevel) {
  logged.clear();
  Do("print('a', 1, 'b', nil, {}, true) LOG('50% done') _ALERT('x') print()");
  ASSERT_EQ(logged.size(), 3u);
  // print joins its arguments with no separator and drops nil, tables and booleans, so 'a', 1, 'b'
  // give "a1b". The empty print() logs nothing, hence three lines.
  EXPECT_EQ(logged[0], "a1b  [MSG_SCRIPT]\n");
  EXPECT_EQ(logged[1], "50% done  [MSG_SCRIPT]\n");
  EXPECT_EQ(logged[2], "x  [MSG_SCRIPT]\n");
  Do("same = (print == LOG and LOG == _ALERT)");
  EXPECT_TRUE(script::GetGlobal(L, "same").GetBoolean());
}

TEST_F(ScriptFixture, DofileGoesThroughTheFileSystem) {
  // The included file also exercises continue: included = 1 + 1 + 3 = 5, with i = 2 skipped.
  std::string inc = File("inc.lua", "included = 1 for i = 1, 3 do if i == 2 then continue end included = included + i end");
  std::string bad = File("bad.lua", "local x = nil\nx.y = 1");
  logged.clear();
  Do(("dofile('" + inc + "')").c_str());
  EXPECT_EQ(script::GetInt(script::GetGlobal(L, "_G"), "included", 0), 5);
  // dofile failures are logged, not raised, so Do still succeeds, and after the bad file the
  // caller's next statement runs.
  Do("dofile()");
  EXPECT_TRUE(Logged("Unable to load file!  [MSG_SCRIPT]\n"));
  Do(("dofile('" + dir + "/missing.lua')").c_str());
  EXPECT_TRUE(Logged("Unable to load script file " + dir + "/missing.lua  [MSG_SCRIPT]\n"));
  Do(("dofile('" + bad + "') after = 1").c_str());
  EXPECT_TRUE(LoggedPart("bad.lua:2:"));
  EXPECT_TRUE(Logged("Error executing block from " + bad + "  [MSG_SCRIPT]\n"));
  EXPECT_EQ(script::GetInt(script::GetGlobal(L, "_G"), "after", 0), 1);  // the caller went on
}

TEST_F(ScriptFixture, RunScriptFileMessages) {
  logged.clear();
  // An empty path is logged at MSG_ERROR, the empty name leaving "file ." in the message.
  EXPECT_FALSE(script::RunScriptFile(L, ""));
  EXPECT_TRUE(LoggedPart("Failed to load script file . Program may become unstable.  [MSG_ERROR]"));
  EXPECT_FALSE(script::RunScriptFile(L, dir + "/none.lua"));
  EXPECT_TRUE(Logged("Unable to load script file " + dir + "/none.lua  [MSG_SCRIPT]\n"));
  std::string broken = File("broken.lua", "Panel = {\n x = 1,\n y = \n}");
  EXPECT_FALSE(script::RunScriptFile(L, broken));
  EXPECT_TRUE(LoggedPart("broken.lua:4:"));
  EXPECT_TRUE(Logged("Unable to parse script file " + broken + "  [MSG_SCRIPT]\n"));
  // A runtime error after a clean parse is reported as "stopped before its end", not as a parse
  // failure. Clearing the log first keeps the negative check from seeing older lines.
  std::string failing = File("failing.lua", "Panel = {}\nerror('boom')");
  logged.clear();
  EXPECT_FALSE(script::RunScriptFile(L, failing));
  EXPECT_TRUE(LoggedPart("failing.lua:2: boom"));
  EXPECT_TRUE(Logged("Script file " + failing + " stopped before its end  [MSG_SCRIPT]\n"));
  EXPECT_FALSE(LoggedPart("Unable to parse"));
  std::string good = File("good.lua", "Panel = { x = 1 }");
  EXPECT_TRUE(script::RunScriptFile(L, good));
  EXPECT_TRUE(LoggedPart("LUA Script loaded from " + good + "  [MSG_INIT]"));
  EXPECT_EQ(script::GetInt(script::GetGlobal(L, "Panel"), "x", 0), 1);
}

TEST_F(ScriptFixture, RunDataFileGivesAStateOfItsOwn) {
  // On success RunDataFile returns a new state, separate from L, that the caller must close; a
  // missing or unparsable file gives null.
  EXPECT_EQ(script::RunDataFile(dir + "/none.lua"), nullptr);
  EXPECT_EQ(script::RunDataFile(File("bad.lua", "Panel = {")), nullptr);
  lua_State* D = script::RunDataFile(File("data.lua", "Panel = { x = 2 }"));
  ASSERT_NE(D, nullptr);
  EXPECT_NE(D, L);
  EXPECT_EQ(script::GetInt(script::GetGlobal(D, "Panel"), "x", 0), 2);
  EXPECT_TRUE(script::GetGlobal(L, "Panel").IsNil());
  script::CloseLuaState(D);
}

TEST_F(ScriptFixture, DataStatesHoldNoCommandsFilesOrLoaders) {
  lua_State* D = script::CreateDataState();
  ASSERT_NE(D, nullptr);
  const script::LuaObject data = script::GetGlobal(D, "_G");
  // Names that reach the operating system, files, loaders, compiled code or the dump functions
  // must all be absent in a data state.
  for (const char* name : {"os", "io", "debug", "package", "require", "module", "jit", "ffi", "load", "loadfile",
                           "loadstring", "newproxy", "LuaDumpGlobals", "LuaDumpObject", "LuaDumpFile"})
    EXPECT_TRUE(script::GetField(data, name).IsNil()) << name;
  // Plain libraries, printing and dofile stay available to data files.
  for (const char* name : {"string", "table", "math", "bit", "coroutine", "pairs", "print", "LOG", "GetTickCount", "dofile"})
    EXPECT_FALSE(script::GetField(data, name).IsNil()) << name;
  script::CloseLuaState(D);
  // The game's own scripts keep what they use.
  const script::LuaObject game = script::GetGlobal(L, "_G");
  for (const char* name : {"os", "io", "debug", "package", "require", "jit", "loadstring", "LuaDumpFile"})
    EXPECT_FALSE(script::GetField(game, name).IsNil()) << name;
}

TEST_F(ScriptFixture, DataFilesCannotRunCommands) {
  // Each line tries to write a file or run code. The file must fail both through RunDataFile and
  // through StateHolder::Load, and the marker must never appear.
  const std::string marker = dir + "/marker";
  const std::string lines[] = {
      "os.execute('touch " + marker + "')",
      "io.open('" + marker + "', 'w'):write('x')",
      "require('ffi')",
      "LuaDumpFile('" + marker + "', { a = 1 })",
      "loadstring('x = 1')()",
      "debug.sethook()",
  };
  for (const std::string& line : lines) {
    const std::string file = File("trap.lua", line + "\nPanel = { }");
    EXPECT_EQ(script::RunDataFile(file), nullptr) << line;
    script::StateHolder holder;
    EXPECT_FALSE(holder.Load(file)) << line;
    EXPECT_FALSE(util::FileExists(marker)) << line;
  }
}

TEST_F(ScriptFixture, DataFilesIncludeOnlyTheGamesFiles) {
  File("inc.lua", "included = (included or 0) + 1");
  const std::string outside = testenv::MakeTempDir("scripthelper_outside") + "/inc.lua";
  testenv::WriteFile(outside, "included = 100");
  // "../<folder>/inc.lua" names the same inc.lua through a parent step and is refused like the
  // absolute path, so included counts only the plain 'inc.lua'.
  const std::string up = "../" + std::filesystem::path(dir).filename().string() + "/inc.lua";
  File("main.lua", "dofile('inc.lua') dofile('" + outside + "') dofile('" + up + "')");
  lua_State* D = RunInDataFolder("main.lua");
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(script::GetInt(script::GetGlobal(D, "_G"), "included", 0), 1);
  EXPECT_TRUE(LoggedPart(outside + ": data files load only the game's files"));
  EXPECT_TRUE(LoggedPart(up + ": data files load only the game's files"));
  script::CloseLuaState(D);
}

TEST_F(ScriptFixture, DataFilesDoNotFollowLinksOutOfTheDataFolder) {
  namespace fs = std::filesystem;
  const std::string outside = testenv::MakeTempDir("scripthelper_beyond");
  testenv::WriteFile(outside + "/inc.lua", "included = (included or 0) + 100");
  File("inc.lua", "included = (included or 0) + 1");
  // link.lua and the linked folder resolve outside dir and are refused, while inner.lua resolves
  // inside and runs.
  fs::create_symlink(outside + "/inc.lua", dir + "/link.lua");
  fs::create_directory_symlink(outside, dir + "/linked");
  fs::create_symlink(dir + "/inc.lua", dir + "/inner.lua");
  File("main.lua", "dofile('inc.lua') dofile('link.lua') dofile('linked/inc.lua') dofile('inner.lua')");
  lua_State* D = RunInDataFolder("main.lua");
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(script::GetInt(script::GetGlobal(D, "_G"), "included", 0), 2);  // inc.lua, and through inner.lua
  EXPECT_TRUE(Logged("Unable to load script file link.lua: it leads out of the data folder  [MSG_SCRIPT]\n"));
  EXPECT_TRUE(Logged("Unable to load script file linked/inc.lua: it leads out of the data folder  [MSG_SCRIPT]\n"));
  script::CloseLuaState(D);
}

TEST_F(ScriptFixture, DataFilesMemoryIsBounded) {
  // 300 * 2^20 bytes is 300 MB, over the 256 MB bound, so the script parses and is stopped while
  // running.
  const std::string bomb = File("bomb.lua", "Panel = {}\nPanel.text = string.rep('x', 300 * 2^20)");
  logged.clear();
  EXPECT_EQ(script::RunDataFile(bomb), nullptr);
  EXPECT_TRUE(LoggedPart("bomb.lua")) << ::testing::PrintToString(logged);
  EXPECT_TRUE(LoggedPart("script stopped: it took more than 256 MB  [MSG_SCRIPT]"));
  // The file parsed: it was stopped.
  EXPECT_TRUE(Logged("Script file " + bomb + " stopped before its end  [MSG_SCRIPT]\n"));
  EXPECT_FALSE(LoggedPart("Unable to parse"));
}

TEST_F(ScriptFixture, DataFilesNamedLikeFilesButNotFilesAreRefused) {
  // config.ini is a FIFO and room.lua a directory; each must give a null state and a "not a
  // regular file" line.
  ASSERT_EQ(mkfifo((dir + "/config.ini").c_str(), 0600), 0);
  std::filesystem::create_directory(dir + "/room.lua");
  for (const char* name : {"config.ini", "room.lua"}) {
    // A FIFO would hold open() for good: a hang fails in the child only.
    testenv::ExpectInChild(
        [&] {
          lua_State* D = RunInDataFolder(name);
          // Log lines go to stderr so that a failing child shows what it logged.
          for (const std::string& l : logged) std::fprintf(stderr, "%s", l.c_str());
          return D == nullptr && LoggedPart(std::string(name) + ": not a regular file");
        },
        name);
  }
}

// One line of a data file neither crashes the program nor holds it: each runs in a child, where a
// crash or a hang fails the test only.
TEST_F(ScriptFixture, DataFilesCannotCrashOrHoldTheProgram) {
  lua::SetScriptTimeLimit(500);
  // runs says whether RunDataFile should return a state; logged is a part that some log line must
  // contain. Each pattern, loop or finalizer case is judged by both.
  struct Case {
    const char* line;
    bool runs;           // the file runs to its end
    const char* logged;  // part of a line the log shows
  } cases[] = {
      {"local function r(n) return (('x'):gsub('x', function() return r(n + 1) end)) end\n"
       "local ok, e = pcall(r, 0) print(e)",
       true, "string.gsub calls nested deeper than 100"},
      {"local p = newproxy(true) getmetatable(p).__gc = function() while true do end end", false,
       "attempt to call global 'newproxy'"},
      {"Keep = setmetatable({}, { __gc = function() while true do end end })\n"
       "setmetatable({}, { __gc = function() while true do end end }) collectgarbage()",
       true, "LUA Script loaded from"},
      // Past its steps or past the time limit, whichever comes first on a busy machine.
      {"x = string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')", false, "line.lua:2: "},
      // Work in C stops at the watchdog's limit too, or takes time linear in the file.
      {"x = string.find(string.rep('a', 2^16), '.-b')", false, "line.lua:2: script stopped: it ran longer than 500 ms"},
      {"x = string.find(string.rep('a', 2^22), string.rep('a', 2^18) .. 'b', 1, true)", true, "LUA Script loaded from"},
      // A stop by the watchdog names the file and line it stopped.
      {"while true do end", false, "line.lua:2: script stopped: it ran longer than 500 ms"},
      // An error handler is no way around it.
      {"xpcall(function() while true do end end, function(e) while true do end end)", false,
       "line.lua:2: script stopped: it ran longer than 500 ms"},
  };
  for (const Case& c : cases) {
    const std::string file = File("line.lua", std::string("Panel = {}\n") + c.line);
    testenv::ExpectInChild(
        [&] {
          logged.clear();
          lua_State* D = script::RunDataFile(file);
          script::CloseLuaState(D);
          for (const std::string& l : logged) std::fprintf(stderr, "%s", l.c_str());
          // Passes when the run's outcome matches runs and some log line contains the expected
          // part.
          return (D != nullptr) == c.runs && LoggedPart(c.logged);
        },
        c.line);
  }
  lua::SetScriptTimeLimit(5000);
}

struct Held {
  std::string text = "held";
};

// The VM runs finalizers, hook functions, VM event handlers and profiler callbacks with its
// hooks off, where the watchdog could not stop a loop: the game's scripts set none of them, so
// a collection and the state's close both end. Each case runs in a child, where a hang fails the
// test only.
TEST_F(ScriptFixture, GameScriptsSetNoCodeThatTheWatchdogCannotStop) {
  lua::SetScriptTimeLimit(500);
  // Binds Held with a default constructor, so a script can make userdata and try to reach its
  // metatable.
  lua::Class<Held>(L, "Held").Ctor<>();
  Do("F = function() while true do end end");
  Dl_info luajit{};
  // dladdr finds the shared object that holds luaL_newstate, and its path goes into the global
  // LUAJIT, so cases can try to load LuaJIT's own debug and ffi from it.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&luaL_newstate), &luajit), 0);
  lua_pushstring(L, luajit.dli_fname);
  lua_setglobal(L, "LUAJIT");
  struct Case {
    const char* line;  // F loops
    const char* logged;
  } cases[] = {
      {"local p = newproxy(true) getmetatable(p).__gc = F", "attempt to call global 'newproxy'"},
      {"getmetatable(io.stdout).__gc = F", "attempt to index a boolean value"},
      {"io.stdout.__index.__gc = F io.tmpfile()", "attempt to index field '__index' (a nil value)"},
      {"local f = io.tmpfile() f:write('kept') f:seek('set') print(f:read('*a')) f:close()", "kept"},
      // LuaJIT's own library holds the whole debug library and an ffi without the guard.
      {"package.loadlib(LUAJIT, 'luaopen_debug')().sethook(F, '', 1)", "attempt to call field 'loadlib'"},
      {"package.loaded.debug = nil package.cpath = LUAJIT require('debug').sethook(F, '', 1)",
       "module 'debug' not found"},
      {"package.preload.ffi = nil package.cpath = LUAJIT local ffi = require('ffi') ffi.gc(ffi.new('int[1]'), F)",
       "module 'ffi' not found"},
      {"getmetatable(Held()).__gc = F", "attempt to index a boolean value"},
      {"debug.setmetatable(io.stdout, { __gc = F })", "attempt to call field 'setmetatable'"},
      {"debug.getmetatable(io.stdout).__gc = F", "attempt to call field 'getmetatable'"},
      {"debug.getregistry()['FILE*'].__gc = F", "attempt to call field 'getregistry'"},
      {"debug.getfenv(io.write).__gc = F", "attempt to call field 'getfenv'"},
      {"local ffi = require('ffi') ffi.gc(ffi.new('int[1]'), F)", "ffi.gc: scripts set no finalizers"},
      {"local ffi = require('ffi') ffi.metatype('struct { int x; }', { __gc = F })",
       "ffi.metatype: scripts set no finalizers"},
      // The metatable counts as it was given: one changed later makes no finalizer.
      {"local ffi = require('ffi') local mt = { __index = { Twice = function(s) return s.y * 2 end } } "
       "local S = ffi.metatype('struct { int y; }', mt) mt.__gc = F Kept = S(4) print('twice ', Kept:Twice())",
       "twice 8"},
      {"getmetatable(require('ffi').C).__gc = F", "attempt to index a boolean value"},
      {"debug.sethook(F, '', 1)", "attempt to call field 'sethook'"},
      {"jit.attach(F, 'bc') loadstring('x = 1')", "attempt to call field 'attach'"},
      // Compiled code never looks at the hook either.
      {"require('jit').on() local x = 0 while true do x = x + 1 end", "attempt to call field 'on'"},
      {"require('jit.profile').start('i1', F) for i = 1, 1e8 do end", "module 'jit.profile' not found"},
      // What scripts keep of debug still works, and a loop of their own is stopped.
      {"print(debug.getinfo(1, 'S').short_src, ' ', debug.traceback('here'):sub(1, 4))", "line here"},
      {"while true do end", "line:1: script stopped: it ran longer than 500 ms"},
  };
  // Every case runs in the game state L. Each child closes L itself, and the parent's L is left
  // for TearDown.
  for (const Case& c : cases) {
    testenv::ExpectInChild(
        [&] {
          logged.clear();
          // The chunk name "=line" makes messages read "line:1:", and the debug.getinfo case
          // prints "line", " ", "here" as "line here".
          lua::RunChunk(L, std::string_view(c.line), "=line");
          // Two full collections run any finalizer a case managed to set, and the close runs the
          // rest; a loop there would hang the child and fail only that case.
          lua::RunChunk(L, std::string_view("collectgarbage() collectgarbage()"), "=test");
          script::CloseLuaState(L);
          for (const std::string& l : logged) std::fprintf(stderr, "%s", l.c_str());
          return LoggedPart(c.logged);
        },
        c.line);
  }
  lua::SetScriptTimeLimit(5000);
}

// A state whose guards could not all be put in place is closed, never handed out.
TEST_F(ScriptFixture, AStateWithoutItsGuardsIsNotKept) {
  lua_State* unguarded = script::NewBaseState(0);
  ASSERT_NE(unguarded, nullptr);
  lua_pushinteger(unguarded, 7);
  // A LuaObject taken from the stack records its state; it is used to see whether KeepIfGuarded
  // closed that state.
  const script::LuaObject held(unguarded, -1);
  ASSERT_EQ(held.GetState(), unguarded);
  logged.clear();
  // Passing false closes the state and returns null, and logs the failure; passing true returns
  // the state unchanged.
  EXPECT_EQ(script::KeepIfGuarded(unguarded, false), nullptr);
  EXPECT_TRUE(LoggedPart("Unable to guard a Lua state"));
  EXPECT_EQ(held.GetState(), nullptr);  // the state is closed
  lua_State* guarded = script::NewBaseState(0);
  EXPECT_EQ(script::KeepIfGuarded(guarded, true), guarded);
  script::CloseLuaState(guarded);
}

TEST_F(ScriptFixture, NumberClampNamesThePlaceInTimeLinearInTheFile) {
  // Many tables 63 deep under a long key: each table is read once and the place of the first
  // number held is written once, its keys cut.
  Do(R"(
    local key = string.rep('k', 2^16)
    T = {}
    local t = T
    for i = 1, 62 do t[key] = {} t = t[key] end
    for i = 1, 2000 do t[i] = { 3e9 } end)");
  std::string first;
  // ClampNumbers counts the numbers beyond the bound and writes the path of the first into first:
  // keys joined by '.', array indices as [i], and any key longer than 40 characters cut to 40 plus
  // "...".
  EXPECT_EQ(script::ClampNumbers(script::GetGlobal(L, "T"), 1e6, first), 2000);
  EXPECT_LT(first.size(), 4000u);
  // The first key cut to 40 'k's plus "..." is followed by the '.' separator, giving four dots.
  // The length check shows all 62 long keys are cut, not written in full.
  EXPECT_EQ(first.substr(0, 44), std::string(40, 'k') + "....");
  EXPECT_EQ(first.substr(first.size() - 3), "[1]");
  Do("S = { Info = { Pos = { 1, 2e9 } } }");
  EXPECT_EQ(script::ClampNumbers(script::GetGlobal(L, "S"), 1e6, first), 1);
  EXPECT_EQ(first, "Info.Pos[2]");
  Do("S = { [string.rep('n', 41)] = { 5e6 } }");
  EXPECT_EQ(script::ClampNumbers(script::GetGlobal(L, "S"), 1e6, first), 1);
  // A 41-character key is already over 40, so it is cut too: 40 'n's, "..." and then the index.
  EXPECT_EQ(first, std::string(40, 'n') + "...[1]");
}

TEST_F(ScriptFixture, TypedReaders) {
  Do("T = { f = 2.9, n = -2.9, s = '5', half = 0.5, three = 3, word = 'true', yes = true, no = false,"
     " v4 = {1, 0.5, 0, 1}, v3 = {1, 0.5, 0}, v2 = {3, 4}, v2n = {1, 2, n = 3}, v2s = {'a', 7}, big = 1e20 }");
  script::LuaObject t = script::GetGlobal(L, "T");
  // GetInt truncates toward zero (2.9 gives 2, -2.9 gives -2), does not convert the string '5',
  // and saturates 1e20 to INT32_MAX.
  EXPECT_EQ(script::GetInt(t, "f", 0), 2);
  EXPECT_EQ(script::GetInt(t, "n", 0), -2);
  EXPECT_EQ(script::GetInt(t, "s", 9), 9);
  EXPECT_EQ(script::GetInt(t, "missing", 9), 9);
  EXPECT_EQ(script::GetInt(t, "big", 0), INT32_MAX);
  EXPECT_FLOAT_EQ(script::GetFloat(t, "half", 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(script::GetFloat(t, "s", 1.0f), 1.0f);
  // 0.5 reads as false and 3 as true, while the string 'true' is not a boolean, so the default is
  // returned either way.
  EXPECT_FALSE(script::GetBool(t, "half", true));
  EXPECT_TRUE(script::GetBool(t, "three", false));
  EXPECT_TRUE(script::GetBool(t, "word", true));
  EXPECT_FALSE(script::GetBool(t, "word", false));
  EXPECT_TRUE(script::GetBool(t, "yes", false));
  EXPECT_FALSE(script::GetBool(t, "no", true));
  // GetString does not turn numbers into text, but ToFloat accepts the number 3.
  EXPECT_EQ(script::GetString(t, "s", "d"), "5");
  EXPECT_EQ(script::GetString(t, "three", "d"), "d");
  EXPECT_EQ(script::ToString(script::GetField(t, "three"), "d"), "d");
  EXPECT_FLOAT_EQ(script::ToFloat(script::GetField(t, "three"), 0.0f), 3.0f);
  math::Vec4 v4 = script::GetVec4(t, "v4", math::Vec4(9, 9, 9, 9));
  EXPECT_EQ(v4.x, 1.0f);
  EXPECT_EQ(v4.y, 0.5f);
  EXPECT_EQ(v4.z, 0.0f);
  EXPECT_EQ(v4.w, 1.0f);
  // GetVec4 needs four entries, so the three-entry v3 gives the whole default.
  EXPECT_EQ(script::GetVec4(t, "v3", math::Vec4(9, 8, 7, 6)).x, 9.0f);
  EXPECT_EQ(script::GetVec2(t, "v2", math::Vec2()).y, 4.0f);
  EXPECT_EQ(script::GetVec2(t, "v2n", math::Vec2(5, 6)).x, 5.0f);  // {1, 2, n = 3} holds 3 entries
  // In {'a', 7}, the non-number entry keeps its default component (x = 5) while y is read as 7.
  math::Vec2 mixed = script::GetVec2(t, "v2s", math::Vec2(5, 6));
  EXPECT_EQ(mixed.x, 5.0f);
  EXPECT_EQ(mixed.y, 7.0f);
  // Not a table: every reader gives its default.
  script::LuaObject num = script::GetField(t, "three");
  EXPECT_EQ(script::GetInt(num, "x", 4), 4);
  EXPECT_EQ(script::GetString(num, "x", "d"), "d");
  EXPECT_TRUE(script::GetField(num, "x").IsNil());
  EXPECT_EQ(script::GetVec2(num, "x", math::Vec2(1, 2)).y, 2.0f);
  EXPECT_FLOAT_EQ(script::GetGlobalFloat("T", L, "half", 0.0f), 0.5f);
  EXPECT_FLOAT_EQ(script::GetGlobalFloat("T", nullptr, "half", 7.0f), 7.0f);
  // GetTableCount counts every key (14 in T, 3 in v2n), GetLength only the array part, and a
  // non-table has length 0.
  EXPECT_EQ(t.GetTableCount(), 14);
  EXPECT_EQ(script::GetField(t, "v2n").GetTableCount(), 3);
  EXPECT_EQ(script::GetField(t, "v2n").GetLength(), 2);  // the array part only
  EXPECT_EQ(t.GetLength(), 0);
  EXPECT_EQ(num.GetLength(), 0);
  int seen = 0;
  // ForEach visits keys 1 to 4 of v4, and their sum is 10.
  script::GetField(t, "v4").ForEach([&](const script::LuaObject& k, const script::LuaObject& v) {
    seen += static_cast<int>(k.GetNumber());
  });
  EXPECT_EQ(seen, 10);
}

TEST_F(ScriptFixture, ObjectsMayOutliveTheirState) {
  Do("T = { a = 'x' }");
  script::LuaObject t = script::GetGlobal(L, "T");
  script::LuaObject copy = t;
  EXPECT_EQ(copy["a"].GetString(), "x");
  // Closing the state reaches every LuaObject on it, copies included: t then reads as nil, and
  // readers return their defaults.
  script::CloseLuaState(L);
  // Cleared so TearDown does not close this state a second time.
  L = nullptr;
  EXPECT_TRUE(t.IsNil());
  EXPECT_EQ(script::GetString(t, "a", "gone"), "gone");
}

TEST_F(ScriptFixture, LoadstringAndGlobalsFromTheState) {
  // loadstring accepts continue: 1 + 3 = 4, with even i skipped. A bare continue outside a loop
  // fails with "no loop to continue".
  Do("local f = loadstring('local s = 0 for i = 1, 4 do if i % 2 == 0 then continue end s = s + i end return s') "
     "r = f() "
     "local g, e = loadstring('continue') err = e "
     "tick = GetTickCount()");
  script::LuaObject g = script::GetGlobal(L, "_G");
  EXPECT_EQ(script::GetInt(g, "r", 0), 4);
  EXPECT_NE(script::GetString(g, "err", "").find("no loop to continue"), std::string::npos);
  EXPECT_TRUE(script::GetField(g, "tick").IsNumber());
}

TEST_F(ScriptFixture, DumpFunctionsWriteLoadableLua) {
  std::string obj = dir + "/obj.lua", file = dir + "/file.lua", globals = dir + "/globals.lua";
  // The name holds a quote, a backslash and a newline; the dump must escape all three to
  // round-trip. Data.self makes a cycle that the dump must get through.
  Do(("Data = { name = 'a\\\"b\\\\c\\nd', list = {1, 2.5, 'x'}, flag = true, ['key with space'] = 1 }"
      "Data.self = Data "
      "LuaDumpObject('" + obj + "', 'Copy', Data) "
      "LuaDumpFile('" + file + "', { Alpha = 1, Beta = { 'b' } }) "
      "LuaDumpGlobals('" + globals + "')")
         .c_str());
  // Loads the dumped files into a fresh state to show that they parse back to the same values.
  lua_State* M = script::CreateLuaState();
  ASSERT_TRUE(script::RunScriptFile(M, obj));
  ASSERT_TRUE(script::RunScriptFile(M, file));
  script::LuaObject copy = script::GetGlobal(M, "Copy");
  EXPECT_EQ(script::GetString(copy, "name", ""), "a\"b\\c\nd");
  EXPECT_FLOAT_EQ(static_cast<float>(script::GetField(copy, "list").GetByIndex(2).GetNumber()), 2.5f);
  EXPECT_TRUE(script::GetBool(copy, "flag", false));
  EXPECT_EQ(script::GetInt(copy, "key with space", 0), 1);
  EXPECT_EQ(script::GetInt(script::GetGlobal(M, "_G"), "Alpha", 0), 1);
  EXPECT_EQ(script::GetGlobal(M, "Beta").GetByIndex(1).GetString(), "b");
  script::CloseLuaState(M);
  // LuaDumpGlobals writes the script's own globals, such as Data, but not library tables such as
  // string.
  std::string g = testenv::ReadFile(globals);
  EXPECT_NE(g.find("Data = {"), std::string::npos);
  EXPECT_EQ(g.find("string = "), std::string::npos);
}

TEST(StateHolder, LoadAndFailures) {
  std::vector<std::string> logged;
  util::Log::GetInstance().SetDebuggerOutput(false);
  util::Log::GetInstance().SetCallback([&](const char* s) { logged.push_back(s); });
  std::string dir = testenv::MakeTempDir("stateholder");
  testenv::WriteFile(dir + "/config.ini", "Config = { SaveFile = 'abc', ForceLang = 1 }");
  script::StateHolder h;
  // Before any Load, a lookup warns and returns nil, and the string reader gives its default.
  EXPECT_TRUE(h.GetObject("Config").IsNil());
  bool warned = false;
  for (auto& l : logged) warned |= l.find("Unable to find Object Config : Invalid script file  [MSG_WARNING]") != std::string::npos;
  EXPECT_TRUE(warned);
  EXPECT_EQ(h.GetString("Config", "SaveFile", "halvex"), "halvex");
  ASSERT_TRUE(h.Load(dir + "/config.ini"));
  EXPECT_EQ(h.GetString("Config", "SaveFile", "halvex"), "abc");
  EXPECT_TRUE(h.GetBool("Config", "ForceLang", false));
  EXPECT_FALSE(h.GetBool("Missing", "ForceLang", false));
  logged.clear();
  // A failed Load leaves the holder with no state, so the earlier config is no longer reachable.
  EXPECT_FALSE(h.Load(dir + "/missing.ini"));
  EXPECT_EQ(h.GetState(), nullptr);
  bool failed = false;
  for (auto& l : logged) failed |= l.find("Unable to load Script from " + dir + "/missing.ini!  [MSG_ERROR]") != std::string::npos;
  EXPECT_TRUE(failed);
  util::Log::GetInstance().SetCallback(nullptr);
}

}  // namespace
