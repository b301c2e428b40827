// Draws the game's twelve animated mouse cursors with Cairo and writes them as animated
// cursor files (RIFF "ACON": a header, per-step rates and one 32-bit cursor image per frame),
// "cursors/cursor_01.ani" to "cursors/cursor_12.ani", and the spark picture of the click
// burst, "effects/click_spark.png". Deterministic: the same files on every run.
//
//   gen_cursors DATA_FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Cursor images are 32 by 32 pixels; the width and height go into single bytes of the directory
// entry, so the size must fit in a byte.
constexpr int kSize = 32;
// Pulse divides by kFrames and the magnifier's glint divides by kFrames - 1, so at least two
// frames are needed.
constexpr int kFrames = 8;
// With eight frames, one loop lasts 8 × 7 = 56 jiffies, a little under a second.
constexpr uint32_t kJiffies = 7;  // 60ths of a second per frame
constexpr double kPi = 3.14159265358979323846;

// The alpha a is multiplied by any extra alpha given to Set.
struct Colour {
  double r, g, b, a;
};

// The game's palette: lantern gold on night blue.
constexpr Colour kGold{0.96, 0.78, 0.40, 1.0};
constexpr Colour kPale{1.00, 0.95, 0.80, 1.0};
constexpr Colour kInk{0.14, 0.10, 0.22, 1.0};
constexpr Colour kGlass{0.62, 0.80, 0.92, 0.55};

// The alpha used is c.a × alpha; for example, kGlass at alpha 1 draws at 0.55.
void Set(cairo_t* cr, const Colour& c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha); }

// Fills the current path with a vertical gold gradient and strokes it in ink.
void FillAndOutline(cairo_t* cr, double top, double bottom, double width = 1.6) {
  // The gradient spans the caller's top and bottom in user space, so pass the path's vertical
  // extent: pale at the top, darkened gold at the bottom.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
  cairo_pattern_add_color_stop_rgba(p, 0.0, kPale.r, kPale.g, kPale.b, 1.0);
  cairo_pattern_add_color_stop_rgba(p, 1.0, kGold.r * 0.85, kGold.g * 0.8, kGold.b * 0.7, 1.0);
  cairo_set_source(cr, p);
  // fill_preserve keeps the path for the ink stroke that follows.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  Set(cr, kInk);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// A four-pointed twinkle centred on (x, y).
void Twinkle(cairo_t* cr, double x, double y, double r, double alpha) {
  // Twinkles too small or invisible to show are skipped; the arrow's twinkle never is, since its
  // radius is at least 2.
  if (r <= 0.2 || alpha <= 0.0) return;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_move_to(cr, 0, -r);
  // Control points at 0.15 r pull each edge toward the centre, giving four concave, pointed rays.
  cairo_curve_to(cr, r * 0.15, -r * 0.15, r * 0.15, -r * 0.15, r, 0);
  cairo_curve_to(cr, r * 0.15, r * 0.15, r * 0.15, r * 0.15, 0, r);
  cairo_curve_to(cr, -r * 0.15, r * 0.15, -r * 0.15, r * 0.15, -r, 0);
  cairo_curve_to(cr, -r * 0.15, -r * 0.15, -r * 0.15, -r * 0.15, 0, -r);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1.0, 0.98, 0.85, alpha);
  cairo_fill(cr);
  cairo_restore(cr);
}

// 0 .. 1 .. 0 over the frames.
double Pulse(int frame) { return 0.5 - 0.5 * std::cos(2.0 * kPi * frame / kFrames); }

void DrawArrowPointer(cairo_t* cr, int frame) {
  cairo_move_to(cr, 2, 2);
  cairo_line_to(cr, 2, 24);
  cairo_line_to(cr, 8, 19);
  cairo_line_to(cr, 12, 28);
  cairo_line_to(cr, 16, 26);
  cairo_line_to(cr, 12, 17);
  cairo_line_to(cr, 20, 17);
  cairo_close_path(cr);
  FillAndOutline(cr, 2, 28);
  // Over the loop the radius goes from 2 to 5 and the alpha from 0.4 to 1.
  Twinkle(cr, 22, 8, 2.0 + 3.0 * Pulse(frame), 0.4 + 0.6 * Pulse(frame));
}

