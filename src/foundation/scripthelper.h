#pragma once
// Script support: Lua states with the program's globals, running files through the virtual
// file system, and typed reads out of Lua tables with defaults.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/math.h"

struct lua_State;

namespace lua {
struct WeakToken;
}
namespace vfs {
class MemoryFile;
}

namespace script {

// A new state (null on failure): standard libraries (less what lua::GuardState takes away, so
// that no script code runs where the watchdog cannot stop it), the program's allocator, and the
// globals "LOG" = "_ALERT" = "print", "dofile" (through the file system), "loadstring"
// (through the chunk loader), "GetTickCount", "LuaDumpGlobals", "LuaDumpObject", "LuaDumpFile".
lua_State* CreateLuaState();
// What the data states together may hold while a file runs in one of them.
inline constexpr size_t kDataStateMemory = size_t(256) << 20;
// A new state (null on failure) for files that hold data: the base, string, table, math and bit
// libraries, "LOG" = "_ALERT" = "print", "GetTickCount", and a "dofile" that runs only the game's
// own files (relative paths without "..", inside the data folder once links are resolved); no
// os, io, debug, package, require, jit, ffi, no load, loadfile, loadstring or newproxy, and
// nothing that writes files. The watchdog guards it, its pattern functions and table.sort do
// bounded work (platform/lua/bounded_patterns.h, bounded_sort.h), and its memory counts against
// kDataStateMemory, shared by every data state.
lua_State* CreateDataState();
// Closes a state made by CreateLuaState or CreateDataState (null is fine).
void CloseLuaState(lua_State* L);

// Finds the file with vfs::FileSystem::Load and runs it; true when found and run without error.
bool RunScriptFile(lua_State* L, const std::string& fileName);
// Runs the contents of a memory file as one chunk (named by the file's name, if any). `loaded`,
// when given, tells whether the chunk parsed.
bool RunScriptBuffer(lua_State* L, const vfs::MemoryFile& file, bool* loaded = nullptr);
// Runs a data file in a new data state of its own (close it with CloseLuaState); null, with nothing
// left open, when the state cannot be made or the file does not run.
lua_State* RunDataFile(const std::string& fileName);

// A value of a state: nil, boolean, number, string, table, function or userdata. It keeps the
// value alive; it may outlive its state (it then reads as nil).
class LuaObject {
 public:
  LuaObject() = default;
  // The value at the stack index (not popped).
  LuaObject(lua_State* L, int index);
  ~LuaObject();
  LuaObject(const LuaObject& other);
  LuaObject(LuaObject&& other) noexcept;
  LuaObject& operator=(const LuaObject& other);
  LuaObject& operator=(LuaObject&& other) noexcept;

  lua_State* GetState() const;
  // LUA_TNIL .. LUA_TTHREAD; LUA_TNIL for an empty object or a closed state.
  int Type() const;
  bool IsNil() const;
  bool IsTable() const;
  bool IsNumber() const;
  bool IsString() const;
  bool IsBoolean() const;
  bool IsFunction() const;
  bool IsUserData() const;

  // Values as they are (0, false or empty for another type).
  double GetNumber() const;
  bool GetBoolean() const;
  std::string GetString() const;

  // Fields of a table (raw access); nil objects for anything else.
  LuaObject GetByName(const char* key) const;
  LuaObject GetByIndex(int index) const;
  LuaObject operator[](const char* key) const { return GetByName(key); }
  LuaObject operator[](int index) const { return GetByIndex(index); }
  // Entries of a table over all its keys; 0 for anything else.
  int GetTableCount() const;
  // The length of a table as Lua's # gives it (items 1..n); 0 for anything else.
  int GetLength() const;
  // Every key and value of a table, in the table's order.
  void ForEach(const std::function<void(const LuaObject& key, const LuaObject& value)>& fn) const;

  // Pushes the value (nil for an empty object) onto its state; false without a live state.
  bool Push() const;

 private:
  bool Alive() const;
  void Reset();
  void CopyFrom(const LuaObject& other);

  lua_State* m_L = nullptr;
  int m_ref = -1;  // LUA_REFNIL for nil
  int m_type = 0;  // LUA_TNIL
  lua::WeakToken* m_pLife = nullptr;
};

LuaObject GetGlobal(lua_State* L, const char* name);
// A nil object when the object is not a table.
LuaObject GetField(const LuaObject& object, const char* key);

// Typed readers: the default for anything missing or of another type. None of them logs.
int32_t GetInt(const LuaObject& table, const char* key, int32_t def);
float GetFloat(const LuaObject& table, const char* key, float def);
float ToFloat(const LuaObject& object, float def);
bool GetBool(const LuaObject& table, const char* key, bool def);
std::string GetString(const LuaObject& table, const char* key, const std::string& def);
std::string ToString(const LuaObject& object, const std::string& def);
math::Vec2 GetVec2(const LuaObject& table, const char* key, const math::Vec2& def);
math::Vec2 ToVec2(const LuaObject& object, const math::Vec2& def);
math::Vec4 GetVec4(const LuaObject& table, const char* key, const math::Vec4& def);
math::Vec4 ToVec4(const LuaObject& object, const math::Vec4& def);
float GetGlobalFloat(const char* tableName, lua_State* L, const char* key, float def);

// True when the table's field is missing or of the Lua type; otherwise a warning names the
// file, the place and the key: "<file>: <where>.<key> is a <type>, not a <type>".
bool CheckField(const LuaObject& table, const char* key, int type, const std::string& file, const std::string& where);
// Holds every number of the table, and of the tables it holds (each once, 64 deep at most),
// within -limit .. limit: a larger one becomes the bound, NaN becomes 0 (raw writes, no
// metamethods). Returns how many changed; `first` receives the place of the first one
// ("Background[2].Pos[1]", keys cut after 40 characters). Time and memory grow with the
// tables, never with the length of their keys.
int ClampNumbers(const LuaObject& table, double limit, std::string& first);

// Lua's name of a type ("number", "table", ...).
const char* TypeName(int type);

}  // namespace script
