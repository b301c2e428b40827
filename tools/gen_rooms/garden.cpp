// The garden and its scene's pictures.
#include <cairo.h>

#include <array>
#include <utility>
#include <vector>

#include "common.h"
#include "items.h"
#include "rooms.h"

namespace gen_rooms {
namespace {

void TinyDoor(cairo_t* cr, double w, double h) {
  // The door is drawn at 70% x 80% size and shifted to (0.15w, 0.2h), so it reaches the box's
  // bottom. restore drops that shift, so the glow lands at the door's foot in the box's own
  // coordinates.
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
    // The cap radius cycles through 0.08w, 0.10w and 0.12w by i % 3, and the height alternates
    // between 0.55h and 0.67h. The cap, the upper half circle closed into a dome, is painted after
    // the stem so it covers the stem's top.
    const double x = w * (0.12 + 0.18 * i), y = h * (0.55 + 0.12 * (i % 2)), r = w * (0.08 + 0.02 * (i % 3));
    cairo_rectangle(cr, x - r * 0.3, y, r * 0.6, r * 1.2);
    Paint(cr, Rgb{0.95, 0.9, 0.8}, y, y + r * 1.2, 1.5);
    cairo_arc(cr, x, y + r * 0.1, r, kPi, 2 * kPi);
    cairo_close_path(cr);
    Paint(cr, Rgb{0.82, 0.22, 0.2}, y - r, y, 1.5);
  }
}

void Gate(cairo_t* cr, double w, double h) {
  // The faint fill spans from the first bar's left edge, 0.1w, to the last bar's right edge,
  // 0.95w, so clicks between the bars hit the gate.
  cairo_rectangle(cr, w * 0.1, h * 0.15, w * 0.85, h * 0.85);  // between the bars
  HitShade(cr);
  for (int i = 0; i < 6; ++i) {
    const double x = w * (0.1 + 0.16 * i);
    cairo_rectangle(cr, x, h * 0.15, w * 0.05, h * 0.85);
    // Each spike is 4 px wider than its bar on both sides. Bars, spikes and both rails share one
    // path and one Paint over 0 to h.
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
  // Mapping x to w - x mirrors the sign inside the same box. Paint's shading runs vertically, so
  // the flip leaves it unchanged.
  cairo_translate(cr, w, 0);
  cairo_scale(cr, -1, 1);
  PathSign(cr, w, h);
  cairo_restore(cr);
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
      // Each wing is a circle squeezed to 80% width, placed 0.7r to either side of the body. cairo
      // keeps the path's squeezed shape after restore, while Paint's outline is drawn unscaled.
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

// The garden table's top, on its legs.
void GardenTable(cairo_t* cr, double w, double h) {
  // Legs go first, so the top, painted after, covers their upper ends.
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
    // Without a new sub-path, the arc would be joined by a line from the rectangle's start corner.
    // There are five colours for seven pieces, so pieces 5 and 6 repeat the first two.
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
  // The beam's apex, 55% across and 30% down the board, is the middle of the tower's top edge (50%
  // to 60% at that height), so the beam leaves the lamp.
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
  // Seams at each third, one vertical and one horizontal per i, split the board into nine pieces
  // before its darker border is stroked over them.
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
  // With a line of 0, Paint leaves the line join unset. The sea then covers the lower 40% of this
  // sky.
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

// A jagged line from (ax, ay) to (bx, by) by midpoint displacement, its points appended in order
// (the start point is the caller's).
void BoltPoints(std::vector<std::array<double, 2>>& points, double ax, double ay, double bx, double by, double range,
                int depth, unsigned& seed) {
  // Each level splits a segment in two, so depth d appends 2^d points: 64 after the main bolt's
  // start at depth 6, and 16 per fork at depth 4.
  if (depth == 0) {
    points.push_back({bx, by});
    return;
  }
  seed = seed * 1103515245u + 12345u;
  // k lies in [-range, range). The midpoint moves by -k·dy in x and 0.3·k·dx in y. For the main
  // bolt in a 128 x 256 frame, dy is 232.96, so with range 0.16 the first midpoint can swing about
  // 37 px. The range shrinks to 80% at each level.
  const double k = range * (((seed >> 8) % 1000) / 500.0 - 1.0);
  const double mx = (ax + bx) / 2 - k * (by - ay), my = (ay + by) / 2 + k * (bx - ax) * 0.3;
  // The first half recurses fully before the second, so points come out in order from start to end
  // and the seed advances in a fixed order: the same seed gives the same bolt.
  BoltPoints(points, ax, ay, mx, my, range * 0.8, depth - 1, seed);
  BoltPoints(points, mx, my, bx, by, range * 0.8, depth - 1, seed);
}

void StrokeBolt(cairo_t* cr, const std::vector<std::array<double, 2>>& points, double width, double a) {
  cairo_move_to(cr, points[0][0], points[0][1]);
  for (const auto& p : points) cairo_line_to(cr, p[0], p[1]);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The passes go widest first: a 7x halo and a 3.5x glow in pale blue at 10% and 22% of a, then a
  // near-white core at a. stroke_preserve keeps the path between passes, and new_path clears it
  // afterwards.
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
  // Zero brightness draws nothing, leaving that frame transparent.
  if (a <= 0.0) return;
  cairo_save(cr);
  cairo_translate(cr, w / 2, h * 0.16);
  cairo_scale(cr, 1.0, 0.6);
  SoftGlow(cr, 0, 0, w * 0.48, Rgb{0.75, 0.82, 1.0}, 0.55 * a);
  cairo_restore(cr);
  if (!bolt) return;
  std::vector<std::array<double, 2>> main{{w * 0.5, h * 0.06}};
  // Bolt gets the seed by value, so every frame of a strip redraws the same bolt and only the
  // brightness changes. The main line is w / 64 wide, which is 2 px in a 128 px frame.
  BoltPoints(main, w * 0.5, h * 0.06, w * 0.42, h * 0.97, 0.16, 6, seed);
  StrokeBolt(cr, main, w / 64.0, a);
  // The forks start at points 14 and 30 of the main line's 65, one going left and one right, 0.3w
  // across and 0.22h down. They are thinner, at 70% brightness, and continue the seed from where
  // the main channel left it.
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
    // The clip keeps each frame's halo out of its neighbours. restore lifts the shift and the clip
    // before the next frame.
    cairo_clip(cr);
    Bolt(cr, fw, fh, frames[i], bolt, seed);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  const bool ok = SavePng(s, path);
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

Room Garden() {
  // Both puzzle layers share one rectangle and one layer id, so the laid puzzle takes the exact
  // place of the half-laid one.
  return {
      "garden",
      [](cairo_t* cr) {
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 420);
        cairo_pattern_add_color_stop_rgb(sky, 0, kNight.r, kNight.g, kNight.b);
        cairo_pattern_add_color_stop_rgb(sky, 1, kDusk.r, kDusk.g, kDusk.b);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        cairo_pattern_destroy(sky);
        // A fixed seed keeps the 90 stars in the top 300 px the same on every run.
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
        // The lamp room is glass at 25% alpha, so the tower's lamp looks unlit.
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
       {"$garden", "", 0, 0, 1024, 768, 2, nullptr, ""}}};
}

// The garden's scene pictures in "rooms/garden/": two lightning strips of sixteen frames (a bolt
// over the sea that flickers and fades, a flash far out in the clouds), the moon, and the green
// glow of the mushroom ring.
bool WriteGardenScenePictures(const fs::path& root) {
  const fs::path folder = root / "rooms" / "garden";
  // The near bolt, in 128 x 256 frames, flashes at 1.0, dips to 0.3, flashes again at 0.85, fades
  // over two frames, then stays dark for eleven. The far one stays dark for eight frames before
  // its flicker.
  bool ok = BoltStrip(folder / "lightning_near.png", 128, 256,
                      {1.0, 0.3, 0.85, 0.25, 0.08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 11u);
  // Each call comes before && ok, so every file is still written after an earlier failure, and ok
  // ends false if any of them failed.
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
  // DrawPicture's surfaces belong to the caller, so each one is destroyed once it is saved.
  cairo_surface_destroy(moon);
  cairo_surface_t* green = DrawPicture(128, 128, [](cairo_t* cr, double w, double h) {
    SoftGlow(cr, w / 2, h / 2, w * 0.5, Rgb{0.55, 1.0, 0.65}, 0.55);
  });
  ok = SavePng(green, folder / "glow_green.png") && ok;
  cairo_surface_destroy(green);
  return ok;
}

}  // namespace gen_rooms
