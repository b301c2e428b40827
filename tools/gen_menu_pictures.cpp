// Draws the pictures of the game's own menus with Cairo: the window icon (written as a C++
// array into the program's sources), the settings switches, the arcade's level tiles, the console
// backdrop, the badges of the minigame kinds and the sprite sets that name them. Deterministic:
// the same files on every run.
//
//   gen_menu_pictures DATA_FOLDER SOURCE_FOLDER
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "cairo_picture.h"

namespace {

const Rgb kNight{0.10, 0.12, 0.24};
const Rgb kDeep{0.05, 0.06, 0.13};
const Rgb kGold{1.00, 0.80, 0.38};
const Rgb kPale{0.95, 0.90, 0.75};

void MenuGlow(cairo_t* cr, double x, double y, double radius, const Rgb& c, double alpha) {
  RadialLight(cr, x, y, radius, c, alpha, 0.4, 0.4);
}

// The lighthouse on its cliff under a glowing lamp, in a box of `s` pixels.
void Beacon(cairo_t* cr, double s, bool lit) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, s);
  cairo_pattern_add_color_stop_rgb(sky, 0, kDeep.r, kDeep.g, kDeep.b);
  cairo_pattern_add_color_stop_rgb(sky, 1, kNight.r, kNight.g, kNight.b);
  RoundedRect(cr, 0, 0, s, s, s * 0.18);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  if (lit) MenuGlow(cr, s * 0.5, s * 0.3, s * 0.45, kGold, 0.9);
  FillPolygon(cr, {{0, s}, {0, s * 0.82}, {s * 0.3, s * 0.74}, {s * 0.7, s * 0.76}, {s, s * 0.86}, {s, s}},
              Rgb{0.16, 0.14, 0.18});
  FillPolygon(cr, {{s * 0.38, s * 0.78}, {s * 0.43, s * 0.36}, {s * 0.57, s * 0.36}, {s * 0.62, s * 0.78}},
              Rgb{0.86, 0.84, 0.80});
  FillPolygon(cr, {{s * 0.40, s * 0.66}, {s * 0.41, s * 0.58}, {s * 0.59, s * 0.58}, {s * 0.60, s * 0.66}},
              Rgb{0.70, 0.22, 0.20});
  FillPolygon(cr, {{s * 0.42, s * 0.50}, {s * 0.425, s * 0.44}, {s * 0.575, s * 0.44}, {s * 0.58, s * 0.50}},
              Rgb{0.70, 0.22, 0.20});
  FillRect(cr, s * 0.44, s * 0.24, s * 0.12, s * 0.12, lit ? kGold : Rgb{0.3, 0.3, 0.35});
  FillPolygon(cr, {{s * 0.41, s * 0.25}, {s * 0.5, s * 0.16}, {s * 0.59, s * 0.25}}, Rgb{0.30, 0.20, 0.22});
}

// The icon as an array of 0xAARRGGBB words (not premultiplied) in a header of the game.
bool WriteIcon(const std::string& sourceFolder) {
  constexpr int kSize = 48;
  Picture p(kSize, kSize);
  Beacon(p.cr, kSize, true);
  cairo_surface_flush(p.surface);
  const unsigned char* data = cairo_image_surface_get_data(p.surface);
  const int stride = cairo_image_surface_get_stride(p.surface);
  const std::string path = sourceFolder + "/game/zav_icon.h";
  std::ofstream out(path);
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  out << "#pragma once\n// The window icon (resource 106): the lit beacon, drawn by tools/gen_menu_pictures.cpp.\n"
         "#include <cstdint>\n\ninline constexpr int kZAVIconSize = "
      << kSize << ";\ninline constexpr uint32_t kZAVIcon106[" << kSize * kSize << "] = {\n";
  for (int y = 0; y < kSize; ++y) {
    out << "   ";
    for (int x = 0; x < kSize; ++x) {
      uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      const uint32_t a = px >> 24;
      auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
      px = (a << 24) | (un((px >> 16) & 255) << 16) | (un((px >> 8) & 255) << 8) | un(px & 255);
      char word[16];
      std::snprintf(word, sizeof(word), " 0x%08X,", px);
      out << word;
      if (x % 8 == 7 && x + 1 < kSize) out << "\n   ";
    }
    out << "\n";
  }
  out << "};\n";
  return bool(out);
}

