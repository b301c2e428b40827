// The tower's lamp room.
#include <cairo.h>

#include "common.h"
#include "items.h"
#include "rooms.h"

namespace gen_rooms {
namespace {

// The open trapdoor to the attic, a wooden ladder leaning up into its dark square.
void AtticLadder(cairo_t* cr, double w, double h) {
  // The ladder's faint shadow on the wall: a click between its rungs climbs it too.
  cairo_move_to(cr, w * 0.22, h * 0.1);
  cairo_line_to(cr, w * 0.78, h * 0.1);
  cairo_line_to(cr, w * 0.9, h * 0.99);
  cairo_line_to(cr, w * 0.1, h * 0.99);
  cairo_close_path(cr);
  Set(cr, kInk, kClickShade);
  cairo_fill(cr);
  cairo_rectangle(cr, w * 0.05, h * 0.01, w * 0.9, h * 0.12);  // the hatch's frame
  Paint(cr, kDarkWood, 0, h * 0.13, 2.5);
  cairo_rectangle(cr, w * 0.14, h * 0.03, w * 0.72, h * 0.08);  // the dark attic above
  Set(cr, kInk);
  cairo_fill(cr);
  SoftGlow(cr, w * 0.5, h * 0.07, w * 0.3, kGold, 0.35);
  for (double x : {0.22, 0.7}) {  // the rails
    cairo_move_to(cr, w * x, h * 0.08);
    cairo_line_to(cr, w * (x + 0.08), h * 0.08);
    cairo_line_to(cr, w * (x + 0.12 + (x > 0.5 ? 0.08 : -0.08)), h * 0.99);
    cairo_line_to(cr, w * (x + 0.04 + (x > 0.5 ? 0.08 : -0.08)), h * 0.99);
    cairo_close_path(cr);
    Paint(cr, kWood, h * 0.08, h, 2);
  }
  for (int i = 0; i < 7; ++i) {  // the rungs, wider toward the floor
    const double y = h * (0.18 + 0.12 * i);
    const double spread = 0.02 + 0.012 * i;
    cairo_rectangle(cr, w * (0.26 - spread), y, w * (0.48 + 2 * spread), h * 0.03);
    Paint(cr, kWood, y, y + h * 0.03, 1.5);
  }
}

void Harp(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.2, h * 0.95);
  cairo_line_to(cr, w * 0.2, h * 0.15);
  cairo_curve_to(cr, w * 0.45, h * 0.0, w * 0.7, h * 0.3, w * 0.85, h * 0.2);
  cairo_line_to(cr, w * 0.3, h * 0.95);
  cairo_close_path(cr);
  // A faint shade inside the frame: a click between the strings plays the harp too.
  Set(cr, kInk, kClickShade);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 10);
  Set(cr, kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 6);
  Set(cr, kBrass);
  cairo_stroke(cr);
  for (int i = 1; i < 6; ++i) {
    const double x = w * (0.2 + 0.1 * i);
    cairo_move_to(cr, x, h * (0.12 + 0.02 * i));
    cairo_line_to(cr, x, h * (0.95 - 0.13 * i));
  }
  Set(cr, kPale, 0.9);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

void MusicBox(cairo_t* cr, double w, double h) {
  RoundedRect(cr, w * 0.08, h * 0.45, w * 0.84, h * 0.5, 6);
  Paint(cr, kWood, h * 0.45, h * 0.95, 3);
  cairo_move_to(cr, w * 0.08, h * 0.45);
  cairo_line_to(cr, w * 0.2, h * 0.1);
  cairo_line_to(cr, w * 0.96, h * 0.1);
  cairo_line_to(cr, w * 0.92, h * 0.45);
  cairo_close_path(cr);
  Paint(cr, kDarkWood, h * 0.1, h * 0.45, 3);
  // The little dancer on her pin.
  cairo_arc(cr, w / 2, h * 0.22, w * 0.04, 0, 2 * kPi);
  cairo_move_to(cr, w * 0.42, h * 0.42);
  cairo_line_to(cr, w / 2, h * 0.26);
  cairo_line_to(cr, w * 0.58, h * 0.42);
  cairo_close_path(cr);
  Paint(cr, kPale, h * 0.18, h * 0.42, 1.5);
}

void Beacon(cairo_t* cr, double w, double h) {
  cairo_move_to(cr, w * 0.2, h * 0.35);
  cairo_line_to(cr, w / 2, h * 0.05);
  cairo_line_to(cr, w * 0.8, h * 0.35);
  cairo_close_path(cr);
  Paint(cr, Rgb{0.55, 0.2, 0.18}, 0, h * 0.35, 3);
  cairo_rectangle(cr, w * 0.27, h * 0.35, w * 0.46, h * 0.35);
  Set(cr, kGlass, 0.35);
  cairo_fill_preserve(cr);
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  for (double x : {0.42, 0.58}) {
    cairo_move_to(cr, w * x, h * 0.35);
    cairo_line_to(cr, w * x, h * 0.7);
  }
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.15, h * 0.7, w * 0.7, h * 0.25);
  Paint(cr, kStone, h * 0.7, h * 0.95, 3);
}

