#pragma once
// Line-breaking rules per language, consulted by the word wrap of the fonts.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lang {

// Character classes used by the rules (letters and decimal digits over the whole 16-bit range).
bool IsLetterW(char16_t c);
bool IsDigitW(char16_t c);

class RuleData {
 public:
  virtual ~RuleData() = default;
  // The position at which the line should end, searched downwards from the proposed one
  // (the index of the character that would begin the next line); `proposed` when none above `lineStart`.
  virtual int FindBreak(std::u16string_view text, int lineStart, int proposed) const;
  // True when a line may end between index - 1 and index.
  virtual bool CanBreakAt(std::u16string_view text, int index) const = 0;
};

class Rule_GenericLatin : public RuleData {
 public:
  bool CanBreakAt(std::u16string_view text, int index) const override;
};

class Rule_KinsokuShori : public RuleData {
 public:
  Rule_KinsokuShori();
  bool CanBreakAt(std::u16string_view text, int index) const override;

 private:
  std::vector<std::u16string> m_protectedWords;
};

class Rules {
 public:
  static Rules& GetInstance();
  virtual ~Rules() = default;

  // "japanese" selects the kinsoku rule, "english" the Latin one (ignoring case); anything else none.
  void SetLanguage(std::string_view name);
  RuleData* GetRule() const { return m_pRule.get(); }
  const std::string& GetLanguage() const { return m_language; }

 private:
  Rules() = default;
  std::unique_ptr<RuleData> m_pRule;
  std::string m_language;
};

}  // namespace lang
