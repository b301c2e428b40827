#pragma once
// Level tables of data files: arrays of record tables, read entry by entry.
#include <memory>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/state_holder.h"
#include "foundation/strman.h"

namespace script {

// Calls `read(entry)` for each item 1..n of the array that is a table.
template <typename Read>
void ForEachRecord(const LuaObject& table, Read&& read) {
  for (int32_t i = 1; table.IsTable() && i <= table.GetLength(); ++i) {
    const LuaObject entry = table[i];
    if (entry.IsTable()) read(entry);
  }
}

// Runs a data file in a state of its own and reads the records of its global array `tableName`;
// false (logged) when the file does not run.
template <typename Read>
bool ReadRecordFile(const std::string& file, const char* tableName, Read&& read) {
  lua_State* L = RunDataFile(file);
  if (!L) {
    LOG_ERROR << "Unable to load data from file " << file << "!";
    return false;
  }
  ForEachRecord(GetGlobal(L, tableName), read);
  CloseLuaState(L);
  return true;
}

// The records of a data file's global array, each named by its "Name", as a singleton read on
// first use. A record without a name or with one already held (case ignored) is left out.
// `Derived` gives kFile, kTable and `bool Read(const LuaObject& entry, Record& r, const
// std::string& fileName)`, which fills the rest of a record (false leaves it out).
template <typename Derived, typename Record>
class NamedRecordTable : public StateHolder {
 public:
  static Derived& GetInstance() {
    static Derived instance;
    static const bool loaded = instance.Load();
    (void)loaded;
    return instance;
  }

  bool Load(const std::string& fileName = Derived::kFile) {
    m_Records.clear();
    if (!StateHolder::Load(fileName)) return false;
    ForEachRecord(GetObject(Derived::kTable), [&](const LuaObject& entry) {
      auto r = std::make_unique<Record>();
      r->Name = script::GetString(entry, "Name", "");
      if (r->Name.empty() || Find(r->Name)) return;
      if (static_cast<Derived*>(this)->Read(entry, *r, fileName)) m_Records.push_back(std::move(r));
    });
    return true;
  }

  // Case ignored; null when absent.
  const Record* Find(const std::string& name) const {
    for (const auto& r : m_Records)
      if (lang::EqualNoCase(r->Name, name)) return r.get();
    return nullptr;
  }

  const std::vector<std::unique_ptr<Record>>& GetRecords() const { return m_Records; }

 protected:
  std::vector<std::unique_ptr<Record>> m_Records;
};

}  // namespace script
