/*
 * Runs the game's life cycle around the window handler. Init reads the configuration and profile
 * store, makes the script object, mounts the archives, starts graphics, the console and the
 * loading screen, then loads the game's data while each loaded panel or sprite advances the
 * loading bar. RunFrame pumps messages, ticks the frame timer, updates the game flow and sleeps on
 * the frame pacer. AdvanceLoading draws the loading screen at most once a refresh. Shutdown takes
 * these down in turn, saves the profile store and shows the save notices still owed.
 */
#include "foundation/game_application.h"

#include <ctime>

#include "audio/audio_manager.h"
#include "audio/base_audio.h"
#include "foundation/console.h"
#include "foundation/crt_rand.h"
#include "foundation/game_script.h"
#include "foundation/frame_timer.h"
#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "foundation/profiler.h"
#include "foundation/resman.h"
#include "foundation/strman.h"
#include "foundation/user_path.h"
#include "foundation/vfs.h"
#include "foundation/window_handler_win32.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/ui_popup.h"
#include "graphics/abstract_camera.h"
#include "graphics/debug_draw.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "graphics/swear.h"
#include "platform/window/system.h"
#include "ui/sprite_set.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress.h"
#include "ui/ui_text_box.h"
#include "ui/ui_widget.h"

GameApp* g_pGameApp = nullptr;

namespace {

// The engine's Lua surface in the console's state.
void RegisterStartUpLuaBindings(lua_State* L) {
  // Without a Lua state nothing is registered.
  if (!L) return;
  RegisterEngineLuaBindings(L);
  gameflow::UIPopupManager::RegisterLua(L);
}

}  // namespace

// ------------------------------------------------------------------ application

GameApp::GameApp(WindowHandler* handler, const std::string& logPath) : m_pHandler(handler) {
  util::Log& log = util::Log::GetInstance();
  log.Open(logPath);
  log.SetVerbose(true);
  log.SetFlushEach(true);
  // A refused log file has said so itself; its lines go to standard error.
  if (log.IsOpen()) LOG_INIT << "Logfile created";
}

GameApp::~GameApp() = default;

bool GameApp::Init() {
  // The save folder is made before the profile store reads from it. LoadConfig picks the language;
  // its file is loaded after MountArchives when only an archive holds it.
  MakeUserFolders();
  LoadConfig("config.ini");
  CreateScriptObject();
  MountArchives();
  if (!m_pendingLanguageFile.empty()) lang::StrMan::GetInstance().Load(m_pendingLanguageFile);
  m_pendingLanguageFile.clear();
  // StartUp reads the profile store's full-screen flag and language, so it must follow LoadConfig.
  // A failure there ends Init before the seed, the script reload and the data load.
  if (!StartUp()) return false;
  CrtSrand(static_cast<unsigned>(std::time(nullptr)));
  console::Console::GetInstance().Do("ReloadGame()");
  PostInit();
  // Every panel and sprite loaded meanwhile advances the loading bar by one unit.
  ui::UIManager& ui = ui::GetUIMan();
  // A lambda without captures converts to a plain function pointer, and the application comes back
  // through the data pointer. Both are cleared after LoadGameData, so later loads do not advance
  // the bar.
  ui.m_pLoadCallback = [](void* app) { static_cast<GameApp*>(app)->AdvanceLoading(1); };
  ui.m_pLoadCallbackData = this;
  LoadGameData();
  ui.m_pLoadCallback = nullptr;
  ui.m_pLoadCallbackData = nullptr;
  if (m_pLoadingPanel) m_pLoadingPanel->SetIsVisible(false);
  return true;
}

