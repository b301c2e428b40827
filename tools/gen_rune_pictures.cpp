// Draws the rune mahjong stones into data/minigames/mahjong/: 24 rune faces (face 24, the end
// rune, on a golden stone), the tray stones 25 to 45 (the powers 41 to 45 with their signs),
// the blank face 0, the stone's edges, the selected, mouse-over and hint overlays, the shadow
// and the face-down picture; and writes the sprite file naming them.
#include <cmath>
#include <cstdio>
#include <string>

#include "cairo_picture.h"

namespace {

// Draws every rune mahjong stone with Cairo and saves each as a PNG, then writes a Lua sprite
// table naming those files. Each picture is a Picture whose sides come from Pow2Side of the drawn
// size, with the stone drawn from the top left. main draws faces 0 to 45, the four edge strips,
// the overlays, the hint strip, the shadow and the face-down stone, and then calls Sprites. The
// file names in main must match the names Sprites writes, because the table refers to the files
// only by name. Face picks what goes on a stone: a gold stone with a star for 24, a rune for 1 to
// 23, a power sign or gem from 25 up, and nothing on 0.
constexpr int kW = 56, kH = 76;
// The stone's left and bottom edges.
constexpr int kEdgeW = 8, kEdgeH = 82, kBottomW = 60, kBottomH = 8;
// Plain stone shades for every face but 24. Edge darkens kStone and kGold further for the side
// strips.
const Rgb kStone{0.80, 0.76, 0.66}, kStoneDark{0.55, 0.50, 0.42};
const Rgb kGold{0.95, 0.80, 0.42}, kGoldDark{0.70, 0.52, 0.20};
const Rgb kInk{0.16, 0.20, 0.36};

// Fills and outlines the stone body, a rounded rectangle inset by 1 pixel so the 1.5-pixel outline
// stays on the canvas. The gradient runs diagonally from light at the top left to dark at the
// bottom right. cairo_fill_preserve keeps the path so the same shape can be stroked afterwards.
void Stone(cairo_t* cr, const Rgb& light, const Rgb& dark) {
  RoundedRect(cr, 1, 1, kW - 2, kH - 2, 7);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kW, kH);
  cairo_pattern_add_color_stop_rgb(g, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(g, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_source_rgba(cr, 0.25, 0.22, 0.18, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// Sets colour, width and round caps and joins for the strokes that follow. The settings stay on
// the context until they are changed.
void Ink(cairo_t* cr, const Rgb& c, double width) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// A rune: a stave with branches chosen by the bits of the number, and a dot or ring below.
void Rune(cairo_t* cr, int n, const Rgb& c) {
  // With kH = 76, the stave runs from y 14 to y 60, and its middle is at y 37.
  const double cx = kW / 2.0, top = 14, bottom = kH - 16, mid = (top + bottom) / 2;
  Ink(cr, c, 3.5);
  cairo_move_to(cr, cx, top);
  cairo_line_to(cr, cx, bottom);
  // Each low bit of n adds one stroke. For n = 23 (binary 10111), bits 1 and 2 give both upper
  // branches, bit 4 gives the right lower branch and bit 16 gives the crossbar. Bit 8 is clear, so
  // there is no left lower branch. All the strokes are gathered into one path and stroked once.
  if (n & 1) { cairo_move_to(cr, cx, top + 4); cairo_line_to(cr, cx + 13, top + 14); }
  if (n & 2) { cairo_move_to(cr, cx, top + 4); cairo_line_to(cr, cx - 13, top + 14); }
  if (n & 4) { cairo_move_to(cr, cx, mid); cairo_line_to(cr, cx + 13, mid + 10); }
  if (n & 8) { cairo_move_to(cr, cx, mid); cairo_line_to(cr, cx - 13, mid - 10); }
  if (n & 16) { cairo_move_to(cr, cx - 12, bottom - 8); cairo_line_to(cr, cx + 12, bottom - 8); }
  cairo_stroke(cr);
  // n % 3 picks the extra mark: 0 is a filled dot below the stave, 1 is a ring above its top, and
  // 2 is a short bar below. For n = 23 this gives 2, so the bar. Face passes colours[face % 3], so
  // each mark always comes with the same ink colour.
  const int mark = n % 3;
  if (mark == 0) {
    cairo_arc(cr, cx, bottom + 6, 3, 0, 2 * kPi);
    cairo_fill(cr);
  } else if (mark == 1) {
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, cx, top - 5, 3, 0, 2 * kPi);
    cairo_stroke(cr);
  } else {
    cairo_move_to(cr, cx - 6, bottom + 6);
    cairo_line_to(cr, cx + 6, bottom + 6);
    cairo_stroke(cr);
  }
}

// Builds a closed ten-point star path without filling it; the caller sets the source and fills.
// The points alternate between radius r and 0.45 r, start straight up at -π/2, and are spaced π/5
// apart.
void Star(cairo_t* cr, double cx, double cy, double r) {
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? r * 0.45 : r;
    if (i == 0) cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
}

// The sign of a tray power.
void Power(cairo_t* cr, int face) {
  // Draws the sign in the middle of the stone. Faces 41 to 45 get their own pictures, and every
  // other face that reaches this switch falls to the gem.
  const double cx = kW / 2.0, cy = kH / 2.0;
  const Rgb red{0.72, 0.18, 0.16}, green{0.15, 0.50, 0.30};
  switch (face) {
    case 41:  // extra reshuffle: two arrows round a circle
      Ink(cr, green, 3);
      cairo_arc(cr, cx, cy, 14, 0.3, kPi - 0.3);
      cairo_stroke(cr);
      cairo_arc(cr, cx, cy, 14, kPi + 0.3, 2 * kPi - 0.3);
      cairo_stroke(cr);
      cairo_move_to(cr, cx - 18, cy - 2); cairo_line_to(cr, cx - 13, cy - 8); cairo_line_to(cr, cx - 8, cy - 2);
      cairo_move_to(cr, cx + 18, cy + 2); cairo_line_to(cr, cx + 13, cy + 8); cairo_line_to(cr, cx + 8, cy + 2);
      cairo_stroke(cr);
      break;
    case 42:  // hint: an eye
      Ink(cr, kInk, 2.5);
      cairo_move_to(cr, cx - 18, cy);
      cairo_curve_to(cr, cx - 8, cy - 14, cx + 8, cy - 14, cx + 18, cy);
      cairo_curve_to(cr, cx + 8, cy + 14, cx - 8, cy + 14, cx - 18, cy);
      cairo_stroke(cr);
      cairo_arc(cr, cx, cy, 5, 0, 2 * kPi);
      cairo_fill(cr);
      break;
    case 43:  // undo: an arrow turning back
      Ink(cr, kInk, 3);
      cairo_arc_negative(cr, cx + 2, cy + 4, 12, 0, -kPi);
      cairo_stroke(cr);
      cairo_move_to(cr, cx - 16, cy - 4); cairo_line_to(cr, cx - 10, cy + 6); cairo_line_to(cr, cx - 3, cy - 3);
      cairo_stroke(cr);
      break;
    case 44:  // remove a rune: a flame
      cairo_move_to(cr, cx, cy - 20);
      cairo_curve_to(cr, cx + 16, cy - 2, cx + 12, cy + 16, cx, cy + 18);
      cairo_curve_to(cr, cx - 12, cy + 16, cx - 16, cy - 2, cx, cy - 20);
      cairo_set_source_rgb(cr, red.r, red.g, red.b);
      cairo_fill(cr);
      cairo_arc(cr, cx, cy + 8, 5, 0, 2 * kPi);
      cairo_set_source_rgb(cr, 1.0, 0.8, 0.3);
      cairo_fill(cr);
      break;
    case 45:  // change a rune: two crossing arrows
      Ink(cr, green, 3);
      cairo_move_to(cr, cx - 14, cy - 10); cairo_line_to(cr, cx + 14, cy + 10);
      cairo_move_to(cr, cx - 14, cy + 10); cairo_line_to(cr, cx + 14, cy - 10);
      cairo_move_to(cr, cx + 6, cy + 11); cairo_line_to(cr, cx + 14, cy + 10); cairo_line_to(cr, cx + 12, cy + 2);
      cairo_move_to(cr, cx + 6, cy - 11); cairo_line_to(cr, cx + 14, cy - 10); cairo_line_to(cr, cx + 12, cy - 2);
      cairo_stroke(cr);
      break;
    default:  // a tray stone without power: a gem
      cairo_move_to(cr, cx, cy - 14); cairo_line_to(cr, cx + 12, cy); cairo_line_to(cr, cx, cy + 14);
      cairo_line_to(cr, cx - 12, cy);
      cairo_close_path(cr);
      // The gem's tint moves from blue towards orange as the face number rises. Face 25 gives
      // (0.30, 0.45, 0.75), and face 40 gives (0.90, 0.45, 0.30).
      cairo_set_source_rgb(cr, 0.30 + 0.04 * (face - 25), 0.45, 0.75 - 0.03 * (face - 25));
      cairo_fill(cr);
      break;
  }
}

bool Face(const std::string& dir, int face) {
  Picture pic(Pow2Side(kW), Pow2Side(kH));
  cairo_t* cr = pic.cr;
  // Face 24 alone gets the gold body; all other faces, including the blank face 0, get the plain
  // stone.
  if (face == 24) Stone(cr, kGold, kGoldDark);
  else Stone(cr, kStone, kStoneDark);
  if (face == 24) {
    Star(cr, kW / 2.0, kH / 2.0, 20);
    cairo_set_source_rgb(cr, 0.55, 0.20, 0.10);
    cairo_fill(cr);
  } else if (face >= 1 && face <= 23) {
    const Rgb colours[3] = {kInk, {0.45, 0.15, 0.12}, {0.12, 0.38, 0.25}};
    Rune(cr, face, colours[face % 3]);
  } else if (face >= 25) {
    Power(cr, face);
  }
  char name[64];
  // %.3d pads to three digits, so face 7 is saved as "/face_007.png"; the leading slash joins it
  // to dir. Sprites builds the same name without the slash.
  std::snprintf(name, sizeof name, "/face_%.3d.png", face);
  return pic.Save(dir + name);
}

// Fills the strip with the given colour, shaded from 80% of it at the top left down to 50% at the
// bottom right, so the edges look darker than the stone's face.
bool Edge(const std::string& path, int w, int h, const Rgb& c) {
  Picture pic(Pow2Side(w), Pow2Side(h));
  cairo_rectangle(pic.cr, 0, 0, w, h);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgb(g, 0, c.r * 0.8, c.g * 0.8, c.b * 0.8);
  cairo_pattern_add_color_stop_rgb(g, 1, c.r * 0.5, c.g * 0.5, c.b * 0.5);
  cairo_set_source(pic.cr, g);
  cairo_fill(pic.cr);
  cairo_pattern_destroy(g);
  return pic.Save(path);
}

// Fills the stone outline at a quarter of the given alpha and then strokes it at the full alpha.
// For "selected" that gives a green wash at 0.25 under a solid 3.5-pixel green border.
bool Overlay(const std::string& path, double r, double g, double b, double a, double width) {
  Picture pic(Pow2Side(kW), Pow2Side(kH));
  RoundedRect(pic.cr, 2, 2, kW - 4, kH - 4, 7);
  cairo_set_source_rgba(pic.cr, r, g, b, a * 0.25);
  cairo_fill_preserve(pic.cr);
  cairo_set_source_rgba(pic.cr, r, g, b, a);
  cairo_set_line_width(pic.cr, width);
  cairo_stroke(pic.cr);
  return pic.Save(path);
}

// Four frames side by side: a glow that swells and fades.
bool Hint(const std::string& path) {
  Picture pic(Pow2Side(kW * 4), Pow2Side(kH));
  for (int f = 0; f < 4; ++f) {
    // Frame alphas are 0.5, 0.75, 0.9 and 0.6, so the glow rises and then falls back. Each frame
    // is drawn kW further right, and its fill uses 35% of that frame's alpha.
    const double a = f < 2 ? 0.5 + 0.25 * f : 0.9 - 0.3 * (f - 2);
    RoundedRect(pic.cr, f * kW + 2, 2, kW - 4, kH - 4, 7);
    cairo_set_source_rgba(pic.cr, 1.0, 0.9, 0.4, a * 0.35);
    cairo_fill_preserve(pic.cr);
    cairo_set_source_rgba(pic.cr, 1.0, 0.85, 0.3, a);
    cairo_set_line_width(pic.cr, 3);
    cairo_stroke(pic.cr);
  }
  return pic.Save(path);
}

bool Shadow(const std::string& path) {
  Picture pic(Pow2Side(kW), Pow2Side(kH));
  RoundedRect(pic.cr, 2, 2, kW - 4, kH - 4, 8);
  cairo_set_source_rgba(pic.cr, 0.0, 0.0, 0.05, 0.45);
  cairo_fill(pic.cr);
  return pic.Save(path);
}

bool FaceDown(const std::string& path) {
  Picture pic(Pow2Side(kW), Pow2Side(kH));
  Stone(pic.cr, {0.35, 0.40, 0.60}, {0.18, 0.20, 0.35});
  Star(pic.cr, kW / 2.0, kH / 2.0, 10);
  cairo_set_source_rgba(pic.cr, 0.9, 0.9, 1.0, 0.6);
  cairo_fill(pic.cr);
  return pic.Save(path);
}

// Returns false if the Lua file can't be opened, and otherwise returns whether closing it
// succeeded, which also reports a failed write flush.
bool Sprites(const std::string& dir) {
  FILE* f = std::fopen((dir + "/stones.lua").c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "-- The rune mahjong stones, drawn by tools/gen_rune_pictures.cpp at the top left of their\n"
                  "-- canvases; the clip leaves out the rest.\nSprites =\n{\n");
  // A picture of w x h pixels (all frames side by side).
  auto one = [f](const std::string& name, const std::string& file, int count, int w, int h) {
    // ClipX and ClipY are Pow2Side(w) - w and Pow2Side(h) - h: the extra canvas beyond the drawn
    // area, which the clip leaves out. FrameTime is the same for every sprite.
    std::fprintf(f,
                 "\t{ Name = \"%s\", ImageFile = \"minigames/mahjong/%s\", SpriteC = %d, FrameTime = 12, ClipX = %d, "
                 "ClipY = %d },\n",
                 name.c_str(), file.c_str(), count, Pow2Side(w) - w, Pow2Side(h) - h);
  };
  // Lists faces 0 to 45, the same range main draws, so every face file has an entry.
  for (int face = 0; face <= 45; ++face) {
    char name[32], file[32];
    std::snprintf(name, sizeof name, "mj005a_face_%.3d", face);
    std::snprintf(file, sizeof file, "face_%.3d.png", face);
    one(name, file, 1, kW, kH);
  }
  one("mj005a_left_001", "left_001.png", 1, kEdgeW, kEdgeH);
  one("mj005a_left_002", "left_002.png", 1, kEdgeW, kEdgeH);
  one("mj005a_bottom_001", "bottom_001.png", 1, kBottomW, kBottomH);
  one("mj005a_bottom_002", "bottom_002.png", 1, kBottomW, kBottomH);
  one("mj005a_selected_001", "selected.png", 1, kW, kH);
  one("mj005a_mouseover_001", "mouseover.png", 1, kW, kH);
  one("mj005a_shadow_001", "shadow.png", 1, kW, kH);
  one("rune_face_turnover", "turnover.png", 1, kW, kH);
  // The hint strip has four frames side by side; its width is kW * 4 so the clip matches the
  // canvas Hint made.
  one("rune_hint", "hint.png", 4, kW * 4, kH);
  std::fprintf(f, "}\n");
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
    return 2;
  }
  const std::string dir = std::string(argv[1]) + "/minigames/mahjong";
  bool ok = true;
  // Writing X && ok rather than ok && X makes every picture be drawn even after an earlier one
  // fails, while still remembering the failure.
  for (int face = 0; face <= 45; ++face) ok = Face(dir, face) && ok;
  ok = Edge(dir + "/left_001.png", kEdgeW, kEdgeH, kStone) && ok;
  ok = Edge(dir + "/left_002.png", kEdgeW, kEdgeH, kGold) && ok;
  ok = Edge(dir + "/bottom_001.png", kBottomW, kBottomH, kStone) && ok;
  ok = Edge(dir + "/bottom_002.png", kBottomW, kBottomH, kGold) && ok;
  ok = Overlay(dir + "/selected.png", 0.3, 0.9, 0.4, 1.0, 3.5) && ok;
  ok = Overlay(dir + "/mouseover.png", 1.0, 1.0, 1.0, 0.8, 2.5) && ok;
  ok = Hint(dir + "/hint.png") && ok;
  ok = Shadow(dir + "/shadow.png") && ok;
  ok = FaceDown(dir + "/turnover.png") && ok;
  ok = Sprites(dir) && ok;
  // Returns 0 only if every picture and the sprite file were written, 1 if any failed, and 2
  // (above) when the data folder is missing.
  return ok ? 0 : 1;
}
