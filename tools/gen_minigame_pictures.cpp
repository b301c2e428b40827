// Draws the pictures of the demo's jigsaw, picture swap and part swap with Cairo: the shared
// table backdrop, the jigsaw's lighthouse cut into pieces with its board, the two picture-swap
// paintings and the broken beacon mosaic "ps002a" cut into tiles. Deterministic.
//
//   gen_minigame_pictures DATA_FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cairo_picture.h"

namespace {

const Rgb kNightTop{0.05, 0.07, 0.18};
const Rgb kNightLow{0.16, 0.20, 0.38};
const Rgb kSea{0.06, 0.16, 0.28};
const Rgb kLantern{1.0, 0.80, 0.38};

// Fills the rectangle with a vertical blend; the pattern runs from y to y + h in the same
// coordinates as the rectangle, so the rectangle shows the whole top-to-bottom range whatever its
// position.
void Gradient(cairo_t* cr, double x, double y, double w, double h, const Rgb& top, const Rgb& bottom) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// Each star takes four Lcg draws in a fixed order: x, y, a radius of 0.6 to 2.0 and an alpha of
// 0.4 to 1.0. Adding or reordering a draw moves every later star, so a fixed seed keeps the sky
// the same on every run.
void Stars(cairo_t* cr, double w, double h, int count, uint32_t seed) {
  Lcg r{seed};
  for (int i = 0; i < count; ++i) {
    const double x = r.Next() * w, y = r.Next() * h, s = 0.6 + r.Next() * 1.4;
    cairo_set_source_rgba(cr, 1, 0.96, 0.85, 0.4 + 0.6 * r.Next());
    cairo_arc(cr, x, y, s, 0, 2 * kPi);
    cairo_fill(cr);
  }
}

// Wave rows start 8 below y0 and repeat every 14 pixels while below y1; for y0 250 and y1 384 that
// gives nine rows, 258 to 378. Along a row, each arc is 24 wide and the next one starts 40 to 70
// further on.
void Waves(cairo_t* cr, double w, double y0, double y1, uint32_t seed) {
  Gradient(cr, 0, y0, w, y1 - y0, kSea, Rgb{0.03, 0.08, 0.15});
  Lcg r{seed};
  cairo_set_line_width(cr, 2.0);
  for (double y = y0 + 8; y < y1; y += 14) {
    cairo_set_source_rgba(cr, 0.55, 0.70, 0.85, 0.25 + 0.2 * r.Next());
    for (double x = -20 + r.Next() * 30; x < w; x += 40 + r.Next() * 30) {
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + 8, y - 4, x + 16, y - 4, x + 24, y);
      cairo_stroke(cr);
    }
  }
}

// x is the tower's centre, base its bottom edge and height its body, so the gallery, lantern room
// and roof reach a further 50 pixels above base - height.
void Lighthouse(cairo_t* cr, double x, double base, double height, double width) {
  // Beam first, behind the tower.
  cairo_pattern_t* beam = cairo_pattern_create_linear(x, 0, x + 260, 0);
  cairo_pattern_add_color_stop_rgba(beam, 0, 1, 0.9, 0.55, 0.55);
  cairo_pattern_add_color_stop_rgba(beam, 1, 1, 0.9, 0.55, 0);
  const double top = base - height;
  cairo_move_to(cr, x, top + 10);
  cairo_line_to(cr, x + 300, top - 40);
  cairo_line_to(cr, x + 300, top + 60);
  cairo_close_path(cr);
  cairo_set_source(cr, beam);
  cairo_fill(cr);
  cairo_pattern_destroy(beam);
  // Tower with red and white bands.
  const double w0 = width, w1 = width * 0.65;
  // Five bands narrow linearly from width at the base to 0.65 width at the top; even bands are
  // red, so the bottom band is red. With width 56, band 0 runs from 56 to 51.3 wide.
  for (int band = 0; band < 5; ++band) {
    const double ya = base - height * band / 5.0, yb = base - height * (band + 1) / 5.0;
    const double wa = w0 + (w1 - w0) * band / 5.0, wb = w0 + (w1 - w0) * (band + 1) / 5.0;
    const Rgb c = band % 2 ? Rgb{0.92, 0.90, 0.84} : Rgb{0.72, 0.18, 0.16};
    FillPolygon(cr, {{x - wa / 2, ya}, {x + wa / 2, ya}, {x + wb / 2, yb}, {x - wb / 2, yb}}, c);
  }
  FillRect(cr, x - w1 / 2 - 4, top - 6, w1 + 8, 6, Rgb{0.15, 0.15, 0.18});
  FillRect(cr, x - w1 / 2 + 2, top - 30, w1 - 4, 24, Rgb{1.0, 0.86, 0.45});
  FillPolygon(cr, {{x - w1 / 2 - 2, top - 30}, {x + w1 / 2 + 2, top - 30}, {x, top - 50}}, Rgb{0.2, 0.2, 0.24});
  // top - 18 is the middle of the lantern room, which spans top - 30 to top - 6.
  Glow(cr, x, top - 18, 60, kLantern, 0.8);
}

