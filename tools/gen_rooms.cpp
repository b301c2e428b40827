// Draws the demo's five rooms and the tower's attic (a hidden-object room) with Cairo and writes
// their room files: a painted night background per room ("rooms/<room>/background.jpg"), one
// picture with alpha per layer ("rooms/<room>/<layer>.png", drawn at the top left of a
// power-of-two canvas so clicks hit its shape), the room file "rooms/<room>.lua" with the table
// "Layers" (a "$" layer names an animated scene instead of a picture), the garden scene's
// pictures (lightning strips, moon, glow), and the inventory icons of the items that can be
// carried ("inventory/<icon>_small.png", "inventory/<icon>_large.png").
// Deterministic: the same files on every run.
//
//   gen_rooms DATA_FOLDER
#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cairo_picture.h"

namespace {

namespace fs = std::filesystem;
// One palette: night blues, lantern gold, warm wood, cold stone.
constexpr Rgb kNight{0.07, 0.08, 0.17};
constexpr Rgb kDusk{0.17, 0.19, 0.33};
constexpr Rgb kGold{0.96, 0.78, 0.40};
constexpr Rgb kPale{1.00, 0.95, 0.80};
constexpr Rgb kInk{0.10, 0.07, 0.15};
constexpr Rgb kWood{0.45, 0.29, 0.17};
constexpr Rgb kDarkWood{0.27, 0.17, 0.11};
constexpr Rgb kStone{0.40, 0.42, 0.50};
constexpr Rgb kBrass{0.80, 0.62, 0.28};
constexpr Rgb kGlass{0.62, 0.80, 0.92};
constexpr Rgb kLeaf{0.20, 0.38, 0.30};
constexpr Rgb kSea{0.12, 0.22, 0.38};

// Fills the path with a vertical gradient from a lit to a shaded tone and outlines it.
void Paint(cairo_t* cr, const Rgb& c, double top, double bottom, double line = 2.0) {
  const Rgb lit{std::min(1.0, c.r * 1.25 + 0.05), std::min(1.0, c.g * 1.25 + 0.05), std::min(1.0, c.b * 1.25 + 0.05)};
  if (line > 0.0) cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  FillShadedAndOutline(cr, lit, Rgb{c.r * 0.7, c.g * 0.7, c.b * 0.7}, top, bottom, kInk, 0.9, line);
}

// The open parts of an object that a player takes for the object (a wheel's hole, the gaps
// between a gate's bars) are filled with a faint shade: just enough alpha for the alpha mask
// that decides which clicks hit, hardly enough to be seen.
void HitShade(cairo_t* cr) {
  Set(cr, kInk, 0.1);
  cairo_fill(cr);
}

// ---------------------------------------------------------------- objects, in a w x h box

using Draw = std::function<void(cairo_t*, double w, double h)>;

void Key(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  cairo_rotate(cr, -kPi / 5);
  const double s = std::min(w, h) / 100.0;
  cairo_scale(cr, s, s);
  cairo_arc(cr, -26, 0, 16, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, -26, 0, 7, 2 * kPi, 0);
  cairo_rectangle(cr, -11, -5, 52, 10);
  cairo_rectangle(cr, 26, 5, 6, 12);
  cairo_rectangle(cr, 36, 5, 6, 9);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  Paint(cr, kBrass, -16, 16, 2.5);
  cairo_restore(cr);
}

// The lantern without its light: handle, cap, glass and base.
void LanternBody(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h * 0.12, w * 0.12, kPi, 2 * kPi);
  cairo_set_line_width(cr, w * 0.04);
  Set(cr, kInk);
  cairo_stroke(cr);
  RoundedRect(cr, w * 0.28, h * 0.18, w * 0.44, h * 0.1, 3);
  Paint(cr, kBrass, h * 0.18, h * 0.28);
  RoundedRect(cr, w * 0.3, h * 0.28, w * 0.4, h * 0.5, 6);
  Paint(cr, kGold, h * 0.28, h * 0.78);
  cairo_move_to(cr, w / 2, h * 0.3);
  cairo_line_to(cr, w / 2, h * 0.76);
  Set(cr, kInk, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  RoundedRect(cr, w * 0.25, h * 0.78, w * 0.5, h * 0.1, 3);
  Paint(cr, kBrass, h * 0.78, h * 0.88);
}

void Lantern(cairo_t* cr, double w, double h) {
  SoftGlow(cr, w / 2, h * 0.55, w * 0.45, kGold, 0.35);
  LanternBody(cr, w, h);
}

// The keeper's lantern burning again: a wide bright halo, a flame behind the glass, rays.
void LanternLit(cairo_t* cr, double w, double h) {
  SoftGlow(cr, w / 2, h * 0.53, w * 0.5, kPale, 0.55);
  for (int i = 0; i < 8; ++i) {  // rays
    const double a = i * kPi / 4 + kPi / 8;
    cairo_move_to(cr, w / 2 + std::cos(a) * w * 0.3, h * 0.53 + std::sin(a) * w * 0.3);
    cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.47, h * 0.53 + std::sin(a) * w * 0.47);
  }
  Set(cr, kGold, 0.8);
  cairo_set_line_width(cr, w * 0.03);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  Lantern(cr, w, h);
  RoundedRect(cr, w * 0.3, h * 0.28, w * 0.4, h * 0.5, 6);  // the lit glass
  cairo_pattern_t* light = cairo_pattern_create_radial(w / 2, h * 0.55, 2, w / 2, h * 0.55, w * 0.24);
  cairo_pattern_add_color_stop_rgba(light, 0, 1.0, 1.0, 0.95, 1.0);
  cairo_pattern_add_color_stop_rgba(light, 1, kGold.r, kGold.g, kGold.b, 0.9);
  cairo_set_source(cr, light);
  cairo_fill(cr);
  cairo_pattern_destroy(light);
  cairo_move_to(cr, w / 2, h * 0.36);  // the flame
  cairo_curve_to(cr, w * 0.6, h * 0.48, w * 0.58, h * 0.62, w / 2, h * 0.64);
  cairo_curve_to(cr, w * 0.42, h * 0.62, w * 0.4, h * 0.48, w / 2, h * 0.36);
  Set(cr, Rgb{0.98, 0.55, 0.18});
  cairo_fill(cr);
  cairo_move_to(cr, w / 2, h * 0.46);
  cairo_curve_to(cr, w * 0.55, h * 0.54, w * 0.54, h * 0.62, w / 2, h * 0.62);
  cairo_curve_to(cr, w * 0.46, h * 0.62, w * 0.45, h * 0.54, w / 2, h * 0.46);
  Set(cr, kPale);
  cairo_fill(cr);
}

void LensShard(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.2, h * 0.3);
  cairo_line_to(cr, w * 0.75, h * 0.15);
  cairo_line_to(cr, w * 0.85, h * 0.6);
  cairo_line_to(cr, w * 0.4, h * 0.85);
  cairo_close_path(cr);
  Set(cr, kGlass, 0.75);
  cairo_fill_preserve(cr);
  Set(cr, kPale);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.35, h * 0.35);
  cairo_line_to(cr, w * 0.6, h * 0.28);
  Set(cr, kPale, 0.9);
  cairo_stroke(cr);
}

// A brass candle dish with its rim at h * 0.84.
void CandleDish(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h * 0.84, w * 0.3, kPi, 2 * kPi);
  cairo_rectangle(cr, w * 0.2, h * 0.84, w * 0.6, h * 0.08);
  Paint(cr, kBrass, h * 0.76, h * 0.92);
}

// A candle burnt down to a stub in its dish: wax run over the rim, the wick black and cold.
void BurntCandle(cairo_t* cr, double w, double h) {
  CandleDish(cr, w, h);
  cairo_move_to(cr, w * 0.36, h * 0.82);
  cairo_line_to(cr, w * 0.36, h * 0.66);
  cairo_curve_to(cr, w * 0.42, h * 0.69, w * 0.46, h * 0.64, w * 0.5, h * 0.66);
  cairo_curve_to(cr, w * 0.55, h * 0.69, w * 0.6, h * 0.63, w * 0.64, h * 0.67);
  cairo_line_to(cr, w * 0.64, h * 0.82);
  cairo_close_path(cr);
  Paint(cr, kPale, h * 0.63, h * 0.82, 1.5);
  for (const auto& [x, len] : {std::pair{0.4, 0.12}, std::pair{0.6, 0.08}}) {  // drips over the rim
    RoundedRect(cr, w * x - w * 0.03, h * 0.78, w * 0.06, h * len, w * 0.03);
    Paint(cr, kPale, h * 0.78, h * (0.78 + len), 1);
  }
  cairo_move_to(cr, w * 0.5, h * 0.66);
  cairo_curve_to(cr, w * 0.5, h * 0.6, w * 0.54, h * 0.6, w * 0.55, h * 0.58);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// A whole candle that was never lit, tall in its dish.
void Candle(cairo_t* cr, double w, double h) {
  CandleDish(cr, w, h);
  cairo_rectangle(cr, w * 0.34, h * 0.12, w * 0.32, h * 0.7);
  Paint(cr, kPale, h * 0.12, h * 0.82, 1.5);
  cairo_move_to(cr, w * 0.5, h * 0.12);
  cairo_line_to(cr, w * 0.5, h * 0.05);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void Fairy(cairo_t* cr, double w, double h) {
  SoftGlow(cr, w / 2, h / 2, w * 0.48, kPale, 0.55);
  for (int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.45);
    cairo_scale(cr, side, 1);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, w * 0.1, -h * 0.35, w * 0.42, -h * 0.3, w * 0.3, -h * 0.02);
    cairo_curve_to(cr, w * 0.35, h * 0.15, w * 0.15, h * 0.2, 0, 0);
    Set(cr, kGlass, 0.6);
    cairo_fill_preserve(cr);
    Set(cr, kPale, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_arc(cr, w / 2, h * 0.52, w * 0.09, 0, 2 * kPi);
  Paint(cr, kGold, h * 0.43, h * 0.61, 1.5);
  cairo_arc(cr, w / 2, h * 0.36, w * 0.07, 0, 2 * kPi);
  Paint(cr, kPale, h * 0.29, h * 0.43, 1.5);
}

void ArchedDoor(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.1, h);
  cairo_line_to(cr, w * 0.1, h * 0.35);
  cairo_arc(cr, w / 2, h * 0.35, w * 0.4, kPi, 2 * kPi);
  cairo_line_to(cr, w * 0.9, h);
  cairo_close_path(cr);
  cairo_path_t* outline = cairo_copy_path(cr);
  Paint(cr, kDarkWood, 0, h, 3);
  cairo_save(cr);
  cairo_append_path(cr, outline);
  cairo_clip(cr);
  for (double x : {0.3, 0.5, 0.7}) {
    cairo_move_to(cr, w * x, 0);
    cairo_line_to(cr, w * x, h);
  }
  Set(cr, kInk, 0.5);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_path_destroy(outline);
  cairo_arc(cr, w * 0.78, h * 0.6, w * 0.05, 0, 2 * kPi);
  Paint(cr, kBrass, h * 0.55, h * 0.65, 1.5);
}

void Chest(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.05, h * 0.45);
  cairo_curve_to(cr, w * 0.05, h * 0.1, w * 0.95, h * 0.1, w * 0.95, h * 0.45);
  cairo_close_path(cr);
  Paint(cr, kWood, h * 0.1, h * 0.45, 3);
  cairo_rectangle(cr, w * 0.05, h * 0.45, w * 0.9, h * 0.5);
  Paint(cr, kWood, h * 0.45, h * 0.95, 3);
  for (double x : {0.15, 0.8}) {
    cairo_rectangle(cr, w * x, h * 0.2, w * 0.06, h * 0.75);
    Paint(cr, kBrass, h * 0.2, h * 0.95, 1.5);
  }
  RoundedRect(cr, w * 0.42, h * 0.38, w * 0.16, h * 0.2, 3);
  Paint(cr, kBrass, h * 0.38, h * 0.58, 1.5);
  cairo_arc(cr, w / 2, h * 0.46, w * 0.02, 0, 2 * kPi);
  Set(cr, kInk);
  cairo_fill(cr);
}

