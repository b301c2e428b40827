#pragma once
// The one count hook of a state. The memory bound and the watchdog mark their checks due and arm
// it; at the next instruction the state runs, it runs every check that is due.
struct lua_State;
struct lua_Debug;

namespace lua {

// What stands for the state and every coroutine of it: its registry.
const void* StateId(lua_State* L);

// Arms the hook for the state's next instruction (safe from another thread).
void ArmHook(lua_State* L);
// Disarms it when it is the state's hook (a hook a script set itself stays).
void DisarmHook(lua_State* L);

// Raises "file:line: script stopped: <reason>" at the line the record stands at (without the
// place when there is none). The stop is kept in the state, so that IsStop knows it again.
void RaiseStop(lua_State* L, lua_Debug* ar, const char* reason);
// The value at the index is the stop last raised on the state. Error handlers of xpcall pass a
// stop on untouched: one called from inside the hook would run where no hook is seen.
bool IsStop(lua_State* L, int index);

// The checks the hook runs, in this order; each raises its stop when due, or returns.
void CheckMemory(lua_State* L, lua_Debug* ar);  // memory_bound.cpp
void CheckTime(lua_State* L, lua_Debug* ar);    // watchdog.cpp

}  // namespace lua
