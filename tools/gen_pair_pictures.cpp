// Draws the pictures of the pair-matching minigames into data/minigames/butterflies/ and
// data/minigames/counterfeit/: ten butterflies (four wing-beat frames each, head up), eight
// coins that differ by metal and emblem, the night meadow behind the butterflies and the
// velvet coin tray.
#include <cmath>
#include <cstdio>
#include <string>

#include "cairo_picture.h"

namespace {

// Colours of one butterfly: the upper lobe's gradient runs from upper darkened to 0.8 towards
// upper itself, the lower lobe is filled plainly with lower, and spot colours one dot on each
// lobe.
struct Wings {
  Rgb upper, lower, spot;
};

const Wings kButterflies[10] = {
    {{0.95, 0.62, 0.18}, {0.85, 0.35, 0.12}, {0.20, 0.10, 0.05}},  // lantern orange
    {{0.35, 0.62, 0.95}, {0.20, 0.35, 0.80}, {0.95, 0.95, 1.00}},  // sky blue
    {{0.95, 0.90, 0.40}, {0.90, 0.75, 0.20}, {0.40, 0.25, 0.05}},  // lemon
    {{0.85, 0.30, 0.55}, {0.60, 0.15, 0.45}, {1.00, 0.85, 0.90}},  // rose
    {{0.45, 0.85, 0.50}, {0.20, 0.60, 0.35}, {0.05, 0.20, 0.10}},  // leaf green
    {{0.70, 0.50, 0.95}, {0.45, 0.30, 0.75}, {0.95, 0.90, 0.40}},  // violet
    {{0.95, 0.95, 0.92}, {0.75, 0.78, 0.82}, {0.15, 0.15, 0.20}},  // moth white
    {{0.30, 0.85, 0.85}, {0.10, 0.55, 0.60}, {0.95, 0.60, 0.20}},  // teal
    {{0.80, 0.15, 0.15}, {0.50, 0.08, 0.10}, {0.98, 0.98, 0.98}},  // red
    {{0.55, 0.40, 0.25}, {0.35, 0.25, 0.15}, {0.95, 0.80, 0.45}},  // owl brown
};

// One wing pair half: an upper and a lower lobe on the right side, mirrored by the caller.
void Wing(cairo_t* cr, const Wings& w, double open) {
  // Save and restore keep the horizontal squeeze and the line width from reaching the caller, who
  // draws this twice per frame, once mirrored.
  cairo_save(cr);
  // Only x is scaled, so open = 0.35 leaves the wing 35% as wide but just as tall, which reads as
  // a wing turned edge-on during the beat.
  cairo_scale(cr, open, 1.0);
  cairo_move_to(cr, 0, -4);
  cairo_curve_to(cr, 10, -26, 28, -28, 27, -12);
  cairo_curve_to(cr, 26, -2, 10, 0, 0, 0);
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, -20, 28, -8);
  cairo_pattern_add_color_stop_rgb(g, 0, w.upper.r * 0.8, w.upper.g * 0.8, w.upper.b * 0.8);
  cairo_pattern_add_color_stop_rgb(g, 1, w.upper.r, w.upper.g, w.upper.b);
  cairo_set_source(cr, g);
  // fill_preserve keeps the lobe's path so the stroke below can outline the same shape.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 0.08, 0.06, 0.10, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_move_to(cr, 0, 1);
  cairo_curve_to(cr, 16, 2, 22, 14, 14, 20);
  cairo_curve_to(cr, 8, 24, 2, 14, 0, 8);
  cairo_close_path(cr);
  Set(cr, w.lower, 1.0);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0.08, 0.06, 0.10, 0.9);
  cairo_stroke(cr);
  // The path is empty after the stroke, so each arc starts a new circle: the first dot sits on the
  // upper lobe, the second on the lower.
  cairo_arc(cr, 18, -14, 4, 0, 2 * kPi);
  Set(cr, w.spot, 0.95);
  cairo_fill(cr);
  // No new source is set, so this dot reuses the spot colour.
  cairo_arc(cr, 11, 11, 2.5, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_restore(cr);
}

