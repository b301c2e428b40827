// Draws the pictures of the sequence games (cooking, harp, music box) and the counting games
// (chimes, goblin doors, mushrooms) into data/minigames/ with Cairo.
//   gen_sequence_pictures <data folder>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "cairo_picture.h"

namespace {

using Colour = Rgb;

// Paints the backgrounds and pieces of six minigames and a few shared markers with Cairo, saving
// each one as a PNG under the data folder. Every picture goes through Draw: Draw makes a Picture
// of the given size, runs a painting function on its context and saves it to g_root plus
// "/minigames/" plus a relative path. If any save fails, the program exits at once. g_root is set
// from the command line before the first Draw, and every path depends on it. Backgrounds are built
// by Board on an 820 by 600 area in the top left of a 1024 by 1024 picture. Small pieces are drawn
// in their own units and fitted to their picture by the scaled wrapper in main. Shapes are made by
// building a Cairo path and then filling or stroking it, mostly through Paint.
const Colour kNight{0.07, 0.09, 0.18};
const Colour kDusk{0.16, 0.18, 0.32};
const Colour kLantern{1.0, 0.78, 0.36};
const Colour kWood{0.42, 0.26, 0.15};
const Colour kDarkWood{0.25, 0.15, 0.09};
const Colour kGold{0.93, 0.74, 0.3};
const Colour kInk{0.05, 0.04, 0.06};
const Colour kMoss{0.22, 0.36, 0.2};

// The data folder from argv[1]; Save prefixes every relative path with it.
std::string g_root;

// Fills the current path with a top-to-bottom gradient between a light and a dark shade, then
// outlines it in ink.
void Paint(cairo_t* cr, const Colour& c, double top, double bottom, double line = 2.0) {
  // top and bottom are the y coordinates the gradient spans, given in the current user space.
  // Callers pass the extent of the shape they just built, and a line width of 0 for no visible
  // outline.
  PaintShaded(cr, c, kInk, top, bottom, line);
}

// A board backdrop: a night gradient in a rounded frame of dark wood, with a vignette.
void Board(cairo_t* cr, int w, int h, const Colour& top, const Colour& bottom) {
  // The clip is not saved and restored, so everything drawn afterwards in the same picture stays
  // within the w by h area.
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
  // The vignette is clear out to h * 0.3 from the centre and darkens to 55% black at w * 0.7. For
  // 820 by 600 that is from radius 180 to radius 574.
  cairo_pattern_t* v = cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.3, w / 2.0, h / 2.0, w * 0.7);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.55);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
  // The frame is stroked twice on the same path: first a 16-wide dark wood band covering 0 to 16
  // from each edge, then a thin gold line along its middle.
  RoundedRect(cr, 8, 8, w - 16, h - 16, 24);
  Set(cr, kDarkWood);
  cairo_set_line_width(cr, 16);
  cairo_stroke_preserve(cr);
  Set(cr, kGold, 0.6);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void Save(Picture& pic, const std::string& rel) {
  // Exits with status 1 on the first failed save, so any pictures after it are not written.
  if (!pic.Save(g_root + "/minigames/" + rel)) std::exit(1);
}

void Draw(const std::string& rel, int w, int h, const std::function<void(cairo_t*)>& paint) {
  // The picture has exactly w by h pixels. Any scaling to fit a drawing into it is done by the
  // painting function.
  Picture pic(w, h);
  paint(pic.cr);
  Save(pic, rel);
}

// ---------------------------------------------------------------------------- shared pieces

void Bubble(cairo_t* cr) {
  // Drawn in a 40 by 40 space; main scales it by 0.8 into a 32 by 32 picture. The glow goes first,
  // then the ball, then a white highlight up and to the left of its centre.
  RadialLight(cr, 20, 20, 20, kLantern, 0.5);
  cairo_arc(cr, 20, 20, 11, 0, 2 * kPi);
  Paint(cr, kLantern, 9, 31, 1.5);
  Set(cr, Colour{1, 1, 1}, 0.7);
  cairo_arc(cr, 16, 16, 3, 0, 2 * kPi);
  cairo_fill(cr);
}

void Eye(cairo_t* cr, double cx, double cy, double s, bool open) {
  // The save and restore keep the translation local, so the caller's transform is unchanged
  // afterwards.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_move_to(cr, -s, 0);
  // Only the upper lid depends on open: its control points sit at -0.8 s when open and -0.2 s when
  // not. The lower lid is always at 0.8 s.
  cairo_curve_to(cr, -s * 0.4, open ? -s * 0.8 : -s * 0.2, s * 0.4, open ? -s * 0.8 : -s * 0.2, s, 0);
  cairo_curve_to(cr, s * 0.4, s * 0.8, -s * 0.4, s * 0.8, -s, 0);
  Set(cr, Colour{0.95, 0.93, 0.85});
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_arc(cr, 0, 0, s * 0.3, 0, 2 * kPi);
  Set(cr, Colour{0.2, 0.35, 0.6});
  cairo_fill(cr);
  cairo_restore(cr);
}

