/*
 * Classifies UTF-16 code units as letters or digits and decides where a line may end, with one
 * rule for Latin text and one for kinsoku. Rules holds the rule chosen by language name. Letter
 * tests use a UTF-8 ctype locale made once, or fixed code ranges when none exists. FindBreak walks
 * down from the proposed break and asks CanBreakAt, which looks at the character before the break
 * and the one at it.
 */
#include "graphics/lang_rules.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <iterator>

namespace lang {

namespace {

// First code of every run of ten decimal digits in the 16-bit range.
constexpr char16_t kDigitZeros[] = {
    0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6,
    0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80,
    0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0,
    0xFF10,
};

// Built on the first call and kept afterwards; it is null when neither locale can be made, and
// callers check for that.
locale_t Utf8Ctype() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!l) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
    return l;
  }();
  return loc;
}

// Consulted only without a locale: a fixed set of code ranges stands in for letters, and all other
// ASCII is not a letter.
bool FallbackLetter(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return true;
  if (c < 0x80) return false;
  if (c <= 0xFF) return c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
  return (c <= 0x052F) || (c >= 0x3041 && c <= 0x30FF && c != 0x30FB) || (c >= 0x3400 && c <= 0x9FFF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF21 && c <= 0xFF3A) ||
         (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0xFF66 && c <= 0xFF9F);
}

bool InTable(const char16_t* begin, const char16_t* end, char16_t c) { return std::find(begin, end, c) != end; }

// No line may start with these.
constexpr char16_t kCannotStart[] = {
    0x002C, 0x0029, 0x005D, 0xFF5D, 0x3001, 0x3015, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3019, 0x3017,
    0x301F, 0x2019, 0x201D, 0xFF60, 0x00BB, 0x30FD, 0x30FE, 0x30FC, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063,
    0x3083, 0x3085, 0x3087, 0x308E, 0x3095, 0x3096, 0x31F0, 0x31F1, 0x31F2, 0x31F3, 0x31F4, 0x31F5, 0x31F6,
    0x31F7, 0x31F8, 0x31F9, 0x31FA, 0x31FB, 0x31FC, 0x31FD, 0x31FE, 0x31FF, 0x3005, 0x303B, 0x2010, 0x30A0,
    0x2013, 0x301C, 0x003F, 0x0021, 0x203C, 0x2047, 0x2048, 0x2049, 0x30FB, 0x003A, 0x003B, 0x3002, 0x002E,
};
static_assert(std::size(kCannotStart) == 78);

// No line may end with these.
constexpr char16_t kCannotEnd[] = {
    0x0028, 0x005B, 0xFF5B, 0x3014, 0x3008, 0x300A, 0x300C, 0x300E,
    0x3010, 0x3018, 0x3016, 0x301D, 0x2018, 0x201C, 0xFF5F, 0x00AB,
};
static_assert(std::size(kCannotEnd) == 16);

// Two of these side by side stay together.
constexpr char16_t kInseparable[] = {0x2014, 0x2026, 0x2025, 0x3033, 0x3034, 0x3035};

// Indices outside the text, including negative ones, read as 0, so rules can probe around the
// edges without checks.
char16_t At(std::u16string_view text, int i) {
  return (i >= 0 && static_cast<size_t>(i) < text.size()) ? text[static_cast<size_t>(i)] : char16_t(0);
}

bool IsIdeograph(char16_t c) { return c >= 0x4E00 && c <= 0x9FBF; }
bool IsKatakana(char16_t c) { return c >= 0x30A0 && c <= 0x30FF; }
bool IsHiragana(char16_t c) { return c >= 0x3040 && c <= 0x309F; }

char16_t FoldCase(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  locale_t loc = Utf8Ctype();
  return loc ? static_cast<char16_t>(towlower_l(c, loc)) : c;
}

}  // namespace

