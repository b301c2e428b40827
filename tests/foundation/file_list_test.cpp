/*
 * Tests script::FileList, which collects files that match wildcard patterns given relative to the
 * working folder. Each Build appends the matches to the list and Reset empties it, while the index
 * accessors return empty strings or false when the index is out of range. SortNumber orders names
 * by their embedded number, and the Lua binding exposes SearchDir and methods but no constructor.
 * MakeLevels builds the fixture folder and changes into it.
 */
#include "foundation/file_list.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "platform/lua/lua_loader.h"
#include "support/test_env.h"

namespace {

// The names cover a hidden file, mixed case, a name with no extension, a subfolder and a read-only
// file.
std::string MakeLevels() {
  std::string dir = testenv::MakeTempDir("file_list");
  for (const char* n : {"level10.lua", "level9.lua", "intro.lua", "readme", ".hidden.lua", "Level2.LUA"})
    testenv::WriteFile(dir + "/levels/" + n, "x = 1");
  mkdir((dir + "/levels/sub").c_str(), 0755);
  // Mode 0444 removes write permission, so IsReadOnly reports true for this entry.
  chmod((dir + "/levels/intro.lua").c_str(), 0444);
  // Patterns are given relative to the test's folder: names keep the folder part, and the
  // test's own path may hold dots and digits that would count in extensions and numbers.
  EXPECT_EQ(chdir(dir.c_str()), 0);
  return dir;
}

TEST(FileList, BuildNamesAndAttributes) {
  MakeLevels();
  script::FileList list;
  list.Build(std::string("levels/*.lua"));
  // Case ignored, sorted as the platform's search gave them; the folder part kept.
  ASSERT_EQ(list.GetFileC(), 5);
  EXPECT_EQ(list.GetFileName(0), std::string("levels/.hidden.lua"));
  EXPECT_EQ(list.GetFileName(1), std::string("levels/intro.lua"));
  EXPECT_EQ(list.GetFileName(2), std::string("levels/level10.lua"));
  EXPECT_EQ(list.GetFileName(3), std::string("levels/Level2.LUA"));
  EXPECT_TRUE(list.IsHidden(0));
  EXPECT_FALSE(list.IsHidden(1));
  EXPECT_TRUE(list.IsReadOnly(1));
  EXPECT_FALSE(list.IsReadOnly(2));
  EXPECT_TRUE(list.IsArchive(2));
  EXPECT_FALSE(list.IsDirectory(2));
  EXPECT_FALSE(list.IsSystem(2));
  EXPECT_EQ(list.GetEntries()[2].date.size(), 15u);  // "dd:mm:yyyy-hhmm", blanks for padding
  EXPECT_EQ(list.GetBaseFileName(1), "intro");
  EXPECT_EQ(list.GetExtension(3), "LUA");
  // Out of range.
  EXPECT_EQ(list.GetFileName(5), "");
  EXPECT_EQ(list.GetBaseFileName(-1), "");
  EXPECT_EQ(list.GetExtension(99), "");
  EXPECT_FALSE(list.IsDirectory(99));
  // Build appends; Reset empties.
  list.Build(std::string("levels/sub"));
  ASSERT_EQ(list.GetFileC(), 6);
  EXPECT_TRUE(list.IsDirectory(5));
  list.Build(std::string("levels/read*"));
  EXPECT_EQ(list.GetExtension(6), std::string("levels/readme"));  // no ".": the whole name
  list.Reset();
  EXPECT_EQ(list.GetFileC(), 0);
}

TEST(FileList, SortNumber) {
  MakeLevels();
  script::FileList list;
  list.Build(std::string("levels/level1*.lua"));
  list.Build(std::string("levels/level9.lua"));
  list.Build(std::string("levels/intro.lua"));
  list.Build(std::string("levels/readme"));
  // level9 sorts before level10 by number, and names without a number (intro, readme) follow in
  // their earlier order.
  list.SortNumber();
  ASSERT_EQ(list.GetFileC(), 4);
  EXPECT_EQ(list.GetBaseFileName(0), "level9");
  EXPECT_EQ(list.GetBaseFileName(1), "level10");
  EXPECT_EQ(list.GetBaseFileName(2), "intro");
  EXPECT_EQ(list.GetBaseFileName(3), "readme");
}

TEST(FileList, FromLua) {
  util::Log::GetInstance().SetDebuggerOutput(false);
  MakeLevels();
  lua_State* L = script::CreateLuaState();
  script::FileList::RegisterLua(L);
  // "level*.lua" matches level10, level9 and Level2. After numeric sorting, Level2 comes first (2
  // before 9 before 10).
  std::string src = "local l = SearchDir('levels/level*.lua') l:SortNumber() "
                    "n = l:GetFileC() first = l:GetBaseFileName(0) ext = l:GetExtension(0) "
                    "dir = l:IsDirectory(0) local ok = pcall(FileList) made = ok";
  ASSERT_TRUE(lua::RunChunk(L, std::string_view(src), "=t"));
  script::LuaObject g = script::GetGlobal(L, "_G");
  EXPECT_EQ(script::GetInt(g, "n", 0), 3);
  EXPECT_EQ(script::GetString(g, "first", ""), "Level2");
  EXPECT_EQ(script::GetString(g, "ext", ""), "LUA");
  EXPECT_FALSE(script::GetBool(g, "dir", true));
  EXPECT_FALSE(script::GetBool(g, "made", true));  // scripts cannot construct a FileList
  script::CloseLuaState(L);
}

}  // namespace