void TurnPlayer(cairo_t* cr) {  // an open hand
  // Drawn in a 96 by 96 space, which main scales by 4/3 into 128.
  RadialLight(cr, 48, 48, 46, kLantern, 0.35);
  cairo_save(cr);
  cairo_translate(cr, 48, 52);
  for (int f = 0; f < 4; ++f) {
    // Fingers 0 and 3 start 6 units lower, so the outer fingers are shorter. The fingers, palm and
    // rotated thumb are all collected into one path and painted by the single Paint call, so they
    // fill as one shape.
    RoundedRect(cr, -22 + f * 11, -36 + (f == 0 || f == 3 ? 6 : 0), 9, 34, 4.5);
  }
  RoundedRect(cr, -24, -10, 44, 36, 12);
  cairo_save(cr);
  cairo_rotate(cr, -0.6);
  RoundedRect(cr, 10, 6, 28, 10, 5);
  cairo_restore(cr);
  Paint(cr, Colour{0.95, 0.8, 0.64}, -36, 26, 2);
  cairo_restore(cr);
}

void TurnPreview(cairo_t* cr) {  // a watching eye
  RadialLight(cr, 48, 48, 46, Colour{0.6, 0.8, 1.0}, 0.35);
  Eye(cr, 48, 48, 34, true);
}

void Correct(cairo_t* cr) {
  RadialLight(cr, 64, 64, 62, Colour{0.5, 1.0, 0.5}, 0.45);
  cairo_move_to(cr, 28, 66);
  cairo_line_to(cr, 54, 94);
  cairo_line_to(cr, 102, 34);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Set(cr, kInk);
  cairo_set_line_width(cr, 22);
  // The tick is stroked twice along the same path: first 22 wide in ink, then 14 wide in green,
  // which leaves a 4-pixel ink border on each side.
  cairo_stroke_preserve(cr);
  Set(cr, Colour{0.45, 0.9, 0.4});
  cairo_set_line_width(cr, 14);
  cairo_stroke(cr);
}

void Wrong(cairo_t* cr, double size) {
  // The cross is designed in 128 units. size / 128 shrinks it, so Wrong(cr, 64) scales it by 0.5.
  // The scale stays on the context, which is fine because each Draw starts from a fresh picture.
  const double s = size / 128.0;
  cairo_scale(cr, s, s);
  RadialLight(cr, 64, 64, 62, Colour{1.0, 0.4, 0.3}, 0.45);
  cairo_move_to(cr, 36, 36);
  cairo_line_to(cr, 92, 92);
  cairo_move_to(cr, 92, 36);
  cairo_line_to(cr, 36, 92);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Set(cr, kInk);
  cairo_set_line_width(cr, 22);
  cairo_stroke_preserve(cr);
  Set(cr, Colour{0.95, 0.3, 0.25});
  cairo_set_line_width(cr, 14);
  cairo_stroke(cr);
}

void Lamp(cairo_t* cr, double size, const Colour& c) {
  const double r = size / 2;
  // A glow the size of the picture, with a solid core of 0.35 of the radius mixed with white by
  // 0.6.
  RadialLight(cr, r, r, r, c, 0.7);
  cairo_arc(cr, r, r, r * 0.35, 0, 2 * kPi);
  Set(cr, Mix(c, Colour{1, 1, 1}, 0.6));
  cairo_fill(cr);
}

// ---------------------------------------------------------------------------- cooking

const Colour kIngredients[5] = {{0.85, 0.2, 0.25}, {0.3, 0.7, 0.3}, {0.3, 0.5, 0.95}, {0.65, 0.35, 0.8},
                                {0.95, 0.65, 0.2}};

// kind indexes kIngredients, so it must be 0 to 4. The jar is drawn in a 90 by 130 space, which
// main scales by 64/90 and 128/130 into a 64 by 128 picture. The layers are drawn back to front:
// glow, translucent glass, contents, lid, label, label dot, and a white glint down the left side.
void Jar(cairo_t* cr, int kind) {
  RadialLight(cr, 45, 80, 45, kIngredients[kind], 0.25);
  // Glass body with its contents.
  RoundedRect(cr, 14, 38, 62, 84, 16);
  Set(cr, Colour{0.8, 0.9, 1.0}, 0.25);
  cairo_fill_preserve(cr);
  Set(cr, kInk, 0.8);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  RoundedRect(cr, 18, 62, 54, 56, 12);
  Paint(cr, kIngredients[kind], 62, 118, 0);
  // Lid and label.
  RoundedRect(cr, 20, 22, 50, 18, 4);
  Paint(cr, kWood, 22, 40, 2);
  RoundedRect(cr, 26, 74, 38, 20, 3);
  Set(cr, Colour{0.95, 0.9, 0.75});
  cairo_fill(cr);
  Set(cr, kIngredients[kind]);
  cairo_arc(cr, 45, 84, 6, 0, 2 * kPi);
  cairo_fill(cr);
  Set(cr, Colour{1, 1, 1}, 0.45);
  RoundedRect(cr, 20, 44, 8, 60, 4);
  cairo_fill(cr);
}

