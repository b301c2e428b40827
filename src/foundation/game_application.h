#pragma once
// The application: configuration, profile store, script object, frame camera and loading
// screen, and the order of start-up, frames and shutdown. The game derives from it.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/frame_pacer.h"
#include "foundation/state_holder.h"

class WindowHandler;
class GameRMS;
class GameScript;
namespace camera {
class AbstractCamera;
}
namespace ui {
class UIWidget;
class UIProgress;
}  // namespace ui

class GameApp {
 public:
  GameApp(WindowHandler* handler, const std::string& logPath);
  // Slots, in order.
  virtual ~GameApp();
  virtual bool Init();
  virtual bool Shutdown();
  virtual bool RunFrame();
  virtual bool AdvanceLoading(int32_t units);
  virtual bool Quit();
  virtual bool ResetDevice();
  virtual bool SpareQuery() { return true; }
  virtual bool ShouldSaveOnExit() { return true; }
  virtual void LoadFonts() = 0;
  virtual void ShowBootScreens() = 0;
  virtual void PostInit() = 0;
  virtual void LoadGameData() = 0;
  virtual std::string GetSaveFileName() = 0;
  virtual void MountArchives() = 0;
  virtual void SpareHookA() {}
  virtual void SpareHookB() {}
  virtual bool AllowFullScreen() { return true; }
  virtual std::string GetCheatName();
  virtual std::string GetLanguageFilePath(const std::string& language);
  virtual std::string GetDefaultLanguage();
  virtual bool IsQuitting();
  virtual bool StartUp();
  virtual void CreateScriptObject();
  virtual GameRMS* CreateRMS();
  virtual void LoadConfig(const std::string& file);
  virtual void CreateDefaultStates();

  // A string of the table "Config" of "config.ini".
  std::string GetConfigString(const std::string& key, const std::string& def);
  // Where a file that the player, a room or an editor makes is written: the relative name under
  // the save folder (util::ConfinedPath), never elsewhere. Empty, with a log line, for a name that
  // would leave the save folder, a link on the way, a folder that cannot be made, or no save folder.
  std::string UserFilePath(const std::string& relative);
  // The save folder's folders for those files (kUserFolders), made at start; a failure is logged.
  void MakeUserFolders();
  bool StartGraphics();
  bool BeginLoadingFrame();
  bool EndLoadingFrame();
  // True without a profile store, otherwise the current profile's cheater flag.
  bool IsCheating() const;
  // Fills the settings popup from the profile store; with handlers also wires its controls.
  void SetupSettingsPopup(ui::UIWidget* panel, bool bindHandlers);

  // Handlers of the default menus (native widget handlers and popup callbacks).
  void OnToggleFullScreen(int32_t event, ui::UIWidget* widget);
  void OnToggleHints(int32_t event, ui::UIWidget* widget);
  void OnMusicSliderChanged(int32_t event, ui::UIWidget* widget);
  void OnSoundSliderChanged(int32_t event, ui::UIWidget* widget);
  void OnCreditsReturn(int32_t value);
  void OnQuitGame(int32_t event, ui::UIWidget* widget);
  void OnQuitConfirmed(int32_t event, ui::UIWidget* widget);
  void OnCreateProfileOK(int32_t event, ui::UIWidget* widget);

  WindowHandler* GetHandler() const { return m_pHandler; }
  GameRMS* GetRMS() const { return m_pRMS; }
  camera::AbstractCamera* GetCamera() const { return m_pCamera; }
  GameScript* GetScript() const { return m_pScript; }
  int32_t GetLoadingTotal() const { return m_loadingTotal; }
  int32_t GetLoadingMax() const { return m_loadingMax; }
  bool IsFullScreen() const { return m_fullScreen != 0; }

  camera::AbstractCamera* m_pCamera = nullptr;
  WindowHandler* m_pHandler = nullptr;
  script::StateHolder m_config;
  ui::UIWidget* m_pLoadingPanel = nullptr;
  ui::UIProgress* m_pLoadingBar = nullptr;
  int32_t m_loadingTotal = 0;
  int32_t m_loadingMax = 1000;
  // Frames of the loop and of the loading screen: at most one a display refresh.
  FramePacer m_framePacer;
  GameScript* m_pScript = nullptr;
  GameRMS* m_pRMS = nullptr;
  std::string m_saveFileName;
  std::string m_userFolder;  // the save folder, asked for once
  // The language file when it was not found before the archives were mounted.
  std::string m_pendingLanguageFile;
  uint8_t m_fullScreen = 0;
};

// The folders of the save folder that the player's and editors' files go to.
inline constexpr const char* kUserFolders[] = {"screenshots", "scenes", "autosave"};

// The one application of the process; set by the entry point right after construction.
extern GameApp* g_pGameApp;
