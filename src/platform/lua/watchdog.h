#pragma once
// The watchdog's view of running scripts: PCall tells it where a call starts and ends.
struct lua_State;

namespace lua {

// A guarded call on the state begins: the time limit starts again.
void EnterScript(lua_State* L);
// The call on the state ended; once none runs on it, its hook is disarmed and a stop of it ends.
void LeaveScript(lua_State* L);

}  // namespace lua
