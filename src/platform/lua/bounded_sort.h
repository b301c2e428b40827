#pragma once
// table.sort with bounded time, for states that read data files.
//
// The library's sort runs in C, where the watchdog's hook never fires, and a list built against
// its choice of pivots takes time growing with the square of its length. This table.sort is the
// library's own (the same order, ties and errors), with every comparison counted so that the
// watchdog is asked while it runs (CheckScriptTime).
struct lua_State;

namespace lua {

// Puts the bounded sort into the state's table library; false when the state has none.
[[nodiscard]] bool BoundSortFunction(lua_State* L);

}  // namespace lua
