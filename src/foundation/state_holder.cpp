/*
 * Owns the Lua state of one data file. Load throws away any earlier state, makes a fresh data
 * state and runs the file in it. If either step fails, it logs and closes the state so IsLoaded
 * stays false. The readers return their defaults while there is no state, and the destructor
 * closes whatever state remains.
 */
#include "foundation/state_holder.h"

#include "foundation/log.h"

namespace script {

StateHolder::~StateHolder() { Close(); }

void StateHolder::Close() {
  CloseLuaState(m_pState);
  m_pState = nullptr;
}

bool StateHolder::Load(const std::string& fileName) {
  // Closing first means a failed reload leaves no stale state from the previous file.
  Close();
  m_pState = CreateDataState();
  // A state is created before the file runs, so a run failure must close it here.
  if (!m_pState || !RunScriptFile(m_pState, fileName)) {
    LOG_ERROR << "Unable to load Script from " << fileName << "!";
    Close();
    return false;
  }
  return true;
}

LuaObject StateHolder::GetObject(const char* name) {
  if (!m_pState) {
    LOG_WARNING << "Unable to find Object " << (name ? name : "") << " : Invalid script file";
    return LuaObject();
  }
  return GetGlobal(m_pState, name);
}

std::string StateHolder::GetString(const char* tableName, const char* key, const std::string& def) {
  if (!m_pState) return def;
  return script::GetString(GetGlobal(m_pState, tableName), key, def);
}

bool StateHolder::GetBool(const char* tableName, const char* key, bool def) {
  if (!m_pState) return def;
  return script::GetBool(GetGlobal(m_pState, tableName), key, def);
}

}  // namespace script
