/*
 * Shows the open and save dialogs by running an external file chooser and reading the chosen path
 * from its standard output. GetOpenFileNameA and GetSaveFileNameA both go through Run. Run builds
 * the arguments with BuildDialogArguments, runs them through RunDialog and writes the path and its
 * last component back into the record. RunDialog prefers the process-wide runner set by
 * SetDialogRunner; otherwise it calls RunProgram, which spawns the program without a shell.
 */
#include "platform/window/file_dialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/log.h"

extern char** environ;

namespace win {

namespace {

// An empty function object tests false, which selects the real runner in RunDialog.
DialogRunner& Runner() {
  static DialogRunner runner;
  return runner;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

ProcessResult RunDialog(const std::vector<std::string>& argv) {
  if (Runner()) return Runner()(argv);
  if (!HasDisplay()) {
    LOG_WARNING << "No display for the file dialog: taken as cancelled";
    return ProcessResult();
  }
  return RunProgram(argv);
}

std::string Pattern(const std::string& patterns) {
  // Windows patterns are ";"-separated and "*.*" means every file.
  std::string out;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string p = patterns.substr(start, end - start);
    if (p == "*.*") p = "*";
    if (!p.empty()) out += (out.empty() ? "" : " ") + p;
    start = end + 1;
  }
  return out;
}

bool Run(OPENFILENAMEA* ofn, bool save) {
  if (!ofn) return false;
  ProcessResult r = RunDialog(BuildDialogArguments(*ofn, save));
  if (!r.started) {
    LOG_WARNING << "The file dialog could not be shown: taken as cancelled";
    return false;
  }
  // A non-zero exit, as when the user cancels, is a cancel without a log line.
  if (r.exitCode != 0) return false;
  std::string path = r.output;
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  if (path.empty()) return false;
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Saves only, and only when the name has no dot: with defExt "sav", "/tmp/game" becomes
  // "/tmp/game.sav" but "/tmp/game.v1" is kept.
  if (save && ofn->defExt[0] && name.find('.') == std::string::npos) {
    path += std::string(".") + ofn->defExt;
    name += std::string(".") + ofn->defExt;
  }
  // A long path is rejected rather than cut, since file takes at most 255 characters. The name is
  // never longer than the path, so fileTitle then fits too.
  if (path.size() >= sizeof(ofn->file)) {
    LOG_WARNING << "The chosen path is too long for the file dialog: " << path;
    return false;
  }
  SetDialogText(ofn->file, path);
  SetDialogText(ofn->fileTitle, name);
  return true;
}

}  // namespace

void SetDialogText(char* buffer, size_t n, const std::string& text) {
  if (!buffer || n == 0) return;
  // Keeps room for the terminator: with n = 4, "abcdef" is stored as "abc".
  const size_t len = text.size() < n - 1 ? text.size() : n - 1;
  std::memcpy(buffer, text.data(), len);
  buffer[len] = '\0';
}

std::vector<std::string> BuildDialogArguments(const OPENFILENAMEA& ofn, bool save) {
  std::vector<std::string> args = {"zenity", "--file-selection"};
  args.push_back(std::string("--title=") + ofn.title);
  // An empty folder means the current one. "/tmp" with file "a.sav" gives "--filename=/tmp/a.sav".
  std::string start = ofn.initialDir[0] ? ofn.initialDir : ".";
  if (start.back() != '/') start += '/';
  args.push_back("--filename=" + start + ofn.file);
  if (save) {
    args.push_back("--save");
    if (ofn.flags & OFN_OVERWRITEPROMPT) args.push_back("--confirm-overwrite");
  }
  for (const auto& [description, patterns] : ofn.filters)
    args.push_back("--file-filter=" + description + " | " + Pattern(patterns));
  return args;
}

bool GetOpenFileNameA(OPENFILENAMEA* ofn) { return Run(ofn, false); }

bool GetSaveFileNameA(OPENFILENAMEA* ofn) { return Run(ofn, true); }

void SetDialogRunner(DialogRunner runner) { Runner() = std::move(runner); }

ProcessResult RunProgram(const std::vector<std::string>& argv) {
  ProcessResult result;
  if (argv.empty()) return result;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Unless the parent closes its own write end, its read below never sees end of file.
  close(out[1]);
  if (err != 0) {
    close(out[0]);
    LOG_WARNING << "Unable to start " << argv[0] << ": " << std::strerror(err);
    return result;
  }
  char buffer[512];
  for (;;) {
    ssize_t n = read(out[0], buffer, sizeof(buffer));
    if (n > 0) {
      // Output beyond about 64 KiB is dropped, but reading goes on so the child is not left
      // blocked on a full pipe.
      if (result.output.size() < 65536) result.output.append(buffer, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.started = true;
  // A child ended by a signal gets -1, which Run treats as a cancel.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (result.exitCode == 127) {
    // The program could not be executed after the start.
    result.started = false;
    LOG_WARNING << "Unable to run " << argv[0];
  }
  return result;
}

}  // namespace win