void GameApp::LoadConfig(const std::string& file) {
  m_config.Load(file);
  m_saveFileName = GetConfigString("SaveFile", "halvex");
  m_pRMS = CreateRMS();
  if (m_pRMS) m_pRMS->Load();
  const bool forceLang = m_config.GetBool("Config", "ForceLang", false);

  std::string chosen;
  const std::string stored = m_pRMS ? m_pRMS->GetLanguage() : std::string();
  // The system's language is asked for only when ForceLang is set or the store holds none; without
  // a handler, the default language is taken.
  if (forceLang || stored.empty()) chosen = m_pHandler ? m_pHandler->GetSystemLanguage() : GetDefaultLanguage();
  else chosen = stored;
  // The name goes into a path and a script line: only the ten known names pass.
  if (!GameRMS::IsKnownLanguage(chosen)) chosen = GetDefaultLanguage();
  if (m_pRMS) m_pRMS->SetLanguage(chosen);
  // The archives are not mounted yet: a file that only they hold is read after mounting.
  const std::string languageFile = GetLanguageFilePath(chosen);
  m_pendingLanguageFile.clear();
  // A file found now is loaded at once. Otherwise its path waits in m_pendingLanguageFile, and
  // Init loads it right after MountArchives.
  if (vfs::FileSystem::GetInstance().FileExists(languageFile)) lang::StrMan::GetInstance().Load(languageFile);
  else m_pendingLanguageFile = languageFile;
}

std::string GameApp::GetConfigString(const std::string& key, const std::string& def) {
  return m_config.GetString("Config", key.c_str(), def);
}

bool GameApp::StartUp() {
  // StartGraphics may still clear this flag when the game disallows full screen or the full-screen
  // device cannot be made.
  m_fullScreen = (m_pRMS && m_pRMS->IsUseFullscreenEnabled()) ? 1 : 0;
  if (!m_pHandler || !m_pHandler->InitGraphics()) return false;
  if (!StartGraphics()) return false;
  LOG_INIT << "Input initializes";
  ShowBootScreens();
  LoadFonts();

  console::Console& console = console::Console::GetInstance();
  // The console must be initialised before its Lua state gets the bindings and runs OnStartUp. The
  // language is checked again against the known names because it is pasted into a script line.
  console.Init("scripts/console.lua");
  RegisterStartUpLuaBindings(console.GetLuaState());
  std::string language = m_pRMS ? m_pRMS->GetLanguage() : std::string();
  if (language.empty() || !GameRMS::IsKnownLanguage(language)) language = "english";
  console.Do("OnStartUp()");
  console.Do("SetupLanguage('" + language + "');");
  LOG_INIT << "Console initialized";
  lang::SwearFilter::GetInstance().Load("scripts/swear.lua");
  ui::SpriteSet::GetInstance().Load("ui_img/loadingsprites.lua");
  m_pLoadingPanel = ui::GetUIMan().AddPanel("ui/loading.ui");
  if (m_pLoadingPanel)
    m_pLoadingBar = static_cast<ui::UIProgress*>(m_pLoadingPanel->GetProgressByName("LoadingProgress"));

  // The application owns this camera and deletes it in Shutdown.
  auto* camera = new camera::FbCamera(math::Vec3(0.0f, 0.0f, 0.0f), math::Vec3(0.0f, 0.0f, 1.0f),
                                      math::Vec3(0.0f, 1.0f, 0.0f), 60.0f, 4.0f / 3.0f, math::Vec2(1.0f, 5000.0f));
  camera->SetClearColour(0xFF19194Cu);
  camera->LookAt(math::Vec3(0.0f, 20.0f, -20.0f), math::Vec3(0.0f, 0.0f, 0.0f), math::Vec3(0.0f, 1.0f, 0.0f));
  camera->SetProjection(math::Vec2(5.0f, 4000.0f), 30.0f, 4.0f / 3.0f);
  m_pCamera = camera;
  return true;
}

