// Draws the pictures of the dwarven well with Cairo: cut gems of each colour (plain and
// selected), the jewels set into gem blocks, stone walls, the blocker, the specials (bomb,
// slicers, paint pots), the wild gem, the sparkle and highlight, the dug-out tile behind the
// blocks, the lights, the cellar wall behind the well and the HUD's plates and quota marks.
// Deterministic.
//
//   gen_dwarven_pictures DATA_FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cairo_picture.h"

namespace {

struct GemColour {
  const char* name;
  Rgb c;
};

const GemColour kColours[] = {
    {"red", {0.86, 0.18, 0.20}},   {"green", {0.22, 0.72, 0.32}}, {"blue", {0.22, 0.42, 0.92}},
    {"yellow", {0.95, 0.80, 0.22}}, {"white", {0.90, 0.90, 0.94}}, {"violet", {0.62, 0.32, 0.86}},
    {"black", {0.20, 0.20, 0.26}},
};

const Rgb kWhite{1, 1, 1};
const Rgb kBlack{0, 0, 0};
const Rgb kStone{0.36, 0.33, 0.36};
const Rgb kLantern{1.0, 0.80, 0.38};

// A rounded, bevelled block of a colour; selected blocks glow with a golden rim.
void Block(cairo_t* cr, double s, const Rgb& c, bool selected) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, s, s);
  const Rgb light = Mix(c, kWhite, 0.35), dark = Mix(c, kBlack, 0.45);
  cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
  RoundedRect(cr, 3, 3, s - 6, s - 6, 9);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Facets: a lighter diamond in the middle.
  const Rgb face = Mix(c, kWhite, 0.15);
  FillPolygon(cr, {{s / 2, 12}, {s - 12, s / 2}, {s / 2, s - 12}, {12, s / 2}}, face);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_set_line_width(cr, 2);
  cairo_move_to(cr, 14, s / 2 - 2);
  cairo_line_to(cr, s / 2 - 2, 14);
  cairo_stroke(cr);
  cairo_set_line_width(cr, selected ? 5 : 2);
  if (selected) cairo_set_source_rgba(cr, 1.0, 0.9, 0.45, 0.95);
  else cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  RoundedRect(cr, 3, 3, s - 6, s - 6, 9);
  cairo_stroke(cr);
}

bool GemBlock(const std::string& path, const Rgb& c, bool selected) {
  Picture p(64, 64);
  Block(p.cr, 64, c, selected);
  return p.Save(path);
}

// A brilliant-cut jewel set into a gem block.
bool Jewel(const std::string& path, const Rgb& c, bool selected) {
  Picture p(32, 32);
  cairo_t* cr = p.cr;
  if (selected) Glow(cr, 16, 16, 16, kLantern, 0.8);
  const Rgb light = Mix(c, kWhite, 0.6), dark = Mix(c, kBlack, 0.3);
  FillPolygon(cr, {{16, 3}, {28, 12}, {16, 29}, {4, 12}}, dark);
  FillPolygon(cr, {{16, 3}, {28, 12}, {16, 12}}, light);
  FillPolygon(cr, {{16, 3}, {4, 12}, {16, 12}}, Mix(c, kWhite, 0.3));
  FillPolygon(cr, {{4, 12}, {16, 12}, {16, 29}}, c);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
  cairo_arc(cr, 12, 9, 1.6, 0, 2 * kPi);
  cairo_fill(cr);
  return p.Save(path);
}

// Rough grey stone with mortar lines, w by h cells.
// Drawn at the top left of a power-of-two canvas; the sprite file clips the rest.
bool Wall(const std::string& path, int w, int h, uint32_t seed) {
  Picture p(Pow2Side(64 * w), Pow2Side(64 * h));
  cairo_t* cr = p.cr;
  Lcg r{seed};
  FillRect(cr, 0, 0, 64 * w, 64 * h, Mix(kStone, kBlack, 0.4));
  for (int y = 0; y < 2 * h; ++y)
    for (int x = -1; x < 2 * w; ++x) {
      const double ox = (y % 2) * 16.0 + x * 32.0;
      const Rgb c = Mix(kStone, kWhite, 0.1 * r.Next());
      RoundedRect(cr, ox + 2, y * 32.0 + 2, 28, 28, 5);
      cairo_set_source_rgb(cr, c.r, c.g, c.b);
      cairo_fill(cr);
    }
  return p.Save(path);
}