void DrawMagnifier(cairo_t* cr, int frame) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The handle is drawn twice: a wide ink line, then a narrower gold one that stops a pixel short,
  // so ink outlines it and caps its end.
  Set(cr, kInk);
  cairo_set_line_width(cr, 6.0);
  cairo_move_to(cr, 19, 19);
  cairo_line_to(cr, 28, 28);
  cairo_stroke(cr);
  Set(cr, kGold);
  cairo_set_line_width(cr, 3.0);
  cairo_move_to(cr, 19, 19);
  cairo_line_to(cr, 27, 27);
  cairo_stroke(cr);
  // The glass is drawn after the handle, so it covers the handle's inner end.
  cairo_arc(cr, 12, 12, 9, 0, 2 * kPi);
  Set(cr, kGlass);
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 3.2);
  // A 3.2-wide ink ring with a 1.6-wide gold ring on top leaves gold edged in ink.
  cairo_stroke_preserve(cr);
  Set(cr, kGold);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  // A glint sweeping over the glass.
  cairo_save(cr);
  // The clip at radius 7.5 lies inside the rim at 9, so the glint stays on the glass.
  cairo_arc(cr, 12, 12, 7.5, 0, 2 * kPi);
  cairo_clip(cr);
  // x runs from 2 at frame 0 to 22 at frame 7, so the glint crosses once and then starts over.
  const double x = 2.0 + 20.0 * frame / (kFrames - 1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_set_line_width(cr, 2.5);
  cairo_move_to(cr, x - 6, 20);
  cairo_line_to(cr, x + 2, 4);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A thick arrow pointing along angle (0 = down), bobbing along its direction.
void DrawDirectionArrow(cairo_t* cr, int frame, double angle) {
  cairo_save(cr);
  // Rotation about the cell centre: angle 0 points down (+y), kPi points up, kPi/2 turns +y toward
  // −x (left) and −kPi/2 toward right, which matches the hot spots in main.
  cairo_translate(cr, 16, 16);
  cairo_rotate(cr, angle);
  // The offset runs from −1 to 1.5 pixels along the arrow's own direction.
  cairo_translate(cr, 0, 2.5 * Pulse(frame) - 1.0);
  cairo_move_to(cr, -5, -13);
  cairo_line_to(cr, 5, -13);
  cairo_line_to(cr, 5, 1);
  cairo_line_to(cr, 11, 1);
  cairo_line_to(cr, 0, 13);
  cairo_line_to(cr, -11, 1);
  cairo_line_to(cr, -5, 1);
  cairo_close_path(cr);
  // The gradient is given in the rotated space, so the pale end is always the tail.
  FillAndOutline(cr, -13, 13);
  cairo_restore(cr);
}

void DrawHand(cairo_t* cr, int frame) {
  // The fingertip rises and falls by up to 2 pixels.
  const double tap = 2.0 * Pulse(frame);
  // Pointing finger, then the palm with its folded fingers.
  cairo_new_path(cr);
  cairo_move_to(cr, 9, 14 + tap);
  cairo_line_to(cr, 9, 4 + tap);
  // The arc from kPi to 0 passes through the top, rounding the fingertip between x = 9 and x = 14.
  cairo_arc(cr, 11.5, 4 + tap, 2.5, kPi, 0);
  // This point has no tap offset, so only the fingertip moves and the finger stretches; at tap 0
  // the tip's top is near the hot spot (11, 2).
  cairo_line_to(cr, 14, 14);
  cairo_curve_to(cr, 16, 12, 19, 12, 20, 14);
  cairo_curve_to(cr, 22, 12.5, 24, 13, 25, 15);
  cairo_curve_to(cr, 27, 14, 29, 15.5, 29, 18);
  cairo_line_to(cr, 29, 23);
  cairo_curve_to(cr, 29, 28, 26, 30, 21, 30);
  cairo_line_to(cr, 14, 30);
  cairo_curve_to(cr, 11, 30, 9, 28, 7, 25);
  cairo_line_to(cr, 3, 19);
  cairo_curve_to(cr, 2, 17, 4, 15, 6, 16);
  cairo_close_path(cr);
  FillAndOutline(cr, 2, 30, 1.5);
  Set(cr, kInk, 0.6);
  cairo_set_line_width(cr, 1.0);
  // These are the creases between the folded fingers.
  cairo_move_to(cr, 19.5, 15);
  cairo_line_to(cr, 19.5, 20);
  cairo_move_to(cr, 24.5, 16);
  cairo_line_to(cr, 24.5, 20);
  cairo_stroke(cr);
}

// An eye dropper with its tip at the bottom left and a drop of the given colour.
void DrawPicker(cairo_t* cr, int frame, const Colour& drop) {
  cairo_save(cr);
  // Local axes are rotated so that +x runs up and to the right from the tip at (3, 29), the
  // picker's hot spot.
  cairo_translate(cr, 3, 29);
  cairo_rotate(cr, -kPi / 4);
  cairo_rectangle(cr, 2, -2.5, 16, 5);
  Set(cr, kGlass);
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  // The drop colour fills part of the glass barrel.
  cairo_rectangle(cr, 3, -1.5, 9, 3);
  Set(cr, drop);
  cairo_fill(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 2, -1.5);
  cairo_line_to(cr, 2, 1.5);
  cairo_close_path(cr);
  Set(cr, kInk);
  cairo_fill(cr);
  // The rectangle and the circle form the bulb as one path, filled and outlined together.
  cairo_rectangle(cr, 18, -4, 4, 8);
  cairo_arc(cr, 25, 0, 4.5, 0, 2 * kPi);
  FillAndOutline(cr, -4.5, 4.5, 1.4);
  cairo_restore(cr);
  // The drop swells and falls.
  const double s = Pulse(frame);
  // The drop's centre falls from y 26 to 29 as its radius grows from 1.2 to 2.5.
  cairo_arc(cr, 4, 26 + 3 * s, 1.2 + 1.3 * s, 0, 2 * kPi);
  Set(cr, drop, 0.5 + 0.5 * s);
  cairo_fill(cr);
}

void DrawTextBubble(cairo_t* cr, int frame) {
  cairo_new_path(cr);
  const double x0 = 3, y0 = 3, x1 = 29, y1 = 21, r = 6;
  // cairo_arc joins each arc to the current point with a straight line, so four corner arcs of
  // radius 6 make the rounded box, with the tail down to (6, 29) between them.
  cairo_arc(cr, x1 - r, y0 + r, r, -kPi / 2, 0);
  cairo_arc(cr, x1 - r, y1 - r, r, 0, kPi / 2);
  cairo_line_to(cr, 12, y1);
  cairo_line_to(cr, 6, 29);
  cairo_line_to(cr, 8, y1);
  cairo_arc(cr, x0 + r, y1 - r, r, kPi / 2, kPi);
  cairo_arc(cr, x0 + r, y0 + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
  FillAndOutline(cr, 3, 29);
  // Three dots lighting up in turn.
  for (int i = 0; i < 3; ++i) {
    // Frames 0–1 light no dots, 2–3 one, 4–5 two and 6–7 all three.
    const bool lit = (frame / 2) % 4 > i;
    cairo_arc(cr, 10 + 6 * i, 12, 1.8, 0, 2 * kPi);
    Set(cr, kInk, lit ? 1.0 : 0.3);
    cairo_fill(cr);
  }
}

// The hot spot is given in pixels of the 32 × 32 image; draw gets a fresh surface and the frame
// index.
struct CursorKind {
  int hotX, hotY;
  std::function<void(cairo_t*, int)> draw;
};

// Little-endian output.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  // Only the low 16 bits of v are written.
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}
// Exactly four characters are copied, so every id must be four long.
void PutId(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// One frame as a cursor file: a directory of one 32-bit image with its hot spot, the pixels
// bottom row first with straight alpha, and an empty AND mask.
std::vector<uint8_t> EncodeCursorImage(cairo_surface_t* surface, int hotX, int hotY) {
  // Flushing makes Cairo's pending drawing visible in the raw pixel data.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // The mask has one bit per pixel, with rows padded to 32 bits: (32 + 31) / 32 × 4 = 4 bytes.
  const uint32_t maskRow = ((kSize + 31) / 32) * 4;
  // 40 header bytes + 4096 pixel bytes + 128 mask bytes = 4264 bytes.
  const uint32_t imageBytes = 40 + kSize * kSize * 4 + maskRow * kSize;
  std::vector<uint8_t> out;
  // The header is reserved 0, type 2 (cursor) and one image.
  Put16(out, 0);
  Put16(out, 2);
  Put16(out, 1);
  out.push_back(kSize);
  out.push_back(kSize);
  // Colour count 0 (no palette) and a reserved byte.
  out.push_back(0);
  out.push_back(0);
  // In a cursor entry, the planes and bit-count fields hold the hot spot.
  Put16(out, static_cast<uint32_t>(hotX));
  Put16(out, static_cast<uint32_t>(hotY));
  Put32(out, imageBytes);
  // The image starts at byte 22: the 6-byte header plus the 16-byte entry.
  Put32(out, 22);
  Put32(out, 40);
  Put32(out, kSize);
  // The bitmap height is doubled because it covers both the colour image and the AND mask.
  Put32(out, kSize * 2);
  Put16(out, 1);
  Put16(out, 32);
  // Compression 0 (none), then the pixel byte count, then four zero fields: resolutions and colour
  // counts.
  Put32(out, 0);
  Put32(out, kSize * kSize * 4);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  // Bitmap rows are stored bottom row first.
  for (int y = kSize - 1; y >= 0; --y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < kSize; ++x) {
      const uint32_t p = row[x];  // premultiplied ARGB
      const uint32_t a = p >> 24;
      // This undoes premultiplication with rounding: for example, c = 64 and a = 128 give (16320 +
      // 64) / 128 = 128. Fully transparent pixels become 0.
      auto straight = [a](uint32_t c) { return a ? std::min<uint32_t>(255u, (c * 255u + a / 2) / a) : 0u; };
      // Bytes are written blue, green, red, alpha.
      out.push_back(static_cast<uint8_t>(straight(p & 0xFF)));
      out.push_back(static_cast<uint8_t>(straight((p >> 8) & 0xFF)));
      out.push_back(static_cast<uint8_t>(straight((p >> 16) & 0xFF)));
      out.push_back(static_cast<uint8_t>(a));
    }
  }
  // The AND mask is all zero; transparency comes from the alpha channel alone.
  out.insert(out.end(), static_cast<size_t>(maskRow) * kSize, 0);
  return out;
}

// RIFF "ACON": "anih" (36 bytes), "rate" (jiffies per step) and the LIST "fram" of icons.
std::vector<uint8_t> EncodeAnimatedCursor(const std::vector<std::vector<uint8_t>>& frames) {
  std::vector<uint8_t> body;
  PutId(body, "ACON");
  PutId(body, "anih");
  // The chunk size and the header's own size field are both 36; frame and step counts are equal
  // because each step shows one frame.
  Put32(body, 36);
  Put32(body, 36);
  Put32(body, static_cast<uint32_t>(frames.size()));
  Put32(body, static_cast<uint32_t>(frames.size()));
  for (int i = 0; i < 4; ++i) Put32(body, 0);  // width, height, bit count, planes: from the icons
  Put32(body, kJiffies);
  Put32(body, 1);  // frames are icons, shown in order
  PutId(body, "rate");
  // The rate chunk holds 4 bytes per step.
  Put32(body, static_cast<uint32_t>(frames.size() * 4));
  for (size_t i = 0; i < frames.size(); ++i) Put32(body, kJiffies);
  std::vector<uint8_t> list;
  PutId(list, "fram");
  for (const auto& f : frames) {
    PutId(list, "icon");
    Put32(list, static_cast<uint32_t>(f.size()));
    list.insert(list.end(), f.begin(), f.end());
    // RIFF chunks are padded to an even length; the pad byte is not counted in the chunk size.
    if (f.size() & 1) list.push_back(0);
  }
  PutId(body, "LIST");
  // The LIST size covers "fram" and every icon chunk, including any pad bytes.
  Put32(body, static_cast<uint32_t>(list.size()));
  body.insert(body.end(), list.begin(), list.end());
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  // The RIFF size counts "ACON" and everything after it, but not the 8-byte RIFF header itself.
  Put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // This fails on a failed open, a short write or a failed close; fclose runs even after a short
  // write.
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The soft spark of the click burst: a glowing dot with four rays.
bool WriteSpark(const std::filesystem::path& path) {
  const int size = 32;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  // The gradient goes from near-white at the centre, through 0.6-alpha gold at 35%, to transparent
  // at radius 15; painting covers the whole surface.
  cairo_pattern_t* glow = cairo_pattern_create_radial(16, 16, 0, 16, 16, 15);
  cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.97, 0.85, 1.0);
  cairo_pattern_add_color_stop_rgba(glow, 0.35, kGold.r, kGold.g, kGold.b, 0.6);
  cairo_pattern_add_color_stop_rgba(glow, 1.0, kGold.r, kGold.g, kGold.b, 0.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  Twinkle(cr, 16, 16, 14, 0.9);
  // The context is released before the PNG is written; the surface stays alive until after.
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(s, path.string().c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is required; a usage error exits with 2, and a write failure exits with
  // 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_cursors DATA_FOLDER\n");
    return 2;
  }
  const std::filesystem::path root(argv[1]);
  // Without an error_code argument, create_directories throws if it fails.
  std::filesystem::create_directories(root / "cursors");
  std::filesystem::create_directories(root / "effects");
  const Colour red{0.86, 0.25, 0.22, 1.0}, green{0.35, 0.72, 0.38, 1.0}, blue{0.30, 0.50, 0.90, 1.0},
      amber{0.95, 0.62, 0.15, 1.0};
  // In kind order: normal, magnify, down, hand, up, left, right, four colour pickers, text bubble.
  const std::vector<CursorKind> kinds = {
      {2, 2, DrawArrowPointer},
      {12, 12, DrawMagnifier},
      {16, 29, [](cairo_t* cr, int f) { DrawDirectionArrow(cr, f, 0.0); }},
      {11, 2, DrawHand},
      {16, 2, [](cairo_t* cr, int f) { DrawDirectionArrow(cr, f, kPi); }},
      {2, 16, [](cairo_t* cr, int f) { DrawDirectionArrow(cr, f, kPi / 2); }},
      {29, 16, [](cairo_t* cr, int f) { DrawDirectionArrow(cr, f, -kPi / 2); }},
      {3, 29, [red](cairo_t* cr, int f) { DrawPicker(cr, f, red); }},
      {3, 29, [green](cairo_t* cr, int f) { DrawPicker(cr, f, green); }},
      {3, 29, [blue](cairo_t* cr, int f) { DrawPicker(cr, f, blue); }},
      {3, 29, [amber](cairo_t* cr, int f) { DrawPicker(cr, f, amber); }},
      {6, 28, DrawTextBubble},
  };
  // The index sets the file number: kind k is written as cursor_(k+1), zero-padded to two digits,
  // so the list order above fixes the names.
  for (size_t k = 0; k < kinds.size(); ++k) {
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < kFrames; ++f) {
      // Each frame draws on a new, fully transparent surface, so nothing carries over between
      // frames.
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
      cairo_t* cr = cairo_create(s);
      kinds[k].draw(cr, f);
      cairo_destroy(cr);
      frames.push_back(EncodeCursorImage(s, kinds[k].hotX, kinds[k].hotY));
      cairo_surface_destroy(s);
    }
    char name[32];
    std::snprintf(name, sizeof(name), "cursor_%.2d.ani", static_cast<int>(k) + 1);
    // The run stops at the first failed write; files already written stay in place.
    if (!WriteFile(root / "cursors" / name, EncodeAnimatedCursor(frames))) {
      std::fprintf(stderr, "gen_cursors: cannot write %s\n", name);
      return 1;
    }
  }
  if (!WriteSpark(root / "effects" / "click_spark.png")) {
    std::fprintf(stderr, "gen_cursors: cannot write the spark\n");
    return 1;
  }
  return 0;
}
