#include "game/zav.h"

#include <algorithm>
#include <new>

#include "audio/audio_manager.h"
#include "foundation/boot_loader.h"
#include "foundation/console.h"
#include "foundation/frame_timer.h"
#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "foundation/vfs.h"
#include "game/zav_audio_data.h"
#include "game/zav_effects_test_state.h"
#include "game/zav_rms.h"
#include "game/zav_story_demo_state.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/ui_popup.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "platform/window/virtual_keys.h"
#include "ui/ui_manager.h"
#include "ui/ui_skin.h"

// ------------------------------------------------------------------ application

ZAVApp::ZAVApp(WindowHandler* handler, const std::string& logPath) : GameApp(handler, logPath) {}

ZAVApp::~ZAVApp() = default;

bool ZAVApp::RunFrame() {
  const bool result = GameApp::RunFrame();
  const float frameTime = util::FrameTimer::GetInstance().GetFrameTime();
  if (m_pHandler && m_pHandler->IsActive()) audio::AudioManager::GetInstance()->Update(frameTime);
  return result;
}

bool ZAVApp::ShouldSaveOnExit() { return m_pRMS && m_pRMS->GetInt(1) == 1; }

void ZAVApp::LoadFonts() {
  FontManager& fonts = FontManager::GetInstance();
  fonts.Init("times new roman", 6, 12);
  fonts.LoadBitmapFont("smallfont", "fonts/smallfont.lua");
  fonts.LoadBitmapFont("mediumfont", "fonts/mediumfont.lua");
  fonts.LoadBitmapFont("TinyFont", "fonts/TinyFont.lua");
  fonts.LoadBitmapFont("gamefont", "fonts/gamefont.lua");
  LOG_COMMENT << "Font manager initialized";
}

void ZAVApp::ShowBootScreens() {
  // Full screen or a window, from the desktop the program found at start.
  int32_t width = 0, height = 0, bits = 0;
  m_pHandler->GetSavedDesktopMode(width, height, bits);
  const int32_t screenW = ScreenMetrics.Width, screenH = ScreenMetrics.Height;
  int fullScreen = -1;  // unchanged
  if (width <= screenW || height <= screenH) {
    if (width > height) fullScreen = 1;
    else if (width < height) fullScreen = 0;
  } else if (height > width) {
    fullScreen = 0;
  }
  if (fullScreen == 1) m_pHandler->GoFullScreen(width, height);
  else if (fullScreen == 0) m_pHandler->GoWindowed(width, height);
  if (fullScreen >= 0 && m_pRMS) m_pRMS->SetUseFullscreenEnabled(fullScreen == 1);

  audio::AudioManager::GetInstance()->Init(ZAVAudioData::Create(), true);
  LOG_COMMENT << "Audio manager Init";

  BootLoader loader(true);
  loader.Load("distro/distro.lua");
  for (;;) {
    loader.Update();
    if (m_pHandler->IsQuitRequested()) break;
    loader.Render();
    if (loader.IsDone()) break;
  }
}

void ZAVApp::PostInit() {
  console::Console& console = console::Console::GetInstance();
  console.Do("ReloadGame()");
  console.BindKey(VK_F3, "CaptureAutoScreenshot()");
  console.BindKey(VK_F4, "CaptureMiniScreenshot()");
  // The screen-effects demo, from the main menu only.
  console.BindKey(VK_F9, "if GetCurrentState() == 'MainMenu' then JumpState('EffectsTest') end");
}

namespace {

// The UI manager's loading callback: one loading step per panel and sound-bank sample.
void OnLoadingStep(void* data) { static_cast<ZAVApp*>(data)->AdvanceLoading(1); }

}  // namespace

void ZAVApp::LoadGameData() {
  if (IsQuitting()) return;
  m_loadingTotal = 0;
  m_loadingMax = 1323;
  ui::UIManager& ui = ui::GetUIMan();
  ui.m_pLoadCallback = &OnLoadingStep;
  ui.m_pLoadCallbackData = this;

  audio::AudioManager::RegisterLuaBindings(console::Console::GetInstance().GetLuaState());
  AdvanceLoading(10);
  ui::LoadUISkins("ui/test.skin");
  AdvanceLoading(10);
  if (IsQuitting()) return;

  // The game's own states come later; the engine's default menus stand in for them.
  gameflow::GameFlowManager::GetInstance().m_pCamera = m_pCamera;
  CreateDefaultStates();
  if (IsQuitting()) return;
  // The rest of the bar stands for the game data still to come.
  while (m_loadingTotal < m_loadingMax && !IsQuitting())
    if (!AdvanceLoading(std::min<int32_t>(100, m_loadingMax - m_loadingTotal))) break;
  LOG_COMMENT << "Loading units : " << m_loadingTotal << ", total units " << m_loadingMax;
  ui.m_pLoadCallback = nullptr;
  ui.m_pLoadCallbackData = nullptr;
  console::Console::GetInstance().Do("OnInitUI()");
}

void ZAVApp::MountArchives() { vfs::FileSystem::GetInstance().MountArchive("corvane.arc"); }

GameRMS* ZAVApp::CreateRMS() {
  const std::string folder = m_pHandler ? m_pHandler->GetSaveFolder() : std::string();
  return new (std::nothrow) ZAVRMS(folder + GetSaveFileName());
}

void ZAVApp::CreateDefaultStates() {
  GameApp::CreateDefaultStates();
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  flow.AddState("EffectsTest", new ZAVEffectsTestState(m_pCamera));
  // The intro picture story, until the game's own story state takes the name.
  flow.AddState("story", new ZAVStoryDemoState(m_pCamera));
}

// ------------------------------------------------------------------ window handler

bool ZAVin32Handler::OnFocusGained() {
  WindowHandlerWin32::OnFocusGained();
  gameflow::GameState* game = gameflow::GameFlowManager::GetInstance().Find("game");
  if (game) {
    game->OnFocusGained();
    console::Console::GetInstance().Do("GetGame():Pause(false)");
  }
  return true;
}

bool ZAVin32Handler::OnFocusLost() {
  WindowHandlerWin32::OnFocusLost();
  if (gameflow::GameFlowManager::GetInstance().Find("game")) {
    gameflow::UIPopupManager::GetInstance().ShowPopup("pause");
    console::Console::GetInstance().Do("GetGame():Pause(true)");
  }
  return true;
}

// No icon resources here: the desktop's default icon.
SDL_Surface* ZAVin32Handler::GetLargeIcon() { return nullptr; }
SDL_Surface* ZAVin32Handler::GetSmallIcon() { return nullptr; }

// ------------------------------------------------------------------ entry point

int ZAVMain() {
  auto* handler = new ZAVin32Handler(nullptr);
  const std::string folder = handler->GetSaveFolder();
  // A second copy leaves the running copy's log alone: its lines go to standard error only.
  const std::string logPath = handler->TakeInstanceLock(kZAVTitle) ? folder + "corvane_brask.log" : std::string();
  auto* app = new ZAVApp(handler, logPath);
  g_pGameApp = app;
  if (!handler->CreateAppWindow(kZAVTitle, kZAVTitle, 0, 0, 1024, 768)) {
    delete app;
    g_pGameApp = nullptr;
    delete handler;
    return -1;
  }
  if (app->Init()) {
    while (app->RunFrame()) {
    }
  }
  app->Shutdown();
  delete app;
  g_pGameApp = nullptr;
  delete handler;
  return 1;
}
