#pragma once
// The dialogue pop-up of a room. This minimal version has no pages: it is done at once.
#include <cstdint>
#include <string>

#include "foundation/math.h"

class ZAVGame;

class ZAVCutscene {
 public:
  ZAVCutscene(const std::string& storyName, ZAVGame* world) : m_StoryName(storyName), m_pWorld(world) {}
  virtual ~ZAVCutscene() = default;
  virtual void MouseButtonPressed(int32_t, const math::Vec2&) {}

  void Update(float) {}
  bool IsDone() const { return true; }
  void RunEndScripts() {}
  void BringToFront() {}

  std::string m_StoryName;
  ZAVGame* m_pWorld;
};
