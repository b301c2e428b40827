/*
 * Lists the entries of one folder whose names match a wildcard pattern, for scripts. Build splits
 * the pattern at its last slash or backslash into a folder and a name pattern. It reads the
 * folder, sorts the matching names without regard to case and appends one Entry per name, holding
 * a name, a date text and attribute bits. The index getters read those entries and give an empty
 * name or false for an index out of range. SearchDir makes lists that a process-wide vector owns,
 * so the pointers handed to Lua stay valid until exit.
 */
#include "foundation/file_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <memory>

#include "foundation/file_io.h"
#include "foundation/vfs.h"
#include "platform/lua/bind.h"

namespace script {

namespace {

// "*" any run of characters, "?" one character; case ignored, as the platform's search did.
bool WildcardMatch(const char* p, const char* s) {
  // This is a backtracking match. star remembers the last "*" seen and resume the text position it
  // was last tried from; on a mismatch the "*" swallows one more character. For "a*c" against
  // "abbc", "c" fails at both "b"s and then matches the last character, so the result is true.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*s) {
    if (*p == '*') {
      star = p++;
      resume = s;
    } else if (*p == '?' || std::toupper(static_cast<unsigned char>(*p)) == std::toupper(static_cast<unsigned char>(*s))) {
      ++p;
      ++s;
    } else if (star) {
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

size_t LastSeparator(const std::string& s) { return s.find_last_of("/\\"); }

// A function-local static, so the vector exists before the first SearchDir; unique_ptr keeps each
// list's address fixed while the vector grows.
std::vector<std::unique_ptr<FileList>>& AllLists() {
  static std::vector<std::unique_ptr<FileList>> s_lists;
  return s_lists;
}

}  // namespace

void FileList::Build(const std::string& pattern) {
  std::string prefix;
  std::string folder = ".";
  std::string filePattern = pattern;
  size_t sep = LastSeparator(pattern);
  if (sep != std::string::npos) {
    filePattern = pattern.substr(sep + 1);
    if (sep == 0) {
      folder = "/";
    } else {
      prefix = pattern.substr(0, sep + 1);
      folder = util::ResolveDiskPath(pattern.substr(0, sep));
    }
  }
  if (filePattern == "*.*") filePattern = "*";  // also names without a "."
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  // "." and ".." are read like any other name, so a pattern such as "*" lists them too, as
  // directories.
  while (dirent* d = readdir(dir)) {
    if (WildcardMatch(filePattern.c_str(), d->d_name)) names.emplace_back(d->d_name);
  }
  closedir(dir);
  // Only this call's names are sorted; entries already in the list from an earlier Build stay
  // ahead of them.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  for (const std::string& name : names) {
    struct stat st;
    std::string path = folder + "/" + name;
    // stat follows links; a name that vanished or cannot be examined since the listing is left
    // out.
    if (stat(path.c_str(), &st) != 0) continue;
    Entry e;
    e.name = prefix + name;
    if (S_ISDIR(st.st_mode)) e.attributes |= DIRECTORY;
    else e.attributes |= ARCHIVE;
    // A name starting with a dot is hidden, except the two folder links. A file without write
    // permission for its owner is read-only. Build sets no SYSTEM bit.
    if (name[0] == '.' && name != "." && name != "..") e.attributes |= HIDDEN;
    if (!(st.st_mode & S_IWUSR)) e.attributes |= READ_ONLY;
    std::tm tm{};
    time_t t = st.st_mtime;
    localtime_r(&t, &tm);
    char date[64];
    // Fields are padded with spaces, not zeros, to at least two or four characters.
    std::snprintf(date, sizeof(date), "%2i:%2i:%4i-%2i%2i", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour,
                  tm.tm_min);
    e.date = date;
    m_entries.push_back(std::move(e));
  }
}

bool FileList::Has(int index, uint32_t bit) const {
  // A negative or too large index gives false, just as GetFileName gives an empty name.
  if (index < 0 || index >= GetFileC()) return false;
  return (m_entries[static_cast<size_t>(index)].attributes & bit) != 0;
}

std::string FileList::GetFileName(int index) const {
  if (index < 0 || index >= GetFileC()) return std::string();
  return m_entries[static_cast<size_t>(index)].name;
}

std::string FileList::GetBaseFileName(int index) const { return vfs::GetBaseName(GetFileName(index)); }

std::string FileList::GetExtension(int index) const {
  std::string name = GetFileName(index);
  size_t dot = name.rfind('.');
  // The text after the last dot of the stored name; a name with no dot is returned whole.
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

void FileList::SortNumber() {
  // The run of digits starting at the first digit; -1 without one.
  auto number = [](const std::string& s) -> long long {
    // "map12b3" gives 12: the scan skips to the first digit and stops at the next non-digit. Once
    // v reaches 10^17, further digits are dropped, so a long run cannot overflow.
    size_t i = 0;
    while (i < s.size() && !std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == s.size()) return -1;
    long long v = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
      if (v < 100000000000000000LL) v = v * 10 + (s[i] - '0');
    }
    return v;
  };
  // Names without a number compare as larger than any name with one and as equal to each other, so
  // they end up last, in their previous order.
  std::stable_sort(m_entries.begin(), m_entries.end(), [&](const Entry& a, const Entry& b) {
    long long na = number(a.name), nb = number(b.name);
    if (na < 0) return false;
    if (nb < 0) return true;
    return na < nb;
  });
}

// Each call adds a new list, and this file never removes one.
FileList* FileList::SearchDir(const std::string& pattern) {
  auto list = std::make_unique<FileList>();
  list->Build(pattern);
  AllLists().push_back(std::move(list));
  return AllLists().back().get();
}

void FileList::RegisterLua(lua_State* L) {
  lua::Class<FileList>(L, "FileList")
      .Method("Build", &FileList::Build)
      .Method("GetFileC", &FileList::GetFileC)
      .Method("GetFileName", &FileList::GetFileName)
      .Method("GetBaseFileName", &FileList::GetBaseFileName)
      .Method("GetExtension", &FileList::GetExtension)
      .Method("IsDirectory", &FileList::IsDirectory)
      .Method("IsHidden", &FileList::IsHidden)
      .Method("IsSystem", &FileList::IsSystem)
      .Method("IsArchive", &FileList::IsArchive)
      .Method("IsReadOnly", &FileList::IsReadOnly)
      .Method("Reset", &FileList::Reset)
      .Method("SortNumber", &FileList::SortNumber);
  lua::Def(L, "SearchDir", &FileList::SearchDir);
}

}  // namespace script
