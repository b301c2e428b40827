#pragma once
// Named tuning numbers read once from "infos/constants.lua".
#include <string>

#include "foundation/named_set.h"
#include "foundation/state_holder.h"

namespace script {

class ScriptConstants : public StateHolder {
 public:
  struct ValueSet {
    std::string name;
    float value = 0.0f;
  };

  static ScriptConstants& GetInstance();
  // Loads the file into the set (done once by GetInstance).
  void Build(const std::string& fileName);
  // The named value (case-insensitive), else the default.
  float Get(const std::string& name, float def) const;

 private:
  num::NamedSet<ValueSet*> m_values;
};

// The value of the named constant, or the default when the file has no such name.
float GetConstant(const std::string& name, float def);

}  // namespace script
