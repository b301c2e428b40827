// Every character of the demo's string tables is a glyph of every bitmap font of the demo.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <set>
#include <string>

#include "foundation/strman.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

// The demo folder as the build writes it; each check below reads it and no copy of it.
const fs::path kData = OSTREL_BINARY_DIR "/data";  // the demo as built (demo_data)

// The character codes a font description lists ("Glyph" first, else "GlyphID").
std::set<int> FontCodes(const fs::path& description) {
  // Reads the description as a Lua chunk and walks the global Font array at 1, 2, … until an entry
  // is not a table; a chunk that fails to run, or a Font that is not a table, gives an empty set.
  std::set<int> codes;
  lua_State* L = luaL_newstate();
  if (luaL_dofile(L, description.c_str()) == 0) {
    lua_getglobal(L, "Font");
    for (int i = 1; lua_istable(L, -1); ++i) {
      lua_rawgeti(L, -1, i);
      if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        break;
      }
      // With the entry on the stack, the two fields are pushed in turn; GlyphID is read from -2,
      // the entry, and popping three leaves Font on top for the loop's next test.
      lua_getfield(L, -1, "Glyph");
      const char* glyph = lua_tostring(L, -1);
      lua_getfield(L, -2, "GlyphID");
      // Only the first byte of a non-empty Glyph counts; otherwise GlyphID, which lua_tointeger
      // turns into 0 when it is missing or not a number.
      codes.insert(glyph && *glyph ? static_cast<unsigned char>(*glyph) : static_cast<int>(lua_tointeger(L, -1)));
      lua_pop(L, 3);
    }
  }
  lua_close(L);
  return codes;
}

TEST(DemoGlyphs, FontsHoldEveryCharacterOfTheStringTables) {
  std::set<int> used;
  for (const char* language : {"english", "german"}) {
    const std::string bin = testenv::ReadFile((kData / "localization" / (std::string(language) + ".bin")).string());
    ASSERT_FALSE(bin.empty()) << "build the demo_data target first";
    lang::StrMan table;
    ASSERT_TRUE(table.LoadFromMemory(reinterpret_cast<const uint8_t*>(bin.data()), bin.size(), language));
    // The set is the union of both languages, so each font is checked against every character
    // either table uses.
    for (auto& entry : table)
      for (char16_t c : entry.second->text)
        if (c != u'\n' && c != u'\t') used.insert(c);
  }
  EXPECT_TRUE(used.count(0xE4));  // "ä" of "Geräusche"
  int fonts = 0;
  for (const auto& file : fs::directory_iterator(kData / "fonts")) {
    if (file.path().extension() != ".lua") continue;
    ++fonts;
    const std::set<int> codes = FontCodes(file.path());
    // Every .lua file in fonts is taken as a font description; the count makes sure at least one
    // was checked.
    for (int c : used) EXPECT_TRUE(codes.count(c)) << file.path().filename() << " lacks U+" << std::hex << c;
  }
  EXPECT_GT(fonts, 0);
}

}  // namespace