// The chest with its lid thrown back: the lining shows and a soft light comes from inside.
void OpenChest(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.1, h * 0.45);
  cairo_line_to(cr, w * 0.16, h * 0.04);
  cairo_line_to(cr, w * 0.84, h * 0.04);
  cairo_line_to(cr, w * 0.9, h * 0.45);
  cairo_close_path(cr);
  Paint(cr, kDarkWood, h * 0.04, h * 0.45, 3);
  cairo_move_to(cr, w * 0.17, h * 0.42);
  cairo_line_to(cr, w * 0.22, h * 0.1);
  cairo_line_to(cr, w * 0.78, h * 0.1);
  cairo_line_to(cr, w * 0.83, h * 0.42);
  cairo_close_path(cr);
  Paint(cr, Rgb{0.42, 0.12, 0.20}, h * 0.1, h * 0.42, 1.5);
  SoftGlow(cr, w / 2, h * 0.45, w * 0.4, kGold, 0.3);
  cairo_rectangle(cr, w * 0.05, h * 0.45, w * 0.9, h * 0.5);
  Paint(cr, kWood, h * 0.45, h * 0.95, 3);
  for (double x : {0.15, 0.8}) {
    cairo_rectangle(cr, w * x, h * 0.45, w * 0.06, h * 0.5);
    Paint(cr, kBrass, h * 0.45, h * 0.95, 1.5);
  }
}

// An empty key hook on a little board on the wall.
void KeyHook(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 1, 1, w - 2, h - 2, 4);
  Paint(cr, kDarkWood, 1, h, 1.5);
  cairo_arc(cr, w / 2, h * 0.15, w * 0.16, 0, 2 * kPi);
  Paint(cr, kStone, h * 0.05, h * 0.25, 1.5);
  cairo_move_to(cr, w / 2, h * 0.2);
  cairo_line_to(cr, w / 2, h * 0.7);
  cairo_curve_to(cr, w / 2, h * 0.92, w * 0.85, h * 0.92, w * 0.85, h * 0.66);
  Set(cr, kBrass);
  cairo_set_line_width(cr, w * 0.14);
  cairo_stroke(cr);
}

// A small oil lamp hanging from an iron arm on the wall, its glass dark.
void WallLamp(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w, h * 0.06);
  cairo_line_to(cr, w / 2, h * 0.06);
  cairo_line_to(cr, w / 2, h * 0.16);
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  RoundedRect(cr, w * 0.3, h * 0.16, w * 0.4, h * 0.08, 2);
  Paint(cr, kBrass, h * 0.16, h * 0.24, 1.5);
  cairo_move_to(cr, w * 0.36, h * 0.24);
  cairo_curve_to(cr, w * 0.1, h * 0.4, w * 0.15, h * 0.66, w * 0.32, h * 0.72);
  cairo_line_to(cr, w * 0.68, h * 0.72);
  cairo_curve_to(cr, w * 0.85, h * 0.66, w * 0.9, h * 0.4, w * 0.64, h * 0.24);
  cairo_close_path(cr);
  Set(cr, kGlass, 0.45);
  cairo_fill_preserve(cr);
  Set(cr, kInk, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  RoundedRect(cr, w * 0.2, h * 0.72, w * 0.6, h * 0.2, 4);
  Paint(cr, kBrass, h * 0.72, h * 0.92, 1.5);
}

// A narrow wall shelf with books leaning on it and a rolled paper.
void WallShelf(cairo_t* cr, double w, double h) {
  const double board = h * 0.78;
  const double books[][2] = {{0.26, 0.5}, {0.37, 0.58}, {0.48, 0.54}, {0.59, 0.46}};  // left edge, height
  const Rgb covers[] = {Rgb{0.45, 0.15, 0.18}, Rgb{0.18, 0.28, 0.42}, Rgb{0.3, 0.35, 0.2},
                           Rgb{0.4, 0.3, 0.15}};
  for (int i = 0; i < 4; ++i) {
    cairo_rectangle(cr, w * books[i][0], board - h * books[i][1], w * 0.1, h * books[i][1]);
    Paint(cr, covers[i], board - h * 0.6, board, 1.5);
  }
  Ellipse(cr, w * 0.84, board - h * 0.1, w * 0.12, h * 0.1);
  Paint(cr, kPale, board - h * 0.2, board, 1.5);
  cairo_rectangle(cr, 0, board, w, h * 0.1);
  Paint(cr, kWood, board, board + h * 0.1, 1.5);
  for (double x : {0.15, 0.85}) {
    cairo_move_to(cr, w * x, board + h * 0.1);
    cairo_line_to(cr, w * x, h * 0.98);
    cairo_line_to(cr, w * x + (x < 0.5 ? w * 0.08 : -w * 0.08), board + h * 0.1);
    cairo_close_path(cr);
    Paint(cr, kDarkWood, board, h, 1);
  }
}

// The window's panes: a faint sheen of glass, enough to take clicks.
void WindowPanes(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, 0, 0, w, h);
  Set(cr, kGlass, 0.07);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.1, h * 0.9);
  cairo_line_to(cr, w * 0.3, h * 0.1);
  cairo_line_to(cr, w * 0.38, h * 0.1);
  cairo_line_to(cr, w * 0.18, h * 0.9);
  cairo_close_path(cr);
  Set(cr, kPale, 0.08);
  cairo_fill(cr);
}

// A toothed wheel around a hole: its radius (of the smaller side), teeth, the teeth's inner
// radius and the hole's (of the radius), colour and outline.
void Wheel(cairo_t* cr, double w, double h, double radius, int teeth, double inner, double hole, const Rgb& c,
           double line) {
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) * radius;
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = 2 * kPi * i / (teeth * 2), a1 = 2 * kPi * (i + 1) / (teeth * 2);
    const double rr = (i % 2) ? r * inner : r;
    if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a0), cy + rr * std::sin(a0));
    cairo_line_to(cr, cx + rr * std::cos(a0), cy + rr * std::sin(a0));
    cairo_line_to(cr, cx + rr * std::cos(a1), cy + rr * std::sin(a1));
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, r * hole, 2 * kPi, 0);
  Paint(cr, c, cy - r, cy + r, line);
  cairo_arc(cr, cx, cy, r * hole, 0, 2 * kPi);
  HitShade(cr);
}

void Gear(cairo_t* cr, double w, double h) { Wheel(cr, w, h, 0.42, 10, 0.8, 0.3, kBrass, 2.5); }

// The clockwork box's small cog: steel, eight teeth.
void Cog(cairo_t* cr, double w, double h) { Wheel(cr, w, h, 0.4, 8, 0.72, 0.28, kStone, 2); }

void OilCan(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.55, h * 0.4);
  cairo_line_to(cr, w * 0.95, h * 0.1);
  cairo_line_to(cr, w * 0.97, h * 0.15);
  cairo_line_to(cr, w * 0.62, h * 0.5);
  cairo_close_path(cr);
  Paint(cr, kStone, h * 0.1, h * 0.5, 2);
  RoundedRect(cr, w * 0.1, h * 0.4, w * 0.55, h * 0.55, 10);
  Paint(cr, kLeaf, h * 0.4, h * 0.95, 3);
  cairo_arc(cr, w * 0.37, h * 0.4, w * 0.12, kPi, 2 * kPi);
  Paint(cr, kBrass, h * 0.28, h * 0.4, 2);
}

void Stove(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, w * 0.4, 0, w * 0.2, h * 0.35);
  Paint(cr, kStone, 0, h * 0.35, 2.5);
  RoundedRect(cr, w * 0.1, h * 0.3, w * 0.8, h * 0.65, 12);
  Paint(cr, kStone, h * 0.3, h * 0.95, 3);
  RoundedRect(cr, w * 0.3, h * 0.55, w * 0.4, h * 0.25, 6);
  Set(cr, kInk);
  cairo_fill(cr);
  SoftGlow(cr, w / 2, h * 0.7, w * 0.15, kGold, 0.25);
}

void Clock(cairo_t* cr, double w, double h) {
  RoundedRect(cr, w * 0.2, h * 0.02, w * 0.6, h * 0.96, 14);
  Paint(cr, kDarkWood, 0, h, 3);
  cairo_arc(cr, w / 2, h * 0.25, w * 0.24, 0, 2 * kPi);
  Paint(cr, kPale, h * 0.05, h * 0.45, 2);
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, w / 2, h * 0.25);
  cairo_line_to(cr, w / 2, h * 0.13);
  cairo_move_to(cr, w / 2, h * 0.25);
  cairo_line_to(cr, w * 0.62, h * 0.28);
  cairo_stroke(cr);
  cairo_arc(cr, w / 2, h * 0.72, w * 0.1, 0, 2 * kPi);
  Paint(cr, kBrass, h * 0.62, h * 0.82, 2);
}

// The alpha of a shade that is barely seen but takes clicks (a room item is hit where its alpha
// is above 10 of 255).
constexpr double kClickShade = 0.1;

// The broken mosaic on the wall: four of its sixteen tiles missing, or whole again.
void MosaicTiles(cairo_t* cr, double w, double h, bool whole) {
  const Rgb tiles[] = {kGold, kSea, kLeaf, kGlass, kBrass, kDusk};
  const int n = 4;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      if (!whole && (x * 7 + y * 3) % 5 == 0) continue;  // missing pieces
      const double tw = w / n, th = h / n;
      // The faint mortar bed around each tile: a click in the gap between two tiles lands too.
      cairo_rectangle(cr, x * tw, y * th, tw, th);
      Set(cr, kInk, kClickShade);
      cairo_fill(cr);
      cairo_rectangle(cr, x * tw + 2, y * th + 2, tw - 4, th - 4);
      Paint(cr, tiles[(x + 2 * y) % 6], y * th, (y + 1) * th, 1.5);
    }
  if (whole) SoftGlow(cr, w / 2, h / 2, w * 0.45, kGold, 0.3);
}

void Mosaic(cairo_t* cr, double w, double h) { MosaicTiles(cr, w, h, false); }
void MosaicWhole(cairo_t* cr, double w, double h) { MosaicTiles(cr, w, h, true); }

// The signal box: three levers, each knob at a height (fractions of the box), and its lamp,
// which burns once the box is set.
void SignalBox(cairo_t* cr, double w, double h, const std::array<double, 3>& knobs, bool lit) {
  RoundedRect(cr, w * 0.05, h * 0.05, w * 0.9, h * 0.9, 8);
  Paint(cr, kDarkWood, 0, h, 3);
  for (int i = 0; i < 3; ++i) {
    const double x = w * (0.22 + 0.28 * i);
    cairo_rectangle(cr, x - 5, h * 0.25, 10, h * 0.5);
    Set(cr, kInk);
    cairo_fill(cr);
    cairo_arc(cr, x, h * knobs[size_t(i)], 9, 0, 2 * kPi);
    Paint(cr, kBrass, h * 0.2, h * 0.8, 2);
  }
  cairo_arc(cr, w / 2, h * 0.14, 6, 0, 2 * kPi);
  Paint(cr, lit ? Rgb{0.55, 0.95, 0.55} : kInk, h * 0.1, h * 0.18, 1.5);
  if (lit) SoftGlow(cr, w / 2, h * 0.14, 16, Rgb{0.55, 0.95, 0.55}, 0.6);
}

void Switches(cairo_t* cr, double w, double h) { SignalBox(cr, w, h, {0.7, 0.3, 0.7}, false); }
// Set as the keeper's note says: the first lever up, the second down, the third in the middle.
void SwitchesSet(cairo_t* cr, double w, double h) { SignalBox(cr, w, h, {0.3, 0.7, 0.5}, true); }

void Hatch(cairo_t* cr, double w, double h) {
  Ellipse(cr, w / 2, h / 2, w / 2 * 0.95, h / 2 * 0.95);
  Paint(cr, kDarkWood, 0, h, 3);
  cairo_move_to(cr, w * 0.1, h / 2);
  cairo_line_to(cr, w * 0.9, h / 2);
  Set(cr, kInk, 0.6);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_arc(cr, w / 2, h * 0.65, w * 0.08, 0, kPi);
  Set(cr, kBrass);
  cairo_stroke(cr);
}

