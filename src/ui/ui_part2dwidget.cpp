/*
 * Hosts a particle effect owned by the widget and spawns its particles at random points inside the
 * widget's rectangle. Load and SetPartFile create the effect from a named file. Tick moves the
 * effect's origin to the widget, spawns by each group's rate unless paused, and then advances the
 * effect. The effect is drawn either in Render before the children or, with ForceOnTop, in
 * RenderTip instead. Lua scripts reach the same calls through the "Part2DWidget" class.
 */
#include "ui/ui_part2dwidget.h"

#include <cmath>

#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "platform/lua/bind.h"
#include "scene/part2d.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

UIPart2DWidget::UIPart2DWidget(UIWidget* parent, const std::string& name) : UIWidget(parent, name) {
  m_Kind = KIND_PART2D;
}

UIPart2DWidget::~UIPart2DWidget() = default;

bool UIPart2DWidget::Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) {
  return UIWidget::Create(name, position, size);
}

bool UIPart2DWidget::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  const std::string file = script::GetString(table, "Partsys", "");
  m_bForceOnTop = script::GetBool(table, "ForceOnTop", false);
  SetPartFile(file);
  return true;
}

void UIPart2DWidget::SetPartFile(const std::string& name) {
  // Calling again with the name already loaded keeps the running effect and its live particles
  // instead of reloading.
  if (m_pEffect && m_pEffect->GetName() == name) {
    LOG_WARNING << "Trying to re-set the file. Reset instead?";
    return;
  }
  // The old effect is dropped even when the new name is empty, which leaves the widget with none.
  m_pEffect.reset();
  if (name.empty()) return;
  m_pEffect = std::make_unique<part2d::Part2D>();
  m_pEffect->Load(name);
}

void UIPart2DWidget::SavePartFile(const std::string& name) {
  if (m_pEffect) m_pEffect->Save(name);
}

void UIPart2DWidget::TriggerParticles(int32_t count) {
  // Only group 0 receives triggered particles, and a count of zero or less spawns nothing.
  if (!m_pEffect || m_pEffect->GroupC() == 0) return;
  part2d::PartGroup* first = m_pEffect->GetGroup(0);
  math::Random& rnd = math::Random::GetInstance();
  for (int32_t i = 0; i < count; ++i) first->SpawnParticle(rnd.RandVec2InBox(m_Position, m_Position + m_Size));
}

void UIPart2DWidget::ClearParticles() {
  if (m_pEffect) m_pEffect->ClearParticles();
}

bool UIPart2DWidget::Tick(float dt) {
  UIWidget::Tick(dt);
  if (m_pEffect && !m_bPaused) {
    // The origin follows the widget every tick, so moving the widget carries the effect with it.
    m_pEffect->m_Origin = m_Position;
    math::Random& rnd = math::Random::GetInstance();
    for (int32_t g = 0; g < m_pEffect->GroupC(); ++g) {
      part2d::PartGroup* group = m_pEffect->GetGroup(uint32_t(g));
      // A full group ends the spawning, so a tiny rate cannot spin here; the periods it could
      // not spend are dropped, as spawns into a full group are.
      for (float step = dt; group->ShouldGenerate(step); step = 0.0f) {
        if (!group->SpawnParticle(rnd.RandVec2InBox(m_Position, m_Position + m_Size))) {
          group->m_GenAccum = std::fmod(group->m_GenAccum, group->m_GenRate);
          break;
        }
      }
    }
  }
  // Update also runs while paused: pausing stops only rate spawning, and live particles keep
  // moving.
  if (m_pEffect) m_pEffect->Update(dt);
  return true;
}

void UIPart2DWidget::DrawEffect() {
  // Nothing is drawn until the UI manager has a camera.
  if (m_pEffect && m_pUIManager->GetCamera())
    m_pEffect->Render(math::Vec2(0.0f, 0.0f), 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
}

bool UIPart2DWidget::Render(bool) {
  // A hidden or inactive widget draws neither its effect nor its children.
  if (!m_bVisible || !GetIsActive()) return false;
  // With ForceOnTop the effect is left to RenderTip, but the children are still drawn here.
  if (!m_bForceOnTop) DrawEffect();
  m_pUIManager->CountDrawn();
  for (UIWidget* child : Snapshot()) child->Render(false);
  return true;
}

void UIPart2DWidget::RenderTip() {
  // Without ForceOnTop this also returns before the base tip rendering.
  if (!m_bForceOnTop || !m_bVisible || !GetIsActive()) return;
  DrawEffect();
  UIWidget::RenderTip();
}

UIWidget* UIPart2DWidget::Clone() {
  auto* clone = new UIPart2DWidget(m_pParent, NextCloneName());
  // Adds nothing beyond what CopyInto copies; the effect, pause flag and ForceOnTop are not set
  // here.
  CopyInto(clone);
  return clone;
}

bool UIPart2DWidget::SaveExtra(WriteLua& writer) {
  // ForceOnTop is written only together with an effect, so a widget without one reloads with the
  // default false.
  if (m_pEffect) {
    writer.WriteString("Partsys", m_pEffect->GetName());
    writer.WriteInt("ForceOnTop", m_bForceOnTop ? 1 : 0);
  }
  return true;
}

void UIPart2DWidget::RegisterLua(lua_State* L) {
  // The particle classes are registered before the widget's class.
  part2d::RegisterLuaClasses(L);
  lua::Class<UIPart2DWidget>(L, "Part2DWidget")
      .Base<UIWidget>()
      .Method("SetPartFile", &UIPart2DWidget::SetPartFile)
      .Method("SavePartFile", &UIPart2DWidget::SavePartFile)
      .Method("IsPaused", &UIPart2DWidget::IsPaused)
      .Method("SetPaused", &UIPart2DWidget::SetPaused)
      .Method("GetPartsys", &UIPart2DWidget::GetPartsys)
      .Method("TriggerParticles", &UIPart2DWidget::TriggerParticles)
      .Method("ClearParticles", &UIPart2DWidget::ClearParticles);
}

}  // namespace ui
