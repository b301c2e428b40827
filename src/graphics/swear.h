#pragma once
// Replaces listed words in text the player types; the list comes from "scripts/swear.lua".
#include <string>
#include <string_view>
#include <vector>

namespace lang {

class SwearFilter {
 public:
  struct Entry {
    std::vector<std::u16string> words;
    std::u16string replacement;
  };

  static SwearFilter& GetInstance();
  SwearFilter() = default;

  // Appends the entries of a swear list; false (and a log line) when the file does not run.
  bool Load(const std::string& file);
  void Filter(std::u16string_view text, std::u16string& out) const;
  void FilterText(std::string_view text, std::string& out) const;

  const std::vector<Entry>& GetEntries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
};

}  // namespace lang