// The beacon burning again: the lamp glows in its glass and beams reach out to the sea.
void BeaconLit(cairo_t* cr, double w, double h) {
  SoftGlow(cr, w / 2, h * 0.52, w * 0.5, kGold, 0.55);
  for (double side : {-1.0, 1.0}) {  // the beams
    cairo_move_to(cr, w / 2, h * 0.52);
    cairo_line_to(cr, w / 2 + side * w * 0.5, h * 0.38);
    cairo_line_to(cr, w / 2 + side * w * 0.5, h * 0.62);
    cairo_close_path(cr);
    Set(cr, kPale, 0.35);
    cairo_fill(cr);
  }
  Beacon(cr, w, h);
  cairo_rectangle(cr, w * 0.27, h * 0.35, w * 0.46, h * 0.35);  // the lit glass over the dark one
  cairo_pattern_t* light = cairo_pattern_create_radial(w / 2, h * 0.52, 4, w / 2, h * 0.52, w * 0.3);
  cairo_pattern_add_color_stop_rgba(light, 0, kPale.r, kPale.g, kPale.b, 1.0);
  cairo_pattern_add_color_stop_rgba(light, 1, kGold.r, kGold.g, kGold.b, 0.75);
  cairo_set_source(cr, light);
  cairo_fill(cr);
  cairo_pattern_destroy(light);
  for (double x : {0.42, 0.58}) {
    cairo_move_to(cr, w * x, h * 0.35);
    cairo_line_to(cr, w * x, h * 0.7);
  }
  Set(cr, kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

}  // namespace

Room Tower() {
  return {
      "tower",
      [](cairo_t* cr) {
        Indoor(cr, Rgb{0.22, 0.24, 0.36}, 540);
        Window(cr, 300, 60, 420, 300);
        Vignette(cr, 512, 300);
      },
      {{"rm005_beacon", "beacon.png", 420, 300, 190, 260, 20, Beacon, ""},
       {"rm005_beacon_lit", "beacon_lit.png", 420, 300, 190, 260, 20, BeaconLit, ""},
       {"rm005_harp", "harp.png", 120, 320, 160, 240, 15, Harp, ""},
       {"rm005_musicbox", "musicbox.png", 760, 440, 150, 120, 15, MusicBox, ""},
       {"rm005_bell", "bell.png", 660, 540, 70, 80, 5, Bell, ""},
       {"rm005_stairs", "stairs.png", 864, 470, 160, 160, 30, Stairs, ""},
       {"rm005_attic", "attic.png", 790, 20, 140, 380, 25, AtticLadder, ""}}};
}

}  // namespace gen_rooms