// A dark iron block with rivets: it breaks only on the floor.
bool Blocker(const std::string& path) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  Block(cr, 64, Rgb{0.30, 0.30, 0.34}, false);
  for (double x : {14.0, 50.0})
    for (double y : {14.0, 50.0}) {
      cairo_set_source_rgb(cr, 0.75, 0.72, 0.65);
      cairo_arc(cr, x, y, 4, 0, 2 * kPi);
      cairo_fill(cr);
    }
  return p.Save(path);
}

bool Bomb(const std::string& path, bool selected) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  if (selected) Glow(cr, 32, 34, 32, kLantern, 0.7);
  cairo_pattern_t* g = cairo_pattern_create_radial(26, 30, 2, 32, 36, 22);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.5, 0.5, 0.55);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.08, 0.08, 0.1);
  cairo_arc(cr, 32, 36, 21, 0, 2 * kPi);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgb(cr, 0.6, 0.45, 0.3);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, 40, 18);
  cairo_curve_to(cr, 44, 10, 50, 10, 52, 6);
  cairo_stroke(cr);
  Glow(cr, 52, 6, 8, Rgb{1.0, 0.6, 0.2}, 1.0);
  return p.Save(path);
}

// A blade across the block: horizontal or vertical.
bool Slicer(const std::string& path, bool horizontal, bool selected) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  Block(cr, 64, Rgb{0.45, 0.40, 0.32}, selected);
  cairo_save(cr);
  if (!horizontal) {
    cairo_translate(cr, 32, 32);
    cairo_rotate(cr, kPi / 2);
    cairo_translate(cr, -32, -32);
  }
  FillPolygon(cr, {{6, 32}, {18, 24}, {46, 24}, {58, 32}, {46, 40}, {18, 40}}, Rgb{0.85, 0.87, 0.92});
  cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_move_to(cr, 12, 32);
  cairo_line_to(cr, 52, 32);
  cairo_stroke(cr);
  cairo_restore(cr);
  return p.Save(path);
}

// A paint pot spilling its colour.
bool Paint(const std::string& path, const Rgb& c, bool selected) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  if (selected) Glow(cr, 32, 32, 32, kLantern, 0.7);
  FillPolygon(cr, {{14, 22}, {50, 22}, {46, 56}, {18, 56}}, Rgb{0.55, 0.42, 0.30});
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_arc(cr, 32, 22, 18, kPi, 2 * kPi);
  cairo_fill(cr);
  FillPolygon(cr, {{14, 22}, {50, 22}, {48, 34}, {40, 30}, {30, 38}, {22, 30}, {16, 34}}, c);
  return p.Save(path);
}

// The wild gem: a rainbow star.
bool Wild(const std::string& path) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  Block(cr, 64, Rgb{0.25, 0.22, 0.30}, false);
  for (int i = 0; i < 6; ++i) {
    const Rgb& c = kColours[i].c;
    const double a = i * kPi / 3;
    FillPolygon(cr, {{32, 32}, {32 + 22 * std::cos(a - 0.3), 32 + 22 * std::sin(a - 0.3)},
                     {32 + 22 * std::cos(a + 0.3), 32 + 22 * std::sin(a + 0.3)}},
                c);
  }
  Glow(cr, 32, 32, 12, kWhite, 0.9);
  return p.Save(path);
}

