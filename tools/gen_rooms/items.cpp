// The things drawn in more than one room or as inventory icons.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "common.h"
#include "items.h"

namespace gen_rooms {
namespace {

// A toothed wheel around a hole: its radius (of the smaller side), teeth, the teeth's inner
// radius and the hole's (of the radius), colour and outline.
void Wheel(cairo_t* cr, double w, double h, double radius, int teeth, double inner, double hole, const Rgb& c,
           double line) {
  // The wheel is centred and sized from the box's smaller side, so it stays round; Gear in a 64 x
  // 64 box gets r = 26.88, tooth roots at 21.5 and a hole of 8.06.
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) * radius;
  // The rim is cut into teeth * 2 equal arcs, even ones at full radius and odd ones at r * inner,
  // each drawn as a chord; ten teeth give 20 segments of 18 degrees.
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = 2 * kPi * i / (teeth * 2), a1 = 2 * kPi * (i + 1) / (teeth * 2);
    const double rr = (i % 2) ? r * inner : r;
    // Only the first segment moves the pen, so the rim is one continuous closed outline.
    if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a0), cy + rr * std::sin(a0));
    cairo_line_to(cr, cx + rr * std::cos(a0), cy + rr * std::sin(a0));
    cairo_line_to(cr, cx + rr * std::cos(a1), cy + rr * std::sin(a1));
  }
  cairo_close_path(cr);
  // A new sub-path keeps the hole from being joined to the rim by a stray line.
  cairo_new_sub_path(cr);
  // Traced opposite to the rim, the hole winds the other way and stays unfilled.
  cairo_arc_negative(cr, cx, cy, r * hole, 2 * kPi, 0);
  Paint(cr, c, cy - r, cy + r, line);
  // The hole is traced again in the positive direction as the path handed to HitShade.
  cairo_arc(cr, cx, cy, r * hole, 0, 2 * kPi);
  HitShade(cr);
}

}  // namespace

void Key(cairo_t* cr, double w, double h) {
  cairo_save(cr);
  // Key draws in its own frame: centred, turned by -pi/5 and scaled so the smaller side spans 100
  // units; a 64-pixel icon gets s = 0.64.
  cairo_translate(cr, w / 2, h / 2);
  cairo_rotate(cr, -kPi / 5);
  const double s = std::min(w, h) / 100.0;
  cairo_scale(cr, s, s);
  cairo_arc(cr, -26, 0, 16, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, -26, 0, 7, 2 * kPi, 0);
  // The shaft starts at x = -11, just inside the bow's edge at -10, so the shaft and the bits
  // overlap the bow.
  cairo_rectangle(cr, -11, -5, 52, 10);
  cairo_rectangle(cr, 26, 5, 6, 12);
  cairo_rectangle(cr, 36, 5, 6, 9);
  // Under the winding rule the overlapping pieces fill as one shape while the reversed inner
  // circle stays open.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // The span -16..16 is in key units, the bow's height, because the transform is still active.
  Paint(cr, kBrass, -16, 16, 2.5);
  // Restoring undoes the transform and the fill rule for later drawing on cr.
  cairo_restore(cr);
}