void Shell(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w / 2, h * 0.9);
  for (int i = 0; i <= 8; ++i) {
    const double a = kPi * (1.0 + i / 8.0);
    cairo_line_to(cr, w / 2 + w * 0.45 * std::cos(a), h * 0.55 + h * 0.45 * std::sin(a));
  }
  cairo_close_path(cr);
  Paint(cr, Rgb{0.95, 0.75, 0.65}, h * 0.1, h * 0.9, 2.5);
  for (int i = 1; i < 8; ++i) {
    const double a = kPi * (1.0 + i / 8.0);
    cairo_move_to(cr, w / 2, h * 0.88);
    cairo_line_to(cr, w / 2 + w * 0.42 * std::cos(a), h * 0.55 + h * 0.42 * std::sin(a));
  }
  Set(cr, kInk, 0.45);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void Feather(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.15, h * 0.9);
  cairo_curve_to(cr, w * 0.1, h * 0.4, w * 0.6, h * 0.05, w * 0.9, h * 0.1);
  cairo_curve_to(cr, w * 0.85, h * 0.45, w * 0.5, h * 0.8, w * 0.15, h * 0.9);
  Paint(cr, kPale, 0, h, 2);
  cairo_move_to(cr, w * 0.08, h * 0.97);
  cairo_curve_to(cr, w * 0.35, h * 0.6, w * 0.6, h * 0.35, w * 0.88, h * 0.12);
  Set(cr, kInk, 0.7);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void TinyDoor(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  cairo_translate(cr, w * 0.15, h * 0.2);
  ArchedDoor(cr, w * 0.7, h * 0.8);
  cairo_restore(cr);
  SoftGlow(cr, w * 0.5, h * 0.95, w * 0.3, kGold, 0.3);
}

// A ring of red-capped mushrooms in the grass.
void MushroomRing(cairo_t* cr, double w, double h) {
  SoftGlow(cr, w * 0.5, h * 0.7, w * 0.5, Rgb{0.6, 1.0, 0.7}, 0.25);
  for (int i = 0; i < 5; ++i) {
    const double x = w * (0.12 + 0.18 * i), y = h * (0.55 + 0.12 * (i % 2)), r = w * (0.08 + 0.02 * (i % 3));
    cairo_rectangle(cr, x - r * 0.3, y, r * 0.6, r * 1.2);
    Paint(cr, Rgb{0.95, 0.9, 0.8}, y, y + r * 1.2, 1.5);
    cairo_arc(cr, x, y + r * 0.1, r, kPi, 2 * kPi);
    cairo_close_path(cr);
    Paint(cr, Rgb{0.82, 0.22, 0.2}, y - r, y, 1.5);
  }
}

void Gate(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, w * 0.1, h * 0.15, w * 0.85, h * 0.85);  // between the bars
  HitShade(cr);
  for (int i = 0; i < 6; ++i) {
    const double x = w * (0.1 + 0.16 * i);
    cairo_rectangle(cr, x, h * 0.15, w * 0.05, h * 0.85);
    cairo_move_to(cr, x - 4, h * 0.17);
    cairo_line_to(cr, x + w * 0.025, h * 0.05);
    cairo_line_to(cr, x + w * 0.05 + 4, h * 0.17);
    cairo_close_path(cr);
  }
  cairo_rectangle(cr, w * 0.05, h * 0.3, w * 0.9, h * 0.05);
  cairo_rectangle(cr, w * 0.05, h * 0.8, w * 0.9, h * 0.05);
  Paint(cr, Rgb{0.55, 0.33, 0.22}, 0, h, 2);
}

void PathSign(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, w * 0.45, h * 0.3, w * 0.1, h * 0.7);
  Paint(cr, kDarkWood, 0, h, 2);
  cairo_move_to(cr, w * 0.15, h * 0.1);
  cairo_line_to(cr, w * 0.75, h * 0.1);
  cairo_line_to(cr, w * 0.9, h * 0.22);
  cairo_line_to(cr, w * 0.75, h * 0.34);
  cairo_line_to(cr, w * 0.15, h * 0.34);
  cairo_close_path(cr);
  Paint(cr, kWood, h * 0.1, h * 0.34, 2.5);
}

// The same sign pointing left.
void PathSignLeft(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  cairo_translate(cr, w, 0);
  cairo_scale(cr, -1, 1);
  PathSign(cr, w, h);
  cairo_restore(cr);
}

void Bottle(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.42, h * 0.05);
  cairo_line_to(cr, w * 0.58, h * 0.05);
  cairo_line_to(cr, w * 0.58, h * 0.3);
  cairo_curve_to(cr, w * 0.8, h * 0.35, w * 0.8, h * 0.45, w * 0.8, h * 0.55);
  cairo_line_to(cr, w * 0.8, h * 0.92);
  cairo_line_to(cr, w * 0.2, h * 0.92);
  cairo_line_to(cr, w * 0.2, h * 0.55);
  cairo_curve_to(cr, w * 0.2, h * 0.45, w * 0.2, h * 0.35, w * 0.42, h * 0.3);
  cairo_close_path(cr);
  Paint(cr, Rgb{0.25, 0.5, 0.4}, 0, h, 2.5);
  cairo_rectangle(cr, w * 0.33, h * 0.5, w * 0.34, h * 0.3);
  Paint(cr, kPale, h * 0.5, h * 0.8, 1.5);
}

void Coin(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.44, 0, 2 * kPi);
  Paint(cr, kGold, 0, h, 2.5);
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) * 0.34, 0, 2 * kPi);
  Set(cr, kInk, 0.5);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // A little lighthouse struck on it.
  cairo_move_to(cr, w * 0.45, h * 0.7);
  cairo_line_to(cr, w * 0.48, h * 0.35);
  cairo_line_to(cr, w * 0.52, h * 0.35);
  cairo_line_to(cr, w * 0.55, h * 0.7);
  cairo_close_path(cr);
  Set(cr, kInk, 0.6);
  cairo_fill(cr);
}

// A flowering bush with butterflies resting on it.
void ButterflyBush(cairo_t* cr, double w, double h) {
  SoftGlow(cr, w * 0.5, h * 0.6, w * 0.5, kGold, 0.18);
  cairo_move_to(cr, w * 0.08, h);
  cairo_curve_to(cr, w * 0.0, h * 0.45, w * 0.3, h * 0.2, w * 0.5, h * 0.3);
  cairo_curve_to(cr, w * 0.7, h * 0.15, w * 1.0, h * 0.4, w * 0.92, h);
  cairo_close_path(cr);
  Paint(cr, kLeaf, h * 0.2, h, 2.0);
  const Rgb petals[3] = {kGold, Rgb{0.85, 0.55, 0.75}, kGlass};
  for (int i = 0; i < 6; ++i) {
    const double x = w * (0.2 + 0.12 * i), y = h * (0.42 + 0.14 * (i % 3));
    cairo_arc(cr, x, y, w * 0.045, 0, 2 * kPi);
    Set(cr, petals[i % 3]);
    cairo_fill(cr);
  }
  const Rgb wings[3] = {Rgb{0.95, 0.62, 0.18}, Rgb{0.35, 0.62, 0.95}, Rgb{0.85, 0.30, 0.55}};
  for (int i = 0; i < 3; ++i) {
    const double x = w * (0.3 + 0.22 * i), y = h * (0.18 + 0.12 * (i % 2)), r = w * 0.07;
    for (int side = -1; side <= 1; side += 2) {
      cairo_save(cr);
      cairo_translate(cr, x + side * r * 0.7, y);
      cairo_scale(cr, 0.8, 1.0);
      cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
      cairo_restore(cr);
      Paint(cr, wings[i], y - r, y + r, 1.0);
    }
    cairo_rectangle(cr, x - 1.5, y - r * 0.8, 3, r * 1.6);
    Set(cr, kInk);
    cairo_fill(cr);
  }
}

// A money box with its lid open and coins heaped inside.
void CoinBox(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.1, h * 0.45);
  cairo_line_to(cr, w * 0.2, h * 0.05);
  cairo_line_to(cr, w * 0.8, h * 0.05);
  cairo_line_to(cr, w * 0.9, h * 0.45);
  cairo_close_path(cr);
  Paint(cr, kDarkWood, 0, h * 0.45, 2.0);
  for (int i = 0; i < 7; ++i) {
    const double x = w * (0.2 + 0.1 * i), y = h * (0.5 - 0.06 * (i % 3));
    cairo_arc(cr, x, y, w * 0.07, 0, 2 * kPi);
    Paint(cr, i % 2 ? kBrass : kGold, y - w * 0.07, y + w * 0.07, 1.2);
  }
  RoundedRect(cr, w * 0.05, h * 0.5, w * 0.9, h * 0.48, 6);
  Paint(cr, kWood, h * 0.5, h, 2.0);
  RoundedRect(cr, w * 0.44, h * 0.62, w * 0.12, h * 0.14, 3);
  Paint(cr, kBrass, h * 0.62, h * 0.76, 1.0);
}

// The cat's cushion: the bone-animated cat of the cellar's scene sleeps on it. A faint shadow
// where the cat lies makes a click on the cat hit this layer.
void CatCushion(cairo_t* cr, double w, double h) {
  Ellipse(cr, w * 0.45, h * 0.62, w * 0.36, h * 0.26);
  Set(cr, kInk, 0.12);
  cairo_fill(cr);
  Ellipse(cr, w * 0.48, h * 0.8, w * 0.46, h * 0.16);
  Paint(cr, Rgb{0.55, 0.2, 0.22}, h * 0.64, h * 0.96, 2.5);
  for (double x : {0.1, 0.86}) {  // tassels
    cairo_arc(cr, w * x, h * 0.8, w * 0.025, 0, 2 * kPi);
    Paint(cr, kGold, h * 0.76, h * 0.84, 1.0);
  }
  cairo_move_to(cr, w * 0.12, h * 0.78);
  cairo_curve_to(cr, w * 0.35, h * 0.86, w * 0.62, h * 0.86, w * 0.84, h * 0.78);
  Set(cr, kGold, 0.5);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void Well(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, w * 0.12, h * 0.1, w * 0.06, h * 0.5);
  cairo_rectangle(cr, w * 0.82, h * 0.1, w * 0.06, h * 0.5);
  cairo_rectangle(cr, w * 0.08, h * 0.08, w * 0.84, h * 0.06);
  Paint(cr, kDarkWood, 0, h * 0.6, 2);
  cairo_move_to(cr, w / 2, h * 0.14);
  cairo_line_to(cr, w / 2, h * 0.4);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.05, h * 0.5, w * 0.9, h * 0.45);
  Paint(cr, kStone, h * 0.5, h * 0.95, 3);
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 5; ++i) {
      cairo_rectangle(cr, w * (0.05 + 0.18 * i + (row % 2) * 0.09), h * (0.5 + 0.15 * row), w * 0.18, h * 0.15);
    }
  Set(cr, kInk, 0.35);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void Stairs(cairo_t* cr, double w, double h) {
  for (int i = 0; i < 5; ++i) {
    cairo_rectangle(cr, w * (0.1 + 0.08 * i), h * (0.2 + 0.16 * i), w * (0.8 - 0.16 * i), h * 0.14);
    Paint(cr, kStone, h * (0.2 + 0.16 * i), h * (0.34 + 0.16 * i), 2);
  }
}

void Bell(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.15, h * 0.78);
  cairo_curve_to(cr, w * 0.28, h * 0.7, w * 0.22, h * 0.2, w / 2, h * 0.2);
  cairo_curve_to(cr, w * 0.78, h * 0.2, w * 0.72, h * 0.7, w * 0.85, h * 0.78);
  cairo_close_path(cr);
  Paint(cr, kBrass, h * 0.2, h * 0.8, 2.5);
  cairo_rectangle(cr, w * 0.44, h * 0.02, w * 0.12, h * 0.2);
  Paint(cr, kDarkWood, 0, h * 0.2, 2);
  cairo_arc(cr, w / 2, h * 0.84, w * 0.07, 0, 2 * kPi);
  Paint(cr, kBrass, h * 0.77, h * 0.91, 2);
}

// ---------------------------------------------------------------- the attic's hidden things

constexpr Rgb kSilver{0.76, 0.78, 0.84};
constexpr Rgb kIron{0.36, 0.34, 0.38};

