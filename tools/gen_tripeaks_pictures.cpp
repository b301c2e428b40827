// Draws the tripeaks cards with Cairo (128 x 128 pictures): faces of the moon, number and star suits for the numbers
// 1 to 6, the card back, the card's shadow and the selection frame, and the buttons and counters
// of the tripeaks panel. Deterministic.
//
//   gen_tripeaks_pictures DATA_FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "cairo_picture.h"

namespace {

// Cards are laid out on 72 x 100 units and stretched onto 128 x 128 pictures, so that the whole
// texture is the card.
constexpr int kW = 72, kH = 100;
// Writes the tripeaks pictures as PNG files under DATA_FOLDER/minigames/tripeaks/. Card pictures
// go through CardPicture, whose scale lets the drawing code work in 72 x 100 card units on a 128
// square texture. Each card face is built from CardBase plus suit marks placed by Pips. Buttons
// and the counter plate draw in plain pixels on Picture canvases sized by Pow2Side. main draws
// each picture in turn and returns 1 if any Save failed.
constexpr int kSide = 128;

// A square picture whose drawing units are card units (or w x h units).
struct CardPicture : Picture {
  // The scale is kSide / w by kSide / h. For the default card that is 128 / 72, about 1.78, across
  // and 128 / 100 = 1.28 down, so card units are not square in pixels.
  CardPicture(double w = kW, double h = kH) : Picture(kSide, kSide) { cairo_scale(cr, kSide / w, kSide / h); }
};

const Rgb kIvory{0.97, 0.94, 0.86};
const Rgb kInk{0.16, 0.18, 0.36};
const Rgb kMoon{0.85, 0.66, 0.18};
const Rgb kStar{0.80, 0.28, 0.22};
const Rgb kNum{0.18, 0.42, 0.30};

void CardBase(cairo_t* cr, const Rgb& paper, const Rgb& rim) {
  RoundedRect(cr, 1.5, 1.5, kW - 3, kH - 3, 7);
  cairo_set_source_rgb(cr, paper.r, paper.g, paper.b);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.0);
  cairo_set_source_rgb(cr, rim.r, rim.g, rim.b);
  cairo_stroke(cr);
}

