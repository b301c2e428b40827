#pragma once
// A Cairo drawing surface for the picture tools, written out as PNG or as JPEG.
#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <string>

#include "pow2_side.h"

inline constexpr double kPi = 3.14159265358979323846;

// A Cairo surface written as PNG (the folders on its path are made).
inline bool SavePng(cairo_surface_t* surface, const std::string& path) {
  cairo_surface_flush(surface);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

// An opaque Cairo surface as a JPEG file of the given quality (0..100).
inline bool SaveJpeg(cairo_surface_t* surface, const std::string& path, int quality) {
  cairo_surface_flush(surface);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  // Cairo's ARGB32 is 0xAARRGGBB per native-endian word, as SDL's ARGB8888.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(surface), w, h, 32,
                                                      cairo_image_surface_get_stride(surface), SDL_PIXELFORMAT_ARGB8888);
  const bool ok = s && IMG_SaveJPG(s, path.c_str(), quality) == 0;
  if (s) SDL_FreeSurface(s);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

struct Picture {
  // CAIRO_FORMAT_RGB24 makes an opaque picture (black where nothing is drawn), written without
  // alpha.
  Picture(int w, int h, cairo_format_t format = CAIRO_FORMAT_ARGB32)
      : surface(cairo_image_surface_create(format, w, h)), cr(cairo_create(surface)) {}
  ~Picture() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool Save(const std::string& path) { return SavePng(surface, path); }
  bool SaveJpeg(const std::string& path, int quality) { return ::SaveJpeg(surface, path, quality); }

  cairo_surface_t* surface;
  cairo_t* cr;
};

// A fixed pseudo-random source: the same drawing on every run.
struct Lcg {
  uint32_t x;
  double Next() {
    x = x * 1664525u + 1013904223u;
    return double((x >> 8) & 0xFFFF) / 65536.0;
  }
};

struct Rgb {
  double r, g, b;
};

// The colour at opacity `a` as the source of the next fill or stroke.
inline void Set(cairo_t* cr, const Rgb& c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// The colour `t` of the way from a to b.
inline Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Fills the current path with a shade from light at top to dark at bottom and outlines it in the
// ink at inkAlpha, `line` wide (0: no outline, the path only cleared).
inline void FillShadedAndOutline(cairo_t* cr, const Rgb& light, const Rgb& dark, double top, double bottom,
                                 const Rgb& ink, double inkAlpha, double line) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
  cairo_pattern_add_color_stop_rgb(p, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(p, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  if (line > 0) {
    Set(cr, ink, inkAlpha);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
  } else {
    cairo_new_path(cr);
  }
}

// Fills the current path with a top-to-bottom shade of the colour (lighter above, towards the ink
// below) and outlines it in the ink; `line` 0 leaves the outline out.
inline void PaintShaded(cairo_t* cr, const Rgb& c, const Rgb& ink, double top, double bottom, double line) {
  FillShadedAndOutline(cr, Mix(c, Rgb{1, 1, 1}, 0.25), Mix(c, ink, 0.35), top, bottom, ink, 0.8, line);
}

inline void FillRect(cairo_t* cr, double x, double y, double w, double h, const Rgb& c) {
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_fill(cr);
}

inline void FillPolygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, const Rgb& c) {
  for (const auto& [x, y] : points) cairo_line_to(cr, x, y);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_fill(cr);
}

// A rounded rectangle as a closed sub-path.
inline void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// An ellipse about (cx, cy) with radii rx and ry, added to the current path.
inline void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

// A shade from `top` at y0 to `bottom` at y1 as the source of the next fill or paint.
inline void SetVerticalShade(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// One colour whose opacity goes through the stops (offset along the line, alpha) from (x0, y0) to
// (x1, y1), as the source of the next fill or stroke.
inline void SetFade(cairo_t* cr, double x0, double y0, double x1, double y1, const Rgb& c,
                    std::initializer_list<std::pair<double, double>> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  for (const auto& [at, alpha] : stops) cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, alpha);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

// A round light fading from `alpha` at its centre to nothing at its rim; when `at` is set, through
// alpha * share at that fraction of the radius.
inline void RadialLight(cairo_t* cr, double x, double y, double radius, const Rgb& c, double alpha, double at = 0,
                        double share = 0) {
  cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, radius);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
  if (at > 0) cairo_pattern_add_color_stop_rgba(g, at, c.r, c.g, c.b, alpha * share);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, x, y, radius, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// A round light fading evenly from `alpha` at its centre to nothing at its rim.
inline void SoftGlow(cairo_t* cr, double x, double y, double radius, const Rgb& c, double alpha) {
  RadialLight(cr, x, y, radius, c, alpha);
}

// A soft round light fading out to its rim, most of it near the centre.
inline void Glow(cairo_t* cr, double x, double y, double radius, const Rgb& c, double alpha) {
  RadialLight(cr, x, y, radius, c, alpha, 0.35, 0.45);
}
