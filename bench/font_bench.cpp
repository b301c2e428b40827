// Laying out and drawing a 2,000-character paragraph in a TrueType face with a warm atlas,
// against measuring the same text with FreeType alone.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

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
  g->BeginFrame();
  for (auto& h : halves) font->DrawTextW(h, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), 0, 0xFFFFFFFFu);  // warm
  for (auto _ : state) {
    for (auto& h : halves) font->DrawTextW(h, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), 0, 0xFFFFFFFFu);
  }
  g->EndFrame();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(text.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LayoutAndDraw)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeMeasure(benchmark::State& state) {
  auto raster = fontraster::RasterFont::Create(16, 0, 500, "times new roman");
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (!raster || FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, raster->GetFile().c_str(), 0, &face) != 0) {
    state.SkipWithError("no face");
    return;
  }
  FT_Set_Pixel_Sizes(face, 0, 15);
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
