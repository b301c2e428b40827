#pragma once
// Lua's pattern functions with bounded work, for states that read data files.
//
// string.find, string.match, string.gmatch and string.gsub match as LuaJIT's own do (Lua 5.1
// patterns plus %g; a pattern ends at a NUL byte), but one attempt to match at one place that
// takes more than kMaxPatternSteps steps stops with the Lua error "pattern too complex (more than
// N steps)", and all the attempts of a call answer to the watchdog (CheckScriptTime). The
// library's matcher runs in C, where the watchdog's hook never fires: a backtracking pattern
// such as string.rep("a*", 40) .. "b" would hold the program for good. Plain finds take time
// linear in the lengths.
struct lua_State;

namespace lua {

// Well under a second of matching; files that hold data need a few hundred steps an attempt.
inline constexpr int kMaxPatternSteps = 1 << 25;

// Puts the bounded functions into the state's string table (the strings' methods use the same
// table). False when the state has no string library.
[[nodiscard]] bool BoundPatternFunctions(lua_State* L);

}  // namespace lua
