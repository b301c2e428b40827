// Draws the demo's screen-effect pictures with Cairo: the lightning texture, the soft light, the
// garden scene's pictures (backdrop, cloud, lantern glow, rain drop and splash strips), the board
// games' backdrop with its drifting leaves and motes, and the lit fairy. Deterministic: the same
// files on every run.
//
//   gen_effect_pictures DATA_FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cairo_picture.h"

namespace {

// Across the bolt (top to bottom): transparent edge, blue glow, white core, glow, edge.
bool LightningTexture(const std::string& path) {
  Picture p(32, 32);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 32);
  cairo_pattern_add_color_stop_rgba(g, 0.0, 0.45, 0.6, 1.0, 0.0);
  cairo_pattern_add_color_stop_rgba(g, 0.3, 0.55, 0.7, 1.0, 0.45);
  cairo_pattern_add_color_stop_rgba(g, 0.45, 0.95, 0.97, 1.0, 1.0);
  cairo_pattern_add_color_stop_rgba(g, 0.55, 0.95, 0.97, 1.0, 1.0);
  cairo_pattern_add_color_stop_rgba(g, 0.7, 0.55, 0.7, 1.0, 0.45);
  cairo_pattern_add_color_stop_rgba(g, 1.0, 0.45, 0.6, 1.0, 0.0);
  cairo_set_source(p.cr, g);
  cairo_paint(p.cr);
  cairo_pattern_destroy(g);
  return p.Save(path);
}

// A white disc whose alpha falls off smoothly towards its rim.
bool SoftLight(const std::string& path) {
  Picture p(256, 256);
  cairo_pattern_t* g = cairo_pattern_create_radial(128, 128, 0, 128, 128, 128);
  for (int i = 0; i <= 8; ++i) {
    const double t = i / 8.0;
    const double a = std::pow(std::cos(t * kPi / 2.0), 2.0);
    cairo_pattern_add_color_stop_rgba(g, t, 1.0, 0.97, 0.9, a);
  }
  cairo_set_source(p.cr, g);
  cairo_paint(p.cr);
  cairo_pattern_destroy(g);
  return p.Save(path);
}

// Pictures drawn over their whole texture have power-of-two sides (textures are padded to them).

// A soft cloud of overlapping blurred puffs, pale grey-blue with alpha.
bool Cloud(const std::string& path) {
  Picture p(256, 128);
  const double puffs[][3] = {{60, 76, 34}, {105, 62, 42}, {155, 66, 38}, {196, 78, 30}, {128, 82, 36}};
  for (const auto& c : puffs) {
    cairo_pattern_t* g = cairo_pattern_create_radial(c[0], c[1], 0, c[0], c[1], c[2]);
    cairo_pattern_add_color_stop_rgba(g, 0.0, 0.72, 0.74, 0.86, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.7, 0.62, 0.64, 0.78, 0.35);
    cairo_pattern_add_color_stop_rgba(g, 1.0, 0.55, 0.57, 0.70, 0.0);
    cairo_set_source(p.cr, g);
    cairo_arc(p.cr, c[0], c[1], c[2], 0, 2 * kPi);
    cairo_fill(p.cr);
    cairo_pattern_destroy(g);
  }
  return p.Save(path);
}

// The warm halo of a lantern, drawn additively over the lantern's window.
bool LanternGlow(const std::string& path) {
  Picture p(128, 128);
  cairo_pattern_t* g = cairo_pattern_create_radial(64, 64, 0, 64, 64, 64);
  cairo_pattern_add_color_stop_rgba(g, 0.0, 1.0, 0.85, 0.45, 0.95);
  cairo_pattern_add_color_stop_rgba(g, 0.25, 1.0, 0.70, 0.30, 0.55);
  cairo_pattern_add_color_stop_rgba(g, 1.0, 1.0, 0.55, 0.20, 0.0);
  cairo_set_source(p.cr, g);
  cairo_paint(p.cr);
  cairo_pattern_destroy(g);
  return p.Save(path);
}

