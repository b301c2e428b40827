/*
 * Implements the engine's Lua surface. The script object offers file dialogs, and the global
 * functions drive fonts, language, screen mode, saving, screenshots and quitting. Most of them
 * reach the application through g_pGameApp and return quietly when it is absent. ResetFonts reads
 * a Lua data file into its own state and picks a language table. It sets the locale before
 * rebuilding each font, so ResizeFont sees the new g_currentLanguage. RegisterEngineLuaBindings
 * exposes all of this on a state, together with the bindings of other engine classes.
 */
#include "foundation/game_script.h"

#include "audio/base_audio.h"
#include "foundation/console.h"
#include "foundation/file_list.h"
#include "foundation/game_application.h"
#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "foundation/script_bindings.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "foundation/window_handler_win32.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/ui_popup.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "platform/lua/bind.h"
#include "platform/window/file_dialog.h"
#include "scene/bg_scene.h"
#include "scene/biped_anim.h"
#include "ui/ui_manager.h"

// Starts as "english". SetLocale overwrites it even with a name it then rejects, and ResizeFont
// reads it to choose the charset and line gap.
std::string g_currentLanguage = "english";

namespace {

// Both helpers give null when no application exists, and every caller here checks the result
// before using it.
WindowHandler* Handler() { return g_pGameApp ? g_pGameApp->GetHandler() : nullptr; }
GameRMS* Store() { return g_pGameApp ? g_pGameApp->GetRMS() : nullptr; }

// One of the ten language names of the game, in any case.
bool IsLanguageName(const std::string& name) {
  return GameRMS::IsKnownLanguage(lang::ToLowerAscii(name));
}

std::string FileDialog(bool save, const std::string& ext, const std::string& title, const std::string& folder) {
  WindowHandler* h = Handler();
  // Full screen is left while the dialog is open and restored afterwards. WindowedMode may decline
  // and show a prompt, but FullScreenMode is still called once the dialog closes.
  const bool wasFullScreen = h && h->IsFullScreen();
  if (wasFullScreen) gamescript::WindowedMode();

  win::OPENFILENAMEA ofn;
  ofn.lStructSize = 76;
  ofn.hwndOwner = nullptr;
  ofn.filters.emplace_back("All Files (*.*)", "*.*");
  win::SetDialogText(ofn.initialDir, folder.empty() ? std::string(".") : folder);
  win::SetDialogText(ofn.title, title.empty() ? std::string(save ? "Save Level" : "Load Level") : title);
  win::SetDialogText(ofn.defExt, ext.empty() ? std::string("Title") : ext);
  // OFN_NOCHANGEDIR leaves the process's working directory as it was. Overwrite prompting is added
  // only when saving.
  ofn.flags = win::OFN_EXPLORER | win::OFN_PATHMUSTEXIST | win::OFN_NOCHANGEDIR | win::OFN_HIDEREADONLY;
  if (save) ofn.flags |= win::OFN_OVERWRITEPROMPT;

  const bool ok = save ? win::GetSaveFileNameA(&ofn) : win::GetOpenFileNameA(&ofn);
  if (wasFullScreen) gamescript::FullScreenMode();
  // A cancelled or failed dialog gives "".
  return ok ? std::string(ofn.file) : std::string();
}

GameScript* GetScript() { return g_pGameApp ? g_pGameApp->GetScript() : nullptr; }

}  // namespace

// ---- the script object -------------------------------------------------------------------------

std::string GameScript::GetSaveFileEx(const std::string& defaultExtension, const std::string& title,
                                      const std::string& initialFolder, const std::string&) {
  // The fourth argument is not read.
  return FileDialog(true, defaultExtension, title, initialFolder);
}

std::string GameScript::GetOpenFileEx(const std::string& defaultExtension, const std::string& title,
                                      const std::string& initialFolder, const std::string&) {
  return FileDialog(false, defaultExtension, title, initialFolder);
}

std::string GameScript::GetSaveFile(const std::string& defaultExtension, const std::string& title) {
  // Passes an empty folder, so the dialog opens in ".".
  return GetSaveFileEx(defaultExtension, title, "", "");
}

std::string GameScript::GetOpenFile(const std::string& defaultExtension, const std::string& title) {
  return GetOpenFileEx(defaultExtension, title, "", "");
}

// ---- the global functions -----------------------------------------------------------------------