void LanternBody(cairo_t* cr, double w, double h) {
  // Pi to 2 pi runs over the top because y grows downward; the handle is stroked, not filled.
  cairo_arc(cr, w / 2, h * 0.12, w * 0.12, kPi, 2 * kPi);
  cairo_set_line_width(cr, w * 0.04);
  Set(cr, kInk);
  cairo_stroke(cr);
  // Cap, glass and base stack at 0.18-0.28, 0.28-0.78 and 0.78-0.88 of h, each edge meeting the
  // next.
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

void LanternLit(cairo_t* cr, double w, double h) {
  SoftGlow(cr, w / 2, h * 0.53, w * 0.5, kPale, 0.55);
  // Eight rays at 22.5 degrees plus multiples of 45, each from 0.3 w to 0.47 w out from the halo's
  // centre.
  for (int i = 0; i < 8; ++i) {  // rays
    const double a = i * kPi / 4 + kPi / 8;
    cairo_move_to(cr, w / 2 + std::cos(a) * w * 0.3, h * 0.53 + std::sin(a) * w * 0.3);
    cairo_line_to(cr, w / 2 + std::cos(a) * w * 0.47, h * 0.53 + std::sin(a) * w * 0.47);
  }
  Set(cr, kGold, 0.8);
  cairo_set_line_width(cr, w * 0.03);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  // Lantern paints its glow and dark body over the rays, hiding their inner ends.
  Lantern(cr, w, h);
  // The same rectangle as the body's glass, refilled with a white-to-gold gradient that hides the
  // dark glass and its middle line.
  RoundedRect(cr, w * 0.3, h * 0.28, w * 0.4, h * 0.5, 6);  // the lit glass
  cairo_pattern_t* light = cairo_pattern_create_radial(w / 2, h * 0.55, 2, w / 2, h * 0.55, w * 0.24);
  cairo_pattern_add_color_stop_rgba(light, 0, 1.0, 1.0, 0.95, 1.0);
  cairo_pattern_add_color_stop_rgba(light, 1, kGold.r, kGold.g, kGold.b, 0.9);
  cairo_set_source(cr, light);
  cairo_fill(cr);
  // cr holds its own reference to the source, so this drops only the local one.
  cairo_pattern_destroy(light);
  cairo_move_to(cr, w / 2, h * 0.36);  // the flame
  cairo_curve_to(cr, w * 0.6, h * 0.48, w * 0.58, h * 0.62, w / 2, h * 0.64);
  cairo_curve_to(cr, w * 0.42, h * 0.62, w * 0.4, h * 0.48, w / 2, h * 0.36);
  Set(cr, Rgb{0.98, 0.55, 0.18});
  cairo_fill(cr);
  // A pale core from 0.46 h to 0.62 h, painted over the orange flame.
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
  // Preserving the path lets the outline stroke follow the filled shard.
  cairo_fill_preserve(cr);
  Set(cr, kPale);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.35, h * 0.35);
  cairo_line_to(cr, w * 0.6, h * 0.28);
  Set(cr, kPale, 0.9);
  cairo_stroke(cr);
}

void CandleDish(cairo_t* cr, double w, double h) {
  // A half disc above the rim at 0.84 h plus a band below it to 0.92 h, painted together.
  cairo_arc(cr, w / 2, h * 0.84, w * 0.3, kPi, 2 * kPi);
  cairo_rectangle(cr, w * 0.2, h * 0.84, w * 0.6, h * 0.08);
  Paint(cr, kBrass, h * 0.76, h * 0.92);
}

void Fairy(cairo_t* cr, double w, double h) {
  SoftGlow(cr, w / 2, h / 2, w * 0.48, kPale, 0.55);
  // Each wing is drawn once and mirrored by scaling x by -1; save and restore keep one mirror from
  // carrying into the next.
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
  // The half circle of radius 0.4 w starts and ends exactly at the side tops, 0.1 w and 0.9 w.
  cairo_arc(cr, w / 2, h * 0.35, w * 0.4, kPi, 2 * kPi);
  cairo_line_to(cr, w * 0.9, h);
  cairo_close_path(cr);
  // The outline is copied before painting so it can be reapplied as a clip for the planks.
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
  // The handle comes after the restore, so it is not clipped.
  cairo_arc(cr, w * 0.78, h * 0.6, w * 0.05, 0, 2 * kPi);
  Paint(cr, kBrass, h * 0.55, h * 0.65, 1.5);
}

void Gear(cairo_t* cr, double w, double h) { Wheel(cr, w, h, 0.42, 10, 0.8, 0.3, kBrass, 2.5); }

void Cog(cairo_t* cr, double w, double h) { Wheel(cr, w, h, 0.4, 8, 0.72, 0.28, kStone, 2); }

