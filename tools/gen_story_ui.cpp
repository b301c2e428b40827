// Draws the pictures of the story pop-ups with Cairo: the dialogue panel and the speakers'
// portraits, the journal and the magic-runes book with their page pictures, the page arrows and
// the close button, the tutorial pop-up and the nine help pages. Night blue and lantern gold,
// as the rest of the interface. Deterministic: the same files on every run.
//
//   gen_story_ui DATA_FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cairo_picture.h"

namespace {

// Writes the story interface's pictures as PNG files under DATA_FOLDER/ui_img/, using a shared
// night blue and gold palette and a set of small scene helpers. Each picture function builds a
// Picture of a fixed power-of-two size, draws on its Cairo context and returns the result of Save.
// DrawAll calls every picture function in turn, and main turns its result into the exit code.
// JournalPicture and HelpPicture draw a common frame, clip to its inside and then run a lambda
// that paints the scene. Most helpers build each coordinate as an offset times a scale from their
// anchor, so one shape serves a portrait and a thumbnail alike.
const Rgb kNavy{0.06, 0.08, 0.18};
const Rgb kGold{0.93, 0.78, 0.38};
const Rgb kInk{0.30, 0.20, 0.12};
const Rgb kWarm{1.0, 0.85, 0.55};

// The interface's panel: night blue with a soft light from the top and a gold rim.
void NightPanel(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
  // One path gets two uses. It is filled with a vertical gradient, from a lighter blue at y down
  // to kNavy at y + h, both at alpha. fill_preserve then keeps the path for the gold rim. The
  // 4-wide rim is centred on the path, so it reaches 2 past the rectangle.
  RoundedRect(cr, x, y, w, h, r);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgba(g, 0, 0.12, 0.15, 0.30, alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, kNavy.r, kNavy.g, kNavy.b, alpha);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  Set(cr, kGold);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

// Scatters count glows around (cx, cy), with the vertical offset squashed to 0.8 so the cloud is
// flat. Each sparkle takes three draws from r: angle, then distance, then size. The same seed
// therefore gives the same picture. Changing that order moves every later sparkle. The distance is
// spread scaled by 0.3 plus 0.7 times a draw.
void Sparkles(cairo_t* cr, uint32_t seed, double cx, double cy, double spread, int count) {
  Lcg r{seed};
  for (int i = 0; i < count; ++i) {
    const double a = r.Next() * 2 * kPi, d = spread * (0.3 + r.Next() * 0.7);
    Glow(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.8, 3 + r.Next() * 5, {1.0, 0.95, 0.7}, 0.9);
  }
}

// The fairy: a glowing figure with four wings; s scales her around her middle.
void DrawFairy(cairo_t* cr, double x, double y, double s) {
  Glow(cr, x, y, 85 * s, kWarm, 0.5);
  // Each wing row is {dx, dy, radius, angle}: two larger upper wings tilted outwards and two
  // smaller lower ones, mirrored left and right. The wings are drawn before the body so that the
  // body covers their roots.
  const double wings[][4] = {{-40, -28, 48, -0.5}, {40, -28, 48, 0.5}, {-30, 16, 32, 0.6}, {30, 16, 32, -0.6}};
  for (const auto& w : wings) {
    cairo_save(cr);
    // A circle traced under translate, rotate and scale becomes a slanted ellipse. Restoring
    // before the fill and stroke keeps the path but drops the transform. Without the restore, the
    // 2 * s outline would be squashed to 0.55 of its width along one axis.
    cairo_translate(cr, x + w[0] * s, y + w[1] * s);
    cairo_rotate(cr, w[3]);
    cairo_scale(cr, 0.55 * s, s);
    cairo_arc(cr, 0, 0, w[2], 0, 2 * kPi);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0.80, 0.92, 1.0, 0.55);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.85);
    cairo_set_line_width(cr, 2 * s);
    cairo_stroke(cr);
  }
  // Body, then head, then hair, each painted over the last, so the top of the body is hidden under
  // the head at y - 30s.
  Ellipse(cr, x, y + 18 * s, 17 * s, 38 * s);
  cairo_set_source_rgb(cr, 0.55, 0.85, 0.60);
  cairo_fill(cr);
  cairo_arc(cr, x, y - 30 * s, 15 * s, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 1.0, 0.90, 0.80);
  cairo_fill(cr);
  // Hair, with a spark on it.
  cairo_arc(cr, x, y - 34 * s, 16 * s, kPi, 2 * kPi);
  // The arc above runs from kPi to 2 * kPi, which in Cairo's downward y passes over the top. The
  // hair is therefore the upper half of a disc, raised 4s above the head's centre.
  cairo_set_source_rgb(cr, 0.95, 0.70, 0.35);
  cairo_fill(cr);
  Glow(cr, x, y - 10 * s, 50 * s, {1.0, 0.97, 0.8}, 0.5);
}

