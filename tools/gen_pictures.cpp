// Draws the demo's pictures: the boot page, the menu backdrop, buttons, panels, bars, check
// boxes, the text caret and the console backdrop as PNG files (the boot clip is
// tools/gen_boot_clip.cpp's). Deterministic: the same files on every run.
//
//   gen_pictures DATA_FOLDER
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pow2_side.h"

namespace {

struct RGBA {
  float r, g, b, a;
};

RGBA Mix(const RGBA& x, const RGBA& y, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, RGBA{0, 0, 0, 0}) {}

  int W() const { return w_; }
  int H() const { return h_; }
  RGBA& At(int x, int y) { return px_[size_t(y) * w_ + x]; }

  // Source-over blend with a coverage factor.
  void Blend(int x, int y, const RGBA& c, float cover) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || cover <= 0.0f) return;
    RGBA& d = At(x, y);
    const float a = c.a * std::min(cover, 1.0f);
    const float outA = a + d.a * (1.0f - a);
    if (outA <= 0.0f) return;
    d.r = (c.r * a + d.r * d.a * (1.0f - a)) / outA;
    d.g = (c.g * a + d.g * d.a * (1.0f - a)) / outA;
    d.b = (c.b * a + d.b * d.a * (1.0f - a)) / outA;
    d.a = outA;
  }

  void VerticalGradient(const RGBA& top, const RGBA& bottom) {
    for (int y = 0; y < h_; ++y) {
      const RGBA c = Mix(top, bottom, float(y) / float(std::max(1, h_ - 1)));
      for (int x = 0; x < w_; ++x) At(x, y) = c;
    }
  }

  // A filled disc (inner radius 0) or ring, edges smoothed over one pixel.
  void Ring(float cx, float cy, float inner, float outer, const RGBA& c) {
    const int x0 = std::max(0, int(cx - outer - 2)), x1 = std::min(w_ - 1, int(cx + outer + 2));
    const int y0 = std::max(0, int(cy - outer - 2)), y1 = std::min(h_ - 1, int(cy + outer + 2));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
        float cover = std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
        if (inner > 0.0f) cover = std::min(cover, std::clamp(d - inner + 0.5f, 0.0f, 1.0f));
        Blend(x, y, c, cover);
      }
  }

  // A rounded rectangle, filled, with an optional border of the given width.
  void RoundRect(float x0, float y0, float x1, float y1, float radius, const RGBA& fill, const RGBA& border,
                 float borderWidth) {
    for (int y = std::max(0, int(y0)); y < std::min(h_, int(std::ceil(y1))); ++y)
      for (int x = std::max(0, int(x0)); x < std::min(w_, int(std::ceil(x1))); ++x) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        const float qx = std::max(std::max(x0 + radius - px, px - (x1 - radius)), 0.0f);
        const float qy = std::max(std::max(y0 + radius - py, py - (y1 - radius)), 0.0f);
        // Distance inside the shape's edge (positive inside).
        float inside;
        if (qx > 0.0f && qy > 0.0f) inside = radius - std::hypot(qx, qy);
        else inside = std::min(std::min(px - x0, x1 - px), std::min(py - y0, y1 - py));
        const float cover = std::clamp(inside + 0.5f, 0.0f, 1.0f);
        if (cover <= 0.0f) continue;
        const bool onBorder = borderWidth > 0.0f && inside < borderWidth;
        Blend(x, y, onBorder ? border : fill, cover);
      }
  }

  // A diamond (square turned 45 degrees) centred at (cx, cy).
  void Diamond(float cx, float cy, float radius, const RGBA& c) {
    for (int y = std::max(0, int(cy - radius - 1)); y <= std::min(h_ - 1, int(cy + radius + 1)); ++y)
      for (int x = std::max(0, int(cx - radius - 1)); x <= std::min(w_ - 1, int(cx + radius + 1)); ++x) {
        const float d = std::fabs(float(x) + 0.5f - cx) + std::fabs(float(y) + 0.5f - cy);
        Blend(x, y, c, std::clamp((radius - d) * 0.7071f + 0.5f, 0.0f, 1.0f));
      }
  }

  // Written at the top left of a canvas of power-of-two sides (textures are powers of two; a
  // picture of other sides is shown as a region of it), the rest transparent; or as it is.
  bool SavePng(const std::string& path, bool pow2Canvas = true) const {
    const int w = pow2Canvas ? Pow2Side(w_) : w_, h = pow2Canvas ? Pow2Side(h_) : h_;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    SDL_FillRect(s, nullptr, 0);
    for (int y = 0; y < h_; ++y) {
      auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch;
      for (int x = 0; x < w_; ++x) {
        const RGBA& c = px_[size_t(y) * w_ + x];
        row[x * 4 + 0] = ToByte(c.r);
        row[x * 4 + 1] = ToByte(c.g);
        row[x * 4 + 2] = ToByte(c.b);
        row[x * 4 + 3] = ToByte(c.a);
      }
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) std::fprintf(stderr, "gen_pictures: cannot write %s: %s\n", path.c_str(), IMG_GetError());
    return ok;
  }

  static uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

 private:
  int w_, h_;
  std::vector<RGBA> px_;
};

