/*
 * Implements a choice list whose options are text boxes owned in m_Options. Load builds them from
 * the Lua array "Options" and places the drop button. Render draws the button and, when the list
 * is open, a background and one row per option below the widget. OnRelease either picks an option,
 * toggles the list, or passes the release to children. Select is where the selection, the shown
 * text, the manager's capture and the selected event change together.
 */
#include "ui/ui_dropdown.h"

#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "foundation/write_lua.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

namespace {

bool Inside(const math::Vec2& p, const math::Vec2& pos, const math::Vec2& size) {
  // Points on the edges count as inside.
  return pos.x <= p.x && p.x <= pos.x + size.x && pos.y <= p.y && p.y <= pos.y + size.y;
}

}  // namespace

UIDropDown::UIDropDown(UIWidget* parent, const std::string& name) : UIWidget(parent, name) { m_Kind = KIND_DROPDOWN; }

UIDropDown::~UIDropDown() = default;

bool UIDropDown::Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) {
  return UIWidget::Create(name, position, size);
}

bool UIDropDown::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  const script::LuaObject options = script::GetField(table, "Options");
  const int32_t count = options.GetLength();
  for (int32_t i = 1; i <= count; ++i) {
    const script::LuaObject option = options.GetByIndex(i);
    // Entries that are not strings are skipped, so later options shift to lower indexes.
    if (option.IsString()) AddOption(option.GetString());
  }
  m_bCoversCompletely = script::GetBool(table, "CoversCompletely", false);
  const std::string button = script::GetString(table, "DropButton", "");
  const std::string background = script::GetString(table, "DropBG", "");
  if (!button.empty()) {
    m_StateImages[kButtonImage].Create(button, m_UV1, m_UV2, false);
    m_StateImages[kButtonImage].Update(0.0f);
  }
  // With a button image, the button is a square as tall as the widget at its right end; without
  // one, the whole widget acts as the button.
  if (m_StateImages[kButtonImage].IsLoaded()) {
    m_ButtonPos = math::Vec2(m_Position.x + m_Size.x - m_Size.y, m_Position.y);
    m_ButtonSize = math::Vec2(m_Size.y, m_Size.y);
  } else {
    m_ButtonPos = m_Position;
    m_ButtonSize = m_Size;
  }
  if (!background.empty()) {
    m_StateImages[kListImage].Create(background, m_UV1, m_UV2, false);
    m_StateImages[kListImage].Update(0.0f);
  }
  return true;
}

bool UIDropDown::Tick(float dt) {
  m_StateImages[kButtonImage].Update(dt);
  m_StateImages[kListImage].Update(dt);
  UIWidget::Tick(dt);
  return true;
}

bool UIDropDown::Render(bool force) {
  if (!UIWidget::Render(force)) return false;
  UISprite& button = m_StateImages[kButtonImage];
  button.SetPlacement(m_ButtonPos, m_ButtonSize, 0.0f, m_Color);
  button.Render();
  if (m_bOpen) {
    const float n = float(m_Options.size());
    UISprite& list = m_StateImages[kListImage];
    // The background spans one widget height per option, starting just below the widget.
    list.SetPlacement(math::Vec2(m_Position.x, m_Position.y + m_Size.y), math::Vec2(m_Size.x, m_Size.y * n), 0.0f,
                      m_Color);
    list.Render();
    for (size_t i = 0; i < m_Options.size(); ++i) {
      UITextBox& box = *m_Options[i];
      // Option i sits at row i + 1, indented by 5% of the width. SetRect here also sets the
      // m_TextPos that OnRelease tests, so hits follow the last rendered layout.
      box.SetRect(math::Vec2(m_Position.x + 0.05f * m_Size.x, m_Position.y + float(i + 1) * m_Size.y), m_Size);
      box.Render();
    }
  }
  return true;
}

bool UIDropDown::HitTest(const math::Vec2& point) {
  if (!m_bOpen) return UIWidget::HitTest(point);
  const float n = float(m_Options.size());
  // While open, the hit area grows by one row per option; e.g. 3 options give a rectangle 4 widget
  // heights tall.
  return Inside(point, m_Position, math::Vec2(m_Size.x, m_Size.y * (n + 1.0f)));
}

bool UIDropDown::OnRelease(const math::Vec2& point, int32_t button) {
  if (!m_bActive || !m_bVisible || !HitTest(point)) return false;
  if (m_bOpen)
    for (size_t i = 0; i < m_Options.size(); ++i)
      if (Inside(point, m_Options[i]->m_TextPos, m_Size)) {
        m_bOpen = false;
        Select(int32_t(i), true);
        return true;
      }
  // With m_bCoversCompletely, a release anywhere on the widget's row, widened by the button width,
  // also toggles the list.
  const bool onRow = m_bCoversCompletely &&
                     Inside(point, m_Position, math::Vec2(m_Size.x + m_ButtonSize.x, m_ButtonSize.y));
  if (Inside(point, m_ButtonPos, m_ButtonSize) || onRow) {
    if (!m_bOpen) {
      // Opening takes the mouse capture and brings the widget to the front.
      m_pUIManager->SetCapture(this);
      m_pUIManager->PushPanelToFront(this);
    }
    m_bOpen = !m_bOpen;
    return true;
  }
  for (UIWidget* child : Snapshot())
    if (child->OnRelease(point, button)) return true;
  return false;
}

