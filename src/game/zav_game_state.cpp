/*
 * Runs the screen on which rooms are played: it owns the ZAVGame world of the current room and,
 * while a picture story is shown, a borrowed cut-scene player from the "story" state. Room changes
 * go through a "fade" transition pair; Update advances the fade-out, loads m_PendingRoom once it
 * finishes, then advances the fade-in. Otherwise Update either ticks the world and counts seconds
 * played, or runs the story's page timer and skip button. Mouse and key handlers forward to the
 * world unless a story is showing or the press began over the interface. Lua registration exposes
 * the state, and script calls that end the room are deferred until UI dispatch returns.
 */
#include "game/zav_game_state.h"

#include "audio/audio_manager.h"
#include "audio/base_audio.h"
#include "foundation/console.h"
#include "foundation/game_application.h"
#include "foundation/log.h"
#include "foundation/resman.h"
#include "foundation/strman.h"
#include "foundation/window_handler_win32.h"
#include "game/item_database.h"
#include "game/zav_cursor.h"
#include "game/zav_game.h"
#include "game/zav_game_zoomin.h"
#include "game/zav_game_ui.h"
#include "game/zav_help.h"
#include "game/zav_rms.h"
#include "game/zav_ui_helpers.h"
#include "game/zav_cutscene_fmv_state.h"
#include "game/zav_vars.h"
#include "gameflow/cutscene.h"
#include "gameflow/game_flow_manager.h"
#include "gameflow/ui_popup.h"
#include "graphics/graphics.h"
#include "platform/lua/bind.h"
#include "platform/window/virtual_keys.h"
#include "scene/bg_editor.h"
#include "scene/bg_scene.h"
#include "ui/sprite_set.h"
#include "ui/ui_manager.h"
#include "ui/ui_movers.h"
#include "ui/ui_widget.h"

namespace {

// Room loaded by StartGame when the profile gives no room path.
constexpr const char* kFirstRoom = "rooms/bedroom.lua";
// Pages file reloaded into the shared story player each time a picture story ends.
constexpr const char* kStoryPages = "infos/cutscene.lua";
constexpr const char* kHudSprites = "ui_img/hudsprites.lua";
// Indices of ZAVVars integers that this state writes; CanSave stores 0 or 1 at kVarCanSave, and
// Update adds one to kVarSecondsPlayed per counted second.
constexpr int32_t kVarFullScreen = 0;
constexpr int32_t kVarCanSave = 1;
constexpr int32_t kVarSecondsPlayed = 50;
constexpr int32_t kVarNewGame = 51;
constexpr int32_t kVarGameFinished = 53;
// Theme index passed to SetThemeByIndex when a picture story starts.
constexpr int32_t kThemeCutscene = 5;

gameflow::TransitionManager& Transitions() { return gameflow::GameFlowManager::GetInstance().GetTransitions(); }

console::Console& Lua() { return console::Console::GetInstance(); }

// The cut-scene player of the "story" state, lent to picture stories over the room.
gameflow::Cutscene* StoryPlayer() {
  // The cast yields null when the "story" state is absent or of another type, so callers must
  // handle a null player.
  auto* story = dynamic_cast<ZAVCutSceneFMVState*>(gameflow::GameFlowManager::GetInstance().Find("story"));
  return story ? story->GetCutscene() : nullptr;
}

// Update counts down a page's SceneDuration only when this is false, so a page's time starts once
// its enter transition and any pending page have settled. The story must not be null.
bool IsBusy(const gameflow::Cutscene* story) {
  return story->m_pEnterTransition || story->m_pExitTransition || story->m_pPendingPage;
}

void LogMissing(const std::string& widget, const ui::UIWidget* panel) {
  LOG_WARNING << "Can't find widget " << widget << "in panel " << (panel ? panel->GetName() : std::string());
}

}  // namespace

