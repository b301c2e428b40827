#pragma once
// The combination close-up played in the dark: a light layer darkens the screen except where
// its three lights shine, and the lights follow the pointer.
#include <string>

#include "minigame/zav_minigame_combination.h"
#include "scene/light_layer.h"

class ZAVMinigameExperiment : public ZAVMinigameCombinationBase {
 public:
  ZAVMinigameExperiment(ZAVMinigameWorld* world, const std::string& panelName, int32_t number);
  ~ZAVMinigameExperiment() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;

  vfx::LightLayer m_Light;
  vfx::Light* m_pLights[3] = {nullptr, nullptr, nullptr};
};
