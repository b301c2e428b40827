// States for files that hold data, and what they may reach.
#include <lua.hpp>

#include <filesystem>
#include <string>

#include "foundation/file_io.h"
#include "foundation/log.h"
#include "foundation/script_state_parts.h"
#include "foundation/scripthelper.h"
#include "platform/lua/bounded_patterns.h"
#include "platform/lua/bounded_sort.h"
#include "platform/lua/lua_loader.h"

namespace script {

namespace {

// False when the file a name opens on disk lies outside the working folder (the data folder)
// once links are resolved. Names with no file on disk (archived or missing) pass.
bool OnDiskInsideDataFolder(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file = fs::canonical(util::ResolveDiskPath(name), ec);
  if (ec) return true;
  const fs::path folder = fs::canonical(fs::current_path(ec), ec);
  if (ec) return false;
  const fs::path rel = file.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}

// "dofile" of data states: only a file of the game's data (a relative path without ".." that
// stays in the data folder), run in the calling state.
int LuaDataDoFile(lua_State* L) {
  if (lua_type(L, 1) == LUA_TSTRING) {
    const std::string name = lua_tostring(L, 1);
    const bool inData = !name.empty() && name[0] != '/' && name[0] != '\\' && name.find(':') == std::string::npos &&
                        name.find("..") == std::string::npos;
    if (!inData) {
      LOG_SCRIPT << "Unable to load script file " << name << ": data files load only the game's files";
      return 0;
    }
    if (!OnDiskInsideDataFolder(name)) {
      LOG_SCRIPT << "Unable to load script file " << name << ": it leads out of the data folder";
      return 0;
    }
  }
  return LuaDoFile(L);
}

}  // namespace

lua_State* CreateDataState() {
  lua_State* L = NewBaseState(kDataStateMemory);
  if (!L) return nullptr;
  static const lua_CFunction kLibraries[] = {&luaopen_base, &luaopen_string, &luaopen_table, &luaopen_math,
                                             &luaopen_bit};
  for (lua_CFunction open : kLibraries) {
    lua_pushcfunction(L, open);
    lua_call(L, 0, 0);
  }
  for (const char* name : {"load", "loadfile", "loadstring", "dofile", "require", "module"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  if (!KeepIfGuarded(L, lua::GuardState(L) && lua::BoundPatternFunctions(L) && lua::BoundSortFunction(L)))
    return nullptr;
  AddCommonGlobals(L);
  SetGlobalFunction(L, "dofile", &LuaDataDoFile);
  return L;
}

lua_State* RunDataFile(const std::string& fileName) {
  lua_State* L = CreateDataState();
  if (!L) return nullptr;
  if (!RunScriptFile(L, fileName)) {
    CloseLuaState(L);
    return nullptr;
  }
  return L;
}

}  // namespace script
