// The cellar.
#include <cairo.h>

#include "common.h"
#include "items.h"
#include "rooms.h"

namespace gen_rooms {
namespace {

// A money box with its lid open and coins heaped inside.
void CoinBox(cairo_t* cr, double w, double h) {
  // Lid first, then the coins over it, then the box front over the coins' lower parts: this order
  // makes the heap look as if it lies inside the open box.
  cairo_move_to(cr, w * 0.1, h * 0.45);
  cairo_line_to(cr, w * 0.2, h * 0.05);
  cairo_line_to(cr, w * 0.8, h * 0.05);
  cairo_line_to(cr, w * 0.9, h * 0.45);
  cairo_close_path(cr);
  Paint(cr, kDarkWood, 0, h * 0.45, 2.0);
  for (int i = 0; i < 7; ++i) {
    // Seven coins run from 0.2w to 0.8w. Their centres cycle through 0.5h, 0.44h and 0.38h by i %
    // 3, so the heap rises and falls. Odd coins are brass and even ones gold.
    const double x = w * (0.2 + 0.1 * i), y = h * (0.5 - 0.06 * (i % 3));
    cairo_arc(cr, x, y, w * 0.07, 0, 2 * kPi);
    Paint(cr, i % 2 ? kBrass : kGold, y - w * 0.07, y + w * 0.07, 1.2);
  }
  RoundedRect(cr, w * 0.05, h * 0.5, w * 0.9, h * 0.48, 6);
  Paint(cr, kWood, h * 0.5, h, 2.0);
  RoundedRect(cr, w * 0.44, h * 0.62, w * 0.12, h * 0.14, 3);
  Paint(cr, kBrass, h * 0.62, h * 0.76, 1.0);
}

// The cat's cushion: the bone-animated cat of the cellar's scene sleeps on it. A faint shadow
// where the cat lies makes a click on the cat hit this layer.
void CatCushion(cairo_t* cr, double w, double h) {
  // At 0.12 alpha the shadow stores about 31 of 255, over the click threshold of 10 noted at
  // kClickShade, yet it stays faint under the cat.
  Ellipse(cr, w * 0.45, h * 0.62, w * 0.36, h * 0.26);
  Set(cr, kInk, 0.12);
  cairo_fill(cr);
  Ellipse(cr, w * 0.48, h * 0.8, w * 0.46, h * 0.16);
  Paint(cr, Rgb{0.55, 0.2, 0.22}, h * 0.64, h * 0.96, 2.5);
  for (double x : {0.1, 0.86}) {  // tassels
    cairo_arc(cr, w * x, h * 0.8, w * 0.025, 0, 2 * kPi);
    Paint(cr, kGold, h * 0.76, h * 0.84, 1.0);
  }
  // The seam runs from just inside one tassel to just inside the other, sagging below them, and is
  // stroked at half alpha.
  cairo_move_to(cr, w * 0.12, h * 0.78);
  cairo_curve_to(cr, w * 0.35, h * 0.86, w * 0.62, h * 0.86, w * 0.84, h * 0.78);
  Set(cr, kGold, 0.5);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void Well(cairo_t* cr, double w, double h) {
  // Posts and crossbeam share one path, so a single Paint shades them together over 0 to 0.6h.
  cairo_rectangle(cr, w * 0.12, h * 0.1, w * 0.06, h * 0.5);
  cairo_rectangle(cr, w * 0.82, h * 0.1, w * 0.06, h * 0.5);
  cairo_rectangle(cr, w * 0.08, h * 0.08, w * 0.84, h * 0.06);
  Paint(cr, kDarkWood, 0, h * 0.6, 2);
  cairo_move_to(cr, w / 2, h * 0.14);
  cairo_line_to(cr, w / 2, h * 0.4);
  Set(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.05, h * 0.5, w * 0.9, h * 0.45);
  Paint(cr, kStone, h * 0.5, h * 0.95, 3);
  // Three rows of five 0.18w x 0.15h bricks fill the base from 0.5h to 0.95h. Odd rows shift by
  // 0.09w, half a brick, to stagger the joints. Only the outlines are stroked, so the base's
  // shading shows through as the stone.
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < 5; ++i) {
      cairo_rectangle(cr, w * (0.05 + 0.18 * i + (row % 2) * 0.09), h * (0.5 + 0.15 * row), w * 0.18, h * 0.15);
    }
  Set(cr, kInk, 0.35);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// A card table on a barrel: three peaks of cards laid face down, one turned up.
void CardBarrel(cairo_t* cr, double w, double h) {
  RoundedRect(cr, w * 0.25, h * 0.35, w * 0.5, h * 0.62, 12);
  Paint(cr, kWood, h * 0.35, h * 0.97, 2.5);
  for (double y : {0.5, 0.85}) {
    cairo_rectangle(cr, w * 0.25, h * y, w * 0.5, h * 0.05);
    Paint(cr, kStone, h * y, h * (y + 0.05), 1.0);
  }
  Ellipse(cr, w / 2, h * 0.3, w * 0.48, h * 0.13);
  Paint(cr, kDarkWood, h * 0.17, h * 0.43, 2.5);
  for (int peak = 0; peak < 3; ++peak)
    for (int i = 0; i < 2; ++i) {
      // The second card of each pair sits 16 px to the right and 0.06h lower, and is painted over
      // the first. Cards are a fixed 18 x 24 px whatever the box size. Only peak 1, i 1, is pale:
      // that is the turned card.
      const double cx = w * (0.22 + 0.28 * peak) + (i ? 8 : -8), cy = h * (0.2 + 0.06 * i);
      RoundedRect(cr, cx - 9, cy - 12, 18, 24, 3);
      Paint(cr, (peak == 1 && i == 1) ? kPale : kDusk, cy - 12, cy + 12, 1.2);
    }
  // This point is that card's centre: peak 1, i 1 gives cx = 0.5w + 8 and cy = 0.26h.
  cairo_arc(cr, w * 0.5 + 8, h * 0.26, 4, 0, 2 * kPi);  // the moon on the turned card
  Set(cr, kGold);
  cairo_fill(cr);
}

// A stone slab on the wall with rune tiles stacked on its shelf.
void RuneSlab(cairo_t* cr, double w, double h) {
  RoundedRect(cr, w * 0.05, h * 0.05, w * 0.9, h * 0.7, 10);
  Paint(cr, kStone, h * 0.05, h * 0.75, 3);
  cairo_rectangle(cr, 0, h * 0.75, w, h * 0.08);
  Paint(cr, kDarkWood, h * 0.75, h * 0.83, 2);
  // The tiles stack as a pyramid. Layer 0 holds four tiles starting at 0.14w. Layer 1 holds three,
  // shifted half a step (0.095w) and raised 0.2h, and is painted later so it overlaps the row
  // below.
  for (int layer = 0; layer < 2; ++layer)
    for (int i = 0; i < 4 - layer; ++i) {
      const double x = w * (0.14 + 0.19 * i + 0.095 * layer), y = h * (0.42 - 0.2 * layer);
      RoundedRect(cr, x, y, w * 0.17, h * 0.3, 4);
      Paint(cr, kPale, y, y + h * 0.3, 1.5);
      cairo_move_to(cr, x + w * 0.085, y + h * 0.06);  // the rune: a stave with two twigs
      cairo_line_to(cr, x + w * 0.085, y + h * 0.24);
      // Twig heights vary per tile, by (i + layer) % 3 times 4 px and by i % 2 times 3 px, so
      // neighbouring tiles show different runes.
      cairo_move_to(cr, x + w * 0.085, y + h * 0.1 + 4 * ((i + layer) % 3));
      cairo_line_to(cr, x + w * 0.13, y + h * 0.16);
      cairo_move_to(cr, x + w * 0.085, y + h * 0.18);
      cairo_line_to(cr, x + w * 0.04, y + h * 0.12 + 3 * (i % 2));
      Set(cr, Rgb{0.55, 0.2, 0.18});
      cairo_set_line_width(cr, 2.5);
      cairo_stroke(cr);
    }
}

// A shelf of three flasks, the chalk sign for them drawn above.
void FlaskShelf(cairo_t* cr, double w, double h) {
  const Rgb liquids[] = {kGold, kGlass, Rgb{0.55, 0.2, 0.18}};
  for (int i = 0; i < 3; ++i) {
    const double cx = w * (0.2 + 0.3 * i);
    cairo_move_to(cr, cx - w * 0.04, h * 0.3);
    cairo_line_to(cr, cx - w * 0.04, h * 0.5);
    cairo_line_to(cr, cx - w * 0.13, h * 0.78);
    cairo_line_to(cr, cx + w * 0.13, h * 0.78);
    cairo_line_to(cr, cx + w * 0.04, h * 0.5);
    cairo_line_to(cr, cx + w * 0.04, h * 0.3);
    cairo_close_path(cr);
    Set(cr, kGlass, 0.35);
    cairo_fill_preserve(cr);
    Set(cr, kPale, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Levels rise 0.08h per flask: 0.7h, 0.62h, 0.54h. The liquid's top corners move in by 0.3 px
    // per pixel above the base, roughly following the flask's slope. At h = 150 the first level is
    // 105, which is 12 px above the base at 117, so each side moves in 3.6 px.
    const double level = h * (0.7 - 0.08 * i);
    cairo_move_to(cr, cx - w * 0.13 + (h * 0.78 - level) * 0.3, level);
    cairo_line_to(cr, cx + w * 0.13 - (h * 0.78 - level) * 0.3, level);
    cairo_line_to(cr, cx + w * 0.12, h * 0.77);
    cairo_line_to(cr, cx - w * 0.12, h * 0.77);
    cairo_close_path(cr);
    Set(cr, liquids[i], 0.85);
    cairo_fill(cr);
    cairo_arc(cr, cx, h * 0.14, w * 0.06, 0, 2 * kPi);  // the chalk circle
    Set(cr, kPale, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, 0, h * 0.78, w, h * 0.1);
  Paint(cr, kDarkWood, h * 0.78, h * 0.88, 2);
}

}  // namespace

Room Cellar() {
  return {
      "cellar",
      [](cairo_t* cr) {
        Indoor(cr, kStone, 560);
        // Ten rows of 96 x 56 bricks reach the floor line at 560. Odd rows shift left 48 px, half
        // a brick. Twelve columns span 1152 px, so even the shifted rows still cover all 1024 px.
        for (int row = 0; row < 10; ++row)
          for (int i = 0; i < 12; ++i) cairo_rectangle(cr, i * 96 - (row % 2) * 48, row * 56, 96, 56);
        Set(cr, kInk, 0.3);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (double x : {180.0, 840.0}) {  // arches
          // With y growing downward, the arc from pi to 2 pi passes over the top at y 180. The
          // sides then drop to the floor line, and the arch is filled as a dark opening.
          cairo_arc(cr, x, 300, 120, kPi, 2 * kPi);
          cairo_line_to(cr, x + 120, 560);
          cairo_line_to(cr, x - 120, 560);
          cairo_close_path(cr);
          Set(cr, kInk, 0.55);
          cairo_fill(cr);
        }
        Vignette(cr, 512, 420);
      },
      {{"rm004_well", "well.png", 400, 330, 240, 260, 20, Well, ""},
       {"rm004_cat", "cat.png", 720, 515, 200, 120, 15, CatCushion, ""},
       {"rm004_bottle", "bottle.png", 170, 520, 60, 110, 5, Bottle, ""},
       {"rm004_coin", "coin.png", 660, 590, 44, 44, 5, Coin, ""},
       {"rm004_coin_box", "coin_box.png", 760, 390, 140, 110, 12, CoinBox, ""},
       {"rm004_stairs", "stairs.png", 30, 380, 200, 200, 30, Stairs, ""},
       {"rm004_cards", "cards.png", 240, 578, 150, 110, 12, CardBarrel, ""},
       {"rm004_runes", "runes.png", 640, 150, 140, 130, 22, RuneSlab, ""},
       {"rm004_flasks", "flasks.png", 260, 170, 130, 150, 22, FlaskShelf, ""},
       // The sleeping cat on its cushion and a drip from the vault ("backgrounds/cellar.lua").
       {"$cellar", "", 0, 0, 1024, 768, 14, nullptr, ""}}};
}

}  // namespace gen_rooms
