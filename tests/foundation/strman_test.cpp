/*
 * Tests the language string table and the text helpers in lang. U32, Wide and Record build a
 * binary table in memory: a four-byte magic, then for each record a key and a text, each stored as
 * a declared length, a word the loader skips, and little-endian UTF-16 units. The tests write
 * these bytes to disk or pass them to LoadFromMemory. StrMan is one shared instance and each load
 * replaces the previous table, so every test checks Count right after its own load. Other tests
 * cover compiling a missing table from its text source, the bounds on that source, damaged
 * records, and the conversion, case, number, time and parameter helpers.
 */
#include "foundation/strman.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/log.h"
#include "foundation/string_source.h"
#include "foundation/vfs.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

using testenv::LogCapture;

// Appends v as four bytes, least significant first, so 1 becomes 01 00 00 00.
void U32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char(v >> (8 * i)));
}
// The declared length is passed apart from w so tests can write a length that disagrees with the
// units that follow, as a damaged file would.
void Wide(std::string& out, const std::u16string& w, uint32_t declared) {
  U32(out, declared);
  U32(out, 0xDEADBEEF);  // not interpreted
  for (char16_t c : w) {
    out.push_back(char(c & 0xFF));
    out.push_back(char(c >> 8));
  }
}
// A record is a key field then a text field, each declaring its true length in UTF-16 units.
void Record(std::string& out, const std::u16string& key, const std::u16string& text) {
  Wide(out, key, uint32_t(key.size()));
  Wide(out, text, uint32_t(text.size()));
}

// Five records go in but only two are stored: the lowercase duplicate of YES, the empty text and
// the empty key are each dropped, leaving YES and the accented key.
TEST(StrMan, LoadsRecordsFirstKeyWinsAndEmptySkipped) {
  std::string dir = testenv::MakeTempDir("strman");
  // Every table starts with this magic, and records are appended straight after it.
  std::string bin = "bcol";
  Record(bin, u"YES", u"Ja");
  Record(bin, u"yes", u"Oui");  // same key ignoring case: the first wins
  Record(bin, u"EMPTY", u"");
  Record(bin, u"", u"no key");
  Record(bin, u"caf\u00e9", u"\u00e9t\u00e9 \u65e5\u672c");
  testenv::WriteFile(dir + "/localization/test.bin", bin);

  auto& sm = lang::StrMan::GetInstance();
  ASSERT_TRUE(sm.Load(dir + "/localization/test.bin"));
  EXPECT_EQ(sm.GetString("YES"), u"Ja");
  EXPECT_EQ(sm.GetString("Yes"), u"Ja");
  EXPECT_EQ(sm.GetStringW(u"yes"), u"Ja");
  EXPECT_EQ(sm.GetString("EMPTY"), u"");
  EXPECT_EQ(sm.GetString(""), u"");
  EXPECT_EQ(sm.GetString("unknown"), u"");
  // A narrow key is converted from UTF-8 before matching, so the UTF-8 spelling finds the key that
  // was stored as UTF-16.
  EXPECT_EQ(sm.GetString("caf\xC3\xA9"), u"\u00e9t\u00e9 \u65e5\u672c");
  EXPECT_EQ(sm.Count(), 2u);
}

// A failed load empties the table even when a good table was loaded just before, and it logs
// exactly one line naming the path.
TEST(StrMan, BadFilesLeaveTheTableEmpty) {
  std::string dir = testenv::MakeTempDir("strman_bad");
  auto& sm = lang::StrMan::GetInstance();
  std::string good = "bcol";
  Record(good, u"A", u"a");
  // This good one-entry table is loaded first so that each failing case shows the old entry is
  // gone afterwards, not kept.
  ASSERT_TRUE(sm.LoadFromMemory(reinterpret_cast<const uint8_t*>(good.data()), good.size(), "x"));
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"missing.bin", ""}, {"short.bin", "bco"}, {"magic.bin", "lcob...."}};
  for (const auto& c : cases) {
    if (!c.bytes.empty()) testenv::WriteFile(dir + "/" + c.name, c.bytes);
    LogCapture log;
    EXPECT_FALSE(sm.Load(dir + "/" + c.name)) << c.name;
    EXPECT_EQ(log.Count("Unable to load Language file " + dir + "/" + c.name + "!"), 1) << c.name;
    EXPECT_EQ(sm.Count(), 0u) << c.name;
    // With the table empty, GetTextWithParams falls back to returning the key itself.
    EXPECT_EQ(lang::GetTextWithParams("A", {}), u"A");  // the key itself
  }
}

