// Draws the pictures of the in-game HUD with Cairo: the bottom bar, the inventory slots and
// arrows, the info bar, the journal and fairy buttons and the two speech bubbles, in the
// demo's night-and-lantern palette. Every picture has power-of-two sides, so that widgets show
// it whole. Deterministic: the same files on every run.
//
//   gen_hud_pictures DATA_FOLDER
#include <cmath>
#include <cstdio>
#include <string>

#include "cairo_picture.h"

namespace {

const Rgb kNight{0.06, 0.08, 0.18};
const Rgb kDeep{0.10, 0.14, 0.30};
const Rgb kGold{0.93, 0.78, 0.38};
const Rgb kWarm{1.0, 0.88, 0.55};

// The bottom bar: a dark painted board with a gold rim along its top edge (the lower part of the
// picture lies below the screen).
bool Bar(const std::string& path) {
  Picture pic(1024, 128);
  cairo_t* cr = pic.cr;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 128);
  cairo_pattern_add_color_stop_rgba(g, 0, kDeep.r, kDeep.g, kDeep.b, 0.96);
  cairo_pattern_add_color_stop_rgba(g, 1, kNight.r * 0.6, kNight.g * 0.6, kNight.b * 0.6, 0.98);
  RoundedRect(cr, 4, 6, 1016, 140, 18);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  RoundedRect(cr, 5, 7, 1014, 140, 17);
  Set(cr, kGold, 0.9);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // Lantern glints along the rim.
  for (int i = 0; i < 5; ++i) SoftGlow(cr, 112 + i * 200, 8, 26, kWarm, 0.35);
  return pic.Save(path);
}

// One slot: a rounded well with a thin gold rim.
bool Slot(const std::string& path) {
  Picture pic(64, 64);
  cairo_t* cr = pic.cr;
  cairo_pattern_t* g = cairo_pattern_create_radial(32, 28, 4, 32, 32, 40);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.18, 0.22, 0.42, 0.9);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.03, 0.04, 0.10, 0.95);
  RoundedRect(cr, 3, 3, 58, 58, 10);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Set(cr, kGold, 0.85);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  return pic.Save(path);
}

// A gold chevron pointing left or right.
bool Arrow(const std::string& path, bool left) {
  Picture pic(32, 64);
  cairo_t* cr = pic.cr;
  if (left) {
    cairo_translate(cr, 32, 0);
    cairo_scale(cr, -1, 1);
  }
  cairo_move_to(cr, 8, 10);
  cairo_line_to(cr, 26, 32);
  cairo_line_to(cr, 8, 54);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Set(cr, kNight, 0.8);
  cairo_set_line_width(cr, 9);
  cairo_stroke_preserve(cr);
  Set(cr, kGold, 1.0);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  return pic.Save(path);
}

// The info bar's text band: dark in the middle and fading out to both ends.
bool InfoTextBand(const std::string& path) {
  Picture pic(512, 32);
  cairo_t* cr = pic.cr;
  cairo_rectangle(cr, 0, 2, 512, 28);
  SetFade(cr, 0, 0, 512, 0, kNight, {{0.0, 0}, {0.25, 0.8}, {0.75, 0.8}, {1.0, 0}});
  cairo_fill(cr);
  return pic.Save(path);
}

// The info bar while it is empty: a small gold clasp at each end of the text line (two short
// strokes fading out from a diamond), so the room shows whole; the line itself (x 152 to 872 of
// the screen, the widget "info_bar_text") stays clear, so no clasp shows through a text that
// fades in over it.
void Clasp(cairo_t* cr, double x) {
  cairo_move_to(cr, x - 22, 16);
  cairo_line_to(cr, x + 22, 16);
  SetFade(cr, x - 22, 0, x + 22, 0, kGold, {{0.0, 0}, {0.5, 0.7}, {1.0, 0}});
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_move_to(cr, x, 10);
  cairo_line_to(cr, x + 6, 16);
  cairo_line_to(cr, x, 22);
  cairo_line_to(cr, x - 6, 16);
  cairo_close_path(cr);
  Set(cr, kNight, 0.6);
  cairo_set_line_width(cr, 3);
  cairo_stroke_preserve(cr);
  Set(cr, kGold, 0.85);
  cairo_fill(cr);
}

bool InfoBarClasp(const std::string& path) {
  Picture pic(1024, 32);
  Clasp(pic.cr, 124);
  Clasp(pic.cr, 900);
  return pic.Save(path);
}

