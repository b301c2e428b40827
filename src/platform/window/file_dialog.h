#pragma once
// The common open and save dialogs, shown by the `zenity` program. It is started with an
// argument vector (never through a shell); its standard output is the chosen path. Without a
// display, or when zenity cannot be run, the dialog counts as cancelled (with a log line).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;

namespace win {

constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr uint32_t OFN_NOCHANGEDIR = 0x00000008;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000;
constexpr uint32_t OFN_EXPLORER = 0x00080000;

// The dialog record. Texts are copied into the fixed buffers by the Set functions, cut to fit.
struct OPENFILENAMEA {
  uint32_t lStructSize = 76;
  SDL_Window* hwndOwner = nullptr;
  // Pairs of description and pattern ("All Files (*.*)", "*.*"); patterns separated by ";".
  std::vector<std::pair<std::string, std::string>> filters;
  char file[256] = {};       // in: initial name; out: the chosen path
  char fileTitle[256] = {};  // out: the chosen file's name without its folder
  char initialDir[256] = {};
  char title[256] = {};
  char defExt[32] = {};  // appended (after a dot) to a saved name that has no extension
  uint32_t flags = 0;
};

// Copies text into a buffer of n characters, cut to n - 1 characters.
void SetDialogText(char* buffer, size_t n, const std::string& text);
template <size_t N>
void SetDialogText(char (&buffer)[N], const std::string& text) {
  SetDialogText(buffer, N, text);
}

// True when a path was chosen (and stored in file and fileTitle); false when cancelled, on an
// error, or when the chosen path does not fit the file buffer.
bool GetOpenFileNameA(OPENFILENAMEA* ofn);
bool GetSaveFileNameA(OPENFILENAMEA* ofn);

// What running a program gave: whether it started, its exit status and its standard output.
struct ProcessResult {
  bool started = false;
  int exitCode = -1;
  std::string output;
};
using DialogRunner = std::function<ProcessResult(const std::vector<std::string>& argv)>;
// Replaces the runner of the dialogs (tests); an empty one restores the real one, which
// refuses to run without a display (no DISPLAY nor WAYLAND_DISPLAY in the environment).
void SetDialogRunner(DialogRunner runner);
// The real runner: the program found through PATH, standard input closed, output captured.
ProcessResult RunProgram(const std::vector<std::string>& argv);

// The zenity arguments for a dialog record (exposed for tests).
std::vector<std::string> BuildDialogArguments(const OPENFILENAMEA& ofn, bool save);

}  // namespace win