// The jigsaw's lighthouse on its rock, 384 x 384.
void DrawLighthouse(cairo_t* cr) {
  // Later layers cover earlier ones: sky, stars, moon, sea, rock, then the tower. The tower's base
  // at 268 sits on the rock, whose top edge is near 258 to 262.
  Gradient(cr, 0, 0, 384, 260, kNightTop, kNightLow);
  Stars(cr, 384, 220, 70, 11u);
  cairo_set_source_rgb(cr, 0.95, 0.93, 0.80);
  cairo_arc(cr, 300, 60, 26, 0, 2 * kPi);
  cairo_fill(cr);
  Glow(cr, 300, 60, 70, Rgb{0.9, 0.9, 0.8}, 0.35);
  Waves(cr, 384, 250, 384, 12u);
  FillPolygon(cr, {{40, 384}, {70, 290}, {120, 262}, {210, 258}, {260, 300}, {300, 384}}, Rgb{0.18, 0.15, 0.16});
  FillPolygon(cr, {{90, 300}, {130, 272}, {180, 270}, {150, 300}}, Rgb{0.28, 0.24, 0.24});
  // With base 268 and height 170 the body ends at y 98 and the roof's peak is at 48.
  Lighthouse(cr, 165, 268, 170, 56);
  // A small boat with a lantern.
  FillPolygon(cr, {{286, 330}, {356, 330}, {344, 346}, {296, 346}}, Rgb{0.35, 0.22, 0.14});
  FillRect(cr, 318, 292, 3, 38, Rgb{0.3, 0.25, 0.2});
  Glow(cr, 330, 318, 18, kLantern, 0.9);
}

