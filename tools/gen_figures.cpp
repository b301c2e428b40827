// Draws the bone pictures of the demo's animated figures with Cairo: the sleeping cat (body,
// head, ears, a tail of six pieces) and the hanging lantern (chain, lantern). Each picture is
// drawn upright: a bone runs from the middle of its bottom edge to the middle of its top edge.
// Deterministic: the same files on every run.
//
//   gen_figures DATA_FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Colour {
  double r, g, b, a;
};

const Colour kFur{0.46, 0.41, 0.42, 1.0};
const Colour kFurDark{0.29, 0.26, 0.30, 1.0};
const Colour kFurLight{0.70, 0.64, 0.60, 1.0};
const Colour kLine{0.12, 0.11, 0.15, 1.0};
const Colour kNose{0.80, 0.52, 0.55, 1.0};
const Colour kGold{0.93, 0.78, 0.38, 1.0};
const Colour kIron{0.20, 0.20, 0.24, 1.0};

void Set(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * M_PI);
  cairo_restore(cr);
}

// Fills the current path and strokes its outline.
void FillOutlined(cairo_t* cr, const Colour& fill, double width) {
  Set(cr, fill);
  cairo_fill_preserve(cr);
  Set(cr, kLine);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

bool Save(cairo_surface_t* s, const std::string& path) {
  cairo_surface_flush(s);
  const bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  if (!ok) std::fprintf(stderr, "gen_figures: cannot write %s\n", path.c_str());
  cairo_surface_destroy(s);
  return ok;
}

// Draws at the given scale onto a picture of (w, h) x scale pixels.
template <typename Draw>
bool Picture(const std::string& path, int w, int h, double scale, Draw draw) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w * scale), int(h * scale));
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, scale, scale);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  draw(cr);
  cairo_destroy(cr);
  return Save(s, path);
}

// A loaf-shaped lying body seen from the side, head end to the left: 256 x 128 units.
void CatBody(cairo_t* cr) {
  // Back leg curled at the rump.
  Ellipse(cr, 188, 92, 52, 30);
  FillOutlined(cr, kFur, 3);
  // The torso.
  cairo_move_to(cr, 22, 118);
  cairo_curve_to(cr, 8, 90, 30, 34, 104, 30);
  cairo_curve_to(cr, 170, 24, 236, 46, 240, 92);
  cairo_curve_to(cr, 242, 112, 228, 122, 206, 122);
  cairo_line_to(cr, 40, 122);
  cairo_close_path(cr);
  FillOutlined(cr, kFur, 3);
  // Tabby stripes over the back.
  Set(cr, kFurDark);
  cairo_set_line_width(cr, 7);
  for (int i = 0; i < 5; ++i) {
    const double x = 82 + i * 30;
    cairo_move_to(cr, x, 34 + (i == 0 ? 4 : 0));
    cairo_curve_to(cr, x + 8, 48, x + 4, 58, x + 12, 68);
    cairo_stroke(cr);
  }
  // Light belly and front paws tucked under.
  Ellipse(cr, 100, 112, 62, 10);
  Set(cr, kFurLight);
  cairo_fill(cr);
  Ellipse(cr, 36, 116, 20, 9);
  FillOutlined(cr, kFurLight, 2.5);
  Ellipse(cr, 62, 118, 18, 8);
  FillOutlined(cr, kFurLight, 2.5);
}

// A round head in profile facing left, eyes closed: 128 x 128 units, the neck at the bottom middle.
void CatHead(cairo_t* cr) {
  Ellipse(cr, 66, 76, 46, 42);
  FillOutlined(cr, kFur, 3);
  // Stripes on the brow.
  Set(cr, kFurDark);
  cairo_set_line_width(cr, 5);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 60 + i * 12, 38);
    cairo_line_to(cr, 58 + i * 12, 52);
    cairo_stroke(cr);
  }
  // Muzzle, nose and the closed eye.
  Ellipse(cr, 38, 94, 24, 16);
  Set(cr, kFurLight);
  cairo_fill(cr);
  cairo_move_to(cr, 18, 84);
  cairo_line_to(cr, 28, 84);
  cairo_line_to(cr, 23, 91);
  cairo_close_path(cr);
  Set(cr, kNose);
  cairo_fill(cr);
  Set(cr, kLine);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, 38, 66);
  cairo_curve_to(cr, 44, 73, 54, 73, 60, 66);
  cairo_stroke(cr);
  // Whiskers.
  cairo_set_line_width(cr, 1.5);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 30, 96 + i * 4);
    cairo_line_to(cr, 6, 92 + i * 9);
    cairo_stroke(cr);
  }
}

// One pointed ear: 32 x 64 units, its base at the bottom middle.
void CatEar(cairo_t* cr) {
  cairo_move_to(cr, 4, 62);
  cairo_curve_to(cr, 6, 40, 12, 20, 16, 6);
  cairo_curve_to(cr, 20, 20, 26, 40, 28, 62);
  cairo_close_path(cr);
  FillOutlined(cr, kFur, 2.5);
  cairo_move_to(cr, 10, 60);
  cairo_curve_to(cr, 12, 44, 14, 32, 16, 22);
  cairo_curve_to(cr, 18, 32, 20, 44, 22, 60);
  cairo_close_path(cr);
  Set(cr, kNose);
  cairo_fill(cr);
}