// Both guards make a second construction reuse the loaded sprites and popups rather than loading
// duplicates.
ZAVGameState::ZAVGameState(camera::AbstractCamera* camera) : UIState(camera, "ui/gameui.ui", "", "") {
  // The HUD switches its buttons' pictures by name.
  if (!ui::SpriteSet::GetInstance().GetSpriteLoaded("ui_fairy_off")) ui::SpriteSet::GetInstance().Load(kHudSprites);
  // The HUD's message and found-item pop-ups open through the popup helpers of the scripts.
  gameflow::UIPopupManager& popups = gameflow::UIPopupManager::GetInstance();
  if (!popups.GetPopup("generic_popup")) popups.AddPopup("ui/generic_popup.ui", "");
  if (!popups.GetPopup("found_rake")) popups.AddPopup("ui/found_rake.ui", "");
}

// The world is shut down before deletion, as in Exit and ShutdownLevel; fades and every room
// texture record are owned here.
ZAVGameState::~ZAVGameState() {
  if (m_pWorld) m_pWorld->Shutdown();
  delete m_pWorld;
  delete m_pFadeOut;
  delete m_pFadeIn;
  for (RoomTextureRecord* record : m_RoomTextures) delete record;
}

bool ZAVGameState::Enter() {
  UIState::Enter();
  m_bPressOverInterface = false;
  ui::UIWidget* storyPanel = ui::GetUIMan().GetPanel("story");
  // The skip button stays hidden until a story's skip delay has run out in Update.
  m_pSkipButton = storyPanel ? storyPanel->GetWidgetByName("btn_skip") : nullptr;
  if (m_pSkipButton) {
    m_pSkipButton->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{this, &ZAVGameState::OnSkipReleased});
    m_pSkipButton->SetIsVisible(false);
  } else {
    LogMissing("btn_skip", storyPanel);
  }
  m_bPaused = false;
  // A world loaded before the switch (a continued game's room, started by the switch's script)
  // keeps the item flags its save and room scripts gave it; `StartGame` read the items first.
  if (!m_pWorld) ItemDatabase::GetInstance().ReadItems();
  // An existing world re-creates its screen, and the profile's inventory is restored into it.
  if (m_pWorld) {
    m_pWorld->SetupScreen();
    if (ZAVRMS* rms = ZAVRMS::GetInstance()) rms->RestoreInventory();
  }
  SetupPanels();
  return true;
}

void ZAVGameState::SetupPanels() {
  ui::UIManager& ui = ui::GetUIMan();
  if (ui::UIWidget* pause = ui.GetWidget("pause")) {
    if (ui::UIWidget* help = pause->GetWidgetByName("help"))
      help->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{this, &ZAVGameState::OnHelpReleased});
  }
  m_pGameScreen = ui.GetWidget("game_screen");
  m_pStoryPanel = ui.GetPanel("story");
  // The story panel is loaded from its own file when the UI has none yet.
  if (!m_pStoryPanel) m_pStoryPanel = ui.AddPanel("ui/story.ui");
  if (!m_pStoryPanel) LOG_WARNING << "m_pStoryPanel not found in ZAVGameState()";
  m_pMenuBtn = m_pGameScreen ? m_pGameScreen->GetWidgetByName("MenuBtn") : nullptr;
  m_pJournalBtn = m_pGameScreen ? m_pGameScreen->GetWidgetByName("JournalBtn") : nullptr;
  if (m_pMenuBtn)
    m_pMenuBtn->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{this, &ZAVGameState::OnMenuReleased});
  else
    LogMissing("MenuBtn", m_pGameScreen);
  if (m_pJournalBtn)
    m_pJournalBtn->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{this, &ZAVGameState::OnJournalReleased});
  else
    LogMissing("JournalBtn", m_pGameScreen);
}

