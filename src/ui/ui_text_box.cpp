/*
 * Provides the text of an interface widget. A source string becomes the shown string through the
 * string table, the optional swear filter and the global %word% replacements; the shown string is
 * then measured with its font and placed in its area by justification. Editing keeps a selection
 * as indices m_SelStart..m_SelEnd into the shown text. Every edit rebuilds the text through
 * SetText and then calls LayoutCaret, which turns the selection into a caret or highlight
 * rectangle drawn by a lazily created UISprite. Justification indices are 0 for centre, 1 for left
 * or top, and 2 for right or bottom, shared by layout and font flags.
 */
#include "ui/ui_text_box.h"

#include <strings.h>

#include <algorithm>

#include "foundation/console.h"
#include "foundation/keyboard_manager.h"
#include "foundation/strman.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "graphics/swear.h"
#include "platform/window/virtual_keys.h"
#include "ui/ui_manager.h"
#include "ui/ui_sprite.h"
#include "ui/ui_widget.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

namespace {

const char* const kHJust[3] = {"center", "left", "right"};
const char* const kVJust[3] = {"center", "top", "bottom"};

// Case-insensitive; an unknown name gives 0, the centre.
int32_t Parse(const std::string& text, const char* const names[3]) {
  for (int32_t i = 0; i < 3; ++i)
    if (strcasecmp(text.c_str(), names[i]) == 0) return i;
  return 0;
}

}  // namespace

// Out-of-range values give an empty string.
const char* GetHJustName(int32_t value) { return value >= 0 && value < 3 ? kHJust[value] : ""; }
const char* GetVJustName(int32_t value) { return value >= 0 && value < 3 ? kVJust[value] : ""; }
int32_t ParseHJust(const std::string& text) { return Parse(text, kHJust); }
int32_t ParseVJust(const std::string& text) { return Parse(text, kVJust); }

// ---------------------------------------------------------------- replace words

ReplaceWords& ReplaceWords::GetInstance() {
  static ReplaceWords s_words;
  return s_words;
}

// Keys are stored wrapped in percent signs, so Add(u"gold", u"12") makes Apply turn "%gold%" into
// "12". Adding a word again overwrites its replacement.
void ReplaceWords::Add(const std::u16string& word, const std::u16string& replacement) {
  std::u16string key = u"%" + word + u"%";
  for (Record& r : m_records)
    if (r.key == key) {
      r.replacement = replacement;
      return;
    }
  m_records.push_back(Record{key, replacement});
}

// Records apply in insertion order over the whole text, so a later record can match text an
// earlier one produced. The search resumes after each inserted replacement, so a replacement
// containing its own key is not expanded again.
void ReplaceWords::Apply(std::u16string& text) const {
  for (const Record& r : m_records) {
    if (r.key.empty() || r.replacement == r.key) continue;
    size_t pos = text.find(r.key, 0);
    while (pos != std::u16string::npos) {
      text.replace(pos, r.key.size(), r.replacement);
      pos = text.find(r.key, pos + r.replacement.size());
    }
  }
}

void AddReplaceWord(const std::string& word, const std::string& replacement) {
  ReplaceWords::GetInstance().Add(lang::Utf8ToWide(word), lang::Utf8ToWide(replacement));
}

// ---------------------------------------------------------------- text box

UITextBox::UITextBox() { Init(); }

UITextBox::~UITextBox() { Release(); }

UITextBox::UITextBox(const UITextBox& other) { *this = other; }

