// The attic under the beacon.
#include <cairo.h>

#include <cmath>

#include "common.h"
#include "items.h"
#include "rooms.h"

namespace gen_rooms {
namespace {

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

// The attic under the beacon, searched as a hidden-object room: the sloping roof, a round
// window, two shelves on each side, a trunk in the middle and odds and ends in the dust.
void AtticBackground(cairo_t* cr) {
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

}  // namespace

// The attic played as a hidden-object room: the things on its list, on shelves and floor.
Room Attic() {
  return {
      "ho_tower",
      AtticBackground,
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
       {"ho_compass", "compass.png", 296, 600, 56, 60, 10, Compass, ""}}};
}

}  // namespace gen_rooms
