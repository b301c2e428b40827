// Editing, caret, password, replace words and alignment of the widget text box.
#include "ui/ui_text_box.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "foundation/keyboard_manager.h"
#include "foundation/strman.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "platform/window/virtual_keys.h"
#include "ui/ui_movers.h"
#include "ui_kinds_support.h"

namespace {

using math::Vec2;
using uitest::Do;
using uitest::Number;

// Builds a fresh press, with down and changed both set.
input::KeyState Key(int code) {
  input::KeyState k;
  k.key = code;
  k.down = 1;
  k.changed = 1;
  return k;
}

// Accepts only ASCII letters, so digits, spaces and punctuation typed through it are dropped.
bool LettersOnly(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

class TextBoxTest : public ::testing::Test {
 protected:
  fakegfx::FakeGraphics g;  // 1024 x 768: a glyph is 10/1024 wide
  uitest::GridFont font;
  std::unique_ptr<ui::UIWidget> w;
  ui::UITextBox* box = nullptr;

  // The grid font becomes the default, so layout sees fixed 10-pixel glyphs, and left alignment
  // keeps CharX valid; the event script counts text-input events in the Lua global inputs.
  void SetUp() override {
    uitest::Lua();
    FontManager::GetInstance().SetDefaultFont(&font);
    w.reset(uitest::MakeWidget(nullptr, "edit", Vec2(0.1f, 0.1f), Vec2(0.5f, 0.1f)));
    w->SetCanEdit(true);
    box = &w->GetTextBox();
    box->m_HJust = 1;  // left
    box->m_VJust = 1;
    w->SetEventScript(ui::EVENT_TEXT_INPUT, "inputs = inputs + 1");
    Do("inputs = 0 enters = 0");
  }
  // The edit widget and default font are global and point at fixture members, so both are cleared
  // before those members go away.
  void TearDown() override {
    ui::GetUIMan().ClearEditWidget();
    FontManager::GetInstance().SetDefaultFont(nullptr);
  }
  void Type(const std::u16string& s) {
    for (char16_t c : s) box->OnChar(c);
  }
  void Press(int vk) { box->OnKeyDown(Key(vk)); }
  std::u16string Shown() const { return box->GetText(); }
  // Screen x of the left edge of character i (left-aligned text).
  float CharX(int i) const { return 0.1f + 0.005f + float(i) * 10.0f / 1024.0f; }
};

TEST_F(TextBoxTest, TypingAndTheEditingKeys) {
  uitest::SoundLog sounds;
  Type(u"abc");
  EXPECT_EQ(Shown(), u"abc");
  EXPECT_EQ(box->m_SelStart, 3);
  Press(VK_BACK);
  EXPECT_EQ(Shown(), u"ab");
  EXPECT_EQ(box->m_SelStart, 2);
  Press(VK_HOME);
  EXPECT_EQ(box->m_SelStart, 0);
  // After Home, Delete removes the character after the caret and leaves the caret and selection
  // end at 0.
  Press(VK_DELETE);
  EXPECT_EQ(Shown(), u"b");
  EXPECT_EQ(box->m_SelStart, 0);
  EXPECT_EQ(box->m_SelEnd, 0);
  Press(VK_END);
  EXPECT_EQ(box->m_SelStart, 1);
  // Left stops at 0, so two presses from 1 end at 0.
  Press(VK_LEFT);
  Press(VK_LEFT);
  EXPECT_EQ(box->m_SelStart, 0);
  Press(VK_RIGHT);
  Type(u"x");
  EXPECT_EQ(Shown(), u"bx");
  EXPECT_EQ(Number("inputs"), 7);
  EXPECT_EQ(sounds.Events().size(), 7u);
  EXPECT_EQ(sounds.Events().front(), "textbox_new_text");
  Press(VK_SHIFT);
  EXPECT_EQ(sounds.Events().size(), 7u);
}

TEST_F(TextBoxTest, WholeSelectionBackspaceTypingAndDelete) {
  Type(u"hello");
  box->SelectAll();
  Press(VK_BACK);  // a selection from 0: nothing
  EXPECT_EQ(Shown(), u"hello");
  // Typing replaces the whole selection.
  Type(u"J");
  EXPECT_EQ(Shown(), u"J");
  Type(u"oe");
  box->SelectAll();
  Press(VK_DELETE);
  EXPECT_EQ(Shown(), u"");
}

TEST_F(TextBoxTest, BackspaceOverASelectionLeavesTheCaretWhereItBegan) {
  Type(u"abcdef");
  box->m_SelStart = 2;
  box->m_SelEnd = 4;
  // Backspace over the selection 2..4 removes "cd" and collapses the caret to where the selection
  // began.
  Press(VK_BACK);
  EXPECT_EQ(Shown(), u"abef");
  EXPECT_EQ(box->m_SelStart, 2);
  EXPECT_EQ(box->m_SelEnd, 2);
  Type(u"X");
  EXPECT_EQ(Shown(), u"abXef");
}

TEST_F(TextBoxTest, SelectionPastAShortenedTextIsClampedBeforeTyping) {
  Type(u"a  b  c");
  box->SelectAll();
  // Runs of spaces collapse to one, and the whole-text selection is clamped to the shorter length,
  // 5.
  box->TrimSpaces();
  EXPECT_EQ(Shown(), u"a b c");
  EXPECT_EQ(box->m_SelStart, 0);
  EXPECT_EQ(box->m_SelEnd, 5);
  Type(u"x");
  EXPECT_EQ(Shown(), u"x");

  // A selection left beyond the end by whoever set it: typing appends.
  box->m_SelStart = 4;
  box->m_SelEnd = 9;
  Type(u"y");
  EXPECT_EQ(Shown(), u"xy");
  // A reversed selection past the end: ApplyText clamps both ends to the text length, 2 for "xy".
  box->m_SelStart = 7;
  box->m_SelEnd = 3;
  box->ApplyText();
  EXPECT_EQ(box->m_SelStart, 2);
  EXPECT_EQ(box->m_SelEnd, 2);
}

TEST_F(TextBoxTest, FilterAndInputLimitDropCharacters) {
  box->m_pCharFilter = &LettersOnly;
  box->m_MaxInput = 4;
  // The filter leaves "abcde", and the limit of 4 drops the "e".
  Type(u"a1b c!de");
  EXPECT_EQ(Shown(), u"abcd");
}

TEST_F(TextBoxTest, EnterFiresTextEnterOnlyWithoutMovers) {
  Do("released = 0");
  w->SetEventScript(ui::EVENT_LMB_RELEASE, "released = released + 1");
  Press(VK_RETURN);
  EXPECT_EQ(Number("released"), 1);  // "text_enter" acts as a release over the widget
  // With a mover on the widget, Enter no longer reaches the release script.
  w->AddMover(new ui::UIHide(w.get()));
  Press(VK_RETURN);
  EXPECT_EQ(Number("released"), 1);
}

TEST_F(TextBoxTest, KeysDoNothingWhileTheConsoleIsOpen) {
  uitest::SoundLog sounds;
  Type(u"ab");
  console::Console& c = console::Console::GetInstance();
  // F11 opens the console and the second press closes it; in between, Backspace changes nothing
  // and fires neither a sound nor an input event.
  c.KeyDown(Key(VK_F11));
  ASSERT_TRUE(c.IsShown());
  Press(VK_BACK);
  c.KeyDown(Key(VK_F11));
  EXPECT_EQ(Shown(), u"ab");
  EXPECT_TRUE(sounds.Events().empty());
  EXPECT_EQ(Number("inputs"), 0);
}

TEST_F(TextBoxTest, ClicksAndDragsPlaceTheCaret) {
  Type(u"abcdef");
  box->PlaceCaret(Vec2(0.0f, 0.12f));  // left of the text
  EXPECT_EQ(box->m_SelStart, 0);
  box->PlaceCaret(Vec2(0.5f, 0.12f));  // right of it
  EXPECT_EQ(box->m_SelStart, 6);
  // CharX(2) + 0.003 lies in the left part of the 10/1024-wide "c", so the caret goes before it.
  box->PlaceCaret(Vec2(CharX(2) + 0.003f, 0.12f));  // over "c": before it
  EXPECT_EQ(box->m_SelStart, 2);

  // A drag takes in every character it touches: ending over "c" selects through it (0 to 3), and a
  // leftward drag from "e" to "b" is stored as 1 to 5.
  box->DragSelect(Vec2(0.0f, 0.12f), Vec2(CharX(2) + 0.003f, 0.12f));
  EXPECT_EQ(box->m_SelStart, 0);
  EXPECT_EQ(box->m_SelEnd, 3);
  box->DragSelect(Vec2(CharX(4) + 0.003f, 0.12f), Vec2(CharX(1) + 0.003f, 0.12f));  // to the left
  EXPECT_EQ(box->m_SelStart, 1);
  EXPECT_EQ(box->m_SelEnd, 5);
}

TEST_F(TextBoxTest, CaretAndSelectionRectangles) {
  Type(u"abcd");
  const float px = 1.0f / 1024.0f;
  box->m_SelStart = box->m_SelEnd = 2;
  box->LayoutCaret();
  // The caret is 2 pixels wide and starts 1 pixel before the gap between glyphs 2 and 3, after the
  // 0.005 border.
  EXPECT_NEAR(box->m_CaretSize.x, 2.0f * px, 1e-6f);
  EXPECT_NEAR(box->m_CaretOffset.x, 0.005f + 20.0f * px - px, 1e-5f);
  box->m_SelStart = 1;
  box->m_SelEnd = 3;
  box->LayoutCaret();
  // Selecting 1..3 covers two 10-pixel glyphs, starting after the first glyph.
  EXPECT_NEAR(box->m_CaretSize.x, 20.0f * px, 1e-5f);
  EXPECT_NEAR(box->m_CaretOffset.x, 0.005f + 10.0f * px, 1e-5f);
}

TEST_F(TextBoxTest, PasswordBoxDrawsOneXPerCharacter) {
  box->m_bPassword = true;
  Type(u"secret");
  EXPECT_EQ(Shown(), u"secret");
  font.drawn.clear();
  // The text keeps the real characters, and only the drawn string is masked, in a single draw.
  ASSERT_TRUE(box->Render());
  ASSERT_EQ(font.drawn.size(), 1u);
  EXPECT_EQ(font.drawn[0], u"XXXXXX");
}

TEST_F(TextBoxTest, SingleLineBoxDropsWhatDoesNotFit) {
  // Inner width 0.5 - 0.01: about 48 glyphs fit below 97 % minus two borders.
  Type(std::u16string(60, u'm'));
  const size_t n = Shown().size();
  EXPECT_LT(n, 48u);
  EXPECT_GT(n, 40u);
  EXPECT_EQ(box->m_SelStart, int32_t(n));
  // The caret sits after the last kept glyph, and the widget's source text matches what was kept.
  EXPECT_EQ(w->GetSourceText(), std::string(n, 'm'));
}

TEST_F(TextBoxTest, PasteAppendsAtTheEndAndCopyTakesTheSelection) {
  // The clipboard goes through SDL, which needs the video subsystem up; it is shut down again at
  // the end.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  ASSERT_TRUE(input::SetClipboardText(u"x1yz"));
  Type(u"ab");
  Press(VK_HOME);
  box->m_pCharFilter = &LettersOnly;
  box->m_MaxInput = 4;
  win::SetVirtualKeyDown(VK_LSHIFT, true);
  // Shift+Insert pastes at the end even with the caret at Home; "x1yz" filtered gives "xyz", and
  // the limit of 4 keeps "xy".
  Press(VK_INSERT);
  win::SetVirtualKeyDown(VK_LSHIFT, false);
  EXPECT_EQ(Shown(), u"abxy");  // filtered and limited like typing
  EXPECT_EQ(box->m_SelStart, 4);

  box->m_SelStart = 1;
  box->m_SelEnd = 3;
  win::SetVirtualKeyDown(VK_LCONTROL, true);
  Press(VK_INSERT);
  std::string clip;
  ASSERT_TRUE(input::GetClipboardText(clip));
  EXPECT_EQ(clip, "bx");
  box->m_SelStart = box->m_SelEnd = 0;
  // With no selection, Ctrl+Insert copies the whole text.
  Press(VK_INSERT);
  win::SetVirtualKeyDown(VK_LCONTROL, false);
  ASSERT_TRUE(input::GetClipboardText(clip));
  EXPECT_EQ(clip, "abxy");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(TextBoxTest, ClickedEditBoxTakesTypedKeysThroughTheUIManager) {
  ui::UIManager& um = ui::GetUIMan();
  // The manager takes the panel as a root, so the fixture gives up its pointer.
  ui::UIWidget* panel = w.release();
  um.InsertPanel(panel);
  input::MouseButtonState left;
  left.changed = 1;
  // A left click inside the edit widget makes its text box the manager's edit box, so the chars
  // and keys below go to it.
  um.ButtonDown(left, Vec2(0.2f, 0.12f));
  um.ButtonUp(left, Vec2(0.2f, 0.12f));
  ASSERT_EQ(um.GetEditBox(), box);
  for (char c : std::string("abc")) um.Char(c);
  um.KeyDown(Key(VK_BACK));
  um.KeyDown(Key(VK_HOME));
  um.KeyDown(Key(VK_DELETE));
  EXPECT_EQ(Shown(), u"b");
  EXPECT_EQ(box->m_SelStart, 0);
  // Removing the panel clears the manager's edit box.
  um.RemovePanel(panel, true);
  EXPECT_EQ(um.GetEditBox(), nullptr);
}

TEST_F(TextBoxTest, ReplaceWordsFromLua) {
  ui::UIWidget* label = uitest::MakeWidget(w.get(), "label", Vec2(0.0f, 0.0f), Vec2(0.3f, 0.05f));
  Do("GetUIMan():AddReplaceWord('NAME', 'Ann')");
  // Each occurrence of a %NAME% record is replaced.
  label->SetText("Hello %NAME%, %NAME%!");
  EXPECT_EQ(label->GetText(), "Hello Ann, Ann!");
  Do("GetUIMan():AddReplaceWord('NAME', 'Bea')");
  // Adding the same word again replaces its value, and ResetText applies the new one.
  label->ResetText();
  EXPECT_EQ(label->GetText(), "Hello Bea, Bea!");
  Do("free = AddReplaceWord == nil and 1 or 0");  // a method only: the name stays the scripts'
  EXPECT_EQ(Number("free"), 1);
  ui::AddReplaceWord("SELF", "%SELF%");  // a record that names itself is skipped
  label->SetText("%SELF%");
  EXPECT_EQ(label->GetText(), "%SELF%");
}

TEST_F(TextBoxTest, AlignmentNamesIgnoreCase) {
  struct Case {
    const char* name;
    int32_t h, v;
  } cases[] = {{"LEFT", 1, 0}, {"right", 2, 0}, {"Top", 0, 1}, {"bottom", 0, 2}, {"centre", 0, 0}, {"", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Names match in any case; a name for the other axis, "centre" or an empty name gives 0.
    EXPECT_EQ(ui::ParseHJust(c.name), c.h);
    EXPECT_EQ(ui::ParseVJust(c.name), c.v);
  }
  EXPECT_STREQ(ui::GetHJustName(1), "left");
  EXPECT_STREQ(ui::GetVJustName(2), "bottom");
}

}  // namespace
