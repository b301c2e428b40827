/*
 * Checks WriteLua, which writes Lua table source to a file through Open, nested
 * BeginTable/EndTable pairs, typed Write calls and Close. The fixture gives each test a fresh
 * temporary folder and collects every log message, so warnings can be checked. Each test compares
 * the written text byte for byte, or runs it through a Lua state and reads the values back.
 */
#include "foundation/write_lua.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <iterator>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "support/test_env.h"

namespace {

// The Log callback captures this, so TearDown must clear it before the fixture is destroyed.
struct WriteLuaFixture : ::testing::Test {
  std::string dir;
  std::vector<std::string> logged;
  void SetUp() override {
    dir = testenv::MakeTempDir("write_lua");
    util::Log::GetInstance().SetDebuggerOutput(false);
    util::Log::GetInstance().SetCallback([this](const char* s) { logged.push_back(s); });
  }
  void TearDown() override { util::Log::GetInstance().SetCallback(nullptr); }
};

TEST_F(WriteLuaFixture, PanelLayoutByteForByte) {
  std::string path = dir + "/panel.lua";
  WriteLua w;
  ASSERT_TRUE(w.Open(path));
  w.BeginTable("Panel");
  w.WriteString("Name", "ui\\main");
  w.WriteInt("Active", 1);
  w.BeginTable("Children");
  w.EndTable(true);
  w.EndTable(false);
  w.Close();
  // Each nesting level indents three spaces, and each field ends with ",". EndTable(true) closes a
  // nested value with "}, ", while EndTable(false) closes a top-level table with "}" and a blank
  // line.
  EXPECT_EQ(testenv::ReadFile(path),
            "Panel = \n"
            "{ \n"
            "   Name = \"ui/main\",\n"
            "   Active = 1,\n"
            "   Children = \n"
            "   { \n"
            "   }, \n"
            "}\n"
            "\n");
}

TEST_F(WriteLuaFixture, ValuesAndDepth) {
  std::string path = dir + "/values.lua";
  WriteLua w;
  ASSERT_TRUE(w.Open(path));
  w.EndTable(false);  // at depth 0 the depth stays 0
  EXPECT_EQ(w.GetDepth(), 0);
  w.BeginTable("");
  w.WriteFloat("F", 0.5f);
  w.WriteVec2("P", math::Vec2(1.0f, -2.25f));
  w.WriteVec4("C", math::Vec4(1.0f, 0.5f, 0.0f, 1.0f));
  w.WriteWString("W", u"\u00e9t\u00e9");
  w.PrintIndented("Raw = %d,", 7);
  w.Print("-- %s\n", "end");
  w.EndTable(true);
  w.Close();
  // The output starts with the "}" from the unbalanced EndTable. An unnamed table opens with a
  // bare "{ ". Floats print with six decimals, the UTF-16 é becomes two UTF-8 bytes, and Print
  // adds no indentation.
  EXPECT_EQ(testenv::ReadFile(path),
            "}\n\n"
            "{ \n"
            "   F = 0.500000,\n"
            "   P = { 1.000000, -2.250000 },\n"
            "   C = { 1.000000, 0.500000, 0.000000, 1.000000 },\n"
            "   W = \"\xc3\xa9t\xc3\xa9\",\n"
            "   Raw = 7,\n"
            "-- end\n"
            "}, \n");
}

TEST_F(WriteLuaFixture, TextsReadBackIdentically) {
  // The NUL-bearing text passes its length (10) explicitly, since the literal alone would stop at
  // the NUL.
  const std::string texts[] = {
      "plain",
      "say \"hi\"",
      "two\nlines\r\nand\ttab",
      std::string("nul\0byte\x01\x7f", 10),
      "1\0012",  // an escape followed by a digit
      "quote at end\"",
      "long " + std::string(3000, 'x'),  // longer than one formatted piece
  };
  std::string path = dir + "/texts.lua";
  WriteLua w;
  ASSERT_TRUE(w.Open(path));
  w.BeginTable("T");
  // Keys run s1 to s7, matching the loop that reads them back.
  for (size_t i = 0; i < std::size(texts); ++i) w.WriteString("s" + std::to_string(i + 1), texts[i]);
  w.WriteString("path", "data\\ui\\a.png");
  w.EndTable(false);
  w.Close();
  lua_State* L = script::CreateLuaState();
  ASSERT_TRUE(script::RunScriptFile(L, path));
  script::LuaObject t = script::GetGlobal(L, "T");
  for (size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(script::GetString(t, ("s" + std::to_string(i + 1)).c_str(), "?"), texts[i]) << i;
  EXPECT_EQ(script::GetString(t, "path", "?"), "data/ui/a.png");  // separators become "/" on purpose
  script::CloseLuaState(L);
}

TEST_F(WriteLuaFixture, OpenFailuresAndClosedWriter) {
  WriteLua w;
  w.WriteInt("Ignored", 1);  // nothing open: nothing happens
  std::string path = dir + "/a.lua";
  ASSERT_TRUE(w.Open(path));
  logged.clear();
  // A second Open while one file is open fails with exactly one warning, and the first file stays
  // usable.
  EXPECT_FALSE(w.Open(dir + "/b.lua"));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("WriteLua file already open: unable to open at " + dir + "/b.lua  [MSG_WARNING]"),
            std::string::npos);
  w.Close();
  WriteLua bad;
  logged.clear();
  EXPECT_FALSE(bad.Open(dir + "/no/such/folder/x.lua"));
  bool warned = false;
  // More than one message may be logged here, so any line that matches is enough.
  for (auto& l : logged) warned |= l.find("Unable to open WriteLua file at " + dir + "/no/such/folder/x.lua") != std::string::npos;
  EXPECT_TRUE(warned);
  // A writer whose Open failed ignores writes.
  bad.WriteInt("Skipped", 1);
  bad.Close();
}

}  // namespace
