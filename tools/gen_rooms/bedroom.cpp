// The bedroom and its things.
#include <cairo.h>

#include <utility>

#include "common.h"
#include "items.h"
#include "rooms.h"

namespace gen_rooms {
namespace {

// A candle burnt down to a stub in its dish: wax run over the rim, the wick black and cold.
void BurntCandle(cairo_t* cr, double w, double h) {
  // The dish is drawn first so the stub and its drips land on top of it.
  CandleDish(cr, w, h);
  cairo_move_to(cr, w * 0.36, h * 0.82);
  cairo_line_to(cr, w * 0.36, h * 0.66);
  // The two curves make a wavy, melted top whose points stay between 0.63h and 0.69h, so the
  // gradient handed to Paint runs from 0.63h down to the stub's base at 0.82h.
  cairo_curve_to(cr, w * 0.42, h * 0.69, w * 0.46, h * 0.64, w * 0.5, h * 0.66);
  cairo_curve_to(cr, w * 0.55, h * 0.69, w * 0.6, h * 0.63, w * 0.64, h * 0.67);
  cairo_line_to(cr, w * 0.64, h * 0.82);
  cairo_close_path(cr);
  Paint(cr, kPale, h * 0.63, h * 0.82, 1.5);
  // Each pair is a drip's centre x and its length. For {0.4, 0.12} the rounded bar spans 0.37w to
  // 0.43w and falls from 0.78h to 0.90h.
  for (const auto& [x, len] : {std::pair{0.4, 0.12}, std::pair{0.6, 0.08}}) {  // drips over the rim
    RoundedRect(cr, w * x - w * 0.03, h * 0.78, w * 0.06, h * len, w * 0.03);
    Paint(cr, kPale, h * 0.78, h * (0.78 + len), 1);
  }
  // The wick starts at the middle of the wax top (0.66h) and curls right to end at 0.58h.
  cairo_move_to(cr, w * 0.5, h * 0.66);
  cairo_curve_to(cr, w * 0.5, h * 0.6, w * 0.54, h * 0.6, w * 0.55, h * 0.58);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// A closed chest with a domed lid, two brass bands and a lock plate with a keyhole.
void Chest(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.05, h * 0.45);
  // Both control points sit at 0.1h, so the dome really peaks at 0.1875h, the value of the Bézier
  // at t = 0.5. The gradient still starts at 0.1h.
  cairo_curve_to(cr, w * 0.05, h * 0.1, w * 0.95, h * 0.1, w * 0.95, h * 0.45);
  cairo_close_path(cr);
  Paint(cr, kWood, h * 0.1, h * 0.45, 3);
  cairo_rectangle(cr, w * 0.05, h * 0.45, w * 0.9, h * 0.5);
  Paint(cr, kWood, h * 0.45, h * 0.95, 3);
  for (double x : {0.15, 0.8}) {
    cairo_rectangle(cr, w * x, h * 0.2, w * 0.06, h * 0.75);
    Paint(cr, kBrass, h * 0.2, h * 0.95, 1.5);
  }
  // The plate spans 0.42w to 0.58w, so the keyhole at w / 2 falls in its centre.
  RoundedRect(cr, w * 0.42, h * 0.38, w * 0.16, h * 0.2, 3);
  Paint(cr, kBrass, h * 0.38, h * 0.58, 1.5);
  cairo_arc(cr, w / 2, h * 0.46, w * 0.02, 0, 2 * kPi);
  Set(cr, kInk);
  cairo_fill(cr);
}

// The chest with its lid thrown back: the lining shows and a soft light comes from inside.
void OpenChest(cairo_t* cr, double w, double h) {
  // The lid narrows from 0.1–0.9w at its hinge to 0.16–0.84w at the top. The inset lining repeats
  // that shape a little smaller.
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
  // The glow comes after the lining but before the front box, so the front panel paints over its
  // lower half and the light seems to rise from inside.
  SoftGlow(cr, w / 2, h * 0.45, w * 0.4, kGold, 0.3);
  cairo_rectangle(cr, w * 0.05, h * 0.45, w * 0.9, h * 0.5);
  Paint(cr, kWood, h * 0.45, h * 0.95, 3);
  for (double x : {0.15, 0.8}) {
    // These bands start at the hinge line (0.45h), because the lid is open and no longer carries
    // them.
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
  // The stem drops to 0.7h and then curves right and back up to 0.66h, which gives the hook its J
  // shape.
  cairo_curve_to(cr, w / 2, h * 0.92, w * 0.85, h * 0.92, w * 0.85, h * 0.66);
  Set(cr, kBrass);
  cairo_set_line_width(cr, w * 0.14);
  cairo_stroke(cr);
}

// A small oil lamp hanging from an iron arm on the wall, its glass dark.
void WallLamp(cairo_t* cr, double w, double h) {
  // The arm starts at the right edge of the image, so it meets the wall on that side before it
  // turns down to the cap.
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
    // Each book stands on the board. For {0.26, 0.5}, the spine spans 0.26w to 0.36w, and its top
    // is at 0.78h − 0.5h = 0.28h.
    cairo_rectangle(cr, w * books[i][0], board - h * books[i][1], w * 0.1, h * books[i][1]);
    // Every book gets the same gradient band, board − 0.6h to board, so the shading lines up
    // across books of different heights.
    Paint(cr, covers[i], board - h * 0.6, board, 1.5);
  }
  Ellipse(cr, w * 0.84, board - h * 0.1, w * 0.12, h * 0.1);
  Paint(cr, kPale, board - h * 0.2, board, 1.5);
  cairo_rectangle(cr, 0, board, w, h * 0.1);
  Paint(cr, kWood, board, board + h * 0.1, 1.5);
  for (double x : {0.15, 0.85}) {
    cairo_move_to(cr, w * x, board + h * 0.1);
    cairo_line_to(cr, w * x, h * 0.98);
    // The foot of each bracket points inward: the left one runs from 0.15w to 0.23w, the right one
    // from 0.85w to 0.77w.
    cairo_line_to(cr, w * x + (x < 0.5 ? w * 0.08 : -w * 0.08), board + h * 0.1);
    cairo_close_path(cr);
    Paint(cr, kDarkWood, board, h, 1);
  }
}

// The window's panes: a faint sheen of glass, enough to take clicks.
void WindowPanes(cairo_t* cr, double w, double h) {
  // The fill covers the whole w×h box, so no pixel inside it is left fully transparent.
  cairo_rectangle(cr, 0, 0, w, h);
  Set(cr, kGlass, 0.07);
  cairo_fill(cr);
  // The sheen is a slanted strip, 0.1–0.18w at the bottom and 0.3–0.38w at the top.
  cairo_move_to(cr, w * 0.1, h * 0.9);
  cairo_line_to(cr, w * 0.3, h * 0.1);
  cairo_line_to(cr, w * 0.38, h * 0.1);
  cairo_line_to(cr, w * 0.18, h * 0.9);
  cairo_close_path(cr);
  Set(cr, kPale, 0.08);
  cairo_fill(cr);
}

}  // namespace

// The bedroom: its background lambda, then its items, each with a name, an image file, a box and a
// drawing function.
Room Bedroom() {
  return {
      "bedroom",
      [](cairo_t* cr) {
        Indoor(cr, Rgb{0.25, 0.22, 0.36}, 520);
        Window(cr, 380, 90, 260, 240);
        RoundedRect(cr, 60, 420, 300, 180, 20);  // the keeper's bed
        Paint(cr, Rgb{0.35, 0.28, 0.45}, 420, 600, 3);
        RoundedRect(cr, 80, 400, 110, 60, 16);
        Paint(cr, kPale, 400, 460, 2);
        // The rug's gradient, 600 to 720, matches the ellipse's centre of 660 with its half-height
        // of 60.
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
       {"rm001_window", "window.png", 392, 96, 236, 190, 40, WindowPanes, ""}}};
}

}  // namespace gen_rooms