// When the .bin file is absent, Load reads the .txt file with the same stem. Its lines are KEY =
// text, '#' starts a comment, and quoted text keeps its spaces and escapes.
TEST(StrMan, AMissingTableIsCompiledFromItsSource) {
  std::string dir = testenv::MakeTempDir("strman_source");
  testenv::WriteFile(dir + "/only.txt", "# texts\nYES = Ja\nBAD LINE\nQUOTED = \"  a\\tb \"\nyes = twice\n");
  auto& sm = lang::StrMan::GetInstance();
  {
    LogCapture log;
    ASSERT_TRUE(sm.Load(dir + "/only.bin"));
    EXPECT_EQ(sm.GetString("YES"), u"Ja");
    // The quotes keep the leading and trailing spaces, and the \t escape becomes a tab.
    EXPECT_EQ(sm.GetString("QUOTED"), u"  a\tb ");
    EXPECT_EQ(sm.Count(), 2u);
    // Lines in error are told and left out; the rest of the table stands.
    EXPECT_TRUE(log.Has(dir + "/only.txt:3: expected KEY = text"));
    EXPECT_TRUE(log.Has(dir + "/only.txt:5: duplicate key yes"));
    EXPECT_TRUE(log.Has("read from its source " + dir + "/only.txt"));
    EXPECT_FALSE(log.Has("Unable to load"));
  }
  // A compiled table beside its source is the one read.
  std::string bin = "bcol";
  Record(bin, u"YES", u"Oui");
  testenv::WriteFile(dir + "/only.bin", bin);
  // Now that only.bin exists it is read in place of only.txt, so YES gives "Oui" and the count
  // drops to 1.
  ASSERT_TRUE(sm.Load(dir + "/only.bin"));
  EXPECT_EQ(sm.GetString("YES"), u"Oui");
  EXPECT_EQ(sm.Count(), 1u);
}

// A source is read within bounds: past its size it is refused whole with one line; a line past
// its length is left out without being copied; the lines in error are told up to a count, then
// summed up in one line, so that they cannot fill the log.
TEST(StrMan, ASourceIsReadWithinBounds) {
  const std::string bad = "BAD LINE\n";
  std::string huge;
  while (huge.size() <= lang::kMaxSourceBytes) huge += bad;
  // The text alone is kMaxSourceLineBytes long, so with "LONG = " in front the line is past the
  // per-line bound.
  const std::string longLine = "LONG = " + std::string(lang::kMaxSourceLineBytes, 'x') + "\n";
  struct Case {
    const char* what;
    std::string source;
    bool loads;
    std::vector<std::pair<std::string, int>> logged;
  };
  // This suffix ends each error line that is listed on its own, so counting it gives how many
  // lines were listed.
  const std::string listed = " (the line is left out)";
  const std::vector<Case> cases = {
      {"larger than the bound", huge, false,
       {{"is larger than " + std::to_string(lang::kMaxSourceBytes) + " bytes and is not read", 1}, {listed, 0}}},
      {"a line longer than the bound", "YES = Ja\n" + longLine + "NO = Nein\n", true,
       {{"src.txt:2: longer than " + std::to_string(lang::kMaxSourceLineBytes) + " bytes" + listed, 1}, {listed, 1}}},
      {"many lines in error", std::string(lang::kListedSourceErrors + 30, '\n') + [&] {
         // Two good lines and then 1000 bad ones. Only the first kListedSourceErrors bad lines are
         // listed; the other 1000 - kListedSourceErrors are reported together in one summary line.
         // The blank lines in front shift the line numbers that the messages carry.
         std::string lines = "YES = Ja\nNO = Nein\n";
         for (int i = 0; i < 1000; ++i) lines += bad;
         return lines;
       }(),
       true,
       {{listed, int(lang::kListedSourceErrors)},
        {"src.txt:53: expected KEY = text" + listed, 1},
        {"src.txt: " + std::to_string(1000 - lang::kListedSourceErrors) + " more lines in error are left out", 1}}},
  };
  auto& sm = lang::StrMan::GetInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder, so no src.bin left by an earlier case is read in place of
    // src.txt.
    const std::string dir = testenv::MakeTempDir("strman_bounds");
    testenv::WriteFile(dir + "/src.txt", c.source);
    LogCapture log;
    EXPECT_EQ(sm.Load(dir + "/src.bin"), c.loads);
    for (const auto& [text, count] : c.logged) EXPECT_EQ(log.Count(text), count) << text;
    // When the whole source is refused the table is empty, so both lookups return empty text.
    EXPECT_EQ(sm.GetString("YES"), c.loads ? u"Ja" : u"");
    EXPECT_EQ(sm.GetString("NO"), c.loads ? u"Nein" : u"");
  }
}

