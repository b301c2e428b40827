#pragma once
// The registry of the game's states and the driver of every frame: state update or running
// transition, input steps, rendering, delayed scripts and the pending state switch.
#include <cstdint>
#include <list>
#include <string>

#include "foundation/named_set.h"
#include "gameflow/game_state.h"
#include "gameflow/transition.h"

struct lua_State;

namespace camera {
class AbstractCamera;
}

namespace gameflow {

struct DelayedScript {
  float m_Delay = 0.0f;
  std::string m_Script;
  std::string m_Tag;  // kept with the record; the queue goes by the script text
};

class GameFlowManager : public num::NamedSet<GameState*> {
 public:
  static constexpr float kFocusGrace = 0.3f;

  static GameFlowManager& GetInstance();
  ~GameFlowManager() override;

  // The manager owns the state from now on; null (state deleted) for a name already held.
  GameState* AddState(const std::string& name, GameState* state);
  // The named state becomes the pending one with the delay; the switch is made by Update.
  void GoState(const std::string& name, float delay);
  // The switch itself: Exit, previous = current, Enter, two timer ticks.
  void SetState(GameState* state);
  // Deletes every state and forgets the current, previous and pending ones (no Exit is run).
  void ClearStates();
  const std::string& GetCurrentStateName() const;
  const std::string& GetLastStateName() const;
  // More than 0.3 s since the window gained focus, and the window not flagged inactive.
  bool IsActive() const;

  void DelayScript(const std::string& script, float delay, const std::string& tag);
  void CancelDelayScript(const std::string& text);
  void CancelAllDelayScripts(const std::string& text);
  // Removes the scripts queued with that tag; an empty tag clears the whole queue.
  void CancelTaggedScripts(const std::string& tag);
  int32_t GetDelayScriptCount() const { return static_cast<int32_t>(m_DelayedScripts.size()); }
  const std::list<DelayedScript>& GetDelayedScripts() const { return m_DelayedScripts; }

  virtual void MoveFocus(int32_t dx, int32_t step, int32_t action);

  // The frame step, once a frame.
  void Update();
  void Render();
  // The Lua surface, registered into the console's state once at start-up.
  static void RegisterLua(lua_State* L);

  GameState* GetCurrentState() const { return m_pCurrentState; }
  GameState* GetPreviousState() const { return m_pPreviousState; }
  GameState* GetPendingState() const { return m_pPendingState; }
  TransitionManager& GetTransitions() { return m_Transitions; }
  void SetFocusTime(float totalTime) { m_FocusTime = totalTime; }

  camera::AbstractCamera* m_pCamera = nullptr;
  GameState* m_pCurrentState = nullptr;
  GameState* m_pPreviousState = nullptr;
  GameState* m_pPendingState = nullptr;
  float m_PendingDelay = 0.0f;
  TransitionManager m_Transitions;
  float m_FocusTime = 0.0f;
  std::list<DelayedScript> m_DelayedScripts;

 private:
  GameFlowManager();
  // Runs the first script that falls due; true when one ran.
  bool RunDelayedScripts(float dt);
};

}  // namespace gameflow