// Four frames of a falling drop, side by side: a thin streak that flickers in length.
bool RainDrop(const std::string& path) {
  Picture p(32, 32);
  for (int f = 0; f < 4; ++f) {
    const double x = f * 8 + 4, top = 2 + (f % 2) * 4, bottom = 30 - (f == 2 ? 3 : 0);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgba(g, 0.0, 0.75, 0.85, 1.0, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 1.0, 0.85, 0.92, 1.0, 0.9);
    cairo_set_source(p.cr, g);
    cairo_set_line_width(p.cr, 2.0);
    cairo_set_line_cap(p.cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(p.cr, x, top);
    cairo_line_to(p.cr, x, bottom);
    cairo_stroke(p.cr);
    cairo_pattern_destroy(g);
  }
  return p.Save(path);
}

// Four frames of a splash, side by side: a crown of droplets that opens and fades.
bool RainSplash(const std::string& path) {
  Picture p(128, 16);
  for (int f = 0; f < 4; ++f) {
    const double cx = f * 32 + 16, spread = 4 + f * 3.5, alpha = 0.9 - f * 0.2;
    cairo_set_source_rgba(p.cr, 0.8, 0.9, 1.0, alpha);
    cairo_set_line_width(p.cr, 1.5);
    cairo_save(p.cr);
    cairo_translate(p.cr, cx, 13);
    cairo_scale(p.cr, 1.0, 0.3);
    cairo_arc(p.cr, 0, 0, spread, 0, 2 * kPi);
    cairo_restore(p.cr);
    cairo_stroke(p.cr);
    for (int k = -2; k <= 2; ++k) {
      const double dx = k * spread * 0.45, dy = 11 - f * 2.0 - (2 - std::abs(k)) * 1.5;
      cairo_arc(p.cr, cx + dx, dy, 1.2, 0, 2 * kPi);
      cairo_fill(p.cr);
    }
  }
  return p.Save(path);
}

// The garden at night: sky, the sea behind the wall, hedges, a path and two lantern posts
// (their glow is a decal of its own). The screen shows the top 768 rows; the lawn goes on below.
bool GardenBackdrop(const std::string& path) {
  Picture p(1024, 1024);
  cairo_t* cr = p.cr;
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 400);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.07, 0.08, 0.18);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.22, 0.25, 0.40);
  cairo_rectangle(cr, 0, 0, 1024, 400);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  FillRect(cr, 0, 330, 1024, 70, {0.10, 0.17, 0.28});  // the sea
  cairo_pattern_t* lawn = cairo_pattern_create_linear(0, 380, 0, 768);
  cairo_pattern_add_color_stop_rgb(lawn, 0, 0.13, 0.22, 0.16);
  cairo_pattern_add_color_stop_rgb(lawn, 1, 0.05, 0.10, 0.07);
  cairo_rectangle(cr, 0, 380, 1024, 644);
  cairo_set_source(cr, lawn);
  cairo_fill(cr);
  cairo_pattern_destroy(lawn);
  FillRect(cr, 0, 372, 1024, 22, {0.36, 0.34, 0.32});  // the garden wall
  for (int i = 0; i < 32; ++i) FillRect(cr, i * 32 + 2, 368, 28, 6, {0.44, 0.42, 0.40});
  // Hedges.
  cairo_set_source_rgb(cr, 0.07, 0.15, 0.10);
  const double hedges[][3] = {{90, 470, 80}, {200, 455, 70}, {820, 470, 85}, {930, 450, 75}};
  for (const auto& h : hedges) {
    cairo_save(cr);
    cairo_translate(cr, h[0], h[1]);
    cairo_scale(cr, 1.3, 0.8);
    cairo_arc(cr, 0, 0, h[2], 0, 2 * kPi);
    cairo_restore(cr);
    cairo_fill(cr);
  }
  // The path to the house.
  FillPolygon(cr, {{470, 394}, {554, 394}, {700, 768}, {324, 768}}, {0.30, 0.27, 0.23});
  // Lantern posts with their lanterns (glowing windows at (300, 430) and (724, 430)).
  for (double x : {300.0, 724.0}) {
    FillRect(cr, x - 5, 440, 10, 190, {0.12, 0.12, 0.14});
    FillRect(cr, x - 18, 412, 36, 36, {0.15, 0.14, 0.16});
    FillRect(cr, x - 12, 418, 24, 24, {1.0, 0.80, 0.40});
    FillPolygon(cr, {{x - 22, 412}, {x, 398}, {x + 22, 412}}, {0.15, 0.14, 0.16});
  }
  return p.Save(path);
}

