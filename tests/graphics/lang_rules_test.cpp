#include "graphics/lang_rules.h"

#include <gtest/gtest.h>

using lang::Rules;

namespace {

lang::RuleData* Use(const char* language) {
  Rules::GetInstance().SetLanguage(language);
  return Rules::GetInstance().GetRule();
}

}  // namespace

TEST(LangRules, LanguageSelectsRule) {
  EXPECT_NE(dynamic_cast<lang::Rule_KinsokuShori*>(Use("Japanese")), nullptr);
  EXPECT_NE(dynamic_cast<lang::Rule_GenericLatin*>(Use("ENGLISH")), nullptr);
  EXPECT_EQ(Use("french"), nullptr);
  EXPECT_EQ(Rules::GetInstance().GetLanguage(), "french");
  EXPECT_EQ(Use("german"), nullptr);
}

TEST(LangRules, GenericLatinBreaks) {
  lang::Rule_GenericLatin rule;
  struct Case {
    const char16_t* text;
    int index;
    bool allowed;
  } cases[] = {
      {u"well-known", 5, true},    // after the hyphen
      {u"well-known", 4, false},   // before the hyphen
      {u"well-known", 2, false},   // inside a word
      {u"a\u2013b", 2, true},      // after an en dash
      {u"a \u2013b", 2, false},    // no line starts with an en dash
      {u"12345", 3, false},        // inside a number
      {u"ab 12", 3, true},         // after a space
      {u"caf\u00e9s", 4, false},   // Latin-1 letters are letters
      {u"x", 0, true},
  };
  for (const Case& c : cases) EXPECT_EQ(rule.CanBreakAt(c.text, c.index), c.allowed) << c.index;
}

TEST(LangRules, KinsokuBreaks) {
  lang::Rule_KinsokuShori rule;
  struct Case {
    const char16_t* text;
    int index;
    bool allowed;
  } cases[] = {
      {u"\u65e5\u672c\u3002", 2, false},        // never before an ideographic full stop
      {u"\u300c\u3042", 1, false},              // never after a left corner bracket
      {u"\u2026\u2026", 1, false},              // two ellipses stay together
      {u"\u65e5\u306d\u308b", 1, false},        // protected word after an ideograph
      {u"\u65e5\u3042", 1, true},               // ideograph then hiragana
      {u"\u65e5\u672c", 1, false},              // two ideographs
      {u"\u30a2\u30a4", 1, false},              // two katakana
      {u"\u3042\u30a2", 1, true},               // hiragana then katakana
      {u"\u3042\uff11", 1, false},              // next to a full-width digit
      {u"\u3042\u3041", 1, false},              // small kana never starts a line
      {u"\u3002", 0, false},
      {u"\u65e5\u306d", 1, true},               // word only partly present: not protected
  };
  for (const Case& c : cases) EXPECT_EQ(rule.CanBreakAt(c.text, c.index), c.allowed) << c.index;
}

TEST(LangRules, FindBreakSearchesDownwards) {
  lang::Rule_GenericLatin latin;
  // "abc def": proposed break inside "def" moves back to the start of the word.
  EXPECT_EQ(latin.FindBreak(u"abc def", 0, 5), 4);
  // No allowed position above the line start: the proposal stands.
  EXPECT_EQ(latin.FindBreak(u"abcdefg", 0, 5), 5);
  lang::Rule_KinsokuShori kinsoku;
  // A break proposed before the full stop moves in front of the last ideograph-to-kana change.
  const char16_t* text = u"\u3042\u65e5\u672c\u3002";
  EXPECT_EQ(kinsoku.FindBreak(text, 0, 3), 1);
}
