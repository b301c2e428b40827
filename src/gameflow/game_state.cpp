/*
 * Default behaviour for a game screen: entering and exiting log the state's name and set or clear
 * m_bActive, exiting also plays a transition sound, and the other hooks do nothing.
 */
#include "gameflow/game_state.h"

#include "audio/audio_manager.h"
#include "audio/base_audio.h"
#include "foundation/log.h"

namespace gameflow {

GameState::GameState() = default;

// Weak references to the state are invalidated as it is destroyed.
GameState::~GameState() { InvalidateWeakRefs(); }

bool GameState::Enter() {
  LOG_COMMENT << "Entering game state " << m_Name;
  m_bActive = true;
  return true;
}

bool GameState::Exit() {
  LOG_COMMENT << "Exiting game state " << m_Name;
  audio::AudioManager::GetInstance()->GetBackEnd()->PlaySoundEvent("screen_transition", 1.0f);
  m_bActive = false;
  return true;
}

bool GameState::Update(float) { return true; }

bool GameState::UpdateInTransition(float) { return true; }

void GameState::OnFocusGained() {}

void GameState::OnFocusLost() {}

std::string GameState::GetTypeName() { return "state"; }

void GameState::MoveFocus(int32_t, int32_t, int32_t) {}

}  // namespace gameflow
