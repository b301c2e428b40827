/*
 * Checks that the bounded string.find, match, gmatch and gsub give the same results and error
 * texts as LuaJIT's own functions, and that runaway patterns stop with a Lua error. The fixture
 * saves the originals in the global Orig before lua::BoundPatternFunctions replaces them, so one
 * Lua harness can call both versions side by side. kCompare defines that harness, and each
 * comparing test loads it first, then feeds it chosen, random and NUL-holding cases. The bound
 * tests run each chunk in a child process and judge it by the text of its error.
 */
#include "platform/lua/bounded_patterns.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdio>
#include <string>

#include "support/lua_run.h"
#include "support/test_env.h"

namespace {

// A state whose string library is bounded, with LuaJIT's own four functions kept in "Orig".
struct Patterns : ::testing::Test {
  lua_State* L = nullptr;
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    // The originals must be copied before BoundPatternFunctions runs; copied afterwards, Orig
    // would hold the bounded functions and every comparison would agree trivially.
    ASSERT_EQ(luaL_dostring(L, "Orig = { find = string.find, match = string.match, gmatch = string.gmatch,"
                               " gsub = string.gsub }"),
              0);
    // A failed ASSERT in SetUp fails the test, and the body then never runs against a half-built
    // state.
    ASSERT_TRUE(lua::BoundPatternFunctions(L));
  }
  void TearDown() override { lua_close(L); }
  // The tests compare this text against "nil", "same" or the text they expect.
  std::string Run(const std::string& src) { return testenv::RunLua(L, src); }
};