// The picture-swap pictures are lit as at dusk: a tile out of its place is drawn dimmed, and on a
// night picture's darks the dimming would hardly show.
void LiftDarks(cairo_t* cr, double w, double h) {
  // The save and restore keep the screen operator from reaching later drawing on the same context.
  cairo_save(cr);
  // Screen blending pulls black towards the tint and leaves white unchanged, so dark areas
  // brighten most and mid-tones less.
  cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
  cairo_set_source_rgba(cr, 0.55, 0.50, 0.58, 0.55);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A harbour with lanterns on the quay, 512 x 512.
void DrawHarbour(cairo_t* cr) {
  Gradient(cr, 0, 0, 512, 300, kNightTop, Rgb{0.30, 0.22, 0.40});
  Stars(cr, 512, 260, 90, 21u);
  cairo_set_source_rgb(cr, 0.97, 0.95, 0.82);
  cairo_arc(cr, 90, 80, 34, 0, 2 * kPi);
  cairo_fill(cr);
  Glow(cr, 90, 80, 90, Rgb{0.9, 0.9, 0.8}, 0.3);
  // Houses along the quay.
  Lcg r{22u};
  // Seven houses are spaced 72 apart and are 62 wide, so the last one, at x 442, ends at 504. Each
  // house takes four Lcg draws: its height of 90 to 160, then three colour channels.
  for (int i = 0; i < 7; ++i) {
    const double x = 10 + i * 72, h = 90 + r.Next() * 70, w = 62;
    const Rgb c{0.25 + 0.2 * r.Next(), 0.18 + 0.12 * r.Next(), 0.22 + 0.15 * r.Next()};
    FillRect(cr, x, 300 - h, w, h, c);
    FillPolygon(cr, {{x - 4, 300 - h}, {x + w + 4, 300 - h}, {x + w / 2, 300 - h - 30}}, Rgb{0.45, 0.16, 0.14});
    for (int k = 0; k < 2; ++k) {
      FillRect(cr, x + 10 + k * 26, 300 - h + 24, 14, 18, Rgb{1.0, 0.82, 0.42});
      Glow(cr, x + 17 + k * 26, 300 - h + 33, 22, kLantern, 0.35);
    }
  }
  // The quay covers y 300 to 324, the line the houses stand on, and the sea starts just below it.
  FillRect(cr, 0, 300, 512, 24, Rgb{0.30, 0.26, 0.24});
  Waves(cr, 512, 324, 512, 23u);
  // Boats with coloured hulls and masts.
  const Rgb hulls[3] = {{0.62, 0.22, 0.18}, {0.20, 0.45, 0.55}, {0.75, 0.60, 0.22}};
  // Each boat sits 160 right of and 35 below the previous one, at (40, 380), (200, 415) and (360,
  // 450). The last hull ends at x 480.
  for (int b = 0; b < 3; ++b) {
    const double x = 40 + b * 160, y = 380 + b * 35;
    FillPolygon(cr, {{x, y}, {x + 120, y}, {x + 100, y + 26}, {x + 18, y + 26}}, hulls[b]);
    FillRect(cr, x + 56, y - 90, 4, 90, Rgb{0.35, 0.28, 0.22});
    FillPolygon(cr, {{x + 62, y - 86}, {x + 62, y - 10}, {x + 112, y - 14}}, Rgb{0.92, 0.88, 0.78});
    Glow(cr, x + 30, y - 8, 20, kLantern, 0.9);
  }
}

// A night garden with a gate, flowers and fireflies, 512 x 512.
void DrawGarden(cairo_t* cr) {
  Gradient(cr, 0, 0, 512, 320, Rgb{0.04, 0.10, 0.16}, Rgb{0.12, 0.26, 0.30});
  Stars(cr, 512, 240, 80, 31u);
  cairo_set_source_rgb(cr, 0.95, 0.92, 0.78);
  cairo_arc(cr, 410, 90, 40, 0, 2 * kPi);
  cairo_fill(cr);
  Gradient(cr, 0, 300, 512, 212, Rgb{0.10, 0.26, 0.14}, Rgb{0.04, 0.12, 0.06});
  // Trees.
  for (int t = 0; t < 3; ++t) {
    const double x = 60 + t * 180;
    FillRect(cr, x - 8, 200, 16, 110, Rgb{0.22, 0.15, 0.10});
    cairo_set_source_rgb(cr, 0.08 + 0.04 * t, 0.25, 0.14);
    cairo_arc(cr, x, 190, 55, 0, 2 * kPi);
    cairo_fill(cr);
  }
  // The gate and the path.
  FillPolygon(cr, {{220, 512}, {292, 512}, {268, 330}, {244, 330}}, Rgb{0.45, 0.40, 0.30});
  cairo_set_source_rgb(cr, 0.55, 0.50, 0.45);
  cairo_set_line_width(cr, 6);
  // Angles from pi to 2 pi pass through 3 pi / 2, which points up in Cairo's downward y, so this
  // strokes the top half of the arch.
  cairo_arc(cr, 256, 300, 50, kPi, 2 * kPi);
  cairo_stroke(cr);
  FillRect(cr, 203, 300, 8, 40, Rgb{0.55, 0.50, 0.45});
  FillRect(cr, 301, 300, 8, 40, Rgb{0.55, 0.50, 0.45});
  // Flowers.
  Lcg r{32u};
  const Rgb petals[4] = {{0.90, 0.40, 0.55}, {0.95, 0.85, 0.35}, {0.60, 0.50, 0.95}, {0.95, 0.55, 0.25}};
  // Both draws happen before the path test, so a skipped flower still uses up its numbers. The
  // colour index i % 4 also counts skipped flowers.
  for (int i = 0; i < 40; ++i) {
    const double x = r.Next() * 512, y = 360 + r.Next() * 140;
    // Keeps flowers off the path, which is 220 to 292 wide at the bottom of the picture.
    if (x > 200 && x < 312) continue;
    const Rgb& c = petals[i % 4];
    for (int p = 0; p < 5; ++p) {
      cairo_set_source_rgb(cr, c.r, c.g, c.b);
      cairo_arc(cr, x + 6 * std::cos(p * 2 * kPi / 5), y + 6 * std::sin(p * 2 * kPi / 5), 4.5, 0, 2 * kPi);
      cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 1, 0.9, 0.4);
    cairo_arc(cr, x, y, 3, 0, 2 * kPi);
    cairo_fill(cr);
  }
  // The fireflies take their draws from the same generator after the 80 flower draws, so changing
  // the flower count moves every firefly.
  for (int i = 0; i < 18; ++i) Glow(cr, r.Next() * 512, 160 + r.Next() * 200, 10, Rgb{0.8, 1.0, 0.5}, 0.9);
}

// The beacon mosaic of "ps002a": a sun of tesserae over the sea, with cracks, 384 x 384.
void DrawMosaic(cairo_t* cr) {
  Lcg r{41u};
  const double cell = 16;
  // A 24 x 24 grid of 16-pixel cells fills the 384 x 384 picture. cx and cy measure each cell
  // centre from the sun's centre at (192, 170).
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      const double cx = x * cell + 8 - 192, cy = y * cell + 8 - 170;
      const double d = std::sqrt(cx * cx + cy * cy);
      const double a = std::atan2(cy, cx);
      Rgb c;
      // Rows 17 and below (from y 272) are sea and take precedence over the sun. Above them, the
      // tests are in order: core, ring, rays, sky. Adding 4 pi makes the angle positive before
      // fmod, giving twelve rays, each pi / 16 wide in every pi / 6. For example, cell (20, 10)
      // gives cx 136, cy -2 and d of about 136, so it is a ray or sky cell.
      if (y >= 17) c = (x + y) % 3 ? Rgb{0.10, 0.30, 0.50} : Rgb{0.16, 0.42, 0.62};
      else if (d < 60) c = Rgb{1.0, 0.82, 0.30};
      else if (d < 80) c = Rgb{0.95, 0.55, 0.20};
      else if (std::fmod(a + 4 * kPi, kPi / 6) < kPi / 16) c = Rgb{0.95, 0.75, 0.35};
      else c = (x * 7 + y * 3) % 5 ? Rgb{0.18, 0.16, 0.35} : Rgb{0.28, 0.22, 0.45};
      // One draw per cell in row order shifts all three channels by up to 0.04 either way. Each
      // tile is inset by one pixel, leaving a 2-pixel dark gap between tiles.
      const double j = 0.08 * (r.Next() - 0.5);
      RoundedRect(cr, x * cell + 1, y * cell + 1, cell - 2, cell - 2, 3);
      cairo_set_source_rgb(cr, c.r + j, c.g + j, c.b + j);
      cairo_fill(cr);
    }
  }
  // Cracks.
  cairo_set_source_rgba(cr, 0.05, 0.04, 0.06, 0.8);
  cairo_set_line_width(cr, 2.0);
  const double cracks[3][6] = {{20, 40, 140, 120, 200, 90}, {380, 200, 250, 240, 180, 330}, {60, 360, 110, 250, 60, 200}};
  for (const auto& c : cracks) {
    cairo_move_to(cr, c[0], c[1]);
    cairo_line_to(cr, c[2], c[3]);
    cairo_line_to(cr, c[4], c[5]);
    cairo_stroke(cr);
  }
  // A frame of dark stone.
  cairo_set_source_rgb(cr, 0.20, 0.18, 0.16);
  cairo_set_line_width(cr, 6);
  // A 6-wide stroke centred 3 pixels in covers the outer 6 pixels of each edge.
  cairo_rectangle(cr, 3, 3, 378, 378);
  cairo_stroke(cr);
}