// Like Paint, for a path of overlapping parts: one outline around all of them.
void PaintMerged(cairo_t* cr, const Rgb& c, double top, double bottom, double line) {
  Set(cr, kInk, 0.9);
  cairo_set_line_width(cr, line * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  Paint(cr, c, top, bottom, 0);
}

// An old iron key lying flat: a ring bow with a collar, a long shaft and a notched bit.
void OldKey(cairo_t* cr, double w, double h) {
  const double cy = h * 0.45, r = h * 0.36, bx = w * 0.04 + r;
  cairo_arc(cr, bx, cy, r, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, bx, cy, r * 0.5, 2 * kPi, 0);
  cairo_rectangle(cr, bx + r * 0.8, cy - h * 0.1, w * 0.92 - bx - r * 0.8, h * 0.2);
  cairo_rectangle(cr, bx + r * 1.1, cy - h * 0.18, w * 0.05, h * 0.36);
  cairo_rectangle(cr, w * 0.7, cy, w * 0.08, h * 0.5);
  cairo_rectangle(cr, w * 0.82, cy, w * 0.1, h * 0.38);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  PaintMerged(cr, kIron, cy - r, cy + h * 0.5, 1.5);
}

// A spoon lying on its side, the bowl to the right.
void Spoon(cairo_t* cr, double w, double h) {
  RoundedRect(cr, w * 0.03, h * 0.36, w * 0.62, h * 0.28, h * 0.14);
  Paint(cr, kSilver, h * 0.36, h * 0.64, 1.5);
  Ellipse(cr, w * 0.79, h * 0.5, w * 0.19, h * 0.44);
  Paint(cr, kSilver, h * 0.06, h * 0.94, 1.5);
  Ellipse(cr, w * 0.76, h * 0.4, w * 0.08, h * 0.14);
  Set(cr, kPale, 0.7);
  cairo_fill(cr);
}

// A pocket compass in a brass case: its ring on top, the needle pointing north.
void Compass(cairo_t* cr, double w, double h) {
  const double r = std::min(w, h) * 0.38, cx = w / 2, cy = h * 0.56;
  cairo_arc(cr, cx, cy - r * 1.12, r * 0.16, 0, 2 * kPi);
  Set(cr, kBrass);
  cairo_set_line_width(cr, std::max(2.0, r * 0.1));
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  Paint(cr, kBrass, cy - r, cy + r, 1.5);
  cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * kPi);
  Paint(cr, kPale, cy - r, cy + r, 1);
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4, inner = i % 2 ? 0.62 : 0.52;
    cairo_move_to(cr, cx + std::cos(a) * r * inner, cy + std::sin(a) * r * inner);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.72, cy + std::sin(a) * r * 0.72);
  }
  Set(cr, kInk, 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (int half : {-1, 1}) {
    cairo_move_to(cr, cx, cy + half * r * 0.62);
    cairo_line_to(cr, cx + r * 0.12, cy);
    cairo_line_to(cr, cx - r * 0.12, cy);
    cairo_close_path(cr);
    Set(cr, half < 0 ? Rgb{0.8, 0.18, 0.16} : kInk);
    cairo_fill(cr);
  }
  cairo_arc(cr, cx, cy, r * 0.07, 0, 2 * kPi);
  Set(cr, kBrass);
  cairo_fill(cr);
}

// A rolled letter: the sheet between its two rolls, tied with a red ribbon.
void Scroll(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, w * 0.1, h * 0.2, w * 0.8, h * 0.6);
  Paint(cr, kPale, h * 0.2, h * 0.8, 1.5);
  for (double x : {0.1, 0.9}) {
    Ellipse(cr, w * x, h * 0.5, w * 0.07, h * 0.44);
    Paint(cr, Mix(kPale, kWood, 0.35), h * 0.06, h * 0.94, 1.5);
  }
  cairo_rectangle(cr, w * 0.46, h * 0.16, w * 0.08, h * 0.68);
  Paint(cr, Rgb{0.7, 0.16, 0.16}, h * 0.16, h * 0.84, 1);
}

// A closed book lying flat: the cover over the edge of its pages, the spine to the left.
void Book(cairo_t* cr, double w, double h) {
  const Rgb cover{0.5, 0.16, 0.18};
  RoundedRect(cr, w * 0.04, h * 0.12, w * 0.92, h * 0.8, h * 0.12);
  Paint(cr, cover, h * 0.12, h * 0.92, 1.5);
  cairo_rectangle(cr, w * 0.14, h * 0.34, w * 0.78, h * 0.38);
  Paint(cr, kPale, h * 0.34, h * 0.72, 1);
  for (double y : {0.44, 0.53, 0.62}) {
    cairo_move_to(cr, w * 0.16, h * y);
    cairo_line_to(cr, w * 0.9, h * y);
  }
  Set(cr, kInk, 0.3);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (double x : {0.07, 0.11}) {  // gold bands on the spine
    cairo_rectangle(cr, w * x, h * 0.18, w * 0.02, h * 0.68);
    Set(cr, kGold, 0.9);
    cairo_fill(cr);
  }
}

// A teacup on its saucer, the handle to the right.
void Cup(cairo_t* cr, double w, double h) {
  const Rgb china{0.78, 0.86, 0.94};
  Ellipse(cr, w * 0.46, h * 0.86, w * 0.44, h * 0.11);
  Paint(cr, china, h * 0.75, h * 0.97, 1.5);
  cairo_arc(cr, w * 0.74, h * 0.44, h * 0.17, 0, 2 * kPi);
  Set(cr, kInk);
  cairo_set_line_width(cr, h * 0.12);
  cairo_stroke_preserve(cr);
  Set(cr, china);
  cairo_set_line_width(cr, h * 0.06);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.14, h * 0.22);
  cairo_line_to(cr, w * 0.78, h * 0.22);
  cairo_curve_to(cr, w * 0.76, h * 0.6, w * 0.66, h * 0.82, w * 0.46, h * 0.84);
  cairo_curve_to(cr, w * 0.26, h * 0.82, w * 0.16, h * 0.6, w * 0.14, h * 0.22);
  cairo_close_path(cr);
  Paint(cr, china, h * 0.22, h * 0.84, 1.5);
  cairo_move_to(cr, w * 0.15, h * 0.3);
  cairo_line_to(cr, w * 0.77, h * 0.3);
  Set(cr, kGold, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// The open trapdoor to the attic, a wooden ladder leaning up into its dark square.
void AtticLadder(cairo_t* cr, double w, double h) {
  // The ladder's faint shadow on the wall: a click between its rungs climbs it too.
  cairo_move_to(cr, w * 0.22, h * 0.1);
  cairo_line_to(cr, w * 0.78, h * 0.1);
  cairo_line_to(cr, w * 0.9, h * 0.99);
  cairo_line_to(cr, w * 0.1, h * 0.99);
  cairo_close_path(cr);
  Set(cr, kInk, kClickShade);
  cairo_fill(cr);
  cairo_rectangle(cr, w * 0.05, h * 0.01, w * 0.9, h * 0.12);  // the hatch's frame
  Paint(cr, kDarkWood, 0, h * 0.13, 2.5);
  cairo_rectangle(cr, w * 0.14, h * 0.03, w * 0.72, h * 0.08);  // the dark attic above
  Set(cr, kInk);
  cairo_fill(cr);
  SoftGlow(cr, w * 0.5, h * 0.07, w * 0.3, kGold, 0.35);
  for (double x : {0.22, 0.7}) {  // the rails
    cairo_move_to(cr, w * x, h * 0.08);
    cairo_line_to(cr, w * (x + 0.08), h * 0.08);
    cairo_line_to(cr, w * (x + 0.12 + (x > 0.5 ? 0.08 : -0.08)), h * 0.99);
    cairo_line_to(cr, w * (x + 0.04 + (x > 0.5 ? 0.08 : -0.08)), h * 0.99);
    cairo_close_path(cr);
    Paint(cr, kWood, h * 0.08, h, 2);
  }
  for (int i = 0; i < 7; ++i) {  // the rungs, wider toward the floor
    const double y = h * (0.18 + 0.12 * i);
    const double spread = 0.02 + 0.012 * i;
    cairo_rectangle(cr, w * (0.26 - spread), y, w * (0.48 + 2 * spread), h * 0.03);
    Paint(cr, kWood, y, y + h * 0.03, 1.5);
  }
}

void Harp(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.2, h * 0.95);
  cairo_line_to(cr, w * 0.2, h * 0.15);
  cairo_curve_to(cr, w * 0.45, h * 0.0, w * 0.7, h * 0.3, w * 0.85, h * 0.2);
  cairo_line_to(cr, w * 0.3, h * 0.95);
  cairo_close_path(cr);
  // A faint shade inside the frame: a click between the strings plays the harp too.
  Set(cr, kInk, kClickShade);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 10);
  Set(cr, kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 6);
  Set(cr, kBrass);
  cairo_stroke(cr);
  for (int i = 1; i < 6; ++i) {
    const double x = w * (0.2 + 0.1 * i);
    cairo_move_to(cr, x, h * (0.12 + 0.02 * i));
    cairo_line_to(cr, x, h * (0.95 - 0.13 * i));
  }
  Set(cr, kPale, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void MusicBox(cairo_t* cr, double w, double h) {
  RoundedRect(cr, w * 0.08, h * 0.45, w * 0.84, h * 0.5, 6);
  Paint(cr, kWood, h * 0.45, h * 0.95, 3);
  cairo_move_to(cr, w * 0.08, h * 0.45);
  cairo_line_to(cr, w * 0.2, h * 0.1);
  cairo_line_to(cr, w * 0.96, h * 0.1);
  cairo_line_to(cr, w * 0.92, h * 0.45);
  cairo_close_path(cr);
  Paint(cr, kDarkWood, h * 0.1, h * 0.45, 3);
  // The little dancer on her pin.
  cairo_arc(cr, w / 2, h * 0.22, w * 0.04, 0, 2 * kPi);
  cairo_move_to(cr, w * 0.42, h * 0.42);
  cairo_line_to(cr, w / 2, h * 0.26);
  cairo_line_to(cr, w * 0.58, h * 0.42);
  cairo_close_path(cr);
  Paint(cr, kPale, h * 0.18, h * 0.42, 1.5);
}

void Beacon(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.2, h * 0.35);
  cairo_line_to(cr, w / 2, h * 0.05);
  cairo_line_to(cr, w * 0.8, h * 0.35);
  cairo_close_path(cr);
  Paint(cr, Rgb{0.55, 0.2, 0.18}, 0, h * 0.35, 3);
  cairo_rectangle(cr, w * 0.27, h * 0.35, w * 0.46, h * 0.35);
  Set(cr, kGlass, 0.35);
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (double x : {0.42, 0.58}) {
    cairo_move_to(cr, w * x, h * 0.35);
    cairo_line_to(cr, w * x, h * 0.7);
  }
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.15, h * 0.7, w * 0.7, h * 0.25);
  Paint(cr, kStone, h * 0.7, h * 0.95, 3);
}

// The beacon burning again: the lamp glows in its glass and beams reach out to the sea.
void BeaconLit(cairo_t* cr, double w, double h) {
  SoftGlow(cr, w / 2, h * 0.52, w * 0.5, kGold, 0.55);
  for (double side : {-1.0, 1.0}) {  // the beams
    cairo_move_to(cr, w / 2, h * 0.52);
    cairo_line_to(cr, w / 2 + side * w * 0.5, h * 0.38);
    cairo_line_to(cr, w / 2 + side * w * 0.5, h * 0.62);
    cairo_close_path(cr);
    Set(cr, kPale, 0.35);
    cairo_fill(cr);
  }
  Beacon(cr, w, h);
  cairo_rectangle(cr, w * 0.27, h * 0.35, w * 0.46, h * 0.35);  // the lit glass over the dark one
  cairo_pattern_t* light = cairo_pattern_create_radial(w / 2, h * 0.52, 4, w / 2, h * 0.52, w * 0.3);
  cairo_pattern_add_color_stop_rgba(light, 0, kPale.r, kPale.g, kPale.b, 1.0);
  cairo_pattern_add_color_stop_rgba(light, 1, kGold.r, kGold.g, kGold.b, 0.75);
  cairo_set_source(cr, light);
  cairo_fill(cr);
  cairo_pattern_destroy(light);
  for (double x : {0.42, 0.58}) {
    cairo_move_to(cr, w * x, h * 0.35);
    cairo_line_to(cr, w * x, h * 0.7);
  }
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// The garden table's top, on its legs.
void GardenTable(cairo_t* cr, double w, double h) {
  for (double x : {0.12, 0.82}) {
    cairo_rectangle(cr, w * x, h * 0.45, w * 0.06, h * 0.53);
    Paint(cr, kDarkWood, h * 0.45, h * 0.98, 2);
  }
  cairo_move_to(cr, w * 0.12, h * 0.2);
  cairo_line_to(cr, w * 0.88, h * 0.2);
  cairo_line_to(cr, w * 0.98, h * 0.5);
  cairo_line_to(cr, w * 0.02, h * 0.5);
  cairo_close_path(cr);
  Paint(cr, kWood, h * 0.2, h * 0.5, 2.5);
}

// A garden table with the lighthouse puzzle half laid out on it.
void PuzzleTable(cairo_t* cr, double w, double h) {
  GardenTable(cr, w, h);
  const Rgb tiles[] = {kSea, kGold, kDusk, kPale, kGlass};
  for (int i = 0; i < 7; ++i) {  // pieces, a knob on each
    const double x = w * (0.2 + 0.09 * i) + (i % 2) * 3, y = h * (0.26 + 0.07 * (i % 3));
    cairo_rectangle(cr, x, y, w * 0.08, h * 0.07);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w * 0.08, y + h * 0.035, h * 0.022, 0, 2 * kPi);
    Paint(cr, tiles[i % 5], y, y + h * 0.07, 1.0);
  }
}