// The board games' table: dark green felt darkening towards the edges (the top 768 rows show).
bool BoardBackdrop(const std::string& path) {
  Picture p(1024, 1024);
  cairo_pattern_t* g = cairo_pattern_create_radial(512, 384, 60, 512, 384, 700);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.16, 0.30, 0.22);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.04, 0.08, 0.07);
  cairo_set_source(p.cr, g);
  cairo_paint(p.cr);
  cairo_pattern_destroy(g);
  return p.Save(path);
}

// The tripeaks table under the cards: an 800 x 600 picture (the board shows that part of its
// texture): green felt lit by a lantern from the upper left, in a dark wooden frame.
// A board is drawn at the top left of a power-of-two canvas: the tables show 800 x 600 of it.
void BoardRegion(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, 800, 600);
  cairo_clip(cr);
}

// The boards are opaque: a table stretched over the whole screen hides all drawn before it.
bool TripeaksBoard(const std::string& path) {
  Picture p(Pow2Side(800), Pow2Side(600), CAIRO_FORMAT_RGB24);
  cairo_t* cr = p.cr;
  BoardRegion(cr);
  cairo_set_source_rgb(cr, 0.22, 0.13, 0.07);
  cairo_paint(cr);
  cairo_pattern_t* wood = cairo_pattern_create_linear(0, 0, 0, 600);
  for (int i = 0; i <= 12; ++i)
    cairo_pattern_add_color_stop_rgb(wood, i / 12.0, i % 2 ? 0.30 : 0.25, i % 2 ? 0.18 : 0.15, 0.09);
  cairo_set_source(cr, wood);
  cairo_rectangle(cr, 0, 0, 800, 600);
  cairo_fill(cr);
  cairo_pattern_destroy(wood);
  cairo_pattern_t* felt = cairo_pattern_create_radial(220, 160, 40, 400, 300, 560);
  cairo_pattern_add_color_stop_rgb(felt, 0, 0.20, 0.40, 0.27);
  cairo_pattern_add_color_stop_rgb(felt, 1, 0.05, 0.13, 0.10);
  cairo_set_source(cr, felt);
  cairo_rectangle(cr, 24, 24, 752, 552);
  cairo_fill(cr);
  cairo_pattern_destroy(felt);
  cairo_set_source_rgba(cr, 0.95, 0.75, 0.35, 0.35);
  cairo_set_line_width(cr, 2.0);
  cairo_rectangle(cr, 36, 36, 728, 528);
  cairo_stroke(cr);
  return p.Save(path);
}

// The rune mahjong table: an 800 x 600 slab of night-blue stone with faint carved circles.
bool RunejongBoard(const std::string& path) {
  Picture p(Pow2Side(800), Pow2Side(600), CAIRO_FORMAT_RGB24);
  cairo_t* cr = p.cr;
  BoardRegion(cr);
  cairo_pattern_t* stone = cairo_pattern_create_radial(400, 260, 30, 400, 300, 560);
  cairo_pattern_add_color_stop_rgb(stone, 0, 0.20, 0.24, 0.34);
  cairo_pattern_add_color_stop_rgb(stone, 1, 0.04, 0.05, 0.10);
  cairo_set_source(cr, stone);
  cairo_paint(cr);
  cairo_pattern_destroy(stone);
  cairo_set_line_width(cr, 3.0);
  for (int i = 0; i < 4; ++i) {
    cairo_set_source_rgba(cr, 0.55, 0.75, 0.95, 0.10 + 0.03 * i);
    cairo_arc(cr, 400, 300, 120.0 + 70.0 * i, 0, 2 * 3.14159265);
    cairo_stroke(cr);
  }
  cairo_set_source_rgba(cr, 0.95, 0.80, 0.45, 0.25);
  cairo_set_line_width(cr, 2.0);
  cairo_rectangle(cr, 16, 16, 768, 568);
  cairo_stroke(cr);
  return p.Save(path);
}