// Copies layout, text, font, selection and flags, but keeps this box's owner. It drops the caret
// sprite, which Render rebuilds, and resets the last laid-out selection to -1 so the next
// LayoutCaret recomputes.
UITextBox& UITextBox::operator=(const UITextBox& other) {
  if (this == &other) return *this;
  UIWidget* owner = m_pOwner;
  m_TextPos = other.m_TextPos;
  m_TextSize = other.m_TextSize;
  m_Border = other.m_Border;
  m_VJust = other.m_VJust;
  m_HJust = other.m_HJust;
  m_AreaPos = other.m_AreaPos;
  m_Inner = other.m_Inner;
  m_Shown = other.m_Shown;
  m_Source = other.m_Source;
  m_FontName = other.m_FontName;
  m_pFont = other.m_pFont;
  m_Color = other.m_Color;
  m_SelStart = other.m_SelStart;
  m_SelEnd = other.m_SelEnd;
  m_LastStart = -1;
  m_LastEnd = -1;
  m_MaxInput = other.m_MaxInput;
  m_CaretSize = other.m_CaretSize;
  m_CaretOffset = other.m_CaretOffset;
  m_pCaret.reset();
  m_bEditable = other.m_bEditable;
  m_bMultiLine = other.m_bMultiLine;
  m_bFilterSwear = other.m_bFilterSwear;
  m_bUnderline = other.m_bUnderline;
  m_pOwner = owner;
  m_bPassword = other.m_bPassword;
  m_pCharFilter = other.m_pCharFilter;
  return *this;
}

void UITextBox::Init() {
  m_TextPos = math::Vec2();
  m_TextSize = math::Vec2();
  // Border on each side of the area; the input limit is 256 characters.
  m_Border = math::Vec2(0.005f, 0.005f);
  m_VJust = 0;
  m_HJust = 0;
  m_AreaPos = math::Vec2();
  m_Inner = math::Vec2();
  m_Shown.clear();
  m_Source.clear();
  m_FontName.clear();
  m_pFont = nullptr;
  m_Color = 0xFFFFFFFFu;
  m_SelStart = m_SelEnd = 0;
  m_LastStart = m_LastEnd = -1;
  m_MaxInput = 256;
  m_CaretSize = math::Vec2();
  m_CaretOffset = math::Vec2();
  m_pCaret.reset();
  m_bEditable = m_bMultiLine = m_bFilterSwear = m_bUnderline = m_bPassword = false;
  m_pCharFilter = nullptr;
}

void UITextBox::Release() { m_pCaret.reset(); }

// After ApplyText has clamped the selection, the caret is set to length + 1; LayoutCaret then
// clamps it to the end whenever it runs.
void UITextBox::SetText(const std::u16string& text) {
  if (m_bFilterSwear) lang::SwearFilter::GetInstance().Filter(text, m_Source);
  else m_Source = text;
  ApplyText();
  if (m_bEditable) {
    m_SelStart = m_SelEnd = int32_t(m_Shown.size()) + 1;
    LayoutCaret();
  }
}

// The addition is looked up in the string table and used raw when it has no entry. The new source
// is the current shown text plus the addition.
void UITextBox::AppendText(const std::u16string& text) {
  const std::u16string& t = lang::StrMan::GetInstance().GetStringW(text);
  SetText(m_Shown + (t.empty() ? text : t));
}

// Non-editable boxes show the string-table value for the source, falling back to the source
// itself; editable boxes always show the source. m_TextSize is measured only when there is text
// and a font, so empty text keeps its previous size.
void UITextBox::ApplyText() {
  SetFont(m_FontName);
  m_Shown.clear();
  if (!m_bEditable) m_Shown = lang::StrMan::GetInstance().GetStringW(m_Source);
  if (m_Shown.empty()) m_Shown = m_Source;
  ReplaceWords::GetInstance().Apply(m_Shown);
  if (!m_Shown.empty() && m_pFont) {
    math::Vec2 pos;
    m_pFont->MeasureTextW(m_Shown, m_Inner, pos, m_TextSize, 0x40);
  }
  PlaceTextRect();
  ClampSelection();
}

void UITextBox::ClampSelection() {
  const int32_t len = int32_t(m_Shown.size());
  m_SelStart = std::clamp(m_SelStart, 0, len);
  // The end is clamped to at least the start, so an inverted pair collapses to the start.
  m_SelEnd = std::clamp(m_SelEnd, m_SelStart, len);
}