bool Butterfly(const std::string& path, const Wings& w) {
  // Wing widths for the four frames: open, half, nearly shut, half, so frame 3 leads smoothly back
  // to frame 0 when played in a loop.
  const double beats[4] = {1.0, 0.7, 0.35, 0.7};
  Picture pic(256, 64);
  cairo_t* cr = pic.cr;
  for (int f = 0; f < 4; ++f) {
    cairo_save(cr);
    // Each frame is a 64 px cell with its centre at x = 64·f + 32 (frame 2 → 160) and at y = 34.
    cairo_translate(cr, 64 * f + 32, 34);
    Wing(cr, w, beats[f]);
    // The mirror draws the left wing; the second flip restores the unmirrored matrix for the body.
    cairo_scale(cr, -1, 1);
    Wing(cr, w, beats[f]);
    cairo_scale(cr, -1, 1);
    // Body and feelers, head up.
    cairo_save(cr);
    // A circle of radius 2.6 under a 1×4 scale gives the body ellipse, spanning y from (0.5 −
    // 2.6)·4 = −8.4 to 12.4; the arc's path keeps its shape after the restore because cairo stores
    // paths in device space.
    cairo_scale(cr, 1.0, 4.0);
    cairo_arc(cr, 0, 0.5, 2.6, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.12, 0.09, 0.10);
    cairo_fill(cr);
    // The head sits above the body, and the feelers below start just over it at y = −14 and curve
    // out to (±8, −26).
    cairo_arc(cr, 0, -12, 3, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, -1, -14);
    cairo_curve_to(cr, -3, -20, -6, -24, -8, -26);
    cairo_move_to(cr, 1, -14);
    cairo_curve_to(cr, 3, -20, 6, -24, 8, -26);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  return pic.Save(path);
}

// light is the gradient's centre colour, dark its edge and the rim's; emblem picks a shape in
// Emblem.
struct Coin {
  Rgb light, dark;
  int emblem;
};

// The metals cycle gold, silver, copper, so coins of one metal share the same colours and the
// emblem is what tells them apart.
const Coin kCoins[8] = {
    {{1.00, 0.88, 0.45}, {0.70, 0.50, 0.12}, 0},  // gold star
    {{0.92, 0.93, 0.96}, {0.52, 0.55, 0.62}, 1},  // silver crescent
    {{0.95, 0.62, 0.40}, {0.58, 0.30, 0.14}, 2},  // copper crown
    {{1.00, 0.88, 0.45}, {0.70, 0.50, 0.12}, 3},  // gold key
    {{0.92, 0.93, 0.96}, {0.52, 0.55, 0.62}, 4},  // silver fish
    {{0.95, 0.62, 0.40}, {0.58, 0.30, 0.14}, 5},  // copper tree
    {{1.00, 0.88, 0.45}, {0.70, 0.50, 0.12}, 6},  // gold bell
    {{0.92, 0.93, 0.96}, {0.52, 0.55, 0.62}, 7},  // silver sun
};

// Draws in the caller's translated coordinates, centre at (0, 0), with whatever source the caller
// has set.
void Emblem(cairo_t* cr, int emblem) {
  switch (emblem) {
    case 0:  // star
      for (int i = 0; i < 10; ++i) {
        // Ten points every 36°, starting at the top, alternate between radius 15 (even i) and 6
        // (odd i); with no current point the first line_to acts as a move_to.
        const double a = -kPi / 2 + i * kPi / 5, r = (i % 2) ? 6 : 15;
        cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
      }
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case 1:  // crescent
      cairo_arc(cr, 0, 0, 14, 0, 2 * kPi);
      // The inner circle is traced the opposite way, so under cairo's default winding rule its
      // overlap with the disc stays unfilled and a crescent remains.
      cairo_arc_negative(cr, 6, -3, 11, 2 * kPi, 0);
      cairo_fill(cr);
      break;
    case 2:  // crown
      cairo_move_to(cr, -14, 8);
      for (auto [x, y] : {std::pair{-14.0, -8.0}, {-7.0, 0.0}, {0.0, -12.0}, {7.0, 0.0}, {14.0, -8.0}, {14.0, 8.0}})
        cairo_line_to(cr, x, y);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case 3:  // key
      cairo_set_line_width(cr, 3.5);
      // The bow is a stroked ring whose right edge is at x = −1, where the shaft begins; the two
      // teeth hang down from the shaft at x = 10 and 14.
      cairo_arc(cr, -7, 0, 6, 0, 2 * kPi);
      cairo_stroke(cr);
      cairo_move_to(cr, -1, 0);
      cairo_line_to(cr, 15, 0);
      cairo_move_to(cr, 10, 0);
      cairo_line_to(cr, 10, 6);
      cairo_move_to(cr, 14, 0);
      cairo_line_to(cr, 14, 5);
      cairo_stroke(cr);
      break;
    case 4:  // fish
      cairo_move_to(cr, -14, 0);
      cairo_curve_to(cr, -6, -11, 6, -11, 9, 0);
      cairo_curve_to(cr, 6, 11, -6, 11, -14, 0);
      // The tail triangle is a second subpath of the body's path, so one fill paints both.
      cairo_move_to(cr, 8, 0);
      cairo_line_to(cr, 16, -8);
      cairo_line_to(cr, 16, 8);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case 5:  // tree
      cairo_move_to(cr, 0, -15);
      cairo_line_to(cr, 12, 6);
      cairo_line_to(cr, -12, 6);
      cairo_close_path(cr);
      cairo_fill(cr);
      // The trunk's top at y = 5 overlaps the triangle's base at y = 6, leaving no gap between
      // them.
      cairo_rectangle(cr, -2.5, 5, 5, 9);
      cairo_fill(cr);
      break;
    case 6:  // bell
      cairo_move_to(cr, -12, 9);
      cairo_curve_to(cr, -9, 6, -10, -13, 0, -13);
      cairo_curve_to(cr, 10, -13, 9, 6, 12, 9);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_arc(cr, 0, 12, 3, 0, 2 * kPi);
      cairo_fill(cr);
      break;
    // Every emblem value other than 0 to 6 lands here: a disc of radius 7 and eight rays, 45°
    // apart, running from radius 10 to 15.
    default:  // sun
      cairo_arc(cr, 0, 0, 7, 0, 2 * kPi);
      cairo_fill(cr);
      cairo_set_line_width(cr, 2.5);
      for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        cairo_move_to(cr, 10 * std::cos(a), 10 * std::sin(a));
        cairo_line_to(cr, 15 * std::cos(a), 15 * std::sin(a));
      }
      cairo_stroke(cr);
      break;
  }
}