// The same table with the lighthouse puzzle laid whole: the night sea, the tower and its beam,
// the seams of its nine pieces.
void PuzzleLaid(cairo_t* cr, double w, double h) {
  GardenTable(cr, w, h);
  const double x0 = w * 0.27, x1 = w * 0.73, y0 = h * 0.23, y1 = h * 0.47;
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  SetVerticalShade(cr, y0, y1, kNight, kSea);
  cairo_fill(cr);
  cairo_move_to(cr, x0 + (x1 - x0) * 0.55, y0 + (y1 - y0) * 0.3);  // the beam
  cairo_line_to(cr, x1, y0);
  cairo_line_to(cr, x1, y0 + (y1 - y0) * 0.3);
  cairo_close_path(cr);
  Set(cr, kGold, 0.6);
  cairo_fill(cr);
  cairo_move_to(cr, x0 + (x1 - x0) * 0.45, y1);  // the tower
  cairo_line_to(cr, x0 + (x1 - x0) * 0.5, y0 + (y1 - y0) * 0.3);
  cairo_line_to(cr, x0 + (x1 - x0) * 0.6, y0 + (y1 - y0) * 0.3);
  cairo_line_to(cr, x0 + (x1 - x0) * 0.65, y1);
  cairo_close_path(cr);
  Paint(cr, kPale, y0, y1, 1.0);
  for (int i = 1; i < 3; ++i) {  // the seams
    cairo_move_to(cr, x0 + (x1 - x0) * i / 3, y0);
    cairo_line_to(cr, x0 + (x1 - x0) * i / 3, y1);
    cairo_move_to(cr, x0, y0 + (y1 - y0) * i / 3);
    cairo_line_to(cr, x1, y0 + (y1 - y0) * i / 3);
  }
  Set(cr, kInk, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  Set(cr, kInk, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// A painter's easel holding a little harbour picture at night.
void HarbourEasel(cairo_t* cr, double w, double h) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const auto& [x0, x1] : {std::pair{0.3, 0.12}, std::pair{0.7, 0.88}, std::pair{0.5, 0.5}}) {
    cairo_move_to(cr, w * x0, h * 0.04);
    cairo_line_to(cr, w * x1, h * 0.98);
  }
  Set(cr, kDarkWood);
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.08, h * 0.14, w * 0.84, h * 0.46);
  Paint(cr, kDarkWood, h * 0.14, h * 0.6, 2.5);
  const double x = w * 0.13, y = h * 0.17, pw = w * 0.74, ph = h * 0.4;
  cairo_rectangle(cr, x, y, pw, ph);
  Paint(cr, kNight, y, y + ph, 0);
  cairo_rectangle(cr, x, y + ph * 0.6, pw, ph * 0.4);
  Set(cr, kSea);
  cairo_fill(cr);
  cairo_arc(cr, x + pw * 0.75, y + ph * 0.25, pw * 0.08, 0, 2 * kPi);
  Set(cr, kPale);
  cairo_fill(cr);
  cairo_move_to(cr, x + pw * 0.2, y + ph * 0.72);  // a boat with its sail
  cairo_line_to(cr, x + pw * 0.5, y + ph * 0.72);
  cairo_line_to(cr, x + pw * 0.44, y + ph * 0.82);
  cairo_line_to(cr, x + pw * 0.26, y + ph * 0.82);
  cairo_close_path(cr);
  cairo_move_to(cr, x + pw * 0.35, y + ph * 0.7);
  cairo_line_to(cr, x + pw * 0.35, y + ph * 0.3);
  cairo_line_to(cr, x + pw * 0.5, y + ph * 0.66);
  cairo_close_path(cr);
  Paint(cr, kGold, y + ph * 0.3, y + ph * 0.82, 1.0);
  cairo_rectangle(cr, w * 0.05, h * 0.6, w * 0.9, h * 0.05);  // the ledge
  Paint(cr, kWood, h * 0.6, h * 0.65, 2);
}

// A card table on a barrel: three peaks of cards laid face down, one turned up.
void CardBarrel(cairo_t* cr, double w, double h) {
  RoundedRect(cr, w * 0.25, h * 0.35, w * 0.5, h * 0.62, 12);
  Paint(cr, kWood, h * 0.35, h * 0.97, 2.5);
  for (double y : {0.5, 0.85}) {
    cairo_rectangle(cr, w * 0.25, h * y, w * 0.5, h * 0.05);
    Paint(cr, kStone, h * y, h * (y + 0.05), 1.0);
  }
  Ellipse(cr, w / 2, h * 0.3, w * 0.48, h * 0.13);
  Paint(cr, kDarkWood, h * 0.17, h * 0.43, 2.5);
  for (int peak = 0; peak < 3; ++peak)
    for (int i = 0; i < 2; ++i) {
      const double cx = w * (0.22 + 0.28 * peak) + (i ? 8 : -8), cy = h * (0.2 + 0.06 * i);
      RoundedRect(cr, cx - 9, cy - 12, 18, 24, 3);
      Paint(cr, (peak == 1 && i == 1) ? kPale : kDusk, cy - 12, cy + 12, 1.2);
    }
  cairo_arc(cr, w * 0.5 + 8, h * 0.26, 4, 0, 2 * kPi);  // the moon on the turned card
  Set(cr, kGold);
  cairo_fill(cr);
}

// A stone slab on the wall with rune tiles stacked on its shelf.
void RuneSlab(cairo_t* cr, double w, double h) {
  RoundedRect(cr, w * 0.05, h * 0.05, w * 0.9, h * 0.7, 10);
  Paint(cr, kStone, h * 0.05, h * 0.75, 3);
  cairo_rectangle(cr, 0, h * 0.75, w, h * 0.08);
  Paint(cr, kDarkWood, h * 0.75, h * 0.83, 2);
  for (int layer = 0; layer < 2; ++layer)
    for (int i = 0; i < 4 - layer; ++i) {
      const double x = w * (0.14 + 0.19 * i + 0.095 * layer), y = h * (0.42 - 0.2 * layer);
      RoundedRect(cr, x, y, w * 0.17, h * 0.3, 4);
      Paint(cr, kPale, y, y + h * 0.3, 1.5);
      cairo_move_to(cr, x + w * 0.085, y + h * 0.06);  // the rune: a stave with two twigs
      cairo_line_to(cr, x + w * 0.085, y + h * 0.24);
      cairo_move_to(cr, x + w * 0.085, y + h * 0.1 + 4 * ((i + layer) % 3));
      cairo_line_to(cr, x + w * 0.13, y + h * 0.16);
      cairo_move_to(cr, x + w * 0.085, y + h * 0.18);
      cairo_line_to(cr, x + w * 0.04, y + h * 0.12 + 3 * (i % 2));
      Set(cr, Rgb{0.55, 0.2, 0.18});
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
}

// A shelf of three flasks, the chalk sign for them drawn above.
void FlaskShelf(cairo_t* cr, double w, double h) {
  const Rgb liquids[] = {kGold, kGlass, Rgb{0.55, 0.2, 0.18}};
  for (int i = 0; i < 3; ++i) {
    const double cx = w * (0.2 + 0.3 * i);
    cairo_move_to(cr, cx - w * 0.04, h * 0.3);
    cairo_line_to(cr, cx - w * 0.04, h * 0.5);
    cairo_line_to(cr, cx - w * 0.13, h * 0.78);
    cairo_line_to(cr, cx + w * 0.13, h * 0.78);
    cairo_line_to(cr, cx + w * 0.04, h * 0.5);
    cairo_line_to(cr, cx + w * 0.04, h * 0.3);
    cairo_close_path(cr);
    Set(cr, kGlass, 0.35);
    cairo_fill_preserve(cr);
    Set(cr, kPale, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    const double level = h * (0.7 - 0.08 * i);
    cairo_move_to(cr, cx - w * 0.13 + (h * 0.78 - level) * 0.3, level);
    cairo_line_to(cr, cx + w * 0.13 - (h * 0.78 - level) * 0.3, level);
    cairo_line_to(cr, cx + w * 0.12, h * 0.77);
    cairo_line_to(cr, cx - w * 0.12, h * 0.77);
    cairo_close_path(cr);
    Set(cr, liquids[i], 0.85);
    cairo_fill(cr);
    cairo_arc(cr, cx, h * 0.14, w * 0.06, 0, 2 * kPi);  // the chalk circle
    Set(cr, kPale, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, 0, h * 0.78, w, h * 0.1);
  Paint(cr, kDarkWood, h * 0.78, h * 0.88, 2);
}

// A clockwork box on the bench, its lid open on an empty gear axle.
void ClockworkBox(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.12, h * 0.42);
  cairo_line_to(cr, w * 0.2, h * 0.05);
  cairo_line_to(cr, w * 0.8, h * 0.05);
  cairo_line_to(cr, w * 0.88, h * 0.42);
  cairo_close_path(cr);
  Paint(cr, kDarkWood, h * 0.05, h * 0.42, 2);
  RoundedRect(cr, w * 0.05, h * 0.42, w * 0.9, h * 0.55, 6);
  Paint(cr, kBrass, h * 0.42, h * 0.97, 2.5);
  cairo_save(cr);
  cairo_translate(cr, w * 0.28, h * 0.52);
  Gear(cr, w * 0.36, w * 0.36);
  cairo_restore(cr);
  cairo_arc(cr, w * 0.68, h * 0.7, w * 0.05, 0, 2 * kPi);  // the axle the missing gear fits
  Paint(cr, kStone, h * 0.65, h * 0.75, 1.5);
  cairo_arc(cr, w * 0.68, h * 0.7, w * 0.17, 0, 2 * kPi);
  Set(cr, kInk, 0.5);
  cairo_set_dash(cr, std::array<double, 2>{4, 4}.data(), 2, 0);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// ---------------------------------------------------------------- rooms

struct Layer {
  std::string name;  // layer name: an item "StringID", or "#" + decoration name
  std::string file;  // picture below rooms/<room>/
  int x, y, w, h, layerId;
  Draw draw;
  std::string blend;
};

struct Room {
  std::string name;
  std::function<void(cairo_t*)> background;
  std::vector<Layer> layers;
};

void Stars(cairo_t* cr, double x0, double y0, double x1, double y1, int count, unsigned seed) {
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double x = x0 + (x1 - x0) * ((seed >> 8) % 1000) / 1000.0;
    seed = seed * 1103515245u + 12345u;
    const double y = y0 + (y1 - y0) * ((seed >> 8) % 1000) / 1000.0;
    cairo_arc(cr, x, y, 0.8 + ((seed >> 4) % 3) * 0.5, 0, 2 * kPi);
    Set(cr, kPale, 0.8);
    cairo_fill(cr);
  }
}

void Window(cairo_t* cr, double x, double y, double w, double h) {
  cairo_rectangle(cr, x, y, w, h);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(sky, 0, kNight.r, kNight.g, kNight.b);
  cairo_pattern_add_color_stop_rgb(sky, 1, kSea.r, kSea.g, kSea.b);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  Stars(cr, x, y, x + w, y + h * 0.6, 25, static_cast<unsigned>(x * 7 + y));
  cairo_arc(cr, x + w * 0.7, y + h * 0.25, std::min(w, h) * 0.09, 0, 2 * kPi);
  Set(cr, kPale);
  cairo_fill(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_move_to(cr, x + w / 2, y);
  cairo_line_to(cr, x + w / 2, y + h);
  cairo_move_to(cr, x, y + h / 2);
  cairo_line_to(cr, x + w, y + h / 2);
  Set(cr, kDarkWood);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
}

void Indoor(cairo_t* cr, const Rgb& wall, double floorY) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, floorY);
  cairo_pattern_add_color_stop_rgb(p, 0, kNight.r, kNight.g, kNight.b);
  cairo_pattern_add_color_stop_rgb(p, 1, wall.r, wall.g, wall.b);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 0, 1024, floorY);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  p = cairo_pattern_create_linear(0, floorY, 0, 768);
  cairo_pattern_add_color_stop_rgb(p, 0, kDarkWood.r, kDarkWood.g, kDarkWood.b);
  cairo_pattern_add_color_stop_rgb(p, 1, kInk.r, kInk.g, kInk.b);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, floorY, 1024, 768 - floorY);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (int i = 0; i < 12; ++i) {
    cairo_move_to(cr, 512 + (i - 6) * 40, floorY);
    cairo_line_to(cr, 512 + (i - 6) * 160, 768);
  }
  Set(cr, kInk, 0.35);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void Vignette(cairo_t* cr, double lx, double ly) {
  SoftGlow(cr, lx, ly, 420, kGold, 0.18);
  cairo_pattern_t* v = cairo_pattern_create_radial(512, 384, 300, 512, 384, 700);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0.05, 0.6);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
}

