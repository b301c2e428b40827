/*
 * Loads, ticks, draws and saves a check box that shows one of two state images and flips its state
 * when a mouse release lands on it. Load reads the initial state and image names, Render picks the
 * image by m_bChecked, and OnRelease toggles the state before offering the release to children.
 */
#include "ui/ui_checkbox.h"

#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

UICheckBox::UICheckBox(UIWidget* parent, const std::string& name) : UIWidget(parent, name) {
  m_Kind = KIND_CHECKBOX;
}

UICheckBox::~UICheckBox() = default;

bool UICheckBox::Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) {
  UIWidget::Create(name, position, size);
  return true;
}

bool UICheckBox::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  m_bChecked = script::GetBool(table, "IsChecked", false);
  const std::string unchecked = script::GetString(table, "UncheckedImg", "");
  const std::string checked = script::GetString(table, "CheckedImg", "");
  const math::Vec2 uv1(0.0f, 0.0f), uv2(1.0f, 1.0f);
  if (!checked.empty()) m_StateImages[kCheckedImage].Create(checked, uv1, uv2, false);
  if (!unchecked.empty()) m_StateImages[kUncheckedImage].Create(unchecked, uv1, uv2, false);
  return true;
}

bool UICheckBox::Tick(float dt) {
  UIWidget::Tick(dt);
  m_StateImages[kUncheckedImage].Update(dt);
  m_StateImages[kCheckedImage].Update(dt);
  return true;
}

bool UICheckBox::Render(bool force) {
  // Render skips the base Render and checks visibility itself: unless forced, a hidden box, or the
  // one the UI manager is dragging, draws nothing.
  if (!force && (!m_bVisible || GetUIMan().GetDragTarget() == this)) return false;
  m_bHovered = false;
  GetUIMan().CountDrawn();
  UISprite& image = m_StateImages[m_bChecked ? kCheckedImage : kUncheckedImage];
  image.SetPlacement(m_Position, m_Size, m_Rotation, m_Color);
  image.Render();
  for (UIWidget* child : Snapshot()) child->Render(false);
  return true;
}

bool UICheckBox::OnRelease(const math::Vec2& point, int32_t button) {
  if (!m_bActive || !m_bVisible || !HitTest(point)) return false;
  // The state flips before children see the release, so a child that takes it still leaves the box
  // toggled, but then no release event fires.
  m_bChecked = !m_bChecked;
  PlayUISound("button_press");
  for (UIWidget* child : Snapshot())
    if (child->OnRelease(point, button)) return true;
  FireEvent(EVENT_LMB_RELEASE);
  // The release is reported as not taken, even after a toggle.
  return false;
}

UIWidget* UICheckBox::Clone() {
  auto* clone = new UICheckBox(m_pParent, NextCloneName());
  CopyInto(clone);
  clone->m_bChecked = m_bChecked;
  return clone;
}

bool UICheckBox::SaveExtra(WriteLua& writer) {
  // Saved as 1 or 0 under the key that Load reads with GetBool.
  writer.WriteInt("IsChecked", m_bChecked ? 1 : 0);
  writer.WriteString("UncheckedImg", m_StateImages[kUncheckedImage].GetImageName());
  writer.WriteString("CheckedImg", m_StateImages[kCheckedImage].GetImageName());
  return true;
}

void UICheckBox::RegisterLua(lua_State* L) {
  lua::Class<UICheckBox>(L, "CheckBoxWidget")
      .Base<UIWidget>()
      .Method("IsChecked", &UICheckBox::IsChecked)
      .Method("SetChecked", &UICheckBox::SetChecked);
}

}  // namespace ui
