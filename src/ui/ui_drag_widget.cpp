/*
 * Drags a widget with the left mouse button. OnClick on a handle starts a drag by storing the
 * moved widget and the grab offset in one file-wide record. Each handle's Tick then moves that
 * widget while the button is held and ends the drag on release. The record holds a counted
 * liveness token, so a destroyed widget reads as no drag.
 */
#include "ui/ui_drag_widget.h"

#include <algorithm>

#include "foundation/console.h"
#include "foundation/mouse_manager.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

namespace {

// The running drag. The moved widget is held through its liveness token, so a drag whose
// widget died reads as ended.
struct RunningDrag {
  UIWidget* moved = nullptr;
  lua::WeakToken* life = nullptr;
  math::Vec2 grab;
};
RunningDrag g_drag;

void EndDrag() {
  if (g_drag.life) lua::Release(g_drag.life);
  g_drag = RunningDrag();
}

UIWidget* Dragged() {
  // A drag whose widget has died is ended here, so callers get null instead of a dead pointer.
  if (g_drag.moved && !g_drag.life->alive) EndDrag();
  return g_drag.moved;
}

void StartDrag(UIWidget* moved, const math::Vec2& grab) {
  // Ending first releases any earlier token, so at most one is referenced.
  EndDrag();
  g_drag.moved = moved;
  g_drag.life = moved->GetWeakToken();
  lua::AddRef(g_drag.life);
  g_drag.grab = grab;
}

void RunScript(const std::string& text) {
  if (!text.empty()) console::Console::GetInstance().Do(text);
}

}  // namespace

UIDragWidget::UIDragWidget(UIWidget* parent, const std::string& name) : UIWidget(parent, name) {
  m_Kind = KIND_DRAG;
}

UIDragWidget::~UIDragWidget() {
  if (Dragged() == this) EndDrag();
}

UIWidget* UIDragWidget::GetDraggedWidget() { return Dragged(); }

bool UIDragWidget::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  m_StartScript = script::GetString(table, "StartDragScript", "");
  m_EndScript = script::GetString(table, "EndDragScript", "");
  m_bDoNotPushToFront = script::GetBool(table, "DoNotPushToFront", false);
  m_bCanDrag = false;
  return true;
}

void UIDragWidget::FindReferences() {
  m_bFindReferences = false;
  m_pTop = this;
  while (m_pTop->GetParent()) m_pTop = m_pTop->GetParent();
  // A handle directly under the root, or with no parent, moves itself; otherwise it moves its
  // parent group.
  m_pMoved = (m_pParent && m_pParent != m_pTop) ? m_pParent : this;
}

bool UIDragWidget::OnClick(const math::Vec2& point, int32_t button) {
  const bool taken = UIWidget::OnHold(point, button);
  // No drag starts before the first Tick has run FindReferences, while another drag runs, for
  // buttons other than 0, or outside the handle.
  if (m_bFindReferences || Dragged() || button != 0 || !HitTest(point)) return taken;
  StartDrag(m_pMoved, point - m_pMoved->GetPosition());
  if (!m_bDoNotPushToFront) m_pUIManager->PushPanelToFront(m_pTop);
  RunScript(m_StartScript);
  return taken;
}

bool UIDragWidget::Tick(float dt) {
  if (m_bFindReferences) FindReferences();
  if (!UIWidget::Tick(dt)) return false;
  input::MouseManager& mouse = input::MouseManager::GetInstance();
  const math::Vec2 pointer = mouse.GetPosition();
  const bool held = mouse.IsButtonDown(input::MOUSE_LEFT);
  UIWidget* dragged = Dragged();
  if (dragged && dragged == m_pMoved) {
    if (held) {
      const math::Vec2 size = m_pMoved->GetSize();
      math::Vec2 to = pointer - g_drag.grab;
      // Keeps the widget between 0 and 1 minus its size. For example, width 0.3, pointer 0.9 and
      // grab 0.1 give 0.8, which is clamped to 0.7; a widget wider than 1 is pinned at 0.
      to.x = std::clamp(to.x, 0.0f, std::max(0.0f, 1.0f - size.x));
      to.y = std::clamp(to.y, 0.0f, std::max(0.0f, 1.0f - size.y));
      m_pMoved->SetPositionRelativeToParent(to);
    } else {
      EndDrag();
      RunScript(m_EndScript);
    }
  } else if (dragged && !held) {
    // A handle that is not moving the dragged widget still ends the drag once the button is up,
    // but runs no end script.
    EndDrag();
  }
  return true;
}

UIWidget* UIDragWidget::Clone() {
  auto* clone = new UIDragWidget(m_pParent, NextCloneName());
  CopyInto(clone);
  clone->m_StartScript = m_StartScript;
  clone->m_EndScript = m_EndScript;
  clone->m_bDoNotPushToFront = m_bDoNotPushToFront;
  return clone;
}

bool UIDragWidget::SaveExtra(WriteLua& writer) {
  if (!m_StartScript.empty()) writer.WriteString("StartDragScript", m_StartScript);
  if (!m_EndScript.empty()) writer.WriteString("EndDragScript", m_EndScript);
  if (m_bDoNotPushToFront) writer.WriteInt("DoNotPushToFront", 1);
  return true;
}

}  // namespace ui
