/*
 * Sets up and runs the game's application on top of the shared GameApp framework and its Win32
 * window handler. ZAVMain creates the handler and then the application, publishes the application
 * through g_pGameApp, opens the window and drives Init, RunFrame and Shutdown. The overrides here
 * supply the fonts, boot screens, archive, save store and game data. LoadGameData registers the
 * script bindings and loads sprite sets, scenes and data tables while advancing the loading bar.
 * It then adds the flow states that the scripts and the handler's focus callbacks later look up by
 * name, and the handler also serves the built-in window icon.
 */
#include "game/zav.h"

#include <SDL.h>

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
#include "game/zav_bg_scene_cache.h"
#include "game/zav_cursor.h"
#include "game/zav_rms.h"
#include "game/zav_vars.h"
#include "game/zav_dialogue.h"
#include "game/zav_journal.h"
#include "game/zav_game_state.h"
#include "game/zav_credit_state.h"
#include "game/zav_cutscene_fmv_state.h"
#include "game/zav_menu_state.h"
#include "game/zav_mini_demo_state.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/ui_popup.h"
#include "gameflow/ui_state.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "minigame/butterflies.h"
#include "minigame/combination_kinds.h"
#include "minigame/count_game.h"
#include "minigame/room_minigame_data.h"
#include "minigame/zav_minigame_collapse.h"
#include "minigame/zav_minigame_jigsaw.h"
#include "minigame/room_script_data.h"
#include "minigame/zav_minigame_mahjong.h"
#include "minigame/zav_minigame_pictureswap.h"
#include "minigame/zav_minigame_tripeaks.h"
#include "scene/part2d_cache.h"
#include "scene/vfx_drops.h"
#include "platform/window/virtual_keys.h"
#include "ui/sprite_set.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_skin.h"
#include "ui/ui_widget.h"
#include "game/zav_icon.h"
#include "graphics/font.h"

// ------------------------------------------------------------------ application

namespace {

// The loading bar's full length in loading steps.
constexpr int32_t kLoadingUnits = 1323;

// The sprite sets, in loading order.
constexpr const char* kSpriteSets[] = {
    "img/sprites.lua",         "ui_img/sprites.lua",      "decals/sprites.lua",      "effects/sprites.lua",
    "bganim/sprites.lua",      "butterfly/sprites.lua",   "collapse/sprites.lua",    "count/sprites.lua",
    "counterfeit/sprites.lua", "combination/sprites.lua", "jigsaw/sprites.lua",      "mahjong/sprites.lua",
    "partswap/sprites.lua",    "pictureswap/sprites.lua", "simonsays/sprites.lua",   "tripeaks/sprites.lua",
};

}  // namespace

ZAVApp::ZAVApp(WindowHandler* handler, const std::string& logPath) : GameApp(handler, logPath) {}

ZAVApp::~ZAVApp() = default;

// The framework's frame runs first, then the cursor advances by that frame's time. Audio is
// updated only while the handler reports the window active. The base result is what ends the loop
// in ZAVMain.
bool ZAVApp::RunFrame() {
  const bool result = GameApp::RunFrame();
  const float frameTime = util::FrameTimer::GetInstance().GetFrameTime();
  ZAVCursor::GetInstance().Update(frameTime);
  if (m_pHandler && m_pHandler->IsActive()) audio::AudioManager::GetInstance()->Update(frameTime);
  return result;
}

// True only with a save store whose integer 1 equals exactly 1; false without a store.
bool ZAVApp::ShouldSaveOnExit() { return m_pRMS && m_pRMS->GetInt(1) == 1; }

void ZAVApp::LoadFonts() {
  FontManager& fonts = FontManager::GetInstance();
  fonts.Init("times new roman", 6, 12);
  fonts.LoadBitmapFont("smallfont", "fonts/smallfont.lua");
  fonts.LoadBitmapFont("mediumfont", "fonts/mediumfont.lua");
  fonts.LoadBitmapFont("TinyFont", "fonts/TinyFont.lua");
  fonts.LoadBitmapFont("gamefont", "fonts/gamefont.lua");
  // Text after the pound sign turns red in these fonts.
  for (const char* name : {"gamefont", "mediumfont", "StoryText"})
    if (Font* font = fonts.Find(name)) font->SetSecondColour(0xFFFF0000u);
  LOG_COMMENT << "Font manager initialized";
}

