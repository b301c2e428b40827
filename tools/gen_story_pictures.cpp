// Draws the pictures of the demo's picture stories with Cairo: the intro's four painted pages
// (the cliff at night, the keeper's empty room, the dark beacon, the fairy), the final story's
// three (the beacon burning, the keeper's note, dawn), the blank page shown between stories, and
// the frame around the pages. Deterministic: the same files on every run.
//
//   gen_story_pictures DATA_FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cairo_picture.h"

namespace {

// Pages are square power-of-two pictures: the top 1024 x 768 is what a page shows unscrolled,
// the painting goes on below it for pans.
constexpr int kW = 1024;
constexpr int kH = 1024;

void VerticalGradient(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_rectangle(cr, 0, y0, kW, y1 - y0);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

void Clouds(cairo_t* cr, const double (*clouds)[3], int count, double alpha) {
  cairo_set_source_rgba(cr, 0.30, 0.32, 0.45, alpha);
  for (int i = 0; i < count; ++i) {
    cairo_save(cr);
    cairo_translate(cr, clouds[i][0], clouds[i][1]);
    cairo_scale(cr, 2.0, 0.55);
    cairo_arc(cr, 0, 0, clouds[i][2], 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
  }
}

// Slanted streaks of rain over the whole picture.
void Rain(cairo_t* cr, uint32_t seed, int count, double alpha) {
  Lcg r{seed};
  cairo_set_line_width(cr, 1.2);
  cairo_set_source_rgba(cr, 0.75, 0.82, 0.95, alpha);
  for (int i = 0; i < count; ++i) {
    const double x = r.Next() * (kW + 200) - 100, y = r.Next() * kH, len = 14 + r.Next() * 18;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - len * 0.3, y + len);
  }
  cairo_stroke(cr);
}

void Sea(cairo_t* cr, double top) {
  VerticalGradient(cr, top, kH, {0.10, 0.18, 0.30}, {0.03, 0.07, 0.13});
  cairo_set_source_rgba(cr, 0.55, 0.65, 0.85, 0.3);
  cairo_set_line_width(cr, 2);
  for (int i = 0; i < 10; ++i) {
    const double y = top + 20 + i * 22, x = 420 + (i % 4) * 150;
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + 40, y - 6, x + 80, y + 6, x + 140, y);
    cairo_stroke(cr);
  }
}

void Tower(cairo_t* cr, double x, double base, double top, double width, bool lit) {
  const double half = width / 2;
  FillPolygon(cr, {{x - half - 12, base}, {x - half, top}, {x + half, top}, {x + half + 12, base}}, {0.74, 0.72, 0.66});
  const double step = (base - top) / 4;
  for (int i = 0; i < 3; ++i) FillRect(cr, x - half - 2 - i * 3, top + step * (i + 0.6), width + 4 + i * 6, 14, {0.55, 0.25, 0.22});
  FillRect(cr, x - half, top - 40, width, 40, {0.20, 0.22, 0.27});
  FillPolygon(cr, {{x - half - 8, top - 40}, {x, top - 72}, {x + half + 8, top - 40}}, {0.35, 0.15, 0.14});
  if (lit) Glow(cr, x, top - 20, 120, {1.0, 0.85, 0.45}, 0.9);
}

// Page 1: the keeper's house and the dark tower on the cliff, a storm coming in from the sea.
bool CliffAtNight(const std::string& path) {
  Picture p(kW, kH);
  cairo_t* cr = p.cr;
  VerticalGradient(cr, 0, 520, {0.05, 0.06, 0.14}, {0.22, 0.22, 0.36});
  Glow(cr, 820, 150, 110, {1.0, 0.96, 0.82}, 0.8);
  const double clouds[][3] = {{140, 90, 80}, {300, 140, 70}, {520, 80, 100}, {700, 170, 70}, {900, 110, 90}};
  Clouds(cr, clouds, 5, 0.75);
  Sea(cr, 500);
  cairo_move_to(cr, 0, 400);
  cairo_curve_to(cr, 160, 380, 330, 420, 470, 470);
  cairo_curve_to(cr, 540, 520, 560, 650, 620, 768);
  cairo_line_to(cr, 660, kH);
  cairo_line_to(cr, 0, kH);
  cairo_close_path(cr);
  cairo_pattern_t* rock = cairo_pattern_create_linear(0, 380, 0, kH);
  cairo_pattern_add_color_stop_rgb(rock, 0, 0.28, 0.31, 0.24);
  cairo_pattern_add_color_stop_rgb(rock, 1, 0.10, 0.10, 0.10);
  cairo_set_source(cr, rock);
  cairo_fill(cr);
  cairo_pattern_destroy(rock);
  Tower(cr, 370, 450, 220, 60, false);
  // The house, one window still warm.
  FillRect(cr, 90, 330, 170, 86, {0.58, 0.52, 0.43});
  FillPolygon(cr, {{76, 334}, {175, 270}, {274, 334}}, {0.32, 0.17, 0.15});
  FillRect(cr, 116, 352, 30, 26, {1.0, 0.78, 0.35});
  Glow(cr, 131, 365, 70, {1.0, 0.75, 0.35}, 0.5);
  FillRect(cr, 196, 362, 32, 54, {0.28, 0.19, 0.14});
  // A path winding up to the door.
  cairo_set_source_rgba(cr, 0.55, 0.50, 0.40, 0.6);
  cairo_set_line_width(cr, 10);
  cairo_move_to(cr, 212, 420);
  cairo_curve_to(cr, 240, 500, 150, 560, 200, 768);
  cairo_line_to(cr, 230, kH);
  cairo_stroke(cr);
  Rain(cr, 11u, 420, 0.35);
  return p.SaveJpeg(path, 88);
}

// Page 2: the keeper's room, the hearth cold, a note on the table beside a dead candle.
bool EmptyRoom(const std::string& path) {
  Picture p(kW, kH);
  cairo_t* cr = p.cr;
  VerticalGradient(cr, 0, 560, {0.16, 0.11, 0.09}, {0.27, 0.19, 0.14});
  VerticalGradient(cr, 560, kH, {0.22, 0.15, 0.10}, {0.10, 0.07, 0.05});
  cairo_set_source_rgba(cr, 0.08, 0.05, 0.04, 0.5);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 13; ++i) {
    cairo_move_to(cr, 0, 580 + i * 22 + i * i * 2);
    cairo_line_to(cr, kW, 580 + i * 22 + i * i * 2);
  }
  cairo_stroke(cr);
  // The window with the storm outside.
  FillRect(cr, 640, 120, 220, 250, {0.32, 0.22, 0.16});
  cairo_rectangle(cr, 656, 136, 188, 218);
  cairo_set_source_rgb(cr, 0.10, 0.13, 0.24);
  cairo_fill(cr);
  Glow(cr, 800, 170, 60, {0.8, 0.85, 1.0}, 0.35);
  FillRect(cr, 746, 136, 8, 218, {0.32, 0.22, 0.16});
  FillRect(cr, 656, 240, 188, 8, {0.32, 0.22, 0.16});
  // The cold hearth.
  FillRect(cr, 90, 250, 300, 330, {0.40, 0.38, 0.36});
  cairo_move_to(cr, 150, 580);
  cairo_line_to(cr, 150, 420);
  cairo_arc(cr, 240, 420, 90, kPi, 2 * kPi);
  cairo_line_to(cr, 330, 580);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.06, 0.05, 0.05);
  cairo_fill(cr);
  FillRect(cr, 180, 540, 120, 14, {0.22, 0.16, 0.12});
  FillRect(cr, 70, 236, 340, 20, {0.30, 0.22, 0.16});
  // The table, the note and the candle.
  FillRect(cr, 500, 470, 380, 26, {0.38, 0.25, 0.15});
  FillRect(cr, 530, 496, 22, 150, {0.30, 0.20, 0.12});
  FillRect(cr, 830, 496, 22, 150, {0.30, 0.20, 0.12});
  cairo_save(cr);
  cairo_translate(cr, 640, 452);
  cairo_rotate(cr, -0.12);
  cairo_rectangle(cr, -50, -12, 100, 24);
  cairo_set_source_rgb(cr, 0.88, 0.84, 0.72);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.25, 0.2, 0.15, 0.7);
  cairo_set_line_width(cr, 1.5);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, -40, -6 + i * 6);
    cairo_line_to(cr, 36 - i * 10, -6 + i * 6);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  FillRect(cr, 770, 420, 16, 50, {0.90, 0.88, 0.80});
  FillRect(cr, 758, 466, 40, 6, {0.60, 0.50, 0.30});
  // Moonlight through the window on the floor.
  cairo_move_to(cr, 656, 354);
  cairo_line_to(cr, 844, 354);
  cairo_line_to(cr, 800, kH);
  cairo_line_to(cr, 300, kH);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.6, 0.7, 1.0, 0.10);
  cairo_fill(cr);
  return p.SaveJpeg(path, 88);
}

