// Draws the boot clip "distro/intro.avi" with Cairo and writes it as a Motion JPEG AVI: the
// keeper's beacon on its cliff at night, its beam turning once a loop over a moving sea, the moon
// in the top left, stars twinkling and clouds drifting. 4:3 like the screen, so it fills both the
// boot page and the menu's movie box. Deterministic: the same file on every run.
//
//   gen_boot_clip DATA_FOLDER
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "avi_writer.h"
#include "cairo_picture.h"

namespace {

constexpr int kWidth = 512, kHeight = 384, kFrames = 48, kFps = 12;
constexpr double kHorizon = 250;  // where the sea meets the sky
constexpr double kLampX = 392, kLampY = 118;

const Rgb kNight{0.05, 0.07, 0.17};
const Rgb kDusk{0.17, 0.19, 0.36};
const Rgb kSea{0.08, 0.16, 0.30};
const Rgb kRock{0.09, 0.08, 0.12};
const Rgb kStone{0.55, 0.55, 0.62};
const Rgb kRoof{0.55, 0.2, 0.18};
const Rgb kPale{1.0, 0.95, 0.8};
const Rgb kGold{0.98, 0.8, 0.42};

// t runs from 0 to 1 over the loop; every motion is periodic in it.
void Sky(cairo_t* cr, double t) {
  SetVerticalShade(cr, 0, kHorizon, kNight, kDusk);
  cairo_paint(cr);
  Lcg rnd{7u};
  for (int i = 0; i < 70; ++i) {
    const double x = rnd.Next() * kWidth, y = rnd.Next() * kHorizon * 0.85, phase = rnd.Next();
    const double twinkle = 0.55 + 0.45 * std::sin(2 * kPi * (t * (1 + i % 3) + phase));
    cairo_arc(cr, x, y, 0.6 + (i % 4) * 0.3, 0, 2 * kPi);
    Set(cr, kPale, 0.8 * twinkle);
    cairo_fill(cr);
  }
  Glow(cr, 86, 70, 70, kPale, 0.35);
  cairo_arc(cr, 86, 70, 24, 0, 2 * kPi);
  Set(cr, kPale);
  cairo_fill(cr);
  cairo_arc(cr, 80, 64, 5, 0, 2 * kPi);
  Set(cr, Rgb{0.85, 0.8, 0.7});
  cairo_fill(cr);
  for (int i = 0; i < 3; ++i) {  // clouds drifting right, wrapping round once a loop
    const double x = std::fmod(60 + i * 190 + t * kWidth, kWidth + 200) - 100, y = 150 + i * 30;
    for (int puff = 0; puff < 4; ++puff) {
      Ellipse(cr, x + puff * 26, y + (puff % 2) * 6, 34, 12);
      Set(cr, Mix(kDusk, kPale, 0.25), 0.45);
      cairo_fill(cr);
    }
  }
}

// The sea below the horizon with rows of wave crests sliding left, one wave length a loop.
void Sea(cairo_t* cr, double t) {
  cairo_rectangle(cr, 0, kHorizon, kWidth, kHeight - kHorizon);
  SetVerticalShade(cr, kHorizon, kHeight, Mix(kSea, kPale, 0.12), Mix(kSea, kNight, 0.5));
  cairo_fill(cr);
  for (int row = 0; row < 9; ++row) {
    const double y = kHorizon + 6 + row * row * 1.7 + row * 4, wave = 24 + row * 10;
    const double shift = -t * wave + (row % 2) * wave * 0.5;
    for (double x = shift - wave; x < kWidth + wave; x += wave) {
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + wave * 0.25, y - 1.5 - row * 0.3, x + wave * 0.5, y - 1.5 - row * 0.3, x + wave * 0.7, y);
    }
    Set(cr, Mix(kSea, kPale, 0.45), 0.35 + row * 0.03);
    cairo_set_line_width(cr, 1 + row * 0.15);
    cairo_stroke(cr);
  }
  Glow(cr, 86, kHorizon + 40, 60, kPale, 0.18);  // the moon on the water
}