// A round switch: a dark ring, lit gold when on.
bool Switch(const std::string& path, bool on) {
  Picture p(32, 32);
  cairo_t* cr = p.cr;
  cairo_arc(cr, 16, 16, 13, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.18, 0.16, 0.26);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 2.5);
  cairo_set_source_rgb(cr, kGold.r * 0.8, kGold.g * 0.8, kGold.b * 0.8);
  cairo_stroke(cr);
  if (on) {
    MenuGlow(cr, 16, 16, 12, kGold, 1.0);
    cairo_arc(cr, 16, 16, 6, 0, 2 * kPi);
    cairo_set_source_rgb(cr, kPale.r, kPale.g, kPale.b);
    cairo_fill(cr);
  }
  return p.Save(path);
}

// An arcade level tile: a worn stone lit from the top left, whose smooth face is left free for its
// level number (the widget's text); 1 chosen (gold rim, lit), 2 hovered, 3 resting.
bool LevelTile(const std::string& path, int w, int h, int look) {
  Picture p(w, h);
  cairo_t* cr = p.cr;
  // The stone, worn round at its corners (round enough to leave the whole face smooth).
  RoundedRect(cr, 2, 2, w - 4, h - 4, w * 0.28);
  const double lift = look == 3 ? 0.0 : 0.08;
  cairo_pattern_t* stone = cairo_pattern_create_radial(w * 0.38, h * 0.30, w * 0.05, w * 0.5, h * 0.55, w * 0.62);
  cairo_pattern_add_color_stop_rgb(stone, 0, 0.62 + lift, 0.57 + lift, 0.48 + lift);
  cairo_pattern_add_color_stop_rgb(stone, 1, 0.28 + lift, 0.24 + lift, 0.21 + lift);
  cairo_set_source(cr, stone);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(stone);
  cairo_set_line_width(cr, look == 1 ? 4.0 : 2.0);
  if (look == 1) cairo_set_source_rgb(cr, kGold.r, kGold.g, kGold.b);
  else cairo_set_source_rgb(cr, 0.20, 0.17, 0.15);
  cairo_stroke(cr);
  if (look == 1) MenuGlow(cr, w * 0.5, h * 0.5, w * 0.4, kGold, 0.6);
  return p.Save(path);
}

// The console's backdrop: the night sky darkening downwards.
bool DarkBackdrop(const std::string& path) {
  Picture p(256, 256);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 256);
  cairo_pattern_add_color_stop_rgba(g, 0, kNight.r, kNight.g, kNight.b, 0.9);
  cairo_pattern_add_color_stop_rgba(g, 1, kDeep.r, kDeep.g, kDeep.b, 0.95);
  cairo_rectangle(p.cr, 0, 0, 256, 256);
  cairo_set_source(p.cr, g);
  cairo_fill(p.cr);
  cairo_pattern_destroy(g);
  return p.Save(path);
}

