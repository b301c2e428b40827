/*
 * Checks that the bounded table.sort orders lists exactly as LuaJIT's own does, ties and errors
 * included, and that the script time limit can stop it partway through. The fixture sends log
 * lines into logged, guards the state with lua::GuardState, and then bounds table.sort, keeping
 * the original in OrigSort for comparison.
 */
#include "platform/lua/bounded_sort.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "foundation/log.h"
#include "platform/lua/lua_loader.h"
#include "support/lua_run.h"

namespace {

// A guarded state whose table.sort is bounded, with LuaJIT's own kept in "OrigSort".
struct Sorting : ::testing::Test {
  lua_State* L = nullptr;
  std::vector<std::string> logged;
  void SetUp() override {
    util::Log::GetInstance().SetDebuggerOutput(false);
    // Log lines reach only this callback, so the watchdog test can read the stop message from
    // logged.
    util::Log::GetInstance().SetCallback([this](const char* s) { logged.push_back(s); });
    L = luaL_newstate();
    luaL_openlibs(L);
    // Saved before BoundSortFunction replaces table.sort, so OrigSort keeps LuaJIT's own function.
    ASSERT_EQ(luaL_dostring(L, "OrigSort = table.sort"), 0);
    ASSERT_TRUE(lua::GuardState(L));
    ASSERT_TRUE(lua::BoundSortFunction(L));
  }
  void TearDown() override {
    // SetScriptTimeLimit takes no state, so a limit lowered by one test would otherwise carry into
    // the next. The callback is cleared before the fixture and its logged vector go away.
    lua::SetScriptTimeLimit(5000);
    util::Log::GetInstance().SetCallback(nullptr);
    lua_close(L);
  }
  std::string Run(const std::string& src) { return testenv::RunLua(L, src); }
};

// The cases include a mixed-type list, tables without an order, a non-table, no arguments, a false
// order function, an order function that always says true, and one that raises an error. Both
// functions must agree on each of them.
TEST_F(Sorting, SortsAsLuaJITDoes) {
  // The same order (ties included), the same errors, for each list and order function.
  EXPECT_EQ(Run(R"(
    math.randomseed(7)
    local function show(ok, e) return tostring(ok) .. '|' .. (type(e) == 'string' and e or type(e)) end
    local function text(t)
      if type(t) ~= 'table' then return '' end
      local o = {}
      for i = 1, #t do local v = t[i] o[i] = type(v) == 'table' and (tostring(v.k) .. ':' .. tostring(v.id)) or tostring(v) end
      return table.concat(o, ',')
    end
    local function copy(t)
      if type(t) ~= 'table' then return t end
      local c = {} for k, v in pairs(t) do c[k] = v end return c
    end
    local records, objects, numbers = {}, {}, {}
    local byK = { __lt = function(a, b) return a.k < b.k end }
    for i = 1, 60 do records[i] = { k = math.random(1, 5), id = i } end
    for i = 1, 60 do objects[i] = setmetatable({ k = math.random(1, 4), id = i }, byK) end
    for i = 1, 400 do numbers[i] = math.random(1, 30) end
    local sevens = {} for i = 1, 100 do sevens[i] = i % 7 end
    local cases = {
      { {5, 3, 1, 4, 2} }, { {} }, { {1} }, { {'b', 'a', 'c', 'a'} }, { {3, 'a', 1} }, { {{}, {}} }, { {1, 2}, 5 },
      { records, function(a, b) return a.k < b.k end }, { objects }, { numbers }, { numbers, function(a, b) return a > b end },
      { sevens, function() return true end }, { {3, 2, 1}, function() error('boom', 0) end }, { 'x' }, {}, { {2, 1}, false },
    }
    for i, c in ipairs(cases) do
      local a, b = copy(c[1]), copy(c[1])
      -- One line and one name for both, so that messages name the same place and function.
      local function run(sort, t) sort(t, c[2]) end
      local ra, rb = show(pcall(run, OrigSort, a)), show(pcall(run, table.sort, b))
      if ra ~= rb or text(a) ~= text(b) then return i .. ': ' .. ra .. ' ' .. text(a) .. ' vs ' .. rb .. ' ' .. text(b) end
    end
    return 'same')"),
            "same");
}

TEST_F(Sorting, TheWatchdogStopsALongSort) {
  // The values (i * 7919) % 1000003 for 2e6 items make a scrambled list that takes the sort well
  // past 100 ms.
  ASSERT_TRUE(lua::RunChunk(L, "T = {} for i = 1, 2e6 do T[i] = (i * 7919) % 1000003 end", "=list"));
  lua::SetScriptTimeLimit(100);
  // Cleared so that logged[0] is the line written by the stopped sort.
  logged.clear();
  // The stop comes from inside the sort, which leaves the list part sorted.
  EXPECT_FALSE(lua::RunChunk(L, "\ntable.sort(T)", "=sort"));
  ASSERT_FALSE(logged.empty());
  // The chunk name "=sort" together with the leading newline gives the position "sort:2:" in the
  // message.
  EXPECT_NE(logged[0].find("sort:2: script stopped: it ran longer than 100 ms"), std::string::npos) << logged[0];
  // Restored before the check, so the check loop is not itself stopped.
  lua::SetScriptTimeLimit(5000);
  // A list left unsorted shows that the stop came during the sort, not after it finished.
  EXPECT_EQ(Run("for i = 2, #T do if T[i - 1] > T[i] then return 'stopped inside' end end return 'sorted'"),
            "stopped inside");
}

}  // namespace
