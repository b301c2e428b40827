// The palette's painting and the rooms' shared backgrounds.
#include <cairo.h>

#include <algorithm>

#include "common.h"

namespace gen_rooms {

void Paint(cairo_t* cr, const Rgb& c, double top, double bottom, double line) {
  // The lit tone lifts each channel by 25% plus 0.05, capped at 1; the shaded tone is 70% of the
  // colour. For kGold (0.96, 0.78, 0.40) that gives lit (1.0, 1.0, 0.55) and shaded (0.672, 0.546,
  // 0.28).
  const Rgb lit{std::min(1.0, c.r * 1.25 + 0.05), std::min(1.0, c.g * 1.25 + 0.05), std::min(1.0, c.b * 1.25 + 0.05)};
  if (line > 0.0) cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  FillShadedAndOutline(cr, lit, Rgb{c.r * 0.7, c.g * 0.7, c.b * 0.7}, top, bottom, kInk, 0.9, line);
}

void HitShade(cairo_t* cr) {
  // An alpha of 0.1 is about 25 of 255, over the click threshold of 10 noted at kClickShade.
  Set(cr, kInk, 0.1);
  cairo_fill(cr);
}

void Stars(cairo_t* cr, double x0, double y0, double x1, double y1, int count, unsigned seed) {
  for (int i = 0; i < count; ++i) {
    // Each value takes one linear congruential step, and (seed >> 8) % 1000 picks a fraction from
    // 0 to 0.999 of the span. The seed is a copy, so a given seed always gives the same stars.
    seed = seed * 1103515245u + 12345u;
    const double x = x0 + (x1 - x0) * ((seed >> 8) % 1000) / 1000.0;
    seed = seed * 1103515245u + 12345u;
    const double y = y0 + (y1 - y0) * ((seed >> 8) % 1000) / 1000.0;
    // The radius reuses the y step's seed, giving 0.8, 1.3 or 1.8 px.
    cairo_arc(cr, x, y, 0.8 + ((seed >> 4) % 3) * 0.5, 0, 2 * kPi);
    Set(cr, kPale, 0.8);
    cairo_fill(cr);
  }
}

void Window(cairo_t* cr, double x, double y, double w, double h) {
  cairo_rectangle(cr, x, y, w, h);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(sky, 0, kNight.r, kNight.g, kNight.b);
  cairo_pattern_add_color_stop_rgb(sky, 1, kSea.r, kSea.g, kSea.b);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  // Seeding from the position gives each window its own fixed star field, kept to the upper 60% of
  // the window.
  Stars(cr, x, y, x + w, y + h * 0.6, 25, static_cast<unsigned>(x * 7 + y));
  cairo_arc(cr, x + w * 0.7, y + h * 0.25, std::min(w, h) * 0.09, 0, 2 * kPi);
  Set(cr, kPale);
  cairo_fill(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_move_to(cr, x + w / 2, y);
  cairo_line_to(cr, x + w / 2, y + h);
  cairo_move_to(cr, x, y + h / 2);
  cairo_line_to(cr, x + w, y + h / 2);
  Set(cr, kDarkWood);
  cairo_set_line_width(cr, 10);
  cairo_stroke(cr);
}

void Indoor(cairo_t* cr, const Rgb& wall, double floorY) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, floorY);
  cairo_pattern_add_color_stop_rgb(p, 0, kNight.r, kNight.g, kNight.b);
  cairo_pattern_add_color_stop_rgb(p, 1, wall.r, wall.g, wall.b);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, 0, 1024, floorY);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  p = cairo_pattern_create_linear(0, floorY, 0, 768);
  cairo_pattern_add_color_stop_rgb(p, 0, kDarkWood.r, kDarkWood.g, kDarkWood.b);
  cairo_pattern_add_color_stop_rgb(p, 1, kInk.r, kInk.g, kInk.b);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, 0, floorY, 1024, 768 - floorY);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  for (int i = 0; i < 12; ++i) {
    // Offsets run from -6 to 5. Points 40 px apart on the floor line fan out to 160 px apart at
    // the bottom edge, like boards seen in perspective.
    cairo_move_to(cr, 512 + (i - 6) * 40, floorY);
    cairo_line_to(cr, 512 + (i - 6) * 160, 768);
  }
  Set(cr, kInk, 0.35);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void Vignette(cairo_t* cr, double lx, double ly) {
  SoftGlow(cr, lx, ly, 420, kGold, 0.18);
  // A corner lies 640 px from the centre, 0.85 of the way from radius 300 to 700, so it darkens to
  // about 0.51 alpha.
  cairo_pattern_t* v = cairo_pattern_create_radial(512, 384, 300, 512, 384, 700);
  cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0.05, 0.6);
  cairo_set_source(cr, v);
  cairo_paint(cr);
  cairo_pattern_destroy(v);
}

cairo_surface_t* DrawPicture(int w, int h, const Draw& draw) {
  // draw gets w and h as given, so the drawing fills the top-left of the canvas. The caller owns
  // the returned surface.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Pow2Side(w), Pow2Side(h));
  cairo_t* cr = cairo_create(s);
  draw(cr, w, h);
  cairo_destroy(cr);
  return s;
}

}  // namespace gen_rooms
