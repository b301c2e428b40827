/*
 * Installs a builder that gives the kind "experiment" a ZAVStandInMinigame, which one left release
 * on its panel solves.
 */
#include "game/zav_stand_in_minigame.h"

#include "minigame/minigame_factory.h"
#include "ui/ui_widget.h"

namespace {

ZAVMinigameBase* BuildStandIn(ZAVMinigameWorld* world, const std::string&, const std::string&, int32_t number) {
  return new ZAVStandInMinigame(world, number);
}

}  // namespace

void ZAVStandInMinigame::OnMouseUp(int32_t button, const math::Vec2& position) {
  ZAVMinigameBase::OnMouseUp(button, position);
  // The base class handles the release first; a game that is closing or blocks input ignores it,
  // and without a panel any left release counts.
  if (button == 0 && !m_bClosing && m_bInputAllowed && (!m_pPanel || m_pPanel->HitTest(position))) OnSolved();
}

void RegisterStandInMinigame() {
  CreateMinigame("", nullptr);  // the kinds' own builders first: the stand-in then replaces the experiment's
  minigame::SetKindBuilder(minigame::FindKind("experiment"), &BuildStandIn);
}