// The attic under the beacon, searched as a hidden-object room: the sloping roof, a round
// window, two shelves on each side, a trunk in the middle and odds and ends in the dust.
void Attic(cairo_t* cr) {
  Indoor(cr, Rgb{0.3, 0.22, 0.2}, 640);
  for (int side : {-1, 1}) {  // the roof slopes down to both walls
    cairo_save(cr);
    cairo_translate(cr, 512, 0);
    cairo_scale(cr, side, 1);
    cairo_move_to(cr, -512, 0);
    cairo_line_to(cr, -250, 0);
    cairo_line_to(cr, -512, 300);
    cairo_close_path(cr);
    Paint(cr, kDarkWood, 0, 300, 3);
    for (int i = 1; i < 4; ++i) {  // boards under the rafter
      cairo_move_to(cr, -512, i * 75);
      cairo_line_to(cr, -250 - 262 * i * 75 / 300.0, i * 75);
    }
    Set(cr, kInk, 0.4);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, -250, 0);  // a rafter
    cairo_line_to(cr, -512, 300);
    Set(cr, kWood);
    cairo_set_line_width(cr, 22);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {  // a cobweb in the corner
      const double a = kPi * (0.5 + i * 0.12);
      cairo_move_to(cr, -250 - 40, 40);
      cairo_line_to(cr, -250 - 40 + std::cos(a) * 110, 40 + std::sin(a) * 110 * 0.6);
    }
    for (double r : {30.0, 60.0, 90.0}) cairo_arc(cr, -290, 40, r, kPi * 0.5, kPi * 0.98);
    Set(cr, kPale, 0.18);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  cairo_arc(cr, 512, 170, 90, 0, 2 * kPi);  // the round window
  Set(cr, kNight);
  cairo_fill(cr);
  Stars(cr, 430, 90, 594, 250, 14, 5u);
  SoftGlow(cr, 540, 150, 40, Rgb{0.9, 0.9, 1.0}, 0.8);
  cairo_arc(cr, 512, 170, 90, 0, 2 * kPi);
  cairo_move_to(cr, 422, 170);
  cairo_line_to(cr, 602, 170);
  cairo_move_to(cr, 512, 80);
  cairo_line_to(cr, 512, 260);
  Set(cr, kDarkWood);
  cairo_set_line_width(cr, 12);
  cairo_stroke(cr);
  for (double y : {360.0, 540.0}) {  // the shelves on their brackets
    for (double x : {40.0, 654.0}) {
      cairo_rectangle(cr, x, y, 330, 18);
      Paint(cr, kWood, y, y + 18, 2);
      for (double bx : {x + 40, x + 280}) {
        cairo_move_to(cr, bx, y + 18);
        cairo_line_to(cr, bx + 10, y + 18);
        cairo_line_to(cr, bx + 10, y + 60);
        cairo_close_path(cr);
        Paint(cr, kDarkWood, y + 18, y + 60, 1.5);
      }
    }
  }
  RoundedRect(cr, 400, 520, 230, 150, 10);  // the trunk
  Paint(cr, kWood, 520, 670, 3);
  for (double x : {430.0, 590.0}) {
    cairo_rectangle(cr, x, 520, 12, 150);
    Paint(cr, kIron, 520, 670, 1.5);
  }
  cairo_rectangle(cr, 780, 590, 120, 80);  // a crate
  Paint(cr, kDarkWood, 590, 670, 2.5);
  cairo_move_to(cr, 780, 590);
  cairo_line_to(cr, 900, 670);
  cairo_move_to(cr, 900, 590);
  cairo_line_to(cr, 780, 670);
  Set(cr, kInk, 0.5);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  cairo_move_to(cr, 120, 670);  // a sack slumped on the floor
  cairo_curve_to(cr, 100, 610, 150, 580, 180, 600);
  cairo_curve_to(cr, 220, 590, 240, 630, 230, 670);
  cairo_close_path(cr);
  Paint(cr, Rgb{0.5, 0.42, 0.3}, 580, 670, 2);
  Vignette(cr, 512, 420);
}

std::vector<Room> Rooms() {
  return {
      {"bedroom",
       [](cairo_t* cr) {
         Indoor(cr, Rgb{0.25, 0.22, 0.36}, 520);
         Window(cr, 380, 90, 260, 240);
         RoundedRect(cr, 60, 420, 300, 180, 20);  // the keeper's bed
         Paint(cr, Rgb{0.35, 0.28, 0.45}, 420, 600, 3);
         RoundedRect(cr, 80, 400, 110, 60, 16);
         Paint(cr, kPale, 400, 460, 2);
         Ellipse(cr, 512, 660, 260, 60);
         Paint(cr, Rgb{0.5, 0.2, 0.2}, 600, 720, 0);
         Vignette(cr, 780, 430);
       },
       {{"rm001_chest", "chest.png", 548, 445, 190, 150, 20, Chest, ""},
        {"rm001_item_003", "key.png", 250, 640, 70, 70, 5, Key, ""},
        {"rm001_lens_1", "lens_1.png", 140, 560, 48, 48, 6, LensShard, ""},
        {"rm001_lens_2", "lens_2.png", 850, 580, 48, 48, 6, LensShard, ""},
        {"rm001_lens_3", "lens_3.png", 470, 300, 40, 40, 6, LensShard, ""},
        {"rm001_candle", "candle.png", 840, 380, 70, 110, 15, BurntCandle, ""},
        {"rm001_fairy", "fairy.png", 700, 240, 110, 110, 10, Fairy, "BlendMode.SCREEN"},
        {"rm001_door", "door.png", 900, 250, 124, 280, 30, ArchedDoor, ""},
        {"rm001_chest_open", "chest_open.png", 548, 445, 190, 150, 21, OpenChest, ""},
        {"rm001_key_hook", "key_hook.png", 490, 386, 24, 44, 35, KeyHook, ""},
        {"rm001_lamp", "lamp.png", 760, 408, 40, 68, 16, WallLamp, ""},
        {"rm001_shelf", "shelf.png", 47, 288, 110, 76, 35, WallShelf, ""},
        {"rm001_window", "window.png", 392, 96, 236, 190, 40, WindowPanes, ""}}},
      {"workshop",
       [](cairo_t* cr) {
         Indoor(cr, Rgb{0.3, 0.24, 0.22}, 500);
         for (int s = 0; s < 3; ++s) {  // shelves
           cairo_rectangle(cr, 80, 150 + s * 90, 260, 14);
           Paint(cr, kWood, 150 + s * 90, 164 + s * 90, 2);
         }
         cairo_rectangle(cr, 360, 430, 420, 30);  // the workbench
         Paint(cr, kWood, 430, 460, 3);
         cairo_rectangle(cr, 380, 460, 24, 150);
         cairo_rectangle(cr, 736, 460, 24, 150);
         Paint(cr, kDarkWood, 460, 610, 2);
         Vignette(cr, 560, 380);
       },
       {{"rm002_stove", "stove.png", 90, 360, 200, 240, 20, Stove, ""},
        {"rm002_clock", "clock.png", 800, 190, 120, 320, 20, Clock, ""},
        {"rm002_mosaic", "mosaic.png", 470, 120, 180, 180, 25, Mosaic, ""},
        // Solved, the mosaic, the signal box and the puzzle table show it (RestoreSolvedItems).
        {"rm002_mosaic_done", "mosaic_done.png", 470, 120, 180, 180, 25, MosaicWhole, ""},
        {"rm002_switches", "switches.png", 680, 150, 100, 130, 25, Switches, ""},
        {"rm002_switches_done", "switches_done.png", 680, 150, 100, 130, 25, SwitchesSet, ""},
        {"rm002_gear", "gear.png", 430, 380, 64, 64, 5, Gear, ""},
        {"rm002_cog", "cog.png", 240, 204, 40, 40, 5, Cog, ""},
        {"rm002_oilcan", "oilcan.png", 640, 360, 80, 80, 5, OilCan, ""},
        {"rm002_door_left", "door_left.png", 0, 250, 80, 280, 30, ArchedDoor, ""},
        {"rm002_door_right", "door_right.png", 944, 250, 80, 280, 30, ArchedDoor, ""},
        {"rm002_hatch", "hatch.png", 420, 540, 180, 90, 30, Hatch, ""},
        {"rm002_clockwork", "clockwork.png", 520, 340, 100, 92, 8, ClockworkBox, ""},
        {"rm002_fairy", "fairy.png", 330, 190, 110, 110, 10, Fairy, "BlendMode.SCREEN"}}},
      {"garden",
       [](cairo_t* cr) {
         cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 420);
         cairo_pattern_add_color_stop_rgb(sky, 0, kNight.r, kNight.g, kNight.b);
         cairo_pattern_add_color_stop_rgb(sky, 1, kDusk.r, kDusk.g, kDusk.b);
         cairo_set_source(cr, sky);
         cairo_paint(cr);
         cairo_pattern_destroy(sky);
         Stars(cr, 0, 0, 1024, 300, 90, 7u);
         cairo_rectangle(cr, 0, 380, 1024, 120);  // the sea
         Set(cr, kSea);
         cairo_fill(cr);
         cairo_move_to(cr, 0, 470);
         cairo_curve_to(cr, 300, 420, 700, 520, 1024, 450);
         cairo_line_to(cr, 1024, 768);
         cairo_line_to(cr, 0, 768);
         cairo_close_path(cr);
         Paint(cr, kLeaf, 440, 768, 0);
         cairo_move_to(cr, 838, 475);  // the dark tower on the cliff
         cairo_line_to(cr, 868, 170);
         cairo_line_to(cr, 922, 170);
         cairo_line_to(cr, 952, 475);
         cairo_close_path(cr);
         Paint(cr, kStone, 170, 475, 2);
         cairo_rectangle(cr, 870, 130, 50, 40);
         Set(cr, kGlass, 0.25);
         cairo_fill_preserve(cr);
         Set(cr, kInk);
         cairo_set_line_width(cr, 2);
         cairo_stroke(cr);
         cairo_move_to(cr, 860, 130);
         cairo_line_to(cr, 895, 100);
         cairo_line_to(cr, 930, 130);
         cairo_close_path(cr);
         Paint(cr, Rgb{0.55, 0.2, 0.18}, 100, 130, 2);
         Vignette(cr, 300, 500);
       },
       {{"rm003_goblin_door", "goblin_door.png", 120, 480, 110, 140, 20, TinyDoor, ""},
        {"rm003_butterflies", "butterflies.png", 840, 470, 150, 130, 12, ButterflyBush, ""},
        {"rm003_gate", "gate.png", 560, 420, 260, 200, 15, Gate, ""},
        {"rm003_path", "path.png", 640, 400, 120, 160, 25, PathSign, ""},
        {"rm003_shell", "shell.png", 450, 566, 70, 60, 5, Shell, ""},
        {"rm003_feather", "feather.png", 900, 556, 80, 80, 5, Feather, ""},
        {"rm003_back", "back.png", 20, 500, 100, 120, 30, PathSignLeft, ""},
        {"rm003_mushrooms", "mushrooms.png", 250, 560, 140, 90, 10, MushroomRing, ""},
        {"rm003_puzzle", "puzzle.png", 270, 440, 150, 120, 18, PuzzleTable, ""},
        {"rm003_puzzle_done", "puzzle_done.png", 270, 440, 150, 120, 18, PuzzleLaid, ""},
        {"rm003_easel", "easel.png", 430, 330, 120, 200, 18, HarbourEasel, ""},
        // The storm over the garden ("backgrounds/garden.lua"), over every other layer.
        {"$garden", "", 0, 0, 1024, 768, 2, nullptr, ""}}},
      {"cellar",
       [](cairo_t* cr) {
         Indoor(cr, kStone, 560);
         for (int row = 0; row < 10; ++row)
           for (int i = 0; i < 12; ++i) cairo_rectangle(cr, i * 96 - (row % 2) * 48, row * 56, 96, 56);
         Set(cr, kInk, 0.3);
         cairo_set_line_width(cr, 2);
         cairo_stroke(cr);
         for (double x : {180.0, 840.0}) {  // arches
           cairo_arc(cr, x, 300, 120, kPi, 2 * kPi);
           cairo_line_to(cr, x + 120, 560);
           cairo_line_to(cr, x - 120, 560);
           cairo_close_path(cr);
           Set(cr, kInk, 0.55);
           cairo_fill(cr);
         }
         Vignette(cr, 512, 420);
       },
       {{"rm004_well", "well.png", 400, 330, 240, 260, 20, Well, ""},
        {"rm004_cat", "cat.png", 720, 515, 200, 120, 15, CatCushion, ""},
        {"rm004_bottle", "bottle.png", 170, 520, 60, 110, 5, Bottle, ""},
        {"rm004_coin", "coin.png", 660, 590, 44, 44, 5, Coin, ""},
        {"rm004_coin_box", "coin_box.png", 760, 390, 140, 110, 12, CoinBox, ""},
        {"rm004_stairs", "stairs.png", 30, 380, 200, 200, 30, Stairs, ""},
        {"rm004_cards", "cards.png", 240, 578, 150, 110, 12, CardBarrel, ""},
        {"rm004_runes", "runes.png", 640, 150, 140, 130, 22, RuneSlab, ""},
        {"rm004_flasks", "flasks.png", 260, 170, 130, 150, 22, FlaskShelf, ""},
        // The sleeping cat on its cushion and a drip from the vault ("backgrounds/cellar.lua").
        {"$cellar", "", 0, 0, 1024, 768, 14, nullptr, ""}}},
      {"tower",
       [](cairo_t* cr) {
         Indoor(cr, Rgb{0.22, 0.24, 0.36}, 540);
         Window(cr, 300, 60, 420, 300);
         Vignette(cr, 512, 300);
       },
       {{"rm005_beacon", "beacon.png", 420, 300, 190, 260, 20, Beacon, ""},
        {"rm005_beacon_lit", "beacon_lit.png", 420, 300, 190, 260, 20, BeaconLit, ""},
        {"rm005_harp", "harp.png", 120, 320, 160, 240, 15, Harp, ""},
        {"rm005_musicbox", "musicbox.png", 760, 440, 150, 120, 15, MusicBox, ""},
        {"rm005_bell", "bell.png", 660, 540, 70, 80, 5, Bell, ""},
        {"rm005_stairs", "stairs.png", 864, 470, 160, 160, 30, Stairs, ""},
        {"rm005_attic", "attic.png", 790, 20, 140, 380, 25, AtticLadder, ""}}},
      // The attic played as a hidden-object room: the things on its list, on shelves and floor.
      {"ho_tower",
       Attic,
       {{"ho_lantern", "lantern.png", 80, 284, 60, 76, 10, LanternBody, ""},
        {"ho_scroll", "scroll.png", 196, 330, 90, 30, 10, Scroll, ""},
        {"ho_bottle", "bottle.png", 300, 296, 38, 66, 10, Bottle, ""},
        {"ho_spoon", "spoon.png", 700, 340, 78, 22, 10, Spoon, ""},
        {"ho_bell", "bell.png", 818, 296, 54, 66, 10, Bell, ""},
        {"ho_key", "key.png", 892, 330, 80, 32, 10, OldKey, ""},
        {"ho_feather", "feather.png", 84, 494, 84, 48, 10, Feather, ""},
        {"ho_shell", "shell.png", 228, 500, 60, 42, 10, Shell, ""},
        {"ho_candle", "candle.png", 722, 462, 32, 82, 10, Candle, ""},
        {"ho_book", "book.png", 826, 508, 80, 34, 10, Book, ""},
        {"ho_cup", "cup.png", 486, 478, 56, 44, 10, Cup, ""},
        {"ho_compass", "compass.png", 296, 600, 56, 60, 10, Compass, ""}}},
  };
}

