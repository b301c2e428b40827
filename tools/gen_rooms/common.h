#pragma once
// What every file of gen_rooms draws with: the palette, the painting helpers, the rooms' shared
// backgrounds and the tables a room, a close-up and a widget picture are written from.
#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cairo_picture.h"

namespace gen_rooms {

namespace fs = std::filesystem;

// One palette: night blues, lantern gold, warm wood, cold stone.
inline constexpr Rgb kNight{0.07, 0.08, 0.17};
inline constexpr Rgb kDusk{0.17, 0.19, 0.33};
inline constexpr Rgb kGold{0.96, 0.78, 0.40};
inline constexpr Rgb kPale{1.00, 0.95, 0.80};
inline constexpr Rgb kInk{0.10, 0.07, 0.15};
inline constexpr Rgb kWood{0.45, 0.29, 0.17};
inline constexpr Rgb kDarkWood{0.27, 0.17, 0.11};
inline constexpr Rgb kStone{0.40, 0.42, 0.50};
inline constexpr Rgb kBrass{0.80, 0.62, 0.28};
inline constexpr Rgb kGlass{0.62, 0.80, 0.92};
inline constexpr Rgb kLeaf{0.20, 0.38, 0.30};
inline constexpr Rgb kSea{0.12, 0.22, 0.38};

// The alpha of a shade that is barely seen but takes clicks (a room item is hit where its alpha
// is above 10 of 255).
inline constexpr double kClickShade = 0.1;

// Fills the path with a vertical gradient from a lit to a shaded tone and outlines it.
void Paint(cairo_t* cr, const Rgb& c, double top, double bottom, double line = 2.0);

// The open parts of an object that a player takes for the object (a wheel's hole, the gaps
// between a gate's bars) are filled with a faint shade: just enough alpha for the alpha mask
// that decides which clicks hit, hardly enough to be seen.
void HitShade(cairo_t* cr);

// An object drawn in a w x h box.
using Draw = std::function<void(cairo_t*, double w, double h)>;

struct Layer {
  std::string name;  // layer name: an item "StringID", or "#" + decoration name
  std::string file;  // picture below rooms/<room>/
  int x, y, w, h, layerId;
  Draw draw;
  std::string blend;
};

struct Room {
  std::string name;
  std::function<void(cairo_t*)> background;
  std::vector<Layer> layers;
};

// The close-ups: small rooms of their own opened over a room. The first layer is the panel the
// close-up shows (its rectangle is outlined when it opens), the others lie on it.
struct CloseUp {
  std::string name;
  std::vector<Layer> layers;
};

// A picture a minigame's widget shows, stretched over its power-of-two canvas.
struct WidgetPicture {
  std::string file;  // below minigames/combination/
  int w, h;
  Draw draw;
};

// Backgrounds: a scatter of stars, a night window, a room's wall and floor, the lamp's glow and
// the darkened corners.
void Stars(cairo_t* cr, double x0, double y0, double x1, double y1, int count, unsigned seed);
void Window(cairo_t* cr, double x, double y, double w, double h);
void Indoor(cairo_t* cr, const Rgb& wall, double floorY);
void Vignette(cairo_t* cr, double lx, double ly);

// Textures are powers of two: the drawing takes the top-left w x h of a larger canvas, which
// the room file's rectangle shows unscaled.
cairo_surface_t* DrawPicture(int w, int h, const Draw& draw);

}  // namespace gen_rooms
