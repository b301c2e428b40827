// The demo's panels keep apart what is shown together: pop-ups drawn under the HUD end above its
// bars, the fairy's bubble on the menu leaves the buttons free, a minigame's labels stay clear of
// the HUD's buttons, and the arcade's level stones lie in their rows without touching, each
// with its number on a plain face.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/strman.h"
#include "graphics/bitmap_font.h"
#include "support/fake_graphics.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

struct Rect {
  float x0, y0, x1, y1;
};

// Rectangles that share more than a hair's breadth.
bool Overlap(const Rect& a, const Rect& b) {
  const float e = 1e-3f;
  return a.x0 < b.x1 - e && b.x0 < a.x1 - e && a.y0 < b.y1 - e && b.y0 < a.y1 - e;
}

class DemoLayout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(chdir(OSTREL_BINARY_DIR "/data"), 0); }
  void TearDown() override { ui::GetUIMan().Shutdown(); }

  // The screen rectangle of a widget of a panel file (the panel itself for an empty name).
  Rect Of(const std::string& file, const std::string& name) {
    ui::UIManager& ui = ui::GetUIMan();
    ui::UIWidget* panel = nullptr;
    for (auto& [loaded, p] : m_Panels)
      if (loaded == file) panel = p;
    if (!panel) {
      panel = ui.AddPanel(file);
      m_Panels.emplace_back(file, panel);
    }
    ui::UIWidget* w = panel && !name.empty() ? panel->GetWidgetByName(name) : panel;
    EXPECT_NE(w, nullptr) << file << " " << name;
    if (!w) return Rect{0, 0, 0, 0};
    const math::Vec2 p = w->GetPosition(), s = w->GetSize();
    return Rect{p.x, p.y, p.x + s.x, p.y + s.y};
  }

  fakegfx::FakeGraphics g;
  std::vector<std::pair<std::string, ui::UIWidget*>> m_Panels;
};

TEST_F(DemoLayout, WhatIsShownTogetherDoesNotOverlap) {
  struct Apart {
    const char* fileA;
    const char* widgetA;
    const char* fileB;
    const char* widgetB;
  };
  // The HUD's game screen is brought in front of a dialogue and over a minigame; the fairy's bubble
  // shows over the menu while the arcade is locked.
  const Apart cases[] = {
      {"ui/cutscene_ui.ui", "TextPanel", "ui/game_screen.ui", "panel_info_bar"},
      {"ui/cutscene_ui.ui", "TextPanel", "ui/game_screen.ui", "panel_bottom"},
      {"ui/cutscene_ui.ui", "Portrait", "ui/game_screen.ui", "panel_info_bar"},
      {"ui/cutscene_ui.ui", "Portrait", "ui/game_screen.ui", "JournalBtn"},
      {"ui/fairy_text_bubble.ui", "", "ui/ART_menu.ui", "QUIT_GAME"},
      {"ui/fairy_text_bubble.ui", "", "ui/ART_menu.ui", "SETTINGS"},
      {"ui/fairy_text_bubble.ui", "", "ui/ART_menu.ui", "Mahjong"},
      {"ui/tripeaks.ui", "tripeaks_decksize_label", "ui/game_screen.ui", "JournalBtn"},
      {"ui/tripeaks.ui", "tripeaks_decksize_label", "ui/game_screen.ui", "panel_info_bar"},
      {"ui/tripeaks.ui", "tripeaks_decksize", "ui/game_screen.ui", "panel_info_bar"},
      {"ui/tripeaks.ui", "tripeaks_undo_button", "ui/game_screen.ui", "panel_info_bar"},
      {"ui/mahjong_cellar.ui", "runejong_tiles", "ui/game_screen.ui", "panel_info_bar"},
      {"ui/mahjong_cellar.ui", "tiles_label", "ui/game_screen.ui", "JournalBtn"},
      {"ui/mahjong_cellar.ui", "restart_btn", "ui/game_screen.ui", "panel_info_bar"},
      {"ui/mahjong_cellar.ui", "restart_btn", "ui/game_screen.ui", "MenuBtn"},
  };
  for (const Apart& c : cases)
    EXPECT_FALSE(Overlap(Of(c.fileA, c.widgetA), Of(c.fileB, c.widgetB)))
        << c.fileA << " " << c.widgetA << " / " << c.fileB << " " << c.widgetB;
}

