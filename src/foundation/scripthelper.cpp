/*
 * Builds the program's Lua states and reads and dumps their values. NewBaseState gives each state
 * the panic handler and a liveness record stored in the registry, whose __gc marks a shared token
 * dead when the state closes. LuaObject holds a registry reference plus that token, so an object
 * kept past CloseLuaState reads as nil and never uses the closed state. CreateLuaState adds the
 * standard libraries, the guard and the program's globals to that base. RunScriptFile and
 * RunScriptBuffer load text through the file system and run it as one named chunk. The dump
 * functions turn plain values into Lua source with sorted keys, so the same data always gives the
 * same text.
 */
#include "foundation/scripthelper.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "foundation/file_io.h"
#include "foundation/log.h"
#include "foundation/vfs.h"
#include "foundation/script_state_parts.h"
#include "platform/lua/lua_loader.h"
#include "platform/lua/weak_target.h"

namespace script {

namespace {

// The liveness of a state, for objects that outlive it: dead once the state is closed.
struct StateLife {
  // This token is shared with every LuaObject of the state through AddRef. It outlives the state
  // until the last holder releases it.
  lua::WeakToken* token;
  // This is the state the record was made for; LuaObject keeps this state rather than the one it
  // was handed.
  lua_State* main;
};
// Only the address of this variable matters: it is the registry key of the liveness record.
char g_lifeKey;

int LifeGc(lua_State* L) {
  auto* life = static_cast<StateLife*>(lua_touserdata(L, 1));
  if (life && life->token) {
    // The token is marked dead before the state's reference is released, so any LuaObject still
    // holding it sees the state as closed.
    life->token->alive = false;
    lua::Release(life->token);
    life->token = nullptr;
  }
  return 0;
}

StateLife* LifeOf(lua_State* L) {
  // The record is looked up first so that repeated calls reuse one record and one token per state.
  lua_pushlightuserdata(L, &g_lifeKey);
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* life = static_cast<StateLife*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (life) return life;
  // The key is pushed before the userdata so that lua_rawset can store it after the metatable is
  // set.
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
  // Lua ends the process once a panic handler returns, so the flush is the last chance for the
  // message to reach the log.
  util::Log::GetInstance().Flush();
  return 0;
}

// "LOG", "_ALERT", "print": strings and numbers concatenated, logged at the script level.
int LuaLog(lua_State* L) {
  std::string text;
  int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) {
    int t = lua_type(L, i);
    // Other types such as nil, booleans and tables are left out, and nothing separates arguments.
    // For example, print("a", 1, nil) logs "a1".
    if (t == LUA_TSTRING || t == LUA_TNUMBER) {
      size_t len = 0;
      const char* s = lua_tolstring(L, i, &len);
      text.append(s, len);
    }
  }
  // A call with nothing printable logs no empty line.
  if (!text.empty()) LOG_SCRIPT << text;
  return 0;
}

}  // namespace

// Failures are logged instead of raised and nothing is returned, so a script calling dofile
// carries on after a missing or broken file.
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
  // The "@" prefix makes Lua show the name as a file name in error messages.
  std::string chunk = "@" + name;
  if (!lua::RunChunk(L, reinterpret_cast<const char*>(file.GetData()), file.GetSize(), chunk.c_str())) {
    LOG_SCRIPT << "Error executing block from " << name;
  }
  return 0;
}

