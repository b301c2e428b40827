#include "foundation/scripthelper.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "foundation/file_io.h"
#include "foundation/log.h"
#include "foundation/vfs.h"
#include "platform/lua/lua_loader.h"
#include "platform/lua/weak_target.h"

namespace script {

namespace {

// The liveness of a state, for objects that outlive it: dead once the state is closed.
struct StateLife {
  lua::WeakToken* token;
  lua_State* main;
};
char g_lifeKey;

int LifeGc(lua_State* L) {
  auto* life = static_cast<StateLife*>(lua_touserdata(L, 1));
  if (life && life->token) {
    life->token->alive = false;
    lua::Release(life->token);
    life->token = nullptr;
  }
  return 0;
}

StateLife* LifeOf(lua_State* L) {
  lua_pushlightuserdata(L, &g_lifeKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* life = static_cast<StateLife*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (life) return life;
  lua_pushlightuserdata(L, &g_lifeKey);
  life = static_cast<StateLife*>(lua_newuserdata(L, sizeof(StateLife)));
  life->token = new lua::WeakToken;
  life->main = L;
  lua_newtable(L);
  lua_pushcfunction(L, &LifeGc);
  lua_setfield(L, -2, "__gc");
  lua_setmetatable(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
  return life;
}

// An error outside any protected call: the process cannot go on, but the log says why.
int Panic(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  LOG_FATAL << "Lua error outside a protected call: " << (msg ? msg : "?");
  util::Log::GetInstance().Flush();
  return 0;
}

// "LOG", "_ALERT", "print": strings and numbers concatenated, logged at the script level.
int LuaLog(lua_State* L) {
  std::string text;
  int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) {
    int t = lua_type(L, i);
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
      size_t len = 0;
      const char* s = lua_tolstring(L, i, &len);
      text.append(s, len);
    }
  }
  if (!text.empty()) LOG_SCRIPT << text;
  return 0;
}

int LuaDoFile(lua_State* L) {
  if (lua_type(L, 1) != LUA_TSTRING) {
    LOG_SCRIPT << "Unable to load file!";
    return 0;
  }
  std::string name = lua_tostring(L, 1);
  vfs::MemoryFile file;
  if (!vfs::FileSystem::GetInstance().Load(name, file)) {
    LOG_SCRIPT << "Unable to load script file " << name;
    return 0;
  }
  std::string chunk = "@" + name;
  if (!lua::RunChunk(L, reinterpret_cast<const char*>(file.GetData()), file.GetSize(), chunk.c_str())) {
    LOG_SCRIPT << "Error executing block from " << name;
  }
  return 0;
}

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

// loadstring through the chunk loader, so that console lines and scripts agree on the language.
int LuaLoadString(lua_State* L) {
  size_t len = 0;
  const char* s = luaL_checklstring(L, 1, &len);
  const char* name = luaL_optstring(L, 2, s);
  if (lua::LoadChunk(L, s, len, name) == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int LuaGetTickCount(lua_State* L) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  lua_pushnumber(L, static_cast<lua_Number>(static_cast<uint32_t>(ms.count())));
  return 1;
}

// Lua source for a value: numbers, strings, booleans and tables (functions, userdata,
// threads and repeated tables are left out).
bool IsIdentifier(const char* s, size_t n) {
  static const char* const keywords[] = {"and", "break", "do", "else", "elseif", "end", "false", "for", "function",
                                         "goto", "if", "in", "local", "nil", "not", "or", "repeat", "return", "then",
                                         "true", "until", "while", "continue"};
  if (n == 0 || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (size_t i = 0; i < n; ++i)
    if (!std::isalnum(static_cast<unsigned char>(s[i])) && s[i] != '_') return false;
  for (const char* k : keywords)
    if (std::strlen(k) == n && std::memcmp(k, s, n) == 0) return false;
  return true;
}

void QuoteString(std::string& out, const char* s, size_t n) {
  out += '"';
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 32 || c == 127) {
      char buf[8];
      std::snprintf(buf, sizeof(buf), "\\%03u", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

bool Dumpable(lua_State* L, int idx) {
  int t = lua_type(L, idx);
  return t == LUA_TNUMBER || t == LUA_TSTRING || t == LUA_TBOOLEAN || t == LUA_TTABLE;
}

void DumpValue(lua_State* L, int idx, std::string& out, int depth, std::set<const void*>& open);

void DumpTable(lua_State* L, int idx, std::string& out, int depth, std::set<const void*>& open) {
  const void* id = lua_topointer(L, idx);
  if (open.count(id) || depth > 64) {
    out += "nil";
    return;
  }
  open.insert(id);
  // Keys in a fixed order: numbers ascending, then strings.
  std::vector<std::pair<double, std::string>> numKeys;
  std::vector<std::string> strKeys;
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    if (Dumpable(L, -1)) {
      if (lua_type(L, -2) == LUA_TNUMBER) {
        numKeys.push_back({lua_tonumber(L, -2), {}});
      } else if (lua_type(L, -2) == LUA_TSTRING) {
        size_t n = 0;
        const char* k = lua_tolstring(L, -2, &n);
        strKeys.emplace_back(k, n);
      }
    }
    lua_pop(L, 1);
  }
  std::sort(numKeys.begin(), numKeys.end());
  std::sort(strKeys.begin(), strKeys.end());
  std::string pad(static_cast<size_t>(depth + 1) * 3, ' ');
  out += "{\n";
  for (auto& k : numKeys) {
    lua_pushnumber(L, k.first);
    out += pad + "[" + std::string(lua_tostring(L, -1)) + "] = ";
    lua_pushnumber(L, k.first);
    lua_rawget(L, idx);
    DumpValue(L, lua_gettop(L), out, depth + 1, open);
    lua_pop(L, 2);
    out += ",\n";
  }
  for (auto& k : strKeys) {
    out += pad;
    if (IsIdentifier(k.data(), k.size())) {
      out += k;
    } else {
      out += "[";
      QuoteString(out, k.data(), k.size());
      out += "]";
    }
    out += " = ";
    lua_pushlstring(L, k.data(), k.size());
    lua_rawget(L, idx);
    DumpValue(L, lua_gettop(L), out, depth + 1, open);
    lua_pop(L, 1);
    out += ",\n";
  }
  out += std::string(static_cast<size_t>(depth) * 3, ' ') + "}";
  open.erase(id);
}

void DumpValue(lua_State* L, int idx, std::string& out, int depth, std::set<const void*>& open) {
  switch (lua_type(L, idx)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
      if (lua_type(L, idx) == LUA_TNUMBER) {
        lua_pushvalue(L, idx);
        out += lua_tostring(L, -1);
        lua_pop(L, 1);
      } else {
        size_t n = 0;
        const char* s = lua_tolstring(L, idx, &n);
        QuoteString(out, s, n);
      }
      break;
    case LUA_TBOOLEAN:
      out += lua_toboolean(L, idx) ? "true" : "false";
      break;
    case LUA_TTABLE:
      DumpTable(L, idx, out, depth, open);
      break;
    default:
      out += "nil";
  }
}

bool WriteTextFile(const std::string& fileName, const std::string& text) {
  util::FileIO file;
  if (!file.Open(fileName, util::FILE_WRITE | util::FILE_TEXT)) {
    LOG_SCRIPT << "Unable to write " << fileName;
    return false;
  }
  bool ok = text.empty() || file.Write(text.data(), static_cast<uint32_t>(text.size()));
  file.Close();
  return ok;
}

// Builds the text in a C++ function of its own, so the Lua-facing function holds nothing
// that needs destroying when an argument error unwinds it.
bool DumpAssignments(lua_State* L, int tableIdx, const std::string& fileName, bool skipLibraries) {
  static const char* const libraries[] = {"_G", "string", "table", "math", "io", "os", "coroutine", "debug",
                                          "package", "jit", "bit", "_VERSION"};
  std::string out;
  std::set<const void*> open;
  std::vector<std::string> names;
  lua_pushnil(L);
  while (lua_next(L, tableIdx)) {
    if (lua_type(L, -2) == LUA_TSTRING && Dumpable(L, -1)) {
      size_t n = 0;
      const char* k = lua_tolstring(L, -2, &n);
      bool skip = !IsIdentifier(k, n);
      if (skipLibraries)
        for (const char* lib : libraries) skip = skip || std::string_view(k, n) == lib;
      if (!skip) names.emplace_back(k, n);
    }
    lua_pop(L, 1);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    lua_pushlstring(L, name.data(), name.size());
    lua_rawget(L, tableIdx);
    out += name + " = ";
    DumpValue(L, lua_gettop(L), out, 0, open);
    out += "\n";
    lua_pop(L, 1);
  }
  return WriteTextFile(fileName, out);
}

bool DumpObject(lua_State* L, const std::string& fileName, const std::string& name, int valueIdx) {
  std::string out = name + " = ";
  std::set<const void*> open;
  DumpValue(L, valueIdx, out, 0, open);
  out += "\n";
  return WriteTextFile(fileName, out);
}

// LuaDumpGlobals (file name): every plain global as "name = value".
int LuaDumpGlobals(lua_State* L) {
  luaL_checkstring(L, 1);
  bool ok = DumpAssignments(L, LUA_GLOBALSINDEX, lua_tostring(L, 1), true);
  lua_pushboolean(L, ok);
  return 1;
}

// LuaDumpObject (file name, name, value): "name = value".
int LuaDumpObject(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  bool ok = DumpObject(L, lua_tostring(L, 1), lua_tostring(L, 2), 3);
  lua_pushboolean(L, ok);
  return 1;
}

// LuaDumpFile (file name, table): each field of the table as a global "key = value".
int LuaDumpFile(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checktype(L, 2, LUA_TTABLE);
  bool ok = DumpAssignments(L, 2, lua_tostring(L, 1), false);
  lua_pushboolean(L, ok);
  return 1;
}

int32_t TruncateToInt(lua_Number d) {
  if (!(d == d)) return 0;
  if (d <= -2147483648.0) return INT32_MIN;
  if (d >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(d);
}

// Pushes table[key] (raw) and gives its type; the caller pops 2 when the table was pushed.
int PushField(const LuaObject& table, const char* key) {
  if (!table.IsTable() || !table.Push()) return LUA_TNONE;
  lua_State* L = table.GetState();
  lua_pushstring(L, key);
  lua_rawget(L, -2);
  return lua_type(L, -1);
}

int CountEntries(lua_State* L, int idx) {
  int n = 0;
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    ++n;
    lua_pop(L, 1);
  }
  return n;
}

// Components 1..n of the table on top of the stack into out (defaults for non-numbers);
// false unless it is a table of exactly n entries.
bool ReadVector(lua_State* L, int n, float* out) {
  int idx = lua_gettop(L);
  if (!lua_istable(L, idx) || CountEntries(L, idx) != n) return false;
  for (int i = 0; i < n; ++i) {
    lua_rawgeti(L, idx, i + 1);
    if (lua_type(L, -1) == LUA_TNUMBER) out[i] = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  return true;
}

void SetGlobalFunction(lua_State* L, const char* name, lua_CFunction fn) {
  lua_pushcfunction(L, fn);
  lua_setglobal(L, name);
}

// A new state with the program's allocator and panic handler; null (logged) on failure.
lua_State* NewState(size_t memoryLimit) {
  lua_State* L = lua::NewState(memoryLimit);
  if (!L) {
    LOG_ERROR << "Unable to create a Lua state";
    return nullptr;
  }
  lua_atpanic(L, &Panic);
  LifeOf(L);
  return L;
}

// The log-routed print functions and the tick count.
void AddCommonGlobals(lua_State* L) {
  lua_pushcfunction(L, &LuaLog);
  lua_pushvalue(L, -1);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "LOG");
  lua_setglobal(L, "_ALERT");
  lua_setglobal(L, "print");
  SetGlobalFunction(L, "GetTickCount", &LuaGetTickCount);
}

}  // namespace

lua_State* CreateDataState() {
  lua_State* L = NewState(kDataStateMemory);
  if (!L) return nullptr;
  static const lua_CFunction kLibraries[] = {&luaopen_base, &luaopen_string, &luaopen_table, &luaopen_math,
                                             &luaopen_bit};
  for (lua_CFunction open : kLibraries) {
    lua_pushcfunction(L, open);
    lua_call(L, 0, 0);
  }
  // newproxy gives userdata finalizers, which run where neither a call nor the watchdog guards them.
  for (const char* name : {"load", "loadfile", "loadstring", "dofile", "require", "module", "newproxy"}) {
    lua_pushnil(L);
    lua_setglobal(L, name);
  }
  lua::GuardState(L);
  AddCommonGlobals(L);
  SetGlobalFunction(L, "dofile", &LuaDataDoFile);
  return L;
}

lua_State* CreateLuaState() {
  lua_State* L = NewState(0);
  if (!L) return nullptr;
  luaL_openlibs(L);
  lua::GuardState(L);
  AddCommonGlobals(L);
  SetGlobalFunction(L, "dofile", &LuaDoFile);
  SetGlobalFunction(L, "loadstring", &LuaLoadString);
  SetGlobalFunction(L, "LuaDumpGlobals", &LuaDumpGlobals);
  SetGlobalFunction(L, "LuaDumpObject", &LuaDumpObject);
  SetGlobalFunction(L, "LuaDumpFile", &LuaDumpFile);
  return L;
}

void CloseLuaState(lua_State* L) { lua::CloseState(L); }

bool RunScriptBuffer(lua_State* L, const vfs::MemoryFile& file) {
  if (!L) return false;
  std::string chunk = file.GetName().empty() ? std::string("=?") : "@" + file.GetName();
  return lua::RunChunk(L, reinterpret_cast<const char*>(file.GetData()), file.GetSize(), chunk.c_str());
}

bool RunScriptFile(lua_State* L, const std::string& fileName) {
  if (fileName.empty()) {
    LOG_ERROR << "Failed to load script file " << fileName << ". Program may become unstable.";
    return false;
  }
  vfs::MemoryFile file;
  if (!vfs::FileSystem::GetInstance().Load(fileName, file)) {
    LOG_SCRIPT << "Unable to load script file " << fileName;
    return false;
  }
  file.SetName(fileName);
  if (!RunScriptBuffer(L, file)) {
    LOG_SCRIPT << "Unable to parse script file " << fileName;
    return false;
  }
  LOG_INIT << "LUA Script loaded from " << fileName;
  return true;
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

// LuaObject

LuaObject::LuaObject(lua_State* L, int index) {
  if (!L) return;
  StateLife* life = LifeOf(L);
  m_L = life->main;
  m_pLife = life->token;
  lua::AddRef(m_pLife);
  m_type = lua_type(L, index);
  if (m_type == LUA_TNONE) m_type = LUA_TNIL;
  lua_pushvalue(L, index);
  m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaObject::~LuaObject() { Reset(); }

LuaObject::LuaObject(const LuaObject& other) { CopyFrom(other); }

LuaObject::LuaObject(LuaObject&& other) noexcept
    : m_L(other.m_L), m_ref(other.m_ref), m_type(other.m_type), m_pLife(other.m_pLife) {
  other.m_L = nullptr;
  other.m_ref = LUA_NOREF;
  other.m_type = LUA_TNIL;
  other.m_pLife = nullptr;
}

LuaObject& LuaObject::operator=(const LuaObject& other) {
  if (this != &other) {
    Reset();
    CopyFrom(other);
  }
  return *this;
}

LuaObject& LuaObject::operator=(LuaObject&& other) noexcept {
  if (this != &other) {
    Reset();
    std::swap(m_L, other.m_L);
    std::swap(m_ref, other.m_ref);
    std::swap(m_type, other.m_type);
    std::swap(m_pLife, other.m_pLife);
  }
  return *this;
}

void LuaObject::Reset() {
  if (m_pLife) {
    if (m_pLife->alive && m_ref >= 0) luaL_unref(m_L, LUA_REGISTRYINDEX, m_ref);
    lua::Release(m_pLife);
  }
  m_L = nullptr;
  m_ref = LUA_NOREF;
  m_type = LUA_TNIL;
  m_pLife = nullptr;
}

void LuaObject::CopyFrom(const LuaObject& other) {
  if (!other.Alive()) return;
  other.Push();
  *this = LuaObject(other.m_L, -1);
  lua_pop(other.m_L, 1);
}

bool LuaObject::Alive() const { return m_pLife && m_pLife->alive; }

lua_State* LuaObject::GetState() const { return Alive() ? m_L : nullptr; }

int LuaObject::Type() const { return Alive() ? m_type : LUA_TNIL; }
bool LuaObject::IsNil() const { return Type() == LUA_TNIL; }
bool LuaObject::IsTable() const { return Type() == LUA_TTABLE; }
bool LuaObject::IsNumber() const { return Type() == LUA_TNUMBER; }
bool LuaObject::IsString() const { return Type() == LUA_TSTRING; }
bool LuaObject::IsBoolean() const { return Type() == LUA_TBOOLEAN; }
bool LuaObject::IsFunction() const { return Type() == LUA_TFUNCTION; }
bool LuaObject::IsUserData() const { return Type() == LUA_TUSERDATA || Type() == LUA_TLIGHTUSERDATA; }

bool LuaObject::Push() const {
  if (!Alive()) return false;
  if (m_ref >= 0) lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_ref);
  else lua_pushnil(m_L);
  return true;
}

double LuaObject::GetNumber() const {
  if (!IsNumber()) return 0.0;
  Push();
  double d = lua_tonumber(m_L, -1);
  lua_pop(m_L, 1);
  return d;
}

bool LuaObject::GetBoolean() const {
  if (!IsBoolean()) return false;
  Push();
  bool b = lua_toboolean(m_L, -1) != 0;
  lua_pop(m_L, 1);
  return b;
}

std::string LuaObject::GetString() const {
  if (!IsString()) return std::string();
  Push();
  size_t n = 0;
  const char* s = lua_tolstring(m_L, -1, &n);
  std::string r(s, n);
  lua_pop(m_L, 1);
  return r;
}

LuaObject LuaObject::GetByName(const char* key) const {
  if (!IsTable() || !key) return LuaObject();
  Push();
  lua_pushstring(m_L, key);
  lua_rawget(m_L, -2);
  LuaObject r(m_L, -1);
  lua_pop(m_L, 2);
  return r;
}

LuaObject LuaObject::GetByIndex(int index) const {
  if (!IsTable()) return LuaObject();
  Push();
  lua_rawgeti(m_L, -1, index);
  LuaObject r(m_L, -1);
  lua_pop(m_L, 2);
  return r;
}

int LuaObject::GetTableCount() const {
  if (!IsTable()) return 0;
  Push();
  int n = CountEntries(m_L, lua_gettop(m_L));
  lua_pop(m_L, 1);
  return n;
}

int LuaObject::GetLength() const {
  if (!IsTable() || !Push()) return 0;
  int n = static_cast<int>(lua_objlen(m_L, -1));
  lua_pop(m_L, 1);
  return n;
}

void LuaObject::ForEach(const std::function<void(const LuaObject&, const LuaObject&)>& fn) const {
  if (!IsTable()) return;
  Push();
  int t = lua_gettop(m_L);
  lua_pushnil(m_L);
  while (lua_next(m_L, t)) {
    LuaObject k(m_L, -2);
    LuaObject v(m_L, -1);
    lua_pop(m_L, 1);
    int top = lua_gettop(m_L);
    fn(k, v);
    lua_settop(m_L, top);
  }
  lua_pop(m_L, 1);
}

LuaObject GetGlobal(lua_State* L, const char* name) {
  if (!L || !name) return LuaObject();
  lua_pushstring(L, name);
  lua_rawget(L, LUA_GLOBALSINDEX);
  LuaObject r(L, -1);
  lua_pop(L, 1);
  return r;
}

LuaObject GetField(const LuaObject& object, const char* key) { return object.GetByName(key); }

int32_t GetInt(const LuaObject& table, const char* key, int32_t def) {
  int t = PushField(table, key);
  if (t == LUA_TNONE) return def;
  lua_State* L = table.GetState();
  int32_t r = t == LUA_TNUMBER ? TruncateToInt(lua_tonumber(L, -1)) : def;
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
  float v[2] = {def.x, def.y};
  bool ok = ReadVector(L, 2, v);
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
      return "userdata";
  }
}

namespace {

struct NumberClamp {
  lua_State* L = nullptr;
  double limit = 0.0;
  std::set<const void*> seen;
  int changed = 0;
  std::string first;
};

// The key at the index as it reads in a place: ".name" or "[n]" (never converts the key).
std::string KeyText(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) return std::string(".") + lua_tostring(L, index);
  if (lua_type(L, index) == LUA_TNUMBER) {
    char text[32];
    std::snprintf(text, sizeof(text), "[%.14g]", lua_tonumber(L, index));
    return text;
  }
  return std::string("[") + lua_typename(L, lua_type(L, index)) + "]";
}

// The table on top of the stack.
void ClampTable(NumberClamp& c, const std::string& place, int depth) {
  lua_State* L = c.L;
  if (depth > 64 || !c.seen.insert(lua_topointer(L, -1)).second || !lua_checkstack(L, 4)) return;
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (lua_type(L, -1) == LUA_TNUMBER) {
      const double v = lua_tonumber(L, -1);
      if (!(std::fabs(v) <= c.limit)) {
        if (c.changed++ == 0) c.first = place + KeyText(L, -2);
        lua_pushvalue(L, -2);
        lua_pushnumber(L, v != v ? 0.0 : std::copysign(c.limit, v));
        lua_rawset(L, -5);  // an existing key: nothing is allocated
      }
    } else if (lua_type(L, -1) == LUA_TTABLE) {
      ClampTable(c, place + KeyText(L, -2), depth + 1);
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
  ClampTable(c, "", 0);
  lua_pop(c.L, 1);
  first = c.first.size() > 0 && c.first[0] == '.' ? c.first.substr(1) : c.first;
  return c.changed;
}

bool CheckField(const LuaObject& table, const char* key, int type, const std::string& file, const std::string& where) {
  const int actual = GetField(table, key).Type();
  if (actual == LUA_TNIL || actual == type) return true;
  LOG_WARNING << file << ": " << where << "." << key << " is a " << TypeName(actual) << ", not a " << TypeName(type);
  return false;
}

}  // namespace script