const RGBA kGold{0.93f, 0.78f, 0.38f, 1.0f};
const RGBA kNight{0.05f, 0.07f, 0.16f, 1.0f};

bool BootPage(const std::string& path) {
  Canvas c(1024, 768);
  c.VerticalGradient({0.02f, 0.10f, 0.14f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
  c.Ring(512, 360, 150, 162, kGold);
  c.Ring(512, 360, 118, 124, {0.93f, 0.78f, 0.38f, 0.6f});
  c.Diamond(512, 360, 96, {0.10f, 0.45f, 0.50f, 1.0f});
  c.Diamond(512, 360, 60, kGold);
  c.Ring(512, 360, 0, 18, {0.02f, 0.10f, 0.14f, 1.0f});
  // A row of small marks under the emblem.
  for (int i = 0; i < 7; ++i) c.Diamond(512 + (i - 3) * 40.0f, 580, 8, {0.93f, 0.78f, 0.38f, 0.8f});
  // The screen's size at the top left of a power-of-two canvas: the boot page shows the
  // picture's upper 768 rows one pixel per screen pixel.
  return c.SavePng(path);
}

// The sky over two ranges of hills; a taller canvas continues the near hills downwards (the
// main menu's scene uses a 1024 x 1024 picture, the panels the 1024 x 768 one).
bool MenuBackdrop(const std::string& path, int height = 768) {
  Canvas c(1024, height);
  for (int y = 0; y < height; ++y) {
    const RGBA sky = Mix({0.10f, 0.12f, 0.30f, 1.0f}, {0.55f, 0.33f, 0.30f, 1.0f}, float(y) / 767.0f);
    for (int x = 0; x < 1024; ++x) c.At(x, y) = sky;
  }
  c.Ring(800, 170, 0, 60, {1.0f, 0.95f, 0.80f, 1.0f});
  // Two ranges of hills, far and near.
  const RGBA far{0.18f, 0.16f, 0.28f, 1.0f}, near{0.07f, 0.08f, 0.14f, 1.0f};
  for (int x = 0; x < 1024; ++x) {
    const float fx = float(x);
    const float hFar = 520.0f - 60.0f * std::sin(fx * 0.006f) - 25.0f * std::sin(fx * 0.017f + 1.0f);
    const float hNear = 620.0f - 45.0f * std::sin(fx * 0.004f + 2.0f) - 15.0f * std::sin(fx * 0.023f);
    for (int y = 0; y < height; ++y) {
      const float py = float(y) + 0.5f;
      c.Blend(x, y, far, std::clamp(py - hFar, 0.0f, 1.0f));
      c.Blend(x, y, near, std::clamp(py - hNear, 0.0f, 1.0f));
    }
  }
  return c.SavePng(path);
}

bool Button(const std::string& path, const RGBA& fill, const RGBA& rim = kGold, float rimWidth = 3) {
  Canvas c(256, 64);
  c.RoundRect(2, 2, 254, 62, 16, fill, rim, rimWidth);
  return c.SavePng(path);
}

bool Panel(const std::string& path) {
  Canvas c(512, 512);
  c.RoundRect(4, 4, 508, 508, 28, {0.06f, 0.08f, 0.18f, 1.0f}, kGold, 4);
  return c.SavePng(path);
}

bool Bar(const std::string& path, const RGBA& fill) {
  Canvas c(512, 32);
  c.RoundRect(1, 4, 511, 28, 10, fill, {0.0f, 0.0f, 0.0f, 0.9f}, 2);
  return c.SavePng(path);
}

bool Knob(const std::string& path) {
  Canvas c(32, 32);
  c.Ring(16, 16, 0, 14, {0.0f, 0.0f, 0.0f, 0.9f});
  c.Ring(16, 16, 0, 12, kGold);
  return c.SavePng(path);
}

bool Check(const std::string& path, bool checked) {
  Canvas c(32, 32);
  c.RoundRect(2, 2, 30, 30, 6, {0.06f, 0.08f, 0.18f, 1.0f}, kGold, 2);
  if (checked) c.Diamond(16, 16, 9, kGold);
  return c.SavePng(path);
}

bool Plain(const std::string& path, const RGBA& colour) {
  Canvas c(64, 64);
  c.VerticalGradient(colour, colour);
  return c.SavePng(path);
}

// The drop button of choice lists: a gold arrow pointing down on a button face.
bool DropButton(const std::string& path) {
  Canvas c(64, 64);
  c.RoundRect(2, 2, 62, 62, 12, {0.10f, 0.16f, 0.32f, 0.95f}, kGold, 3);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Inside the triangle (20, 24) (44, 24) (32, 42), smoothed over a pixel.
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      const float top = py - 24.0f;
      const float side = (42.0f - py) * (12.0f / 18.0f) - std::fabs(px - 32.0f);
      c.Blend(x, y, kGold, std::clamp(std::min(top, side) + 0.5f, 0.0f, 1.0f));
    }
  return c.SavePng(path);
}

// The journal button: a small calendar page, its day marks in gold.
bool JournalIcon(const std::string& path) {
  Canvas c(64, 64);
  c.RoundRect(4, 8, 60, 60, 8, {0.10f, 0.16f, 0.32f, 0.95f}, kGold, 3);
  c.RoundRect(4, 8, 60, 22, 6, kGold, kGold, 1);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) c.Diamond(15.0f + float(col) * 11.0f, 30.0f + float(row) * 10.0f, 3, kGold);
  return c.SavePng(path);
}

