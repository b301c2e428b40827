#include "platform/lua/bounded_sort.h"

#include <lua.hpp>

#include <cstring>

#include "platform/lua/lua_loader.h"

namespace lua {

namespace {

// A mask: the watchdog is asked once in this many comparisons (plus one).
constexpr unsigned kComparisonsBetweenTimeChecks = 0x3FF;
constexpr const char kInvalidOrder[] = "invalid order function for sorting";

unsigned g_comparisons = 0;

// One comparison of the sort; upvalue 1 is the script's order function, or nil for "<".
int Compare(lua_State* L) {
  if ((++g_comparisons & kComparisonsBetweenTimeChecks) == 0) CheckScriptTime(L);
  lua_settop(L, 2);
  if (lua_isnil(L, lua_upvalueindex(1))) {
    lua_pushboolean(L, lua_lessthan(L, 1, 2));
    return 1;
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 2, 1);
  return 1;
}

// table.sort (list [, order]); upvalue 1 is the library's sort.
int Sort(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_settop(L, 2);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_pushcclosure(L, &Compare, 1);
  if (lua_pcall(L, 2, 0, 0) == 0) return 0;
  // The library names the script's line in this one; called from here it cannot.
  const char* msg = lua_tostring(L, -1);
  if (msg && std::strcmp(msg, kInvalidOrder) == 0) luaL_error(L, kInvalidOrder);
  return lua_error(L);
}

}  // namespace

bool BoundSortFunction(lua_State* L) {
  lua_pushliteral(L, "table");
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  lua_getfield(L, -1, "sort");
  lua_pushcclosure(L, &Sort, 1);
  lua_setfield(L, -2, "sort");
  lua_pop(L, 1);
  return true;
}

}  // namespace lua
