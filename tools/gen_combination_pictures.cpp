// Draws the pictures of the combination close-ups and the experiment into
// data/minigames/combination/ and the experiment's lamp into data/count/ with Cairo:
//   gen_combination_pictures <data folder>
// The chest of the bedroom with its keyhole and the key in it, the workshop's signal box with
// levers, bells, the lamps of the tune, code buttons, rune lights and the keeper's note, the fuse box with its gear, the cellar's
// workbench with three flasks, and the soft white light the lamp shines with.
#include <cmath>
#include <cstdio>
#include <string>

#include "cairo_picture.h"

namespace {

const Rgb kInk{0.05, 0.04, 0.06};
const Rgb kWood{0.42, 0.26, 0.15};
const Rgb kDarkWood{0.25, 0.15, 0.09};
const Rgb kIron{0.32, 0.33, 0.36};
const Rgb kBrass{0.86, 0.66, 0.28};
const Rgb kLantern{1.0, 0.78, 0.36};
const Rgb kNight{0.07, 0.09, 0.18};

std::string g_root;

// Fills the current path with a top-to-bottom shade of the colour and outlines it in ink.
void Paint(cairo_t* cr, const Rgb& c, double top, double bottom, double line = 2.0) {
  PaintShaded(cr, c, kInk, top, bottom, line);
}

// The close-ups' widgets show their whole texture, and textures are power-of-two sized: a
// picture meant for w x h pixels is drawn stretched over the next power-of-two canvas, so the
// widget squeezes it back to its drawn shape.
struct CloseUp : Picture {
  CloseUp(int w, int h) : Picture(Pow2Side(w), Pow2Side(h)) {
    cairo_scale(cr, double(Pow2Side(w)) / w, double(Pow2Side(h)) / h);
  }
};

bool Save(Picture& pic, const std::string& name) { return pic.Save(g_root + "/" + name); }

// Planks across a board with a frame, the close-ups' common ground.
void Planks(cairo_t* cr, int w, int h, const Rgb& wood) {
  RoundedRect(cr, 4, 4, w - 8, h - 8, 18);
  Paint(cr, wood, 0, h, 4);
  for (int y = 60; y < h - 20; y += 56) {
    cairo_move_to(cr, 16, y);
    cairo_line_to(cr, w - 16, y);
  }
  Set(cr, kInk, 0.35);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void Rivet(cairo_t* cr, double x, double y) {
  cairo_arc(cr, x, y, 5, 0, 2 * kPi);
  Paint(cr, kIron, y - 5, y + 5, 1);
}

bool ChestBoard() {
  CloseUp pic(640, 480);
  cairo_t* cr = pic.cr;
  Planks(cr, 640, 480, kWood);
  for (double x : {90.0, 550.0}) {
    cairo_rectangle(cr, x - 22, 6, 44, 468);
    Paint(cr, kIron, 0, 480, 2);
    for (double y = 40; y < 460; y += 70) Rivet(cr, x, y);
  }
  // The lock plate with its keyhole.
  RoundedRect(cr, 250, 150, 140, 180, 20);
  Paint(cr, kBrass, 150, 330, 3);
  // Hole and slot filled one after the other: their overlap would wind to zero in one path.
  cairo_arc(cr, 320, 215, 18, 0, 2 * kPi);
  Set(cr, kInk);
  cairo_fill(cr);
  cairo_move_to(cr, 310, 225);
  cairo_line_to(cr, 304, 285);
  cairo_line_to(cr, 336, 285);
  cairo_line_to(cr, 330, 225);
  cairo_close_path(cr);
  Set(cr, kInk);
  cairo_fill(cr);
  return Save(pic, "minigames/combination/chest_board.png");
}

bool ChestKey() {
  CloseUp pic(96, 160);
  cairo_t* cr = pic.cr;
  SoftGlow(cr, 48, 90, 46, kLantern, 0.45);
  cairo_rectangle(cr, 42, 70, 12, 80);
  Paint(cr, kBrass, 70, 150, 2);
  cairo_arc(cr, 48, 40, 30, 0, 2 * kPi);
  cairo_arc_negative(cr, 48, 40, 14, 2 * kPi, 0);
  Paint(cr, kBrass, 10, 70, 2);
  return Save(pic, "minigames/combination/chest_key.png");
}

bool SignalBoard() {
  CloseUp pic(800, 560);
  cairo_t* cr = pic.cr;
  Planks(cr, 800, 560, kDarkWood);
  // Three rails for the levers, a shelf for the bells, a brass strip for the runes.
  for (int i = 0; i < 3; ++i) {
    RoundedRect(cr, 96 + 120 * i, 90, 48, 200, 20);
    Paint(cr, kIron, 90, 290, 2);
  }
  cairo_rectangle(cr, 450, 250, 300, 24);
  Paint(cr, kWood, 250, 274, 2);
  // Under each bell of the tune a dark lamp in a brass rim, lit as the box takes that bell.
  for (double x : {510.0, 585.0, 660.0}) {
    cairo_arc(cr, x, 262, 10, 0, 2 * kPi);
    Paint(cr, kBrass, 252, 272, 1.5);
    cairo_arc(cr, x, 262, 6.5, 0, 2 * kPi);
    Set(cr, kInk, 0.85);
    cairo_fill(cr);
  }
  RoundedRect(cr, 450, 60, 300, 110, 14);
  Paint(cr, kBrass, 60, 170, 3);
  return Save(pic, "minigames/combination/signal_board.png");
}

// The keeper's note pinned to the signal box: a sheet of paper, slightly askew, with a brass pin;
// the panel writes the settings on it.
bool SignalNote() {
  CloseUp pic(320, 200);
  cairo_t* cr = pic.cr;
  cairo_save(cr);
  cairo_translate(cr, 160, 100);
  cairo_rotate(cr, -0.02);
  cairo_rectangle(cr, -152, -92, 304, 184);
  cairo_restore(cr);
  Paint(cr, Rgb{0.93, 0.88, 0.74}, 8, 192, 1.5);
  cairo_arc(cr, 160, 18, 7, 0, 2 * kPi);
  Paint(cr, kBrass, 11, 25, 1);
  return Save(pic, "minigames/combination/signal_note.png");
}

// A lever standing at position 1 (down), 2 (middle) or 3 (up).
bool Lever(int position) {
  CloseUp pic(96, 224);
  cairo_t* cr = pic.cr;
  const double y = 180 - 60 * (position - 1);
  cairo_move_to(cr, 48, 200);
  cairo_line_to(cr, 48, y);
  Set(cr, kIron);
  cairo_set_line_width(cr, 12);
  cairo_stroke(cr);
  cairo_arc(cr, 48, y - 10, 26, 0, 2 * kPi);
  const Rgb knob[3] = {{0.75, 0.2, 0.18}, {0.85, 0.7, 0.2}, {0.3, 0.65, 0.3}};
  Paint(cr, knob[position - 1], y - 36, y + 16, 2);
  char name[96];
  std::snprintf(name, sizeof name, "minigames/combination/lever_%d.png", position);
  return Save(pic, name);
}

// A bell at rest, or ringing: swung aside in a bright glow with the sound's arcs beside it.
bool Bell(bool lit, const std::string& name) {
  CloseUp pic(80, 96);
  cairo_t* cr = pic.cr;
  if (lit) {
    SoftGlow(cr, 40, 52, 40, kLantern, 1.0);
    Set(cr, Rgb{1, 0.95, 0.75}, 0.95);
    cairo_set_line_width(cr, 3);
    for (double r : {30.0, 37.0}) {
      for (double side : {0.0, kPi}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 40, 50, r, side - 0.4, side + 0.4);
      }
      cairo_stroke(cr);
    }
    cairo_translate(cr, 40, 14);
    cairo_rotate(cr, 0.18);
    cairo_translate(cr, -40, -14);
  }
  cairo_move_to(cr, 14, 80);
  cairo_curve_to(cr, 16, 30, 26, 14, 40, 14);
  cairo_curve_to(cr, 54, 14, 64, 30, 66, 80);
  cairo_close_path(cr);
  Paint(cr, lit ? Mix(kBrass, Rgb{1, 1, 0.8}, 0.6) : kBrass, 14, 80, 2);
  cairo_arc(cr, 40, 84, 8, 0, 2 * kPi);
  Paint(cr, kIron, 76, 92, 1.5);
  return Save(pic, name);
}

// A lamp of the tune lit: the warm light filling its brass rim and shining past it.
bool TuneLamp() {
  CloseUp pic(40, 40);
  cairo_t* cr = pic.cr;
  SoftGlow(cr, 20, 20, 20, kLantern, 1.0);
  cairo_arc(cr, 20, 20, 8.5, 0, 2 * kPi);
  Paint(cr, Rgb{1.0, 0.93, 0.6}, 12, 28, 1);
  cairo_arc(cr, 18, 18, 3, 0, 2 * kPi);
  Set(cr, Rgb{1, 1, 0.95});
  cairo_fill(cr);
  return Save(pic, "minigames/combination/tune_lamp.png");
}

// The rune symbols: a circle, a triangle and a cross.
void Rune(cairo_t* cr, int symbol, double cx, double cy, double r) {
  switch (symbol) {
    case 1: cairo_arc(cr, cx, cy, r, 0, 2 * kPi); break;
    case 2:
      cairo_move_to(cr, cx, cy - r);
      cairo_line_to(cr, cx + r, cy + r * 0.8);
      cairo_line_to(cr, cx - r, cy + r * 0.8);
      cairo_close_path(cr);
      break;
    default:
      cairo_move_to(cr, cx - r, cy - r);
      cairo_line_to(cr, cx + r, cy + r);
      cairo_move_to(cr, cx + r, cy - r);
      cairo_line_to(cr, cx - r, cy + r);
  }
}

bool DialButton(int symbol) {
  CloseUp pic(80, 80);
  cairo_t* cr = pic.cr;
  cairo_arc(cr, 40, 40, 34, 0, 2 * kPi);
  Paint(cr, kIron, 6, 74, 3);
  Rune(cr, symbol, 40, 40, 16);
  Set(cr, kBrass);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  char name[96];
  std::snprintf(name, sizeof name, "minigames/combination/dial_%d.png", symbol);
  return Save(pic, name);
}

bool RuneLight(int symbol) {
  CloseUp pic(80, 80);
  cairo_t* cr = pic.cr;
  SoftGlow(cr, 40, 40, 38, kLantern, 0.7);
  Rune(cr, symbol, 40, 40, 18);
  Set(cr, Rgb{1, 0.95, 0.8});
  cairo_set_line_width(cr, 7);
  cairo_stroke(cr);
  char name[96];
  std::snprintf(name, sizeof name, "minigames/combination/rune_%d.png", symbol);
  return Save(pic, name);
}

bool FuseBoard() {
  CloseUp pic(480, 400);
  cairo_t* cr = pic.cr;
  RoundedRect(cr, 4, 4, 472, 392, 16);
  Paint(cr, kIron, 0, 400, 4);
  for (double x : {30.0, 450.0})
    for (double y : {30.0, 370.0}) Rivet(cr, x, y);
  // The empty axle the gear goes on, and a wheel already turning beside it.
  cairo_arc(cr, 240, 200, 70, 0, 2 * kPi);
  Set(cr, kInk, 0.6);
  cairo_fill(cr);
  cairo_arc(cr, 240, 200, 10, 0, 2 * kPi);
  Paint(cr, kBrass, 190, 210, 1);
  return Save(pic, "minigames/combination/fuse_board.png");
}

bool Gear(const std::string& name, int size) {
  CloseUp pic(size, size);
  cairo_t* cr = pic.cr;
  const double c = size / 2.0, r = size * 0.42, teeth = 10;
  for (int i = 0; i < 2 * teeth; ++i) {
    const double a = kPi * i / teeth;
    const double rr = i % 2 ? r * 0.8 : r;
    cairo_line_to(cr, c + rr * std::cos(a), c + rr * std::sin(a));
    cairo_line_to(cr, c + rr * std::cos(a + kPi / teeth), c + rr * std::sin(a + kPi / teeth));
  }
  cairo_close_path(cr);
  cairo_arc_negative(cr, c, c, r * 0.25, 2 * kPi, 0);
  Paint(cr, kBrass, 0, size, 2);
  return Save(pic, name);
}

bool BenchBoard() {
  CloseUp pic(800, 560);
  cairo_t* cr = pic.cr;
  Planks(cr, 800, 560, Mix(kDarkWood, kNight, 0.3));
  cairo_rectangle(cr, 40, 380, 720, 40);
  Paint(cr, kWood, 380, 420, 2);
  // A chalked formula on the wall: three flasks, filled low, full, half.
  Set(cr, Rgb{0.9, 0.9, 0.85}, 0.8);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 3; ++i) {
    const double x = 470 + 90 * i;
    RoundedRect(cr, x, 70, 40, 70, 8);
    cairo_stroke(cr);
    const double level = i == 0 ? 0.3 : i == 1 ? 1.0 : 0.6;
    cairo_rectangle(cr, x + 4, 136 - 62 * level, 32, 62 * level);
    cairo_fill(cr);
  }
  return Save(pic, "minigames/combination/bench_board.png");
}

