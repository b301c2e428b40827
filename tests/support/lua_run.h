#pragma once
// Runs Lua source in a test's state.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "foundation/log.h"
#include "platform/lua/lua_loader.h"

namespace testenv {

// The chunk's first result as a string (its type's name when it is not one), or "ERR:" + the
// error.
inline std::string RunLua(lua_State* L, const std::string& src) {
  if (luaL_loadstring(L, src.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    std::string e = std::string("ERR:") + lua_tostring(L, -1);
    lua_pop(L, 1);
    return e;
  }
  std::string r = lua_isstring(L, -1) ? lua_tostring(L, -1) : lua_typename(L, lua_type(L, -1));
  lua_pop(L, 1);
  return r;
}

// The chunk loaded through the project's loader (named chunkName) and run: its first result
// through Lua's tostring, or "ERR:" + the error.
inline std::string RunChunk(lua_State* L, const std::string& src, const char* chunkName) {
  if (lua::LoadChunk(L, src.data(), src.size(), chunkName) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
    std::string e = std::string("ERR:") + lua_tostring(L, -1);
    lua_pop(L, 1);
    return e;
  }
  lua_getglobal(L, "tostring");
  lua_insert(L, -2);
  lua_call(L, 1, 1);
  std::string r = lua_tostring(L, -1);
  lua_pop(L, 1);
  return r;
}

// A fresh state with the standard libraries for each test, the log's lines gathered meanwhile.
struct LuaFixture : ::testing::Test {
  lua_State* L = nullptr;
  std::vector<std::string> logged;
  const char* chunkName = "=test";  // of the chunks Run runs
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    util::Log::GetInstance().SetDebuggerOutput(false);
    util::Log::GetInstance().SetCallback([this](const char* s) { logged.push_back(s); });
  }
  void TearDown() override {
    util::Log::GetInstance().SetCallback(nullptr);
    if (L) lua_close(L);
  }
  std::string Run(const std::string& src) { return RunChunk(L, src, chunkName); }
};

}  // namespace testenv
