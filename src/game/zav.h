/*
 * Declares the application and the Win32 window handler. The application's GameApp overrides
 * supply the game's fonts, boot screens, archive, save store and data loading. The handler's
 * overrides pause or resume play on focus changes and serve the icon. The save file name and the
 * save folder name are returned inline.
 */
#pragma once
// The game's application and window handler.
#include <string>

#include "foundation/game_application.h"
#include "foundation/window_handler_win32.h"

namespace ui {
class UIWidget;
}

class ZAVApp : public GameApp {
 public:
  ZAVApp(WindowHandler* handler, const std::string& logPath);
  ~ZAVApp() override;

  bool RunFrame() override;
  bool ShouldSaveOnExit() override;
  void LoadFonts() override;
  void ShowBootScreens() override;
  void PostInit() override;
  void LoadGameData() override;
  // CreateRMS appends this name to the handler's save folder.
  std::string GetSaveFileName() override { return "corvane_brask.rms"; }
  void MountArchives() override;
  std::string GetCheatName() override { return "ZavarOvoviza"; }
  GameRMS* CreateRMS() override;
  void CreateDefaultStates() override;

 private:
  void BindSettingsControls(ui::UIWidget* settings);
};

class ZAVin32Handler : public WindowHandlerWin32 {
 public:
  explicit ZAVin32Handler(void* hInstance = nullptr) : WindowHandlerWin32(hInstance) {}
  ~ZAVin32Handler() override;

  bool OnFocusGained() override;
  bool OnFocusLost() override;
  std::string GetSaveFolderName() override { return "ostrel_venthe_brask"; }
  SDL_Surface* GetLargeIcon() override;
  SDL_Surface* GetSmallIcon() override;

 private:
  // The icon surface shared by both icon getters; it is made on first request and freed by the
  // destructor.
  SDL_Surface* m_pIcon = nullptr;
};

// The product title: window class name and window title.
inline constexpr const char* kZAVTitle = "Ostrel: The Venthe Brask";

// The entry point's body; returns the process exit code.
int ZAVMain();
