#pragma once
// The things drawn in more than one room, or carried as inventory icons, each in a w x h box.
#include <cairo.h>

namespace gen_rooms {

void Key(cairo_t* cr, double w, double h);
// The lantern without its light: handle, cap, glass and base.
void LanternBody(cairo_t* cr, double w, double h);
void Lantern(cairo_t* cr, double w, double h);
// The keeper's lantern burning again: a wide bright halo, a flame behind the glass, rays.
void LanternLit(cairo_t* cr, double w, double h);
void LensShard(cairo_t* cr, double w, double h);
// A brass candle dish with its rim at h * 0.84.
void CandleDish(cairo_t* cr, double w, double h);
void Fairy(cairo_t* cr, double w, double h);
void ArchedDoor(cairo_t* cr, double w, double h);
void Gear(cairo_t* cr, double w, double h);
// The clockwork box's small cog: steel, eight teeth.
void Cog(cairo_t* cr, double w, double h);
void OilCan(cairo_t* cr, double w, double h);
void Shell(cairo_t* cr, double w, double h);
void Feather(cairo_t* cr, double w, double h);
void Bottle(cairo_t* cr, double w, double h);
void Coin(cairo_t* cr, double w, double h);
void Stairs(cairo_t* cr, double w, double h);
void Bell(cairo_t* cr, double w, double h);
// A pocket compass in a brass case: its ring on top, the needle pointing north.
void Compass(cairo_t* cr, double w, double h);

}  // namespace gen_rooms
