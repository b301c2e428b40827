#pragma once
// The engine's own Lua surface: the script object with its file dialogs (Lua class "Script"),
// and the global functions for fonts, the language, the screen mode, saving, screenshots and
// quitting. RegisterEngineLuaBindings puts all of it, and the other engine classes' bindings,
// into a state once during start-up.
#include <cstdint>
#include <string>

#include "foundation/math.h"

struct lua_State;

// The script object of the application (one, made by GameApp::CreateScriptObject).
class GameScript {
 public:
  // The chosen path, or "" when the dialog was cancelled or failed. Empty texts take the
  // defaults: extension "Title", title "Save Level" / "Load Level", folder ".". In full
  // screen the window mode is used while the dialog is up.
  std::string GetSaveFileEx(const std::string& defaultExtension, const std::string& title,
                            const std::string& initialFolder, const std::string& unused);
  std::string GetOpenFileEx(const std::string& defaultExtension, const std::string& title,
                            const std::string& initialFolder, const std::string& unused);
  std::string GetSaveFile(const std::string& defaultExtension, const std::string& title);
  std::string GetOpenFile(const std::string& defaultExtension, const std::string& title);
};

// The language the fonts are made for ("english" from program start); written by SetLocale.
extern std::string g_currentLanguage;

// Class "Script", "GetScript", the math classes, the twenty-one globals, then (with an
// application) "GameRMS"/"GetRMS", "FileList"/"SearchDir", the UI manager's, the audio
// back end's and the flow manager's classes, and "Archive"/"CreateArchive".
void RegisterEngineLuaBindings(lua_State* L);

// The global functions, as C++ calls.
namespace gamescript {

void ConvertAnimations();
std::string FormatCommaNumber(int32_t value);
void ResetFonts(const std::string& fontFile, const std::string& language);
void SetLocale(const std::string& language);
void ForceRedraw();
void StartPlayTestSound();
void ForceSave();
void ReloadImages();
void ToggleFilter();
// The name is taken relative to kScreenshotFolder under the save folder.
void TakeScreenshot(const std::string& fileName, bool halfSize);
inline constexpr const char* kScreenshotFolder = "screenshots/";
void SetFontColorMask(const std::string& fontName, const math::Vec4& mask);
void SetFontBorder(const std::string& fontName, bool border);
void ResizeFont(const std::string& fontName, const std::string& face, int32_t width, int32_t height, int32_t weight);
void CreateFont(const std::string& fontName, const std::string& face, int32_t width, int32_t height);
bool IsFullscreenMode();
bool WindowedMode();
bool FullScreenMode();
void HardQuitGame();
std::string LoadDefaultLanguage();
bool LoadLanguage(const std::string& nameOrPath);
// The text of a key in the current language, as a widget given the key shows it: the key
// itself when it has no text.
std::string GetLocalizedText(const std::string& key);

}  // namespace gamescript
