// The workshop.
#include <cairo.h>

#include <array>

#include "common.h"
#include "items.h"
#include "rooms.h"

namespace gen_rooms {
namespace {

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

}  // namespace

Room Workshop() {
  return {
      "workshop",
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
       {"rm002_fairy", "fairy.png", 330, 190, 110, 110, 10, Fairy, "BlendMode.SCREEN"}}};
}

}  // namespace gen_rooms
