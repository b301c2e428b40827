// arcpack: packs a folder into a game archive.
//
//   arcpack [-x PATTERN]... FOLDER OUTPUT.arc
//   arcpack -l LIST FOLDER OUTPUT.arc
//
// Every regular file under FOLDER (hidden files and folders skipped) is stored under the
// key the game looks it up by: its last folder name, "/", its file name ("ui/loading.ui"
// for FOLDER/ui/loading.ui, the bare file name for files at the top). Two files with the
// same key are an error. -x skips files whose path relative to FOLDER matches the shell
// pattern, ignoring case (for example -x 'localization/*.txt'). The output file itself is
// never packed. With -l only the files named in LIST (one path relative to FOLDER a line) are
// packed, whatever else lies in FOLDER; a named file that is missing is an error.
#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "foundation/log.h"
#include "foundation/vfs.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: arcpack [-x PATTERN]... FOLDER OUTPUT.arc\n       arcpack -l LIST FOLDER OUTPUT.arc\n");
  return 2;
}

bool Hidden(const fs::path& rel) {
  for (const auto& part : rel)
    if (!part.empty() && part.string()[0] == '.') return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> excludes;
  std::vector<std::string> args;
  std::string listFile;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-x" && i + 1 < argc)
      excludes.push_back(argv[++i]);
    else if (a == "-l" && i + 1 < argc && listFile.empty())
      listFile = argv[++i];
    else if (!a.empty() && a[0] == '-')
      return Usage();
    else
      args.push_back(a);
  }
  if (args.size() != 2 || (!listFile.empty() && !excludes.empty())) return Usage();
  util::Log::GetInstance().SetDebuggerOutput(true);

  std::error_code ec;
  fs::path root = fs::absolute(args[0], ec);
  fs::path output = fs::absolute(args[1], ec);
  if (!fs::is_directory(root, ec)) {
    std::fprintf(stderr, "arcpack: %s is not a folder\n", args[0].c_str());
    return 1;
  }
  fs::path outputCanon = fs::weakly_canonical(output, ec);

  // The files to pack, relative to the folder: the list's, or what lies in the folder.
  std::vector<fs::path> names;
  if (!listFile.empty()) {
    std::ifstream list(listFile);
    if (!list) {
      std::fprintf(stderr, "arcpack: can't read %s\n", listFile.c_str());
      return 1;
    }
    for (std::string line; std::getline(list, line);) {
      if (line.empty()) continue;
      if (!fs::is_regular_file(root / line, ec)) {
        std::fprintf(stderr, "arcpack: %s of the list is not in %s\n", line.c_str(), args[0].c_str());
        return 1;
      }
      names.emplace_back(line);
    }
  } else {
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file(ec)) continue;
      fs::path rel = fs::relative(it->path(), root, ec);
      if (Hidden(rel)) continue;
      if (fs::weakly_canonical(it->path(), ec) == outputCanon) continue;
      bool skip = false;
      for (const auto& pattern : excludes)
        if (fnmatch(pattern.c_str(), rel.generic_string().c_str(), FNM_CASEFOLD) == 0) skip = true;
      if (!skip) names.push_back(rel);
    }
  }

  // key -> (folder to read from, name relative to it)
  std::map<std::string, std::pair<fs::path, std::string>> files;
  std::map<std::string, std::string> keyOwners;  // lower-cased key -> relative path
  for (const fs::path& rel : names) {
    const std::string relText = rel.generic_string();
    std::string key = vfs::MakeArchiveKey(relText);
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    auto [owner, added] = keyOwners.emplace(lower, relText);
    if (!added) {
      std::fprintf(stderr, "arcpack: %s and %s have the same key %s\n", owner->second.c_str(), relText.c_str(),
                   key.c_str());
      return 1;
    }
    // Read each file from the folder above its own, so that the entry's name is its key.
    fs::path base = rel.has_parent_path() ? (root / rel.parent_path()).parent_path() : root;
    files.emplace(key, std::make_pair(base, key));
  }
  if (files.empty()) {
    std::fprintf(stderr, "arcpack: nothing to pack in %s\n", args[0].c_str());
    return 1;
  }

  vfs::Archive archive;
  fs::path start = fs::current_path(ec);
  for (const auto& [key, where] : files) {
    fs::current_path(where.first, ec);
    if (ec || !archive.AddFile(where.second)) {
      std::fprintf(stderr, "arcpack: can't add %s\n", key.c_str());
      return 1;
    }
  }
  fs::current_path(start, ec);
  if (!archive.SaveArchive(output.string())) {
    std::fprintf(stderr, "arcpack: can't write %s\n", output.string().c_str());
    return 1;
  }
  std::printf("arcpack: %zu files -> %s\n", files.size(), output.string().c_str());
  return 0;
}