void UITextBox::SetFont(const std::string& name) {
  m_FontName = name;
  FontManager& fm = FontManager::GetInstance();
  Font* f = fm.Find(name);
  // An unknown font name falls back to the default font, though the name is still kept.
  m_pFont = f ? f : fm.GetDefaultFont();
}

// Collapses runs of spaces and drops one trailing space. The first character is compared with
// itself, so leading spaces go too: "  a  b " becomes "a b".
void UITextBox::TrimSpaces() {
  std::u16string out;
  for (size_t i = 0; i < m_Shown.size(); ++i) {
    char16_t prev = i == 0 ? m_Shown[0] : m_Shown[i - 1];
    if (m_Shown[i] == u' ' && prev == u' ') continue;
    out.push_back(m_Shown[i]);
  }
  if (!out.empty() && out.back() == u' ') out.pop_back();
  m_Shown = out;
  ClampSelection();
}

void UITextBox::SetRect(const math::Vec2& position, const math::Vec2& size) {
  m_AreaPos = position;
  // The inner area is the size less one border on each side. Clearing the last selection forces
  // the caret to be laid out again.
  m_Inner = math::Vec2(size.x - 2.0f * m_Border.x, size.y - 2.0f * m_Border.y);
  m_LastStart = m_LastEnd = -1;
  PlaceTextRect();
}

// Centre splits the leftover inner space evenly, with no border added. Right or bottom subtracts
// one border from the far edge. Left or top sits one border in.
void UITextBox::PlaceTextRect() {
  if (m_VJust == 0) m_TextPos.y = m_AreaPos.y + (m_Inner.y - m_TextSize.y) / 2.0f;
  else if (m_VJust == 2) m_TextPos.y = m_AreaPos.y + m_Inner.y - m_TextSize.y - m_Border.y;
  else m_TextPos.y = m_AreaPos.y + m_Border.y;
  if (m_HJust == 0) m_TextPos.x = m_AreaPos.x + (m_Inner.x - m_TextSize.x) / 2.0f;
  else if (m_HJust == 2) m_TextPos.x = m_AreaPos.x + m_Inner.x - m_TextSize.x - m_Border.x;
  else m_TextPos.x = m_AreaPos.x + m_Border.x;
}

uint32_t UITextBox::GetFontFlags() const {
  uint32_t f = 0;
  if (m_HJust == 0) f |= Font::kCentreX;
  else if (m_HJust == 2) f |= Font::kRight;
  if (m_VJust == 0) f |= Font::kCentreY;
  else if (m_VJust == 2) f |= Font::kBottom;
  return f;
}