bool Sparkle(const std::string& path) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  Glow(cr, 32, 32, 30, kLantern, 0.35);
  cairo_set_source_rgba(cr, 1, 0.97, 0.85, 0.9);
  FillPolygon(cr, {{32, 6}, {36, 28}, {58, 32}, {36, 36}, {32, 58}, {28, 36}, {6, 32}, {28, 28}}, Rgb{1, 0.97, 0.85});
  return p.Save(path);
}

bool Highlight(const std::string& path) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  cairo_set_source_rgba(cr, 1.0, 0.45, 0.2, 0.45);
  RoundedRect(cr, 2, 2, 60, 60, 8);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1.0, 0.85, 0.4, 0.95);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  return p.Save(path);
}

// The dug-out earth behind the blocks: eight by eight cells of one repeating picture.
bool DugTile(const std::string& path) {
  Picture p(256, 256);
  cairo_t* cr = p.cr;
  FillRect(cr, 0, 0, 256, 256, Rgb{0.16, 0.12, 0.10});
  Lcg r{77};
  for (int i = 0; i < 180; ++i) {
    const double x = r.Next() * 256, y = r.Next() * 256, s = 2 + r.Next() * 6;
    const Rgb c = Mix(Rgb{0.16, 0.12, 0.10}, Rgb{0.40, 0.32, 0.26}, r.Next());
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_arc(cr, x, y, s, 0, 2 * kPi);
    cairo_fill(cr);
  }
  return p.Save(path);
}

bool Light(const std::string& path) {
  Picture p(64, 64);
  Glow(p.cr, 32, 32, 30, kLantern, 1.0);
  cairo_set_source_rgb(p.cr, 1.0, 0.95, 0.75);
  cairo_arc(p.cr, 32, 32, 8, 0, 2 * kPi);
  cairo_fill(p.cr);
  return p.Save(path);
}

// A decoration is drawn whole at its picture's size: the lantern hangs in the top of its
// power-of-two canvas.
bool Lantern(const std::string& path) {
  Picture p(64, Pow2Side(96));
  cairo_t* cr = p.cr;
  Glow(cr, 32, 56, 32, kLantern, 0.8);
  cairo_set_source_rgb(cr, 0.25, 0.2, 0.15);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, 32, 0);
  cairo_line_to(cr, 32, 30);
  cairo_stroke(cr);
  RoundedRect(cr, 20, 30, 24, 40, 5);
  cairo_stroke(cr);
  FillRect(cr, 23, 34, 18, 32, Rgb{1.0, 0.82, 0.45});
  return p.Save(path);
}

// The cellar wall behind the well: dark stone under a lantern's warm light. Square, so that the
// padded texture is the picture itself; the top 768 rows show.
bool Cellar(const std::string& path) {
  Picture p(1024, 1024);
  cairo_t* cr = p.cr;
  FillRect(cr, 0, 0, 1024, 1024, Rgb{0.08, 0.07, 0.10});
  Lcg r{31};
  for (int y = 0; y < 1024; y += 48)
    for (int x = ((y / 48) % 2) * -40; x < 1024; x += 80) {
      const Rgb c = Mix(Rgb{0.14, 0.12, 0.16}, Rgb{0.24, 0.21, 0.24}, r.Next());
      RoundedRect(cr, x + 3, y + 3, 74, 42, 8);
      cairo_set_source_rgb(cr, c.r, c.g, c.b);
      cairo_fill(cr);
    }
  Glow(cr, 512, 120, 520, kLantern, 0.25);
  return p.SaveJpeg(path, 90);
}

bool Dust(const std::string& path) {
  Picture p(32, 32);
  Glow(p.cr, 16, 16, 15, Rgb{0.75, 0.62, 0.48}, 1.0);
  return p.Save(path);
}

