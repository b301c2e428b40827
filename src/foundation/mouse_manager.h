#pragma once
// Mouse input: positions normalised to 0..1 over the game area, three buttons,
// wheel, hover and left-button drag, sent to self-registering listeners.
#include <cstdint>
#include <vector>

#include "foundation/math.h"

namespace input {

enum MouseButton : int32_t {
  MOUSE_LEFT = 0,
  MOUSE_RIGHT = 1,
  MOUSE_MIDDLE = 2,
  MOUSE_BUTTON_COUNT = 3,
};

struct MouseButtonState {
  int32_t button = 0;   // its index
  uint8_t changed = 0;  // pressed or released since the last Update
  uint8_t down = 0;
};

class MouseManager;

// Registers itself with the manager when constructed, unregisters when destroyed.
class MouseListener {
 public:
  MouseListener();
  virtual ~MouseListener();
  MouseListener(const MouseListener&) = delete;
  MouseListener& operator=(const MouseListener&) = delete;

  virtual void ButtonDown(const MouseButtonState& button, const math::Vec2& pos) {}
  virtual void DoubleClick(const MouseButtonState& button, const math::Vec2& pos) {}  // never sent
  virtual void ButtonUp(const MouseButtonState& button, const math::Vec2& pos) {}
  virtual void ButtonHeld(const MouseButtonState& button, const math::Vec2& pos) {}
  virtual void Repeat(const MouseButtonState& button, const math::Vec2& pos) {}  // never sent
  virtual void Wheel(int32_t step, const math::Vec2& pos) {}
  virtual void Hover(const math::Vec2& pos) {}
  virtual void Move(const math::Vec2& oldPos, const math::Vec2& newPos) {}
  virtual void Drag(const math::Vec2& dragStart, const math::Vec2& pos) {}
  virtual void DragEnd(const math::Vec2& dragStart, const math::Vec2& pos) {}
  virtual void MouseEnter(const math::Vec2& pos) {}
  virtual void MouseLeave(const math::Vec2& pos) {}

  void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
  bool IsEnabled() const { return m_enabled != 0; }

  uint8_t m_enabled;
  MouseManager* m_pManager;
};

class MouseManager {
 public:
  static MouseManager& GetInstance();

  // Fed by the window layer.
  void Move(const math::Vec2& newPos);
  void ButtonDown(int32_t index);
  void ButtonUp(int32_t index);
  void Wheel(int32_t delta);
  void MouseEnter();
  void MouseLeave();

  // Once per frame, after the current state's update.
  bool Update(float dt);

  // The system cursor normalised and clamped while the window is active, otherwise m_pos.
  math::Vec2 GetPosition() const;
  // Moves the system cursor (only while the window is active).
  void SetPosition(const math::Vec2& pos);

  void AddListener(MouseListener* listener);
  void RemoveListener(MouseListener* listener);

  const math::Vec2& GetPos() const { return m_pos; }
  const MouseButtonState& GetButton(int32_t index) const;
  bool IsButtonDown(int32_t index) const { return GetButton(index).down != 0; }
  bool IsDragging() const { return m_dragging != 0; }
  const math::Vec2& GetDragStart() const { return m_dragStart; }

 private:
  MouseManager();
  MouseManager(const MouseManager&) = delete;
  MouseManager& operator=(const MouseManager&) = delete;

  // Removal leaves a null slot; addition reuses the first null slot.
  std::vector<MouseListener*> m_listeners;
  math::Vec2 m_pos;
  math::Vec2 m_oldPos;
  MouseButtonState m_buttons[MOUSE_BUTTON_COUNT];
  float m_hoverDelay = 0.2f;
  float m_hoverTime = 0.0f;
  uint8_t m_dragStarted = 0;
  uint8_t m_dragging = 0;
  math::Vec2 m_dragStart;
  float m_dragThreshold = 0.001f;
};

}  // namespace input
