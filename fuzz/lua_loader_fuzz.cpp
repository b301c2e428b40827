// The chunk loader on arbitrary source: rewrite and compile, never run.
#include <cstddef>
#include <cstdint>
#include <string>

#include <lua.hpp>

#include "platform/lua/lua_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static lua_State* L = luaL_newstate();
  lua::LoadChunk(L, reinterpret_cast<const char*>(data), size, "=fuzz");
  lua_settop(L, 0);
  std::string out, error;
  lua::RewriteContinue(std::string_view(reinterpret_cast<const char*>(data), size), "=fuzz", out, error);
  return 0;
}
