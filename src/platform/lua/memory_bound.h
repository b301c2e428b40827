#pragma once
// The memory bound of states made by NewState, for the loader's calls and messages.
#include <cstddef>

struct lua_State;

namespace lua {

// A bounded state's limit, which applies while a guarded call runs on it.
struct MemoryBound {
  size_t limit = 0;
  int calls = 0;  // guarded calls running on the state
  bool refused = false;  // an allocation was refused at once
  bool checking = false;  // a collection and a check are due at the state hook's next run
  lua_State* state = nullptr;
};

// The bound of a state made by NewState with a limit; null for any other state.
MemoryBound* BoundOf(lua_State* L);

}  // namespace lua