// The keeper's house on its cliff with the tower, lit or dark.
void DrawHouse(cairo_t* cr, double x, double base, double s, bool lit) {
  // base is the ground line. The cliff is drawn first and each later part is laid over it: walls,
  // roof, window, then the tower. The tower is a trapezoid narrowing from 60s wide at its foot (x
  // + 50s to 110s) to 36s at the top (62s to 98s). A 48s wide lantern room caps it at base - 215s.
  FillPolygon(cr, {{x - 160 * s, base}, {x - 120 * s, base - 40 * s}, {x + 140 * s, base - 50 * s}, {x + 180 * s, base}}, {0.18, 0.16, 0.20});
  FillRect(cr, x - 90 * s, base - 100 * s, 100 * s, 60 * s, {0.30, 0.26, 0.30});
  FillPolygon(cr, {{x - 100 * s, base - 100 * s}, {x - 40 * s, base - 140 * s}, {x + 20 * s, base - 100 * s}}, {0.40, 0.18, 0.14});
  FillRect(cr, x - 60 * s, base - 80 * s, 18 * s, 18 * s, {1.0, 0.80, 0.45});
  FillPolygon(cr, {{x + 50 * s, base - 48 * s}, {x + 62 * s, base - 190 * s}, {x + 98 * s, base - 190 * s}, {x + 110 * s, base - 48 * s}}, {0.78, 0.76, 0.72});
  FillRect(cr, x + 56 * s, base - 215 * s, 48 * s, 25 * s, {0.25, 0.22, 0.25});
  if (lit) {
    // The glow and both beams start at the lantern room's middle: x + 80s, and base - 203s, about
    // halfway down its 25s height.
    Glow(cr, x + 80 * s, base - 203 * s, 120 * s, kWarm, 0.85);
    // The beams fade into the night: no hard end where they stop.
    for (int side : {-1, 1}) {
      // side mirrors the beam. Each beam is a triangle from the lantern to a vertical edge 260s
      // away; that edge spans from base - 240s to base - 170s, so it is 70s tall. The fade runs
      // along x, from x0 to x1.
      const double x0 = x + 80 * s, x1 = x0 + side * 260 * s;
      cairo_move_to(cr, x0, base - 203 * s);
      cairo_line_to(cr, x1, base - 240 * s);
      cairo_line_to(cr, x1, base - 170 * s);
      cairo_close_path(cr);
      SetFade(cr, x0, 0, x1, 0, {1.0, 0.90, 0.60}, {{0.0, 1.0}, {0.4, 0.75}, {1.0, 0.0}});
      cairo_fill(cr);
    }
  }
}

// Chest around (x, y), painted in layers. The lid overlaps the body's top by 5s and has larger
// corners. Two bands each run 105s down through both, then come a gold lock plate and a dark
// keyhole.
void DrawChest(cairo_t* cr, double x, double y, double s) {
  RoundedRect(cr, x - 70 * s, y - 20 * s, 140 * s, 70 * s, 6 * s);
  cairo_set_source_rgb(cr, 0.45, 0.28, 0.14);
  cairo_fill(cr);
  RoundedRect(cr, x - 70 * s, y - 55 * s, 140 * s, 40 * s, 18 * s);
  cairo_set_source_rgb(cr, 0.55, 0.34, 0.17);
  cairo_fill(cr);
  for (double bx : {-45.0, 45.0}) FillRect(cr, x + (bx - 6) * s, y - 55 * s, 12 * s, 105 * s, {0.75, 0.62, 0.30});
  FillRect(cr, x - 12 * s, y - 22 * s, 24 * s, 26 * s, kGold);
  cairo_arc(cr, x, y - 11 * s, 4 * s, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.15, 0.10, 0.05);
  cairo_fill(cr);
}

