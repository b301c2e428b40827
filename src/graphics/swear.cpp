#include "graphics/swear.h"

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"

namespace lang {

namespace {

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

bool MatchesAt(std::u16string_view text, size_t pos, const std::u16string& word) {
  if (pos > text.size() || text.size() - pos < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    const char16_t w = word[k];
    if (w != u'?' && Lower(w) != Lower(text[pos + k])) return false;
  }
  return true;
}

size_t FindWord(std::u16string_view text, size_t from, const std::u16string& word) {
  if (word.empty()) return std::u16string::npos;
  for (size_t pos = from; pos + word.size() <= text.size(); ++pos) {
    if (MatchesAt(text, pos, word)) return pos;
  }
  return std::u16string::npos;
}

// Appends the wide form of a non-empty string.
void AddWord(const script::LuaObject& word, std::vector<std::u16string>& words) {
  const std::string text = script::ToString(word, "");
  if (!text.empty()) words.push_back(lang::Utf8ToWide(text));
}

}  // namespace

SwearFilter& SwearFilter::GetInstance() {
  static SwearFilter instance;
  return instance;
}

// The list is read with raw access only: no metamethod of the file runs.
bool SwearFilter::Load(const std::string& file) {
  lua_State* L = script::RunDataFile(file);
  if (!L) {
    LOG_ERROR << "Unable to load swear words " << file;
    return false;
  }
  const script::LuaObject list = script::GetGlobal(L, "Swear");
  const int count = list.GetLength();
  for (int i = 1; i <= count; ++i) {
    const script::LuaObject item = list[i];
    if (!item.IsTable()) continue;
    Entry entry;
    const script::LuaObject from = item["From"];
    if (from.IsTable()) {
      const int words = from.GetLength();
      for (int w = 1; w <= words; ++w) AddWord(from[w], entry.words);
    } else {
      AddWord(from, entry.words);
    }
    const script::LuaObject to = item["To"];
    entry.replacement = to.IsString() ? lang::Utf8ToWide(to.GetString()) : u"-";
    if (!entry.words.empty()) m_entries.push_back(std::move(entry));
  }
  script::CloseLuaState(L);
  return true;
}

void SwearFilter::Filter(std::u16string_view text, std::u16string& out) const {
  out.assign(text);
  for (const Entry& entry : m_entries) {
    for (const std::u16string& word : entry.words) {
      // Searching restarts at the start after every replacement. A replacement that itself
      // matches the word would be found again for ever: then the search resumes behind it.
      const bool resumeBehind = FindWord(entry.replacement, 0, word) != std::u16string::npos;
      // Replacements that only combine with their neighbours into new matches are bounded too.
      size_t budget = 4 * (out.size() + 1) + 1024;
      size_t from = 0;
      for (size_t pos = FindWord(out, from, word); pos != std::u16string::npos && budget > 0;
           pos = FindWord(out, from, word), --budget) {
        out.replace(pos, word.size(), entry.replacement);
        from = resumeBehind ? pos + entry.replacement.size() : 0;
      }
    }
  }
}

void SwearFilter::FilterText(std::string_view text, std::string& out) const {
  std::u16string wide;
  Filter(lang::Utf8ToWide(text), wide);
  out = lang::WideToUtf8(wide);
}

}  // namespace lang