// A cell of the journal's calendar: a rounded face with a thin gold rim.
bool CalendarCell(const std::string& path, const RGBA& fill, const RGBA& rim) {
  Canvas c(64, 64);
  c.RoundRect(3, 3, 61, 61, 10, fill, rim, 2);
  return c.SavePng(path);
}

// The graph's fill, gold fading downwards, and its curve's dot.
bool GraphFill(const std::string& path) {
  Canvas c(16, 64);
  c.VerticalGradient({0.93f, 0.78f, 0.38f, 0.75f}, {0.93f, 0.78f, 0.38f, 0.05f});
  return c.SavePng(path);
}

bool GraphDot(const std::string& path) {
  Canvas c(16, 16);
  c.Ring(8, 8, 0, 7, {1.0f, 0.92f, 0.70f, 1.0f});
  return c.SavePng(path);
}

// Seven-segment glyphs in lantern gold: the digits 0 to 9, a separator, an empty glyph and a
// minus, side by side in one strip; their boundaries go into the number file's "Coords".
constexpr int kGlyphW = 36, kGlyphH = 64, kSeparatorW = 12;
bool DigitStrip(const std::string& path) {
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  Canvas c(512, 64);
  const RGBA glow{0.93f, 0.78f, 0.38f, 0.35f};
  auto segments = [&](float x0, uint8_t bits) {
    const float l = x0 + 7, r = x0 + kGlyphW - 7, t = 6, m = kGlyphH / 2.0f, b = kGlyphH - 6, w = 5;
    const float bars[7][4] = {{l + 2, t - w / 2, r - 2, t + w / 2},  {r - w / 2, t + 2, r + w / 2, m - 2},
                              {r - w / 2, m + 2, r + w / 2, b - 2},  {l + 2, b - w / 2, r - 2, b + w / 2},
                              {l - w / 2, m + 2, l + w / 2, b - 2},  {l - w / 2, t + 2, l + w / 2, m - 2},
                              {l + 2, m - w / 2, r - 2, m + w / 2}};
    for (int i = 0; i < 7; ++i) {
      if (!(bits & (1 << i))) continue;
      const float* q = bars[i];
      c.RoundRect(q[0] - 2, q[1] - 2, q[2] + 2, q[3] + 2, 4, glow, glow, 0);
      c.RoundRect(q[0], q[1], q[2], q[3], 2.5f, kGold, kGold, 0);
    }
  };
  for (int d = 0; d < 10; ++d) segments(float(d * kGlyphW), kSegments[d]);
  const float sx = 10 * kGlyphW;
  c.Ring(sx + kSeparatorW / 2.0f, kGlyphH - 9, 0, 3.5f, kGold);  // the separator: a low dot
  segments(sx + kSeparatorW, 0x40);                              // the minus
  return c.SavePng(path);
}

