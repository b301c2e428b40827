#pragma once
// Small services of the desktop: folders, errors, message boxes, sleeping, language,
// quit signals.
#include <functional>
#include <string>

struct SDL_Window;

namespace win {

// The per-user data folder ($XDG_DATA_HOME, else ~/.local/share), created when missing;
// false when there is none or it cannot be created.
bool GetUserDataFolder(std::string& out);

// mkdir with mode 0755; 0 when made, otherwise the errno (EEXIST when it is already there).
int CreateFolder(const std::string& path);
bool FileExists(const std::string& path);
// The system's text of an errno value.
std::string ErrorText(int err);

enum MessageBoxIcon { MB_ICONINFORMATION = 0, MB_ICONWARNING = 1, MB_ICONERROR = 2 };
// A modal box through SDL; without a display the text goes to standard error and the log.
void ShowMessageBox(SDL_Window* owner, const std::string& text, const std::string& caption,
                    MessageBoxIcon icon = MB_ICONINFORMATION);
// Tests replace the box; an empty function restores it.
using MessageBoxHook = std::function<void(const std::string& text, const std::string& caption)>;
void SetMessageBoxHook(MessageBoxHook hook);

void Sleep(unsigned milliseconds);

// The user-interface locale from LC_ALL, LC_MESSAGES or LANG (the first one set), "" if none.
std::string GetUserLocale();
// A locale such as "de_DE.UTF-8" to one of the ten language names, "" when not one of them.
std::string LanguageFromLocale(const std::string& locale);

// SIGINT and SIGTERM set a flag that the pump turns into a quit request; a second
// signal ends the process at once.
void InstallQuitSignals();
bool QuitSignalled();
void ClearQuitSignal();

}  // namespace win