// The butterflies fly over the whole screen: their meadow leaves no band of the room uncovered.
TEST_F(DemoLayout, TheButterfliesMeadowCoversTheScreen) {
  for (const char* file : {"ui/butterfly.ui", "ui/butterfly1.ui"}) {
    const Rect r = Of(file, "");
    EXPECT_TRUE(r.x0 <= 0.0f && r.y0 <= 0.0f && r.x1 >= 1.0f && r.y1 >= 1.0f) << file;
  }
}

// A minigame's instruction shows on the HUD's info bar: one line in the bar's font, in both
// languages, so that it does not run over the minigame's table. So do the lines the chimes put in
// its place as a round goes on, and the solved end's.
TEST_F(DemoLayout, EveryInstructionFitsTheInfoBarOnOneLine) {
  const std::string roundLines[] = {"CT009_TURN", "CT009_TURN_EARLY", "CT009_EARLY", "CT009_WRONG", "CONTINUE_TXT"};
  BitmapFont font;
  ASSERT_TRUE(font.LoadDescription("fonts/mediumfont.lua"));
  const Rect bar = Of("ui/game_screen.ui", "info_bar_text");
  lang::StrMan& strings = lang::StrMan::GetInstance();
  for (const char* language : {"english", "german"}) {
    ASSERT_TRUE(strings.Load(std::string("localization/") + language + ".bin")) << language;
    std::ifstream table(std::string("localization/") + language + ".txt");
    int instructions = 0;
    for (std::string line; std::getline(table, line);) {
      const std::string key = line.substr(0, line.find(" = "));
      const bool instruction = key.size() >= 13 && key.compare(key.size() - 13, 13, "_INSTRUCTIONS") == 0;
      const bool roundLine = std::find(std::begin(roundLines), std::end(roundLines), key) != std::end(roundLines);
      if (!instruction && !roundLine) continue;
      ++instructions;
      math::Vec2 at, size;
      int32_t lines = 0;
      font.MeasureTextW(strings.GetString(key), math::Vec2(bar.x1 - bar.x0, bar.y1 - bar.y0), at, size, 0, &lines);
      EXPECT_EQ(lines, 1) << language << " " << key;
    }
    EXPECT_GT(instructions, 10) << language;
  }
}

// Return releases the front pop-up at its centre: on every pop-up with one button that centre is
// the button, and the box around it keeps the button inside.
TEST_F(DemoLayout, ReturnAnswersEveryOneButtonPopUp) {
  const struct {
    const char* file;
    const char* button;
  } popups[] = {
      {"ui/prompt.ui", "btn_ok"},        {"ui/no_moves_left.ui", "PromptOK"}, {"ui/found_rake.ui", "PromptOK"},
      {"ui/generic_popup.ui", "btn_ok"}, {"ui/calendar.ui", "JournalClose"},
  };
  for (const auto& p : popups) {
    const Rect panel = Of(p.file, ""), button = Of(p.file, p.button);
    const float cx = (panel.x0 + panel.x1) * 0.5f, cy = (panel.y0 + panel.y1) * 0.5f;
    EXPECT_TRUE(button.x0 < cx && cx < button.x1 && button.y0 < cy && cy < button.y1) << p.file;
    const Rect box = Of(p.file, p.button == std::string("JournalClose") ? "page" : "box");
    EXPECT_TRUE(box.x0 <= button.x0 && button.x1 <= box.x1 && box.y0 <= button.y0 && button.y1 <= box.y1) << p.file;
  }
}

