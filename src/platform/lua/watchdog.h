#pragma once
// The watchdog's view of running scripts: PCall tells it where a call starts and ends.
struct lua_State;

namespace lua {

// A guarded call on the state begins. The time limit starts only when no call runs in any
// state: a call started inside another runs in the outer call's time.
void EnterScript(lua_State* L);
// The call on the state ended; once none runs on it, its hook is disarmed and a stop of it ends.
void LeaveScript(lua_State* L);

}  // namespace lua