// kDigitZeros ascends, so the scan stops at the first run starting above c. For example, 0x0665
// lies within 0x0660..0x0669 and gives true.
bool IsDigitW(char16_t c) {
  if (c == 0xB2 || c == 0xB3 || c == 0xB9) return true;  // superscript two, three, one
  for (char16_t zero : kDigitZeros) {
    if (c < zero) return false;
    if (c <= zero + 9) return true;
  }
  return false;
}

// Digits are rejected first, so a digit never counts as a letter even if the locale calls it
// alphabetic.
bool IsLetterW(char16_t c) {
  if (IsDigitW(c)) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  locale_t loc = Utf8Ctype();
  if (!loc) return FallbackLetter(c);
  return iswalpha_l(c, loc) || iswupper_l(c, loc) || iswlower_l(c, loc);
}

// Returns the highest e above lineStart where CanBreakAt holds. With none, the proposed position
// stands, even if that splits a word.
int RuleData::FindBreak(std::u16string_view text, int lineStart, int proposed) const {
  for (int e = proposed; e > lineStart; --e) {
    if (CanBreakAt(text, e)) return e;
  }
  return proposed;
}

// A line may always end after 0x002D or 0x2013 but never before one, and never between two digits
// or two letters. Index 0 always may.
bool Rule_GenericLatin::CanBreakAt(std::u16string_view text, int i) const {
  if (i < 1) return true;
  const char16_t p = At(text, i - 1);
  const char16_t c = At(text, i);
  if (p == 0x002D || p == 0x2013) return true;
  if (c == 0x002D || c == 0x2013) return false;
  if (IsDigitW(c) && IsDigitW(p)) return false;
  if (IsLetterW(c) && IsLetterW(p)) return false;
  return true;
}

Rule_KinsokuShori::Rule_KinsokuShori() { m_protectedWords.push_back(std::u16string{0x306D, 0x308B}); }

// A forbidden starter at i refuses the break, even at index 0. After that, a break is also refused
// for a forbidden ender before i, an inseparable pair, a digit on either side, or two code units
// of the same script.
bool Rule_KinsokuShori::CanBreakAt(std::u16string_view text, int i) const {
  const char16_t c = At(text, i);
  if (InTable(std::begin(kCannotStart), std::end(kCannotStart), c)) return false;
  if (i < 1) return true;
  const char16_t p = At(text, i - 1);
  if (InTable(std::begin(kCannotEnd), std::end(kCannotEnd), p)) return false;
  if (InTable(std::begin(kInseparable), std::end(kInseparable), c) &&
      InTable(std::begin(kInseparable), std::end(kInseparable), p))
    return false;
  if (IsDigitW(c) || IsDigitW(p)) return false;
  if (IsIdeograph(c) && IsIdeograph(p)) return false;
  if (IsKatakana(c) && IsKatakana(p)) return false;
  if (IsHiragana(c) && IsHiragana(p)) return false;
  if (IsIdeograph(p) && i >= 0) {
    const size_t start = static_cast<size_t>(i);
    for (const std::u16string& word : m_protectedWords) {
      // Skips a word that would run past the end of the text, so the comparison below stays in
      // range.
      if (start > text.size() || text.size() - start < word.size()) continue;
      bool same = true;
      for (size_t k = 0; k < word.size() && same; ++k) same = FoldCase(text[start + k]) == FoldCase(word[k]);
      if (same) return false;
    }
  }
  return true;
}

Rules& Rules::GetInstance() {
  static Rules instance;
  return instance;
}

// The old rule is dropped first, so an unknown name leaves GetRule null. Only ASCII upper case is
// folded.
void Rules::SetLanguage(std::string_view name) {
  m_pRule.reset();
  m_language.assign(name);
  auto equalsNoCase = [&](std::string_view other) {
    if (name.size() != other.size()) return false;
    for (size_t k = 0; k < name.size(); ++k) {
      char a = name[k];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      if (a != other[k]) return false;
    }
    return true;
  };
  if (equalsNoCase("japanese"))
    m_pRule = std::make_unique<Rule_KinsokuShori>();
  else if (equalsNoCase("english"))
    m_pRule = std::make_unique<Rule_GenericLatin>();
}

}  // namespace lang
