/*
 * Lays out translated text as word-wrapped lines in fixed-size tables and draws a scrolling window
 * of them. SetTextW translates the text, cuts it to kMaxChars, wraps it to the inner width and
 * keeps m_FirstLine within the new line count. Render draws as many lines from m_FirstLine as fit
 * the inner height, and ScrollUp and ScrollDown move that window one line at a time. UIFlexEffect
 * adds nothing to the plain widget's tick.
 */
#include "ui/ui_multiline.h"

#include <algorithm>

#include "foundation/strman.h"
#include "graphics/graphics.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

UIMultiLine::UIMultiLine(UIWidget* parent, const std::string& name) : UIWidget(parent, name) {
  m_Kind = KIND_MULTILINE;
}

UIMultiLine::~UIMultiLine() = default;

bool UIMultiLine::Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) {
  return UIWidget::Create(name, position, size);
}

bool UIMultiLine::Tick(float dt) {
  UIWidget::Tick(dt);
  return true;
}

math::Vec2 UIMultiLine::InnerBox() const {
  const math::Vec2& border = m_TextBox.m_Border;
  // The border is taken off both sides: width 0.5 with border 0.05 leaves 0.4.
  return math::Vec2(m_Size.x - 2.0f * border.x, m_Size.y - 2.0f * border.y);
}

float UIMultiLine::LineHeight() const { return m_TextBox.m_pFont ? m_TextBox.m_pFont->GetLineHeight() : 0.0f; }

int32_t UIMultiLine::VisibleLines() const {
  const float line = LineHeight();
  // Never below one line: inner height 0.2 with line height 0.05 gives 4, and a missing font gives
  // 1.
  return line > 0.0f ? std::max(1, int32_t(InnerBox().y / line)) : 1;
}

void UIMultiLine::SetTextW(const std::u16string& text) {
  m_Source = text;
  m_Shown = lang::StrMan::GetInstance().GetStringW(text);
  // When the string table gives an empty result, the text is shown as given.
  if (m_Shown.empty()) m_Shown = text;
  // The layout tables hold kMaxChars glyphs.
  if (m_Shown.size() > size_t(Font::kMaxChars)) m_Shown.resize(size_t(Font::kMaxChars));
  m_LineCount = m_CharCount = 0;
  // Wrap width is the inner width scaled by the screen width: 0.4 on a 1280-wide screen wraps at
  // 512.
  if (Font* font = m_TextBox.m_pFont)
    font->WrapText(m_Shown, int32_t(InnerBox().x * float(ScreenMetrics.Width)), m_Lines, m_Glyphs, m_LineCount,
                   m_CharCount);
  m_LineCount = std::clamp(m_LineCount, 0, Font::kMaxLines);
  // A scroll position past the new text goes back to the top.
  if (m_FirstLine >= uint32_t(std::max(m_LineCount, 1))) m_FirstLine = 0;
}

bool UIMultiLine::Render(bool force) {
  if (!UIWidget::Render(force)) return false;
  Font* font = m_TextBox.m_pFont;
  if (!font) return false;
  const uint32_t flags = UIManager::IsLeftAlignForced() ? 0u : 1u;
  const int32_t first = std::min(int32_t(m_FirstLine), m_LineCount);
  const int32_t count = std::min(m_LineCount - first, VisibleLines());
  font->DrawLines(m_Position, InnerBox(), m_Color, m_Lines + first, m_Glyphs, count, flags, true);
  return true;
}

void UIMultiLine::ResetText() {
  SetTextW(m_Source);
  for (UIWidget* child : Snapshot()) child->ResetText();
}

UIWidget* UIMultiLine::Clone() {
  auto* clone = new UIMultiLine(m_pParent, NextCloneName());
  CopyInto(clone);
  clone->m_FirstLine = m_FirstLine;
  // The scroll position is copied before the text is set, so SetTextW keeps it only if it still
  // fits.
  clone->SetTextW(m_TextBox.GetSourceText());
  return clone;
}

void UIMultiLine::ScrollUp() {
  if (m_FirstLine > 0) --m_FirstLine;
}

void UIMultiLine::ScrollDown() {
  if (int32_t(m_FirstLine) + VisibleLines() < m_LineCount) ++m_FirstLine;
}

void UIMultiLine::RegisterLua(lua_State* L) {
  lua::Class<UIMultiLine>(L, "MultiLineWidget")
      .Base<UIWidget>()
      .Method("ScrollUp", &UIMultiLine::ScrollUp)
      .Method("ScrollDown", &UIMultiLine::ScrollDown);
}

UIFlexEffect::UIFlexEffect(UIWidget* parent, const std::string& name) : UIWidget(parent, name) {
  m_Kind = KIND_FLEXEFFECT;
}

UIFlexEffect::~UIFlexEffect() = default;

bool UIFlexEffect::Tick(float dt) {
  UIWidget::Tick(dt);
  return true;
}

}  // namespace ui
