#include "foundation/user_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "foundation/log.h"

namespace util {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Makes or checks each folder of folder + name up to `end` (exclusive); the cause when one is a
// link, not a folder, or cannot be made.
std::string MakeFoldersOnTheWay(const std::string& folder, std::string_view name, size_t end) {
  for (size_t slash = name.find('/'); slash != std::string_view::npos && slash < end;
       slash = name.find('/', slash + 1)) {
    const std::string path = folder + std::string(name.substr(0, slash));
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) return path + " is a link";
      if (!S_ISDIR(st.st_mode)) return path + " is not a folder";
      continue;
    }
    if (errno != ENOENT) return path + ": " + std::strerror(errno);
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
      return "cannot make the folder " + path + ": " + std::strerror(errno);
    // Made now, or by someone else meanwhile: it must still be a folder of its own.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return path + " is not a folder";
  }
  return std::string();
}

}  // namespace

std::string UserNameFault(std::string_view name) {
  if (name.empty()) return "no name";
  if (name.find('\\') != std::string_view::npos) return "a backslash";
  // Each component on its own, so that a name put after a folder's ("shots/" + name) is judged too.
  for (size_t start = 0; start <= name.size();) {
    size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty()) return slash == name.size() ? "no name" : "an absolute path";
    if (part == "..") return "a \"..\" component";
    if (part.size() >= 2 && IsAsciiLetter(part[0]) && part[1] == ':') return "a drive letter";
    start = slash + 1;
  }
  return std::string();
}

std::string ConfinedPath(const std::string& folder, std::string_view name) {
  const std::string fault = UserNameFault(name);
  if (!fault.empty()) {
    LOG_ERROR << "The file name \"" << name << "\" is refused (" << fault << "): files are written only inside "
              << folder;
    return std::string();
  }
  const size_t last = name.rfind('/');
  const std::string cause = MakeFoldersOnTheWay(folder, name, last == std::string_view::npos ? 0 : last + 1);
  if (!cause.empty()) {
    LOG_ERROR << "The file " << name << " is not written: " << cause;
    return std::string();
  }
  return folder + std::string(name);
}

bool MakeConfinedFolder(const std::string& folder, std::string_view name) {
  const std::string fault = UserNameFault(name);
  const std::string cause =
      fault.empty() ? MakeFoldersOnTheWay(folder, std::string(name) + "/", name.size() + 1) : "the name has " + fault;
  if (cause.empty()) return true;
  LOG_ERROR << "The folder " << name << " is not made: " << cause;
  return false;
}

}  // namespace util
