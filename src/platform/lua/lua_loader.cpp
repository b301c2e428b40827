/*
 * Loads every Lua source through the continue rewrite and runs it under the watchdog and the
 * memory bound, logging what fails. RunChunk loads with LoadChunk and then goes through Call,
 * which PCall uses directly. Call marks a guarded call on the state's bound, so that its
 * allocations are checked only while it runs, and brackets lua_pcall with EnterScript and
 * LeaveScript. LogTopError logs and pops any error, and tells a refused allocation as a memory
 * stop.
 */
#include "platform/lua/lua_loader.h"

#include <lua.hpp>

#include <cstring>
#include <string>

#include "foundation/log.h"
#include "platform/lua/memory_bound.h"
#include "platform/lua/watchdog.h"

namespace lua {

std::string ChunkId(const char* chunkName) {
  const char* src = chunkName ? chunkName : "?";
  const size_t bufflen = LUA_IDSIZE;
  // A "=name" longer than the buffer keeps its first bufflen-1 chars, and an "@file" path keeps
  // its last bufflen-4 chars behind "...".
  if (*src == '=' || *src == '@') {
    std::string s(src + 1);
    if (s.size() >= bufflen) {
      if (*src == '=') {
        s.resize(bufflen - 1);
      } else {
        s = "..." + s.substr(s.size() - (bufflen - 1 - 3));
      }
    }
    return s;
  }
  size_t len = std::strcspn(src, "\n\r");
  size_t room = bufflen - 15;  // [string "..."] and the terminator
  std::string out = "[string \"";
  // A source cut at a line break is marked as well: "x = 1\ny = 2" gives [string "x = 1..."].
  if (len > room || src[len] != '\0') {
    out.append(src, std::min(len, room));
    out += "...";
  } else {
    out += src;
  }
  out += "\"]";
  return out;
}
int LoadChunk(lua_State* L, const char* data, size_t size, const char* chunkName) {
  std::string rewritten, error;
  if (!RewriteContinue(std::string_view(data, size), chunkName, rewritten, error)) {
    lua_pushlstring(L, error.data(), error.size());
    return LUA_ERRSYNTAX;
  }
  if (!rewritten.empty()) {
    data = rewritten.data();
    size = rewritten.size();
  }
  // Mode "t" refuses precompiled bytecode.
  return luaL_loadbufferx(L, data, size, chunkName ? chunkName : "?", "t");
}

namespace {

// Logs the error on top of the stack and pops it. An allocation refused at the state's bound is
// told as such, naming the chunk when there is one.
void LogTopError(lua_State* L, const char* chunkName = nullptr) {
  const char* msg = lua_tostring(L, -1);
  MemoryBound* bound = BoundOf(L);
  const std::string chunk = chunkName ? ChunkId(chunkName) + ": " : std::string();
  if (bound && bound->refused && msg && std::strcmp(msg, "not enough memory") == 0) {
    // Cleared so that the state's next error is judged afresh.
    bound->refused = false;
    LOG_SCRIPT << chunk << "script stopped: it took more than " << (bound->limit >> 20) << " MB";
  } else {
    LOG_SCRIPT << (msg ? msg : "(error object is not a string)");
  }
  lua_pop(L, 1);
}

bool Call(lua_State* L, int nargs, int nresults, const char* chunkName) {
  MemoryBound* bound = BoundOf(L);
  // Allocate checks the limit only while calls is above zero, so the count rises before the call
  // and falls only after it has returned.
  if (bound) ++bound->calls;
  EnterScript(L);
  const int status = lua_pcall(L, nargs, nresults, 0);
  LeaveScript(L);
  if (bound) --bound->calls;
  if (status != 0) {
    LogTopError(L, chunkName);
    return false;
  }
  return true;
}

}  // namespace

bool PCall(lua_State* L, int nargs, int nresults) { return Call(L, nargs, nresults, nullptr); }

bool RunChunk(lua_State* L, const char* data, size_t size, const char* chunkName, int nresults, bool* loaded) {
  const bool load = LoadChunk(L, data, size, chunkName) == 0;
  if (loaded) *loaded = load;
  if (!load) {
    LogTopError(L, chunkName);
    return false;
  }
  return Call(L, 0, nresults, chunkName);
}

}  // namespace lua