void Crescent(cairo_t* cr, double x, double y, double r, const Rgb& c) {
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  // The second circle is shifted right and up and traced the other way. Even-odd filling leaves
  // only the part of the first circle outside it. The fill rule is context state, so it is put
  // back to winding for later fills.
  cairo_arc_negative(cr, x + r * 0.45, y - r * 0.2, r * 0.85, 2 * kPi, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void Star(cairo_t* cr, double x, double y, double r, const Rgb& c) {
  cairo_new_path(cr);
  for (int i = 0; i < 10; ++i) {
    // Ten points from the top (-kPi / 2) in steps of 36 degrees, alternating radius r and 0.42r.
    // The first line_to on the empty path acts as a move.
    const double a = -kPi / 2 + i * kPi / 5, rr = (i % 2) ? r * 0.42 : r;
    cairo_line_to(cr, x + rr * std::cos(a), y + rr * std::sin(a));
  }
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_fill(cr);
}

void Dot(cairo_t* cr, double x, double y, double r, const Rgb& c) {
  cairo_new_path(cr);
  // The dot's radius is 0.55 of r, so with the r of 9 that faces pass it is about 5 units.
  cairo_arc(cr, x, y, r * 0.55, 0, 2 * kPi);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_fill(cr);
}

void Digit(cairo_t* cr, int n, double x, double y, double size, const Rgb& c) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  const std::string text = std::to_string(n);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // Centres the ink box, not the advance, on (x, y). For a glyph 11 tall with y_bearing -11 at y
  // 14, the baseline is 14 - 5.5 + 11 = 19.5.
  cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_show_text(cr, text.c_str());
}

// Pip places for 1 to 6 pips in the card's middle.
void Pips(int n, double out[6][2]) {
  // Rows are fractions of the card for n = 1 to 6. Shorter rows end in zeros that are never read,
  // since only the first n are copied. For n = 2 the pips land at (36, 38) and (36, 72).
  static const double layouts[6][6][2] = {
      {{0.5, 0.55}},
      {{0.5, 0.38}, {0.5, 0.72}},
      {{0.5, 0.32}, {0.5, 0.55}, {0.5, 0.78}},
      {{0.32, 0.4}, {0.68, 0.4}, {0.32, 0.72}, {0.68, 0.72}},
      {{0.32, 0.36}, {0.68, 0.36}, {0.5, 0.56}, {0.32, 0.76}, {0.68, 0.76}},
      {{0.32, 0.34}, {0.68, 0.34}, {0.32, 0.55}, {0.68, 0.55}, {0.32, 0.76}, {0.68, 0.76}}};
  for (int i = 0; i < n; ++i) {
    out[i][0] = layouts[n - 1][i][0] * kW;
    out[i][1] = layouts[n - 1][i][1] * kH;
  }
}

bool Face(const std::string& path, const char* suit, int n) {
  CardPicture p;
  cairo_t* cr = p.cr;
  const std::string s = suit;
  // Any suit other than moon or star takes the number colour and dots. Those cards also get a
  // large digit centred over their pips.
  const Rgb colour = s == "moon" ? kMoon : s == "star" ? kStar : kNum;
  CardBase(cr, kIvory, kInk);
  Digit(cr, n, 13, 14, 15, colour);
  double at[6][2];
  Pips(n, at);
  for (int i = 0; i < n; ++i) {
    if (s == "moon") Crescent(cr, at[i][0], at[i][1], 9, colour);
    else if (s == "star") Star(cr, at[i][0], at[i][1], 10, colour);
    else Dot(cr, at[i][0], at[i][1], 9, colour);
  }
  if (s == "num") Digit(cr, n, kW / 2.0, kH * 0.55, 44, Rgb{0.10, 0.28, 0.20});
  return p.Save(path);
}

bool Back(const std::string& path) {
  CardPicture p;
  cairo_t* cr = p.cr;
  CardBase(cr, Rgb{0.14, 0.17, 0.40}, Rgb{0.85, 0.72, 0.35});
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0.85, 0.72, 0.35, 0.6);
  // d runs from -100 to 170 in steps of 9, and each pass adds a line of slope +1 and one of slope
  // -1, each 100 units tall. Lines starting left of the card still cross it, so the lattice covers
  // the whole card.
  for (double d = -kH; d < kW + kH; d += 9) {
    cairo_move_to(cr, d, 6);
    cairo_line_to(cr, d + kH, 6 + kH);
    cairo_move_to(cr, d + kH, 6);
    cairo_line_to(cr, d, 6 + kH);
  }
  RoundedRect(cr, 6, 6, kW - 12, kH - 12, 4);
  cairo_save(cr);
  cairo_clip(cr);
  cairo_stroke(cr);
  cairo_restore(cr);
  Crescent(cr, kW / 2.0, kH / 2.0, 14, Rgb{0.95, 0.85, 0.5});
  return p.Save(path);
}

bool Shadow(const std::string& path) {
  CardPicture p;
  cairo_t* cr = p.cr;
  // Four nested cards, each 1 unit further in, at alpha 0.25. The rim gets one layer and the
  // middle gets four, about 1 - 0.75^4 ≈ 0.68 opacity, so the edge fades out.
  for (int i = 0; i < 4; ++i) {
    RoundedRect(cr, 1.5 + i, 1.5 + i, kW - 3 - 2 * i, kH - 3 - 2 * i, 7);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
  }
  return p.Save(path);
}