bool ZAVGameState::Exit() {
  UIState::Exit();
  // On leaving, the console is disabled and every sound stops before the world goes away.
  console::Console::GetInstance().SetDisabled(true);
  if (audio::AudioManager* manager = audio::AudioManager::GetInstance())
    if (audio::Audio* backEnd = manager->GetBackEnd()) backEnd->StopAll();
  // Called while the world still exists, so the saved flag and kVarCanSave describe the room being
  // left.
  CanSave();
  if (m_pWorld) {
    m_pWorld->Shutdown();
    delete m_pWorld;
    m_pWorld = nullptr;
  }
  if (m_pStory) {
    // The borrowed player is only released here, not ended; the story panel is hidden.
    m_pStory = nullptr;
    m_pStoryPage = nullptr;
    if (m_pStoryPanel) m_pStoryPanel->SetIsVisible(false);
  }
  return true;
}

// Input is held while any transition runs or either fade pointer is still set.
bool ZAVGameState::IsInputHeld() const { return Transitions().IsRunning() || IsFading(); }

bool ZAVGameState::Update(float dt) {
  UIState::Update(dt);
  // While paused or unfocused only the base state updates; fades, world and timers stand still.
  if (m_bPaused || !m_bHasFocus) return true;
  if (m_pWorld) m_pWorld->m_bInputBlocked = IsInputHeld();
  ui::GetUIMan().EnableInput(true);

  // The fade-in advances only after the fade-out is gone. When the fade-out ends, the pending room
  // is loaded and ticked once, so the fade-in reveals a ticked room.
  if (m_pFadeOut) {
    m_pFadeOut->Update(dt);
    if (m_pFadeOut->IsFinished()) {
      delete m_pFadeOut;
      m_pFadeOut = nullptr;
      if (!m_PendingRoom.empty()) {
        LoadLevelNow(m_PendingRoom);
        if (m_pWorld) m_pWorld->Tick(dt);
        m_PendingRoom.clear();
      }
    }
  } else if (m_pFadeIn) {
    m_pFadeIn->Update(dt);
    if (m_pFadeIn->IsFinished()) {
      delete m_pFadeIn;
      m_pFadeIn = nullptr;
    }
  }

  if (!m_pStory) {
    if (m_pWorld) m_pWorld->Tick(dt);
    if (m_pWorld && m_pWorld->GetUI() && !m_pFadeOut && !m_pFadeIn) m_pWorld->GetUI()->ShowSaveNotice();
    // One second of play at a time, at most one step a frame; pop-ups stop the clock.
    if (!(m_pWorld && m_pWorld->GetUI() && m_pWorld->GetUI()->IsPopupOpen())) {
      // Example: the counter at 0 and dt 0.4 gives -0.4, so one second is counted and the counter
      // becomes 0.6. A 2.5 s frame from 0.6 gives -1.9 then -0.9, so the missing second is counted
      // on the next frame.
      m_SecondCounter -= dt;
      if (m_SecondCounter <= 0.0f) {
        m_SecondCounter += 1.0f;
        ZAVVars::SetInt(kVarSecondsPlayed, ZAVVars::GetInt(kVarSecondsPlayed) + 1);
      }
    }
    return true;
  }

  m_pStory->Update(dt);
  m_SkipDelay.Advance(dt);
  // Fires once per story, after kSkipDelay seconds; the visibility check stops the fade from
  // restarting.
  if (m_SkipDelay.GetRemaining() < 0.0f && m_pSkipButton && !m_pSkipButton->GetIsVisible()) {
    ui::AddUIPartFadeNoScript(m_pSkipButton, 0.5f, 1.0f, 0.0f, 1.0f, "");
    m_pSkipButton->SetIsVisible(true);
  }
  // The current page's duration is counted down each frame; at zero or below the story moves on,
  // or ends after its last page.
  if (m_pStory && !IsBusy(m_pStory) && m_pStory->m_pCurrentPage) {
    m_pStoryPage = m_pStory->m_pCurrentPage;
    m_pStoryPage->SceneDuration -= dt;
    if (m_pStoryPage->SceneDuration <= 0.0f) NextStoryPage();
  }
  ZAVCursor::GetInstance().SetCursor(ZAVCursor::NORMAL);
  return true;
}

