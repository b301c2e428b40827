#include "platform/lua/memory_bound.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/log.h"
#include "platform/lua/lua_loader.h"

namespace lua {

namespace {

// Every allocation of every state: size 0 frees, new blocks are zero-filled.
void* Allocate(void* ud, void* block, size_t oldSize, size_t newSize) {
  auto* bound = static_cast<MemoryBound*>(ud);
  const size_t old = block ? oldSize : 0;
  if (newSize == 0) {
    std::free(block);
    if (bound) bound->used -= old;
    return nullptr;
  }
  if (bound && bound->calls > 0 && newSize > old &&
      newSize - old > bound->limit - std::min(bound->used, bound->limit)) {
    bound->refused = true;
    return nullptr;
  }
  void* p = std::realloc(block, newSize);
  if (!p) return nullptr;
  if (!block) std::memset(p, 0, newSize);
  if (bound) bound->used = bound->used - old + newSize;
  return p;
}

}  // namespace

MemoryBound* BoundOf(lua_State* L) {
  void* ud = nullptr;
  return lua_getallocf(L, &ud) == &Allocate ? static_cast<MemoryBound*>(ud) : nullptr;
}

lua_State* NewState(size_t limit) {
  MemoryBound* bound = limit ? new MemoryBound : nullptr;
  if (bound) bound->limit = limit;
  lua_State* L = lua_newstate(&Allocate, bound);
  if (!L) {
    delete bound;
    // Builds that refuse an allocator of the program's own: no bound then.
    L = luaL_newstate();
    if (L && limit) LOG_WARNING << "This Lua cannot bound a state's memory";
  }
  return L;
}

void CloseState(lua_State* L) {
  if (!L) return;
  MemoryBound* bound = BoundOf(L);
  lua_close(L);
  delete bound;
}

}  // namespace lua
