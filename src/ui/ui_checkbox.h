/*
 * Declares the check box widget, whose checked and unchecked images sit in the inherited
 * state-image slots 7 and 8, with its state readable and settable from Lua.
 */
#pragma once
// A two-state box toggled by a mouse release.
#include <cstdint>
#include <string>

#include "ui/ui_widget.h"

struct lua_State;

namespace ui {

class UICheckBox : public UIWidget {
 public:
  static constexpr int32_t kCheckedImage = 7;
  static constexpr int32_t kUncheckedImage = 8;

  UICheckBox(UIWidget* parent, const std::string& name);
  ~UICheckBox() override;

  bool Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) override;
  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;
  bool OnRelease(const math::Vec2& point, int32_t button) override;
  UIWidget* Clone() override;
  bool SaveExtra(WriteLua& writer) override;

  bool IsChecked() const { return m_bChecked; }
  void SetChecked(bool checked) { m_bChecked = checked; }

  // The class "CheckBoxWidget".
  static void RegisterLua(lua_State* L);

  // This field is public and is set directly by SetChecked, which plays no sound and fires no
  // event.
  bool m_bChecked = false;
};

}  // namespace ui
