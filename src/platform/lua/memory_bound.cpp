#include "platform/lua/memory_bound.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/log.h"
#include "platform/lua/lua_loader.h"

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

// Runs at the next instruction after the count passed a limit: a full collection of every
// bounded state, then the stop when the count is still past it. The hook it replaced may have
// been the watchdog's: its stop is raised here too.
void CheckHook(lua_State* L, lua_Debug* ar) {
  lua_sethook(L, nullptr, 0, 0);
  MemoryBound* bound = BoundOf(L);
  const bool due = bound && bound->checking && bound->calls > 0;
  if (bound) bound->checking = false;
  CheckScriptTime(L);
  if (!due) return;
  // Each collection also halves the interpreter's scratch buffer, which a long string.rep or
  // concatenation leaves large: collect again while that frees memory.
  for (int i = 0; i < kMaxCollections && g_used > bound->limit; ++i) {
    const size_t before = g_used;
    for (MemoryBound* b : g_bounds) lua_gc(b->state, LUA_GCCOLLECT, 0);
    if (g_used >= before) break;
  }
  if (g_used <= bound->limit) return;
  const unsigned mb = static_cast<unsigned>(bound->limit >> 20);
  if (ar && lua_getinfo(L, "Sl", ar) && ar->currentline > 0)
    lua_pushfstring(L, "%s:%d: script stopped: it took more than %d MB", ar->short_src, ar->currentline, mb);
  else
    lua_pushfstring(L, "script stopped: it took more than %d MB", mb);
  lua_error(L);
}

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
      if (!bound->checking && bound->state) {
        bound->checking = true;
        lua_sethook(bound->state, &CheckHook, LUA_MASKCOUNT, 1);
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