// Page 3: the dark beacon high on its tower, lightning over the sea, ships' lights far out.
bool DarkBeacon(const std::string& path) {
  Picture p(kW, kH);
  cairo_t* cr = p.cr;
  VerticalGradient(cr, 0, 560, {0.04, 0.05, 0.12}, {0.18, 0.19, 0.32});
  const double clouds[][3] = {{120, 70, 90}, {380, 120, 80}, {620, 60, 110}, {860, 140, 80}};
  Clouds(cr, clouds, 4, 0.8);
  // The bolt.
  cairo_set_line_width(cr, 5);
  cairo_set_source_rgba(cr, 0.85, 0.9, 1.0, 0.9);
  cairo_move_to(cr, 760, 60);
  cairo_line_to(cr, 730, 170);
  cairo_line_to(cr, 770, 230);
  cairo_line_to(cr, 720, 380);
  cairo_line_to(cr, 750, 450);
  cairo_stroke(cr);
  Glow(cr, 745, 250, 160, {0.7, 0.8, 1.0}, 0.25);
  Sea(cr, 540);
  for (int i = 0; i < 3; ++i) {
    const double x = 560 + i * 150, y = 560 + (i % 2) * 10;
    FillPolygon(cr, {{x - 30, y}, {x + 30, y}, {x + 20, y + 12}, {x - 20, y + 12}}, {0.05, 0.06, 0.08});
    FillRect(cr, x - 2, y - 40, 4, 40, {0.05, 0.06, 0.08});
    Glow(cr, x + 8, y - 10, 12, {1.0, 0.8, 0.5}, 0.8);
  }
  Tower(cr, 260, kH, 200, 150, false);
  // The lamp room stands empty and dark.
  FillRect(cr, 205, 130, 110, 30, {0.10, 0.11, 0.14});
  cairo_set_source_rgba(cr, 0.5, 0.55, 0.65, 0.6);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 4; ++i) {
    cairo_move_to(cr, 210 + i * 33, 130);
    cairo_line_to(cr, 210 + i * 33, 160);
  }
  cairo_stroke(cr);
  Rain(cr, 23u, 380, 0.3);
  return p.SaveJpeg(path, 88);
}