// A quota mark of the HUD: a stone disc with a ring, open (empty ring), selected (a glowing
// golden ring) or unused (dim, no ring).
bool QuotaMark(const std::string& path, int look) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  if (look == 1) Glow(cr, 32, 32, 32, kLantern, 0.8);
  cairo_pattern_t* g = cairo_pattern_create_radial(26, 24, 2, 32, 32, 26);
  const Rgb stone = look == 2 ? Mix(kStone, kBlack, 0.5) : kStone;
  const Rgb light = Mix(stone, kWhite, 0.3), dark = Mix(stone, kBlack, 0.5);
  cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
  cairo_arc(cr, 32, 32, 26, 0, 2 * kPi);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  if (look != 2) {
    cairo_set_line_width(cr, look == 1 ? 5 : 3);
    if (look == 1) cairo_set_source_rgb(cr, 1.0, 0.85, 0.4);
    else cairo_set_source_rgba(cr, 0.85, 0.8, 0.7, 0.8);
    cairo_arc(cr, 32, 32, 22, 0, 2 * kPi);
    cairo_stroke(cr);
  }
  return p.Save(path);
}

// The HUD's plate behind the click count and the quotas: dark slate in an iron frame.
bool HudPlate(const std::string& path, int w, int h) {
  Picture p(w, h);
  cairo_t* cr = p.cr;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.16, 0.14, 0.18, 0.92);
  cairo_pattern_add_color_stop_rgba(g, 1, 0.08, 0.07, 0.10, 0.92);
  RoundedRect(cr, 4, 4, w - 8, h - 8, 14);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgb(cr, 0.45, 0.40, 0.34);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  for (double x : {14.0, w - 14.0})
    for (double y : {14.0, h - 14.0}) {
      cairo_set_source_rgb(cr, 0.75, 0.72, 0.65);
      cairo_arc(cr, x, y, 3.5, 0, 2 * kPi);
      cairo_fill(cr);
    }
  return p.Save(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_dwarven_pictures DATA_FOLDER\n");
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/minigames/dwarven/";
  bool ok = true;
  for (const GemColour& g : kColours) {
    const std::string n = g.name;
    ok = GemBlock(dir + "gem_" + n + ".png", g.c, false) && ok;
    ok = GemBlock(dir + "gem_" + n + "_selected.png", g.c, true) && ok;
    ok = Jewel(dir + "jewel_" + n + ".png", g.c, false) && ok;
    ok = Jewel(dir + "jewel_" + n + "_selected.png", g.c, true) && ok;
    ok = Paint(dir + "paint_" + n + ".png", g.c, false) && ok;
    ok = Paint(dir + "paint_" + n + "_selected.png", g.c, true) && ok;
  }
  ok = Wall(dir + "wall_1.png", 1, 1, 5) && ok;
  ok = Wall(dir + "wall_3x1.png", 3, 1, 6) && ok;
  ok = Blocker(dir + "blocker_1.png") && ok;
  ok = Bomb(dir + "bomb_1.png", false) && ok;
  ok = Bomb(dir + "bomb_1_selected.png", true) && ok;
  ok = Slicer(dir + "hslicer_1.png", true, false) && ok;
  ok = Slicer(dir + "hslicer_1_selected.png", true, true) && ok;
  ok = Slicer(dir + "vslicer_1.png", false, false) && ok;
  ok = Slicer(dir + "vslicer_1_selected.png", false, true) && ok;
  ok = Wild(dir + "wild.png") && ok;
  ok = Sparkle(dir + "sparkle.png") && ok;
  ok = Highlight(dir + "highlight.png") && ok;
  ok = DugTile(dir + "bgtile.png") && ok;
  ok = Light(dir + "light.png") && ok;
  ok = Lantern(dir + "lantern.png") && ok;
  ok = Dust(dir + "dust.png") && ok;
  ok = Cellar(dir + "cellar.jpg") && ok;
  ok = QuotaMark(dir + "quota_uncheck.png", 0) && ok;
  ok = QuotaMark(dir + "quota_selected.png", 1) && ok;
  ok = QuotaMark(dir + "quota_unused.png", 2) && ok;
  ok = HudPlate(dir + "hud_plate.png", 256, 512) && ok;
  ok = HudPlate(dir + "bonus_plate.png", 256, 256) && ok;
  return ok ? 0 : 1;
}