// The outline is 20 arcs of kPi / 10 each, alternating radius r (tooth tops) and 0.78r (gaps).
// cairo_arc joins each arc to the end of the previous one with a straight line, and those joins
// form the tooth flanks. The hub is painted dark, not cut out. For r = 60, teeth reach 60, gaps
// 46.8 and the hub 18.
void DrawGear(cairo_t* cr, double x, double y, double r, const Rgb& c) {
  const int teeth = 10;
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = i * kPi / teeth, a1 = (i + 1) * kPi / teeth;
    const double rr = (i % 2) ? r * 0.78 : r;
    cairo_arc(cr, x, y, rr, a0, a1);
  }
  cairo_close_path(cr);
  Set(cr, c);
  cairo_fill(cr);
  cairo_arc(cr, x, y, r * 0.3, 0, 2 * kPi);
  cairo_set_source_rgba(cr, 0.05, 0.05, 0.1, 1.0);
  cairo_fill(cr);
}

// Key lying along y with its ring on the left. The shaft starts at x - 22s, the ring's right edge
// (-40 + 18), and runs to x + 50s. Two bits hang down 18s and 14s. The ring is stroked on its own,
// then the shaft and both bits share one stroke.
void DrawKey(cairo_t* cr, double x, double y, double s, const Rgb& c) {
  cairo_set_line_width(cr, 8 * s);
  Set(cr, c);
  cairo_arc(cr, x - 40 * s, y, 18 * s, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, x - 22 * s, y);
  cairo_line_to(cr, x + 50 * s, y);
  cairo_move_to(cr, x + 30 * s, y);
  cairo_line_to(cr, x + 30 * s, y + 18 * s);
  cairo_move_to(cr, x + 45 * s, y);
  cairo_line_to(cr, x + 45 * s, y + 14 * s);
  cairo_stroke(cr);
}

// Two quadrilateral pages meet at the spine at x, which sits 10s lower than the outer corners at
// both top and bottom. The right page is a shade darker. Five ink lines per page follow that
// slope, dropping 6s from the outer edge towards the spine, and all ten go out in one stroke.
void DrawBook(cairo_t* cr, double x, double y, double s) {
  FillPolygon(cr, {{x - 80 * s, y - 40 * s}, {x, y - 30 * s}, {x, y + 50 * s}, {x - 80 * s, y + 40 * s}}, {0.95, 0.90, 0.76});
  FillPolygon(cr, {{x + 80 * s, y - 40 * s}, {x, y - 30 * s}, {x, y + 50 * s}, {x + 80 * s, y + 40 * s}}, {0.90, 0.85, 0.70});
  cairo_set_line_width(cr, 2 * s);
  Set(cr, kInk, 0.6);
  for (int i = 0; i < 5; ++i) {
    cairo_move_to(cr, x - 68 * s, y - 22 * s + i * 14 * s);
    cairo_line_to(cr, x - 12 * s, y - 16 * s + i * 14 * s);
    cairo_move_to(cr, x + 12 * s, y - 16 * s + i * 14 * s);
    cairo_line_to(cr, x + 68 * s, y - 22 * s + i * 14 * s);
  }
  cairo_stroke(cr);
}

// A pointing hand as the game's cursor shows it.
void DrawPointer(cairo_t* cr, double x, double y, double s) {
  // The outline starts at the tip (x, y), runs down the left edge and out around the tail notch.
  // It gets a white fill and a 2s black outline.
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x, y + 46 * s);
  cairo_line_to(cr, x + 12 * s, y + 36 * s);
  cairo_line_to(cr, x + 22 * s, y + 56 * s);
  cairo_line_to(cr, x + 30 * s, y + 52 * s);
  cairo_line_to(cr, x + 20 * s, y + 33 * s);
  cairo_line_to(cr, x + 34 * s, y + 33 * s);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 2 * s);
  cairo_stroke(cr);
}

void DrawMagnifier(cairo_t* cr, double x, double y, double r) {
  // Every part scales with r: the line is 0.22r wide, and the handle starts at 0.7r on both axes,
  // close to the ring at 45 degrees (cos 45 is about 0.707), then runs out to 1.7r.
  cairo_set_line_width(cr, r * 0.22);
  Set(cr, kGold);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_move_to(cr, x + r * 0.7, y + r * 0.7);
  cairo_line_to(cr, x + r * 1.7, y + r * 1.7);
  cairo_stroke(cr);
  Glow(cr, x, y, r * 0.9, {0.7, 0.85, 1.0}, 0.5);
}

