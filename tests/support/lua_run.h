#pragma once
// Runs Lua source in a test's state.
#include <lua.hpp>

#include <string>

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

}  // namespace testenv