bool GameApp::StartGraphics() {
  if (!AllowFullScreen()) m_fullScreen = 0;
  WindowHandler* h = m_pHandler;
  Graphics* g = Graphics::GetInstance();
  if (!g) return false;
  if (m_fullScreen && h->m_wideScreen) g->FindWidescreenMode(h->m_width, h->m_height, true);
  // Letterbox offsets; a mode smaller than the game gives none.
  auto centre = [](int32_t space, int32_t size) -> int32_t {
    // Half the spare room: a mode 1024 wide for a game 800 wide gives (1024 - 800) >> 1 = 112 on
    // the left.
    return space > size ? static_cast<int32_t>(static_cast<uint32_t>(space - size) >> 1) : 0;
  };
  int32_t ox = centre(h->m_width, h->GetGameWidth());
  int32_t oy = centre(h->m_height, h->GetGameHeight());
  SetScreenOffset(ox, oy);
  bool ok = g->CreateDevice(h->m_width, h->m_height, m_fullScreen != 0, false);
  // After a full-screen failure, the desktop mode is restored if it was changed, the offsets are
  // cleared and the window is made at the game's own size for one more try.
  if (!ok && m_fullScreen) {
    LOG_ERROR << "**** UNABLE TO START FULLSCREEN ****";
    LOG_ERROR << "**** Forcing windowed mode ****";
    m_fullScreen = 0;
    if (h->m_desktopChanged) h->RestoreDesktop();
    SetScreenOffset(0, 0);
    h->m_width = h->GetGameWidth();
    h->m_height = h->GetGameHeight();
    ok = g->CreateDevice(h->m_width, h->m_height, false, false);
  }
  if (!ok) {
    win::ShowMessageBox(nullptr,
                        "We had a problem initializing the window. It looks like we won't be able to start the game. ",
                        "Unable to init DX8", win::MB_ICONERROR);
    return false;
  }
  g->RegisterImageFormats();
  if (g->GetCardClass() >= 1) g->SetTextureFiltering(true);
  // The handler learns the mode actually used, which is windowed after the fallback.
  h->m_fullScreen = m_fullScreen;
  return true;
}

bool GameApp::RunFrame() {
  if (!m_pHandler) return false;
  // Messages get the frame time of the previous tick, since Tick comes after them.
  m_pHandler->PumpMessages(util::FrameTimer::GetInstance().GetFrameTime());
  // While a quit is requested no update runs, but one sleep still happens below.
  if (!m_pHandler->IsQuitRequested()) {
    util::Profiler::GetInstance().BeginFrame();
    util::FrameTimer::GetInstance().Tick();
    gameflow::GameFlowManager::GetInstance().Update();
    util::Profiler::GetInstance().EndFrame();
  }
  // Where the swap does not wait for the display, the next frame waits for its refresh.
  if (IsQuitting()) m_pHandler->FrameSleep();
  else m_pHandler->SleepUntilFrame(m_framePacer);
  return !IsQuitting();
}

bool GameApp::BeginLoadingFrame() {
  // An inactive window or a missing graphics object draws nothing, and AdvanceLoading then returns
  // false.
  if (!m_pHandler || !m_pHandler->IsActive()) return false;
  Graphics* g = Graphics::GetInstance();
  if (!g) return false;
  g->SetTextureFiltering(true);
  g->SetDefaultRenderStates();
  g->Clear(0xFFFFFFFFu, 1.0f, 0, 7, 0, 0);
  return g->BeginFrame();
}

bool GameApp::EndLoadingFrame() {
  FontManager::GetInstance().Render();
  dd::DebugDraw::GetInstance().Render();
  // The audio back end advances a fixed 0.1 on each loading frame, whatever time really passed.
  audio::AudioManager::GetInstance()->GetBackEnd()->Update(0.1f);
  if (Graphics* g = Graphics::GetInstance()) {
    g->EndFrame();
    g->Present();
    g->SetTextureFiltering(true);
  }
  return true;
}

bool GameApp::AdvanceLoading(int32_t units) {
  if (m_pHandler) m_pHandler->TakeQuitSignal();
  // Steps come faster than the display shows frames: one within a refresh of the last drawn
  // only counts (and keeps the sound going as a drawn step does).
  const bool draw = m_framePacer.IsFrameDue();
  if (draw) {
    if (!BeginLoadingFrame()) return false;
    m_framePacer.FrameDrawn();
  } else if (!m_pHandler || !m_pHandler->IsActive() || !Graphics::GetInstance()) {
    return false;
  }
  // Every step counts, drawn or not: with m_loadingMax at 1000, a total of 250 sets the bar to
  // 0.25.
  m_loadingTotal += units;
  if (m_pLoadingBar) m_pLoadingBar->SetProgress(static_cast<float>(m_loadingTotal) / static_cast<float>(m_loadingMax));
  if (!draw) {
    audio::AudioManager::GetInstance()->GetBackEnd()->Update(0.1f);
    return true;
  }
  if (m_pLoadingPanel) {
    m_pLoadingPanel->SetIsVisible(false);
    m_pLoadingPanel->Render(true);
  }
  EndLoadingFrame();
  return true;
}