// A drifting autumn leaf.
bool Leaf(const std::string& path) {
  Picture p(64, 32);
  cairo_t* cr = p.cr;
  cairo_move_to(cr, 4, 16);
  cairo_curve_to(cr, 14, 2, 34, 2, 44, 16);
  cairo_curve_to(cr, 34, 30, 14, 30, 4, 16);
  cairo_set_source_rgba(cr, 0.78, 0.45, 0.16, 0.9);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 0.45, 0.22, 0.08, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, 4, 16);
  cairo_line_to(cr, 44, 16);
  cairo_stroke(cr);
  return p.Save(path);
}

// A pale floating mote of light.
bool Mote(const std::string& path) {
  Picture p(32, 32);
  cairo_pattern_t* g = cairo_pattern_create_radial(16, 16, 0, 16, 16, 16);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.95, 1.0, 0.85, 0.8);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.8, 0.9, 0.6, 0.0);
  cairo_set_source(p.cr, g);
  cairo_paint(p.cr);
  cairo_pattern_destroy(g);
  return p.Save(path);
}

// The fairy lit up, as she flies to the hint button: a glowing body with four pale wings.
bool FairyOn(const std::string& path) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  // A halo of stacked translucent discs, brightest in the middle.
  for (int ring = 6; ring >= 1; --ring) {
    cairo_arc(cr, 32, 34, 5.0 * ring, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1.0, 0.95, 0.8, 0.09);
    cairo_fill(cr);
  }
  // Wings, mirrored about the body: a large upper and a small lower one on each side.
  cairo_set_source_rgba(cr, 0.85, 0.93, 1.0, 0.7);
  for (int side = -1; side <= 1; side += 2) {
    const double s = side;
    cairo_move_to(cr, 32 + 2 * s, 30);
    cairo_curve_to(cr, 32 + 10 * s, 10, 32 + 26 * s, 8, 32 + 24 * s, 20);
    cairo_curve_to(cr, 32 + 22 * s, 28, 32 + 10 * s, 32, 32 + 2 * s, 30);
    cairo_move_to(cr, 32 + 2 * s, 34);
    cairo_curve_to(cr, 32 + 10 * s, 36, 32 + 20 * s, 42, 32 + 16 * s, 48);
    cairo_curve_to(cr, 32 + 12 * s, 52, 32 + 4 * s, 44, 32 + 2 * s, 34);
  }
  cairo_fill(cr);
  // Body and head.
  cairo_set_source_rgba(cr, 1.0, 0.95, 0.7, 1.0);
  cairo_rectangle(cr, 29, 30, 6, 16);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 32, 26, 4.5, 0, 2 * kPi);
  cairo_fill(cr);
  return p.Save(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_effect_pictures DATA_FOLDER\n");
    return 2;
  }
  const std::string data = argv[1];
  bool ok = LightningTexture(data + "/effects/lightning.png");
  ok = SoftLight(data + "/effects/light.png") && ok;
  ok = Cloud(data + "/decals/cloud.png") && ok;
  ok = LanternGlow(data + "/decals/lantern_glow.png") && ok;
  ok = RainDrop(data + "/effects/rain_drop.png") && ok;
  ok = RainSplash(data + "/effects/rain_splash.png") && ok;
  ok = GardenBackdrop(data + "/backgrounds/garden.png") && ok;
  ok = BoardBackdrop(data + "/backgrounds/board_felt.png") && ok;
  ok = Leaf(data + "/decals/leaf.png") && ok;
  ok = Mote(data + "/decals/mote.png") && ok;
  ok = SoftLight(data + "/decals/light.png") && ok;  // the light a room shines on its light layer
  ok = TripeaksBoard(data + "/backgrounds/tripeaks_board.png") && ok;
  ok = RunejongBoard(data + "/backgrounds/runejong_board.png") && ok;
  ok = FairyOn(data + "/effects/fairy_on.png") && ok;
  return ok ? 0 : 1;
}