// ---------------------------------------------------------------- pictures

// Pictures are power-of-two textures; smaller drawings sit at their top left.
// The dialogue's text panel: 640 x 131 at the top left (the panel shows that part), low enough
// to leave the room above it in view.
bool DialoguePanel(const std::string& path) {
  Picture p(1024, 256);
  // Inset by 4 with a 4 wide rim: the panel ends at 636 by 127 and its stroke at 638 by 129,
  // inside the 640 by 131 part that is shown.
  NightPanel(p.cr, 4, 4, 632, 123, 24, 0.94);
  return p.Save(path);
}

bool FairyPortrait(const std::string& path) {
  Picture p(256, 256);
  // Fairy and sparkles share the centre (128, 134). The sparkles go on top so they read over her
  // glow, and seed 11 fixes their layout.
  DrawFairy(p.cr, 128, 134, 1.45);
  Sparkles(p.cr, 11u, 128, 134, 110, 24);
  return p.Save(path);
}

// The keeper as the fairy remembers him: an old man with a lantern, in soft sepia.
bool KeeperPortrait(const std::string& path) {
  Picture p(256, 256);
  cairo_t* cr = p.cr;
  // Translate then scale, so each drawn point p lands at (16 + 0.85p, -10 + 0.85p). The body
  // ellipse centred at y 250 lands at 202.5, and its lower part runs off the 256 picture. The
  // lantern's glow at (190, 238) lands at (177.5, 192.3).
  cairo_translate(cr, 16, -10);
  cairo_scale(cr, 0.85, 0.85);
  Glow(cr, 128, 170, 150, {0.95, 0.80, 0.55}, 0.45);
  // Parts are painted back to front: body, head, beard over the chin, cap over the brow, then eyes
  // on the head at y 116.
  Ellipse(cr, 128, 250, 70, 90);
  cairo_set_source_rgb(cr, 0.32, 0.26, 0.24);
  cairo_fill(cr);
  cairo_arc(cr, 128, 120, 42, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.92, 0.80, 0.66);
  cairo_fill(cr);
  Ellipse(cr, 128, 150, 36, 26);  // beard
  cairo_set_source_rgb(cr, 0.92, 0.92, 0.90);
  cairo_fill(cr);
  Ellipse(cr, 128, 86, 48, 18);  // cap
  cairo_set_source_rgb(cr, 0.20, 0.22, 0.35);
  cairo_fill(cr);
  for (double ex : {112.0, 144.0}) {
    cairo_arc(cr, ex, 116, 4, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 0.2, 0.15, 0.1);
    cairo_fill(cr);
  }
  RoundedRect(cr, 170, 210, 40, 56, 8);  // lantern
  cairo_set_source_rgb(cr, 0.35, 0.30, 0.20);
  cairo_fill(cr);
  Glow(cr, 190, 238, 60, kWarm, 0.9);
  return p.Save(path);
}

