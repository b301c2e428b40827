/*
 * Hosts a bone-animated figure inside a UI widget. Load reads the figure name, offset, scale and
 * centring from the panel table and calls SetFigure, which loads the animation and marks the
 * placement dirty. Tick advances the animation unless paused, and marks the placement dirty again
 * when the widget's position or size differs from the values last placed with. Render then runs
 * Place before drawing, so the figure follows layout changes lazily. Clone and SaveExtra carry the
 * same settings, and RegisterLua exposes the getters and setters to scripts.
 */
#include "ui/ui_biped_widget.h"

#include <algorithm>

#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "platform/lua/bind.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

namespace {

bool Differs(const math::Vec2& a, const math::Vec2& b) { return a.x != b.x || a.y != b.y; }

}  // namespace

UIBipedWidget::UIBipedWidget(UIWidget* parent, const std::string& name) : UIWidget(parent, name) {
  m_Kind = KIND_BIPED;
}

UIBipedWidget::~UIBipedWidget() = default;

void UIBipedWidget::SetFigure(const std::string& name) {
  // An empty name leaves the current figure and placement as they are.
  if (name.empty()) return;
  m_Figure.SetAnimation(name, false);
  m_Figure.LoadImages();
  m_bDirty = true;
}

bool UIBipedWidget::Load(const script::LuaObject& table, PanelLoad& load) {
  // The base reads the common widget fields first. Its result is not used, and this method always
  // returns true.
  UIWidget::Load(table, load);
  const std::string name = script::GetString(table, "Biped", "");
  m_Offset = script::GetVec2(table, "BipedOffset", math::Vec2(0.0f, 0.0f));
  m_FigureScale = script::GetFloat(table, "BipedScale", 1.0f);
  m_bCentred = script::GetInt(table, "CenterBiped", 0) != 0;
  SetFigure(name);
  return true;
}

bool UIBipedWidget::Tick(float dt) {
  if (!UIWidget::Tick(dt)) return false;
  if (!m_bPaused) m_Figure.Update(dt);
  // Only compared while shown and clean, so a hidden widget keeps its old placement until it is
  // shown again.
  if (!m_bHidden && !m_bDirty && (Differs(m_Position, m_PlacedPos) || Differs(m_Size, m_PlacedSize))) m_bDirty = true;
  return true;
}

math::Vec2 UIBipedWidget::FigureExtent() const {
  math::Vec2 a, b, lo, hi;
  m_Figure.GetAnimationExtents(a, b);
  m_Figure.GetBounds(lo, hi);
  return math::Vec2(std::max(b.x - a.x, hi.x - lo.x), std::max(b.y - a.y, hi.y - lo.y));
}

void UIBipedWidget::Place() {
  const float x = m_Position.x, y = m_Position.y, w = m_Size.x, h = m_Size.y;
  // A positive scale is used as given. Zero or a negative value takes the smaller extent-to-size
  // ratio, e.g. extent (0.2, 0.4) in a 0.1×0.1 widget gives 2, and stays 1 when the widget has no
  // area.
  if (m_FigureScale > 0.0f) {
    m_Figure.m_Scale = m_FigureScale;
  } else {
    m_Figure.m_Scale = 1.0f;
    if (w > 0.0f && h > 0.0f) {
      const math::Vec2 extent = FigureExtent();
      m_Figure.m_Scale = std::min(extent.x / w, extent.y / h);
    }
  }
  // Not centred: the figure stands at the middle of the bottom edge. Centred: with y 0, h 1 and
  // extent height 0.4, y becomes 0.7. A centred widget with no area keeps its previous position.
  if (!m_bCentred) {
    m_Figure.m_Pos = math::Vec2(x + w / 2.0f, y + h);
  } else if (w > 0.0f && h > 0.0f) {
    m_Figure.m_Pos = math::Vec2(x + w / 2.0f, y + (h + FigureExtent().y) / 2.0f);
  }
  // Storing the layout that was used lets Tick notice later moves or resizes.
  m_PlacedPos = m_Position;
  m_PlacedSize = m_Size;
  m_bDirty = false;
}

bool UIBipedWidget::Render(bool force) {
  if (!UIWidget::Render(force)) return false;
  // A hidden widget neither places nor draws.
  if (m_bHidden) return true;
  if (m_bDirty) Place();
  m_Figure.Render(m_Offset);
  return true;
}

UIWidget* UIBipedWidget::Clone() {
  // SetFigure reloads the animation by name instead of copying the figure, and marks the clone for
  // placement.
  auto* clone = new UIBipedWidget(m_pParent, NextCloneName());
  CopyInto(clone);
  clone->m_Offset = m_Offset;
  clone->m_FigureScale = m_FigureScale;
  clone->m_bCentred = m_bCentred;
  clone->m_bHidden = m_bHidden;
  clone->m_bPaused = m_bPaused;
  clone->SetFigure(m_Figure.m_AnimName);
  return clone;
}

bool UIBipedWidget::SaveExtra(WriteLua& writer) {
  // These keys match the ones Load reads. The hidden and paused flags are not written.
  writer.WriteString("Biped", m_Figure.m_AnimName);
  writer.WriteVec2("BipedOffset", m_Offset);
  writer.WriteFloat("BipedScale", m_FigureScale);
  writer.WriteInt("CenterBiped", m_bCentred ? 1 : 0);
  return true;
}

void UIBipedWidget::RegisterLua(lua_State* L) {
  lua::Class<UIBipedWidget>(L, "BipedWidget")
      .Base<UIWidget>()
      .Method("GetBipedOffset", &UIBipedWidget::GetBipedOffset)
      .Method("SetBipedOffset", &UIBipedWidget::SetBipedOffset)
      .Method("GetBipedScale", &UIBipedWidget::GetBipedScale)
      .Method("SetBipedScale", &UIBipedWidget::SetBipedScale)
      .Method("GetIsCentered", &UIBipedWidget::GetIsCentered)
      .Method("SetIsCentered", &UIBipedWidget::SetIsCentered)
      .Method("GetBipedHidden", &UIBipedWidget::GetBipedHidden)
      .Method("SetBipedHidden", &UIBipedWidget::SetBipedHidden)
      .Method("GetBipedPaused", &UIBipedWidget::GetBipedPaused)
      .Method("SetBipedPaused", &UIBipedWidget::SetBipedPaused);
}

}  // namespace ui
