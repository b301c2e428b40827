#include "platform/lua/memory_bound.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/log.h"
#include "platform/lua/lua_loader.h"
#include "platform/lua/state_hook.h"

// The bounded states share one count of the bytes they hold. An allocation in a guarded call
// that takes the count past the state's limit goes through, and the next instruction collects
// the garbage of every bounded state and checks again (the collector cannot run inside an
// allocation); only a count past twice the limit is refused at once.

namespace lua {

namespace {

// Full collections at most for one check.
constexpr int kMaxCollections = 24;

size_t g_used = 0;  // bytes held by all bounded states
std::vector<MemoryBound*> g_bounds;

// Every allocation of every state: size 0 frees, new blocks are zero-filled.
void* Allocate(void* ud, void* block, size_t oldSize, size_t newSize) {
  auto* bound = static_cast<MemoryBound*>(ud);
  const size_t old = block ? oldSize : 0;
  if (newSize == 0) {
    std::free(block);
    if (bound) g_used -= old;
    return nullptr;
  }
  if (bound && bound->calls > 0 && newSize > old) {
    const size_t after = g_used + (newSize - old);
    if (after > bound->limit) {
      if (after - bound->limit > bound->limit) {
        bound->refused = true;
        return nullptr;
      }
      if (bound->state) {
        bound->checking = true;
        ArmHook(bound->state);
      }
    }
  }
  void* p = std::realloc(block, newSize);
  if (!p) return nullptr;
  if (!block) std::memset(p, 0, newSize);
  if (bound) g_used = g_used - old + newSize;
  return p;
}

}  // namespace

void CheckMemory(lua_State* L, lua_Debug* ar) {
  MemoryBound* bound = BoundOf(L);
  if (!bound || !bound->checking) return;
  bound->checking = false;
  if (bound->calls == 0) return;
  // Each collection also halves the interpreter's scratch buffer, which a long string.rep or
  // concatenation leaves large: collect again while that frees memory.
  for (int i = 0; i < kMaxCollections && g_used > bound->limit; ++i) {
    const size_t before = g_used;
    for (MemoryBound* b : g_bounds) lua_gc(b->state, LUA_GCCOLLECT, 0);
    if (g_used >= before) break;
  }
  if (g_used <= bound->limit) return;
  char reason[48];
  std::snprintf(reason, sizeof reason, "it took more than %u MB", static_cast<unsigned>(bound->limit >> 20));
  RaiseStop(L, ar, reason);
}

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
    return L;
  }
  if (bound) {
    bound->state = L;
    g_bounds.push_back(bound);
  }
  return L;
}

void CloseState(lua_State* L) {
  if (!L) return;
  MemoryBound* bound = BoundOf(L);
  if (bound) g_bounds.erase(std::find(g_bounds.begin(), g_bounds.end(), bound));
  lua_close(L);
  delete bound;
}

}  // namespace lua