void OilCan(cairo_t* cr, double w, double h) {
  // The spout goes first so the body covers its lower end.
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

void Shell(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w / 2, h * 0.9);
  // Nine points from pi to 2 pi in steps of pi/8 on an ellipse centred at 0.55 h; with the start
  // at (w/2, 0.9 h) this makes a fan. At i = 4 the point is (w/2, 0.1 h), where the paint span
  // starts.
  for (int i = 0; i <= 8; ++i) {
    const double a = kPi * (1.0 + i / 8.0);
    cairo_line_to(cr, w / 2 + w * 0.45 * std::cos(a), h * 0.55 + h * 0.45 * std::sin(a));
  }
  cairo_close_path(cr);
  Paint(cr, Rgb{0.95, 0.75, 0.65}, h * 0.1, h * 0.9, 2.5);
  // Ribs use only the seven inner directions, at 0.42 of the radii, ending just inside the rim.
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
  // The quill starts past the vane's base, at 0.97 h, so it sticks out below.
  cairo_move_to(cr, w * 0.08, h * 0.97);
  cairo_curve_to(cr, w * 0.35, h * 0.6, w * 0.6, h * 0.35, w * 0.88, h * 0.12);
  Set(cr, kInk, 0.7);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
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
  // The lighthouse uses fractions of w and h directly, so it matches the coin's size only in a
  // square box.
  cairo_line_to(cr, w * 0.48, h * 0.35);
  cairo_line_to(cr, w * 0.52, h * 0.35);
  cairo_line_to(cr, w * 0.55, h * 0.7);
  cairo_close_path(cr);
  Set(cr, kInk, 0.6);
  cairo_fill(cr);
}

void Stairs(cairo_t* cr, double w, double h) {
  // Each step is 0.16 w narrower and 0.16 h lower, kept centred: step 4 spans 0.42 w to 0.58 w at
  // 0.84-0.98 h.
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
  // The hanger reaches 0.22 h, overlapping the bell's crown at 0.2 h.
  cairo_rectangle(cr, w * 0.44, h * 0.02, w * 0.12, h * 0.2);
  Paint(cr, kDarkWood, 0, h * 0.2, 2);
  cairo_arc(cr, w / 2, h * 0.84, w * 0.07, 0, 2 * kPi);
  Paint(cr, kBrass, h * 0.77, h * 0.91, 2);
}

void Compass(cairo_t* cr, double w, double h) {
  // The case sits below the middle to leave room for the ring: in a 64 x 64 box r = 24.32, cy =
  // 35.84 and the ring is centred near 8.6.
  const double r = std::min(w, h) * 0.38, cx = w / 2, cy = h * 0.56;
  cairo_arc(cr, cx, cy - r * 1.12, r * 0.16, 0, 2 * kPi);
  Set(cr, kBrass);
  // At least 2 wide; for r = 24.32 it is 2.43.
  cairo_set_line_width(cr, std::max(2.0, r * 0.1));
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  Paint(cr, kBrass, cy - r, cy + r, 1.5);
  cairo_arc(cr, cx, cy, r * 0.78, 0, 2 * kPi);
  Paint(cr, kPale, cy - r, cy + r, 1);
  for (int i = 0; i < 8; ++i) {
    // Even ticks, on the four main directions, start at 0.52 r and so are longer than the odd ones
    // starting at 0.62 r.
    const double a = i * kPi / 4, inner = i % 2 ? 0.62 : 0.52;
    cairo_move_to(cr, cx + std::cos(a) * r * inner, cy + std::sin(a) * r * inner);
    cairo_line_to(cr, cx + std::cos(a) * r * 0.72, cy + std::sin(a) * r * 0.72);
  }
  Set(cr, kInk, 0.7);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // half = -1 points up, north since y grows downward, and is red; half = 1 points down in ink.
  for (int half : {-1, 1}) {
    cairo_move_to(cr, cx, cy + half * r * 0.62);
    cairo_line_to(cr, cx + r * 0.12, cy);
    cairo_line_to(cr, cx - r * 0.12, cy);
    cairo_close_path(cr);
    Set(cr, half < 0 ? Rgb{0.8, 0.18, 0.16} : kInk);
    cairo_fill(cr);
  }
  // The pivot is drawn last to cover where the two needle halves meet.
  cairo_arc(cr, cx, cy, r * 0.07, 0, 2 * kPi);
  Set(cr, kBrass);
  cairo_fill(cr);
}

}  // namespace gen_rooms
