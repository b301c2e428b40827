/*
 * Checks lang::SwearFilter. Each case writes a Lua word list to a temporary file through
 * WriteList, loads it, and runs Filter on UTF-16 text or FilterText on UTF-8 text. Matching
 * ignores case, "?" stands for one character, and an entry without To is replaced by "-".
 */
#include "graphics/swear.h"

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace {

std::string WriteList(const std::string& body) {
  const std::string dir = testenv::MakeTempDir("swear");
  const std::string path = dir + "/swear.lua";
  testenv::WriteFile(path, body);
  return path;
}

}  // namespace

TEST(SwearFilter, LoadsEntriesAndReplaces) {
  lang::SwearFilter filter;
  ASSERT_TRUE(filter.Load(WriteList(R"(
Swear = {
  { From = { "darn", "", "heck" } },
  { From = "b?d", To = "good" },
  { From = {} , To = "x" },
  "not a table",
  { From = "caf\195\169", To = "tea" },
})")));
  // Of the five entries, the empty From table and the bare string are dropped. The empty word
  // inside the first entry is also removed, which leaves two words.
  ASSERT_EQ(filter.GetEntries().size(), 3u);  // the entry without words is dropped
  EXPECT_EQ(filter.GetEntries()[0].words.size(), 2u);
  EXPECT_EQ(filter.GetEntries()[0].replacement, u"-");

  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"Darn it, HECK!", u"- it, -!"},
      {u"bad bid", u"good good"},
      {u"a caf\u00e9", u"a tea"},
      {u"nothing here", u"nothing here"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    std::u16string out;
    filter.Filter(c.in, out);
    EXPECT_EQ(out, c.out);
  }
  std::string narrow;
  // \xC2\xA3 is the UTF-8 pound sign, and it passes through unchanged next to the replaced word.
  filter.FilterText("oh darn \xC2\xA3", narrow);
  EXPECT_EQ(narrow, "oh - \xC2\xA3");
}

// "rat" becomes "pirate", which contains "rat" again, and "?" then stars every character. Getting
// six stars shows that replacement stops instead of looping.
TEST(SwearFilter, SelfContainingReplacementEnds) {
  lang::SwearFilter filter;
  ASSERT_TRUE(filter.Load(WriteList(R"(
Swear = {
  { From = "rat", To = "pirate" },
  { From = "?", To = "*" },
})")));
  std::u16string out;
  filter.Filter(u"rat", out);
  EXPECT_EQ(out, u"******");
  // Replacements that keep forming new matches with their neighbours stop too.
  lang::SwearFilter grow;
  ASSERT_TRUE(grow.Load(WriteList(R"(Swear = { { From = "ab", To = "aab" } })")));
  grow.Filter(u"abab", out);
  EXPECT_FALSE(out.empty());
}

TEST(SwearFilter, MissingFileKeepsList) {
  lang::SwearFilter filter;
  EXPECT_FALSE(filter.Load("/nonexistent/swear.lua"));
  // A file that does not parse also fails, and the earlier empty list stays in place, so text
  // passes through unchanged.
  EXPECT_FALSE(filter.Load(WriteList("Swear = {")));
  std::u16string out;
  filter.Filter(u"darn", out);
  EXPECT_EQ(out, u"darn");
}

// The list is read without running the file's metamethods: a table whose __index raises or loops
// neither ends nor holds the program (each file runs in a child, where that fails the test only).
TEST(SwearFilter, FileMetamethodsNeverRun) {
  const struct {
    const char* body;
    size_t entries;
  } cases[] = {
      {"setmetatable(_G, { __index = function() error('boom') end })", 0},
      {"Swear = { setmetatable({ To = 'x' }, { __index = function() while true do end end }), { From = 'a' } }", 1},
      {"Swear = { { From = setmetatable({ 'a' }, { __index = function() error('boom') end }),"
       " To = setmetatable({}, { __index = function() while true do end end }) } }",
       1},
  };
  for (const auto& c : cases) {
    const std::string file = WriteList(c.body);
    // Runs the load in a child process, so an error or endless loop in a metamethod fails only
    // this case.
    testenv::ExpectInChild(
        [&] {
          lang::SwearFilter filter;
          return filter.Load(file) && filter.GetEntries().size() == c.entries;
        },
        c.body);
  }
}