bool ZAVGameState::PreUIRender() {
  if (m_pStory) {
    // The story panel is pushed to the front every frame, and the room is not drawn under a story.
    if (m_pStoryPanel) ui::GetUIMan().PushPanelToFront(m_pStoryPanel);
    m_pStory->Render();
    return true;
  }
  // Under an interface that covers the screen (a minigame's board) nothing of the room shows.
  if (m_pWorld && !ui::GetUIMan().CoversScreen()) m_pWorld->Render();
  // When both fades exist, only the fade-out is drawn.
  if (Transitions().IsRunning() || IsFading()) {
    if (m_pFadeOut)
      m_pFadeOut->Render();
    else if (m_pFadeIn)
      m_pFadeIn->Render();
  }
  return true;
}

bool ZAVGameState::WorldCoversScreen() const { return !m_pStory && m_pWorld && m_pWorld->CoversScreen(); }

bool ZAVGameState::PostUIRender() {
  if (m_pWorld) m_pWorld->RenderOverlays();
  ZAVCursor::GetInstance().RenderEffects();
  return true;
}

// ------------------------------------------------------------------ input

void ZAVGameState::ButtonDown(const input::MouseButtonState& button, const math::Vec2& pos) {
  // Remembered so that hold, drag and release from a press on an interactive widget stay away from
  // the world.
  m_bPressOverInterface = ui::GetUIMan().IsPointOverInteractive(pos);
  if (!m_bPressOverInterface && !m_pStory && m_pWorld) m_pWorld->OnMouseDown(button.button, pos);
}

void ZAVGameState::ButtonUp(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (m_bPressOverInterface) {
    // Cleared on release, so the next press is judged afresh.
    m_bPressOverInterface = false;
    // Kept for a dragged inventory item, and without a world.
    if (m_pWorld && !m_pWorld->IsDraggingInventoryItem()) return;
  }
  // Any release that reaches here during a story advances one page.
  if (m_pStory) {
    NextStoryPage();
    return;
  }
  if (m_pWorld) m_pWorld->OnMouseUp(button.button, pos);
}

void ZAVGameState::ButtonHeld(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (!m_bPressOverInterface && m_pWorld) m_pWorld->OnMouseButtonState(button.button, pos);
}

void ZAVGameState::Wheel(int32_t step, const math::Vec2& pos) {
  if (m_pWorld) m_pWorld->OnMouseWheel(step, pos);
}

void ZAVGameState::Drag(const math::Vec2& dragStart, const math::Vec2& pos) {
  if (!m_bPressOverInterface && m_pWorld) m_pWorld->OnMouseDrag(dragStart, pos);
}

void ZAVGameState::DragEnd(const math::Vec2& dragStart, const math::Vec2& pos) {
  if (!m_bPressOverInterface && m_pWorld) m_pWorld->OnMouseDragEnd(dragStart, pos);
}

void ZAVGameState::Move(const math::Vec2& oldPos, const math::Vec2& newPos) {
  // Moves are dropped while paused or during a story.
  if (!m_bPaused && !m_pStory && m_pWorld) m_pWorld->OnMouseMove(oldPos, newPos);
}

bool ZAVGameState::IsKeyIgnored() const {
  // Keys are ignored while the console shows, an edit box has focus, the game is paused, or a
  // transition or fade runs.
  return console::Console::GetInstance().IsShown() || ui::GetUIMan().GetEditBox() || m_bPaused || IsInputHeld();
}

void ZAVGameState::KeyDown(const input::KeyState& key) {
  // A yes/no question stands in front of the room and its pop-ups: Escape answers it no.
  if (key.key == VK_ESCAPE && !console::Console::GetInstance().IsShown() && zavui::AnswerQuestionNo()) return;
  if (IsKeyIgnored()) return;
  // Space advances a story page; other keys reach TogglePause even while a story shows.
  if (key.key == VK_SPACE && m_pStory) {
    NextStoryPage();
    return;
  }
  if (m_pWorld) m_pWorld->TogglePause(key.key);
}