// A particle picture: white, its alpha falling from the centre. A star adds four thin rays.
bool Particle(const std::string& path, bool star) {
  Canvas c(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float dx = (float(x) + 0.5f - 16.0f) / 16.0f, dy = (float(y) + 0.5f - 16.0f) / 16.0f;
      const float d = std::hypot(dx, dy);
      float a = std::pow(std::clamp(1.0f - d, 0.0f, 1.0f), star ? 3.0f : 1.6f);
      if (star) {
        const float ray = std::max(std::clamp(1.0f - std::fabs(dx) * 8.0f, 0.0f, 1.0f) * (1.0f - std::fabs(dy)),
                                   std::clamp(1.0f - std::fabs(dy) * 8.0f, 0.0f, 1.0f) * (1.0f - std::fabs(dx)));
        a = std::max(a, ray);
      }
      c.At(x, y) = {1.0f, 1.0f, 1.0f, a};
    }
  return c.SavePng(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_pictures DATA_FOLDER\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(root / "distro", ec);
  std::filesystem::create_directories(root / "ui_img", ec);
  auto p = [&](const char* rel) { return (root / rel).string(); };
  bool ok = true;
  ok &= BootPage(p("distro/splash.png"));
  ok &= MenuBackdrop(p("ui_img/menu_bg.png"));
  ok &= MenuBackdrop(p("ui_img/menu_scene.png"), 1024);
  ok &= Button(p("ui_img/button.png"), {0.10f, 0.16f, 0.32f, 0.95f});
  ok &= Button(p("ui_img/button_over.png"), {0.18f, 0.28f, 0.52f, 0.95f});
  ok &= Button(p("ui_img/button_down.png"), {0.06f, 0.10f, 0.22f, 0.95f});
  // A button that cannot be used now: a faint grey face with a thin grey rim, no gold.
  ok &= Button(p("ui_img/button_unavailable.png"), {0.16f, 0.17f, 0.22f, 0.55f}, {0.55f, 0.55f, 0.6f, 0.7f}, 2);
  ok &= Panel(p("ui_img/panel.png"));
  ok &= Bar(p("ui_img/bar_empty.png"), {0.05f, 0.06f, 0.12f, 0.9f});
  ok &= Bar(p("ui_img/bar_full.png"), kGold);
  ok &= Knob(p("ui_img/knob.png"));
  ok &= Check(p("ui_img/check_off.png"), false);
  ok &= Check(p("ui_img/check_on.png"), true);
  ok &= Plain(p("ui_img/blue.png"), {0.08f, 0.12f, 0.35f, 0.85f});
  // The caret and selection mark of editable text boxes, stretched over their place.
  ok &= Plain(p("ui_img/cursor.png"), {0.95f, 0.92f, 0.85f, 0.6f});
  ok &= DropButton(p("ui_img/drop_button.png"));
  // The open list of a drop-down is opaque: nothing below it shows through.
  ok &= Plain(p("ui_img/drop_list.png"), {0.06f, 0.08f, 0.18f, 1.0f});
  // The darkening veil over the whole screen; its sprite's colour sets how dark.
  ok &= Plain(p("ui_img/black_bg.png"), {0.0f, 0.0f, 0.0f, 1.0f});
  // The journal page: its button, calendar cells, graph and drag handle.
  ok &= JournalIcon(p("ui_img/journal.png"));
  ok &= CalendarCell(p("ui_img/cal_even.png"), {0.10f, 0.16f, 0.32f, 0.9f}, {0.93f, 0.78f, 0.38f, 0.35f});
  ok &= CalendarCell(p("ui_img/cal_odd.png"), {0.20f, 0.14f, 0.30f, 0.9f}, {0.93f, 0.78f, 0.38f, 0.35f});
  ok &= CalendarCell(p("ui_img/cal_head.png"), {0.06f, 0.08f, 0.18f, 0.95f}, kGold);
  ok &= CalendarCell(p("ui_img/cal_today.png"), {0.93f, 0.78f, 0.38f, 0.25f}, kGold);
  ok &= GraphFill(p("ui_img/graph_fill.png"));
  ok &= GraphDot(p("ui_img/graph_dot.png"));
  ok &= Button(p("ui_img/handle.png"), {0.18f, 0.14f, 0.10f, 0.95f});
  std::filesystem::create_directories(root / "effects", ec);
  ok &= DigitStrip(p("effects/clicknum.png"));
  // The particle effects' pictures.
  ok &= Particle(p("effects/glow.png"), false);
  ok &= Particle(p("effects/star.png"), true);
  return ok ? 0 : 1;
}
