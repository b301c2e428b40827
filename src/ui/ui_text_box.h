#pragma once
// The text of a widget: source and shown text, font, alignment, border, colour, editing state.
// Lives inside its widget and refers back to it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"

class Font;

namespace input {
struct KeyState;
}

namespace ui {

class UIWidget;
class UISprite;

// Alignment names: 0 "center", 1 "left"/"top", 2 "right"/"bottom"; other values give "".
const char* GetHJustName(int32_t value);
const char* GetVJustName(int32_t value);
// The value whose name equals the text ignoring case; anything else is 0 (centred).
int32_t ParseHJust(const std::string& text);
int32_t ParseVJust(const std::string& text);

// Words written between two "%" signs in every shown text, and what replaces them.
class ReplaceWords {
 public:
  struct Record {
    std::u16string key;  // "%" + word + "%"
    std::u16string replacement;
  };

  static ReplaceWords& GetInstance();

  void Add(const std::u16string& word, const std::u16string& replacement);
  void Apply(std::u16string& text) const;
  const std::vector<Record>& GetRecords() const { return m_records; }

 private:
  std::vector<Record> m_records;
};

// Narrow form of ReplaceWords::Add (UTF-8 in).
void AddReplaceWord(const std::string& word, const std::string& replacement);

class UITextBox {
 public:
  using CharFilter = bool (*)(char16_t);

  UITextBox();
  ~UITextBox();
  // Copies the settings and texts; the caret picture is not shared (made again on need) and
  // the owner stays as it was.
  UITextBox(const UITextBox& other);
  UITextBox& operator=(const UITextBox& other);

  void Init();
  void Release();

  // Text.
  void SetText(const std::u16string& text);
  void AppendText(const std::u16string& text);
  void ApplyText();
  void SetFont(const std::string& name);
  void TrimSpaces();
  const std::u16string& GetText() const { return m_Shown; }
  const std::u16string& GetSourceText() const { return m_Source; }

  // Area and drawing.
  void SetRect(const math::Vec2& position, const math::Vec2& size);
  void PlaceTextRect();
  bool Render();
  bool HitTest(const math::Vec2& point) const;
  // Font flags of the alignment (Font::kCentreX ...).
  uint32_t GetFontFlags() const;

  // Editing.
  void PlaceCaret(const math::Vec2& point);
  void SelectAll();
  void DragSelect(const math::Vec2& pressPoint, const math::Vec2& point);
  void OnChar(char16_t character);
  void OnKeyDown(const input::KeyState& key);
  void LayoutCaret();
  // The selection into 0 .. length of the shown text, its end not before its start.
  void ClampSelection();
  int32_t IndexAt(const math::Vec2& point);
  bool FitText();

  // Flags set together as the panel keys and the script setters do.
  void SetCanEdit(bool edit) { m_bEditable = m_bFilterSwear = edit; }
  void SetMultiLine(bool multi) {
    m_bMultiLine = multi;
    if (multi) m_bEditable = m_bFilterSwear = true;
  }
  bool IsEditable() const { return m_bEditable; }
  // The area contains the point (the owner's hit test when it has one).
  bool Contains(const math::Vec2& point) const { return HitTest(point); }

  math::Vec2 m_TextPos;
  math::Vec2 m_TextSize;
  math::Vec2 m_Border;
  int32_t m_VJust = 0;
  int32_t m_HJust = 0;
  math::Vec2 m_AreaPos;
  math::Vec2 m_Inner;
  std::u16string m_Shown;
  std::u16string m_Source;
  std::string m_FontName;
  Font* m_pFont = nullptr;
  uint32_t m_Color = 0xFFFFFFFFu;
  int32_t m_SelStart = 0;
  int32_t m_SelEnd = 0;
  int32_t m_LastStart = -1;
  int32_t m_LastEnd = -1;
  int32_t m_MaxInput = 256;
  math::Vec2 m_CaretSize;
  math::Vec2 m_CaretOffset;
  std::unique_ptr<UISprite> m_pCaret;
  bool m_bEditable = false;
  bool m_bMultiLine = false;
  bool m_bFilterSwear = false;
  bool m_bUnderline = false;
  UIWidget* m_pOwner = nullptr;
  bool m_bPassword = false;
  CharFilter m_pCharFilter = nullptr;
};

}  // namespace ui