// The wooden table under every swap game, 1024 x 768.
void DrawBackdrop(cairo_t* cr) {
  Gradient(cr, 0, 0, 1024, 768, Rgb{0.22, 0.14, 0.09}, Rgb{0.12, 0.08, 0.05});
  Lcg r{51u};
  cairo_set_line_width(cr, 1.5);
  // Each grain line takes three draws: its height, then the offsets of its two control points, up
  // to 5 pixels either way.
  for (int i = 0; i < 60; ++i) {
    const double y = r.Next() * 768;
    cairo_set_source_rgba(cr, 0.35, 0.22, 0.12, 0.35);
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, 300, y + 10 * (r.Next() - 0.5), 700, y + 10 * (r.Next() - 0.5), 1024, y);
    cairo_stroke(cr);
  }
  Glow(cr, 512, 300, 520, kLantern, 0.18);
}

// The board the jigsaw pieces go on: the 384 x 384 field inside a 64-pixel frame, 512 x 512.
void DrawBoard(cairo_t* cr) {
  RoundedRect(cr, 8, 8, 496, 496, 24);
  cairo_set_source_rgb(cr, 0.30, 0.20, 0.12);
  cairo_fill(cr);
  FillRect(cr, 64, 64, 384, 384, Rgb{0.08, 0.07, 0.10});
  cairo_set_source_rgba(cr, 0.6, 0.5, 0.35, 0.35);
  cairo_set_line_width(cr, 1.0);
  // Lines at 192 and 320 split the 384 field into 3 x 3 squares of 128, the size of the pieces Cut
  // makes. One stroke after the loop draws all four lines.
  for (int i = 1; i < 3; ++i) {
    cairo_move_to(cr, 64 + i * 128, 64);
    cairo_line_to(cr, 64 + i * 128, 448);
    cairo_move_to(cr, 64, 64 + i * 128);
    cairo_line_to(cr, 448, 64 + i * 128);
  }
  cairo_stroke(cr);
}