bool Selection(const std::string& path) {
  // The canvas spans 88 x 116 units. The frame from 4 to 84 and 4 to 112 outlines an area 8 larger
  // than the 72 x 100 card, with the 4 wide line centred on it.
  CardPicture p(kW + 16, kH + 16);
  cairo_t* cr = p.cr;
  cairo_set_line_width(cr, 4.0);
  RoundedRect(cr, 4, 4, kW + 8, kH + 8, 9);
  cairo_set_source_rgba(cr, 1.0, 0.85, 0.35, 0.9);
  cairo_stroke(cr);
  return p.Save(path);
}

// The buttons and counter plates are drawn at the top left of power-of-two canvases; their
// widgets show the drawn region (UV2 in ui/tripeaks.ui).
bool Button(const std::string& path, const Rgb& c, int kind) {
  // Drawn in pixels within 96 x 40 at the top left. kind 0 is restart, 1 is reshuffle and any
  // other value is undo.
  Picture p(Pow2Side(96), Pow2Side(40));
  cairo_t* cr = p.cr;
  RoundedRect(cr, 2, 2, 92, 36, 10);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgb(cr, 0.95, 0.85, 0.55);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.95, 0.9, 0.8);
  cairo_set_line_width(cr, 3);
  if (kind == 0) {  // restart: a circling arrow
    // The arc leaves a gap at the right, between 2 * kPi - 0.6 and 0.3 radians, and the arrow head
    // sits at the upper end of that gap.
    cairo_arc(cr, 48, 20, 10, 0.3, 2 * kPi - 0.6);
    cairo_stroke(cr);
    FillPolygon(cr, {{56, 8}, {62, 18}, {51, 18}}, Rgb{0.95, 0.9, 0.8});
  } else if (kind == 1) {  // reshuffle: two crossing arrows
    cairo_move_to(cr, 30, 28);
    cairo_curve_to(cr, 44, 28, 52, 12, 66, 12);
    cairo_move_to(cr, 30, 12);
    cairo_curve_to(cr, 44, 12, 52, 28, 66, 28);
    cairo_stroke(cr);
  } else {  // undo: a hooked arrow to the left
    cairo_move_to(cr, 64, 28);
    cairo_curve_to(cr, 64, 14, 50, 14, 36, 14);
    cairo_stroke(cr);
    FillPolygon(cr, {{30, 14}, {40, 7}, {40, 21}}, Rgb{0.95, 0.9, 0.8});
  }
  return p.Save(path);
}

bool CounterPlate(const std::string& path) {
  Picture p(Pow2Side(160), Pow2Side(36));
  cairo_t* cr = p.cr;
  RoundedRect(cr, 1, 1, 158, 34, 8);
  cairo_set_source_rgba(cr, 0.08, 0.10, 0.22, 0.85);
  cairo_fill(cr);
  return p.Save(path);
}

}  // namespace

int main(int argc, char** argv) {
  // Extra arguments are accepted; only argv[1] is used.
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_tripeaks_pictures DATA_FOLDER\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/minigames/tripeaks/";
  bool ok = true;
  for (const char* suit : {"moon", "num", "star"})
    for (int n = 1; n <= 6; ++n) {
      char name[64];
      // %.3d pads to three digits, so suit moon with n 1 becomes moon_001.png.
      std::snprintf(name, sizeof(name), "%s_%.3d.png", suit, n);
      // The call sits before && ok, so every face is drawn even after an earlier failure.
      ok = Face(dir + name, suit, n) && ok;
    }
  ok = Back(dir + "back_001.png") && ok;
  ok = Shadow(dir + "shadow.png") && ok;
  ok = Selection(dir + "selected.png") && ok;
  ok = Button(dir + "restart.png", Rgb{0.30, 0.22, 0.45}, 0) && ok;
  ok = Button(dir + "reshuffle.png", Rgb{0.22, 0.36, 0.30}, 1) && ok;
  ok = Button(dir + "undo.png", Rgb{0.40, 0.26, 0.20}, 2) && ok;
  ok = CounterPlate(dir + "counter.png") && ok;
  return ok ? 0 : 1;
}
