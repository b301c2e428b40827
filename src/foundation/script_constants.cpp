/*
 * Reads named float constants from infos/constants.lua into a name-keyed set on the first
 * GetInstance call. Lookups return a default for any unknown name.
 */
#include "foundation/script_constants.h"

namespace script {

ScriptConstants& ScriptConstants::GetInstance() {
  static ScriptConstants s_instance;
  static const bool s_built = (s_instance.Build("infos/constants.lua"), true);
  (void)s_built;
  return s_instance;
}

void ScriptConstants::Build(const std::string& fileName) {
  Load(fileName);
  // The set is cleared before the state check. A build that finds no state or no Constants table
  // therefore leaves every lookup at its default.
  m_values.Clear();
  if (!m_pState) return;
  LuaObject list = GetGlobal(m_pState, "Constants");
  if (!list.IsTable()) return;
  for (int i = 1; i <= list.GetTableCount(); ++i) {
    LuaObject record = list.GetByIndex(i);
    if (!record.IsTable()) continue;
    std::string name = script::GetString(record, "Name", std::string());
    if (name.empty()) continue;
    float value = script::GetFloat(record, "Data", 0.0f);
    if (m_values.Find(name)) continue;  // the first record of a name wins
    m_values.Add(name, new ValueSet{name, value});
  }
}

float ScriptConstants::Get(const std::string& name, float def) const {
  const ValueSet* v = m_values.Find(name);
  return v ? v->value : def;
}

float GetConstant(const std::string& name, float def) { return ScriptConstants::GetInstance().Get(name, def); }

}  // namespace script
