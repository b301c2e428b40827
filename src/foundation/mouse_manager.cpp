/*
 * Keeps the mouse state that the window layer feeds in and passes it on to registered listeners.
 * The event calls update their state and notify listeners at once. Update, once a frame, derives
 * hover, held buttons and left-button drag from the movement since the previous Update, and clears
 * each button's changed flag. GetPosition and SetPosition go through the application's window
 * handler to read or warp the system cursor while the window is active. Listeners register from
 * their constructors, and removal leaves a null slot in the list.
 */
#include "foundation/mouse_manager.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "foundation/game_application.h"
#include "foundation/window_handler_win32.h"

namespace input {

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The application's window handler, when there is one.
WindowHandlerWin32* Handler() {
  if (!g_pGameApp) return nullptr;
  // Null when the handler is not a WindowHandlerWin32, so every caller below checks for that and
  // falls back to doing nothing or to m_pos.
  return dynamic_cast<WindowHandlerWin32*>(g_pGameApp->GetHandler());
}

bool WindowActive() {
  WindowHandlerWin32* h = Handler();
  return h && h->IsActive();
}

// The cursor in client pixels of the game window as the window's own input has it (the
// position of its last motion event), normalised (not clamped).
bool CursorNormalised(float& x, float& y) {
  WindowHandlerWin32* h = Handler();
  if (!h || !h->GetSDLWindow() || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
  int cx = 0, cy = 0;
  SDL_GetMouseState(&cx, &cy);
  const math::Vec2 p = h->NormalisePosition(cx, cy);
  x = p.x;
  y = p.y;
  return true;
}

void SetCursorNormalised(float x, float y) {
  WindowHandlerWin32* h = Handler();
  if (!h || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  int32_t sx = 0, sy = 0;
  h->DenormalisePosition(math::Vec2(x, y), sx, sy);
  // The denormalised position is passed to a global warp, so DenormalisePosition is relied on to
  // give screen rather than client coordinates.
  SDL_WarpMouseGlobal(sx, sy);
}

}  // namespace

MouseListener::MouseListener() : m_enabled(1), m_pManager(&MouseManager::GetInstance()) {
  m_pManager->AddListener(this);
}

MouseListener::~MouseListener() { m_pManager->RemoveListener(this); }

MouseManager& MouseManager::GetInstance() {
  static MouseManager instance;
  return instance;
}

MouseManager::MouseManager() {
  // Each slot records its own index, so listeners can tell which button a passed state belongs to.
  for (int32_t i = 0; i < MOUSE_BUTTON_COUNT; ++i) m_buttons[i].button = i;
}

void MouseManager::AddListener(MouseListener* listener) {
  if (!listener) return;
  // A listener that is already present is not added twice; otherwise it fills the first null slot
  // left by a removal before the list grows.
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) return;
  auto slot = std::find(m_listeners.begin(), m_listeners.end(), nullptr);
  if (slot != m_listeners.end())
    *slot = listener;
  else
    m_listeners.push_back(listener);
}

void MouseManager::RemoveListener(MouseListener* listener) {
  if (!listener) return;
  auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
  // The slot is nulled rather than erased, so indices held by a ForEach walk that is in progress
  // stay valid.
  if (it != m_listeners.end()) *it = nullptr;
}

// Calls fn on every enabled listener among the first `count` entries. Entries are read by
// index each time, so listeners added or removed during the walk change it in place.
template <typename Fn>
static void ForEach(std::vector<MouseListener*>& list, size_t count, Fn fn) {
  for (size_t i = 0; i < count && i < list.size(); ++i) {
    MouseListener* l = list[i];
    if (l && l->m_enabled) fn(l);
  }
}

void MouseManager::Move(const math::Vec2& newPos) {
  const math::Vec2 oldPos = m_pos;
  // Listeners get the previous position as oldPos; m_pos changes only after all of them have been
  // called.
  ForEach(m_listeners, m_listeners.size(), [&](MouseListener* l) { l->Move(oldPos, newPos); });
  m_pos = newPos;
}

const MouseButtonState& MouseManager::GetButton(int32_t index) const {
  static const MouseButtonState none{};
  if (index < 0 || index >= MOUSE_BUTTON_COUNT) return none;
  return m_buttons[index];
}

void MouseManager::ButtonDown(int32_t index) {
  if (index < 0 || index >= MOUSE_BUTTON_COUNT) return;
  MouseButtonState& b = m_buttons[index];
  // A second ButtonDown without a ButtonUp in between still notifies listeners, but with changed
  // set to 0.
  if (b.down) {
    b.changed = 0;
  } else {
    b.changed = 1;
    b.down = 1;
  }
  const math::Vec2 pos = m_pos;
  ForEach(m_listeners, m_listeners.size(), [&](MouseListener* l) { l->ButtonDown(b, pos); });
}

void MouseManager::ButtonUp(int32_t index) {
  if (index < 0 || index >= MOUSE_BUTTON_COUNT) return;
  MouseButtonState& b = m_buttons[index];
  if (b.down) {
    b.changed = 1;
    b.down = 0;
  } else {
    b.changed = 0;
  }
  const math::Vec2 pos = m_pos;
  ForEach(m_listeners, m_listeners.size(), [&](MouseListener* l) { l->ButtonUp(b, pos); });
}

void MouseManager::Wheel(int32_t delta) {
  // Only the sign of delta is kept, so a delta of 240 and a delta of 1 both give a step of 1.
  const int32_t step = delta > 0 ? 1 : (delta < 0 ? -1 : 0);
  const math::Vec2 pos = m_pos;
  ForEach(m_listeners, m_listeners.size(), [&](MouseListener* l) { l->Wheel(step, pos); });
}

void MouseManager::MouseEnter() {
  const math::Vec2 pos = m_pos;
  ForEach(m_listeners, m_listeners.size(), [&](MouseListener* l) { l->MouseEnter(pos); });
}

void MouseManager::MouseLeave() {
  const math::Vec2 pos = m_pos;
  ForEach(m_listeners, m_listeners.size(), [&](MouseListener* l) { l->MouseLeave(pos); });
}

bool MouseManager::Update(float dt) {
  // The count is taken once, so listeners added by a callback during this Update are first called
  // on the next frame.
  const size_t count = m_listeners.size();

  const float mx = m_pos.x - m_oldPos.x;
  const float my = m_pos.y - m_oldPos.y;
  const float moved = std::sqrt(mx * mx + my * my);
  // Hover fires on every frame once the cursor has stayed still for longer than m_hoverDelay, for
  // example from the eleventh frame at 0.02 s per frame.
  if (moved < 0.001f) {
    m_hoverTime += dt;
    if (m_hoverTime > m_hoverDelay) {
      const math::Vec2 pos = m_pos;
      ForEach(m_listeners, count, [&](MouseListener* l) { l->Hover(pos); });
    }
  } else {
    m_hoverTime = 0.0f;
    // Drag is sent only on frames where the cursor moved, and only after the threshold check below
    // has set m_dragging on an earlier frame.
    if (m_dragging) {
      const math::Vec2 start = m_dragStart, pos = m_pos;
      ForEach(m_listeners, count, [&](MouseListener* l) { l->Drag(start, pos); });
    }
  }

  for (int32_t i = 0; i < MOUSE_BUTTON_COUNT; ++i) {
    MouseButtonState& b = m_buttons[i];
    // Button presses and releases are flagged as changed only until this point, so listeners see
    // changed set only in the event calls.
    b.changed = 0;
    if (b.down) {
      const math::Vec2 pos = m_pos;
      ForEach(m_listeners, count, [&](MouseListener* l) { l->ButtonHeld(b, pos); });
    }
  }

  const bool leftDown = m_buttons[MOUSE_LEFT].down != 0;
  if (leftDown) {
    if (!m_dragStarted) {
      m_dragStart = m_pos;
      m_dragStarted = 1;
      m_dragging = 0;
    } else if (!m_dragging) {
      const float dx = m_pos.x - m_dragStart.x;
      const float dy = m_pos.y - m_dragStart.y;
      // Distances are compared squared, so no square root is needed; with a threshold of 0.001 the
      // drag starts once the cursor has moved at least 0.001 from where the press was first seen.
      if (dx * dx + dy * dy >= m_dragThreshold * m_dragThreshold) m_dragging = 1;
    }
  } else if (m_dragStarted) {
    if (m_dragging) {
      const math::Vec2 start = m_dragStart, pos = m_pos;
      ForEach(m_listeners, count, [&](MouseListener* l) { l->DragEnd(start, pos); });
    }
    m_dragStarted = 0;
    m_dragging = 0;
  }

  m_oldPos = m_pos;
  return true;
}

math::Vec2 MouseManager::GetPosition() const {
  float x = 0.0f, y = 0.0f;
  // Clamping applies only to the system cursor reading; the m_pos fallback is returned as it was
  // stored.
  if (WindowActive() && CursorNormalised(x, y)) return math::Vec2(Clamp01(x), Clamp01(y));
  return m_pos;
}

void MouseManager::SetPosition(const math::Vec2& pos) {
  if (!WindowActive()) return;
  SetCursorNormalised(Clamp01(pos.x), Clamp01(pos.y));
}

}  // namespace input
