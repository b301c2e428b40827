/*
 * Builds a throwaway copy of the demo data and packs it into an archive. Prepare empties the
 * target folder, copies the loose files with CopyLooseFiles, then applies the recipe in a fixed
 * order: text patches, whole files, the caller's edit, and finally the console lines. The console
 * lines are written into the loose console script only while the packer runs; RunToEnd starts the
 * packer as a child process and collects its output. Each failing step returns through Fail, which
 * records the reason and yields false.
 */
#include "support/demo_copy.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace democopy {

namespace {

// The file is read in binary so its bytes come back unchanged. When `ok` is given it reports
// whether the file opened; a missing file gives an empty string, which Prepare treats as "text not
// found".
std::string ReadText(const fs::path& path, bool* ok = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (ok) *ok = bool(in);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Missing parent folders are created first and their errors ignored. An unwritable path still
// surfaces as false, because the flush of a stream that never opened fails.
bool WriteText(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out.flush());
}

// It returns false so that callers can write `return Fail(why, ...)`; the reason is only stored
// when the caller passed somewhere to put it.
bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

}  // namespace

fs::path DemoFolder() { return fs::path(OSTREL_BINARY_DIR) / "data"; }

fs::path Packer() { return fs::path(OSTREL_BINARY_DIR) / "tools" / "arcpack"; }

bool CopyLooseFiles(const fs::path& to) {
  const fs::path from = DemoFolder();
  std::error_code ec;
  fs::create_directories(to, ec);
  // A read error in the iteration ends the loop and is reported by the final `!ec`. Directories
  // are recreated even when empty, and symlinked folders are followed as if they were real ones.
  for (auto it = fs::recursive_directory_iterator(from, fs::directory_options::follow_directory_symlink, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), from);
    if (it->is_directory()) {
      fs::create_directories(to / rel);
      continue;
    }
    const std::string ext = it->path().extension().string();
    // Files ending in .arc or .bmp are skipped; Prepare packs a fresh archive of its own into the
    // copy afterwards.
    if (ext == ".arc" || ext == ".bmp") continue;
    fs::copy_file(it->path(), to / rel, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
  }
  return !ec;
}

// With no arguments there is no program to run, so the result is -1 without forking.
int RunToEnd(const std::vector<std::string>& args, const fs::path& output) {
  if (args.empty()) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // In the child, stdout is reopened on the output file and stderr is duplicated onto it, so
    // both streams land in one file. A failed redirect or a failed execv exits with 127, and the
    // parent then returns 127 rather than -1.
    if (!std::freopen(output.c_str(), "w", stdout) || dup2(fileno(stdout), fileno(stderr)) < 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  // The result is -1 when fork failed, when the wait failed, or when the child ended without a
  // normal exit, for example when it was killed by a signal.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool Prepare(const fs::path& data, const Recipe& recipe, std::string* why) {
  std::error_code ec;
  // Removing the old copy first means no files from an earlier run survive. An error here is
  // ignored; the copy step that follows reports any real trouble.
  fs::remove_all(data, ec);
  if (!CopyLooseFiles(data)) return Fail(why, "cannot copy " + DemoFolder().string() + " into " + data.string());
  for (const DataPatch& p : recipe.patches) {
    bool read = false;
    std::string text = ReadText(data / p.file, &read);
    // Only the first occurrence of `from` is replaced. For example, a file containing "a a"
    // patched from "a" to "b" becomes "b a".
    const size_t at = text.find(p.from);
    if (!read || at == std::string::npos) return Fail(why, "no \"" + p.from + "\" in " + p.file);
    if (!WriteText(data / p.file, text.replace(at, p.from.size(), p.to))) return Fail(why, "cannot write " + p.file);
  }
  for (const auto& [file, text] : recipe.files)
    if (!WriteText(data / file, text)) return Fail(why, "cannot write " + file);
  if (recipe.edit && !recipe.edit(data)) return Fail(why, "the copy's own change failed");
  // Only the archive carries the run's console lines: the loose script is put back after packing.
  const fs::path console = data / "scripts/console.lua";
  const std::string demoConsole = ReadText(console);
  // The console lines are appended after a newline, so the last line of the demo script cannot run
  // into the first added line.
  if (!WriteText(console, demoConsole + "\n" + recipe.console)) return Fail(why, "cannot write the console script");
  const int packed = RunToEnd({Packer().string(), "-x", "localization/*.txt", data.string(), (data / "corvane.arc").string()},
                              data.parent_path() / "arcpack.out");
  // The demo's script is restored before the packer's result is checked, so the loose copy keeps
  // the demo's console script even when packing failed.
  if (!WriteText(console, demoConsole)) return Fail(why, "cannot put the console script back");
  if (packed != 0) return Fail(why, "the packer failed (" + (data.parent_path() / "arcpack.out").string() + ")");
  return true;
}

// It returns a single line of the form dofile("path") followed by a newline, meant to be joined
// into Recipe::console.
std::string RunFile(const std::string& path) { return "dofile(\"" + path + "\")\n"; }

}  // namespace democopy
