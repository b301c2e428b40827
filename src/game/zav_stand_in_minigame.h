#pragma once
// A stand-in minigame for the kind "experiment" until the real one exists: its panel asks for
// one click on it, which solves it.
#include <string>

#include "minigame/zav_minigame_base.h"

class ZAVStandInMinigame : public ZAVMinigameBase {
 public:
  static constexpr const char* kPanelName = "standin";

  ZAVStandInMinigame(ZAVMinigameWorld* world, int32_t number) : ZAVMinigameBase(world, kPanelName, number) {}
  void StartLevel() override {}
  // A left release on the panel solves it.
  void OnMouseUp(int32_t button, const math::Vec2& position) override;
};

// Installs the stand-in as the builder of the kind "experiment".
void RegisterStandInMinigame();