bool CoinPicture(const std::string& path, const Coin& c) {
  Picture pic(64, 64);
  cairo_t* cr = pic.cr;
  cairo_translate(cr, 32, 32);
  cairo_arc(cr, 0, 0, 30, 0, 2 * kPi);
  // The gradient starts at a small circle up and to the left of centre, putting the highlight
  // there and shading towards the edge.
  cairo_pattern_t* g = cairo_pattern_create_radial(-9, -11, 2, 0, 0, 31);
  cairo_pattern_add_color_stop_rgb(g, 0, c.light.r, c.light.g, c.light.b);
  cairo_pattern_add_color_stop_rgb(g, 1, c.dark.r, c.dark.g, c.dark.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 2.0);
  cairo_arc(cr, 0, 0, 25, 0, 2 * kPi);
  Set(cr, c.dark, 0.9);
  cairo_stroke(cr);
  // The emblem is drawn in the dark metal darkened further to 70%, so it reads as struck into the
  // face.
  Set(cr, Rgb{c.dark.r * 0.7, c.dark.g * 0.7, c.dark.b * 0.7}, 1.0);
  Emblem(cr, c.emblem);
  return pic.Save(path);
}

// Night meadow over the whole screen (1024 x 768 at the top of a 1024 x 1024 picture): sky, moon,
// hills, grass and the flowers the butterflies land on, the meadow going on down to the bottom
// edge. The drawing is laid 31 pixels down, where the panel's land spots expect it.
bool Meadow(const std::string& path) {
  Picture pic(1024, 1024);
  cairo_t* cr = pic.cr;
  cairo_rectangle(cr, 0, 0, 1024, 768);
  // The clip is set before the translate, so it stays at the picture's top 1024 × 768; paints
  // below fill only that area.
  cairo_clip(cr);
  // Everything after this is shifted 31 px down; the ground's bottom at 737 therefore lands on row
  // 768.
  cairo_translate(cr, 0, 31);
  // Gradients pad by default in cairo, so rows above 0 and below 512 take the first and last stop
  // colours.
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 512);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.05, 0.07, 0.18);
  cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.12, 0.16, 0.32);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.10, 0.20, 0.16);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  cairo_pattern_t* moon = cairo_pattern_create_radial(860, 90, 10, 860, 90, 110);
  cairo_pattern_add_color_stop_rgba(moon, 0, 1.0, 0.96, 0.80, 0.9);
  cairo_pattern_add_color_stop_rgba(moon, 0.3, 1.0, 0.90, 0.65, 0.25);
  cairo_pattern_add_color_stop_rgba(moon, 1, 1.0, 0.90, 0.65, 0.0);
  cairo_set_source(cr, moon);
  cairo_paint(cr);
  cairo_pattern_destroy(moon);
  cairo_arc(cr, 860, 90, 30, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 1.0, 0.96, 0.82);
  cairo_fill(cr);
  cairo_move_to(cr, 0, 290);
  cairo_curve_to(cr, 220, 230, 460, 270, 620, 285);
  cairo_curve_to(cr, 780, 300, 900, 250, 1024, 265);
  cairo_line_to(cr, 1024, 737);
  cairo_line_to(cr, 0, 737);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.08, 0.18, 0.14);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 470, 1024, 267);  // the meadow darkening towards the viewer
  SetFade(cr, 0, 470, 0, 737, Rgb{0, 0, 0}, {{0, 0}, {1, 0.45}});
  cairo_fill(cr);
  cairo_set_line_width(cr, 3.0);  // tall grass in front, down to the bottom edge
  for (int i = 0; i < 120; ++i) {
    // fmod gives a fixed scatter instead of random numbers, so each run draws the same blades. For
    // i = 10: x = 86 + 3 = 89, y = 520 + 193 = 713, h = 40 + 30 = 70.
    const double x = i * 8.6 + std::fmod(i * 29.0, 7.0), y = 520 + std::fmod(i * 41.0, 217.0);
    const double h = 40 + std::fmod(i * 53.0, 50.0);
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + 3, y - h * 0.5, x + 8, y - h * 0.8, x + 12, y - h);
  }
  cairo_set_source_rgb(cr, 0.07, 0.17, 0.12);
  // All 120 blades are stroked together in one call, because the path builds up over the loop.
  cairo_stroke(cr);
  // Grass blades.
  cairo_set_line_width(cr, 2.0);
  // 180 blades, about 5.75 px apart, rooted on the hill line at y = 512, with heights from 30 to
  // 70.
  for (int i = 0; i < 180; ++i) {
    const double x = i * 5.75 + std::fmod(i * 37.0, 5.0), h = 30 + std::fmod(i * 53.0, 40.0);
    cairo_move_to(cr, x, 512);
    cairo_curve_to(cr, x + 2, 512 - h * 0.5, x + 6, 512 - h * 0.8, x + 9, 512 - h);
  }
  cairo_set_source_rgb(cr, 0.12, 0.28, 0.18);
  cairo_stroke(cr);
  // Flowers: the land spots of the panel sit on their heads.
  const double flowers[6][3] = {{180, 350, 0.0}, {340, 400, 1.0}, {510, 340, 2.0},
                                {670, 410, 0.0}, {820, 360, 1.0}, {940, 430, 2.0}};
  // Indexed by each flower's third value, which is stored as a double and cast with int().
  const Rgb petals[3] = {{0.95, 0.80, 0.40}, {0.85, 0.55, 0.75}, {0.70, 0.80, 0.98}};
  for (const auto& f : flowers) {
    const double x = f[0], y = f[1];
    cairo_set_source_rgb(cr, 0.15, 0.35, 0.20);
    cairo_set_line_width(cr, 3.0);
    cairo_move_to(cr, x, y);
    // The stem is stroked before the petals, so the flower head covers its top end.
    cairo_curve_to(cr, x - 6, y + 40, x + 6, y + 80, x, 512);
    cairo_stroke(cr);
    for (int p = 0; p < 6; ++p) {
      const double a = p * kPi / 3;
      cairo_save(cr);
      // Petal centres lie on an ellipse 14 wide and 10 tall around the head; each petal is a
      // circle squashed to 55% of its height and turned to point outwards.
      cairo_translate(cr, x + 14 * std::cos(a), y + 10 * std::sin(a));
      cairo_rotate(cr, a);
      cairo_scale(cr, 1.0, 0.55);
      cairo_arc(cr, 0, 0, 14, 0, 2 * kPi);
      cairo_restore(cr);
      Set(cr, petals[int(f[2])], 0.95);
      cairo_fill(cr);
    }
    cairo_arc(cr, x, y, 7, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.95, 0.70, 0.20);
    cairo_fill(cr);
  }
  // A lantern glow in the bush where the swarm starts.
  cairo_pattern_t* glow = cairo_pattern_create_radial(90, 450, 5, 90, 450, 120);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.80, 0.40, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.80, 0.40, 0.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  // JPEG keeps no alpha, so the picture is stored opaque.
  return pic.SaveJpeg(path, 90);
}