// Page 4: the fairy's lantern-glow in the dark room, sparks drifting from her wings.
bool Fairy(const std::string& path) {
  Picture p(kW, kH);
  cairo_t* cr = p.cr;
  VerticalGradient(cr, 0, kH, {0.06, 0.05, 0.10}, {0.14, 0.10, 0.10});
  Glow(cr, 512, 360, 380, {1.0, 0.82, 0.50}, 0.45);
  // Shelves and jars at the edge of the light.
  FillRect(cr, 80, 180, 220, 14, {0.25, 0.17, 0.11});
  FillRect(cr, 80, 320, 220, 14, {0.25, 0.17, 0.11});
  for (int i = 0; i < 4; ++i) {
    FillRect(cr, 96 + i * 50, 138, 30, 42, {0.30 + i * 0.05, 0.28, 0.36});
    FillRect(cr, 100 + i * 50, 282, 24, 38, {0.40, 0.30 + i * 0.04, 0.22});
  }
  // Wings.
  const double wings[][4] = {{-46, -30, 52, -0.5}, {46, -30, 52, 0.5}, {-34, 18, 34, 0.6}, {34, 18, 34, -0.6}};
  for (const auto& w : wings) {
    cairo_save(cr);
    cairo_translate(cr, 512 + w[0], 360 + w[1]);
    cairo_rotate(cr, w[3]);
    cairo_scale(cr, 0.55, 1.0);
    cairo_arc(cr, 0, 0, w[2], 0, 2 * kPi);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0.80, 0.92, 1.0, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  // Body and head.
  cairo_save(cr);
  cairo_translate(cr, 512, 380);
  cairo_scale(cr, 0.45, 1.0);
  cairo_arc(cr, 0, 0, 36, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0.55, 0.85, 0.60);
  cairo_fill(cr);
  cairo_arc(cr, 512, 330, 16, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 1.0, 0.90, 0.80);
  cairo_fill(cr);
  Glow(cr, 512, 350, 110, {1.0, 0.95, 0.70}, 0.55);
  Lcg r{7u};
  for (int i = 0; i < 40; ++i) {
    const double a = r.Next() * 2 * kPi, d = 60 + r.Next() * 220;
    Glow(cr, 512 + std::cos(a) * d, 360 + std::sin(a) * d * 0.7, 4 + r.Next() * 6, {1.0, 0.95, 0.7}, 0.9);
  }
  return p.SaveJpeg(path, 88);
}

// The beam of a burning beacon: a soft wedge from the lamp towards the sea.
void Beam(cairo_t* cr, double x, double y, double toX, double spread, double alpha) {
  cairo_pattern_t* g = cairo_pattern_create_linear(x, y, toX, y);
  cairo_pattern_add_color_stop_rgba(g, 0, 1.0, 0.9, 0.6, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, 1.0, 0.9, 0.6, 0.0);
  cairo_move_to(cr, x, y - 6);
  cairo_line_to(cr, toX, y - spread);
  cairo_line_to(cr, toX, y + spread);
  cairo_line_to(cr, x, y + 6);
  cairo_close_path(cr);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Final page 1: the beacon burns again, its beam over the sea, a ship's light answering.
bool BeaconBurning(const std::string& path) {
  Picture p(kW, kH);
  cairo_t* cr = p.cr;
  VerticalGradient(cr, 0, 560, {0.05, 0.07, 0.16}, {0.20, 0.22, 0.36});
  const double clouds[][3] = {{160, 80, 70}, {460, 60, 90}, {880, 120, 70}};
  Clouds(cr, clouds, 3, 0.5);
  Sea(cr, 540);
  Tower(cr, 250, kH, 220, 130, true);
  Beam(cr, 250, 200, kW, 150, 0.55);
  Glow(cr, 250, 200, 200, {1.0, 0.85, 0.45}, 0.5);
  // Light on the water under the beam.
  cairo_set_source_rgba(cr, 1.0, 0.85, 0.5, 0.25);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 8; ++i) {
    const double x = 420 + i * 70, y = 580 + (i % 3) * 18;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 40, y);
  }
  cairo_stroke(cr);
  const double ship = 820, sea = 600;
  FillPolygon(cr, {{ship - 36, sea}, {ship + 36, sea}, {ship + 24, sea + 14}, {ship - 24, sea + 14}}, {0.05, 0.06, 0.08});
  FillRect(cr, ship - 2, sea - 50, 4, 50, {0.05, 0.06, 0.08});
  Glow(cr, ship + 6, sea - 14, 16, {1.0, 0.8, 0.5}, 0.9);
  Rain(cr, 31u, 160, 0.2);
  return p.SaveJpeg(path, 88);
}

