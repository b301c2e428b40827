#pragma once
// The Lua state of one data file; base of the game's data-table holders.
#include <string>

#include "foundation/scripthelper.h"

namespace script {

class StateHolder {
 public:
  StateHolder() = default;
  virtual ~StateHolder();
  StateHolder(const StateHolder&) = delete;
  StateHolder& operator=(const StateHolder&) = delete;

  // Creates a state and runs the file in it; on failure logs and leaves no state.
  bool Load(const std::string& fileName);
  void Close();

  // The global of that name; a nil object (and a warning) without a state.
  LuaObject GetObject(const char* name);
  // The typed reader applied to the named global table; the default when there is none.
  std::string GetString(const char* tableName, const char* key, const std::string& def);
  bool GetBool(const char* tableName, const char* key, bool def);

  lua_State* GetState() const { return m_pState; }
  bool IsLoaded() const { return m_pState != nullptr; }

 protected:
  lua_State* m_pState = nullptr;
};

}  // namespace script
