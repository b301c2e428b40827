// 3500 sprites of one texture per frame: through the sprite batch, as 3500 separate draws,
// and through SDL2's own renderer (SDL_RenderGeometry) for scale. Offscreen (SDL + Mesa).
// One iteration is one whole frame (clear, draw, present, finish); "fps" is frames per second.
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/resman.h"
#include "graphics/dx8_graphics.h"
#include "graphics/graphics.h"
#include "graphics/sprite_batch.h"
#include "paired_timing.h"
#include "platform/window/display.h"
#include "ui/ui_sprite.h"

namespace {

constexpr int kSprites = 3500;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSide = 16;

struct Place {
  float x, y;
};

std::vector<Place> Places() {
  std::vector<Place> out;
  uint32_t s = 12345u;
  for (int i = 0; i < kSprites; ++i) {
    s = s * 1664525u + 1013904223u;
    float x = float((s >> 8) % (kWidth - kSide));
    s = s * 1664525u + 1013904223u;
    float y = float((s >> 8) % (kHeight - kSide));
    out.push_back({x, y});
  }
  return out;
}

SDL_Surface* MakePicture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int i = 0; i < kSide * kSide; ++i) px[i] = (i / kSide + i % kSide) % 2 ? 0xFFE08020u : 0x80204080u;
  return s;
}

std::string PictureFile() {
  static std::string path;
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() / "sprite_bench_dot.png").string();
    SDL_Surface* s = MakePicture();
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
  }
  return path;
}

// The renderer on a hidden window, with 3500 sprites placed on it.
struct Scene {
  SDL_Window* window = nullptr;
  Dx8Graphics* g = nullptr;
  std::vector<std::unique_ptr<ui::UISprite>> sprites;
  std::vector<Place> places = Places();
  SDL_GLContext context = nullptr;
  void MakeCurrent() { SDL_GL_MakeCurrent(window, context); }

