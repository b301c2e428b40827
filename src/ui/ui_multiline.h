#pragma once
// A block of translated text word-wrapped into lines inside the widget, and the flex effect,
// which behaves as a plain widget.
#include <string>

#include "graphics/font.h"
#include "ui/ui_widget.h"

namespace ui {

class UIMultiLine : public UIWidget {
 public:
  UIMultiLine(UIWidget* parent, const std::string& name);
  ~UIMultiLine() override;

  bool Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;
  // Translates the text (a string-table key shows its translation), cuts it to the layout
  // tables and wraps it to the inner width.
  void SetTextW(const std::u16string& text) override;
  void ResetText() override;
  UIWidget* Clone() override;

  void ScrollUp();
  void ScrollDown();

  const std::u16string& GetSourceTextW() const { return m_Source; }
  const std::u16string& GetShownTextW() const { return m_Shown; }
  int32_t GetLineCount() const { return m_LineCount; }
  int32_t GetCharCount() const { return m_CharCount; }
  uint32_t GetFirstLine() const { return m_FirstLine; }
  const Font::TextLine& GetLine(int32_t i) const { return m_Lines[i]; }

  // The class "MultiLineWidget".
  static void RegisterLua(lua_State* L);

 private:
  math::Vec2 InnerBox() const;
  float LineHeight() const;
  int32_t VisibleLines() const;

  std::u16string m_Source;
  std::u16string m_Shown;
  Font::TextLine m_Lines[Font::kMaxLines];
  Font::GlyphData* m_Glyphs[Font::kMaxChars] = {};
  int32_t m_LineCount = 0;
  int32_t m_CharCount = 0;
  uint32_t m_FirstLine = 0;
};

class UIFlexEffect : public UIWidget {
 public:
  UIFlexEffect(UIWidget* parent, const std::string& name);
  ~UIFlexEffect() override;

  bool Tick(float dt) override;
  ScreenCover FirstDrawCover() const override { return PlainDrawCover(); }
};

}  // namespace ui