void ZAVApp::ShowBootScreens() {
  // Full screen or a window, from the desktop the program found at start.
  int32_t width = 0, height = 0, bits = 0;
  // The desktop mode saved at start is compared with the screen metrics. When it is no larger on
  // at least one side, a landscape desktop goes full screen and a portrait one windowed, at the
  // desktop's size. When it is larger on both sides, only a portrait desktop changes, to windowed.
  // A square desktop keeps the current mode. For example, an 800×600 desktop against 1024×768
  // metrics goes full screen at 800×600.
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
  // The setting is written to the save store only when a mode was chosen, so an unchanged mode
  // leaves the stored setting alone.
  if (fullScreen >= 0 && m_pRMS) m_pRMS->SetUseFullscreenEnabled(fullScreen == 1);

  audio::AudioManager::GetInstance()->Init(ZAVAudioData::GetInstance(), true);
  LOG_COMMENT << "Audio manager Init";

  BootLoader loader(true);
  loader.Load("distro/distro.lua");
  ZAVCursor::GetInstance().SetCursor(ZAVCursor::NORMAL);
  // The quit check sits between Update and Render, so a quit request ends the boot screens without
  // drawing another frame; otherwise the loop spins until the loader reports done.
  for (;;) {
    loader.Update();
    if (m_pHandler->IsQuitRequested()) break;
    loader.Render();
    if (loader.IsDone()) break;
  }
}

void ZAVApp::PostInit() {
  console::Console& console = console::Console::GetInstance();
  // ReloadGame() runs once after initialisation; F3 and F4 then run the two screenshot scripts
  // through the console.
  console.Do("ReloadGame()");
  console.BindKey(VK_F3, "CaptureAutoScreenshot()");
  console.BindKey(VK_F4, "CaptureMiniScreenshot()");
}

namespace {

// The UI manager's loading callback: one loading step per panel and sound-bank sample.
void OnLoadingStep(void* data) { static_cast<ZAVApp*>(data)->AdvanceLoading(1); }

// "UpdateLoadBar"(units): the scripts' share of the loading bar.
void UpdateLoadBar(int32_t units) {
  // Script calls go to the global application; while g_pGameApp is null the units are dropped.
  if (g_pGameApp) g_pGameApp->AdvanceLoading(units);
}

}  // namespace

void ZAVApp::LoadGameData() {
  // A quit during boot skips all loading. The same check recurs between the long steps below, so a
  // quit ends loading early.
  if (IsQuitting()) return;
  lua_State* L = console::Console::GetInstance().GetLuaState();
  // UpdateLoadBar is defined before any script below runs, so those scripts can move the bar;
  // without a Lua state it is not defined.
  if (L) lua::Def(L, "UpdateLoadBar", &UpdateLoadBar);
  // The bar restarts at zero against the fixed full length. Each load step of the UI manager then
  // calls OnLoadingStep with this application as its data, adding one unit.
  m_loadingTotal = 0;
  m_loadingMax = kLoadingUnits;
  ui::UIManager& ui = ui::GetUIMan();
  ui.m_pLoadCallback = &OnLoadingStep;
  ui.m_pLoadCallbackData = this;

  // The engine, state and inventory classes are bound to Lua here, ahead of the sprite sets, skins
  // and minigame scripts.
  audio::AudioManager::RegisterLuaBindings(L);
  ZAVVars::RegisterLua(L);
  GameInventory::RegisterLua(L);
  ZAVGameState::RegisterLua(L);
  ZAVMiniDemoState::RegisterLua(L);
  ZAVMenuState::RegisterLua(L);
  ZAVCutSceneFMVState::RegisterLua(L);
  if (IsQuitting()) return;

  // Sprite sets load in array order. After each set the handler's FrameSleep runs, and a quit
  // request stops loading once the current set is done.
  for (const char* set : kSpriteSets) {
    ui::SpriteSet::GetInstance().Load(set);
    if (m_pHandler) m_pHandler->FrameSleep();
    if (IsQuitting()) return;
  }
  CreateDefaultStates();
  // The butterflies and coins of the pair-matching minigames.
  ui::SpriteSet::GetInstance().Load("minigames/pair_sprites.lua");
  ui::LoadUISkins("ui/test.skin");
  if (IsQuitting()) return;
  part2d::Part2DCache::GetInstance().Preload("effects", 0);
  // The minigames' script classes, sprite sets and popups.
  RegisterTripeaksLua();
  ZAVMinigameJigsaw::RegisterLuaBindings(L);
  ZAVMinigameCountBase::RegisterLuaBindings(L);
  LoadDwarvenGame(L);
  RegisterMahjongGame(L);
  LoadCombinationSprites();
  // Fixed units for work that does not report through the callback: 10 after the minigames, 10
  // after the scene pool and 4 after the data tables. The log line below shows how the counted
  // total compares with kLoadingUnits.
  AdvanceLoading(10);
  // The drop component before the scene pool, whose scenes would otherwise lose their drops.
  vfx::RegisterVFXDropComponent(48);  // the "0" key selects its brush in the scene editor
  // Loads every background scene once into the pool, so rooms borrow scenes that are already
  // loaded.
  ZAVBGSceneCache::GetInstance().LoadAll();
  AdvanceLoading(10);
  // The data tables, built by their first use.
  ZAVCutsceneData::GetInstance();
  RoomScriptData::GetInstance();
  RoomMinigameData::GetInstance();
  ZAVMinigamePictureSwapData::GetInstance();
  JournalEntryData::GetInstance();
  ZAVMinigameButterfliesData::GetInstance();
  ItemDatabase::GetInstance();
  if (IsQuitting()) return;
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  // The flow manager uses the application's camera, the same one each state below receives.
  flow.m_pCamera = m_pCamera;
  AdvanceLoading(4);
  LOG_COMMENT << "Loading units : " << m_loadingTotal << ", total units " << m_loadingMax;

  // The states are registered under the names the scripts and the window handler look up. "game"
  // is the state the focus callbacks act on, and "menu" is where the credits return.
  flow.AddState("game", new ZAVGameState(m_pCamera));
  flow.AddState("menu", new ZAVMenuState(m_pCamera, "ui/ART_menu.ui", "OnEnterMainMenu()", "OnExitGeneric()"));
  flow.AddState("story", new ZAVCutSceneFMVState(m_pCamera, "ui/story.ui", "OnEnterStory()", "OnExitStory()"));
  flow.AddState("credits", new ZAVCreditState(m_pCamera, "ui/credits.ui", "OnEnterCredits()", "OnExitCredits()"));
  flow.AddState("minidemo", new ZAVMiniDemoState(m_pCamera));

  console::Console& console = console::Console::GetInstance();
  // OnInitUI() runs only after every state has been added.
  console.Do("OnInitUI()");
  console.SetBackground("ui_img/dark_bg.png");
  // The loading callback is cleared once loading ends, so later panel loads neither advance the
  // bar nor call into this application.
  ui.m_pLoadCallback = nullptr;
  ui.m_pLoadCallbackData = nullptr;
  console.SetDisabled(true);
  // When the scripts have created the settings panel, it gets the popup setup and its control
  // handlers; otherwise both are skipped.
  if (ui::UIWidget* settings = ui.GetPanel("settings")) {
    SetupSettingsPopup(settings, false);
    BindSettingsControls(settings);
  }
}

