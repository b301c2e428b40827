#pragma once
// Calls on particle effects and background scenes that their classes may not offer in every
// build of the scene layer: where an operation is missing the call does nothing.
#include <string>

#include "foundation/math.h"

namespace zav {

// The effect's timed emission step over a box (position, size).
template <class Effect>
bool Emit(Effect* effect, float dt, const math::Vec2& pos, const math::Vec2& size) {
  if constexpr (requires(Effect* e) { e->Emit(dt, pos, size); }) {
    return effect && effect->Emit(dt, pos, size);
  } else {
    return false;
  }
}

// Closes the scene's editor and restarts its elements.
template <class Scene>
void ResetScene(Scene* scene) {
  if constexpr (requires(Scene* s) { s->Reset(); }) {
    if (scene) scene->Reset();
  }
}

// Writes the scene to its file; false where scenes cannot be saved.
template <class Scene>
bool SaveScene(Scene* scene, const std::string& path) {
  if constexpr (requires(Scene* s) { s->Save(path); }) {
    return scene && scene->Save(path);
  } else {
    return false;
  }
}

}  // namespace zav
