// Calls from C back into Lua, one level of nesting at a time, and error handlers that let the
// engine's stops pass.
#include <lua.hpp>

#include <unordered_map>

#include "platform/lua/lua_loader.h"
#include "platform/lua/state_hook.h"

namespace lua {

namespace {

// Levels of nested calls of each state (by StateId) while it has any.
std::unordered_map<const void*, int> g_nestedCalls;

// coroutine.resume, one level of nesting deeper.
int GuardedResume(lua_State* L) {
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  NestedCall(L, lua_gettop(L) - 1, LUA_MULTRET, "coroutines");
  return lua_gettop(L);
}

// coroutine.wrap over the guarded resume; errors pass on unchanged, as the library's do.
constexpr const char kGuardedWrap[] = R"(
local create, resume, error = coroutine.create, coroutine.resume, error
local function pass(ok, ...)
  if ok then return ... end
  error((...), 0)
end
coroutine.wrap = function(f)
  local co = create(f)
  return function(...) return pass(resume(co, ...)) end
end
)";

int LuaIsStop(lua_State* L) {
  lua_pushboolean(L, IsStop(L, 1));
  return 1;
}

// xpcall whose error handler passes the engine's stops on without calling the script's handler.
constexpr const char kGuardedXpcall[] = R"(
local xpcall, type, select, isstop = xpcall, type, select, ...
if not xpcall then return end
_G.xpcall = function(...)
  local f, handler = ...
  if type(handler) ~= "function" then return xpcall(...) end
  return xpcall(f, function(e)
    if isstop(e) then return e end
    return handler(e)
  end, select(3, ...))
end
)";

}  // namespace

void NestedCall(lua_State* L, int nargs, int nresults, const char* what) {
  const void* id = StateId(L);
  if (g_nestedCalls[id] >= kMaxNestedCalls) luaL_error(L, "%s nested deeper than %d", what, kMaxNestedCalls);
  ++g_nestedCalls[id];
  const int status = lua_pcall(L, nargs, nresults, 0);
  if (--g_nestedCalls[id] == 0) g_nestedCalls.erase(id);
  if (status != 0) lua_error(L);
}

bool PassStopsByErrorHandlers(lua_State* L) {
  if (luaL_loadbuffer(L, kGuardedXpcall, sizeof kGuardedXpcall - 1, "=xpcall") != 0) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushcfunction(L, &LuaIsStop);
  if (lua_pcall(L, 1, 0, 0) != 0) {
    lua_pop(L, 1);
    return false;
  }
  return true;
}

bool CountResumesAsNestedCalls(lua_State* L) {
  lua_getglobal(L, "coroutine");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return true;
  }
  lua_getfield(L, -1, "resume");
  lua_pushcclosure(L, &GuardedResume, 1);
  lua_setfield(L, -2, "resume");
  lua_pop(L, 1);
  if (luaL_loadbuffer(L, kGuardedWrap, sizeof kGuardedWrap - 1, "=coroutine") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
    lua_pop(L, 1);
    return false;
  }
  return true;
}

bool GuardState(lua_State* L) {
  KeepOnInterpreter(L);
  return PassStopsByErrorHandlers(L) && CountResumesAsNestedCalls(L) && RefuseHooklessCallbacks(L);
}

}  // namespace lua