// Password mode draws one X per character. The caret sprite is made on the first draw where the UI
// manager reports this box as the edit box. It is placed at the offset LayoutCaret computed,
// relative to the bordered origin.
bool UITextBox::Render() {
  if ((m_Shown.empty() && !m_bEditable) || !m_pFont) return false;
  const math::Vec2 at = m_AreaPos + m_Border;
  if (!m_Shown.empty()) {
    m_pFont->SetUnderline(m_bUnderline);
    if (m_bPassword) m_pFont->DrawTextW(std::u16string(m_Shown.size(), u'X'), at, m_Inner, GetFontFlags(), m_Color, 0);
    else m_pFont->DrawTextW(m_Shown, at, m_Inner, GetFontFlags(), m_Color, 0);
    m_pFont->SetUnderline(false);
  }
  if (m_bEditable && GetUIMan().GetEditBox() == this) {
    if (!m_pCaret) {
      m_pCaret = std::make_unique<UISprite>();
      m_pCaret->Create("ui_img/cursor.png", math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
    }
    m_pCaret->SetPlacement(at + m_CaretOffset, m_CaretSize, 0.0f, 0xFFFFFFFFu);
    m_pCaret->Render();
  }
  return true;
}

bool UITextBox::HitTest(const math::Vec2& p) const {
  // When an owner widget is set, its hit test decides instead of the text rectangle.
  if (m_pOwner) return m_pOwner->HitTest(p);
  return m_TextPos.x <= p.x && p.x <= m_TextPos.x + m_TextSize.x && m_TextPos.y <= p.y &&
         p.y <= m_TextPos.y + m_TextSize.y;
}

void UITextBox::PlaceCaret(const math::Vec2& point) {
  // IndexAt gives one more than the index of the character under the point, so the caret lands
  // before that character.
  m_SelStart = m_SelEnd = IndexAt(point) - 1;
  LayoutCaret();
}

void UITextBox::SelectAll() {
  m_SelStart = 0;
  m_SelEnd = int32_t(m_Shown.size());
  LayoutCaret();
}

// For a drag to the left, the press is on character 5 (IndexAt 6) and the point on character 2
// (IndexAt 3). Start 5 exceeds end 3, so the selection becomes 2..6, covering characters 2 through
// 5.
void UITextBox::DragSelect(const math::Vec2& pressPoint, const math::Vec2& point) {
  const int32_t len = int32_t(m_Shown.size());
  int32_t start = IndexAt(pressPoint) - 1;
  int32_t end = IndexAt(point);
  if (start > end) {
    // A drag to the left: the character under the press point stays selected.
    end = start + 1;
    start = IndexAt(point) - 1;
  }
  if (start < 0) start = 0;
  if (end >= len) end = len;
  m_SelStart = start;
  m_SelEnd = end;
  LayoutCaret();
}

// A rejected character is ignored. A selection is deleted first; SetText moves the caret to the
// end, so it is set back to the selection start. The character is then inserted at the caret, or
// appended when the caret is at or past the end. If FitText has to trim, the caret goes to the
// end.
void UITextBox::OnChar(char16_t character) {
  if (m_pCharFilter && !m_pCharFilter(character)) return;
  ClampSelection();
  if (m_SelStart != m_SelEnd) {
    const int32_t start = m_SelStart;
    std::u16string text = m_Shown;
    text.erase(size_t(start), size_t(m_SelEnd - start));
    SetText(text);
    m_SelStart = m_SelEnd = start;
  }
  if (int32_t(m_Shown.size()) >= m_MaxInput) return;
  std::u16string text = m_Shown;
  int32_t caret = m_SelStart;
  if (caret < 0) caret = 0;
  if (caret >= int32_t(text.size())) {
    caret = int32_t(text.size());
    text.push_back(character);
  } else {
    text.insert(text.begin() + caret, character);
  }
  ++caret;
  SetText(text);
  if (FitText()) caret = int32_t(m_Shown.size());
  m_SelStart = m_SelEnd = caret;
  LayoutCaret();
}

// Trims one character at a time from the end until the text fits, laying the caret out after each
// removal. A single line must be narrower than 97% of the inner width less two borders: for an
// inner width of 0.3 and a border of 0.005, that is 0.281. Multi-line text must be one line, or no
// taller than the inner height less one border.
bool UITextBox::FitText() {
  bool removed = false;
  while (!m_Shown.empty() && m_pFont) {
    math::Vec2 pos(0.0f, 0.0f), size(0.0f, 0.0f);
    int32_t lines = 0;
    m_pFont->MeasureTextW(m_Shown, m_Inner, pos, size, 0x40, &lines);
    const bool fits = m_bMultiLine ? (lines <= 1 || size.y <= m_Inner.y - m_Border.y)
                                   : (lines <= 1 && size.x < 0.97f * m_Inner.x - 2.0f * m_Border.x);
    if (fits) break;
    m_Shown.pop_back();
    // The source follows, so that laying the text out again does not bring the characters back.
    if (m_bEditable) m_Source = m_Shown;
    removed = true;
    LayoutCaret();
  }
  return removed;
}

// Ignored while the console is shown. Every key except Shift and Control plays the text sound.
// Backspace at index 0 returns at once, skipping LayoutCaret and the input event; Backspace on
// empty text breaks and still fires the event. Enter fires the enter event only when the owner has
// no movers.
void UITextBox::OnKeyDown(const input::KeyState& key) {
  if (console::Console::GetInstance().IsShown()) return;
  m_SelStart = std::clamp(m_SelStart, 0, 1024);
  m_SelEnd = std::clamp(m_SelEnd, 0, 1024);
  if (key.key != VK_SHIFT && key.key != VK_CONTROL) PlayUISound("textbox_new_text");
  const int32_t len = int32_t(m_Shown.size());
  const int32_t start = std::min(m_SelStart, len);
  const int32_t end = std::min(std::max(m_SelEnd, start), len);
  const bool selection = start != end;
  switch (key.key) {
    case VK_BACK: {
      if (len == 0) break;
      if (start == 0) return;
      std::u16string text = m_Shown;
      int32_t caret;
      if (selection) {
        text.erase(size_t(start), size_t(end - start));
        caret = start;  // where the selection began
      } else {
        text.erase(size_t(start - 1), 1);
        caret = start - 1;
      }
      SetText(text);
      m_SelStart = m_SelEnd = caret;
      break;
    }
    case VK_RETURN:
      if (m_pOwner && !m_pOwner->HasMovers()) m_pOwner->FireEvent(EVENT_TEXT_ENTER);
      break;
    case VK_END:
      m_SelStart = m_SelEnd = len;
      break;
    case VK_HOME:
      m_SelStart = m_SelEnd = 0;
      break;
    case VK_LEFT:
      if (selection) m_SelStart = m_SelEnd = start;
      else if (start > 0) m_SelStart = m_SelEnd = start - 1;
      break;
    case VK_RIGHT:
      if (selection) m_SelStart = m_SelEnd = end;
      else if (start < len) m_SelStart = m_SelEnd = start + 1;
      break;
    case VK_INSERT:
      // Shift+Insert pastes at the end of the text, and Control+Insert copies the selection, or
      // the whole text when nothing is selected.
      if (input::IsShiftDown()) {
        std::string clip;
        input::GetClipboardText(clip);
        // Pasted characters pass the same filter and input limit as typed ones.
        std::u16string text = m_Shown;
        for (char16_t c : lang::Utf8ToWide(clip)) {
          if (int32_t(text.size()) >= m_MaxInput) break;
          if (m_pCharFilter && !m_pCharFilter(c)) continue;
          text.push_back(c);
        }
        SetText(text);
        FitText();
      } else if (input::IsControlDown()) {
        input::SetClipboardText(selection ? m_Shown.substr(size_t(start), size_t(end - start)) : m_Shown);
      }
      break;
    case VK_DELETE: {
      if (len == 0) break;
      std::u16string text = m_Shown;
      if (selection) text.erase(size_t(start), size_t(end - start));
      else if (start < len) text.erase(size_t(start), 1);
      SetText(text);
      m_SelStart = m_SelEnd = start;
      break;
    }
    default:
      break;
  }
  LayoutCaret();
  if (m_pOwner) m_pOwner->FireEvent(EVENT_TEXT_INPUT);
}

// Returns early when the selection matches the last one laid out; non-editable boxes compare only
// the end. The code measures d, the displayed text with X's in password mode, and a, the text
// before the caret or selection. It also measures b, which runs through the character after the
// caret or to the selection's end; empty text measures one space. A caret is two pixels wide, at
// a's width less one pixel. A selection is as wide as b less a.
void UITextBox::LayoutCaret() {
  if (!m_pFont) return;
  if (m_bEditable ? (m_SelStart == m_LastStart && m_SelEnd == m_LastEnd) : m_SelEnd == m_LastEnd) return;
  const int32_t len = int32_t(m_Shown.size());
  m_SelStart = std::clamp(m_SelStart, 0, len);
  m_SelEnd = std::clamp(m_SelEnd, m_SelStart, len);
  const int32_t start = m_SelStart, end = m_SelEnd;

  std::u16string d = m_bPassword ? std::u16string(m_Shown.size(), u'X') : m_Shown;
  std::u16string a, b;
  if (d.empty()) {
    b = d = u" ";
  } else if (start == end && start < len) {
    a = d.substr(0, size_t(start));
    b = d.substr(0, size_t(start) + 1);
  } else if (start == end) {
    a = d;
    b = d + u" ";
  } else {
    a = d.substr(0, size_t(start));
    b = d.substr(0, size_t(end));
  }

  // px is the one-pixel unit for the caret's width, its one-pixel shift and the glyph gap.
  const float px = ScreenMetrics.InvWidth;
  float gap = 0.0f;
  // An inner caret shifts by half the difference between the first offset of the following glyph
  // and the second offset of the preceding one, in pixels.
  if (start == end && start > 0 && start < len) {
    int32_t after = 0, before = 0;
    if (m_pFont->GetGlyphOffsets(uint16_t(d[size_t(start)]), &after, nullptr) &&
        m_pFont->GetGlyphOffsets(uint16_t(d[size_t(start) - 1]), nullptr, &before))
      gap = float(after - before) / 2.0f * px;
  }

  const math::Vec2 box(m_Inner.x - 2.0f * m_Border.x, m_Inner.y);
  math::Vec2 bPos(0.0f, 0.0f), bSize(0.0f, 0.0f);
  m_pFont->MeasureTextW(b, box, bPos, bSize, 0x440);
  math::Vec2 dPos(0.0f, 0.0f), dSize(0.0f, 0.0f);
  m_pFont->MeasureTextW(d, box, dPos, dSize, GetFontFlags());
  float aWidth = 0.0f;
  if (!a.empty()) {
    math::Vec2 aPos(0.0f, 0.0f), aSize(0.0f, 0.0f);
    m_pFont->MeasureTextW(a, box, aPos, aSize, 0x440);
    aWidth = aSize.x;
  }
  if (start == end) {
    m_CaretSize = math::Vec2(2.0f * px, bSize.y);
    m_CaretOffset.x = m_Border.x + dPos.x + aWidth + gap - px;
  } else {
    m_CaretSize = math::Vec2(bSize.x - aWidth, bSize.y);
    m_CaretOffset.x = m_Border.x + dPos.x + aWidth + gap;
  }
  m_CaretOffset.y = dPos.y;
  m_LastStart = start;
  m_LastEnd = end;
}

// Returns one more than the index of the first character whose right edge lies past the point. It
// gives 1 left of the text, and length + 1 right of it or with no font. Each step measures the
// prefix of i characters, so the cost grows with the character's position.
int32_t UITextBox::IndexAt(const math::Vec2& point) {
  const int32_t len = int32_t(m_Shown.size());
  if (!m_pFont) return len + 1;
  math::Vec2 pos(0.0f, 0.0f), size(0.0f, 0.0f);
  m_pFont->MeasureTextW(m_Shown, m_Inner, pos, size, GetFontFlags());
  const float left = m_AreaPos.x + m_Border.x + pos.x;
  if (point.x < left) return 1;
  if (point.x > left + size.x) return len + 1;
  for (int32_t i = 0; i < len; ++i) {
    math::Vec2 p(0.0f, 0.0f), s(0.0f, 0.0f);
    if (i > 0) m_pFont->MeasureTextW(std::u16string_view(m_Shown).substr(0, size_t(i)), m_Inner, p, s, 0x40);
    if (left + s.x > point.x) return i;
  }
  return len + 1;
}

}  // namespace ui
