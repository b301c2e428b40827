// Code the VM runs with its hooks off, where the watchdog's hook is never seen: finalizers (the
// __gc of userdata and cdata, run by the collector and by lua_close), hook functions, VM event
// handlers and profiler callbacks. A loop there could not be stopped, so scripts of a guarded
// state are given no way to set any of them.
#include <lua.hpp>

#include <cstring>

#include "platform/lua/lua_loader.h"

namespace lua {

namespace {

// What debug keeps: they tell where a script runs and reach no value it was not handed. The
// rest hand out or replace metatables, environments, upvalues and locals of C functions and the
// registry (ways to a library's __gc), or set a hook function.
constexpr const char* kKeptDebug[] = {"getinfo", "traceback", "gethook"};

bool KeptDebug(const char* name) {
  for (const char* kept : kKeptDebug)
    if (std::strcmp(kept, name) == 0) return true;
  return false;
}

void TrimDebug(lua_State* L) {
  lua_getglobal(L, "debug");
  if (lua_istable(L, -1)) {
    const int debug = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, debug)) {
      lua_pop(L, 1);
      if (lua_type(L, -1) == LUA_TSTRING && KeptDebug(lua_tostring(L, -1))) continue;
      lua_pushvalue(L, -1);
      lua_pushnil(L);
      lua_rawset(L, debug);  // clearing a field while traversing is allowed
    }
  }
  lua_pop(L, 1);
}

// getmetatable on a value of the table's kind gives false: its __gc stays the library's.
void HideMetatable(lua_State* L, int index) {
  if (!lua_istable(L, index)) return;
  lua_pushboolean(L, 0);
  lua_setfield(L, index < 0 ? index - 1 : index, "__metatable");
}

// The io library's files find their methods in their metatable itself (its __index is the
// metatable), so `io.stdout.__index` would hand it out: the methods move to a table of their own.
void HideFileMetatable(lua_State* L) {
  luaL_getmetatable(L, LUA_FILEHANDLE);
  const int mt = lua_gettop(L);
  if (lua_istable(L, mt)) {
    lua_getfield(L, mt, "__index");
    const bool self = lua_rawequal(L, -1, mt);
    lua_pop(L, 1);
    if (self) {
      lua_newtable(L);
      lua_pushnil(L);
      while (lua_next(L, mt)) {
        if (lua_type(L, -2) == LUA_TSTRING && std::strncmp(lua_tostring(L, -2), "__", 2) != 0) {
          lua_pushvalue(L, -2);
          lua_insert(L, -2);
          lua_rawset(L, -4);
        } else {
          lua_pop(L, 1);
        }
      }
      lua_setfield(L, mt, "__index");
    }
    HideMetatable(L, mt);
  }
  lua_settop(L, mt - 1);
}

// package.loadlib and the searchers of C modules load any shared library's openers, LuaJIT's own
// among them: the whole debug library, or an ffi without the guard below. The preload and Lua
// file searchers (the first two) stay.
void RefuseCModules(lua_State* L) {
  lua_getglobal(L, "package");
  if (lua_istable(L, -1)) {
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1))
      for (int i = static_cast<int>(lua_objlen(L, -1)); i > 2; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
      }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

// The ffi module, once required, sets no finalizer: ffi.gc takes none, ffi.metatype takes a
// copy of its metatable without letting one in (a later change of the table is not seen), and
// the metatable of its library namespaces is hidden.
constexpr const char kGuardedFfi[] = R"(
local preload, next, type, rawget, error, getmetatable = ...
local open = preload.ffi
if not open then return end
preload.ffi = function(...)
  local ffi = open(...)
  local gc, metatype = ffi.gc, ffi.metatype
  ffi.gc = function(cdata, finalizer)
    if finalizer ~= nil then error("ffi.gc: scripts set no finalizers", 2) end
    return gc(cdata, nil)
  end
  ffi.metatype = function(ct, mt)
    if type(mt) == "table" then
      local copy = {}
      for k, v in next, mt do copy[k] = v end
      if rawget(copy, "__gc") ~= nil then error("ffi.metatype: scripts set no finalizers", 2) end
      mt = copy
    end
    return metatype(ct, mt)
  end
  getmetatable(ffi.C).__metatable = false
  return ffi
end
)";

bool GuardPreloads(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, "_PRELOAD");
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    return true;
  }
  lua_pushnil(L);
  lua_setfield(L, -2, "jit.profile");
  const int preload = lua_gettop(L);
  if (luaL_loadbuffer(L, kGuardedFfi, sizeof kGuardedFfi - 1, "=ffi") != 0) {
    lua_settop(L, preload - 1);
    return false;
  }
  lua_pushvalue(L, preload);
  for (const char* name : {"next", "type", "rawget", "error", "getmetatable"}) lua_getglobal(L, name);
  const bool ok = lua_pcall(L, 6, 0, 0) == 0;
  lua_settop(L, preload - 1);
  return ok;
}

}  // namespace

bool RefuseHooklessCallbacks(lua_State* L) {
  lua_pushnil(L);
  lua_setglobal(L, "newproxy");
  TrimDebug(L);
  lua_getglobal(L, "jit");
  if (lua_istable(L, -1)) {
    lua_pushnil(L);
    lua_setfield(L, -2, "attach");
  }
  lua_pop(L, 1);
  HideFileMetatable(L);
  RefuseCModules(L);
  return GuardPreloads(L);
}

}  // namespace lua