// Records are read one after another until one claims more bytes than remain. Everything before
// that record stays loaded and one damage line is logged.
TEST(StrMan, DamagedRecordsLoadWhatIsSound) {
  auto& sm = lang::StrMan::GetInstance();
  std::string bin = "bcol";
  Record(bin, u"ONE", u"1");
  std::u16string longText(1500, u'x');
  // The text is cut to 1023 units, but all 1500 units are consumed, so TWO is still read from the
  // right offset.
  Record(bin, u"LONG", longText);  // over 1023 units: cut, the next record stays in step
  Record(bin, u"TWO", u"2");
  // The cut tail is added to a copy, so bin stays whole for the later cases.
  std::string cut = bin;
  Wide(cut, u"THREE", 5);
  // THREE's key is complete, but its text claims 200 units where only 2 are present. THREE is
  // dropped and the load still succeeds.
  Wide(cut, u"33", 200);  // claims more than the file holds
  LogCapture log;
  ASSERT_TRUE(sm.LoadFromMemory(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), "cut.bin"));
  EXPECT_EQ(sm.GetString("ONE"), u"1");
  EXPECT_EQ(sm.GetString("LONG"), std::u16string(1023, u'x'));
  EXPECT_EQ(sm.GetString("TWO"), u"2");
  EXPECT_EQ(sm.GetString("THREE"), u"");
  EXPECT_EQ(log.Count("is damaged at byte"), 1);
  EXPECT_EQ(log.Count("longer than 1023"), 1);

  // A key length far beyond the file, and a few stray bytes at the end.
  std::string huge = bin;
  // Only a length word follows the three sound records, and it claims far more than the file
  // holds. The load still succeeds and keeps those records.
  U32(huge, 0xFFFFFFFFu);
  ASSERT_TRUE(sm.LoadFromMemory(reinterpret_cast<const uint8_t*>(huge.data()), huge.size(), "huge.bin"));
  EXPECT_EQ(sm.GetString("TWO"), u"2");
  // Two trailing bytes are too few for a length word; they are ignored and the three records
  // remain.
  std::string stray = bin + "xy";
  ASSERT_TRUE(sm.LoadFromMemory(reinterpret_cast<const uint8_t*>(stray.data()), stray.size(), "stray.bin"));
  EXPECT_EQ(sm.Count(), 3u);
}

// Both directions are bounded. UTF-8 to wide stops at 1023 units. Wide to UTF-8 first keeps 1014
// units, then cuts at a whole character so the result fits in 1022 bytes.
TEST(TextHelpers, Utf8AndWide) {
  EXPECT_EQ(lang::Utf8ToWide(""), u"");
  EXPECT_EQ(lang::Utf8ToWide("A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"), u"A\u00e9\u65e5\U0001F600");
  EXPECT_EQ(lang::WideToUtf8(u"A\u00e9\u65e5\U0001F600"), "A\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80");
  EXPECT_EQ(lang::Utf8ToWide(std::string("ab\0cd", 5)), u"ab");  // up to the first zero
  // An invalid byte becomes U+FFFD, and decoding resumes at the next byte.
  EXPECT_EQ(lang::Utf8ToWide("a\xFF" "b"), u"a\uFFFDb");
  // A sequence cut off by the end of input becomes a single U+FFFD.
  EXPECT_EQ(lang::Utf8ToWide("a\xE6\x97"), u"a\uFFFD");
  EXPECT_EQ(lang::Utf8ToWide(std::string(2000, 'x')).size(), 1023u);
  EXPECT_EQ(lang::WideToUtf8(std::u16string(1020, u'x')).size(), 1020u);
  EXPECT_EQ(lang::WideToUtf8(std::u16string(1030, u'x')).size(), 1014u);  // cut to 1014 units first
  // 600 two-byte characters would be 1200 bytes. The output stops at 511 whole characters (1022
  // bytes) rather than splitting one.
  EXPECT_EQ(lang::WideToUtf8(std::u16string(600, u'\u00e9')).size(), 1022u);  // whole characters only
  // The unlimited form (clipboard text) keeps everything up to a zero unit.
  EXPECT_EQ(lang::WideToUtf8Unlimited(std::u16string(600, u'\u00e9')).size(), 1200u);
  // The surrogate pair encodes as one four-byte character, and the lone high surrogate becomes the
  // three bytes of U+FFFD.
  EXPECT_EQ(lang::WideToUtf8Unlimited(u"a\U0001F600\xD800z"), "a\xF0\x9F\x98\x80\xEF\xBF\xBDz");
  EXPECT_EQ(lang::WideToUtf8Unlimited(std::u16string(u"ab\0cd", 5)), "ab");
}