// The jar's contents falling out: a berry, a leaf, a flower, a mushroom and a honey drop.
void Loose(cairo_t* cr, int kind) {
  // kind indexes kIngredients and must be 0 to 4. Kind 4 and any other value fall to the default
  // case, the honey drop. Each shape fits a 64 by 64 picture.
  const Colour c = kIngredients[kind];
  switch (kind) {
    case 0:
      for (int i = 0; i < 3; ++i) {
        // The three berries sit at (22, 36), (32, 26) and (42, 36). Each is painted separately, so
        // later berries overlap the outlines of earlier ones.
        cairo_arc(cr, 22 + i * 10, 36 - (i % 2) * 10, 11, 0, 2 * kPi);
        Paint(cr, c, 16, 48, 1.5);
      }
      break;
    case 1:
      cairo_move_to(cr, 10, 54);
      cairo_curve_to(cr, 10, 20, 40, 8, 56, 10);
      cairo_curve_to(cr, 54, 36, 34, 56, 10, 54);
      Paint(cr, c, 10, 54, 2);
      break;
    case 2:
      for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * kPi / 5;
        cairo_arc(cr, 32 + 13 * std::cos(a), 32 + 13 * std::sin(a), 10, 0, 2 * kPi);
        Paint(cr, c, 10, 54, 1.5);
      }
      cairo_arc(cr, 32, 32, 7, 0, 2 * kPi);
      Paint(cr, kGold, 25, 39, 1.5);
      break;
    case 3:
      RoundedRect(cr, 26, 30, 12, 26, 5);
      Paint(cr, Colour{0.95, 0.9, 0.8}, 30, 56, 2);
      cairo_arc(cr, 32, 32, 22, kPi, 2 * kPi);
      cairo_close_path(cr);
      Paint(cr, c, 10, 32, 2);
      break;
    default:
      cairo_move_to(cr, 32, 6);
      cairo_curve_to(cr, 40, 24, 54, 34, 54, 44);
      cairo_curve_to(cr, 54, 56, 44, 60, 32, 60);
      cairo_curve_to(cr, 20, 60, 10, 56, 10, 44);
      cairo_curve_to(cr, 10, 34, 24, 24, 32, 6);
      Paint(cr, c, 6, 60, 2);
      break;
  }
}

void Kitchen(cairo_t* cr) {
  // The lower colour is a dark mix of wood and night, giving a dim floor under the scene.
  Board(cr, 820, 600, kDusk, Mix(kDarkWood, kNight, 0.5));
  // A window with the moon, the stove and its pot, a shelf for the jars.
  RoundedRect(cr, 80, 60, 170, 150, 10);
  Paint(cr, kNight, 60, 210, 4);
  RadialLight(cr, 200, 100, 40, Colour{0.9, 0.9, 1.0}, 0.8);
  cairo_rectangle(cr, 300, 150, 220, 200);
  Paint(cr, Colour{0.3, 0.3, 0.34}, 150, 350, 3);
  RadialLight(cr, 410, 320, 70, kLantern, 0.9);
  cairo_move_to(cr, 330, 150);
  cairo_curve_to(cr, 330, 60, 490, 60, 490, 150);
  cairo_close_path(cr);
  Paint(cr, Colour{0.2, 0.2, 0.24}, 70, 150, 3);
  // Three steam puffs, each larger, further right and higher than the last: radius 12 at (380,
  // 60), 15 at (410, 46) and 18 at (440, 32).
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, 380 + i * 30, 60 - i * 14, 12 + i * 3, 0, 2 * kPi);
    Set(cr, Colour{0.9, 0.9, 0.95}, 0.18);
    cairo_fill(cr);
  }
  // The cauldron in front of the stove, where the ingredients show.
  RadialLight(cr, 410, 420, 120, kLantern, 0.35);
  cairo_move_to(cr, 320, 370);
  cairo_curve_to(cr, 320, 500, 500, 500, 500, 370);
  cairo_close_path(cr);
  Paint(cr, Colour{0.18, 0.18, 0.22}, 370, 480, 3);
  cairo_save(cr);
  cairo_translate(cr, 410, 370);
  // The rim ellipse is built while the context is squashed to 0.18 in y, giving an ellipse of 92
  // by about 17. The restore comes before Paint, so the outline is stroked with the normal,
  // unsquashed line width.
  cairo_scale(cr, 1.0, 0.18);
  cairo_arc(cr, 0, 0, 92, 0, 2 * kPi);
  cairo_restore(cr);
  Paint(cr, Colour{0.4, 0.55, 0.35}, 354, 386, 3);
  cairo_rectangle(cr, 40, 540, 740, 22);
  Paint(cr, kWood, 540, 562, 3);
}