// An open book with transparent surroundings, so that clicks beside it fall through.
bool Book(const std::string& path, const Rgb& cover, bool runes) {
  Picture p(1024, 1024);
  cairo_t* cr = p.cr;
  // The cover spans 24 to 1000 across and 20 to 620 down. The ribbon drawn last reaches 638, and
  // the rest of the 1024 square is not painted.
  RoundedRect(cr, 24, 20, 976, 600, 30);
  Set(cr, cover);
  cairo_fill_preserve(cr);
  Set(cr, kGold);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  for (int side : {0, 1}) {
    // Left page 56 to 508, right page 516 to 968, leaving an 8 wide gap over the spine. The top
    // and bottom edges are Bézier curves whose control heights swap between the sides (40 and 70),
    // so the two pages bow as mirror images.
    const double x0 = side ? 516 : 56, x1 = side ? 968 : 508;
    cairo_move_to(cr, x0, 52);
    cairo_curve_to(cr, x0 + 140, side ? 40 : 70, x1 - 140, side ? 70 : 40, x1, 52);
    cairo_line_to(cr, x1, 588);
    cairo_curve_to(cr, x1 - 140, side ? 600 : 570, x0 + 140, side ? 570 : 600, x0, 588);
    cairo_close_path(cr);
    // The gradient runs across each page. It starts with the edge colour at the outer side and
    // brightens to the lightest tone a tenth of the page before the spine. It then drops to the
    // darkest, 0.75 of edge, right at the fold. The offsets swap with side so both pages shade the
    // same way. Rune pages use dimmer paper: 0.78 and 0.88 against 0.86 and 0.96.
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
    const double edge = runes ? 0.78 : 0.86, mid = runes ? 0.88 : 0.96;
    cairo_pattern_add_color_stop_rgb(g, side ? 1 : 0, edge, edge * 0.95, edge * 0.80);
    cairo_pattern_add_color_stop_rgb(g, side ? 0.1 : 0.9, mid, mid * 0.94, mid * 0.80);
    cairo_pattern_add_color_stop_rgb(g, side ? 0 : 1, edge * 0.75, edge * 0.70, edge * 0.58);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  if (runes) {
    // Rune marks along the outer margins.
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 0.42, 0.25, 0.55, 0.8);
    // Seven rows, y = 100 to 496 in steps of 66, at both outer margins. Each mark is a V with a
    // crossing bar whose tilt alternates with the row's parity. All the marks form one path and
    // take one stroke.
    for (int i = 0; i < 7; ++i) {
      for (double x : {80.0, 944.0}) {
        const double y = 100 + i * 66;
        cairo_move_to(cr, x - 10, y - 14);
        cairo_line_to(cr, x, y + 14);
        cairo_line_to(cr, x + 10, y - 14);
        cairo_move_to(cr, x - 10, y + (i % 2 ? 2 : -2));
        cairo_line_to(cr, x + 10, y + (i % 2 ? -4 : 4));
      }
    }
    cairo_stroke(cr);
  }
  // The ribbon.
  FillPolygon(cr, {{524, 40}, {544, 40}, {544, 638}, {534, 624}, {524, 638}}, {0.70, 0.16, 0.16});
  return p.Save(path);
}

bool Arrow(const std::string& path, bool right) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  cairo_arc(cr, 32, 32, 28, 0, 2 * kPi);
  Set(cr, kNavy, 0.9);
  cairo_fill_preserve(cr);
  Set(cr, kGold);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // d mirrors the triangle. For the right arrow the tip is at x 46 and the base at x 24; for the
  // left, the tip is at 18 and the base at 40. The radius of 28 plus half the 3 wide rim stays
  // inside the 64 square.
  const double d = right ? 1 : -1;
  FillPolygon(cr, {{32 + 14 * d, 32}, {32 - 8 * d, 18}, {32 - 8 * d, 46}}, kGold);
  return p.Save(path);
}

bool CloseButton(const std::string& path) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  cairo_arc(cr, 32, 32, 26, 0, 2 * kPi);
  Set(cr, kNavy, 0.95);
  cairo_fill_preserve(cr);
  Set(cr, kGold);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Both strokes of the X run between 22 and 42, well inside the 26 circle, with round caps on the
  // 6 wide line.
  cairo_set_line_width(cr, 6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 22, 22);
  cairo_line_to(cr, 42, 42);
  cairo_move_to(cr, 42, 22);
  cairo_line_to(cr, 22, 42);
  cairo_stroke(cr);
  return p.Save(path);
}

bool TutorialPanel(const std::string& path) {
  Picture p(1024, 256);
  // The dialogue's panel made 152 tall: it ends at 156, plus 2 of rim. A fairy at 0.6 scale sits
  // at its left end.
  NightPanel(p.cr, 4, 4, 632, 152, 22, 0.94);
  DrawFairy(p.cr, 70, 84, 0.6);
  return p.Save(path);
}

// A page picture of the journal: an ink sketch on the page, with a wash of colour.
template <typename Draw>
bool JournalPicture(const std::string& path, Draw draw) {
  Picture p(256, 256);
  cairo_t* cr = p.cr;
  // Scenes are laid out on 320 x 240 units. 320 * 0.8 = 256 and 240 * 1.0666 is just under 256, so
  // the units stretch onto the square texture.
  cairo_scale(cr, 0.8, 1.0666);
  RoundedRect(cr, 6, 6, 308, 228, 10);
  cairo_set_source_rgba(cr, 0.12, 0.14, 0.26, 1.0);
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // The clip meets the inner edge of the 4 wide ink rim, so scenes may paint past their bounds
  // without covering the border. cairo_clip also clears the path, so draw starts with none.
  RoundedRect(cr, 8, 8, 304, 224, 9);
  cairo_clip(cr);
  draw(cr);
  return p.Save(path);
}

