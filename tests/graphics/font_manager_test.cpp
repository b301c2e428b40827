// The font manager's registry and print queue, without a renderer.
#include "graphics/font_manager.h"

#include <gtest/gtest.h>

#include "foundation/log.h"
#include "graphics/bitmap_font.h"
#include "graphics/font.h"
#include "support/fake_graphics.h"
#include "support/test_env.h"

TEST(FontManager, QueueWaitsForAFont) {
  FontManager& fm = FontManager::GetInstance();
  fm.Shutdown();
  std::vector<std::string> logged;
  util::Log::GetInstance().SetCallback([&](const char* line) { logged.emplace_back(line); });
  util::Log::GetInstance().SetMask(util::MSG_WARNING, util::LOG_TO_CALLBACK);
  fm.Print(math::Vec2(0.1f, 0.2f), "%s %d%%", "done", 100);
  fm.PrintCentered(nullptr, math::Vec2(0.5f, 0.5f), "mid");
  ASSERT_EQ(fm.GetQueue().size(), 2u);
  EXPECT_EQ(fm.GetQueue()[0].text, "done 100%");
  EXPECT_FLOAT_EQ(fm.GetQueue()[1].position.x, 0.5f);  // no font: position unchanged
  fm.Render();
  fm.Render();
  EXPECT_EQ(fm.GetQueue().size(), 2u);  // no fonts at all: nothing drawn, the queue stays
  int invalid = 0, none = 0;
  for (const std::string& l : logged) {
    invalid += l.find("Invalid default font!") != std::string::npos;
    none += l.find("No valid fonts!!") != std::string::npos;
  }
  EXPECT_EQ(invalid, 2);
  EXPECT_EQ(none, 2);

  // A bitmap font whose description is missing is still registered; "SmallFont" becomes the default.
  Font* small = fm.LoadBitmapFont("SmallFont", "no/such/font.lua");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(fm.Find("smallfont"), small);
  EXPECT_EQ(fm.LoadBitmapFont("SMALLFONT", "other.lua"), small);
  fm.Render();
  EXPECT_EQ(fm.GetDefaultFont(), small);
  EXPECT_TRUE(fm.GetQueue().empty());
  EXPECT_EQ(fm.GetQueue().size(), 0u);

  EXPECT_EQ(fm.CreateFont("", "verdana", 0, 12, 500, 0), nullptr);
  EXPECT_EQ(fm.CreateFont("x", "", 0, 12, 500, 0), nullptr);
  // Long formatted text is cut to 1023 characters.
  std::string longText(5000, 'x');
  fm.Print(math::Vec2(0.0f, 0.0f), "%s", longText.c_str());
  EXPECT_EQ(fm.GetQueue().back().text.size(), 1023u);
  fm.Shutdown();
  EXPECT_EQ(fm.GetDefaultFont(), nullptr);
  EXPECT_TRUE(fm.Empty());
  util::Log::GetInstance().SetCallback(nullptr);
}

TEST(FontManager, DeletedFontTakesItsQueuedTextsAlong) {
  FontManager& fm = FontManager::GetInstance();
  fm.Shutdown();
  Font* a = fm.LoadBitmapFont("A", "no/such/a.lua");
  Font* b = fm.LoadBitmapFont("B", "no/such/b.lua");
  fm.SetDefaultFont(a);
  fm.PrintCentered(a, math::Vec2(0.5f, 0.5f), "centred");
  fm.PrintWithFont(math::Vec2(0.1f, 0.1f), b, "kept");
  fm.PrintWithFont(math::Vec2(0.2f, 0.2f), a, "gone");
  fm.DeleteFont("a");
  EXPECT_EQ(fm.Find("A"), nullptr);
  EXPECT_EQ(fm.GetDefaultFont(), nullptr);
  ASSERT_EQ(fm.GetQueue().size(), 1u);
  EXPECT_EQ(fm.GetQueue()[0].text, "kept");
  EXPECT_EQ(fm.GetQueue()[0].font, b);
  fm.DeleteFont("no such font");
  fm.Shutdown();
  EXPECT_TRUE(fm.GetQueue().empty());
}

// The description is read without running the file's metamethods: a table whose __index raises
// or loops neither ends nor holds the program (each file runs in a child, where that fails the
// test only).
TEST(BitmapFont, FileMetamethodsNeverRun) {
  const std::string file = testenv::MakeTempDir("bitmap_font_meta") + "/font.lua";
  const char* bodies[] = {
      "Img = 'font.png' setmetatable(_G, { __index = function() error('boom') end })",
      "Img = 'font.png' Font = { setmetatable({ Glyph = 'A' }, { __index = function() while true do end end }) }",
      "Img = 'font.png' Offset = 1e30 Font = { setmetatable({ Glyph = 'A' }, { __index = function() error('boom') end }) }",
  };
  for (const char* body : bodies) {
    testenv::WriteFile(file, body);
    testenv::ExpectInChild(
        [&] {
          fakegfx::FakeGraphics graphics;
          BitmapFont font;
          const bool read = font.LoadDescription(file);
          const bool glyph = std::string(body).find("Glyph") == std::string::npos || font.FindGlyph(u'A');
          return read && glyph && font.GetLineGap() == 0;
        },
        body);
  }
}

TEST(BitmapFont, Description) {
  const std::string dir = ::testing::TempDir();
  // Without a renderer no picture loads: false, no glyphs read.
  BitmapFont font;
  EXPECT_FALSE(font.LoadDescription(OSTREL_SOURCE_DIR "/data/fonts/smallfont.lua"));
  EXPECT_EQ(font.FindGlyph(u'A'), nullptr);
  EXPECT_FALSE(font.LoadDescription("missing.lua"));
}