// A badge of a minigame kind: a medallion with a few strokes of the kind's look.
bool Badge(const std::string& path, int kind) {
  Picture p(64, 64);
  cairo_t* cr = p.cr;
  cairo_arc(cr, 32, 32, 29, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.20, 0.18, 0.32);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 3);
  cairo_set_source_rgb(cr, kGold.r, kGold.g, kGold.b);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, kPale.r, kPale.g, kPale.b);
  cairo_set_line_width(cr, 3);
  // Small cards, tiles or dots, turned by the kind's number.
  cairo_translate(cr, 32, 32);
  cairo_rotate(cr, kind * 0.4);
  for (int i = 0; i < 2 + kind % 3; ++i) {
    cairo_rectangle(cr, -14 + i * 8, -10 + i * 3, 12, 16);
    cairo_stroke(cr);
  }
  return p.Save(path);
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen_menu_pictures DATA_FOLDER SOURCE_FOLDER\n");
    return 2;
  }
  const std::string data = argv[1];
  bool ok = WriteIcon(argv[2]);
  ok = Switch(data + "/ui_img/btn_circle_on.png", true) && ok;
  ok = Switch(data + "/ui_img/btn_circle_off.png", false) && ok;
  for (int look = 1; look <= 3; ++look) {
    char name[64];
    std::snprintf(name, sizeof(name), "/ui_img/ui_gjsmall_%03d.png", look);
    ok = LevelTile(data + name, 64, 64, look) && ok;
    std::snprintf(name, sizeof(name), "/ui_img/ui_gjbig_%03d.png", look);
    ok = LevelTile(data + name, 128, 128, look) && ok;
  }
  ok = DarkBackdrop(data + "/ui_img/dark_bg.png") && ok;
  Picture menuIcon(128, 128);
  Beacon(menuIcon.cr, 128, true);
  ok = menuIcon.Save(data + "/img/beacon.png") && ok;
  Picture dark(128, 128);
  Beacon(dark.cr, 128, false);
  ok = dark.Save(data + "/img/beacon_dark.png") && ok;

  // The interface's sprites: the help pages (drawn by tools/gen_story_ui.cpp), the menus' own
  // pictures and the fairy's bubble (drawn by tools/gen_hud_pictures.cpp).
  std::string sprites =
      "-- Sprites of the interface found by name: the help pages' and the menus' pictures.\n"
      "Sprites =\n{\n";
  for (int page = 1; page <= 9; ++page) {
    char line[96];
    std::snprintf(line, sizeof(line),
                  "\t{ Name = \"ui_help_%03d\", ImageFile = \"ui_img/help_%03d.png\", SpriteC = 1 },\n", page, page);
    sprites += line;
  }
  sprites +=
      "\t-- The menus' pictures (drawn by tools/gen_menu_pictures.cpp).\n"
      "\t{ Name = \"btn_circle_on\", ImageFile = \"ui_img/btn_circle_on.png\", SpriteC = 1 },\n"
      "\t{ Name = \"btn_circle_off\", ImageFile = \"ui_img/btn_circle_off.png\", SpriteC = 1 },\n"
      "\t{ Name = \"ui_gjsmall_001\", ImageFile = \"ui_img/ui_gjsmall_001.png\", SpriteC = 1 },\n"
      "\t{ Name = \"ui_gjsmall_002\", ImageFile = \"ui_img/ui_gjsmall_002.png\", SpriteC = 1 },\n"
      "\t{ Name = \"ui_gjsmall_003\", ImageFile = \"ui_img/ui_gjsmall_003.png\", SpriteC = 1 },\n"
      "\t{ Name = \"ui_gjbig_001\", ImageFile = \"ui_img/ui_gjbig_001.png\", SpriteC = 1 },\n"
      "\t{ Name = \"ui_gjbig_002\", ImageFile = \"ui_img/ui_gjbig_002.png\", SpriteC = 1 },\n"
      "\t{ Name = \"ui_gjbig_003\", ImageFile = \"ui_img/ui_gjbig_003.png\", SpriteC = 1 },\n"
      "\t{ Name = \"fairy_bubble\", ImageFile = \"ui_img/fairy_bubble.png\", SpriteC = 1 },\n"
      "}\n";
  ok = WriteText(data + "/ui_img/sprites.lua", sprites) && ok;
  ok = WriteText(data + "/img/sprites.lua",
                 "-- The game's general pictures by name (drawn by tools/gen_menu_pictures.cpp).\n"
                 "Sprites =\n{\n"
                 "\t{ Name = \"beacon\", ImageFile = \"img/beacon.png\", SpriteC = 1 },\n"
                 "\t{ Name = \"beacon_dark\", ImageFile = \"img/beacon_dark.png\", SpriteC = 1 },\n"
                 "}\n") && ok;
  // One badge per minigame folder: the replay list shows it beside the kind's entries.
  const char* folders[] = {"butterfly", "collapse",    "count",     "counterfeit", "combination", "jigsaw",
                           "mahjong",   "partswap",    "pictureswap", "simonsays", "tripeaks"};
  int kind = 0;
  for (const char* folder : folders) {
    const std::string dir = data + "/" + folder;
    ok = Badge(dir + "/badge.png", kind++) && ok;
    ok = WriteText(dir + "/sprites.lua", std::string("-- The ") + folder +
                                             " minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).\n"
                                             "Sprites =\n{\n\t{ Name = \"" + folder + "_badge\", ImageFile = \"" +
                                             folder + "/badge.png\", SpriteC = 1 },\n}\n") &&
         ok;
  }
  return ok ? 0 : 1;
}