void ZAVGameState::KeyHeld(const input::KeyState& key) {
  if (IsKeyIgnored()) return;
  // Held keys go to the world's OnKey; KeyDown sends them only to TogglePause.
  if (m_pWorld) m_pWorld->OnKey(key.key);
}

// ------------------------------------------------------------------ rooms

void ZAVGameState::LoadLevel(const std::string& path) {
  // A second request during a fade is dropped, so the first room requested wins.
  if (IsFading()) return;
  m_PendingRoom = path;
  Transitions().CreateTransition("fade", m_pFadeOut, m_pFadeIn);
}

void ZAVGameState::LoadLevelNow(const std::string& path) {
  // An empty path keeps the current world untouched.
  if (path.empty()) return;
  if (m_pWorld) {
    // Set only while the old world shuts down, so IsChangingRoom is true only during that
    // teardown.
    m_bChangingRooms = true;
    ShutdownLevel();
  }
  m_pWorld = new ZAVGame();
  m_pWorld->Load(path);
  m_bChangingRooms = false;
}

void ZAVGameState::StartGame(bool newGame) {
  // A new game resets through the script; a continued game rereads the items instead.
  if (newGame)
    Lua().Do("GetGame():NewGame()");
  else
    ItemDatabase::GetInstance().ReadItems();
  Lua().Do("GetInventory():Clear()");
  ZAVRMS* rms = ZAVRMS::GetInstance();
  // The inventory of a continued game comes back here, after the clear and before the room.
  if (!newGame && rms) rms->RestoreInventory();
  // Example: a profile whose room path is empty starts in kFirstRoom.
  std::string room = rms ? rms->GetRoomPath() : std::string();
  if (room.empty()) room = kFirstRoom;
  LoadLevelNow(room);
}

void ZAVGameState::ShutdownLevel() {
  if (!m_pWorld) return;
  // The world learns whether to save before its Shutdown runs.
  m_pWorld->m_bSaveOnDestroy = CanSave();
  m_pWorld->Shutdown();
  delete m_pWorld;
  m_pWorld = nullptr;
}

void ZAVGameState::NewGame() {
  WindowHandler* handler = g_pGameApp ? g_pGameApp->GetHandler() : nullptr;
  const bool fullScreen = handler && handler->IsFullScreen();
  if (ZAVRMS* rms = ZAVRMS::GetInstance()) rms->OnProfileCreated(rms->GetCurrentProfile());
  // The full-screen variable is written only when the application and its window handler exist;
  // without a handler the application flag becomes 0.
  if (g_pGameApp && handler) ZAVVars::SetInt(kVarFullScreen, fullScreen ? 1 : 0);
  ZAVVars::SetInt(kVarNewGame, 1);
  if (g_pGameApp) g_pGameApp->m_fullScreen = fullScreen ? 1 : 0;
  ItemDatabase::GetInstance().ReadItems();
}

bool ZAVGameState::CanSave() {
  // Example: a world that is idle but has a dialogue open gives false; with no world and no story
  // it gives true.
  m_bCanSave = !m_pStory && (!m_pWorld || (m_pWorld->IsIdle() && !m_pWorld->IsDialogueOpen()));
  ZAVVars::SetInt(kVarCanSave, m_bCanSave ? 1 : 0);
  return m_bCanSave;
}

bool ZAVGameState::CanShowPause() const {
  // Without a world the pause may always show; a story or an open HUD popup forbids it.
  if (!m_pWorld) return true;
  if (m_pStory) return false;
  ZAVGameUI* hud = m_pWorld->GetUI();
  return !(hud && hud->IsPopupOpen());
}

