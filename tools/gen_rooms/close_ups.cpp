// The bedroom's close-ups and the chest's lens frame as its combination shows it.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common.h"
#include "items.h"
#include "rooms.h"

namespace gen_rooms {
namespace {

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

// The chest's lens frame as the combination "cb001a" shows it: the board and the whole lens that
// fills its ring. Widgets show their whole texture, so each is drawn stretched over its
// power-of-two canvas.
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

}  // namespace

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

std::vector<WidgetPicture> WidgetPictures() {
  return {{"lens_frame_board.png", 640, 480, LensFrameBoard}, {"lens_frame_glass.png", 240, 240, GlassInRing}};
}

}  // namespace gen_rooms