bool UIDropDown::OnHold(const math::Vec2& point, int32_t) {
  // Any press inside the hit area, including the open list, is claimed without further action.
  return m_bActive && m_bVisible && HitTest(point);
}

void UIDropDown::SetPosition(const math::Vec2& position) {
  // Moves the button by the change in relative position; this must run before the base call
  // updates that position.
  m_ButtonPos += position - GetRelativePosition();
  UIWidget::SetPosition(position);
}

bool UIDropDown::HasImage() { return m_StateImages[kListImage].IsLoaded(); }

void UIDropDown::SetText(const std::string& text) {
  // When m_bCoversCompletely is set, text changes are ignored, so selecting an option never
  // replaces the widget's own text.
  if (!m_bCoversCompletely) UIWidget::SetText(text);
}

void UIDropDown::SetTextW(const std::u16string& text) {
  if (!m_bCoversCompletely) UIWidget::SetTextW(text);
}

void UIDropDown::ResetText() {
  UIWidget::ResetText();
  for (auto& box : m_Options) box->ApplyText();
}

void UIDropDown::RefreshFont() {
  UIWidget::RefreshFont();
  for (auto& box : m_Options) box->SetFont(box->m_FontName);
}

UIWidget* UIDropDown::Clone() {
  auto* clone = new UIDropDown(m_pParent, NextCloneName());
  CopyInto(clone);
  // The selection is copied before the options are re-added, so AddOption on the clone keeps it
  // instead of picking option 0.
  clone->m_Selected = m_Selected;
  clone->m_bOpen = m_bOpen;
  clone->m_ButtonPos = m_ButtonPos;
  clone->m_ButtonSize = m_ButtonSize;
  for (const auto& box : m_Options) clone->AddOption(lang::WideToUtf8(box->GetSourceText()));
  return clone;
}

bool UIDropDown::SaveExtra(WriteLua& w) {
  if (m_StateImages[kButtonImage].IsLoaded()) w.WriteString("DropButton", m_StateImages[kButtonImage].GetImageName());
  if (m_StateImages[kListImage].IsLoaded()) w.WriteString("DropBG", m_StateImages[kListImage].GetImageName());
  w.WriteInt("CoversCompletely", m_bCoversCompletely ? 1 : 0);
  w.BeginTable("Options");
  for (const auto& box : m_Options)
    w.PrintIndented("\"%s\",", WriteLua::Escape(lang::WideToUtf8(box->GetSourceText())).c_str());
  w.EndTable(true);
  return true;
}

std::string UIDropDown::GetSelectedText() const {
  // An index outside the options, including -1 after Clear, yields an empty string.
  return Names(m_Selected) ? lang::WideToUtf8(m_Options[size_t(m_Selected)]->GetText()) : std::string();
}

std::string UIDropDown::GetOriginalSelectedText() const {
  return Names(m_Selected) ? lang::WideToUtf8(m_Options[size_t(m_Selected)]->GetSourceText()) : std::string();
}

void UIDropDown::SetCurrentOptionFromText(const std::string& text) {
  const std::u16string wide = lang::Utf8ToWide(text);
  for (size_t i = 0; i < m_Options.size(); ++i)
    if (m_Options[i]->GetSourceText() == wide) {
      Select(int32_t(i), false);
      return;
    }
}

bool UIDropDown::AddOption(const std::string& text) {
  auto box = std::make_unique<UITextBox>();
  box->SetFont(m_TextBox.m_FontName);
  box->m_Color = m_TextBox.m_Color;
  box->m_HJust = 1;
  box->m_VJust = 0;
  box->SetText(lang::Utf8ToWide(text));
  // The first option added while nothing is selected becomes the selection, and its text is shown.
  if (m_Selected < 0) {
    m_Selected = 0;
    SetTextW(box->GetText());
  }
  m_Options.push_back(std::move(box));
  return true;
}

void UIDropDown::Clear() {
  m_Options.clear();
  // The widget's shown text is left unchanged.
  m_Selected = -1;
}

void UIDropDown::Select(int32_t index, bool fire) {
  m_Selected = index;
  // The index is stored even when out of range, and in that case the text is left as it was.
  if (Names(index) && !m_bCoversCompletely) SetTextW(m_Options[size_t(index)]->GetText());
  // Releases the capture that opening the list took.
  if (m_pUIManager->GetCapture() == this) m_pUIManager->SetCapture(nullptr);
  if (fire) FireEvent(EVENT_SELECTED);
}

void UIDropDown::RegisterLua(lua_State* L) {
  lua::Class<UIDropDown>(L, "DropDownWidget")
      .Base<UIWidget>()
      .Method("GetSelected", &UIDropDown::GetSelected)
      .Method("GetSelectedText", &UIDropDown::GetSelectedText)
      .Method("GetOriginalSelectedText", &UIDropDown::GetOriginalSelectedText)
      .Method("SetCurrentOptionFromText", &UIDropDown::SetCurrentOptionFromText)
      .Method("SetCurrentOption", &UIDropDown::SetCurrentOption)
      .Method("IsOpen", &UIDropDown::IsOpen)
      .Method("SetOpen", &UIDropDown::SetOpen)
      .Method("AddOption", &UIDropDown::AddOption)
      .Method("Clear", &UIDropDown::Clear);
}

}  // namespace ui
