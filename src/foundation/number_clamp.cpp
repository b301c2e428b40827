// Holding the numbers of a data table within a range.
#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "foundation/scripthelper.h"

namespace script {

namespace {

// Keys longer than this are cut in a place ("..." marks the cut).
constexpr size_t kMaxKeyText = 40;

struct NumberClamp {
  lua_State* L = nullptr;
  double limit = 0.0;
  std::set<const void*> seen;
  std::vector<int> keys;  // stack indices of the keys that lead to the table being read
  int changed = 0;
  std::string first;
};

// The key at the index as it reads in a place: ".name" or "[n]" (never converts the key).
std::string KeyText(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) {
    size_t n = 0;
    const char* name = lua_tolstring(L, index, &n);
    return n > kMaxKeyText ? "." + std::string(name, kMaxKeyText) + "..." : "." + std::string(name, n);
  }
  if (lua_type(L, index) == LUA_TNUMBER) {
    char text[32];
    std::snprintf(text, sizeof(text), "[%.14g]", lua_tonumber(L, index));
    return text;
  }
  return std::string("[") + lua_typename(L, lua_type(L, index)) + "]";
}

// The place of the key at the top of the stack's second slot, written out only for the first
// number changed: the work stays linear in the tables, however long their keys.
std::string Place(NumberClamp& c) {
  std::string place;
  for (int index : c.keys) place += KeyText(c.L, index);
  return place + KeyText(c.L, -2);
}

// The table on top of the stack.
void ClampTable(NumberClamp& c, int depth) {
  lua_State* L = c.L;
  if (depth > 64 || !c.seen.insert(lua_topointer(L, -1)).second || !lua_checkstack(L, 4)) return;
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -1) == LUA_TNUMBER) {
      const double v = lua_tonumber(L, -1);
      if (!(std::fabs(v) <= c.limit)) {
        if (c.changed++ == 0) c.first = Place(c);
        lua_pushvalue(L, -2);
        lua_pushnumber(L, v != v ? 0.0 : std::copysign(c.limit, v));
        lua_rawset(L, -5);  // an existing key: nothing is allocated
      }
    } else if (lua_type(L, -1) == LUA_TTABLE) {
      c.keys.push_back(lua_gettop(L) - 1);
      ClampTable(c, depth + 1);
      c.keys.pop_back();
    }
    lua_pop(L, 1);
  }
}

}  // namespace

int ClampNumbers(const LuaObject& table, double limit, std::string& first) {
  if (!table.IsTable() || !table.Push()) return 0;
  NumberClamp c;
  c.L = table.GetState();
  c.limit = limit;
  ClampTable(c, 0);
  lua_pop(c.L, 1);
  first = c.first.size() > 0 && c.first[0] == '.' ? c.first.substr(1) : c.first;
  return c.changed;
}

}  // namespace script