// The tail is a chain of kTailPieces pieces, each 32 units long, tapering from the body to the
// tip. Piece i runs from the middle of its picture's bottom edge up to the centre of its round
// top end, so the next piece turns about that centre and the joint stays round. Each piece has
// two pictures: its fur, and below every piece of fur a dark copy a little wider, so that the
// whole tail gets one outline.
constexpr int kTailPieces = 6;
constexpr double kTailPiece = 32;

double TailRadius(int joint) { return 11.0 - 5.0 * joint / kTailPieces; }

// A piece's shape in a 32 x 64 picture: its round top end, the taper and the round lower end
// (cut off by the bottom edge, where the piece before it lies over the joint).
void TailPiecePath(cairo_t* cr, int i) {
  const double rb = TailRadius(i), rt = TailRadius(i + 1), top = 64 - kTailPiece;
  cairo_new_sub_path(cr);
  cairo_arc(cr, 16, top, rt, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 16, 64, rb, 0, 2 * M_PI);
  cairo_move_to(cr, 16 - rb, 64);
  cairo_line_to(cr, 16 - rt, top);
  cairo_line_to(cr, 16 + rt, top);
  cairo_line_to(cr, 16 + rb, 64);
  cairo_close_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void CatTailFur(cairo_t* cr, int i) {
  TailPiecePath(cr, i);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  Set(cr, kFur);
  cairo_fill(cr);
  Set(cr, kFurDark);
  if (i == kTailPieces - 1) {
    Ellipse(cr, 16, 64 - kTailPiece, 14, 16);  // the dark tip
  } else {
    cairo_move_to(cr, 2, 46);  // a tabby stripe across the piece
    cairo_curve_to(cr, 10, 42, 22, 40, 30, 44);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

void CatTailInk(cairo_t* cr, int i) {
  TailPiecePath(cr, i);
  Set(cr, kLine);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

// An iron chain: 16 x 256.
void Chain(cairo_t* cr) {
  Set(cr, kIron);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 16; ++i) {
    Ellipse(cr, 8, 8 + i * 16, 4.5 - (i % 2) * 2.0, 7.5);
    cairo_stroke(cr);
  }
}

// A lit lantern hanging from its ring: 64 x 128, the ring at the bottom (the bone points down).
void Lantern(cairo_t* cr) {
  // Drawn the right way up, then turned over: the bone runs from the ring downwards.
  cairo_translate(cr, 64, 128);
  cairo_rotate(cr, M_PI);
  cairo_pattern_t* glow = cairo_pattern_create_radial(32, 72, 4, 32, 72, 32);
  cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.95, 0.70, 1.0);
  cairo_pattern_add_color_stop_rgba(glow, 1.0, kGold.r, kGold.g * 0.8, kGold.b * 0.5, 1.0);
  cairo_rectangle(cr, 14, 38, 36, 64);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  Set(cr, kIron);
  cairo_set_line_width(cr, 4);
  cairo_rectangle(cr, 14, 38, 36, 64);
  cairo_stroke(cr);
  cairo_move_to(cr, 32, 38);
  cairo_line_to(cr, 32, 102);
  cairo_stroke(cr);
  // Roof, base and ring.
  cairo_move_to(cr, 8, 40);
  cairo_line_to(cr, 32, 18);
  cairo_line_to(cr, 56, 40);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_rectangle(cr, 10, 100, 44, 10);
  cairo_fill(cr);
  cairo_set_line_width(cr, 3);
  Ellipse(cr, 32, 10, 7, 7);
  cairo_stroke(cr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_figures DATA_FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(root / "bganim" / "cat", ec);
  std::filesystem::create_directories(root / "bganim" / "lantern", ec);
  auto p = [&](const char* rel) { return (root / rel).string(); };
  bool ok = true;
  // The cat is drawn at twice its size and shown at half: 128 x 64 for the body.
  ok &= Picture(p("bganim/cat/body.png"), 256, 128, 0.5, CatBody);
  ok &= Picture(p("bganim/cat/head.png"), 128, 128, 0.5, CatHead);
  ok &= Picture(p("bganim/cat/ear.png"), 32, 64, 0.5, CatEar);
  for (int i = 0; i < kTailPieces; ++i) {
    const std::string piece = "bganim/cat/tail_" + std::to_string(i + 1);
    ok &= Picture(p((piece + ".png").c_str()), 32, 64, 0.5, [i](cairo_t* cr) { CatTailFur(cr, i); });
    ok &= Picture(p((piece + "_ink.png").c_str()), 32, 64, 0.5, [i](cairo_t* cr) { CatTailInk(cr, i); });
  }
  ok &= Picture(p("bganim/lantern/chain.png"), 16, 256, 1.0, Chain);
  ok &= Picture(p("bganim/lantern/lantern.png"), 64, 128, 1.0, Lantern);
  return ok ? 0 : 1;
}
