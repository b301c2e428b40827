// Draws the pictures of the minigames' control panel with Cairo: the board that slides up in
// place of the inventory bar while a minigame runs, and the skip bar's empty and full pictures,
// in the HUD's night-and-lantern palette. Each picture is drawn at the size it shows on a
// 1024 x 768 screen and scaled into a texture with power-of-two sides. Deterministic.
//
//   gen_control_pictures DATA_FOLDER
#include <cstdio>
#include <string>

#include "cairo_picture.h"

namespace {

const Rgb kNight{0.06, 0.08, 0.18};
const Rgb kDeep{0.10, 0.14, 0.30};
const Rgb kGold{0.93, 0.78, 0.38};
const Rgb kWarm{1.0, 0.88, 0.55};

// The control board, 717 x 98 on screen: a dark painted board with a gold rim and two lantern
// glints; its lower edge lies on the screen's edge.
bool Board(const std::string& path) {
  const double w = 717, h = 98;
  Picture pic(1024, 128);
  cairo_t* cr = pic.cr;
  cairo_scale(cr, 1024 / w, 128 / h);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(g, 0, kDeep.r, kDeep.g, kDeep.b, 0.96);
  cairo_pattern_add_color_stop_rgba(g, 1, kNight.r * 0.6, kNight.g * 0.6, kNight.b * 0.6, 0.98);
  RoundedRect(cr, 3, 4, w - 6, h + 20, 16);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  RoundedRect(cr, 4, 5, w - 8, h + 20, 15);
  Set(cr, kGold, 0.9);
  cairo_set_line_width(cr, 2.2);
  cairo_stroke(cr);
  // A thin inner line under the rim.
  RoundedRect(cr, 10, 11, w - 20, h + 20, 11);
  Set(cr, kGold, 0.25);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  Glow(cr, 240, 6, 30, kWarm, 0.35);
  Glow(cr, 477, 6, 30, kWarm, 0.35);
  return pic.Save(path);
}

// The skip bar, 220 x 20 on screen: a dark groove, or the groove filled with lantern light.
bool SkipBar(const std::string& path, bool full) {
  const double w = 220, h = 20;
  Picture pic(256, 32);
  cairo_t* cr = pic.cr;
  cairo_scale(cr, 256 / w, 32 / h);
  RoundedRect(cr, 1, 1, w - 2, h - 2, 8);
  if (full) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(g, 0, kWarm.r, kWarm.g, kWarm.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.5, kGold.r, kGold.g, kGold.b, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, kGold.r * 0.7, kGold.g * 0.6, kGold.b * 0.4, 1);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
  } else {
    Set(cr, Rgb{0.02, 0.03, 0.08}, 0.9);
    cairo_fill_preserve(cr);
  }
  Set(cr, kGold, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  if (full) {
    // A highlight along the top of the light.
    cairo_move_to(cr, 8, 6);
    cairo_line_to(cr, w - 8, 6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  return pic.Save(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_control_pictures DATA_FOLDER\n");
    return 2;
  }
  const std::string root = argv[1];
  bool ok = Board(root + "/ui_img/minigame_control_bg.png");
  ok &= SkipBar(root + "/ui_img/skip_bar_empty.png", false);
  ok &= SkipBar(root + "/ui_img/skip_bar_full.png", true);
  return ok ? 0 : 1;
}