// ---------------------------------------------------------------------------- harp

void HarpFrame(cairo_t* cr) {
  Board(cr, 820, 600, kNight, kDusk);
  for (int i = 0; i < 40; ++i) {
    // fmod spreads the 40 stars over the sky without a random generator. For example, star 1 lands
    // at (217, 133) and star 2 at (414, 26). Their radii cycle through 3, 4 and 5.
    const double x = std::fmod(i * 197.0, 780.0) + 20, y = std::fmod(i * 113.0, 220.0) + 20;
    RadialLight(cr, x, y, 3 + i % 3, Colour{1, 1, 0.9}, 0.8);
  }
  cairo_move_to(cr, 120, 520);
  cairo_curve_to(cr, 110, 300, 200, 90, 400, 90);
  cairo_curve_to(cr, 560, 90, 700, 170, 700, 110);
  cairo_line_to(cr, 730, 130);
  cairo_curve_to(cr, 720, 220, 560, 140, 400, 140);
  cairo_curve_to(cr, 240, 140, 160, 320, 168, 520);
  cairo_close_path(cr);
  Paint(cr, kWood, 90, 520, 4);
  cairo_rectangle(cr, 100, 510, 620, 34);
  Paint(cr, kDarkWood, 510, 544, 4);
}

void HarpString(cairo_t* cr, bool lit) {
  if (lit) {
    // The lit string gets a glow every 24 pixels, at y 12 to 348: fifteen glows down its 360-pixel
    // length.
    for (int y = 0; y < 360; y += 24) RadialLight(cr, 12, y + 12, 14, kLantern, 0.35);
  }
  // The string is 6 wide, centred on x 12, and 360 tall. The rest of the 512-tall picture stays
  // empty.
  cairo_rectangle(cr, 9, 0, 6, 360);
  Paint(cr, lit ? Colour{1.0, 0.95, 0.7} : kGold, 0, 360, 1);
}

// ---------------------------------------------------------------------------- music box