bool ZAVGameState::TrackRoomTextures(RoomTextureRecord* record) {
  // Texture unit 0 is unbound before any texture is unloaded below.
  if (Graphics* g = Graphics::GetInstance()) g->BindTexture(0, nullptr);
  RoomTextureRecord* match = nullptr;
  // Walks backwards so erasing index i leaves the unvisited lower indices in place.
  for (size_t i = m_RoomTextures.size(); i-- > 0;) {
    RoomTextureRecord* kept = m_RoomTextures[i];
    // Only the newest case-insensitive match is spared; older duplicates of the same room keep
    // ageing.
    if (!match && lang::EqualNoCase(kept->room, record->room)) {
      match = kept;
      continue;
    }
    // Example: room A is recorded at age 0, then B, C, D and E load; at E, A reaches 4 and its
    // textures are unloaded.
    if (++kept->age > 3) {
      for (const std::string& texture : kept->textures) res::ResMan::GetInstance().UnloadResource(texture);
      delete kept;
      m_RoomTextures.erase(m_RoomTextures.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // On a match the caller keeps ownership of its record; otherwise the record is taken and owned
  // here.
  if (match) {
    match->age = 0;
    return true;
  }
  record->age = 0;
  m_RoomTextures.push_back(record);
  return false;
}

void ZAVGameState::CancelDrag() {
  if (m_pWorld) m_pWorld->CancelDrag();
}

// ------------------------------------------------------------------ picture stories

void ZAVGameState::StartPictureCutscene(const std::string& name) {
  m_pStory = StoryPlayer();
  if (m_pStory) {
    m_pStory->SetPage(name);
    // Until Update sees a settled current page, the tracked page is the pending one.
    m_pStoryPage = m_pStory->m_pPendingPage;
  }
  if (m_pGameScreen) m_pGameScreen->SetIsVisible(false);
  // Each story restarts the skip delay and hides the button, so it reappears only after kSkipDelay
  // seconds.
  m_SkipDelay.Start(kSkipDelay);
  if (m_pSkipButton) m_pSkipButton->SetIsVisible(false);
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->SetThemeByIndex(kThemeCutscene, true);
}

void ZAVGameState::NextStoryPage() {
  if (!m_pStory) return;
  if (!m_pStory->NextPage()) EndStory();
}

void ZAVGameState::EndStory() {
  // The game screen is shown again even when no story is running.
  if (m_pGameScreen) m_pGameScreen->SetIsVisible(true);
  if (!m_pStory) return;
  // The name of the last page decides the follow-up, compared case-insensitively. E pages start a
  // cut-scene script. F pages mark the game finished, unlock the arcade and its first level, and
  // go to credits.
  const std::string page = m_pStory->m_pCurrentPage ? m_pStory->m_pCurrentPage->Name : std::string();
  auto is = [&page](const char* name) { return lang::EqualNoCase(page, name); };
  if (is("THEME_E_000") || is("THEME_E_001") || is("THEME_E_002")) {
    Lua().Do("StartCutscene(\"rm026_goblin_4a\")");
  } else if (is("THEME_F_000") || is("THEME_F_001") || is("THEME_F_002")) {
    ZAVVars::SetInt(kVarGameFinished, 1);
    if (ZAVRMS* rms = ZAVRMS::GetInstance()) {
      rms->UnlockArcade();
      rms->UnlockArcadeLevel(1);
    }
    // Delayed so the state switch runs outside this call.
    gameflow::GameFlowManager::GetInstance().DelayScript("GoToState(\"credits\")", 0.001f, "");
  }
  // The pages file is reloaded into the shared player before it is ended and released.
  m_pStory->Load(kStoryPages);
  m_pStory->End();
  m_pStory = nullptr;
  m_pStoryPage = nullptr;
  if (m_pStoryPanel) m_pStoryPanel->SetIsVisible(false);
}

// ------------------------------------------------------------------ buttons

void ZAVGameState::OnMenuReleased(void* receiver, int32_t, ui::UIWidget*) {
  auto* self = static_cast<ZAVGameState*>(receiver);
  // Ignored while the world is busy; any drag is cancelled before the pause popup opens.
  if (self->m_pWorld && !self->m_pWorld->IsIdle()) return;
  self->CancelDrag();
  Lua().Do("START_POPUP(\"pause\",\"SettingBG\")");
}

void ZAVGameState::OnJournalReleased(void* receiver, int32_t, ui::UIWidget*) {
  auto* self = static_cast<ZAVGameState*>(receiver);
  ZAVGame* world = self->m_pWorld;
  // The journal opens only with an idle world, with no minigame and with input not blocked.
  if (!world || world->m_bInputBlocked || world->IsMinigameRunning() || !world->IsIdle()) return;
  world->ShowJournal("");
}

void ZAVGameState::OnHelpReleased(void*, int32_t, ui::UIWidget*) {
  // The help screen replaces the pause pop-up.
  ZAVHelpScreen::GetInstance().Show();
  Lua().Do("END_POPUP(\"pause\",\"SettingBG\")");
}

void ZAVGameState::OnSkipReleased(void* receiver, int32_t, ui::UIWidget*) {
  auto* self = static_cast<ZAVGameState*>(receiver);
  // Skipping ends the story at once, with the same follow-up as its last page.
  if (self->m_pStory) self->EndStory();
}

// ------------------------------------------------------------------ Lua

namespace {

ZAVGameState* GetGame() {
  // Null when no "game" state exists or it is of another type; GetRoom, GetWorld and GetBGEditor
  // then return null.
  return dynamic_cast<ZAVGameState*>(gameflow::GameFlowManager::GetInstance().Find("game"));
}

ZAVGame* GetRoom() {
  ZAVGameState* game = GetGame();
  return game ? game->GetWorld() : nullptr;
}

// The open close-up, else the room's world.
ZAVGame* GetWorldOrCloseUp() {
  ZAVGame* room = GetRoom();
  if (room && room->GetCloseUp()) return room->GetCloseUp();
  return room;
}

// Ending the room while its own code runs (a script of its tick, its input, its minigame's
// update) waits until that returns.
void StartGameFromScript(ZAVGameState& game, bool newGame) {
  // The call runs after the UI finishes its current dispatch, so the world is not destroyed while
  // its own code is on the stack.
  ui::GetUIMan().CallAfterDispatch(&game, &ZAVGameState::StartGame, newGame);
}
void ShutdownLevelFromScript(ZAVGameState& game) {
  ui::GetUIMan().CallAfterDispatch(&game, &ZAVGameState::ShutdownLevel);
}

audio::Audio* GetAudio() {
  audio::AudioManager* manager = audio::AudioManager::GetInstance();
  return manager ? manager->GetBackEnd() : nullptr;
}

}  // namespace

background::BGEditor* GetBGEditor() {
  ZAVGame* world = GetWorldOrCloseUp();
  background::BGScene* scene = world ? world->GetCurrentScene() : nullptr;
  return scene ? scene->GetEditor() : nullptr;
}

void ZAVGameState::RegisterLua(lua_State* L) {
  // A null Lua state registers nothing.
  if (!L) return;
  ZAVGame::RegisterLua(L);
  // StartGame and ShutdownLevel are bound to the deferring wrappers, which take the state as their
  // first argument.
  lua::Class<ZAVGameState>(L, "GameState")
      .Method("StartPictureCutscene", &ZAVGameState::StartPictureCutscene)
      .Method("StartGame", &StartGameFromScript)
      .Method("LoadLevel", &ZAVGameState::LoadLevel)
      .Method("ShutdownLevel", &ShutdownLevelFromScript)
      .Method("Pause", &ZAVGameState::Pause)
      .Method("NewGame", &ZAVGameState::NewGame)
      .Method("IsPaused", &ZAVGameState::IsPaused);
  lua::Def(L, "GetGame", &GetGame);
  lua::Def(L, "GetRoom", &GetRoom);
  // Scripts calling GetWorld reach the open close-up in preference to the room.
  lua::Def(L, "GetWorld", &GetWorldOrCloseUp);
  lua::Def(L, "GetAudio", &GetAudio);
  lua::Def(L, "GetBGEditor", &GetBGEditor);
}
