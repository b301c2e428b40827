// The demo's Flash movie (data/flash/beacon.swf) advanced by one frame and drawn into a
// 1024 x 768 viewport through the Flash render handler, against the same triangles (recorded
// from one frame of the movie) drawn again as pre-built vertex arrays through the same
// handler: the two frames in turns, each timed on its own, and the ratios of their medians (a
// loaded machine slows both alike). Run headless with SDL_VIDEODRIVER=offscreen (the default
// when unset).
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/dx8_graphics.h"
#include "paired_timing.h"
#include "platform/flash/flash_render_handler.h"
#include "platform/flash/gameswf.h"
#include "platform/window/display.h"

#ifndef OSTREL_SOURCE_DIR
#define OSTREL_SOURCE_DIR "."
#endif

namespace {

// Forwards to the real handler and keeps the triangles (and mask steps) of one frame when asked.
struct Recorder : gameswf::render_handler {
  enum Step { kDraw, kBeginSubmit, kEndSubmit, kBeginRemove, kEndRemove };
  struct Batch {
    Step step;
    std::vector<gameswf::Vertex> vertices;
    uint32_t texture;
    bool wrap, smooth;
  };
  FlashRenderHandler* real = nullptr;
  bool recording = false;
  std::vector<Batch> batches;
  size_t triangles = 0;

  uint32_t create_texture(int32_t w, int32_t h, const uint32_t* argb) override { return real->create_texture(w, h, argb); }
  void delete_texture(uint32_t id) override { real->delete_texture(id); }
  void begin_display(gameswf::Rgba bg, int32_t x, int32_t y, int32_t w, int32_t h) override {
    real->begin_display(bg, x, y, w, h);
  }
  void end_display() override { real->end_display(); }
  void draw_triangles(const gameswf::Vertex* v, int32_t n, uint32_t tex, bool wrap, bool smooth) override {
    if (recording) {
      batches.push_back({kDraw, std::vector<gameswf::Vertex>(v, v + n), tex, wrap, smooth});
      triangles += size_t(n / 3);
    }
    real->draw_triangles(v, n, tex, wrap, smooth);
  }
  void Mark(Step step) {
    if (recording) batches.push_back({step, {}, 0, false, false});
  }
  void begin_submit_mask() override {
    Mark(kBeginSubmit);
    real->begin_submit_mask();
  }
  void end_submit_mask() override {
    Mark(kEndSubmit);
    real->end_submit_mask();
  }
  void begin_remove_mask() override {
    Mark(kBeginRemove);
    real->begin_remove_mask();
  }
  void end_remove_mask() override {
    Mark(kEndRemove);
    real->end_remove_mask();
  }
  // The recorded frame again, from the pre-built arrays.
  void Replay() {
    for (const Batch& b : batches) {
      switch (b.step) {
        case kDraw:
          real->draw_triangles(b.vertices.data(), int32_t(b.vertices.size()), b.texture, b.wrap, b.smooth);
          break;
        case kBeginSubmit: real->begin_submit_mask(); break;
        case kEndSubmit: real->end_submit_mask(); break;
        case kBeginRemove: real->begin_remove_mask(); break;
        case kEndRemove: real->end_remove_mask(); break;
      }
    }
  }
};

struct Scene {
  SDL_Window* window = nullptr;
  Dx8Graphics* graphics = nullptr;
  std::unique_ptr<FlashRenderHandler> handler;
  Recorder recorder;
  std::shared_ptr<gameswf::MovieRoot> root;
  bool ok = false;
};

Scene& GetScene() {
  static Scene s;
  static bool made = false;
  if (made) return s;
  made = true;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return s;
  win::RequestDepthStencil();
  s.window = SDL_CreateWindow("flash bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!s.window) return s;
  s.graphics = Dx8Graphics::Create();
  s.graphics->SetWindow(s.window);
  if (!s.graphics->Initialize() || !s.graphics->CreateDevice(1024, 768, false, false)) return s;
  s.handler.reset(s.graphics->CreateFlashRenderHandler());
  s.recorder.real = s.handler.get();
  gameswf::set_render_handler(&s.recorder);
  gameswf::register_file_opener_callback([](const char* path) { return new gameswf::File(std::fopen(path, "rb")); });
  gameswf::Player player;
  s.root = player.load_file(OSTREL_SOURCE_DIR "/data/flash/beacon.swf");
  if (!s.root) return s;
  s.root->set_display_viewport(0, 0, 1024, 768);
  s.root->set_background_alpha(1.0f);
  s.ok = true;
  return s;
}

void Frame(Scene& s, bool movie) {
  s.graphics->BeginFrame();
  s.graphics->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  if (movie) {
    s.root->advance(1.0f / 12.0f);
    s.root->display();
  } else {
    s.recorder.begin_display(s.root->get_definition().background, 0, 0, 1024, 768);
    s.recorder.Replay();
    s.recorder.end_display();
  }
  s.graphics->SetDefaultRenderStates();
  s.graphics->EndFrame();
  glFinish();
}

// A movie frame and a frame of the pre-built triangles in turns (wall and this thread's CPU).
void BM_PairMovieTriangles(benchmark::State& state) {
  Scene& s = GetScene();
  if (!s.ok) {
    state.SkipWithError("no device or no movie");
    return;
  }
  // One frame of the loop, recorded with its background quad; the movie plays on from there.
  s.recorder.batches.clear();
  s.recorder.triangles = 0;
  s.root->goto_label("loop");
  s.recorder.recording = true;
  Frame(s, true);
  s.recorder.recording = false;
  std::vector<double> wall[2], cpu[2];
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const double w0 = bench::WallMs(), c0 = bench::ThreadCpuMs();
      Frame(s, side == 0);
      wall[side].push_back(bench::WallMs() - w0);
      cpu[side].push_back(bench::ThreadCpuMs() - c0);
    }
  }
  state.counters["movie_ms"] = bench::Median(wall[0]);
  state.counters["prebuilt_ms"] = bench::Median(wall[1]);
  state.counters["fps_ratio"] = bench::Median(wall[1]) / bench::Median(wall[0]);
  state.counters["movie_cpu_ms"] = bench::Median(cpu[0]);
  state.counters["prebuilt_cpu_ms"] = bench::Median(cpu[1]);
  state.counters["cpu_ratio"] = bench::Median(cpu[0]) / bench::Median(cpu[1]);
  state.counters["triangles"] = double(s.recorder.triangles);
}
BENCHMARK(BM_PairMovieTriangles)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