void MusicBox(cairo_t* cr) {
  Board(cr, 820, 600, Colour{0.2, 0.12, 0.25}, kNight);
  RadialLight(cr, 410, 230, 180, kLantern, 0.3);
  // The box and its open lid.
  cairo_move_to(cr, 190, 300);
  cairo_line_to(cr, 630, 300);
  cairo_line_to(cr, 600, 120);
  cairo_line_to(cr, 220, 120);
  cairo_close_path(cr);
  // The lid is a trapezoid narrower at the top than the box below it.
  Paint(cr, Colour{0.55, 0.2, 0.3}, 120, 300, 4);
  RoundedRect(cr, 160, 300, 500, 200, 12);
  Paint(cr, Colour{0.5, 0.18, 0.26}, 300, 500, 4);
  // The dancer on her pin.
  cairo_rectangle(cr, 406, 250, 8, 50);
  Paint(cr, kGold, 250, 300, 1);
  cairo_arc(cr, 410, 160, 12, 0, 2 * kPi);
  Paint(cr, Colour{0.96, 0.84, 0.74}, 148, 172, 2);
  cairo_move_to(cr, 402, 174);
  cairo_line_to(cr, 418, 174);
  cairo_line_to(cr, 450, 222);
  cairo_line_to(cr, 370, 222);
  cairo_close_path(cr);
  Paint(cr, Colour{0.98, 0.7, 0.8}, 174, 222, 2);
  // The dancer's legs and arms are added as separate subpaths and stroked together once.
  cairo_move_to(cr, 404, 222);
  cairo_line_to(cr, 398, 256);
  cairo_move_to(cr, 416, 222);
  cairo_line_to(cr, 440, 200);
  cairo_move_to(cr, 404, 182);
  cairo_line_to(cr, 370, 150);
  cairo_move_to(cr, 416, 182);
  cairo_line_to(cr, 450, 150);
  Set(cr, Colour{0.96, 0.84, 0.74});
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

const Colour kGems[5] = {{0.9, 0.25, 0.3}, {0.95, 0.7, 0.2}, {0.3, 0.8, 0.4}, {0.3, 0.55, 0.95}, {0.75, 0.4, 0.9}};

void Gem(cairo_t* cr, int kind, bool lit) {
  if (lit) RadialLight(cr, 40, 40, 40, kGems[kind], 0.9);
  cairo_move_to(cr, 40, 8);
  cairo_line_to(cr, 70, 30);
  cairo_line_to(cr, 58, 70);
  cairo_line_to(cr, 22, 70);
  cairo_line_to(cr, 10, 30);
  cairo_close_path(cr);
  Paint(cr, lit ? Mix(kGems[kind], Colour{1, 1, 1}, 0.4) : kGems[kind], 8, 70, 2.5);
  // Faint white facet lines, one vertical and one across the widest point.
  cairo_move_to(cr, 40, 8);
  cairo_line_to(cr, 40, 70);
  cairo_move_to(cr, 10, 30);
  cairo_line_to(cr, 70, 30);
  Set(cr, Colour{1, 1, 1}, 0.35);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// ---------------------------------------------------------------------------- chimes

void ChimeWall(cairo_t* cr) {
  Board(cr, 820, 600, kDusk, kNight);
  cairo_rectangle(cr, 90, 70, 640, 26);
  Paint(cr, kWood, 70, 96, 3);
  // The six hanging cords at x 160, 260 and so on up to 660 are gathered into one path and stroked
  // once.
  for (int i = 0; i < 6; ++i) {
    cairo_move_to(cr, 160 + i * 100, 96);
    cairo_line_to(cr, 160 + i * 100, 130);
  }
  Set(cr, kInk, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_arc(cr, 410, 500, 46, 0, 2 * kPi);
  Paint(cr, kGold, 454, 546, 3);
}

void Chime(cairo_t* cr) {
  RoundedRect(cr, 8, 4, 32, 248, 10);
  // The gradient runs across the width of the bar, from x 8 to x 40, with its brightest stop at
  // 0.35 for a rounded metal look. main shifts the bar 8 to the right, so it covers x 16 to 48 of
  // the 64-wide picture.
  cairo_pattern_t* p = cairo_pattern_create_linear(8, 0, 40, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.5, 0.55, 0.6);
  cairo_pattern_add_color_stop_rgb(p, 0.35, 0.95, 0.97, 1.0);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.35, 0.38, 0.45);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  Set(cr, kInk, 0.8);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// ---------------------------------------------------------------------------- goblin doors

void GoblinHill(cairo_t* cr) {
  Board(cr, 820, 600, kDusk, kNight);
  cairo_move_to(cr, 20, 590);
  cairo_curve_to(cr, 100, 200, 720, 200, 800, 590);
  cairo_close_path(cr);
  Paint(cr, kMoss, 240, 590, 3);
  // The goblin's face in the hill: brows, nose and the slot of its watching slit.
  RoundedRect(cr, 300, 160, 220, 40, 18);
  Paint(cr, kInk, 160, 200, 3);
  // The two brows slope down towards the middle and are stroked together in dark wood.
  cairo_move_to(cr, 290, 140);
  cairo_line_to(cr, 390, 150);
  cairo_move_to(cr, 530, 140);
  cairo_line_to(cr, 430, 150);
  Set(cr, kDarkWood);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  cairo_arc(cr, 410, 232, 18, 0, 2 * kPi);
  Paint(cr, Mix(kMoss, kWood, 0.5), 214, 250, 2);
}

void MiniDoor(cairo_t* cr, bool lit) {
  // The door is drawn in a 64 by 80 space, which main scales by 0.8 in y into 64 by 64.
  if (lit) RadialLight(cr, 32, 44, 40, kLantern, 0.9);
  cairo_move_to(cr, 6, 78);
  cairo_line_to(cr, 6, 30);
  cairo_curve_to(cr, 6, 2, 58, 2, 58, 30);
  cairo_line_to(cr, 58, 78);
  cairo_close_path(cr);
  if (lit) {
    Paint(cr, Mix(kLantern, Colour{1, 1, 1}, 0.3), 4, 78, 3);
  } else {
    Paint(cr, kWood, 4, 78, 3);
    // Unlit doors get plank lines at x 19, 32 and 45, and a gold knob.
    for (int i = 1; i < 4; ++i) {
      cairo_move_to(cr, 6 + i * 13, 8);
      cairo_line_to(cr, 6 + i * 13, 78);
    }
    Set(cr, kInk, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, 48, 48, 3.5, 0, 2 * kPi);
    Set(cr, kGold);
    cairo_fill(cr);
  }
}

void Slit(cairo_t* cr) {
  RoundedRect(cr, 0, 0, 220, 40, 18);
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 40);
  cairo_pattern_add_color_stop_rgb(p, 0, 0.95, 0.75, 0.3);
  // The gradient is brightest halfway down, so the slit looks lit through its middle.
  cairo_pattern_add_color_stop_rgb(p, 0.5, 1.0, 0.95, 0.7);
  cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.7, 0.25);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void GoblinEyes(cairo_t* cr, bool happy) {
  for (int side = 0; side < 2; ++side) {
    // The eyes are centred at x 40 and x 160.
    const double cx = 40 + side * 120;
    if (happy) {
      // The happy eye is an arc from 1.1π to 1.9π around a point lower down, which draws a curve
      // bowed upwards.
      cairo_arc(cr, cx, 34, 22, kPi * 1.1, kPi * 1.9);
      Set(cr, kInk);
      cairo_set_line_width(cr, 8);
      cairo_stroke(cr);
    } else {
      Eye(cr, cx, 30, 24, true);
      // The brow's high and low ends swap between the two sides, so the brows mirror each other.
      cairo_move_to(cr, cx - 26, side ? 6 : 16);
      cairo_line_to(cr, cx + 26, side ? 16 : 6);
      Set(cr, kInk);
      cairo_set_line_width(cr, 6);
      cairo_stroke(cr);
    }
  }
}

// ---------------------------------------------------------------------------- mushrooms

// Where the mushrooms come up: the centres of the panel's eight hot spots on the board, and the
// foot of a mushroom below its centre.
const double kMushroomSpots[8][2] = {{152, 362}, {292, 332}, {432, 372}, {572, 332},
                                     {692, 382}, {212, 482}, {392, 492}, {592, 482}};
// ForestFloor puts the bare patch this far below each spot's y. For the spot (152, 362), the patch
// is centred at (152, 386).
constexpr double kMushroomFoot = 24;

// A tree trunk from the ground up out of the picture, leaning a little, with a branch.
void Trunk(cairo_t* cr, double x, double ground, double width, double lean, const Colour& c) {
  // The trunk rises from width 1.4 × width at the ground to 0.9 × width at the top of the picture,
  // y 0, with its top shifted by lean × 1.4.
  cairo_move_to(cr, x - width * 0.7, ground);
  cairo_curve_to(cr, x - width * 0.5, ground - 60, x - width * 0.5 + lean, 120, x - width * 0.45 + lean * 1.4, 0);
  cairo_line_to(cr, x + width * 0.45 + lean * 1.4, 0);
  cairo_curve_to(cr, x + width * 0.5 + lean, 120, x + width * 0.5, ground - 60, x + width * 0.7, ground);
  cairo_close_path(cr);
  // The branch's heights are fractions of ground, so a trunk with ground 250 starts its branch at
  // y 112.5 and ends it near y 55. Trunk and branch are filled together by the single fill.
  cairo_move_to(cr, x + lean * 0.8, ground * 0.45);  // the branch
  cairo_curve_to(cr, x + lean + width, ground * 0.4, x + lean + width * 2, ground * 0.3, x + lean + width * 2.6,
                 ground * 0.22);
  cairo_line_to(cr, x + lean + width * 2.5, ground * 0.26);
  cairo_curve_to(cr, x + lean + width * 1.6, ground * 0.36, x + lean + width * 0.8, ground * 0.48, x + lean * 0.8,
                 ground * 0.52);
  cairo_close_path(cr);
  Set(cr, c);
  cairo_fill(cr);
}

// A fern of curved fronds from one root.
void Fern(cairo_t* cr, double x, double y, double size, double side) {
  for (int i = 0; i < 5; ++i) {
    // The fronds fan out from 0.3 rad off vertical to 1.42 rad in steps of 0.28. side = 1 fans
    // them right and -1 fans them left. Each frond is a little lighter and 0.5 thinner than the
    // one before, from width 5 down to 3.
    const double a = -kPi / 2 + side * (0.3 + i * 0.28);
    const double ex = x + std::cos(a) * size, ey = y + std::sin(a) * size * 0.8;
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + std::cos(a) * size * 0.4, y - size * 0.5, ex - side * size * 0.1, ey - size * 0.2, ex, ey);
    Set(cr, Mix(kMoss, Colour{0.6, 0.9, 0.5}, 0.25 + 0.08 * i));
    cairo_set_line_width(cr, 5 - i * 0.5);
    cairo_stroke(cr);
  }
}

// A moonlit clearing in the woods: trunks against the sky, a ring of moss with a bare patch where
// each mushroom comes up, ferns, a fallen log and a haze over the grass.
void ForestFloor(cairo_t* cr) {
  Board(cr, 820, 600, Mix(kNight, kDusk, 0.6), Mix(kMoss, kInk, 0.5));
  cairo_save(cr);
  // The clip lies inside the 16-pixel frame band Board stroked, so the scenery stays within the
  // frame; the restore at the end lifts it again.
  RoundedRect(cr, 16, 16, 788, 568, 18);
  cairo_clip(cr);
  RadialLight(cr, 690, 110, 150, Colour{0.75, 0.85, 1.0}, 0.35);
  cairo_arc(cr, 690, 110, 34, 0, 2 * kPi);
  Set(cr, Colour{0.95, 0.95, 0.88});
  cairo_fill(cr);
  // These far trunks are drawn before the ground, so the ground covers their bases.
  for (const auto& t : {std::array<double, 4>{250, 250, 24, -20}, {520, 240, 20, 16}, {620, 250, 16, -8}})
    Trunk(cr, t[0], t[1], t[2], t[3], Mix(kNight, kMoss, 0.35));
  cairo_move_to(cr, 0, 270);  // the clearing's ground
  cairo_curve_to(cr, 200, 236, 560, 250, 820, 262);
  cairo_line_to(cr, 820, 600);
  cairo_line_to(cr, 0, 600);
  cairo_close_path(cr);
  SetVerticalShade(cr, 236, 600, Mix(kMoss, kDusk, 0.45), Mix(kMoss, kInk, 0.45));
  cairo_fill(cr);
  // These near trunks come after the ground, so they stand in front of it.
  for (const auto& t : {std::array<double, 4>{60, 330, 46, 14}, {770, 320, 40, -18}})
    Trunk(cr, t[0], t[1], t[2], t[3], Mix(kDarkWood, kInk, 0.45));
  Ellipse(cr, 420, 420, 320, 118);  // the ring of moss
  RadialLight(cr, 420, 420, 330, Mix(kMoss, Colour{0.6, 1.0, 0.7}, 0.3), 0.3);
  // Clears any path left after the moss ring's glow, so only the second ellipse is stroked.
  cairo_new_path(cr);
  Ellipse(cr, 420, 420, 310, 112);
  Set(cr, Mix(kMoss, Colour{0.7, 1.0, 0.6}, 0.3), 0.5);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
  for (const auto& spot : kMushroomSpots) {  // bare earth where a mushroom comes up
    Ellipse(cr, spot[0], spot[1] + kMushroomFoot, 30, 9);
    Set(cr, Mix(kDarkWood, kInk, 0.3), 0.85);
    cairo_fill(cr);
  }
  cairo_move_to(cr, 600, 560);  // a fallen log in the bottom right
  cairo_line_to(cr, 780, 520);
  cairo_line_to(cr, 792, 560);
  cairo_line_to(cr, 612, 598);
  cairo_close_path(cr);
  Paint(cr, kDarkWood, 520, 598, 2);
  Ellipse(cr, 786, 540, 10, 20);
  Paint(cr, Mix(kWood, kGold, 0.3), 520, 560, 1.5);
  Fern(cr, 40, 600, 130, 1);
  Fern(cr, 790, 600, 110, -1);
  Fern(cr, 300, 600, 70, 1);
  // A fixed seed, so the tufts and fireflies come out the same on every run. The tufts and
  // fireflies draw from this one generator in turn, so changing the tuft loop also moves the
  // fireflies.
  Lcg rnd{3u};
  for (int i = 0; i < 60; ++i) {  // tufts of grass in front of the ring
    const double x = 20 + rnd.Next() * 780, y = 556 + rnd.Next() * 44, h = 20 + rnd.Next() * 26;
    const double bend = (rnd.Next() - 0.5) * 40;
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + bend * 0.2, y - h * 0.5, x + bend * 0.6, y - h * 0.8, x + bend, y - h);
    Set(cr, Mix(kMoss, Colour{1, 1, 1}, 0.05 + rnd.Next() * 0.2));
    cairo_set_line_width(cr, 3 + rnd.Next() * 3);
    cairo_stroke(cr);
  }
  for (int i = 0; i < 12; ++i) {  // fireflies resting in the dark
    const double x = 30 + rnd.Next() * 760, y = 150 + rnd.Next() * 200;
    RadialLight(cr, x, y, 8, Colour{0.7, 1.0, 0.5}, 0.6);
  }
  cairo_rectangle(cr, 0, 240, 820, 70);  // a haze over the far grass
  // The haze is clear at the top and bottom of the band and reaches 0.12 alpha halfway down.
  SetFade(cr, 0, 240, 0, 310, Colour{0.7, 0.8, 0.9}, {{0, 0}, {0.5, 0.12}, {1, 0}});
  cairo_fill(cr);
  cairo_restore(cr);
}