// The cellar's rune board, played in the story, says on the info bar what it asks and gives the
// fairy a hint, in both languages.
TEST_F(DemoLayout, TheCellarRuneBoardCarriesItsInstructionAndHint) {
  ui::UIWidget* panel = ui::GetUIMan().AddPanel("ui/mahjong_cellar.ui");
  ASSERT_NE(panel, nullptr);
  m_Panels.emplace_back("ui/mahjong_cellar.ui", panel);
  lang::StrMan& strings = lang::StrMan::GetInstance();
  for (const char* language : {"english", "german"}) {
    ASSERT_TRUE(strings.Load(std::string("localization/") + language + ".bin")) << language;
    for (const char* name : {"instructions", "hint_text"}) {
      const ui::UIWidget* w = panel->GetWidgetByName(name);
      ASSERT_NE(w, nullptr) << name;
      EXPECT_NE(strings.GetString(w->GetSourceText()), u"") << language << " " << name << " " << w->GetSourceText();
    }
  }
}

// Each arcade stone shows its level number on a plain face: in every look the face inside the rim
// changes only smoothly (no glyph is cut into it that all stones would share and the number would
// cover).
TEST_F(DemoLayout, TheArcadeStonesFacesCarryOnlyTheirNumbers) {
  for (const char* size : {"small", "big"}) {
    for (int look = 1; look <= 3; ++look) {
      const std::string file = std::string("ui_img/ui_gj") + size + "_00" + std::to_string(look) + ".png";
      SDL_Surface* raw = IMG_Load(file.c_str());
      ASSERT_NE(raw, nullptr) << file;
      SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
      const int inset = s->w / 6;
      int steepest = 0;
      auto at = [&](int x, int y, int c) {
        return int(static_cast<const uint8_t*>(s->pixels)[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + size_t(c)]);
      };
      for (int y = inset; y < s->h - inset; ++y)
        for (int x = inset; x < s->w - inset; ++x)
          for (int c = 0; c < 3; ++c)
            steepest = std::max({steepest, std::abs(at(x + 1, y, c) - at(x, y, c)), std::abs(at(x, y + 1, c) - at(x, y, c))});
      SDL_FreeSurface(s);
      EXPECT_LE(steepest, 12) << file;
    }
  }
}

// The stones read in level order, row by row, the great fourteenth in its row's middle.
TEST_F(DemoLayout, TheArcadeStonesLieInTheirRowsApart) {
  ui::UIWidget* panel = ui::GetUIMan().AddPanel("ui/vizudorezi.ui");
  ASSERT_NE(panel, nullptr);
  ui::UIWidget* rounds = panel->GetWidgetByName("Rounds");
  ASSERT_NE(rounds, nullptr);
  std::vector<ui::UIWidget*> stones;
  rounds->GetChildren(stones);
  ASSERT_EQ(stones.size(), 25u);
  const Rect area = Of("ui/vizudorezi.ui", "Rounds");
  std::vector<Rect> placed;
  for (ui::UIWidget* stone : stones) {
    const math::Vec2 p = stone->GetPosition(), s = stone->GetSize();
    const Rect r{p.x, p.y, p.x + s.x, p.y + s.y};
    EXPECT_TRUE(r.x0 >= area.x0 && r.y0 >= area.y0 && r.x1 <= area.x1 + 1e-3f && r.y1 <= area.y1 + 1e-3f)
        << stone->GetName();
    for (const Rect& other : placed) EXPECT_FALSE(Overlap(r, other)) << stone->GetName();
    if (!placed.empty()) {
      const Rect& last = placed.back();
      const float dx = (r.x0 + r.x1 - last.x0 - last.x1) / 2, dy = (r.y0 + r.y1 - last.y0 - last.y1) / 2;
      const bool sameRow = std::abs(dy) < 0.005f && dx > 0.0f, nextRow = dy > 0.05f && dx < 0.0f;
      EXPECT_TRUE(sameRow || nextRow) << stone->GetName() << " after the stone before it";
    }
    placed.push_back(r);
  }
}

}  // namespace