// Runs each call with LuaJIT's function and with the bounded one and gives the first case whose
// results or error texts differ ("" when none does). Replacement functions and tables see the
// same captures in both.
constexpr const char kCompare[] = R"(
local function show(ok, ...)
  local t = { tostring(ok) }
  for i = 1, select('#', ...) do t[#t + 1] = type((select(i, ...))) .. ':' .. tostring((select(i, ...))) end
  return table.concat(t, '|')
end
local function all(gmatch, s, p)
  local t = {}
  local ok, e = pcall(function()
    for a, b, c in gmatch(s, p) do
      t[#t + 1] = tostring(a) .. ',' .. tostring(b) .. ',' .. tostring(c)
      if #t > 50 then break end
    end
  end)
  return table.concat(t, ';') .. (ok and '' or ' error ' .. e)
end
local seen = {}
local function repl(...)
  seen[#seen + 1] = show(true, ...)
  local a = ...
  if a == 'a' then return nil end
  if a == 'b' then return false end
  if a == '1' then return 7 end
  return '<' .. tostring(a) .. '>'
end
local lookup = { a = 'A', b = false, c = 3 }
function Same(name, ...)
  seen = {}
  local a = show(pcall(Orig[name], ...))
  local seenA = table.concat(seen, '/')
  seen = {}
  local b = show(pcall(string[name], ...))
  local seenB = table.concat(seen, '/')
  if a ~= b or seenA ~= seenB then
    local args = {}
    for i = 1, select('#', ...) do args[i] = string.format('%q', tostring((select(i, ...)))) end
    return name .. '(' .. table.concat(args, ', ') .. '): ' .. a .. ' ' .. seenA .. ' vs ' .. b .. ' ' .. seenB
  end
end
function Check(s, p, init)
  return Same('find', s, p, init) or Same('find', s, p, init, true) or Same('match', s, p, init)
      or Same('gsub', s, p, '[%0%1]', init) or Same('gsub', s, p, repl) or Same('gsub', s, p, lookup, init)
      or (all(Orig.gmatch, s, p) ~= all(string.gmatch, s, p)
          and ('gmatch(' .. s .. ', ' .. p .. '): ' .. all(Orig.gmatch, s, p) .. ' vs ' .. all(string.gmatch, s, p)))
end
)";

TEST_F(Patterns, MatchAsLuaJITDoesOnChosenCases) {
  // Loading kCompare returns nothing, so its result reads "nil"; the load also defines the globals
  // Same and Check that the later chunks call.
  ASSERT_EQ(Run(kCompare), "nil");
  // Check returns the first differing call it finds. The init values include negatives, zero, a
  // start past the end, a numeric string and fractions, so argument coercion is compared as well
  // as matching.
  const char* cases = R"(
    local subjects = { '', 'abc', 'hello world', '  trim me  ', 'a\0b', 'key = value', '(a(b)c)d', 'THE (quick) fox',
                       'aaa', 'x.y.z', '%d', '12ab34', 'a]b', 'tab\there', '\200\255high', 'a-b_c' }
    local patterns = { '', 'a', 'l+', 'l*', 'l-', 'l?', '^h', 'o$', '^$', '.', '%a+', '%A+', '%d%d', '%s*(.-)%s*$',
      '(%w+) = (%w+)', '()b()', '%b()', '%f[%w]%w+', '%f[%z]', '[%a_]+', '[^%s]+', '[a-c]+', '[]]', '[^]]', '[a-]',
      '(a)%1', '(a*(.)%w(%s*))', 'x%.y', '%%d', '%g+', '%p', '%x+', '%c', '%u%l*', '%z', '[%]]', '(', ')', '%', '[a',
      '%b', '%f', '%1', '(()', 'a)', '^', '$', 'a*$', '.-b', '[\200-\255]+', '%w-_', '((((a))))', '%Z' }
    for _, s in ipairs(subjects) do
      for _, p in ipairs(patterns) do
        for _, init in ipairs({ 1, 2, -2, 0, 30, '2', 1.7, -1.5 }) do
          local bad = Check(s, p, init)
          if bad then return bad end
        end
      end
    end
    return 'same'
  )";
  // Every subject, pattern and init combination must pass for the chunk to reach 'same'.
  EXPECT_EQ(Run(cases), "same");
  // Argument errors and odd arguments.
  EXPECT_EQ(Run(R"(
    return Same('find') or Same('find', 'x') or Same('match', 'x', '()', 'a') or Same('gsub', 'x', 'x')
        or Same('gsub', 'x', 'x', true) or Same('gsub', 'hello world', 'o', '0', 1.9) or Same('gsub', 'abc', '', '-')
        or Same('gsub', 'abc', 'b', '%') or Same('gsub', 'abc', 'b', 'x%') or Same('gsub', 'abc', '(b)', '%2')
        or Same('gsub', 'abc', 'b', { b = {} }) or Same('gsub', 'abc', 'b', function() return {} end)
        or Same('gsub', 'hello', '(l)(l)', '%2%1%0%%') or Same('gsub', 'abc', '%w', 5) or Same('gsub', 'abc', '.', '%9')
        or Same('find', 123, 2) or Same('gsub', 'abc', '^.', 'x') or Same('gsub', 'abc', 'b', 'x', -1)
        or Same('gsub', string.rep('a', 40), string.rep('(', 33) .. 'a' .. string.rep(')', 33), 'x')
        or 'same')"),
            "same");
  // Methods of strings use the bounded functions too.
  EXPECT_EQ(Run("return tostring(('x'):gsub('x', 'y') .. ('ab'):match('b') .. select('#', ('a'):find('a')))"), "yb2");
}

TEST_F(Patterns, MatchAsLuaJITDoesOnRandomCases) {
  ASSERT_EQ(Run(kCompare), "nil");
  // The fixed seed 59 makes the 6000 random cases the same on every run. Patterns of 1 to 7 tokens
  // are often malformed (an unbalanced parenthesis, a dangling %1), so error texts are compared as
  // often as matches.
  EXPECT_EQ(Run(R"(
    math.randomseed(59)
    local tokens = { 'a', 'b', '(', ')', '()', '.', '%a', '%d', '%s', '%W', '[ab]', '[^a]', '[a-c%d]', '*', '+', '-', '?',
                     '^', '$', '%b()', '%f[%w]', '%1', '%2', '%%', 'x', ' ' }
    local letters = { 'a', 'b', 'c', '(', ')', ' ', '1', '_', '%', 'x' }
    for n = 1, 6000 do
      local p, s = {}, {}
      for i = 1, math.random(1, 7) do p[i] = tokens[math.random(#tokens)] end
      for i = 1, math.random(0, 12) do s[i] = letters[math.random(#letters)] end
      local bad = Check(table.concat(s), table.concat(p), math.random(-3, 5))
      if bad then return bad end
    end
    return 'same')"),
            "same");
}

TEST_F(Patterns, NulBytesInPatternsMatchAsLuaJITDoes) {
  ASSERT_EQ(Run(kCompare), "nil");
  // A pattern ends at its first NUL; a plain find takes every byte.
  EXPECT_EQ(Run(R"(return string.match("a\0bc", "a\0b.") == "a" and string.find("xa\0b", "a\0b") == 2 and 'ok')"),
            "ok");
  // Each NUL-bearing pattern is tried with inits 1, 2 and -1 against subjects that hold NULs, that
  // are empty, and that have none.
  EXPECT_EQ(Run(R"(
    local subjects = { 'a\0bc', '\0', '', 'ab\0', 'x\0\0y', 'abc' }
    local patterns = { 'a\0b.', '\0', '\0.', 'b\0', '[\0]', '[a\0]', '%\0', '(\0)', '%z', '%z+', 'a%z',
                       '%b\0\0', '%f[\0]', 'c$\0', '^\0', '(a)\0%1', 'a*\0' }
    for _, s in ipairs(subjects) do
      for _, p in ipairs(patterns) do
        for _, init in ipairs({ 1, 2, -1 }) do
          local bad = Check(s, p, init)
          if bad then return bad end
        end
      end
    end
    return 'same')"),
            "same");
}

// n == 2e7 shows that every x was replaced, and s:sub(-3) shows that the tail was reached. A step
// bound counted over the whole call would raise an error here instead.
TEST_F(Patterns, LongSubjectsWithSimplePatternsRunAsInLuaJIT) {
  // Each attempt to match takes a step or two: the bound is per attempt, not per call.
  EXPECT_EQ(Run("local s, n = string.gsub(string.rep('x', 2e7), 'x', 'y') return n == 2e7 and s:sub(-3)"), "yyy");
  // 6e6 copies of 'ab ' hold 6e6 words of %a+, and each word is found by its own attempt.
  EXPECT_EQ(Run("local n = 0 for w in string.gmatch(string.rep('ab ', 6e6), '%a+') do n = n + 1 end return n"),
            "6000000");
}

// The bounds run in a process of their own: without them the matcher runs for ages.
void ExpectStopsWith(const std::string& src, const std::string& error) {
  // "no error" stands for a chunk that ran through, so the same helper checks both the chunks that
  // must stop and the chunks that must finish.
  testenv::ExpectInChild(
      [&] {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        // A state that cannot be bounded counts as a failure in the child.
        if (!lua::BoundPatternFunctions(L)) return false;
        // On an error, luaL_dostring leaves the message on top of the stack, and that message
        // becomes the outcome text.
        const std::string result = luaL_dostring(L, src.c_str()) == 0 ? "no error" : lua_tostring(L, -1);
        // The outcome is printed so that a failed child shows what it got.
        std::fprintf(stderr, "%s\n", result.c_str());
        return result.find(error) != std::string::npos;
      },
      src);
}

TEST(PatternBounds, BacktrackingStopsWithALuaError) {
  // The expected text is built from lua::kMaxPatternSteps, so it follows that constant.
  const std::string steps = "pattern too complex (more than " + std::to_string(lua::kMaxPatternSteps) + " steps)";
  // Each chunk gives the backtracking matcher a great many ways to split the subject, for example
  // 40 'a*' items over 40 a's before a 'b' that never comes.
  const char* runaways[] = {
      "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')",
      "string.match(string.rep('a', 60), string.rep('a-', 30) .. 'b')",
      "for w in string.gmatch(string.rep('a', 40), string.rep('a?', 40) .. 'b') do end",
      "('x'):rep(30):gsub(string.rep('.*', 30) .. 'y', '')",
  };
  for (const char* src : runaways) ExpectStopsWith(std::string("x = 1\n") + src, ":2: " + steps);
  // A plain find takes time linear in the lengths, however the texts are made.
  ExpectStopsWith("return assert(not string.find(string.rep('a', 2^25), string.rep('a', 2^21) .. 'b', 1, true)"
                  " and not string.find(string.rep('ab', 2^20), string.rep('ab', 2^12) .. 'b'))",
                  "no error");
  // Patterns that recurse deeply stop before the C stack ends.
  ExpectStopsWith("string.find(string.rep('a', 300), string.rep('a?', 300))", "pattern too complex");
}

}  // namespace