// A flask filled to one of three levels.
bool Flask(int level) {
  CloseUp pic(96, 160);
  cairo_t* cr = pic.cr;
  const double fill = level == 1 ? 0.3 : level == 2 ? 0.6 : 1.0;
  cairo_rectangle(cr, 16, 148 - 100 * fill, 64, 100 * fill);
  Set(cr, Rgb{0.3, 0.8, 0.5}, 0.85);
  cairo_fill(cr);
  cairo_move_to(cr, 36, 8);
  cairo_line_to(cr, 36, 40);
  cairo_line_to(cr, 12, 150);
  cairo_line_to(cr, 84, 150);
  cairo_line_to(cr, 60, 40);
  cairo_line_to(cr, 60, 8);
  cairo_close_path(cr);
  Set(cr, Rgb{0.8, 0.9, 1.0}, 0.25);
  cairo_fill_preserve(cr);
  Set(cr, Rgb{0.9, 0.95, 1.0}, 0.9);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  char name[96];
  std::snprintf(name, sizeof name, "minigames/combination/flask_%d.png", level);
  return Save(pic, name);
}

// The lamp of the experiment: white in the middle, fading out to its rim.
bool Light() {
  Picture pic(256, 256);
  SoftGlow(pic.cr, 128, 128, 128, Rgb{1, 1, 1}, 1.0);
  return Save(pic, "count/light.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gen_combination_pictures <data folder>\n");
    return 2;
  }
  g_root = argv[1];
  bool ok = ChestBoard() && ChestKey() && SignalBoard() && SignalNote() && FuseBoard() && BenchBoard() && Light();
  ok = ok && Bell(false, "minigames/combination/bell.png") && Bell(true, "minigames/combination/bell_lit.png");
  ok = ok && TuneLamp() && Gear("minigames/combination/gear.png", 160);
  for (int i = 1; i <= 3; ++i) ok = ok && Lever(i) && DialButton(i) && RuneLight(i) && Flask(i);
  return ok ? 0 : 1;
}
