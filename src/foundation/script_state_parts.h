#pragma once
// Private to the script support (scripthelper.cpp, data_state.cpp, script_readers.cpp): what its
// state makers and readers share. Code outside these files uses scripthelper.h.
#include <lua.hpp>

#include <cstddef>

namespace script {

// The base of CreateLuaState and CreateDataState: a state of lua::NewState (no libraries) with
// the program's panic handler and the liveness that LuaObject reads; null (logged) on failure.
lua_State* NewBaseState(size_t memoryLimit);
// The state when its guards are in place (`guarded`); otherwise null, the state closed and logged.
lua_State* KeepIfGuarded(lua_State* L, bool guarded);
// The log-routed print functions and the tick count.
void AddCommonGlobals(lua_State* L);
void SetGlobalFunction(lua_State* L, const char* name, lua_CFunction fn);
// "dofile" through the file system, run in the calling state.
int LuaDoFile(lua_State* L);
// Entries of the table at the index, over all its keys.
int CountEntries(lua_State* L, int idx);

}  // namespace script
