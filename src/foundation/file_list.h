#pragma once
// Directory listings for scripts ("FileList", made by "SearchDir").
#include <cstdint>
#include <string>
#include <vector>

struct lua_State;

namespace script {

class FileList {
 public:
  enum Attribute : uint32_t { DIRECTORY = 1, HIDDEN = 2, SYSTEM = 4, READ_ONLY = 8, ARCHIVE = 16 };
  struct Entry {
    std::string name;  // the folder part of the pattern and the file's name
    std::string date;  // "%2i:%2i:%4i-%2i%2i": day, month, year, hour, minute
    uint32_t attributes = 0;
  };

  // Appends the files matching the pattern ("*" any run, "?" one character; case ignored).
  void Build(const std::string& pattern);
  int GetFileC() const { return static_cast<int>(m_entries.size()); }
  std::string GetFileName(int index) const;
  std::string GetBaseFileName(int index) const;
  std::string GetExtension(int index) const;
  bool IsDirectory(int index) const { return Has(index, DIRECTORY); }
  bool IsHidden(int index) const { return Has(index, HIDDEN); }
  bool IsSystem(int index) const { return Has(index, SYSTEM); }
  bool IsReadOnly(int index) const { return Has(index, READ_ONLY); }
  bool IsArchive(int index) const { return Has(index, ARCHIVE); }
  void Reset() { m_entries.clear(); }
  // Stable, by the first number in each name; names with a number first.
  void SortNumber();

  const std::vector<Entry>& GetEntries() const { return m_entries; }

  // "FileList" and the global "SearchDir".
  static void RegisterLua(lua_State* L);
  // A new list built from the pattern, kept until process exit.
  static FileList* SearchDir(const std::string& pattern);

 private:
  bool Has(int index, uint32_t bit) const;
  std::vector<Entry> m_entries;
};

}  // namespace script