namespace {

// Turns a GameApp member that takes an event and a widget into the plain callback the widgets
// store. Each instantiation is a separate free function, the registered receiver is cast back to
// GameApp, and a null receiver does nothing.
template <void (GameApp::*Fn)(int32_t, ui::UIWidget*)>
void ForwardToApp(void* receiver, int32_t event, ui::UIWidget* widget) {
  if (receiver) (static_cast<GameApp*>(receiver)->*Fn)(event, widget);
}

}  // namespace

// The settings popup's volume sliders and switches act through the application.
void ZAVApp::BindSettingsControls(ui::UIWidget* settings) {
  struct Binding {
    const char* widget;
    int32_t event;
    ui::EventCallback callback;
  };
  const Binding bindings[] = {
      {"Music_volume2", ui::EVENT_SLIDER_CHANGE, &ForwardToApp<&GameApp::OnMusicSliderChanged>},
      {"Sound_volume2", ui::EVENT_SLIDER_CHANGE, &ForwardToApp<&GameApp::OnSoundSliderChanged>},
      {"FULLSCREEN_ON", ui::EVENT_LMB_RELEASE, &ForwardToApp<&GameApp::OnToggleFullScreen>},
      {"HintsOn", ui::EVENT_LMB_RELEASE, &ForwardToApp<&GameApp::OnToggleHints>},
  };
  // A widget missing from the panel is skipped without a warning; each widget that is found calls
  // back with this application as receiver.
  for (const Binding& b : bindings)
    if (ui::UIWidget* w = settings->GetWidgetByName(b.widget)) w->SetEventHandler(b.event, this, b.callback);
}

void ZAVApp::MountArchives() { vfs::FileSystem::GetInstance().MountArchive("corvane.arc"); }

GameRMS* ZAVApp::CreateRMS() {
  // The save path is the handler's save folder followed directly by GetSaveFileName, with no
  // separator added; without a handler it is the bare file name. The nothrow new gives null
  // instead of throwing when allocation fails.
  const std::string folder = m_pHandler ? m_pHandler->GetSaveFolder() : std::string();
  return new (std::nothrow) ZAVRMS(folder + GetSaveFileName());
}

// The game's scripts load and register its panels; only the prompt box is made here.
void ZAVApp::CreateDefaultStates() { gameflow::UIPopupManager::GetInstance().AddPopup("ui/prompt.ui", "btn_ok"); }