namespace gamescript {

void ConvertAnimations() { bones::ReloadAndExportAnimations(bones::GetAnimationSet()); }

std::string FormatCommaNumber(int32_t value) { return lang::FormatGroupedNumber(3, ',', value); }

void ResetFonts(const std::string& fontFile, const std::string& language) {
  // RunDataFile yields a separate Lua state owned here, and every exit path after this point
  // closes it.
  lua_State* L = script::RunDataFile(fontFile);
  if (!L) {
    LOG_ERROR << "Unable to load font data " << fontFile << "!";
    return;
  }
  {
    // The enclosing block ends every LuaObject's life before CloseLuaState at its end, and the
    // early returns clear them by hand before closing. An empty language selects the "default"
    // table.
    std::string lang = language.empty() ? std::string("default") : language;
    script::LuaObject fonts = script::GetGlobal(L, "FONTS");
    if (!fonts.IsTable()) {
      LOG_ERROR << "Unable to load font data " << fontFile << ". No active FONTS object!";
      fonts = script::LuaObject();
      script::CloseLuaState(L);
      return;
    }
    // Only one MapTo hop is taken. For example, FONTS.a = { MapTo = "b" } switches to FONTS.b, and
    // any MapTo inside FONTS.b is not followed.
    script::LuaObject entry = fonts[lang.c_str()];
    const std::string mapTo = script::GetString(entry, "MapTo", "");
    if (!mapTo.empty()) {
      lang = mapTo;
      entry = fonts[lang.c_str()];
    }
    if (!entry.IsTable()) {
      LOG_ERROR << "Unable to load font data " << fontFile << ". No active language " << lang << "!";
      entry = script::LuaObject();
      fonts = script::LuaObject();
      script::CloseLuaState(L);
      return;
    }

    // Called with the requested name, not the MapTo target, and before any font is built, because
    // ResizeFont takes its charset from g_currentLanguage.
    SetLocale(language);
    FontManager& fm = FontManager::GetInstance();
    fm.SetDefaultFont(nullptr);
    // Walks slots 1..n. Each named font is deleted first, so a non-bitmap entry is rebuilt through
    // ResizeFont's create path rather than resized in place.
    const int n = entry.GetTableCount();
    for (int i = 1; i <= n; ++i) {
      script::LuaObject e = entry[i];
      // Keys that are not font entries (such as a "MapTo" the count includes) are passed over.
      if (!e.IsTable()) continue;
      const std::string name = script::GetString(e, "Name", "");
      fm.DeleteFont(name);
      const std::string bitmap = script::GetString(e, "Bitmap", "");
      if (!bitmap.empty()) {
        fm.LoadBitmapFont(name, bitmap);
        continue;
      }
      // Missing fields default to face "", width 0, height 20, weight 500, no border and opaque
      // white.
      ResizeFont(name, script::GetString(e, "Face", ""), script::GetInt(e, "Width", 0), script::GetInt(e, "Height", 20),
                 script::GetInt(e, "Weight", 500));
      SetFontBorder(name, script::GetBool(e, "Border", false));
      SetFontColorMask(name, script::GetVec4(e, "Color", math::Vec4(1.0f, 1.0f, 1.0f, 1.0f)));
    }
    // The UI picks up the fonts only after the whole table has been processed.
    ui::GetUIMan().RefreshFonts();
  }
  script::CloseLuaState(L);
}

void SetLocale(const std::string& language) {
  // Stored before validation, so fonts follow even a rejected name. An empty name skips the check
  // and reaches the UI manager.
  g_currentLanguage = language;
  // The interface puts the name into picture file names: only the game's languages pass.
  if (!language.empty() && !IsLanguageName(language)) {
    LOG_ERROR << "Unknown language " << language << ": the interface keeps its pictures";
    return;
  }
  ui::GetUIMan().SetLanguage(language);
}

void ForceRedraw() {
  if (g_pGameApp) g_pGameApp->RunFrame();
}

void StartPlayTestSound() {}

void ForceSave() {
  if (GameRMS* store = Store()) store->Save();
}

void ReloadImages() {}

void ToggleFilter() {
  if (Graphics* g = Graphics::GetInstance()) g->SetTextureFiltering(!g->IsLinearFiltering());
}

void TakeScreenshot(const std::string& fileName, bool halfSize) {
  Graphics* g = Graphics::GetInstance();
  if (!g) return;
  // Only under the save folder: without an application nothing is written.
  if (!g_pGameApp) {
    LOG_ERROR << "The screenshot " << fileName << " is not taken: there is no save folder";
    return;
  }
  // For example, "shot.png" becomes "screenshots/shot.png" mapped by UserFilePath into the save
  // folder. An empty result means no screenshot is requested.
  const std::string path = g_pGameApp->UserFilePath(kScreenshotFolder + fileName);
  if (!path.empty()) g->RequestScreenshot(path, halfSize);
}

void SetFontColorMask(const std::string& fontName, const math::Vec4& mask) {
  if (Font* font = FontManager::GetInstance().Find(fontName)) font->SetColourMask(mask.x, mask.y, mask.z, mask.w);
}

void SetFontBorder(const std::string& fontName, bool border) {
  if (Font* font = FontManager::GetInstance().Find(fontName)) font->SetBorder(border);
}

void ResizeFont(const std::string& fontName, const std::string& face, int32_t width, int32_t height, int32_t weight) {
  // Defaults are charset 1 and line gap 0. Four languages, compared without case, switch to their
  // own charset with a line gap of 2.
  int32_t charset = 1;
  int32_t lineGap = 0;
  if (lang::EqualNoCase(g_currentLanguage, "korean")) charset = 129, lineGap = 2;
  else if (lang::EqualNoCase(g_currentLanguage, "chinese")) charset = 136, lineGap = 2;
  else if (lang::EqualNoCase(g_currentLanguage, "taiwanese")) charset = 134, lineGap = 2;
  else if (lang::EqualNoCase(g_currentLanguage, "japanese")) charset = 128, lineGap = 2;
  FontManager& fm = FontManager::GetInstance();
  Font* font = fm.Find(fontName);
  // An existing font is recreated in place, keeping its Font object; otherwise a new one is made.
  // The line gap is set only when either path gives a font.
  if (font) font->Create(face, width, height, weight, charset);
  else font = fm.CreateFont(fontName, face, width, height, weight, charset);
  if (font) font->SetLineGap(lineGap);
}

void CreateFont(const std::string& fontName, const std::string& face, int32_t width, int32_t height) {
  // Weight 700 and charset 0 are fixed here, whatever the current language.
  FontManager::GetInstance().CreateFont(fontName, face, width, height, 700, 0);
}

bool IsFullscreenMode() {
  WindowHandler* h = Handler();
  return h && h->IsFullScreen();
}

bool WindowedMode() {
  WindowHandler* h = Handler();
  if (!h) return false;
  int32_t w = 0, hgt = 0, bits = 0;
  // Windowed mode is entered only when the saved desktop mode exceeds ScreenMetrics in both width
  // and height. Otherwise a prompt is shown and false is returned.
  h->GetSavedDesktopMode(w, hgt, bits);
  if (w > ScreenMetrics.Width && hgt > ScreenMetrics.Height) {
    h->GoWindowed(h->GetGameWidth(), h->GetGameHeight());
    if (GameRMS* store = Store()) store->SetUseFullscreenEnabled(false);
    return true;
  }
  gameflow::UIPopupManager& popups = gameflow::UIPopupManager::GetInstance();
  // When a "prompt" popup exists, it shows the title and text keys. Without one, the console runs
  // the Lua CreatePrompt with the text key alone.
  if (popups.GetPopup("prompt"))
    popups.CreatePrompt("RESOLUTION_TOO_SMALL", "RESOLUTION_TOO_SMALL_TXT", "OK_TXT", gameflow::PopupAnswerCallback());
  else
    console::Console::GetInstance().Do("CreatePrompt('RESOLUTION_TOO_SMALL_TXT', '')");
  return false;
}

bool FullScreenMode() {
  WindowHandler* h = Handler();
  // The fullscreen setting is stored even without a window handler, and the result is always true.
  if (h) h->GoFullScreen(h->GetGameWidth(), h->GetGameHeight());
  if (GameRMS* store = Store()) store->SetUseFullscreenEnabled(true);
  return true;
}

void HardQuitGame() {
  // Saves first, then leaves full screen, then asks the application to quit.
  ForceSave();
  WindowHandler* h = Handler();
  if (h && h->IsFullScreen()) h->GoWindowed(h->GetGameWidth(), h->GetGameHeight());
  if (g_pGameApp) g_pGameApp->Quit();
}

std::string LoadDefaultLanguage() {
  // Without an application, the name is "english" and the path is "localization/english.bin". UI
  // texts are reset whatever Load returns.
  const std::string name = g_pGameApp ? g_pGameApp->GetDefaultLanguage() : std::string("english");
  const std::string path = g_pGameApp ? g_pGameApp->GetLanguageFilePath(name) : "localization/" + name + ".bin";
  lang::StrMan::GetInstance().Load(path);
  ui::GetUIMan().ResetTexts();
  return name;
}

bool LoadLanguage(const std::string& nameOrPath) {
  std::string path;
  // Any '/', backslash or '.' marks a path taken as is, for example "lang/x.bin". A bare name such
  // as "english" is mapped to a language file path.
  if (nameOrPath.find_first_of("/\\.") != std::string::npos) {
    path = nameOrPath;
  } else {
    // A bare name becomes part of a path: only the game's languages pass.
    if (!GameRMS::IsKnownLanguage(nameOrPath)) {
      LOG_ERROR << "Unknown language " << nameOrPath;
      return false;
    }
    path = g_pGameApp ? g_pGameApp->GetLanguageFilePath(nameOrPath) : "localization/" + nameOrPath + ".bin";
  }
  const bool ok = lang::StrMan::GetInstance().Load(path);
  // Texts are reset only after a successful load; otherwise the old strings stay.
  if (ok) ui::GetUIMan().ResetTexts();
  return ok;
}

std::string GetLocalizedText(const std::string& key) {
  const std::u16string& text = lang::StrMan::GetInstance().GetString(key);
  // Non-empty text is converted from UTF-16 to UTF-8 for the caller.
  return text.empty() ? key : lang::WideToUtf8Unlimited(text);
}

}  // namespace gamescript

