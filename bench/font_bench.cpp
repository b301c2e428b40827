// Laying out and drawing a 2,000-character paragraph in a TrueType face with a warm atlas,
// against a minimal layout of the same text over glyph metrics cached once from FreeType (words
// wrapped at the same width, a quad a visible glyph, one draw), both a frame an iteration on the
// same device; and, for scale, measuring the text with FreeType alone and no cache.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <string>
#include <vector>

#include "graphics/dx8_graphics.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "platform/fontraster/font_raster.h"
#include "platform/window/display.h"

namespace {

std::u16string Paragraph() {
  const std::u16string words[] = {u"lantern", u"harbour", u"quiet", u"stone", u"a", u"of", u"mirror", u"seven",
                                  u"walked", u"beneath", u"the", u"old", u"clockwork", u"garden"};
  std::u16string text;
  for (size_t i = 0; text.size() < 2000; ++i) {
    text += words[(i * 7) % 14];
    text += (i % 11 == 10) ? u"\n" : u" ";
  }
  text.resize(2000);
  return text;
}

Font* SetupFont() {
  static Font* font = [] {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    win::RequestDepthStencil();
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    Dx8Graphics* g = Dx8Graphics::Create();
    if (!window || !g) return static_cast<Font*>(nullptr);
    g->SetWindow(window);
    if (!g->Initialize() || !g->CreateDevice(1024, 768, false, false)) return static_cast<Font*>(nullptr);
    g->SetScreenSize(1024, 768);
    return FontManager::GetInstance().CreateFont("bench", "times new roman", 0, 16, 500, 0);
  }();
  return font;
}

// The engine font's face at its pixel size, or null.
FT_Face OpenFace(FT_Library& lib) {
  auto raster = fontraster::RasterFont::Create(16, 0, 500, "times new roman");
  FT_Face face = nullptr;
  if (!raster || FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, raster->GetFile().c_str(), 0, &face) != 0)
    return nullptr;
  FT_Set_Pixel_Sizes(face, 0, 15);
  return face;
}

void Frame(Graphics* g, auto&& draw) {
  g->BeginFrame();
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  g->SetDefaultRenderStates();
  draw();
  g->EndFrame();
  g->Present();
}

void Count(benchmark::State& state, size_t glyphs) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(glyphs));
  state.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsIterationInvariantRate);
}

// A layout holds 1024 characters: the paragraph is drawn in two halves.
void BM_LayoutAndDraw(benchmark::State& state) {
  Font* font = SetupFont();
  if (!font) {
    state.SkipWithError("no renderer");
    return;
  }
  const std::u16string text = Paragraph();
  const std::u16string_view halves[2] = {std::u16string_view(text).substr(0, 1000),
                                         std::u16string_view(text).substr(1000)};
  Graphics* g = Graphics::GetInstance();
  auto draw = [&] {
    for (auto& h : halves) font->DrawTextW(h, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), 0, 0xFFFFFFFFu);
  };
  Frame(g, draw);  // warm
  for (auto _ : state) Frame(g, draw);
  Count(state, text.size());
}
BENCHMARK(BM_LayoutAndDraw)->Unit(benchmark::kMicrosecond);

// The same text laid out over metrics cached once: advances and glyph boxes of the face at the
// font's pixel size, words wrapped greedily at 1024 pixels, a quad a visible glyph, one draw.
void BM_CachedMinimalLayout(benchmark::State& state) {
  Font* font = SetupFont();
  if (!font) {
    state.SkipWithError("no renderer");
    return;
  }
  FT_Library lib = nullptr;
  FT_Face face = OpenFace(lib);
  if (!face) {
    state.SkipWithError("no face");
    return;
  }
  struct Glyph {
    float advance = 0.0f, left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f, u = 0.0f, v = 0.0f;
  };
  std::array<Glyph, 128> glyphs{};
  for (int c = 32; c < 128; ++c) {
    if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot s = face->glyph;
    glyphs[size_t(c)] = {float(s->advance.x >> 6), float(s->bitmap_left), float(-s->bitmap_top), float(s->bitmap.width),
                         float(s->bitmap.rows), float(c % 16) / 16.0f, float(c / 16) / 16.0f};
  }
  const float lineHeight = float(face->size->metrics.height >> 6), ascent = float(face->size->metrics.ascender >> 6);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);

  const std::u16string text = Paragraph();
  const std::u16string_view halves[2] = {std::u16string_view(text).substr(0, 1000),
                                         std::u16string_view(text).substr(1000)};
  std::vector<ScreenVertex> vertices(text.size() * 6);
  Graphics* g = Graphics::GetInstance();
  auto layOut = [&](std::u16string_view h) {
    const float limit = 1024.0f;
    float x = 0.0f, y = ascent;
    int32_t n = 0;
    for (size_t i = 0; i < h.size();) {
      if (h[i] == u'\n') {
        x = 0.0f;
        y += lineHeight;
        ++i;
        continue;
      }
      size_t end = i;
      float width = 0.0f;
      while (end < h.size() && h[end] != u' ' && h[end] != u'\n') width += glyphs[h[end++] & 127].advance;
      if (x > 0.0f && x + width > limit) {
        x = 0.0f;
        y += lineHeight;
      }
      for (; i < end; ++i) {
        const Glyph& gl = glyphs[h[i] & 127];
        const float x0 = x + gl.left, y0 = y + gl.top, x1 = x0 + gl.width, y1 = y0 + gl.height;
        const float u1 = gl.u + 1.0f / 16.0f, v1 = gl.v + 1.0f / 16.0f;
        PutRect(&vertices[size_t(n)], x0 - 0.5f, y0 - 0.5f, x1 - 0.5f, y1 - 0.5f, 0xFFFFFFFFu, gl.u, gl.v, u1, v1);
        n += 6;
        x += gl.advance;
      }
      if (i < h.size() && h[i] == u' ') {
        x += glyphs[u' '].advance;
        ++i;
      }
    }
    font->BindTexture();  // the same atlas: the same texturing for the rasteriser
    g->DrawVertices(vertices.data(), n, Graphics::TriangleList);
  };
  auto draw = [&] {
    for (auto& h : halves) layOut(h);
  };
  Frame(g, draw);
  for (auto _ : state) Frame(g, draw);
  Count(state, text.size());
}
BENCHMARK(BM_CachedMinimalLayout)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeMeasure(benchmark::State& state) {
  FT_Library lib = nullptr;
  FT_Face face = OpenFace(lib);
  if (!face) {
    state.SkipWithError("no face");
    return;
  }
  const std::u16string text = Paragraph();
  for (auto _ : state) {
    long width = 0;
    for (char16_t c : text) {
      if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) width += face->glyph->advance.x;
    }
    benchmark::DoNotOptimize(width);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FreeTypeMeasure)->Unit(benchmark::kMicrosecond);

}  // namespace