// The journal button: a closed book, brighter when hovered, with a glowing star when a new
// entry waits.
bool Journal(const std::string& path, bool over, bool highlighted) {
  Picture pic(64, 64);
  cairo_t* cr = pic.cr;
  cairo_scale(cr, 64.0 / 72.0, 64.0 / 72.0);
  if (over || highlighted) SoftGlow(cr, 36, 38, 34, kWarm, highlighted ? 0.55 : 0.35);
  const Rgb cover = over ? Rgb{0.55, 0.22, 0.20} : Rgb{0.42, 0.16, 0.16};
  // Pages, then the cover over them.
  RoundedRect(cr, 17, 16, 42, 46, 4);
  cairo_set_source_rgb(cr, 0.95, 0.90, 0.78);
  cairo_fill(cr);
  RoundedRect(cr, 13, 12, 40, 46, 5);
  cairo_set_source_rgb(cr, cover.r, cover.g, cover.b);
  cairo_fill_preserve(cr);
  Set(cr, kGold, 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The spine and a gold emblem.
  cairo_rectangle(cr, 13, 12, 7, 46);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_fill(cr);
  cairo_arc(cr, 36, 35, 8, 0, 2 * kPi);
  Set(cr, kGold, 0.95);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  if (highlighted) {
    cairo_save(cr);
    cairo_translate(cr, 54, 16);
    cairo_move_to(cr, 0, -11);
    for (int i = 1; i < 10; ++i) {
      const double r = i % 2 ? 4.5 : 11.0;
      const double a = -kPi / 2 + i * kPi / 5;
      cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(cr);
    Set(cr, kWarm, 1.0);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  return pic.Save(path);
}

// The fairy of the hint button: a small glowing figure with wings; dim while it recharges.
bool Fairy(const std::string& path, bool charged) {
  Picture pic(64, 64);
  cairo_t* cr = pic.cr;
  cairo_scale(cr, 0.8, 0.8);
  const Rgb body = charged ? kWarm : Rgb{0.55, 0.62, 0.75};
  const Rgb wing = charged ? Rgb{0.65, 0.90, 1.0} : Rgb{0.40, 0.48, 0.62};
  SoftGlow(cr, 40, 40, 38, charged ? kWarm : Rgb{0.4, 0.5, 0.7}, charged ? 0.6 : 0.25);
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, 40, 38);
    cairo_scale(cr, side, 1);
    cairo_move_to(cr, 2, 0);
    cairo_curve_to(cr, 14, -26, 30, -22, 26, -6);
    cairo_curve_to(cr, 24, 2, 10, 4, 2, 2);
    cairo_move_to(cr, 2, 4);
    cairo_curve_to(cr, 12, 6, 24, 14, 16, 22);
    cairo_curve_to(cr, 10, 26, 4, 14, 2, 6);
    Set(cr, wing, 0.7);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // Head and dress.
  cairo_arc(cr, 40, 26, 6, 0, 2 * kPi);
  Set(cr, body, 1.0);
  cairo_fill(cr);
  cairo_move_to(cr, 40, 31);
  cairo_line_to(cr, 48, 56);
  cairo_curve_to(cr, 44, 58, 36, 58, 32, 56);
  cairo_close_path(cr);
  cairo_fill(cr);
  return pic.Save(path);
}

// A parchment speech bubble with its tail at the bottom left (text bubble) or at the bottom
// right towards the hint button (fairy bubble, with a glow).
bool Bubble(const std::string& path, int w, int h, bool fairy) {
  Picture pic(w, h);
  cairo_t* cr = pic.cr;
  const double bodyH = h - 26;
  if (fairy) SoftGlow(cr, w - 40, h - 12, 40, kWarm, 0.4);
  RoundedRect(cr, 4, 4, w - 8, bodyH, 18);
  const double tailX = fairy ? w - 70 : 60;
  cairo_move_to(cr, tailX, bodyH);
  cairo_line_to(cr, tailX + (fairy ? 40 : -20), h - 4);
  cairo_line_to(cr, tailX + (fairy ? 24 : 26), bodyH);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  if (fairy) {
    cairo_pattern_add_color_stop_rgba(g, 0, 0.16, 0.22, 0.45, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.08, 0.10, 0.26, 0.95);
  } else {
    cairo_pattern_add_color_stop_rgba(g, 0, 0.97, 0.93, 0.82, 0.97);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.88, 0.80, 0.62, 0.97);
  }
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Set(cr, fairy ? kGold : Rgb{0.45, 0.32, 0.18}, 0.9);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  return pic.Save(path);
}

}  // namespace

// The veil the scene editor spreads over the room behind the scene it edits (drawn stretched
// over the screen and tinted dark): night blue, thinner in the middle than at the rim.
bool EditorVeil(const std::string& path) {
  Picture pic(256, 256);
  cairo_t* cr = pic.cr;
  cairo_pattern_t* g = cairo_pattern_create_radial(128, 128, 24, 128, 128, 184);
  cairo_pattern_add_color_stop_rgba(g, 0, kNight.r, kNight.g, kNight.b, 0.78);
  cairo_pattern_add_color_stop_rgba(g, 1, kNight.r * 0.5, kNight.g * 0.5, kNight.b * 0.5, 1.0);
  cairo_rectangle(cr, 0, 0, 256, 256);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  return pic.Save(path);
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_hud_pictures DATA_FOLDER\n");
    return 2;
  }
  const std::string root = argv[1];
  auto p = [&root](const char* rel) { return root + "/" + rel; };
  bool ok = true;
  ok &= Bar(p("ui_img/hud_bar.png"));
  ok &= Slot(p("ui_img/hud_slot.png"));
  ok &= Arrow(p("ui_img/hud_arrow_left.png"), true);
  ok &= Arrow(p("ui_img/hud_arrow_right.png"), false);
  ok &= InfoBarClasp(p("ui_img/info_bar.png"));
  ok &= InfoTextBand(p("ui_img/info_text_bg.png"));
  ok &= Journal(p("ui_img/btn_map_off.png"), false, false);
  ok &= Journal(p("ui_img/btn_map_on.png"), true, false);
  ok &= Journal(p("ui_img/btn_map2_off.png"), false, true);
  ok &= Journal(p("ui_img/btn_map2_on.png"), true, true);
  ok &= Fairy(p("ui_img/ui_fairy_off.png"), false);
  ok &= Fairy(p("ui_img/ui_fairy2_on.png"), true);
  ok &= Bubble(p("ui_img/text_bubble.png"), 512, 128, false);
  ok &= Bubble(p("ui_img/fairy_bubble.png"), 512, 128, true);
  ok &= EditorVeil(p("framework/pause_bg.png"));
  return ok ? 0 : 1;
}
