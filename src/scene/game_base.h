#pragma once
// The interface an in-game editor uses to drive the object it edits: saving and loading, the
// closing hook, and the raw mouse and key events the object forwards to its open editor.
#include <cstdint>
#include <string>

#include "foundation/math.h"

namespace input {
struct MouseButtonState;
struct KeyState;
}  // namespace input

namespace editor {

class GameBase {
 public:
  virtual ~GameBase() = default;

  virtual bool Save(const std::string& path) = 0;
  virtual bool Load(const std::string& path) = 0;
  // Asked before the editor loads a file into the object.
  virtual bool BeforeLoad() { return true; }
  // Closes the object's editor.
  virtual void Reset() = 0;
  virtual void OnMouseDown(const input::MouseButtonState& button, const math::Vec2& pos) = 0;
  virtual void OnMouseUp(const input::MouseButtonState& button, const math::Vec2& pos) = 0;
  virtual void OnMouseMove(const math::Vec2& oldPos, const math::Vec2& newPos) = 0;
  virtual void OnMouseWheel(int32_t step, const math::Vec2& pos) = 0;
  virtual void OnKeyDown(const input::KeyState& key) = 0;
  virtual void OnKeyHeld(const input::KeyState& key) = 0;
};

}  // namespace editor
