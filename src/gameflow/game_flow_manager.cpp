/*
 * Owns the game's named states and drives each frame. If a transition is running, it updates the
 * transition, the UI and the state's in-transition step. Otherwise it updates the state (only when
 * the window is active) and the input managers. It then renders. After that, at most one delayed
 * console script runs, and the pending state switch happens once its delay has run out. A frame in
 * which a delayed script runs ends there, skipping the state switch and the audio update. The Lua
 * functions at the end let scripts queue states, screens, transitions and delayed scripts.
 */
#include "gameflow/game_flow_manager.h"

#include <lua.hpp>
#include <strings.h>

#include <vector>

#include "audio/audio_manager.h"
#include "audio/base_audio.h"
#include "foundation/console.h"
#include "foundation/frame_timer.h"
#include "foundation/game_application.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "foundation/profiler.h"
#include "foundation/system_error.h"
#include "foundation/window_handler_win32.h"
#include "gameflow/ui_state.h"
#include "platform/lua/bind.h"
#include "platform/window/system.h"
#include "platform/window/virtual_keys.h"
#include "ui/ui_manager.h"

namespace gameflow {

namespace {

// A static string, so the name getters can return a reference even when there is no state.
const std::string kUnknown = "unknown";

bool SameText(const std::string& a, const std::string& b) {
  // Equal length plus a case-blind compare, so "Menu()" matches "menu()" but not "Menu() ".
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

WindowHandler* Handler() { return g_pGameApp ? g_pGameApp->GetHandler() : nullptr; }

}  // namespace

GameFlowManager& GameFlowManager::GetInstance() {
  static GameFlowManager s_manager;
  return s_manager;
}

GameFlowManager::GameFlowManager() {
  // The set deletes its states when they are cleared or when it is destroyed.
  SetOwns(true);
  SetCaseInsensitive(true);
  // Built first, so that they are destroyed after the states whose listeners they hold.
  input::MouseManager::GetInstance();
  input::KeyboardManager::GetInstance();
}

GameFlowManager::~GameFlowManager() = default;

GameState* GameFlowManager::AddState(const std::string& name, GameState* state) {
  if (Find(name)) {
    LOG_ERROR << "Duplicating the same game name into the game flow manager: " << name;
    // A duplicate name costs the caller its state: it is deleted and null is returned.
    delete state;
    return nullptr;
  }
  if (state) state->SetName(name);
  Add(name, state);
  return state;
}

void GameFlowManager::ClearStates() {
  // The states are deleted: no pointer to them may stay behind.
  m_pCurrentState = nullptr;
  m_pPreviousState = nullptr;
  m_pPendingState = nullptr;
  Clear();
}

void GameFlowManager::GoState(const std::string& name, float delay) {
  GameState* state = Find(name);
  if (!state) {
    LOG_FATAL << "Unable to go to state " << name;
    return;
  }
  m_pPendingState = state;
  // A later GoState before the switch replaces both the pending state and its delay. An unknown
  // name leaves any earlier request in place.
  m_PendingDelay = delay;
}

void GameFlowManager::SetState(GameState* state) {
  if (!state) {
    LOG_WARNING << "Trying to enter an invalid state into game flow manager";
    return;
  }
  if (m_pCurrentState) m_pCurrentState->Exit();
  m_pPreviousState = m_pCurrentState;
  m_pCurrentState = state;
  // Pending is cleared before Enter, so a GoState made inside Enter survives for a later frame.
  m_pPendingState = nullptr;
  state->Enter();
  // Exit and Enter load panels and data: their time goes into these two ticks.
  util::FrameTimer::GetInstance().Tick();
  util::FrameTimer::GetInstance().Tick();
}

const std::string& GameFlowManager::GetCurrentStateName() const {
  return m_pCurrentState ? m_pCurrentState->GetName() : kUnknown;
}

const std::string& GameFlowManager::GetLastStateName() const {
  return m_pPreviousState ? m_pPreviousState->GetName() : kUnknown;
}

bool GameFlowManager::IsActive() const {
  // For example, with focus gained at total time 10.0, the manager is inactive until past 10.3.
  // With no window handler, only the time matters.
  if (!(util::FrameTimer::GetInstance().GetTotalTime() - m_FocusTime > kFocusGrace)) return false;
  WindowHandler* h = Handler();
  return !(h && h->IsInactive());
}

void GameFlowManager::DelayScript(const std::string& script, float delay, const std::string& tag) {
  m_DelayedScripts.push_back(DelayedScript{delay, script, tag});
}

void GameFlowManager::CancelDelayScript(const std::string& text) {
  for (auto it = m_DelayedScripts.begin(); it != m_DelayedScripts.end(); ++it)
    if (SameText(it->m_Script, text)) {
      m_DelayedScripts.erase(it);
      return;
    }
}

void GameFlowManager::CancelAllDelayScripts(const std::string& text) {
  if (text.empty()) {
    m_DelayedScripts.clear();
    return;
  }
  for (auto it = m_DelayedScripts.end(); it != m_DelayedScripts.begin();) {
    // erase returns the element after the removed one, and the next step back reaches the element
    // before it, so each match is removed once.
    --it;
    if (!it->m_Script.empty() && SameText(it->m_Script, text)) it = m_DelayedScripts.erase(it);
  }
}

void GameFlowManager::CancelTaggedScripts(const std::string& tag) {
  if (tag.empty()) {
    m_DelayedScripts.clear();
    return;
  }
  for (auto it = m_DelayedScripts.begin(); it != m_DelayedScripts.end();)
    it = it->m_Tag == tag ? m_DelayedScripts.erase(it) : std::next(it);
}

void GameFlowManager::MoveFocus(int32_t dx, int32_t step, int32_t action) {
  // Focus moves are ignored while a transition runs.
  if (!m_pCurrentState || m_Transitions.IsRunning()) return;
  m_pCurrentState->MoveFocus(dx, step, action);
}

bool GameFlowManager::RunDelayedScripts(float dt) {
  for (auto it = m_DelayedScripts.begin(); it != m_DelayedScripts.end(); ++it) {
    // Scripts are aged in queue order up to the first one that falls due; those behind it keep
    // their delay until a later frame.
    it->m_Delay -= dt;
    if (it->m_Delay < 0.0f) {
      // The script is copied and erased before it runs, so it may queue or cancel scripts without
      // touching a removed record.
      const std::string script = it->m_Script;
      m_DelayedScripts.erase(it);
      console::Console::GetInstance().Do(script);
      return true;
    }
  }
  return false;
}

void GameFlowManager::Update() {
  const float dt = util::FrameTimer::GetInstance().GetFrameTime();
  const bool hold = !IsActive();
  if (m_pCurrentState) {
    util::SystemError::GetInstance().Update();
    {
      util::ProfileScope scope("GameLoop");
      if (m_Transitions.IsRunning()) {
        m_Transitions.Update(dt);
        ui::GetUIMan().Update(dt);
        if (m_pCurrentState) m_pCurrentState->UpdateInTransition(dt);
      } else {
        if (!hold) m_pCurrentState->Update(dt);
        input::KeyboardManager::GetInstance().Update();
        input::MouseManager::GetInstance().Update(dt);
      }
    }
    if (g_pGameApp) {
      util::ProfileScope scope("Render");
      Render();
    }
    // Returning here skips the pending switch and the audio update for this frame.
    if (RunDelayedScripts(dt)) return;
  }
  if (m_pPendingState) {
    m_PendingDelay -= dt;
    // The delay counts down only in frames where no delayed script ran; a delay of 0 switches on
    // the first such frame.
    if (m_PendingDelay < 0.0f) SetState(m_pPendingState);
  }
  audio::AudioManager::GetInstance()->GetBackEnd()->Update(dt);
}

void GameFlowManager::Render() {
  if (!m_pCurrentState || !m_pCurrentState->IsActive()) return;
  if (m_pCurrentState->Render()) return;
  // The frame failed to begin (a lost device): wait, then have the device reset.
  win::Sleep(100);
  WindowHandler* h = Handler();
  if (!g_pGameApp || (h && h->IsInactive())) return;
  if (h && h->IsFullScreen()) {
    if (!h->IsActive()) return;
    if ((win::GetAsyncKeyState(VK_LMENU) & 0x8000) || (win::GetAsyncKeyState(VK_RMENU) & 0x8000)) return;
  }
  g_pGameApp->ResetDevice();
}

// ------------------------------------------------------------------ Lua

namespace {

bool LuaIsActive(GameFlowManager* manager) { return manager && manager->IsActive(); }

void LuaSetTransitionEffect(const std::string& effect, const std::string& target, const std::string& text) {
  GameFlowManager::GetInstance().m_Transitions.SetTransitionEffect(effect, target, text);
}

void LuaDelayScript(const std::string& script, float delay) {
  GameFlowManager::GetInstance().DelayScript(script, delay, "");
}

std::string LuaGetLastState() { return GameFlowManager::GetInstance().GetLastStateName(); }

std::string LuaGetCurrentState() { return GameFlowManager::GetInstance().GetCurrentStateName(); }

// The jump is still made by the next Update, not during the script call.
void LuaJumpState(const std::string& name) { GameFlowManager::GetInstance().GoState(name, 0.0f); }

void LuaGoState(const std::string& name, float delay) { GameFlowManager::GetInstance().GoState(name, delay); }

void LuaAddGameScreen(const std::string& name, const std::string& panelFile, const std::string& enterScript,
                      const std::string& exitScript) {
  GameFlowManager& manager = GameFlowManager::GetInstance();
  // The screen uses the manager's camera. For a name already held, the new state is deleted, but
  // the log line is still written.
  manager.AddState(name, new UIState(manager.m_pCamera, panelFile, enterScript, exitScript));
  LOG_COMMENT << "Adding screen " << name << " from file " << panelFile;
}

}  // namespace

void GameFlowManager::RegisterLua(lua_State* L) {
  if (!L) return;
  lua::Class<GameFlowManager>(L, "GameFlowManager").Method("IsActive", &LuaIsActive);
  lua::Def(L, "SetTransitionEffect", &LuaSetTransitionEffect);
  lua::Def(L, "DelayScript", &LuaDelayScript);
  lua::Def(L, "GetLastState", &LuaGetLastState);
  lua::Def(L, "GetCurrentState", &LuaGetCurrentState);
  lua::Def(L, "JumpState", &LuaJumpState);
  lua::Def(L, "GoState", &LuaGoState);
  lua::Def(L, "AddGameScreen", &LuaAddGameScreen);
}

}  // namespace gameflow
