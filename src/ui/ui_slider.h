#pragma once
// Sliders: an icon moved along the widget by the mouse, value 0..1 (left to right for
// "slider", top to bottom for "verslider").
#include <cstdint>
#include <string>

#include "ui/ui_widget.h"

struct lua_State;

namespace ui {

// The data and behaviour both slider kinds share.
struct SliderData {
  static constexpr int32_t kIconImage = 5;
  float m_Value = 0.0f;
  math::Vec2 m_IconSize;
};

class UISlider : public UIWidget {
 public:
  UISlider(UIWidget* parent, const std::string& name);
  ~UISlider() override;

  bool Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) override;
  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;
  bool OnDrag(const math::Vec2& pressPoint, const math::Vec2& point) override;
  bool OnDragEnd(const math::Vec2& pressPoint, const math::Vec2& endPoint, UIWidget* dragged) override;
  bool OnHold(const math::Vec2& point, int32_t button) override;
  UIWidget* Clone() override;
  bool SaveExtra(WriteLua& writer) override;

  float GetSlider() const { return m_Data.m_Value; }
  void SetSlider(float value);
  const math::Vec2& GetSliderSize() const { return m_Data.m_IconSize; }
  void SetSliderSize(const math::Vec2& size) { m_Data.m_IconSize = size; }

  // The class "SliderWidget".
  static void RegisterLua(lua_State* L);

  SliderData m_Data;

 protected:
  UISlider(UIWidget* parent, const std::string& name, int32_t kind, bool vertical);
  // Copies the widget and the slider's data into a clone made by Clone.
  UIWidget* FillClone(UISlider* clone);

  bool m_bVertical = false;
};

// "verslider": the same slider along the vertical axis, value 0 at the top.
class UIVerSlider : public UISlider {
 public:
  UIVerSlider(UIWidget* parent, const std::string& name);
  UIWidget* Clone() override;

  // The class "VerSliderWidget".
  static void RegisterLua(lua_State* L);
};

}  // namespace ui
