/*
 * Implements a horizontal slider and a vertical subclass that differ only in the axis fixed at
 * construction. Shared helpers load, save and draw the icon held in state image slot 5. Another
 * helper turns a pointer position into a value clamped to 0..1. Drag, drag-end and hold input set
 * the value from the pointer, fire the change event, and then pass the event to the children.
 * UIVerSlider overrides Clone so that a copy is built with the vertical axis.
 */
#include "ui/ui_slider.h"

#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

namespace {

constexpr int32_t kIcon = SliderData::kIconImage;

// Load, Tick and SaveExtra are one behaviour for both slider kinds.
void LoadSlider(UIWidget& w, SliderData& data, const script::LuaObject& table) {
  const std::string icon = script::GetString(table, "SliderIcon", "");
  // Values in the file outside 0..1 are clamped.
  data.m_Value = Clamp01(script::GetFloat(table, "SliderValue", 0.0f));
  UISprite& sprite = w.GetStateImage(kIcon);
  if (!icon.empty()) {
    sprite.Create(icon, w.m_UV1, w.m_UV2, false);
    sprite.Update(0.0f);
  }
  // The icon size comes from the sprite's own size, or zero when no icon is loaded; the saved
  // SliderSize key is not read here.
  data.m_IconSize = sprite.IsLoaded() ? sprite.m_Size : math::Vec2(0.0f, 0.0f);
}

void SaveSlider(UIWidget& w, const SliderData& data, WriteLua& writer) {
  writer.WriteFloat("SliderValue", data.m_Value);
  writer.WriteVec2("SliderSize", data.m_IconSize);
  UISprite& sprite = w.GetStateImage(kIcon);
  if (sprite.IsLoaded()) writer.WriteString("SliderIcon", sprite.GetImageName());
}

void RenderIcon(UIWidget& w, const SliderData& data, bool vertical) {
  const math::Vec2& p = w.GetPosition();
  const math::Vec2& s = w.GetSize();
  const math::Vec2& i = data.m_IconSize;
  // The icon is centred on the value point along the axis and centred across it. Position x 0.2,
  // width 0.5, value 0.4 and icon width 0.04 put it at x 0.38.
  math::Vec2 at = vertical ? math::Vec2(p.x + (s.x - i.x) / 2.0f, p.y + data.m_Value * s.y - i.y / 2.0f)
                           : math::Vec2(p.x + data.m_Value * s.x - i.x / 2.0f, p.y + (s.y - i.y) / 2.0f);
  UISprite& sprite = w.GetStateImage(kIcon);
  sprite.SetPlacement(at, i, 0.0f, w.GetColor());
  sprite.Render();
}

// The value along the axis at the point.
float ValueAt(const UIWidget& w, const math::Vec2& point, bool vertical) {
  const math::Vec2& p = w.GetPosition();
  const math::Vec2& s = w.GetSize();
  // On a zero-sized widget this divides by zero: a pointer on the edge gives NaN and clamps to 0,
  // and one beyond it gives infinity and clamps to 1.
  return vertical ? Clamp01((point.y - p.y) / s.y) : Clamp01((point.x - p.x) / s.x);
}

}  // namespace

UISlider::UISlider(UIWidget* parent, const std::string& name) : UISlider(parent, name, KIND_SLIDER, false) {}

UISlider::UISlider(UIWidget* parent, const std::string& name, int32_t kind, bool vertical)
    : UIWidget(parent, name), m_bVertical(vertical) {
  // Kind and axis are fixed only here, so each clone must be built by the constructor of its own
  // class.
  m_Kind = kind;
}

UISlider::~UISlider() = default;

bool UISlider::Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) {
  UIWidget::Create(name, position, size);
  return true;
}

bool UISlider::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  LoadSlider(*this, m_Data, table);
  return true;
}

bool UISlider::Tick(float dt) {
  // The icon animation advances before the base widget ticks.
  m_StateImages[kIcon].Update(dt);
  UIWidget::Tick(dt);
  return true;
}

bool UISlider::Render(bool force) {
  // When the base widget draws nothing, the icon is skipped too.
  if (!UIWidget::Render(force)) return false;
  RenderIcon(*this, m_Data, m_bVertical);
  return true;
}

UIWidget* UISlider::Clone() { return FillClone(new UISlider(m_pParent, NextCloneName())); }

UIWidget* UISlider::FillClone(UISlider* clone) {
  CopyInto(clone);
  clone->m_Data = m_Data;
  return clone;
}

bool UISlider::SaveExtra(WriteLua& writer) {
  SaveSlider(*this, m_Data, writer);
  return true;
}

void UISlider::SetSlider(float value) { m_Data.m_Value = Clamp01(value); }

// The input slots: the tested point must hit the slider; the value follows the pointer,
// "slider_change" fires (and "lmb_release" after a drag), then the children are offered the
// same event.
bool UISlider::OnDrag(const math::Vec2& pressPoint, const math::Vec2& point) {
  // Only the press point is hit-tested, so a drag that starts on the slider keeps updating the
  // value outside it, clamped at the ends.
  if (!m_bActive || !m_bVisible || !HitTest(pressPoint)) return false;
  m_Data.m_Value = ValueAt(*this, point, m_bVertical);
  FireEvent(EVENT_SLIDER_CHANGE);
  for (UIWidget* child : Snapshot())
    if (child->OnDrag(pressPoint, point)) return true;
  // The slider never reports the event as handled itself; only a child's true is returned.
  return false;
}

bool UISlider::OnDragEnd(const math::Vec2& pressPoint, const math::Vec2& endPoint, UIWidget* dragged) {
  if (!m_bActive || !m_bVisible || !HitTest(pressPoint)) return false;
  m_Data.m_Value = ValueAt(*this, endPoint, m_bVertical);
  FireEvent(EVENT_SLIDER_CHANGE);
  FireEvent(EVENT_LMB_RELEASE);
  for (UIWidget* child : Snapshot())
    if (child->OnDragEnd(pressPoint, endPoint, dragged)) return true;
  return false;
}

bool UISlider::OnHold(const math::Vec2& point, int32_t button) {
  // A hold tests the held point itself, so holding outside the slider changes nothing.
  if (!m_bActive || !m_bVisible || !HitTest(point)) return false;
  m_Data.m_Value = ValueAt(*this, point, m_bVertical);
  FireEvent(EVENT_SLIDER_CHANGE);
  for (UIWidget* child : Snapshot())
    if (child->OnHold(point, button)) return true;
  return false;
}

UIVerSlider::UIVerSlider(UIWidget* parent, const std::string& name)
    : UISlider(parent, name, KIND_VERSLIDER, true) {}

// Built as a UIVerSlider so that the copy keeps the vertical kind and axis.
UIWidget* UIVerSlider::Clone() { return FillClone(new UIVerSlider(m_pParent, NextCloneName())); }

void UISlider::RegisterLua(lua_State* L) {
  lua::Class<UISlider>(L, "SliderWidget")
      .Base<UIWidget>()
      .Method("GetSlider", &UISlider::GetSlider)
      .Method("SetSlider", &UISlider::SetSlider);
}

void UIVerSlider::RegisterLua(lua_State* L) {
  // Adds SetSliderSize to the inherited SliderWidget methods, which do not include it.
  lua::Class<UIVerSlider>(L, "VerSliderWidget")
      .Base<UISlider>()
      .Method("SetSliderSize", &UIVerSlider::SetSliderSize);
}

}  // namespace ui