// Final page 2: the keeper's note lying under the burning lamp.
bool KeepersNote(const std::string& path) {
  Picture p(kW, kH);
  cairo_t* cr = p.cr;
  VerticalGradient(cr, 0, kH, {0.14, 0.10, 0.08}, {0.08, 0.06, 0.05});
  Glow(cr, 512, 330, 420, {1.0, 0.80, 0.45}, 0.45);
  // The table top.
  FillRect(cr, 0, 520, kW, kH - 520, {0.36, 0.24, 0.14});
  cairo_set_source_rgba(cr, 0.18, 0.11, 0.06, 0.6);
  cairo_set_line_width(cr, 2);
  for (int i = 0; i < 8; ++i) {
    cairo_move_to(cr, 0, 560 + i * 40);
    cairo_curve_to(cr, 300, 550 + i * 40, 700, 575 + i * 40, kW, 560 + i * 40);
  }
  cairo_stroke(cr);
  // The lantern: base, glass and cap, its flame bright.
  FillRect(cr, 452, 480, 120, 40, {0.30, 0.22, 0.12});
  FillRect(cr, 470, 320, 84, 160, {0.95, 0.85, 0.55});
  FillRect(cr, 460, 300, 104, 22, {0.30, 0.22, 0.12});
  FillPolygon(cr, {{470, 300}, {512, 250}, {554, 300}}, {0.30, 0.22, 0.12});
  Glow(cr, 512, 400, 150, {1.0, 0.85, 0.45}, 0.9);
  // The folded note with lines of writing.
  cairo_save(cr);
  cairo_translate(cr, 720, 640);
  cairo_rotate(cr, 0.08);
  cairo_rectangle(cr, -150, -80, 300, 160);
  cairo_set_source_rgb(cr, 0.92, 0.88, 0.76);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.6, 0.55, 0.45, 0.6);
  cairo_move_to(cr, 0, -80);
  cairo_line_to(cr, 0, 80);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.22, 0.17, 0.12, 0.75);
  cairo_set_line_width(cr, 2);
  for (int i = 0; i < 6; ++i) {
    cairo_move_to(cr, -130, -50 + i * 20);
    cairo_line_to(cr, -20 - (i % 3) * 15, -50 + i * 20);
    cairo_move_to(cr, 20, -50 + i * 20);
    cairo_line_to(cr, 130 - (i % 2) * 30, -50 + i * 20);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
  return p.SaveJpeg(path, 88);
}