// Green velvet in a wooden frame (1024 x 512): three round sockets on top, a row of eight places.
bool CoinTray(const std::string& path) {
  Picture pic(1024, 512);
  cairo_t* cr = pic.cr;
  cairo_set_source_rgb(cr, 0.30, 0.18, 0.09);
  cairo_paint(cr);
  RoundedRect(cr, 20, 20, 984, 472, 18);
  cairo_pattern_t* velvet = cairo_pattern_create_radial(512, 256, 40, 512, 256, 560);
  cairo_pattern_add_color_stop_rgb(velvet, 0, 0.10, 0.32, 0.22);
  cairo_pattern_add_color_stop_rgb(velvet, 1, 0.04, 0.14, 0.10);
  cairo_set_source(cr, velvet);
  cairo_fill(cr);
  cairo_pattern_destroy(velvet);
  // The centres at 432, 512 and 592 put the middle socket at the tray's centre.
  for (int i = 0; i < 3; ++i) {  // round sockets, 80 px apart from x = 432
    cairo_arc(cr, 432 + 80 * i, 90, 36, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.35);
    cairo_fill(cr);
  }
  // The centres run from 99 to 925, and (99 + 925) / 2 = 512, so the row is centred on the tray.
  for (int i = 0; i < 8; ++i) {  // coin places, 118 px apart from x = 99
    cairo_arc(cr, 99 + 118 * i, 300, 38, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 0.22);
    cairo_fill(cr);
  }
  return pic.SaveJpeg(path, 90);
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means wrong usage, 1 means a picture failed to save.
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_pair_pictures DATA_FOLDER\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/minigames/";
  const std::string flies = dir + "butterflies/", coins = dir + "counterfeit/";
  bool ok = true;
  char name[64];
  for (int k = 0; k < 10; ++k) {
    // %.3d pads the 1-based number to three digits: k = 0 → butterfly_001.png.
    std::snprintf(name, sizeof(name), "butterfly_%.3d.png", k + 1);
    // The call comes before && ok, so every picture is still attempted after an earlier failure.
    ok = Butterfly(flies + name, kButterflies[k]) && ok;
  }
  for (int k = 0; k < 8; ++k) {
    std::snprintf(name, sizeof(name), "coin_%.3d.png", k + 1);
    ok = CoinPicture(coins + name, kCoins[k]) && ok;
  }
  ok = Meadow(flies + "meadow.jpg") && ok;
  ok = CoinTray(coins + "tray.jpg") && ok;
  // Returns 0 only when every save succeeded.
  return ok ? 0 : 1;
}