// ------------------------------------------------------------------ window handler

bool ZAVin32Handler::OnFocusGained() {
  // The base handler runs first, and the cursor resets to normal whether or not a game state
  // exists.
  WindowHandlerWin32::OnFocusGained();
  gameflow::GameState* game = gameflow::GameFlowManager::GetInstance().Find("game");
  ZAVCursor::GetInstance().SetCursor(ZAVCursor::NORMAL);
  // The game state is told of the focus and unpaused through script even when another state is
  // current.
  if (game) {
    game->OnFocusGained();
    console::Console::GetInstance().Do("GetGame():Pause(false)");
  }
  return true;
}

bool ZAVin32Handler::OnFocusLost() {
  WindowHandlerWin32::OnFocusLost();
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  auto* game = dynamic_cast<ZAVGameState*>(flow.Find("game"));
  // Without a "game" state nothing more happens; when another state is current, the game is only
  // paused through script.
  if (!game) return true;
  if (flow.GetCurrentState() != game) {
    console::Console::GetInstance().Do("GetGame():Pause(true)");
    return true;
  }
  // With the game current, it is told of the focus loss and any drag is cancelled before the pause
  // popup is considered.
  game->OnFocusLost();
  game->CancelDrag();
  if (!game->CanShowPause()) return true;
  // The pause popup comes up at once, without its animation.
  ui::UIWidget* pause = ui::GetUIMan().GetPanel("pause");
  if (!pause) return true;
  // Clearing the movers stops any running animation, and opaque white replaces any fade, so each
  // widget appears at once.
  auto show = [](ui::UIWidget* w) {
    w->ClearMovers();
    w->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    w->SetIsVisible(true);
  };
  ui::UIWidget* title = pause->GetWidgetByName("title_text");
  ui::UIWidget* settingBG = pause->GetWidgetByName("SettingBG");
  // Missing parts are logged and skipped; the panel itself is still shown.
  if (!settingBG) LOG_WARNING << "Can't find widget SettingBG" << "in panel " << pause->GetName();
  if (!title) LOG_WARNING << "Can't find widget title_text" << "in panel " << pause->GetName();
  if (title) show(title);
  if (settingBG) {
    show(settingBG);
    std::vector<ui::UIWidget*> children;
    settingBG->GetChildren(children);
    // Every child that SettingBG returns is shown too, so its controls appear with it.
    for (ui::UIWidget* child : children) show(child);
  }
  show(pause);
  return true;
}

// Icon resource 106: the beacon drawn by tools/gen_icon.cpp, built into the program.
SDL_Surface* ZAVin32Handler::GetLargeIcon() {
  // The surface is made on first request and kept. SDL wraps the pixel array without copying it,
  // so the array must outlive the surface. Each row is kZAVIconSize×4 bytes, at four bytes per
  // ARGB pixel. If creation fails the member stays null, and the next call tries again.
  if (!m_pIcon)
    m_pIcon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(kZAVIcon106), kZAVIconSize, kZAVIconSize, 32,
                                                 kZAVIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  return m_pIcon;
}

// Both icon sizes share the one surface, which the destructor frees once.
SDL_Surface* ZAVin32Handler::GetSmallIcon() { return GetLargeIcon(); }

ZAVin32Handler::~ZAVin32Handler() {
  if (m_pIcon) SDL_FreeSurface(m_pIcon);
}

// ------------------------------------------------------------------ entry point

int ZAVMain() {
  // The handler exists before the application that receives it, and is deleted after it.
  auto* handler = new ZAVin32Handler(nullptr);
  const std::string folder = handler->GetSaveFolder();
  // A second copy leaves the running copy's log alone: its lines go to standard error only.
  const std::string logPath = handler->TakeInstanceLock(kZAVTitle) ? folder + "corvane_brask.log" : std::string();
  auto* app = new ZAVApp(handler, logPath);
  // g_pGameApp is set before the window is created, and cleared after each delete of the
  // application.
  g_pGameApp = app;
  // A failed window creation tears both objects down and returns -1 before Init.
  if (!handler->CreateAppWindow(kZAVTitle, kZAVTitle, 0, 0, 1024, 768)) {
    delete app;
    g_pGameApp = nullptr;
    delete handler;
    return -1;
  }
  // A failed Init skips the frame loop but still runs Shutdown; a RunFrame that returns false ends
  // the loop.
  if (app->Init()) {
    while (app->RunFrame()) {
    }
  }
  app->Shutdown();
  delete app;
  g_pGameApp = nullptr;
  delete handler;
  // Any run that got a window returns 1, however Init went.
  return 1;
}