bool GameApp::Shutdown() {
  LOG_INIT << "Server connection shutdown";
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  // The current state exits before the fonts, console and UI are shut down.
  if (flow.m_pCurrentState) flow.m_pCurrentState->Exit();
  flow.ClearStates();
  LOG_INIT << "Gameflow manager shutdown";
  FontManager::GetInstance().Shutdown();
  LOG_INIT << "Font manager shutdown";
  console::Console::GetInstance().Shutdown();
  LOG_INIT << "Console shutdown";
  delete m_pCamera;
  m_pCamera = nullptr;
  ui::GetUIMan().Shutdown();
  m_pLoadingPanel = nullptr;
  m_pLoadingBar = nullptr;
  LOG_INIT << "UI shutdown";
  // Textures are given up while the device and its context still exist; the resource objects
  // themselves live until process exit.
  for (auto& entry : res::ResMan::GetInstance().GetResources())
    if (entry.second) entry.second->Unload();
  if (Graphics* g = Graphics::GetInstance()) {
    g->Shutdown();
    delete g;
  }
  LOG_INIT << "Graphics shutdown";
  delete m_pScript;
  m_pScript = nullptr;
  // The store is written only if it holds loaded data and the game allows saving on exit; a
  // failure here is one of the notices shown below.
  if (m_pRMS && m_pRMS->IsLoaded() && ShouldSaveOnExit()) m_pRMS->Save();
  // What happened to the save and was not shown yet (the last save failed) is said before the end;
  // a key the string table lacks stands for its text. Its words are replaced as in a text box.
  const auto text = [](const std::string& key) {
    std::u16string entry = lang::StrMan::GetInstance().GetString(key);
    ui::ReplaceWords::GetInstance().Apply(entry);
    return entry.empty() ? key : lang::WideToUtf8Unlimited(entry);
  };
  // TakeNotice removes the key it returns, so the loop ends when none is owed. Without a store the
  // key starts empty and the store is never touched. Each box shows the text of "<key>_TXT" under
  // the key's own text.
  for (std::string key = m_pRMS ? m_pRMS->TakeNotice() : std::string(); !key.empty(); key = m_pRMS->TakeNotice())
    win::ShowMessageBox(nullptr, text(key + "_TXT"), text(key), win::MB_ICONWARNING);
  delete m_pRMS;
  m_pRMS = nullptr;
  return true;
}

bool GameApp::Quit() {
  // Needs a window handler: m_pHandler is used without a check, here and in ResetDevice.
  m_pHandler->RequestQuit();
  return true;
}

bool GameApp::ResetDevice() {
  m_pHandler->ResetDevice();
  return true;
}

std::string GameApp::GetCheatName() { return kDefaultCheatName; }

std::string GameApp::GetLanguageFilePath(const std::string& language) { return "localization/" + language + ".bin"; }

std::string GameApp::GetDefaultLanguage() { return "english"; }

bool GameApp::IsQuitting() { return m_pHandler && m_pHandler->IsQuitRequested(); }

void GameApp::CreateScriptObject() {
  delete m_pScript;
  m_pScript = new GameScript();
}

std::string GameApp::UserFilePath(const std::string& relative) {
  // The handler is asked for the folder once it gives a non-empty answer; an empty answer is asked
  // for again on the next call.
  if (m_userFolder.empty() && m_pHandler) m_userFolder = m_pHandler->GetSaveFolder();
  if (m_userFolder.empty()) {
    LOG_ERROR << "The file " << relative << " is not written: there is no save folder";
    return std::string();
  }
  return util::ConfinedPath(m_userFolder, relative);
}

void GameApp::MakeUserFolders() {
  if (m_userFolder.empty() && m_pHandler) m_userFolder = m_pHandler->GetSaveFolder();
  if (m_userFolder.empty()) return;
  for (const char* folder : kUserFolders) util::MakeConfinedFolder(m_userFolder, folder);
}

GameRMS* GameApp::CreateRMS() {
  const std::string folder = m_pHandler ? m_pHandler->GetSaveFolder() : std::string();
  // The folder and the file name are joined by plain concatenation; no separator is added.
  return new GameRMS(folder + GetSaveFileName());
}


bool GameApp::IsCheating() const { return m_pRMS ? m_pRMS->IsCheating() : true; }