// Inventory icons: (icon name, drawing).
std::vector<std::pair<std::string, Draw>> Icons() {
  return {{"key", Key},       {"lantern", Lantern}, {"lens", LensShard}, {"gear", Gear},     {"oilcan", OilCan},
          {"shell", Shell},   {"feather", Feather}, {"bottle", Bottle},  {"coin", Coin},     {"bell", Bell},
          {"lantern_lit", LanternLit}, {"compass", Compass}, {"cog", Cog}};
}

// Textures are powers of two: the drawing takes the top-left w x h of a larger canvas, which
// the room file's rectangle shows unscaled.
cairo_surface_t* DrawPicture(int w, int h, const Draw& draw) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Pow2Side(w), Pow2Side(h));
  cairo_t* cr = cairo_create(s);
  draw(cr, w, h);
  cairo_destroy(cr);
  return s;
}

// ---------------------------------------------------------------- the garden's scene pictures

// A jagged line from (ax, ay) to (bx, by) by midpoint displacement, its points appended in order
// (the start point is the caller's).
void BoltPoints(std::vector<std::array<double, 2>>& points, double ax, double ay, double bx, double by, double range,
                int depth, unsigned& seed) {
  if (depth == 0) {
    points.push_back({bx, by});
    return;
  }
  seed = seed * 1103515245u + 12345u;
  const double k = range * (((seed >> 8) % 1000) / 500.0 - 1.0);
  const double mx = (ax + bx) / 2 - k * (by - ay), my = (ay + by) / 2 + k * (bx - ax) * 0.3;
  BoltPoints(points, ax, ay, mx, my, range * 0.8, depth - 1, seed);
  BoltPoints(points, mx, my, bx, by, range * 0.8, depth - 1, seed);
}

void StrokeBolt(cairo_t* cr, const std::vector<std::array<double, 2>>& points, double width, double a) {
  cairo_move_to(cr, points[0][0], points[0][1]);
  for (const auto& p : points) cairo_line_to(cr, p[0], p[1]);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const double passes[][2] = {{7.0, 0.10}, {3.5, 0.22}, {1.0, 1.0}};  // halo, glow, core
  for (const auto& pass : passes) {
    cairo_set_line_width(cr, width * pass[0]);
    if (pass[0] > 1.0)
      cairo_set_source_rgba(cr, 0.70, 0.80, 1.0, a * pass[1]);
    else
      cairo_set_source_rgba(cr, 1.0, 1.0, 0.96, a);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
}

// One frame of a bolt out of a cloud down to the horizon in a w x h box, at brightness a (the
// cloud lit from inside; with bolt false only the cloud flashes).
void Bolt(cairo_t* cr, double w, double h, double a, bool bolt, unsigned seed) {
  if (a <= 0.0) return;
  cairo_save(cr);
  cairo_translate(cr, w / 2, h * 0.16);
  cairo_scale(cr, 1.0, 0.6);
  SoftGlow(cr, 0, 0, w * 0.48, Rgb{0.75, 0.82, 1.0}, 0.55 * a);
  cairo_restore(cr);
  if (!bolt) return;
  std::vector<std::array<double, 2>> main{{w * 0.5, h * 0.06}};
  BoltPoints(main, w * 0.5, h * 0.06, w * 0.42, h * 0.97, 0.16, 6, seed);
  StrokeBolt(cr, main, w / 64.0, a);
  for (size_t at : {size_t(14), size_t(30)}) {  // two forks off the main channel
    std::vector<std::array<double, 2>> fork{main[at]};
    const double side = at == 14 ? -1.0 : 1.0;
    BoltPoints(fork, main[at][0], main[at][1], main[at][0] + side * w * 0.3, main[at][1] + h * 0.22, 0.2, 4, seed);
    StrokeBolt(cr, fork, w / 110.0, a * 0.7);
  }
}

// An animated strip of frames of fw x fh pixels, brightness per frame.
bool BoltStrip(const fs::path& path, int fw, int fh, const std::vector<double>& frames, bool bolt, unsigned seed) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Pow2Side(fw * int(frames.size())), Pow2Side(fh));
  cairo_t* cr = cairo_create(s);
  for (size_t i = 0; i < frames.size(); ++i) {
    cairo_save(cr);
    cairo_translate(cr, double(fw) * double(i), 0);
    cairo_rectangle(cr, 0, 0, fw, fh);
    cairo_clip(cr);
    Bolt(cr, fw, fh, frames[i], bolt, seed);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  const bool ok = SavePng(s, path);
  cairo_surface_destroy(s);
  return ok;
}

// The garden's scene pictures in "rooms/garden/": two lightning strips of sixteen frames (a bolt
// over the sea that flickers and fades, a flash far out in the clouds), the moon, and the green
// glow of the mushroom ring.
bool WriteGardenScenePictures(const fs::path& root) {
  const fs::path folder = root / "rooms" / "garden";
  bool ok = BoltStrip(folder / "lightning_near.png", 128, 256,
                      {1.0, 0.3, 0.85, 0.25, 0.08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 11u);
  ok = BoltStrip(folder / "lightning_far.png", 64, 128, {0, 0, 0, 0, 0, 0, 0, 0, 0.7, 0.35, 0.6, 0.15, 0, 0, 0, 0},
                 true, 29u) && ok;
  cairo_surface_t* moon = DrawPicture(128, 128, [](cairo_t* cr, double w, double h) {
    SoftGlow(cr, w / 2, h / 2, w * 0.5, kPale, 0.35);
    cairo_arc(cr, w / 2, h / 2, w * 0.16, 0, 2 * kPi);
    Paint(cr, kPale, h * 0.34, h * 0.66, 0);
    cairo_arc(cr, w * 0.46, h * 0.47, w * 0.04, 0, 2 * kPi);  // a sea on the moon
    Set(cr, kStone, 0.25);
    cairo_fill(cr);
  });
  ok = SavePng(moon, folder / "moon.png") && ok;
  cairo_surface_destroy(moon);
  cairo_surface_t* green = DrawPicture(128, 128, [](cairo_t* cr, double w, double h) {
    SoftGlow(cr, w / 2, h / 2, w * 0.5, Rgb{0.55, 1.0, 0.65}, 0.55);
  });
  ok = SavePng(green, folder / "glow_green.png") && ok;
  cairo_surface_destroy(green);
  return ok;
}

bool WriteRoomFile(const Room& room, const fs::path& path) {
  std::FILE* f = std::fopen(path.string().c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "-- The %s: its layers, bottom first. Written by tools/gen_rooms.cpp.\n", room.name.c_str());
  std::fprintf(f, "Layers =\n{\n");
  std::fprintf(f,
               "\t{ Name = \"#%s_background\", Image = \"%s/background.jpg\", X = 0, Y = 0, Width = 1024, "
               "Height = 768, LayerID = 100 },\n",
               room.name.c_str(), room.name.c_str());
  for (const Layer& l : room.layers) {
    const std::string image = l.file.empty() ? "" : room.name + "/" + l.file;  // "$" scenes have none
    std::fprintf(f, "\t{ Name = \"%s\", Image = \"%s\", X = %d, Y = %d, Width = %d, Height = %d, LayerID = %d",
                 l.name.c_str(), image.c_str(), l.x, l.y, l.w, l.h, l.layerId);
    if (!l.blend.empty()) std::fprintf(f, ", BlendMode = \"%s\"", l.blend.c_str());
    std::fprintf(f, " },\n");
  }
  std::fprintf(f, "}\n");
  return std::fclose(f) == 0;
}

// The close-ups: small rooms of their own opened over a room. The first layer is the panel the
// close-up shows (its rectangle is outlined when it opens), the others lie on it.
struct CloseUp {
  std::string name;
  std::vector<Layer> layers;
};

// The keeper's chest seen from above, its lid thrown back: velvet lining in a brass-bound box.
void ChestInside(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 4, 4, w - 8, h * 0.3, 18);  // the lid
  Paint(cr, kDarkWood, 4, h * 0.3, 3);
  for (double x = w * 0.2; x < w; x += w * 0.3) {
    cairo_rectangle(cr, x, 4, 14, h * 0.3);
    Paint(cr, kBrass, 4, h * 0.3, 1.5);
  }
  RoundedRect(cr, 4, h * 0.32, w - 8, h * 0.66, 18);  // the box
  Paint(cr, kWood, h * 0.32, h * 0.98, 3);
  RoundedRect(cr, 34, h * 0.38, w - 68, h * 0.54, 12);  // the lining
  Paint(cr, Rgb{0.42, 0.12, 0.20}, h * 0.38, h * 0.92, 2);
  for (int i = 0; i < 6; ++i) {  // folds of the velvet
    cairo_move_to(cr, 50 + i * (w - 100) / 5, h * 0.42);
    cairo_curve_to(cr, 40 + i * (w - 100) / 5, h * 0.6, 60 + i * (w - 100) / 5, h * 0.75, 50 + i * (w - 100) / 5,
                   h * 0.9);
  }
  Set(cr, kInk, 0.25);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_arc(cr, w / 2, h * 0.18, 16, 0, 2 * kPi);  // the lock, open
  Paint(cr, kGold, h * 0.18 - 16, h * 0.18 + 16, 2);
  SoftGlow(cr, w / 2, h * 0.65, w * 0.35, kGold, 0.12);
}

