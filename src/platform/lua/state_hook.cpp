/*
 * Runs the memory check and then the time check from one count hook per state. RaiseStop keeps the
 * message it raises in the registry under a static key, so IsStop can later recognise that same
 * string by raw equality.
 */
#include "platform/lua/state_hook.h"

#include <lua.hpp>

namespace lua {

namespace {

char g_stopKey;  // registry key of the stop last raised

void Hook(lua_State* L, lua_Debug* ar) {
  // Disarmed first: a check marked due from here on arms the hook again.
  lua_sethook(L, nullptr, 0, 0);
  CheckMemory(L, ar);
  CheckTime(L, ar);
}

}  // namespace

const void* StateId(lua_State* L) { return lua_topointer(L, LUA_REGISTRYINDEX); }

void ArmHook(lua_State* L) { lua_sethook(L, &Hook, LUA_MASKCOUNT, 1); }

void DisarmHook(lua_State* L) {
  if (lua_gethook(L) == &Hook) lua_sethook(L, nullptr, 0, 0);
}

void RaiseStop(lua_State* L, lua_Debug* ar, const char* reason) {
  if (ar && lua_getinfo(L, "Sl", ar) && ar->currentline > 0)
    lua_pushfstring(L, "%s:%d: script stopped: %s", ar->short_src, ar->currentline, reason);
  else
    lua_pushfstring(L, "script stopped: %s", reason);
  // Stored before lua_error, which does not return; each later stop replaces it.
  lua_pushlightuserdata(L, &g_stopKey);
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  lua_error(L);
}

bool IsStop(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TSTRING) return false;
  // Made absolute because pushing the key shifts a negative index: with three values on the stack,
  // -1 becomes 3.
  if (index < 0) index = lua_gettop(L) + index + 1;
  lua_pushlightuserdata(L, &g_stopKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  const bool stop = lua_rawequal(L, index, -1);
  lua_pop(L, 1);
  return stop;
}

}  // namespace lua