  bool Open() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    win::RequestDepthStencil();
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return false;
    g = Dx8Graphics::Create();
    g->SetWindow(window);
    g->SetSleepScale(0.0f);
    if (!g->Initialize() || !g->CreateDevice(kWidth, kHeight, false, false)) return false;
    context = SDL_GL_GetCurrentContext();
    std::string file = PictureFile();
    for (int i = 0; i < kSprites; ++i) {
      auto s = std::make_unique<ui::UISprite>();
      s->Create(file, math::Vec2(0, 0), math::Vec2(1, 1), false);
      s->m_Pos = math::Vec2(places[size_t(i)].x / kWidth, places[size_t(i)].y / kHeight);
      sprites.push_back(std::move(s));
    }
    return sprites.back()->IsLoaded();
  }
  void Close() {
    sprites.clear();
    for (auto& kv : res::ResMan::GetInstance().GetResources()) kv.second->Unload();
    if (g) {
      g->Shutdown();
      delete g;
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void BeginFrame() {
    g->BeginFrame();
    g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
    g->SetDefaultRenderStates();
  }
  void EndFrame() {
    g->EndFrame();
    g->Present();
    glFinish();
  }
};

// Opens the scene; false (the run skipped) when there is no GL device.
bool OpenScene(Scene& scene, benchmark::State& state) {
  if (scene.Open()) return true;
  state.SkipWithError("no GL device");
  scene.Close();
  return false;
}

void BM_SpriteBatch(benchmark::State& state) {
  Scene scene;
  if (!OpenScene(scene, state)) return;
  SpriteBatch batch;
  for (auto _ : state) {
    scene.BeginFrame();
    for (auto& s : scene.sprites) batch.Queue(s.get(), s->m_Pos);
    batch.Flush(math::Vec2(), true);
    scene.EndFrame();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  scene.Close();
}

// The quads of every sprite, built once, handed to the layer in one draw call as the batch does
// (four corners a quad queued in the renderer's quad batch, drawn through the quad pattern, point-sampled).
struct PrebuiltQuads {
  std::vector<ScreenVertex> corners;
  explicit PrebuiltQuads(Scene& scene) : corners(size_t(kSprites) * 4) {
    for (size_t i = 0; i < scene.sprites.size(); ++i) {
      ScreenVertex six[6];
      scene.sprites[i]->FillQuad(six);
      std::copy(six, six + 4, &corners[i * 4]);
    }
  }
  void Draw(Scene& scene) {
    scene.g->BindTexture(0, scene.sprites[0]->m_pImage);
    Image* texture = scene.sprites[0]->m_pImage;
    for (size_t i = 0; i < corners.size(); i += 4)
      std::copy(&corners[i], &corners[i] + 4, scene.g->QueueQuads(texture, Graphics::RectQuads, 4, true));
    scene.g->DrawQuadBatch();
  }
};

// Times draw() alone in each frame: the frame around it is not timed and nothing waits for the
// rasteriser; "CPU" is the calling thread's time, items are sprites.
template <class Draw>
void TimeDrawOnly(benchmark::State& state, Scene& scene, Draw draw) {
  for (auto _ : state) {
    state.PauseTiming();
    scene.BeginFrame();
    state.ResumeTiming();
    draw();
    state.PauseTiming();
    scene.EndFrame();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
  scene.Close();
}

// The batch's CPU work in a frame: queueing, sorting, building the quads and handing the
// vertices to the layer (with the layer's and the driver's part of the draw calls).
void BM_SpriteBatchCpu(benchmark::State& state) {
  Scene scene;
  if (!OpenScene(scene, state)) return;
  SpriteBatch batch;
  TimeDrawOnly(state, scene, [&] {
    for (auto& s : scene.sprites) batch.Queue(s.get(), s->m_Pos);
    batch.Flush(math::Vec2(), true);
  });
}

// The layer and the driver alone: the same quads, built once, handed over in the batch's one
// draw call (point-sampled, as the batch draws them). The batch's own work is BM_SpriteBatchCpu minus this.
void BM_PrebuiltDrawCpu(benchmark::State& state) {
  Scene scene;
  if (!OpenScene(scene, state)) return;
  PrebuiltQuads quads(scene);
  TimeDrawOnly(state, scene, [&] { quads.Draw(scene); });
}

void BM_SeparateDraws(benchmark::State& state) {
  Scene scene;
  if (!OpenScene(scene, state)) return;
  for (auto _ : state) {
    scene.BeginFrame();
    for (auto& s : scene.sprites) s->Render();
    scene.EndFrame();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  scene.Close();
}

// The frame around the sprites alone (clear, present through the back-buffer copy, finish).
void BM_EmptyFrame(benchmark::State& state) {
  Scene scene;
  if (!OpenScene(scene, state)) return;
  for (auto _ : state) {
    scene.BeginFrame();
    scene.EndFrame();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  scene.Close();
}

// SDL2's own renderer on a window of its own, drawing the same quads with one
// SDL_RenderGeometry call per frame.
struct SdlScene {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<SDL_Vertex> vertices;  // built once
  std::vector<SDL_Vertex> built;     // built every frame from the sprites
  SDL_GLContext context = nullptr;
  void MakeCurrent() { SDL_GL_MakeCurrent(window, context); }

  // False (and the run skipped) when SDL has no renderer here.
  bool Open(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      state.SkipWithError("no video");
      return false;
    }
    win::RequestDepthStencil();
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
      state.SkipWithError("no SDL renderer");
      return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(info.name);
    SDL_Surface* pic = MakePicture();
    texture = SDL_CreateTextureFromSurface(renderer, pic);
    SDL_FreeSurface(pic);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_RenderClear(renderer);  // makes the renderer's context current
    context = SDL_GL_GetCurrentContext();
    const SDL_Color white{255, 255, 255, 255};
    for (const Place& p : Places()) {
      float x0 = p.x, y0 = p.y, x1 = p.x + kSide, y1 = p.y + kSide;
      SDL_Vertex tl{{x0, y0}, white, {0, 0}}, tr{{x1, y0}, white, {1, 0}};
      SDL_Vertex bl{{x0, y1}, white, {0, 1}}, br{{x1, y1}, white, {1, 1}};
      for (const SDL_Vertex& q : {bl, tl, br, tr, br, tl}) vertices.push_back(q);
    }
    return true;
  }
  // One frame; without sprites, the frame around them alone.
  void Frame(bool sprites = true) { Draw(sprites ? &vertices : nullptr); }
  // One frame whose vertices are first built from the sprites, as a program drawing sprites that
  // may move through SDL_RenderGeometry does every frame (place, size, texture corners, colour).
  void FrameFromSprites(const std::vector<std::unique_ptr<ui::UISprite>>& sprites) {
    built.resize(sprites.size() * 6);
    SDL_Vertex* out = built.data();
    const float w = float(kWidth), h = float(kHeight);
    for (const auto& s : sprites) {
      const float x0 = s->m_Pos.x * w, y0 = s->m_Pos.y * h;
      const float x1 = x0 + s->m_Size.x * w, y1 = y0 + s->m_Size.y * h;
      const uint32_t c = s->m_Color;
      const SDL_Color colour{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 24)};
      const float u0 = s->m_UV1.x, v0 = s->m_UV1.y, u1 = s->m_UV2.x, v1 = s->m_UV2.y;
      out[0] = {{x0, y1}, colour, {u0, v1}};
      out[1] = {{x0, y0}, colour, {u0, v0}};
      out[2] = {{x1, y1}, colour, {u1, v1}};
      out[3] = {{x1, y0}, colour, {u1, v0}};
      out[4] = out[2];
      out[5] = out[1];
      out += 6;
    }
    Draw(&built);
  }
  // Clear, the quads (if any) in one SDL_RenderGeometry call, present, finish.
  void Draw(const std::vector<SDL_Vertex>* quads) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (quads) SDL_RenderGeometry(renderer, texture, quads->data(), int(quads->size()), nullptr, 0);
    SDL_RenderPresent(renderer);
    glFinish();
  }
  void Close() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

void BM_SdlRenderGeometry(benchmark::State& state) {
  SdlScene sdl;
  if (sdl.Open(state)) {
    for (auto _ : state) sdl.Frame();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  }
  sdl.Close();
}

// A batch frame and an SDL frame in turns, each timed on its own (wall and this thread's
// CPU): a loaded machine slows both alike, so the ratios of the medians hold where separate
// runs drift apart. In the same turns, to show where the difference lies: both frames without
// sprites (clear, present, finish).
void BM_PairBatchSdl(benchmark::State& state) {
  Scene scene;
  if (!OpenScene(scene, state)) return;
  SdlScene sdl;
  if (!sdl.Open(state)) {
    sdl.Close();
    scene.Close();
    return;
  }
  SpriteBatch batch;
  enum Side { kBatch, kSdl, kSdlBuilt, kEmpty, kSdlEmpty, kSides };
  std::vector<double> wall[kSides], cpu[kSides];
  // A frame is slowed or sped up by the one before it (by a few per cent): each turn runs the
  // sides in a new order, so every side follows every other alike.
  std::mt19937 shuffle(20261215u);
  int order[kSides];
  std::iota(order, order + kSides, 0);
  for (auto _ : state) {
    std::shuffle(order, order + kSides, shuffle);
    for (int side : order) {
      // The side's own context is made current untimed: a program drawing through one renderer
      // never switches, and a switch slows the frame after it.
      if (side == kSdl || side == kSdlBuilt || side == kSdlEmpty)
        sdl.MakeCurrent();
      else
        scene.MakeCurrent();
      double w0 = bench::WallMs(), c0 = bench::ThreadCpuMs();
      if (side == kSdl || side == kSdlEmpty) {
        sdl.Frame(side == kSdl);
      } else if (side == kSdlBuilt) {
        sdl.FrameFromSprites(scene.sprites);
      } else {
        scene.BeginFrame();
        if (side == kBatch) {
          for (auto& s : scene.sprites) batch.Queue(s.get(), s->m_Pos);
          batch.Flush(math::Vec2(), true);
        }
        scene.EndFrame();
      }
      wall[side].push_back(bench::WallMs() - w0);
      cpu[side].push_back(bench::ThreadCpuMs() - c0);
    }
  }
  if (!wall[0].empty()) {
    state.counters["batch_ms"] = bench::Median(wall[kBatch]);
    state.counters["sdl_ms"] = bench::Median(wall[kSdl]);
    state.counters["fps_ratio"] = bench::Median(wall[kSdl]) / bench::Median(wall[kBatch]);
    state.counters["sdl_built_ms"] = bench::Median(wall[kSdlBuilt]);
    state.counters["fps_ratio_built"] = bench::Median(wall[kSdlBuilt]) / bench::Median(wall[kBatch]);
    state.counters["sdl_built_cpu_ms"] = bench::Median(cpu[kSdlBuilt]);
    state.counters["batch_cpu_ms"] = bench::Median(cpu[kBatch]);
    state.counters["sdl_cpu_ms"] = bench::Median(cpu[kSdl]);
    state.counters["empty_ms"] = bench::Median(wall[kEmpty]);
    state.counters["sdl_empty_ms"] = bench::Median(wall[kSdlEmpty]);
  }
  sdl.Close();
  scene.Close();
}

// The batch's own CPU work, measured as a difference in one run: frames of the batch and
// frames of the same quads prebuilt (the layer's and the driver's part alone) in turns, this
// thread's CPU time around the drawing only.
void BM_PairBatchOwnCpu(benchmark::State& state) {
  Scene scene;
  if (!OpenScene(scene, state)) return;
  PrebuiltQuads quads(scene);
  SpriteBatch batch;
  std::vector<double> cpu[2];
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      scene.BeginFrame();
      double c0 = bench::ThreadCpuMs();
      if (side == 0) {
        for (auto& s : scene.sprites) batch.Queue(s.get(), s->m_Pos);
        batch.Flush(math::Vec2(), true);
      } else {
        quads.Draw(scene);
      }
      cpu[side].push_back(bench::ThreadCpuMs() - c0);
      scene.EndFrame();
    }
  }
  if (!cpu[0].empty()) {
    double batchUs = bench::Median(cpu[0]) * 1000.0, prebuiltUs = bench::Median(cpu[1]) * 1000.0;
    state.counters["batch_us"] = batchUs;
    state.counters["prebuilt_us"] = prebuiltUs;
    state.counters["own_ns_per_sprite"] = (batchUs - prebuiltUs) * 1000.0 / kSprites;
  }
  scene.Close();
}

}  // namespace

BENCHMARK(BM_SpriteBatch)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SpriteBatchCpu)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_PrebuiltDrawCpu)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_SeparateDraws)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_SdlRenderGeometry)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PairBatchSdl)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PairBatchOwnCpu)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