// A help page picture: a small scene on a night panel.
template <typename Draw>
bool HelpPicture(const std::string& path, Draw draw) {
  Picture p(512, 256);
  cairo_t* cr = p.cr;
  // A fully opaque panel. The clip at 8 is the inner edge of its 4 wide rim, so scenes stay inside
  // it.
  NightPanel(cr, 4, 4, 504, 248, 20, 1.0);
  RoundedRect(cr, 8, 8, 496, 240, 18);
  cairo_clip(cr);
  draw(cr);
  return p.Save(path);
}

// The bar is 400 wide from x 56, with six 52 wide slots every 64 from x 68. filled from 1 to 3
// puts a key, a gear and a pale oval into the first slots in that order. Their centres are x 94,
// 158 and 222 (68 + 26 + 64i). Values above 3 draw nothing more; 0 or less leaves every slot
// empty.
void InventoryBar(cairo_t* cr, double y, int filled) {
  RoundedRect(cr, 56, y, 400, 64, 14);
  Set(cr, {0.10, 0.13, 0.26});
  cairo_fill_preserve(cr);
  Set(cr, kGold);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (int i = 0; i < 6; ++i) {
    RoundedRect(cr, 68 + i * 64, y + 8, 52, 48, 8);
    cairo_set_source_rgba(cr, 0.2, 0.25, 0.45, 1.0);
    cairo_fill(cr);
  }
  if (filled > 0) DrawKey(cr, 94, y + 32, 0.3, kGold);
  if (filled > 1) DrawGear(cr, 158, y + 32, 18, {0.75, 0.75, 0.8});
  if (filled > 2) {
    Ellipse(cr, 222, y + 32, 14, 18);
    cairo_set_source_rgb(cr, 0.95, 0.88, 0.80);
    cairo_fill(cr);
  }
}