// ToLowerAscii changes only A-Z. EqualNoCase folds only ASCII letters, so other bytes must match
// exactly, and '[' does not match '{' even though they differ by the same bit as 'A' and 'a'.
TEST(TextHelpers, AsciiCase) {
  EXPECT_EQ(lang::ToLowerAscii("Data/UI_Img.PNG"), "data/ui_img.png");
  EXPECT_EQ(lang::ToLowerAscii("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");  // other bytes as they are
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"Korean", "korean", true}, {"", "", true},      {"abc", "abd", false},
      {"abc", "ab", false},       {"\xC9", "\xE9", false}, {"A[", "a{", false},
  };
  for (const Case& c : cases) EXPECT_EQ(lang::EqualNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

// FormatNumber puts commas every three digits when asked, and the most negative int32 prints in
// full. FormatGroupedNumber takes the group size, the separator and the value; a zero separator or
// a zero group size gives no grouping.
TEST(TextHelpers, Numbers) {
  struct Case {
    int32_t v;
    bool grouped;
    const char* out;
  } cases[] = {
      {1000, true, "1,000"}, {999, true, "999"},         {-1234567, true, "-1,234,567"},
      {0, true, "0"},        {1234567, false, "1234567"}, {-2147483647 - 1, true, "-2,147,483,648"},
  };
  for (const auto& c : cases) EXPECT_EQ(lang::FormatNumber(c.v, c.grouped), c.out) << c.v;
  EXPECT_EQ(lang::FormatGroupedNumber(4, '.', 123456789), "1.2345.6789");
  EXPECT_EQ(lang::FormatGroupedNumber(3, 0, 123456), "123456");
  EXPECT_EQ(lang::FormatGroupedNumber(0, ',', 123456), "123456");
}

// FormatMinutesSeconds drops fractions (65.9 gives 1:05, 9.99 gives 0:09) and pads the minutes to
// two places with a space. FormatHoursMinutesSeconds splits whole seconds: 3725 is 1 h, 2 min and
// 5 s.
TEST(TextHelpers, Times) {
  EXPECT_EQ(lang::FormatMinutesSeconds(65.9f), " 1:05");
  EXPECT_EQ(lang::FormatMinutesSeconds(612.0f), "10:12");
  EXPECT_EQ(lang::FormatMinutesSeconds(9.99f), " 0:09");
  EXPECT_EQ(lang::FormatHoursMinutesSeconds(3725), "1:02:05");
  EXPECT_EQ(lang::FormatHoursMinutesSeconds(59), "0:00:59");
}

// Each %PARAM% is replaced in order by the next parameter. Filling stops at the first empty
// parameter or when the parameters run out, extra parameters are ignored, and an unknown key gives
// the key itself.
TEST(TextHelpers, TextWithParams) {
  auto& sm = lang::StrMan::GetInstance();
  std::string bin = "bcol";
  Record(bin, u"SCORE", u"%PARAM% of %PARAM%");
  ASSERT_TRUE(sm.LoadFromMemory(reinterpret_cast<const uint8_t*>(bin.data()), bin.size(), "p.bin"));
  EXPECT_EQ(lang::GetTextWithParams("SCORE", {"3", "10"}), u"3 of 10");
  EXPECT_EQ(lang::GetTextWithParams("SCORE", {"3"}), u"3 of %PARAM%");
  EXPECT_EQ(lang::GetTextWithParams("SCORE", {"", "10"}), u"%PARAM% of %PARAM%");  // empty ends the filling
  EXPECT_EQ(lang::GetTextWithParams("SCORE", {"1", "2", "3"}), u"1 of 2");
  EXPECT_EQ(lang::GetTextWithParams("NO_SUCH_KEY", {"1"}), u"NO_SUCH_KEY");
}

}  // namespace