// ---- registration ----------------------------------------------------------------------------------

void RegisterEngineLuaBindings(lua_State* L) {
  // A null state registers nothing.
  if (!L) return;
  lua::Class<GameScript>(L, "Script")
      .Method("GetOpenFile", &GameScript::GetOpenFile)
      .Method("GetSaveFile", &GameScript::GetSaveFile)
      .Method("GetOpenFileEx", &GameScript::GetOpenFileEx)
      .Method("GetSaveFileEx", &GameScript::GetSaveFileEx);
  lua::Def(L, "GetScript", &GetScript);
  script::RegisterMathLua(L);

  using namespace gamescript;
  lua::Def(L, "ConvertAnimations", &ConvertAnimations);
  lua::Def(L, "FormatCommaNumber", &FormatCommaNumber);
  lua::Def(L, "ResetFonts", &ResetFonts);
  lua::Def(L, "SetLocale", &SetLocale);
  lua::Def(L, "ForceRedraw", &ForceRedraw);
  lua::Def(L, "StartPlayTestSound", &StartPlayTestSound);
  lua::Def(L, "ForceSave", &ForceSave);
  lua::Def(L, "ReloadImages", &ReloadImages);
  lua::Def(L, "ToggleFilter", &ToggleFilter);
  lua::Def(L, "TakeScreenshot", &TakeScreenshot);
  lua::Def(L, "SetFontColorMask", &SetFontColorMask);
  lua::Def(L, "SetFontBorder", &SetFontBorder);
  lua::Def(L, "ResizeFont", &ResizeFont);
  lua::Def(L, "CreateFont", &gamescript::CreateFont);
  lua::Def(L, "IsFullscreenMode", &IsFullscreenMode);
  lua::Def(L, "WindowedMode", &WindowedMode);
  lua::Def(L, "FullScreenMode", &FullScreenMode);
  lua::Def(L, "HardQuitGame", &HardQuitGame);
  lua::Def(L, "LoadDefaultLanguage", &LoadDefaultLanguage);
  lua::Def(L, "LoadLanguage", &LoadLanguage);
  lua::Def(L, "GetLocalizedText", &GetLocalizedText);

  // GameRMS is registered only when an application exists; the classes after it are registered
  // regardless.
  if (g_pGameApp) GameRMS::RegisterLuaClass(L);
  script::FileList::RegisterLua(L);
  ui::UIManager::RegisterLua(L);
  audio::Audio::RegisterLuaBindings(L);
  gameflow::GameFlowManager::RegisterLua(L);
  background::RegisterLuaClasses(L);
  script::RegisterArchiveLua(L);
}