void Mushroom(cairo_t* cr, bool lit) {
  // Drawn in a 72-unit space, which main scales by 64/72 into 64. A lit mushroom gets a glow and a
  // green cap instead of a red one.
  if (lit) RadialLight(cr, 36, 36, 36, Colour{0.6, 1.0, 0.8}, 0.9);
  RoundedRect(cr, 27, 34, 18, 32, 7);
  Paint(cr, Colour{0.96, 0.92, 0.82}, 34, 66, 2);
  cairo_move_to(cr, 6, 40);
  cairo_curve_to(cr, 6, 6, 66, 6, 66, 40);
  cairo_close_path(cr);
  Paint(cr, lit ? Colour{0.5, 0.9, 0.7} : Colour{0.85, 0.25, 0.2}, 8, 40, 2);
  for (int i = 0; i < 3; ++i) {
    // The three cap spots sit at x 20, 36 and 52; the middle one is 6 lower.
    cairo_arc(cr, 20 + i * 16, 24 + (i % 2) * 6, 4, 0, 2 * kPi);
    Set(cr, Colour{1, 1, 0.95}, 0.9);
    cairo_fill(cr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_sequence_pictures <data folder>\n");
    return 2;
  }
  g_root = argv[1];
  // Every picture is a power of two on each side: backgrounds and wide pieces sit in the top-left
  // corner of a larger picture (the panels show that part), the small pieces are drawn scaled.
  const auto scaled = [](double sx, double sy, std::function<void(cairo_t*)> paint) {
    // The returned function captures a copy of paint. It applies the scale before painting, so the
    // drawing's own units map onto the picture's pixels.
    return [sx, sy, paint](cairo_t* cr) {
      cairo_scale(cr, sx, sy);
      paint(cr);
    };
  };
  // A 40-unit drawing times 0.8 fills the 32 by 32 picture.
  Draw("common/bubble.png", 32, 32, scaled(0.8, 0.8, Bubble));
  Draw("common/turn_player.png", 128, 128, scaled(4.0 / 3.0, 4.0 / 3.0, TurnPlayer));
  Draw("common/turn_preview.png", 128, 128, scaled(4.0 / 3.0, 4.0 / 3.0, TurnPreview));
  Draw("common/correct.png", 128, 128, Correct);
  Draw("common/wrong.png", 128, 128, [](cairo_t* cr) { Wrong(cr, 128); });

  Draw("ss011a/background.png", 1024, 1024, Kitchen);
  for (int k = 0; k < 5; ++k) {
    Draw("ss011a/jar_" + std::to_string(k + 1) + ".png", 64, 128,
         scaled(64.0 / 90.0, 128.0 / 130.0, [k](cairo_t* cr) { Jar(cr, k); }));
    Draw("ss011a/loose_" + std::to_string(k + 1) + ".png", 64, 64, [k](cairo_t* cr) { Loose(cr, k); });
  }

  Draw("ss018a/background.png", 1024, 1024, HarpFrame);
  Draw("ss018a/string.png", 32, 512, [](cairo_t* cr) { HarpString(cr, false); });
  Draw("ss018a/string_lit.png", 32, 512, [](cairo_t* cr) { HarpString(cr, true); });

  Draw("ss003a/background.png", 1024, 1024, MusicBox);
  for (int k = 0; k < 5; ++k) {
    Draw("ss003a/gem_" + std::to_string(k + 1) + ".png", 64, 64, scaled(0.8, 0.8, [k](cairo_t* cr) { Gem(cr, k, false); }));
    Draw("ss003a/gem_lit_" + std::to_string(k + 1) + ".png", 64, 64,
         scaled(0.8, 0.8, [k](cairo_t* cr) { Gem(cr, k, true); }));
  }

  Draw("ct009/background.png", 1024, 1024, ChimeWall);
  Draw("ct009/chime.png", 64, 256, [](cairo_t* cr) {
    cairo_translate(cr, 8, 0);
    Chime(cr);
  });

  Draw("ct014a/background.png", 1024, 1024, GoblinHill);
  // Files _001 and _003 are the unlit and lit doors.
  Draw("ct014a/minidoor_001.png", 64, 64, scaled(1.0, 0.8, [](cairo_t* cr) { MiniDoor(cr, false); }));
  Draw("ct014a/minidoor_003.png", 64, 64, scaled(1.0, 0.8, [](cairo_t* cr) { MiniDoor(cr, true); }));
  Draw("ct014a/slit.png", 256, 64, Slit);
  Draw("ct014a/eyes_sad.png", 256, 64, [](cairo_t* cr) { GoblinEyes(cr, false); });
  Draw("ct014a/eyes_happy.png", 256, 64, [](cairo_t* cr) { GoblinEyes(cr, true); });
  Draw("ct014a/lantern.png", 32, 32, [](cairo_t* cr) { Lamp(cr, 32, kLantern); });

  Draw("count_mushroom/background.png", 1024, 1024, ForestFloor);
  Draw("count_mushroom/mushroom.png", 64, 64, scaled(64.0 / 72.0, 64.0 / 72.0, [](cairo_t* cr) { Mushroom(cr, false); }));
  Draw("count_mushroom/mushroom_lit.png", 64, 64,
       scaled(64.0 / 72.0, 64.0 / 72.0, [](cairo_t* cr) { Mushroom(cr, true); }));
  // Wrong(cr, 64) halves the 128-unit cross to fit this 64 by 64 picture.
  Draw("count_mushroom/wrong.png", 64, 64, [](cairo_t* cr) { Wrong(cr, 64); });
  Draw("count_mushroom/firefly.png", 32, 32, [](cairo_t* cr) { Lamp(cr, 32, Colour{0.7, 1.0, 0.5}); });
  // Returns 0; any failed save has already ended the program with status 1 in Save.
  return 0;
}
