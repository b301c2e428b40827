#pragma once
// The memory bound of states made by NewState, for the loader's calls and messages.
#include <cstddef>

struct lua_State;

namespace lua {

// The bytes a state holds and its bound, which applies while a guarded call runs on it.
struct MemoryBound {
  size_t used = 0;
  size_t limit = 0;
  int calls = 0;  // guarded calls running on the state
  bool refused = false;
};

// The bound of a state made by NewState with a limit; null for any other state.
MemoryBound* BoundOf(lua_State* L);

}  // namespace lua