namespace {

// loadstring through the chunk loader, so that console lines and scripts agree on the language.
int LuaLoadString(lua_State* L) {
  size_t len = 0;
  const char* s = luaL_checklstring(L, 1, &len);
  const char* name = luaL_optstring(L, 2, s);
  // On success the compiled function is returned. On failure, nil is inserted below the error
  // message to give (nil, message) as Lua's own loadstring does. Without a name, the source text
  // itself names the chunk.
  if (lua::LoadChunk(L, s, len, name) == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int LuaGetTickCount(lua_State* L) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  // The milliseconds are cut to 32 bits, so the count wraps after about 49.7 days (2^32 ms).
  lua_pushnumber(L, static_cast<lua_Number>(static_cast<uint32_t>(ms.count())));
  return 1;
}

// Lua source for a value: numbers, strings, booleans and tables (functions, userdata,
// threads and repeated tables are left out).
bool IsIdentifier(const char* s, size_t n) {
  static const char* const keywords[] = {"and", "break", "do", "else", "elseif", "end", "false", "for", "function",
                                         "goto", "if", "in", "local", "nil", "not", "or", "repeat", "return", "then",
                                         "true", "until", "while", "continue"};
  // A key listed here or holding other characters is written as ["key"] instead of a bare name.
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
    // Control bytes use three-digit decimal escapes so a digit that follows cannot join the
    // escape. For example, byte 9 followed by '1' becomes \0091.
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
  // Only a table already open on the current path (a cycle), or one deeper than 64 levels, is
  // written as nil. A table reached again after its first copy closed is written in full again.
  if (open.count(id) || depth > 64) {
    out += "nil";
    return;
  }
  open.insert(id);
  // Keys in a fixed order: numbers ascending, then strings.
  std::vector<std::pair<double, std::string>> numKeys;
  // Keys of other types, and entries whose values cannot be dumped, are skipped. Keys are only
  // read here and never converted, because converting a key in place would upset lua_next.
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
  // Sorting makes the output independent of the table's internal order.
  std::sort(numKeys.begin(), numKeys.end());
  std::sort(strKeys.begin(), strKeys.end());
  // Each level is indented by three spaces; a depth-0 table has entries at 3 spaces and its
  // closing brace at 0.
  std::string pad(static_cast<size_t>(depth + 1) * 3, ' ');
  out += "{\n";
  for (auto& k : numKeys) {
    // A fresh copy of the key is formatted here. lua_tostring converts its value in place, which
    // must not happen to a key.
    lua_pushnumber(L, k.first);
    out += pad + "[" + std::string(lua_tostring(L, -1)) + "] = ";
    lua_pushnumber(L, k.first);
    lua_rawget(L, idx);
    // idx must be an absolute index or a pseudo-index, because values are pushed above it
    // throughout the loop.
    DumpValue(L, lua_gettop(L), out, depth + 1, open);
    // This pops the value and the formatted key.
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
        // The number is copied before formatting because lua_tostring would turn the original slot
        // into a string in place.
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
  // An empty text still opens the file but writes nothing, and counts as success.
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
    // Only string keys with dumpable values can become "name = value" lines.
    if (lua_type(L, -2) == LUA_TSTRING && Dumpable(L, -1)) {
      size_t n = 0;
      const char* k = lua_tolstring(L, -2, &n);
      bool skip = !IsIdentifier(k, n);
      // Names of the standard library tables are left out of global dumps so they do not overwrite
      // those libraries when the file is run again.
      if (skipLibraries)
        for (const char* lib : libraries) skip = skip || std::string_view(k, n) == lib;
      if (!skip) names.emplace_back(k, n);
    }
    lua_pop(L, 1);
  }
  // Sorting the names makes the file's order stable between runs.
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

}  // namespace

// This walks every key, hash part included, so it takes time proportional to the table's size.
int CountEntries(lua_State* L, int idx) {
  int n = 0;
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    ++n;
    lua_pop(L, 1);
  }
  return n;
}

void SetGlobalFunction(lua_State* L, const char* name, lua_CFunction fn) {
  lua_pushcfunction(L, fn);
  lua_setglobal(L, name);
}

lua_State* NewBaseState(size_t memoryLimit) {
  lua_State* L = lua::NewState(memoryLimit);
  if (!L) {
    LOG_ERROR << "Unable to create a Lua state";
    return nullptr;
  }
  // The panic handler must be set before LifeOf, which allocates outside any protected call.
  lua_atpanic(L, &Panic);
  // The liveness record is made here on the main state, so later LuaObjects made from coroutine
  // threads still keep references in the main state.
  LifeOf(L);
  return L;
}

lua_State* KeepIfGuarded(lua_State* L, bool guarded) {
  if (guarded) return L;
  LOG_ERROR << "Unable to guard a Lua state";
  lua::CloseState(L);
  return nullptr;
}

// The log-routed print functions and the tick count.
void AddCommonGlobals(lua_State* L) {
  lua_pushcfunction(L, &LuaLog);
  // Two copies plus the original give the three setglobal calls one function each, so all three
  // names share the same function value.
  lua_pushvalue(L, -1);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "LOG");
  lua_setglobal(L, "_ALERT");
  lua_setglobal(L, "print");
  SetGlobalFunction(L, "GetTickCount", &LuaGetTickCount);
}

