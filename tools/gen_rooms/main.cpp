// Draws the demo's five rooms and the tower's attic (a hidden-object room) with Cairo and writes
// their room files: a painted night background per room ("rooms/<room>/background.jpg"), one
// picture with alpha per layer ("rooms/<room>/<layer>.png", drawn at the top left of a
// power-of-two canvas so clicks hit its shape), the room file "rooms/<room>.lua" with the table
// "Layers" (a "$" layer names an animated scene instead of a picture), the garden scene's
// pictures (lightning strips, moon, glow), and the inventory icons of the items that can be
// carried ("inventory/<icon>_small.png", "inventory/<icon>_large.png").
// Deterministic: the same files on every run. One file a room (its objects and its table of
// layers), the close-ups in close_ups.cpp, what several rooms share in common.cpp and items.cpp.
//
//   gen_rooms DATA_FOLDER
#include <cairo.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "common.h"
#include "items.h"
#include "rooms.h"

namespace gen_rooms {
namespace {

// The rooms in the order they are written.
std::vector<Room> Rooms() { return {Bedroom(), Workshop(), Garden(), Cellar(), Tower(), Attic()}; }

// Inventory icons: (icon name, drawing).
std::vector<std::pair<std::string, Draw>> Icons() {
  return {{"key", Key},       {"lantern", Lantern}, {"lens", LensShard}, {"gear", Gear},     {"oilcan", OilCan},
          {"shell", Shell},   {"feather", Feather}, {"bottle", Bottle},  {"coin", Coin},     {"bell", Bell},
          {"lantern_lit", LanternLit}, {"compass", Compass}, {"cog", Cog}};
}

bool WriteRoomFile(const Room& room, const fs::path& path) {
  std::FILE* f = std::fopen(path.string().c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "-- The %s: its layers, bottom first. Written by tools/gen_rooms.\n", room.name.c_str());
  std::fprintf(f, "Layers =\n{\n");
  std::fprintf(f,
               "\t{ Name = \"#%s_background\", Image = \"%s/background.jpg\", X = 0, Y = 0, Width = 1024, "
               "Height = 768, LayerID = 100 },\n",
               room.name.c_str(), room.name.c_str());
  for (const Layer& l : room.layers) {
    const std::string image = l.file.empty() ? "" : room.name + "/" + l.file;  // "$" scenes have none
    std::fprintf(f, "\t{ Name = \"%s\", Image = \"%s\", X = %d, Y = %d, Width = %d, Height = %d, LayerID = %d",
                 l.name.c_str(), image.c_str(), l.x, l.y, l.w, l.h, l.layerId);
    if (!l.blend.empty()) std::fprintf(f, ", BlendMode = \"%s\"", l.blend.c_str());
    std::fprintf(f, " },\n");
  }
  std::fprintf(f, "}\n");
  return std::fclose(f) == 0;
}

bool WriteCloseUpFile(const CloseUp& closeUp, const fs::path& path) {
  std::FILE* f = std::fopen(path.string().c_str(), "w");
  if (!f) return false;
  std::fprintf(f, "-- The close-up %s: its layers, bottom first. Written by tools/gen_rooms.\n",
               closeUp.name.c_str());
  std::fprintf(f, "Layers =\n{\n");
  for (const Layer& l : closeUp.layers)
    std::fprintf(f, "\t{ Name = \"%s\", Image = \"%s/%s\", X = %d, Y = %d, Width = %d, Height = %d, LayerID = %d },\n",
                 l.name.c_str(), closeUp.name.c_str(), l.file.c_str(), l.x, l.y, l.w, l.h, l.layerId);
  std::fprintf(f, "}\n");
  return std::fclose(f) == 0;
}

cairo_surface_t* DrawStretched(int w, int h, const Draw& draw) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Pow2Side(w), Pow2Side(h));
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, double(Pow2Side(w)) / w, double(Pow2Side(h)) / h);
  draw(cr, w, h);
  cairo_destroy(cr);
  return s;
}

// Draws every room, close-up, scene picture, widget picture and icon into the data folder; false
// when a file could not be written.
bool WriteAll(const fs::path& root) {
  bool ok = true;
  for (const Room& room : Rooms()) {
    const fs::path folder = root / "rooms" / room.name;
    fs::create_directories(folder);
    cairo_surface_t* bg = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, Pow2Side(768));
    cairo_t* cr = cairo_create(bg);
    room.background(cr);
    cairo_destroy(cr);
    ok = SaveJpeg(bg, folder / "background.jpg", 88) && ok;
    cairo_surface_destroy(bg);
    for (const Layer& l : room.layers) {
      if (!l.draw) continue;
      cairo_surface_t* s = DrawPicture(l.w, l.h, l.draw);
      ok = SavePng(s, folder / l.file) && ok;
      cairo_surface_destroy(s);
    }
    ok = WriteRoomFile(room, root / "rooms" / (room.name + ".lua")) && ok;
  }
  for (const CloseUp& closeUp : CloseUps()) {
    fs::create_directories(root / "rooms" / closeUp.name);
    for (const Layer& l : closeUp.layers) {
      cairo_surface_t* s = DrawPicture(l.w, l.h, l.draw);
      ok = SavePng(s, root / "rooms" / closeUp.name / l.file) && ok;
      cairo_surface_destroy(s);
    }
    ok = WriteCloseUpFile(closeUp, root / "rooms" / (closeUp.name + ".lua")) && ok;
  }
  ok = WriteGardenScenePictures(root) && ok;
  fs::create_directories(root / "minigames" / "combination");
  for (const WidgetPicture& p : WidgetPictures()) {
    cairo_surface_t* s = DrawStretched(p.w, p.h, p.draw);
    ok = SavePng(s, root / "minigames" / "combination" / p.file) && ok;
    cairo_surface_destroy(s);
  }
  fs::create_directories(root / "inventory");
  for (const auto& [name, draw] : Icons()) {
    for (const auto& [suffix, size] : {std::pair<const char*, int>{"_small", 64}, {"_large", 128}}) {
      cairo_surface_t* s = DrawPicture(size, size, draw);
      ok = SavePng(s, root / "inventory" / (name + suffix + ".png")) && ok;
      cairo_surface_destroy(s);
    }
  }
  return ok;
}

}  // namespace
}  // namespace gen_rooms

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_rooms DATA_FOLDER\n");
    return 2;
  }
  const bool ok = gen_rooms::WriteAll(argv[1]);
  if (!ok) std::fprintf(stderr, "gen_rooms: some files could not be written\n");
  return ok ? 0 : 1;
}