// Final page 3: dawn over the cliff, the storm gone, the beacon still burning.
bool Dawn(const std::string& path) {
  Picture p(kW, kH);
  cairo_t* cr = p.cr;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 520);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.20, 0.24, 0.45);
  cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.85, 0.55, 0.45);
  cairo_pattern_add_color_stop_rgb(sky, 1, 1.0, 0.80, 0.55);
  cairo_rectangle(cr, 0, 0, kW, 520);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  Glow(cr, 760, 500, 180, {1.0, 0.85, 0.55}, 0.8);
  Sea(cr, 500);
  cairo_set_source_rgba(cr, 1.0, 0.80, 0.55, 0.35);
  cairo_set_line_width(cr, 4);
  for (int i = 0; i < 6; ++i) {
    cairo_move_to(cr, 700 - i * 6, 520 + i * 26);
    cairo_line_to(cr, 820 + i * 6, 520 + i * 26);
  }
  cairo_stroke(cr);
  cairo_move_to(cr, 0, 420);
  cairo_curve_to(cr, 180, 400, 330, 430, 470, 480);
  cairo_curve_to(cr, 540, 530, 560, 650, 620, 768);
  cairo_line_to(cr, 660, kH);
  cairo_line_to(cr, 0, kH);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.30, 0.36, 0.26);
  cairo_fill(cr);
  Tower(cr, 370, 470, 240, 60, true);
  FillRect(cr, 90, 350, 170, 86, {0.62, 0.55, 0.45});
  FillPolygon(cr, {{76, 354}, {175, 290}, {274, 354}}, {0.36, 0.19, 0.16});
  FillRect(cr, 116, 372, 30, 26, {1.0, 0.80, 0.40});
  FillRect(cr, 196, 382, 32, 54, {0.28, 0.19, 0.14});
  // The fairy's glow by the door.
  Glow(cr, 240, 360, 26, {1.0, 0.95, 0.70}, 0.9);
  return p.SaveJpeg(path, 88);
}

// Shown when no page is up: deep night blue, a little lighter in the middle.
bool BlankPage(const std::string& path) {
  Picture p(kW, kH);
  VerticalGradient(p.cr, 0, kH, {0.05, 0.06, 0.12}, {0.08, 0.08, 0.16});
  Glow(p.cr, 512, 384, 500, {0.25, 0.25, 0.40}, 0.3);
  return p.SaveJpeg(path, 85);
}

// The frame around the pages: a carved wooden border over 0.9 x 0.9 of the screen, open inside.
bool PageFrame(const std::string& path) {
  const int w = 922, h = 691;
  Picture p(1024, 1024);  // the frame at the top left of a power-of-two picture
  cairo_t* cr = p.cr;
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  RoundedRect(cr, 0, 0, w, h, 18);
  RoundedRect(cr, 16, 16, w - 32, h - 32, 8);
  cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgb(wood, 0, 0.62, 0.45, 0.24);
  cairo_pattern_add_color_stop_rgb(wood, 0.5, 0.42, 0.28, 0.14);
  cairo_pattern_add_color_stop_rgb(wood, 1, 0.56, 0.40, 0.20);
  cairo_set_source(cr, wood);
  cairo_fill(cr);
  cairo_pattern_destroy(wood);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_width(cr, 2);
  cairo_set_source_rgba(cr, 1.0, 0.85, 0.55, 0.7);
  RoundedRect(cr, 5, 5, w - 10, h - 10, 14);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.1, 0.06, 0.03, 0.8);
  RoundedRect(cr, 16, 16, w - 32, h - 32, 8);
  cairo_stroke(cr);
  const double corners[][2] = {{18, 18}, {w - 18.0, 18}, {18, h - 18.0}, {w - 18.0, h - 18.0}};
  for (const auto& c : corners) Glow(cr, c[0], c[1], 10, {1.0, 0.85, 0.5}, 0.9);
  return p.Save(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_story_pictures DATA_FOLDER\n");
    return 2;
  }
  const std::string data = argv[1];
  bool ok = CliffAtNight(data + "/story/intro_1.jpg");
  ok = EmptyRoom(data + "/story/intro_2.jpg") && ok;
  ok = DarkBeacon(data + "/story/intro_3.jpg") && ok;
  ok = Fairy(data + "/story/intro_4.jpg") && ok;
  ok = BeaconBurning(data + "/story/final_1.jpg") && ok;
  ok = KeepersNote(data + "/story/final_2.jpg") && ok;
  ok = Dawn(data + "/story/final_3.jpg") && ok;
  ok = BlankPage(data + "/ui_img/blank_cutscene.jpg") && ok;
  ok = PageFrame(data + "/ui_img/story_frame.png") && ok;
  return ok ? 0 : 1;
}