lua_State* CreateLuaState() {
  lua_State* L = NewBaseState(0);
  if (!L) return nullptr;
  // The libraries are opened before the guard so that GuardState can take away what it removes.
  // The program's globals come after it and replace the standard dofile, loadstring and print.
  luaL_openlibs(L);
  // KeepIfGuarded has already closed the state when it returns null.
  if (!KeepIfGuarded(L, lua::GuardState(L))) return nullptr;
  AddCommonGlobals(L);
  SetGlobalFunction(L, "dofile", &LuaDoFile);
  SetGlobalFunction(L, "loadstring", &LuaLoadString);
  SetGlobalFunction(L, "LuaDumpGlobals", &LuaDumpGlobals);
  SetGlobalFunction(L, "LuaDumpObject", &LuaDumpObject);
  SetGlobalFunction(L, "LuaDumpFile", &LuaDumpFile);
  return L;
}

void CloseLuaState(lua_State* L) { lua::CloseState(L); }

bool RunScriptBuffer(lua_State* L, const vfs::MemoryFile& file, bool* loaded) {
  if (loaded) *loaded = false;
  if (!L) return false;
  // A nameless buffer gets "=?", which Lua shows as is in messages.
  std::string chunk = file.GetName().empty() ? std::string("=?") : "@" + file.GetName();
  return lua::RunChunk(L, reinterpret_cast<const char*>(file.GetData()), file.GetSize(), chunk.c_str(), 0, loaded);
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
  bool loaded = false;
  // loaded tells a parse failure apart from a chunk that parsed but raised an error while running.
  if (!RunScriptBuffer(L, file, &loaded)) {
    if (loaded) LOG_SCRIPT << "Script file " << fileName << " stopped before its end";
    else LOG_SCRIPT << "Unable to parse script file " << fileName;
    return false;
  }
  LOG_INIT << "LUA Script loaded from " << fileName;
  return true;
}

// LuaObject

LuaObject::LuaObject(lua_State* L, int index) {
  if (!L) return;
  StateLife* life = LifeOf(L);
  m_L = life->main;
  m_pLife = life->token;
  lua::AddRef(m_pLife);
  // An index with no value gives LUA_TNONE, which is stored as nil.
  m_type = lua_type(L, index);
  if (m_type == LUA_TNONE) m_type = LUA_TNIL;
  lua_pushvalue(L, index);
  // luaL_ref gives LUA_REFNIL for nil, so Push and Reset both test m_ref >= 0 before touching the
  // registry.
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
    // The copy takes a registry reference of its own, so each object frees only its own reference.
    Reset();
    CopyFrom(other);
  }
  return *this;
}

LuaObject& LuaObject::operator=(LuaObject&& other) noexcept {
  if (this != &other) {
    // After Reset this object is empty, so the swap leaves other empty and gives this object
    // other's reference and token.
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
    // A dead token means the state is closed. Only the token is released then, because unref would
    // touch freed memory.
    if (m_pLife->alive && m_ref >= 0) luaL_unref(m_L, LUA_REGISTRYINDEX, m_ref);
    lua::Release(m_pLife);
  }
  m_L = nullptr;
  m_ref = LUA_NOREF;
  m_type = LUA_TNIL;
  m_pLife = nullptr;
}

void LuaObject::CopyFrom(const LuaObject& other) {
  // Copying from an empty or dead object leaves this one empty.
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
  // An object holding nil has no registry slot and pushes a plain nil.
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
  // rawget ignores metatables, so __index fields are not seen.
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
  // Index -1 is the table pushed just before.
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
  // lua_objlen gives a border of the table. For tables with holes, that may be any border rather
  // than the count.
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
    // The key and value are anchored in the registry before the value is popped. The key stays on
    // the stack for lua_next.
    LuaObject k(m_L, -2);
    LuaObject v(m_L, -1);
    lua_pop(m_L, 1);
    int top = lua_gettop(m_L);
    fn(k, v);
    // Anything the callback leaves on the stack is dropped, so lua_next finds the key on top
    // again.
    lua_settop(m_L, top);
  }
  lua_pop(m_L, 1);
}

LuaObject GetGlobal(lua_State* L, const char* name) {
  if (!L || !name) return LuaObject();
  lua_pushstring(L, name);
  // rawget on the globals table ignores any metatable set on _G.
  lua_rawget(L, LUA_GLOBALSINDEX);
  LuaObject r(L, -1);
  lua_pop(L, 1);
  return r;
}

LuaObject GetField(const LuaObject& object, const char* key) { return object.GetByName(key); }

}  // namespace script