// The lantern's brass lens frame lying on the velvet, its glass broken out.
void LensFrame(cairo_t* cr, double w, double h) {
  const double r = std::min(w, h) * 0.36;
  cairo_rectangle(cr, w / 2 - r * 0.15, h / 2 + r * 0.9, r * 0.3, h / 2 - r * 0.95);
  Paint(cr, kBrass, h / 2 + r, h, 1.5);
  cairo_arc(cr, w / 2, h / 2, r, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, w / 2, h / 2, r * 0.78, 2 * kPi, 0);
  Paint(cr, kBrass, h / 2 - r, h / 2 + r, 2);
  cairo_arc(cr, w / 2, h / 2, r * 0.78, 0, 2 * kPi);  // where the glass was
  HitShade(cr);
  for (int i = 0; i < 3; ++i) {  // the clasps
    const double a = -kPi / 2 + i * 2 * kPi / 3;
    cairo_arc(cr, w / 2 + std::cos(a) * r * 0.9, h / 2 + std::sin(a) * r * 0.9, r * 0.1, 0, 2 * kPi);
    Paint(cr, kGold, h / 2 - r, h / 2 + r, 1);
  }
}

// The wall above the bed seen close: the shelf board with the keeper's books.
void ShelfClose(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 4, 4, w - 8, h - 8, 18);
  Paint(cr, Rgb{0.25, 0.22, 0.36}, 4, h, 3);
  cairo_rectangle(cr, 20, h * 0.72, w - 40, 22);
  Paint(cr, kWood, h * 0.72, h * 0.72 + 22, 2);
  const Rgb covers[] = {Rgb{0.45, 0.15, 0.18}, Rgb{0.18, 0.28, 0.42}, Rgb{0.3, 0.35, 0.2},
                           Rgb{0.4, 0.3, 0.15}};
  for (int i = 0; i < 4; ++i) {
    const double x = 40 + i * 46, top = h * (0.3 + 0.05 * (i % 2));
    cairo_rectangle(cr, x, top, 40, h * 0.72 - top);
    Paint(cr, covers[i], top, h * 0.72, 2);
    cairo_rectangle(cr, x + 8, top + 20, 24, 6);
    Set(cr, kGold, 0.7);
    cairo_fill(cr);
  }
  SoftGlow(cr, w * 0.7, h * 0.5, w * 0.3, kGold, 0.1);
}

// The keeper's notes: loose sheets tied with a string.
void Notes(cairo_t* cr, double w, double h) {
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, (i - 1) * 0.12);
    cairo_rectangle(cr, -w * 0.42, -h * 0.38, w * 0.84, h * 0.76);
    cairo_restore(cr);
    Paint(cr, kPale, h * 0.1, h * 0.9, 1.5);
  }
  for (int line = 0; line < 5; ++line) {
    cairo_move_to(cr, w * 0.2, h * (0.25 + line * 0.11));
    cairo_line_to(cr, w * (line == 4 ? 0.5 : 0.8), h * (0.25 + line * 0.11));
  }
  Set(cr, kInk, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.62, 0);
  cairo_line_to(cr, w * 0.62, h);
  Set(cr, Rgb{0.6, 0.2, 0.2});
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// The view from the bedroom window: the bay at night and the cliff with the dark tower.
void WindowView(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 4, 4, w - 8, h - 8, 18);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, kNight.r, kNight.g, kNight.b);
  cairo_pattern_add_color_stop_rgb(sky, 0.6, kDusk.r, kDusk.g, kDusk.b);
  cairo_pattern_add_color_stop_rgb(sky, 1, kSea.r, kSea.g, kSea.b);
  cairo_set_source(cr, sky);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(sky);
  Set(cr, kDarkWood);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  Stars(cr, 20, 20, w - 20, h * 0.45, 40, 11u);
  cairo_move_to(cr, 8, h * 0.7);
  cairo_curve_to(cr, w * 0.3, h * 0.66, w * 0.6, h * 0.74, w - 8, h * 0.68);
  cairo_line_to(cr, w - 8, h - 8);
  cairo_line_to(cr, 8, h - 8);
  cairo_close_path(cr);
  Set(cr, kSea);
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.55, h * 0.72);
  cairo_curve_to(cr, w * 0.7, h * 0.6, w * 0.85, h * 0.62, w - 8, h * 0.6);
  cairo_line_to(cr, w - 8, h * 0.8);
  cairo_line_to(cr, w * 0.55, h * 0.8);
  cairo_close_path(cr);
  Paint(cr, kLeaf, h * 0.6, h * 0.8, 1.5);
}

// The tower on the cliff, its lamp room dark.
void DarkTower(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.2, h);
  cairo_line_to(cr, w * 0.32, h * 0.25);
  cairo_line_to(cr, w * 0.68, h * 0.25);
  cairo_line_to(cr, w * 0.8, h);
  cairo_close_path(cr);
  Paint(cr, kStone, h * 0.25, h, 2);
  cairo_rectangle(cr, w * 0.3, h * 0.12, w * 0.4, h * 0.13);
  Set(cr, kGlass, 0.25);
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.24, h * 0.12);
  cairo_line_to(cr, w / 2, 2);
  cairo_line_to(cr, w * 0.76, h * 0.12);
  cairo_close_path(cr);
  Paint(cr, Rgb{0.55, 0.2, 0.18}, 2, h * 0.12, 2);
}

std::vector<CloseUp> CloseUps() {
  return {{"cu001_item001",
           {{"#cu001_item001_inside", "inside.png", 262, 159, 500, 400, 100, ChestInside, ""},
            {"cu001_lantern", "lantern.png", 447, 300, 130, 170, 10, Lantern, ""}}},
          // The opened chest searched: the lantern's lens frame lies in it.
          {"cu001_item010",
           {{"#cu001_item010_inside", "inside.png", 262, 159, 500, 400, 100, ChestInside, ""},
            {"cu001_frame", "frame.png", 442, 300, 140, 170, 10, LensFrame, ""}}},
          // The shelf above the bed: the keeper's notes beside his books.
          {"cu001_item006",
           {{"#cu001_item006_shelf", "shelf.png", 262, 159, 500, 400, 100, ShelfClose, ""},
            {"cu001_notes", "notes.png", 532, 300, 150, 110, 10, Notes, ""}}},
          // The view from the window: the dark tower across the bay.
          {"cu001_item006b",
           {{"#cu001_item006b_view", "view.png", 262, 159, 500, 400, 100, WindowView, ""},
            {"cu001_tower", "tower.png", 602, 230, 90, 200, 10, DarkTower, ""}}}};
}

bool WriteCloseUpFile(const CloseUp& closeUp, const fs::path& path) {
  std::FILE* f = std::fopen(path.string().c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "-- The close-up %s: its layers, bottom first. Written by tools/gen_rooms.cpp.\n",
               closeUp.name.c_str());
  std::fprintf(f, "Layers =\n{\n");
  for (const Layer& l : closeUp.layers)
    std::fprintf(f, "\t{ Name = \"%s\", Image = \"%s/%s\", X = %d, Y = %d, Width = %d, Height = %d, LayerID = %d },\n",
                 l.name.c_str(), closeUp.name.c_str(), l.file.c_str(), l.x, l.y, l.w, l.h, l.layerId);
  std::fprintf(f, "}\n");
  return std::fclose(f) == 0;
}

// The chest's lens frame as the combination "cb001a" shows it: the board and the whole lens that
// fills its ring. Widgets show their whole texture, so each is drawn stretched over its
// power-of-two canvas.
struct WidgetPicture {
  std::string file;  // below minigames/combination/
  int w, h;
  Draw draw;
};

void LensFrameBoard(cairo_t* cr, double w, double h) {
  RoundedRect(cr, 4, 4, w - 8, h - 8, 18);
  Paint(cr, Rgb{0.42, 0.12, 0.20}, 4, h, 4);
  for (int i = 0; i < 7; ++i) {  // folds of the velvet
    cairo_move_to(cr, 40 + i * (w - 80) / 6, 20);
    cairo_curve_to(cr, 30 + i * (w - 80) / 6, h * 0.4, 50 + i * (w - 80) / 6, h * 0.7, 40 + i * (w - 80) / 6, h - 20);
  }
  Set(cr, kInk, 0.2);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, w / 2 - 160, 220 - 160);
  LensFrame(cr, 320, 320);
  cairo_restore(cr);
  cairo_arc(cr, w / 2, 220, 0.36 * 320 * 0.78, 0, 2 * kPi);
  Set(cr, kInk, 0.85);
  cairo_fill(cr);
}

void WholeLens(cairo_t* cr, double w, double h) {
  cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - 2, 0, 2 * kPi);
  cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.4, h * 0.4, 4, w / 2, h / 2, w / 2);
  cairo_pattern_add_color_stop_rgba(p, 0, kPale.r, kPale.g, kPale.b, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 1, kGlass.r, kGlass.g, kGlass.b, 0.8);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (double a : {0.4, 2.3, 4.2}) {  // where the pieces meet
    cairo_move_to(cr, w / 2, h / 2);
    cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.48, h / 2 + std::sin(a) * h * 0.48);
  }
  Set(cr, kPale, 0.9);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// The glass in the middle of a square that covers the frame's whole ring: the lens dropped on the
// rim lands in its socket too.
void GlassInRing(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  cairo_translate(cr, (w - 180) / 2, (h - 180) / 2);
  WholeLens(cr, 180, 180);
  cairo_restore(cr);
}

std::vector<WidgetPicture> WidgetPictures() {
  return {{"lens_frame_board.png", 640, 480, LensFrameBoard}, {"lens_frame_glass.png", 240, 240, GlassInRing}};
}

cairo_surface_t* DrawStretched(int w, int h, const Draw& draw) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Pow2Side(w), Pow2Side(h));
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, double(Pow2Side(w)) / w, double(Pow2Side(h)) / h);
  draw(cr, w, h);
  cairo_destroy(cr);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_rooms DATA_FOLDER\n");
    return 2;
  }
  const fs::path root(argv[1]);
  bool ok = true;
  for (const Room& room : Rooms()) {
    const fs::path folder = root / "rooms" / room.name;
    fs::create_directories(folder);
    cairo_surface_t* bg = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, Pow2Side(768));
    cairo_t* cr = cairo_create(bg);
    room.background(cr);
    cairo_destroy(cr);
    ok = SaveJpeg(bg, folder / "background.jpg", 88) && ok;
    cairo_surface_destroy(bg);
    for (const Layer& l : room.layers) {
      if (!l.draw) continue;
      cairo_surface_t* s = DrawPicture(l.w, l.h, l.draw);
      ok = SavePng(s, folder / l.file) && ok;
      cairo_surface_destroy(s);
    }
    ok = WriteRoomFile(room, root / "rooms" / (room.name + ".lua")) && ok;
  }
  for (const CloseUp& closeUp : CloseUps()) {
    fs::create_directories(root / "rooms" / closeUp.name);
    for (const Layer& l : closeUp.layers) {
      cairo_surface_t* s = DrawPicture(l.w, l.h, l.draw);
      ok = SavePng(s, root / "rooms" / closeUp.name / l.file) && ok;
      cairo_surface_destroy(s);
    }
    ok = WriteCloseUpFile(closeUp, root / "rooms" / (closeUp.name + ".lua")) && ok;
  }
  ok = WriteGardenScenePictures(root) && ok;
  fs::create_directories(root / "minigames" / "combination");
  for (const WidgetPicture& p : WidgetPictures()) {
    cairo_surface_t* s = DrawStretched(p.w, p.h, p.draw);
    ok = SavePng(s, root / "minigames" / "combination" / p.file) && ok;
    cairo_surface_destroy(s);
  }
  fs::create_directories(root / "inventory");
  for (const auto& [name, draw] : Icons()) {
    for (const auto& [suffix, size] : {std::pair<const char*, int>{"_small", 64}, {"_large", 128}}) {
      cairo_surface_t* s = DrawPicture(size, size, draw);
      ok = SavePng(s, root / "inventory" / (name + suffix + ".png")) && ok;
      cairo_surface_destroy(s);
    }
  }
  if (!ok) std::fprintf(stderr, "gen_rooms: some files could not be written\n");
  return ok ? 0 : 1;
}