// Cuts a 384 x 384 painting into 3 x 3 pictures of 128 x 128 named prefix + "_<row>_<column>.png".
bool Cut(void (*draw)(cairo_t*), const std::string& prefix) {
  Picture whole(384, 384);
  draw(whole.cr);
  // The flush comes before the surface is used as a source, so the pieces read the finished
  // pixels.
  cairo_surface_flush(whole.surface);
  bool ok = true;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Picture piece(128, 128);
      // Shifting the whole picture by (-col * 128, -row * 128) puts the wanted square at the
      // piece's origin. For row 1 and column 2 the source starts at (256, 128) and the file ends
      // in "_1_2.png".
      cairo_set_source_surface(piece.cr, whole.surface, -col * 128.0, -row * 128.0);
      cairo_paint(piece.cr);
      // The save comes before && ok, so every piece is written even after an earlier save fails.
      ok = piece.Save(prefix + "_" + std::to_string(row) + "_" + std::to_string(col) + ".png") && ok;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is accepted. main's later steps use the same save-first form, so one
  // failed file does not stop the others.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string data = argv[1];
  bool ok = true;
  {
    // The panels show its top 1024 x 768 (UV2 { 1, 0.75 }).
    Picture p(1024, Pow2Side(768));
    cairo_rectangle(p.cr, 0, 0, 1024, 768);
    // The clip keeps the backdrop's drawing inside the top 1024 x 768 and leaves the rows below it
    // untouched.
    cairo_clip(p.cr);
    DrawBackdrop(p.cr);
    ok = p.SaveJpeg(data + "/minigames/backdrop.jpg", 88) && ok;
  }
  {
    Picture p(512, 512);
    DrawBoard(p.cr);
    ok = p.Save(data + "/minigames/jigsaw/board.png") && ok;
  }
  ok = Cut(&DrawLighthouse, data + "/minigames/jigsaw/lighthouse") && ok;
  ok = Cut(&DrawMosaic, data + "/minigames/ps002a/mosaic") && ok;
  {
    Picture p(512, 512);
    DrawHarbour(p.cr);
    // Brightening comes after the whole scene is drawn, so the stars, glows and lanterns are
    // lifted along with the darks.
    LiftDarks(p.cr, 512, 512);
    ok = p.SaveJpeg(data + "/pictureswap/ps_harbour.jpg", 90) && ok;
  }
  {
    Picture p(512, 512);
    DrawGarden(p.cr);
    LiftDarks(p.cr, 512, 512);
    ok = p.SaveJpeg(data + "/pictureswap/ps_garden.jpg", 90) && ok;
  }
  return ok ? 0 : 1;
}
