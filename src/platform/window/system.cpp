/*
 * Gathers small desktop services: the user data folder, errno text, message boxes, locale and
 * language lookup, and a SIGINT/SIGTERM flag. The message box hook and the quit flag are
 * process-wide state. SetMessageBoxHook affects every later box. The signal handler only sets a
 * flag, which QuitSignalled reads and ClearQuitSignal resets.
 */
#include "platform/window/system.h"

#include <SDL.h>
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "foundation/log.h"

namespace win {

namespace {

MessageBoxHook& Hook() {
  static MessageBoxHook s_hook;
  return s_hook;
}

// Of type sig_atomic_t so the handler can write it while the rest of the program runs.
volatile sig_atomic_t g_quitSignal = 0;

void OnQuitSignal(int) { g_quitSignal = 1; }

// Creates every missing folder of an absolute path; 0 or the errno of the failing step.
int CreateFolders(const std::string& path) {
  // Creates each prefix ending before a '/' and then the whole path: "/a/b" tries "/a", then
  // "/a/b". Starting at 1 skips the root, and prefixes ending in a slash, from doubled slashes,
  // are skipped.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (part.empty() || part.back() == '/') continue;
    int err = CreateFolder(part);
    // A folder that is already there is not an error.
    if (err != 0 && err != EEXIST) return err;
  }
  return 0;
}

bool HeadlessVideo() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return false;
  return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
}

}  // namespace

bool GetUserDataFolder(std::string& out) {
  out.clear();
  std::string base;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored and HOME is used instead.
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return false;
    base = std::string(home) + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (CreateFolders(base) != 0) return false;
  out = base;
  return true;
}

int CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) == 0) return 0;
  return errno;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ErrorText(int err) {
  char buf[256];
  buf[0] = '\0';
  // GNU strerror_r returns the text, which may not be buf.
  const char* text = strerror_r(err, buf, sizeof(buf));
  return text ? std::string(text) : std::string();
}

void ShowMessageBox(SDL_Window* owner, const std::string& text, const std::string& caption, MessageBoxIcon icon) {
  if (Hook()) {
    Hook()(text, caption);
    return;
  }
  Uint32 flags = icon == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR
                 : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                          : SDL_MESSAGEBOX_INFORMATION;
  // Headless video drivers cannot show a box. A failed box (non-zero result) also falls back to
  // standard error and the log.
  if (!HeadlessVideo() && SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), owner) == 0) return;
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  LOG_WARNING << caption << ": " << text;
}

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

void Sleep(unsigned milliseconds) { SDL_Delay(milliseconds); }

std::string GetUserLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && v[0]) return v;
  }
  return "";
}

std::string LanguageFromLocale(const std::string& locale) {
  // The language part: up to '_', '.', '@' or '-'.
  size_t end = locale.find_first_of("_.@-");
  // Lower-cased so case does not matter: "pt-BR" gives "pt" and so "portuguese", while "C" gives
  // "c" and so "".
  std::string lang = locale.substr(0, end);
  for (char& c : lang)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  static const struct {
    const char* code;
    const char* name;
  } kLanguages[] = {
      {"zh", "chinese"}, {"de", "german"}, {"en", "english"},  {"es", "spanish"},    {"fr", "french"},
      {"ja", "japanese"}, {"ko", "korean"}, {"nl", "dutch"},   {"pt", "portuguese"}, {"sv", "swedish"},
  };
  for (const auto& l : kLanguages)
    if (lang == l.code) return l.name;
  return "";
}

void InstallQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // a second signal takes the default action
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool QuitSignalled() { return g_quitSignal != 0; }

void ClearQuitSignal() { g_quitSignal = 0; }

}  // namespace win