bool DrawAll(const std::string& data) {
  // Each call sits before && ok, so every picture is still drawn after an earlier one failed. ok
  // ends false if any Save returned false.
  const std::string ui = data + "/ui_img/";
  bool ok = DialoguePanel(ui + "dialogue_panel.png");
  ok = FairyPortrait(ui + "portrait_fairy.png") && ok;
  ok = KeeperPortrait(ui + "portrait_keeper.png") && ok;
  ok = Book(ui + "journal_book.png", {0.36, 0.18, 0.12}, false) && ok;
  ok = Book(ui + "journal_runes_book.png", {0.20, 0.12, 0.30}, true) && ok;
  ok = Arrow(ui + "arrow_left.png", false) && ok;
  ok = Arrow(ui + "arrow_right.png", true) && ok;
  ok = CloseButton(ui + "close_button.png") && ok;
  ok = TutorialPanel(ui + "tutorial_panel.png") && ok;

  ok = JournalPicture(ui + "journal_jn001_001.png", [](cairo_t* cr) {
    Glow(cr, 250, 50, 40, {0.9, 0.9, 1.0}, 0.6);
    FillRect(cr, 0, 200, 320, 40, {0.10, 0.20, 0.35});
    // lit is false here, so the tower stands dark beside the moon's glow.
    DrawHouse(cr, 150, 210, 0.8, false);
  }) && ok;
  ok = JournalPicture(ui + "journal_jn001_002.png", [](cairo_t* cr) {
    DrawFairy(cr, 160, 120, 1.1);
    Sparkles(cr, 5u, 160, 120, 110, 18);
  }) && ok;
  ok = JournalPicture(ui + "journal_jn001_003.png", [](cairo_t* cr) {
    // The keeper's notes on the shelf: a written sheet with a sketch of the lantern's lens.
    Glow(cr, 160, 120, 140, kWarm, 0.35);
    FillRect(cr, 0, 196, 320, 16, {0.42, 0.28, 0.16});
    FillRect(cr, 0, 212, 320, 28, {0.24, 0.16, 0.10});
    cairo_save(cr);
    // The sheet is drawn about its own centre under a small -0.06 rotation. save and restore undo
    // that transform afterwards.
    cairo_translate(cr, 160, 118);
    cairo_rotate(cr, -0.06);
    RoundedRect(cr, -90, -80, 180, 160, 6);
    Set(cr, {0.95, 0.90, 0.76});
    cairo_fill(cr);
    Set(cr, kInk);
    cairo_set_line_width(cr, 3);
    // Six written lines, 18 apart, ending alternately at 20 and 4 for a ragged right edge.
    for (int i = 0; i < 6; ++i) {
      cairo_move_to(cr, -74, -58 + i * 18);
      cairo_line_to(cr, i % 2 == 0 ? 20 : 4, -58 + i * 18);
    }
    cairo_stroke(cr);
    cairo_arc(cr, 52, -30, 22, 0, 2 * kPi);
    cairo_stroke(cr);
    // The lens: a glass disc with its shine, a lantern's handle above it.
    cairo_set_source_rgba(cr, 0.55, 0.75, 0.95, 0.6);
    // The lens fill, radius 20, sits inside the 22 ink ring stroked just above. The shine arc from
    // 1.1 to 1.45 kPi lies at its upper left. The handle is the upper half circle of radius 9
    // above the ring.
    cairo_arc(cr, 52, -30, 20, 0, 2 * kPi);
    cairo_fill(cr);
    Set(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_arc(cr, 52, -30, 13, 1.1 * kPi, 1.45 * kPi);
    cairo_stroke(cr);
    cairo_arc(cr, 52, -56, 9, kPi, 2 * kPi);
    cairo_stroke(cr);
    cairo_restore(cr);
  }) && ok;
  ok = JournalPicture(ui + "journal_jn002_001.png", [](cairo_t* cr) {
    DrawGear(cr, 120, 120, 60, {0.75, 0.70, 0.55});
    DrawGear(cr, 215, 95, 38, {0.60, 0.60, 0.68});
    DrawGear(cr, 220, 175, 28, kGold);
  }) && ok;
  ok = JournalPicture(ui + "journal_jn002_002.png", [](cairo_t* cr) {
    // The signal box as the keeper's note sets it: levers up, down, middle; three bells and the
    // small one; the code.
    FillRect(cr, 20, 20, 280, 200, {0.36, 0.26, 0.20});
    // Knob y for each lever slot, which runs from 40 to 150: 50 near the top, 130 near the bottom
    // and 90 in the middle. The colours below follow the same index: green, red, gold.
    const double knobs[] = {50, 130, 90};
    for (int i = 0; i < 3; ++i) {
      RoundedRect(cr, 48 + i * 40, 40, 16, 110, 8);
      cairo_set_source_rgb(cr, 0.45, 0.46, 0.52);
      cairo_fill(cr);
      cairo_arc(cr, 56 + i * 40, knobs[i], 12, 0, 2 * kPi);
      Set(cr, i == 0 ? Rgb{0.35, 0.62, 0.38} : i == 1 ? Rgb{0.75, 0.30, 0.28} : kGold);
      cairo_fill(cr);
    }
    for (int i = 0; i < 4; ++i) {
      // The first three bells are 24 by 40 at x 176, 206 and 236, and the fourth is the small 16
      // by 28 one at 270. Each is a curve from its bottom left, over the top at y 60, to its
      // bottom right, closed along the bottom.
      const double w = i < 3 ? 24 : 16, h = i < 3 ? 40 : 28, x = i < 3 ? 176 + i * 30 : 270;
      cairo_move_to(cr, x, 60 + h);
      cairo_curve_to(cr, x, 60, x + w, 60, x + w, 60 + h);
      cairo_close_path(cr);
      Set(cr, kGold);
      cairo_fill(cr);
    }
    cairo_set_line_width(cr, 4);
    Set(cr, kGold);
    // The code's three symbols sit in one row from y 164 to 190: a triangle, a circle and a cross.
    cairo_move_to(cr, 190, 190);
    cairo_line_to(cr, 204, 164);
    cairo_line_to(cr, 218, 190);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_arc(cr, 244, 177, 13, 0, 2 * kPi);
    cairo_stroke(cr);
    cairo_move_to(cr, 266, 164);
    cairo_line_to(cr, 290, 190);
    cairo_move_to(cr, 290, 164);
    cairo_line_to(cr, 266, 190);
    cairo_stroke(cr);
  }) && ok;
  ok = JournalPicture(ui + "journal_jn005_001.png", [](cairo_t* cr) {
    FillRect(cr, 0, 205, 320, 35, {0.10, 0.20, 0.35});
    DrawHouse(cr, 130, 215, 0.8, true);
  }) && ok;

  ok = HelpPicture(ui + "help_001.png", [](cairo_t* cr) {
    FillRect(cr, 0, 210, 512, 46, {0.10, 0.20, 0.35});
    DrawHouse(cr, 230, 220, 0.9, true);
  }) && ok;
  ok = HelpPicture(ui + "help_002.png", [](cairo_t* cr) {
    Glow(cr, 200, 120, 90, kWarm, 0.5);
    DrawChest(cr, 200, 130, 0.9);
    // The pointer's tip at (240, 120) lands on the chest's front, right of its lock.
    DrawPointer(cr, 240, 120, 1.2);
  }) && ok;
  ok = HelpPicture(ui + "help_003.png", [](cairo_t* cr) {
    DrawKey(cr, 260, 70, 0.7, kGold);
    // The key above the bar and the same key in the first slot, since filled is 1.
    InventoryBar(cr, 160, 1);
  }) && ok;
  ok = HelpPicture(ui + "help_004.png", [](cairo_t* cr) {
    InventoryBar(cr, 170, 2);
    DrawChest(cr, 360, 90, 0.6);
    cairo_set_line_width(cr, 4);
    cairo_set_source_rgba(cr, 1.0, 0.9, 0.6, 0.9);
    // Dashes of 10 on and 8 off trace a path from the bar towards the chest. A zero count
    // afterwards turns dashing off, so the key drawn next is solid.
    cairo_set_dash(cr, (const double[]){10, 8}, 2, 0);
    cairo_move_to(cr, 100, 170);
    cairo_curve_to(cr, 140, 60, 260, 50, 320, 90);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    DrawKey(cr, 300, 90, 0.35, kGold);
  }) && ok;
  ok = HelpPicture(ui + "help_005.png", [](cairo_t* cr) {
    DrawChest(cr, 160, 140, 0.7);
    DrawMagnifier(cr, 330, 110, 50);
  }) && ok;
  ok = HelpPicture(ui + "help_006.png", [](cairo_t* cr) {
    // Tile colour index (i * 3) % 4 gives 0, 3, 2, 1 on each row of four, so each row shows every
    // colour once.
    const Rgb tiles[] = {{0.7, 0.3, 0.3}, {0.3, 0.6, 0.4}, {0.3, 0.4, 0.7}, {0.8, 0.7, 0.3}};
    for (int i = 0; i < 8; ++i) {
      RoundedRect(cr, 110 + (i % 4) * 76, 50 + (i / 4) * 80, 64, 68, 10);
      Set(cr, tiles[(i * 3) % 4]);
      cairo_fill(cr);
    }
  }) && ok;
  ok = HelpPicture(ui + "help_007.png", [](cairo_t* cr) {
    DrawFairy(cr, 256, 120, 1.0);
    Sparkles(cr, 9u, 256, 120, 150, 30);
  }) && ok;
  ok = HelpPicture(ui + "help_008.png", [](cairo_t* cr) {
    Glow(cr, 256, 128, 150, kWarm, 0.3);
    DrawBook(cr, 256, 130, 1.8);
  }) && ok;
  ok = HelpPicture(ui + "help_009.png", [](cairo_t* cr) {
    // Pause: two bars inside a ring, and a check mark for the saved game.
    cairo_set_line_width(cr, 8);
    Set(cr, kGold);
    // The two bars, 165 to 183 and 197 to 215, leave their gap centred on the ring's x of 190.
    cairo_arc(cr, 190, 128, 70, 0, 2 * kPi);
    cairo_stroke(cr);
    FillRect(cr, 165, 93, 18, 70, kGold);
    FillRect(cr, 197, 93, 18, 70, kGold);
    cairo_set_line_width(cr, 14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 300, 130);
    cairo_line_to(cr, 340, 170);
    cairo_line_to(cr, 410, 80);
    cairo_set_source_rgb(cr, 0.55, 0.85, 0.60);
    cairo_stroke(cr);
  }) && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is accepted. The exit code is 2 for wrong usage, 1 if any picture failed,
  // and 0 otherwise.
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_story_ui DATA_FOLDER\n");
    return 2;
  }
  return DrawAll(argv[1]) ? 0 : 1;
}
