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
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_audio_data.h"
#include "game/zav_effects_test_state.h"
#include "game/zav_number_widget.h"
#include "game/zav_bg_scene_cache.h"
#include "game/zav_cursor.h"
#include "game/zav_rms.h"
#include "game/zav_vars.h"
#include "game/zav_dialogue.h"
#include "game/zav_journal.h"
#include "game/zav_game_state.h"
#include "game/zav_story_demo_state.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/ui_popup.h"
#include "gameflow/ui_state.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "minigame/butterflies.h"
#include "minigame/combination_kinds.h"
#include "minigame/room_minigame_data.h"
#include "minigame/room_script_data.h"
#include "minigame/zav_minigame_pictureswap.h"
#include "scene/part2d_cache.h"
#include "scene/vfx_drops.h"
#include "platform/window/virtual_keys.h"
#include "ui/sprite_set.h"
#include "ui/ui_list_widget.h"
#include "ui/ui_manager.h"
#include "ui/ui_skin.h"

// ------------------------------------------------------------------ application

ZAVApp::ZAVApp(WindowHandler* handler, const std::string& logPath) : GameApp(handler, logPath) {}

ZAVApp::~ZAVApp() = default;

bool ZAVApp::RunFrame() {
  const bool result = GameApp::RunFrame();
  const float frameTime = util::FrameTimer::GetInstance().GetFrameTime();
  ZAVCursor::GetInstance().Update(frameTime);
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

  audio::AudioManager::GetInstance()->Init(ZAVAudioData::GetInstance(), true);
  LOG_COMMENT << "Audio manager Init";

  BootLoader loader(true);
  loader.Load("distro/distro.lua");
  ZAVCursor::GetInstance().SetCursor(ZAVCursor::NORMAL);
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
  console.BindKey(VK_F9, "if GetCurrentState() == 'MainMenu' and not IsBGEditorOpen() then JumpState('EffectsTest') end");
  // The garden scene demo (clouds, lanterns, rain), from the main menu only.
  console.BindKey(VK_F10, "if GetCurrentState() == 'MainMenu' and not IsBGEditorOpen() then JumpState('GardenTest') end");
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

  lua_State* L = console::Console::GetInstance().GetLuaState();
  audio::AudioManager::RegisterLuaBindings(L);
  ZAVVars::RegisterLua(L);
  GameInventory::RegisterLua(L);
  ZAVGameState::RegisterLua(L);
  AdvanceLoading(10);
  ZAVCutsceneData::GetInstance();
  RoomScriptData::GetInstance();
  RoomMinigameData::GetInstance();
  ZAVMinigamePictureSwapData::GetInstance();
  JournalEntryData::GetInstance();
  ZAVMinigameButterfliesData::GetInstance();
  ItemDatabase::GetInstance();
  AdvanceLoading(10);
  ZAVBGSceneCache::GetInstance().LoadAll();
  AdvanceLoading(10);
  ui::LoadUISkins("ui/test.skin");
  AdvanceLoading(10);
  // The animated sprites of scene effects (the drops).
  ui::SpriteSet::GetInstance().Load("effects/sprites.lua");
  // The interface's named pictures (the help pages).
  ui::SpriteSet::GetInstance().Load("ui_img/sprites.lua");
  // The butterflies and coins of the pair-matching minigames.
  ui::SpriteSet::GetInstance().Load("minigames/pair_sprites.lua");
  LoadCombinationSprites();
  part2d::Part2DCache::GetInstance().Preload("effects", 0);
  if (IsQuitting()) return;
  vfx::RegisterVFXDropComponent(48);  // the "0" key selects its brush in the scene editor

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

namespace {

// A release on the profile list makes the profile of the row under the pointer the current one.
void OnProfileListRelease(void* receiver, int32_t, ui::UIWidget* widget) {
  GameRMS* rms = static_cast<ZAVApp*>(receiver)->GetRMS();
  if (!rms || !widget || widget->GetKind() != ui::KIND_LIST) return;
  auto* list = static_cast<ui::UIListWidget*>(widget);
  const ui::UIListRow* row = list->HitTestCell(ui::GetUIMan().GetMousePos(), false);
  if (!row || row->m_Data < 0 || row->m_Data >= rms->GetProfileC()) return;
  rms->SetProfile(row->m_Data);
  LOG_COMMENT << "Profile chosen from the list: " << rms->GetName();
  console::Console::GetInstance().Do("RefreshProfiles()");
}

int32_t CountProfiles(void* receiver) {
  GameRMS* rms = static_cast<ZAVApp*>(receiver)->GetRMS();
  return rms ? rms->GetProfileC() : 0;
}

}  // namespace

void ZAVApp::CreateDefaultStates() {
  GameApp::CreateDefaultStates();
  gameflow::GameFlowManager::GetInstance().AddState("EffectsTest", new ZAVEffectsTestState(m_pCamera));
  gameflow::GameFlowManager::GetInstance().AddState("GardenTest",
                                                    new gameflow::UIState(m_pCamera, "ui/garden_test.ui", "", ""));
  gameflow::GameFlowManager::GetInstance().AddState("game", new ZAVGameState(m_pCamera));
  // The intro picture story, until the game's own story state takes the name.
  gameflow::GameFlowManager::GetInstance().AddState("story", new ZAVStoryDemoState(m_pCamera));
  // The profile screen: picking from its list, and the number of players in number sprites.
  gameflow::UIPopup* profiles = gameflow::UIPopupManager::GetInstance().GetPopup("Profile");
  ui::UIWidget* panel = profiles ? profiles->GetPanel() : nullptr;
  if (!panel) return;
  profiles->SetWidgetEventHandler("ProfileList", ui::EVENT_LMB_RELEASE, this, &OnProfileListRelease);
  auto* count = new ZAVNumberWidget(panel, "ProfileCount", "effects/dwarven_clicknum.lua", &CountProfiles, this);
  count->Create("ProfileCount", math::Vec2(0.3f, 0.09f), math::Vec2(0.1f, 0.05f));
  if (!panel->AddChild(count)) delete count;
}

// ------------------------------------------------------------------ window handler

bool ZAVin32Handler::OnFocusGained() {
  WindowHandlerWin32::OnFocusGained();
  gameflow::GameState* game = gameflow::GameFlowManager::GetInstance().Find("game");
  ZAVCursor::GetInstance().SetCursor(ZAVCursor::NORMAL);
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
