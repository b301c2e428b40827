/*
 * Plays the combination close-up under a light layer: the constructor builds a 1300 by 1300 layer
 * with three lights, Update draws them offset by the pointer until closing, and Render only
 * composites the layer, skipping the base drawing.
 */
#include "minigame/zav_minigame_experiment.h"

#include "minigame/zav_minigame_world.h"

ZAVMinigameExperiment::ZAVMinigameExperiment(ZAVMinigameWorld* world, const std::string& panelName, int32_t number)
    : ZAVMinigameCombinationBase(world, panelName, number) {
  m_Light.Create(1300, 1300, 32);
  for (vfx::Light*& light : m_pLights)
    light = m_Light.AddLight("count/light.png", math::Vec2(0.0f, 0.0f), 0xFFFFFFFFu, true);
}

ZAVMinigameExperiment::~ZAVMinigameExperiment() = default;

void ZAVMinigameExperiment::Update(float dt) {
  // The base's update only: no hover test, no cursor choice, no note timers.
  ZAVMinigameBase::Update(dt);
  if (!m_bClosing) m_Light.RenderLights(math::Vec2(0.0f, 0.0f) - m_Cursor, 1.0f);
}

void ZAVMinigameExperiment::Render(const math::Vec2&, const math::Vec2&) { m_Light.Composite(); }