// The beam turns about the tower: its length on screen follows the cosine of its turn, and the
// lamp flares as it faces the viewer.
void Beam(cairo_t* cr, double t) {
  const double turn = 2 * kPi * t, reach = std::cos(turn) * 420, facing = std::max(0.0, std::sin(turn));
  if (std::fabs(reach) > 8) {
    cairo_move_to(cr, kLampX, kLampY - 5);
    cairo_line_to(cr, kLampX + reach, kLampY - 5 - 34);
    cairo_line_to(cr, kLampX + reach, kLampY - 5 + 34);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(kLampX, 0, kLampX + reach, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, kPale.r, kPale.g, kPale.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, kPale.r, kPale.g, kPale.b, 0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Glow(cr, kLampX + reach * 0.6, kHorizon + 10, 40, kPale, 0.2 * (1 - facing));  // its light on the sea
  }
  Glow(cr, kLampX, kLampY - 5, 30 + 50 * facing, kGold, 0.6 + 0.4 * facing);
}

// The cliff from the right edge down to the sea, the tower on its top.
void CliffAndTower(cairo_t* cr) {
  cairo_move_to(cr, kWidth, 178);
  cairo_curve_to(cr, 440, 176, 350, 190, 330, 230);
  cairo_curve_to(cr, 300, 280, 270, 320, 230, kHeight);
  cairo_line_to(cr, kWidth, kHeight);
  cairo_close_path(cr);
  FillShadedAndOutline(cr, Mix(kRock, kDusk, 0.5), kRock, 176, kHeight, kRock, 1, 0);
  cairo_move_to(cr, 372, 186);
  cairo_line_to(cr, 380, 124);
  cairo_line_to(cr, 404, 124);
  cairo_line_to(cr, 412, 186);
  cairo_close_path(cr);
  FillShadedAndOutline(cr, kStone, Mix(kStone, kRock, 0.6), 124, 186, kRock, 0.9, 1.5);
  cairo_save(cr);  // the tower's red bands
  cairo_move_to(cr, 372, 186);
  cairo_line_to(cr, 380, 124);
  cairo_line_to(cr, 404, 124);
  cairo_line_to(cr, 412, 186);
  cairo_close_path(cr);
  cairo_clip(cr);
  for (double y : {144.0, 164.0}) cairo_rectangle(cr, 360, y, 60, 6);
  Set(cr, kRoof, 0.85);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_rectangle(cr, 381, 108, 22, 16);  // the lamp room
  Set(cr, kGold);
  cairo_fill_preserve(cr);
  Set(cr, kRock);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  cairo_move_to(cr, 377, 108);
  cairo_line_to(cr, kLampX, 96);
  cairo_line_to(cr, 407, 108);
  cairo_close_path(cr);
  FillShadedAndOutline(cr, kRoof, Mix(kRoof, kRock, 0.5), 96, 108, kRock, 0.9, 1.5);
}

struct Clip {
  Picture picture{kWidth, kHeight};
  int drawn = -1;

  void Draw(int frame) {
    cairo_t* cr = picture.cr;
    const double t = double(frame) / kFrames;
    Sky(cr, t);
    Sea(cr, t);
    Beam(cr, t);
    CliffAndTower(cr);
    Glow(cr, kLampX, kLampY - 5, 14, kPale, 0.9);
    cairo_surface_flush(picture.surface);
    drawn = frame;
  }

  uint32_t Pixel(int frame, int x, int y) {
    if (frame != drawn) Draw(frame);
    const auto* row = cairo_image_surface_get_data(picture.surface) + size_t(y) * cairo_image_surface_get_stride(picture.surface);
    return reinterpret_cast<const uint32_t*>(row)[x] | 0xFF000000u;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_boot_clip DATA_FOLDER\n");
    return 2;
  }
  const std::filesystem::path path = std::filesystem::path(argv[1]) / "distro" / "intro.avi";
  std::filesystem::create_directories(path.parent_path());
  Clip clip;
  std::string error;
  const bool ok = aviwriter::WriteAvi(path.string(), kWidth, kHeight, kFrames, kFps, 1, aviwriter::Codec::Mjpeg,
                                      [&clip](int f, int x, int y) { return clip.Pixel(f, x, y); }, &error, 6);
  if (!ok) std::fprintf(stderr, "gen_boot_clip: %s: %s\n", path.c_str(), error.c_str());
  return ok ? 0 : 1;
}
