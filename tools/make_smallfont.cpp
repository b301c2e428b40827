// Makes a demo bitmap font: renders the printable characters of Latin-1, and every other
// character of the given UTF-8 text files (the string sources), of a system face into a PNG
// (white, alpha = coverage) and writes the Lua description beside it, as <name>.png and
// <name>.lua (the description refers to the picture as "fonts/<name>.png").
//   make_smallfont <output folder> [face] [height] [name] [text file ...]
// The picture is 256 pixels wide and 128 high, or higher (a power of two) when the glyphs need it.
// The demo's fonts in data/fonts/ are made by the target demo_fonts (tools/data.cmake):
// smallfont (DejaVu Sans 14), TinyFont (10), mediumfont (18) and gamefont (22), each with the
// characters of data/localization/*.txt.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/fontraster/font_raster.h"

namespace {

bool HexDigits(const std::string& text, size_t at, int& code) {
  if (at + 4 > text.size()) return false;
  code = 0;
  for (size_t k = at; k < at + 4; ++k) {
    const char h = text[k];
    const int v = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
    if (v < 0) return false;
    code = code * 16 + v;
  }
  return true;
}

// Adds every character of the Basic Multilingual Plane in the UTF-8 text at or above the space,
// the string sources' "\uXXXX" escapes included.
void AddCharacters(const std::string& text, std::set<int>& codes) {
  for (size_t i = 0; i < text.size();) {
    int escaped = 0;
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'u' && HexDigits(text, i + 2, escaped)) {
      if (escaped >= 32 && escaped != 127) codes.insert(escaped);
      i += 6;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int code = c, extra = 0;
    if (c >= 0xF0) code = c & 0x07, extra = 3;
    else if (c >= 0xE0) code = c & 0x0F, extra = 2;
    else if (c >= 0xC0) code = c & 0x1F, extra = 1;
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) code = (code << 6) | (text[i] & 0x3F);
    if (code >= 32 && code != 127 && code <= 0xFFFF) codes.insert(code);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_smallfont <output folder> [face] [height] [name]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string face = argc > 2 ? argv[2] : "DejaVu Sans";
  const int height = argc > 3 ? std::atoi(argv[3]) : 14;
  const std::string name = argc > 4 ? argv[4] : "smallfont";
  if (height < 4 || height > 64 || name.empty() || name.find_first_of("/\\\"") != std::string::npos) {
    std::fprintf(stderr, "bad height or name\n");
    return 2;
  }
  auto font = fontraster::RasterFont::Create(height, 0, 400, face, fontraster::Quality::Antialiased);
  if (!font) {
    std::fprintf(stderr, "no face %s\n", face.c_str());
    return 1;
  }
  const int W = 256;
  struct Placed {
    int code, x, y, w;
  };
  std::set<int> codes;
  for (int code = 32; code < 127; ++code) codes.insert(code);
  for (int code = 160; code < 256; ++code) codes.insert(code);
  for (int i = 5; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 1;
    }
    AddCharacters(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), codes);
  }
  std::vector<Placed> placed;
  int x = 0, y = 0;
  for (int code : codes) {
    const int w = font->GetTextExtent(static_cast<char16_t>(code)).cx;
    if (w + 1 > W) {
      std::fprintf(stderr, "glyph too wide\n");
      return 1;
    }
    if (x + w + 1 > W) x = 0, y += height + 1;
    placed.push_back({code, x, y, w});
    x += w + 1;
  }
  int H = 128;
  while (y + height > H) H *= 2;
  std::vector<uint32_t> canvas(W * H, 0);
  for (const Placed& p : placed)
    font->DrawChar(static_cast<char16_t>(p.code), canvas.data(), W, H, W, p.x, p.y);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return 1;
  for (int r = 0; r < H; ++r) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + r * surface->pitch);
    for (int k = 0; k < W; ++k) row[k] = ((canvas[r * W + k] & 0xFF) << 24) | 0x00FFFFFFu;
  }
  const std::string png = folder + "/" + name + ".png";
  if (IMG_SavePNG(surface, png.c_str()) != 0) {
    std::fprintf(stderr, "cannot write %s\n", png.c_str());
    SDL_FreeSurface(surface);
    return 1;
  }
  SDL_FreeSurface(surface);

  const std::string luaPath = folder + "/" + name + ".lua";
  FILE* f = std::fopen(luaPath.c_str(), "w");
  if (!f) return 1;
  const std::string what = name == "smallfont" ? "small bitmap font" : "bitmap font " + name;
  std::fprintf(f, "-- The demo's %s (%s, %d pixels), made by tools/make_smallfont.\n", what.c_str(), face.c_str(),
               height);
  std::fprintf(f, "Offset = 2\nImg = \"fonts/%s.png\"\nFont = {\n", name.c_str());
  for (const Placed& p : placed) {
    const bool plain = (p.code >= '0' && p.code <= '9') || (p.code >= 'A' && p.code <= 'Z') ||
                       (p.code >= 'a' && p.code <= 'z');
    if (plain)
      std::fprintf(f, "  { Glyph = \"%c\", ", p.code);
    else
      std::fprintf(f, "  { GlyphID = %d, ", p.code);
    std::fprintf(f, "x = %d, y = %d, w = %d, h = %d, Offset = 0, PreOffset = 0 },\n", p.x, p.y, p.w, height);
  }
  std::fprintf(f, "}\n");
  std::fclose(f);
  std::printf("wrote %s and %s\n", png.c_str(), luaPath.c_str());
  return 0;
}
