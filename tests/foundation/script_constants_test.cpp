/*
 * Tests script::ScriptConstants, which reads a Lua file whose Constants table holds records of
 * Name and Data, and answers Get(name, default) with a float. Names match without regard to case,
 * and the first record of a name wins. Entries that are not tables, or lack a Name, are not found.
 * A named record without Data reads as 0, and an unknown name gives the default.
 */
#include "foundation/script_constants.h"

#include <gtest/gtest.h>

#include "foundation/log.h"
#include "support/test_env.h"

namespace {

TEST(ScriptConstants, FirstRecordOfANameWins) {
  util::Log::GetInstance().SetDebuggerOutput(false);
  std::string dir = testenv::MakeTempDir("constants");
  testenv::WriteFile(dir + "/constants.lua",
                     "Constants = {\n"
                     "  { Name = 'WalkSpeed', Data = 1.5 },\n"
                     "  { Name = 'walkspeed', Data = 9 },\n"
                     "  { Name = '', Data = 3 },\n"
                     "  'not a record',\n"
                     "  { Name = 'NoData' },\n"
                     "  { Data = 4 },\n"
                     "  { Name = 'Gravity', Data = -9.8 },\n"
                     "}\n");
  script::ScriptConstants c;
  c.Build(dir + "/constants.lua");
  // 'walkspeed' = 9 comes later and differs only in case, so 1.5 is kept.
  EXPECT_FLOAT_EQ(c.Get("WALKSPEED", 0.0f), 1.5f);
  EXPECT_FLOAT_EQ(c.Get("Gravity", 0.0f), -9.8f);
  EXPECT_FLOAT_EQ(c.Get("NoData", 7.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Get("Unknown", 7.0f), 7.0f);
  EXPECT_FLOAT_EQ(c.Get("", 2.0f), 2.0f);
}

TEST(ScriptConstants, MissingFileGivesDefaults) {
  util::Log::GetInstance().SetDebuggerOutput(false);
  script::ScriptConstants c;
  // A missing file leaves nothing stored, so every Get returns its default.
  c.Build(testenv::MakeTempDir("constants_missing") + "/constants.lua");
  EXPECT_FLOAT_EQ(c.Get("WalkSpeed", 3.0f), 3.0f);
  // The process-wide instance reads infos/constants.lua, absent here.
  EXPECT_FLOAT_EQ(script::GetConstant("Anything", 5.0f), 5.0f);
}

}  // namespace
