// Typed reads out of Lua tables, with defaults.
#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <string>

#include "foundation/log.h"
#include "foundation/script_state_parts.h"
#include "foundation/scripthelper.h"

namespace script {

namespace {

// NaN fails d == d and becomes 0, out-of-range values clamp to the int32 limits, and the rest
// truncate toward zero. For example, -2.7 gives -2 and 3e9 gives INT32_MAX.
int32_t TruncateToInt(lua_Number d) {
  if (!(d == d)) return 0;
  if (d <= -2147483648.0) return INT32_MIN;
  if (d >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(d);
}

// Pushes table[key] (raw) and gives its type; the caller pops 2 when the table was pushed.
int PushField(const LuaObject& table, const char* key) {
  // When the object is not a live table, nothing is pushed and LUA_TNONE tells the caller to
  // return its default without popping. Otherwise exactly two values are on the stack: the table
  // and the field.
  if (!table.IsTable() || !table.Push()) return LUA_TNONE;
  lua_State* L = table.GetState();
  lua_pushstring(L, key);
  lua_rawget(L, -2);
  return lua_type(L, -1);
}

// Components 1..n of the table on top of the stack into out (defaults for non-numbers);
// false unless it is a table of exactly n entries.
bool ReadVector(lua_State* L, int n, float* out) {
  int idx = lua_gettop(L);
  // The count covers every key, so {1, 2, z = 3} has three entries and is not taken as a Vec2.
  if (!lua_istable(L, idx) || CountEntries(L, idx) != n) return false;
  for (int i = 0; i < n; ++i) {
    lua_rawgeti(L, idx, i + 1);
    // The caller fills out with its defaults first, so a component that is not a number keeps its
    // default. For example, {1, "x"} with default (5, 6) gives (1, 6).
    if (lua_type(L, -1) == LUA_TNUMBER) out[i] = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  return true;
}

}  // namespace

int32_t GetInt(const LuaObject& table, const char* key, int32_t def) {
  int t = PushField(table, key);
  if (t == LUA_TNONE) return def;
  lua_State* L = table.GetState();
  int32_t r = t == LUA_TNUMBER ? TruncateToInt(lua_tonumber(L, -1)) : def;
  // This pops both the field and the table that PushField pushed.
  lua_pop(L, 2);
  return r;
}

float GetFloat(const LuaObject& table, const char* key, float def) {
  int t = PushField(table, key);
  if (t == LUA_TNONE) return def;
  lua_State* L = table.GetState();
  float r = t == LUA_TNUMBER ? static_cast<float>(lua_tonumber(L, -1)) : def;
  lua_pop(L, 2);
  return r;
}

float ToFloat(const LuaObject& object, float def) {
  return object.IsNumber() ? static_cast<float>(object.GetNumber()) : def;
}

bool GetBool(const LuaObject& table, const char* key, bool def) {
  int t = PushField(table, key);
  if (t == LUA_TNONE) return def;
  lua_State* L = table.GetState();
  bool r = def;
  // A number counts as true only when its truncated value is nonzero, so 2 gives true while 0.5
  // and -0.7 give false.
  if (t == LUA_TBOOLEAN) r = lua_toboolean(L, -1) != 0;
  else if (t == LUA_TNUMBER) r = std::trunc(lua_tonumber(L, -1)) != 0.0;
  lua_pop(L, 2);
  return r;
}

std::string GetString(const LuaObject& table, const char* key, const std::string& def) {
  int t = PushField(table, key);
  if (t == LUA_TNONE) return def;
  lua_State* L = table.GetState();
  std::string r = def;
  // Only real strings are taken, so a number field gives the default. Reading with its length
  // keeps embedded zero bytes.
  if (t == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    r.assign(s, n);
  }
  lua_pop(L, 2);
  return r;
}

std::string ToString(const LuaObject& object, const std::string& def) {
  return object.IsString() ? object.GetString() : def;
}

math::Vec2 ToVec2(const LuaObject& object, const math::Vec2& def) {
  if (!object.IsTable()) return def;
  lua_State* L = object.GetState();
  object.Push();
  // The defaults are loaded first so that ReadVector only overwrites the components that are
  // numbers.
  float v[2] = {def.x, def.y};
  bool ok = ReadVector(L, 2, v);
  // This pops the table pushed by Push; ReadVector leaves the stack as it found it.
  lua_pop(L, 1);
  return ok ? math::Vec2(v[0], v[1]) : def;
}

math::Vec2 GetVec2(const LuaObject& table, const char* key, const math::Vec2& def) {
  return ToVec2(table.GetByName(key), def);
}

math::Vec4 ToVec4(const LuaObject& object, const math::Vec4& def) {
  if (!object.IsTable()) return def;
  lua_State* L = object.GetState();
  object.Push();
  float v[4] = {def.x, def.y, def.z, def.w};
  bool ok = ReadVector(L, 4, v);
  lua_pop(L, 1);
  return ok ? math::Vec4(v[0], v[1], v[2], v[3]) : def;
}

math::Vec4 GetVec4(const LuaObject& table, const char* key, const math::Vec4& def) {
  return ToVec4(table.GetByName(key), def);
}

float GetGlobalFloat(const char* tableName, lua_State* L, const char* key, float def) {
  if (!L) return def;
  return GetFloat(GetGlobal(L, tableName), key, def);
}

const char* TypeName(int type) {
  switch (type) {
    case LUA_TNIL:
      return "nil";
    case LUA_TBOOLEAN:
      return "boolean";
    case LUA_TNUMBER:
      return "number";
    case LUA_TSTRING:
      return "string";
    case LUA_TTABLE:
      return "table";
    case LUA_TFUNCTION:
      return "function";
    case LUA_TTHREAD:
      return "thread";
    default:
      // Light userdata, LUA_TNONE and any other code fall through to "userdata".
      return "userdata";
  }
}

bool CheckField(const LuaObject& table, const char* key, int type, const std::string& file, const std::string& where) {
  const int actual = GetField(table, key).Type();
  // A nil field means the key is missing, which is allowed. GetField also gives nil when the
  // object is not a table, so a non-table passes.
  if (actual == LUA_TNIL || actual == type) return true;
  LOG_WARNING << file << ": " << where << "." << key << " is a " << TypeName(actual) << ", not a " << TypeName(type);
  return false;
}

}  // namespace script
