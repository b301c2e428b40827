#pragma once
// What the state makers of the script support share (scripthelper.cpp, data_state.cpp).
#include <lua.hpp>

#include <cstddef>

namespace script {

// A new state with the program's allocator and panic handler; null (logged) on failure.
lua_State* NewState(size_t memoryLimit);
// The log-routed print functions and the tick count.
void AddCommonGlobals(lua_State* L);
void SetGlobalFunction(lua_State* L, const char* name, lua_CFunction fn);
// "dofile" through the file system, run in the calling state.
int LuaDoFile(lua_State* L);
// Entries of the table at the index, over all its keys.
int CountEntries(lua_State* L, int idx);

}  // namespace script
