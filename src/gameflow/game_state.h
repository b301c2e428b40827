#pragma once
// One screen of the game, driven by the game-flow manager: entered, updated, drawn, exited.
#include <cstdint>
#include <string>

#include "platform/lua/weak_target.h"

namespace gameflow {

class GameState : public lua::WeakTarget {
 public:
  GameState();
  // Slots, in order.
  virtual ~GameState();
  virtual bool Enter();
  virtual bool Exit();
  virtual bool Update(float dt);
  // Called instead of Update while a screen transition runs.
  virtual bool UpdateInTransition(float dt);
  // Draws and presents one frame; false when the frame failed to begin.
  virtual bool Render() = 0;
  virtual void OnFocusGained();
  virtual void OnFocusLost();
  virtual std::string GetTypeName();
  virtual void MoveFocus(int32_t dx, int32_t step, int32_t action);

  const std::string& GetName() const { return m_Name; }
  void SetName(const std::string& name) { m_Name = name; }
  bool IsActive() const { return m_bActive; }

 protected:
  std::string m_Name = "Base State";
  bool m_bActive = false;
};

}  // namespace gameflow
