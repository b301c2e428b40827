// 20,000 live particles per frame: moved, aged and built into vertices by a particle group,
// against a minimal loop over plain records that moves the same particles and writes the same
// vertices; and the whole frame drawn on the offscreen device (SDL + Mesa).
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/support/fake_graphics.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/resman.h"
#include "graphics/dx8_graphics.h"
#include "platform/window/display.h"
#include "scene/part2d.h"

namespace {

constexpr int kParticles = 20000;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Takes the vertices and draws nothing: the CPU part alone.
class NullGraphics : public fakegfx::FakeGraphics {
 public:
  void DrawVertices(const ScreenVertex* v, int32_t count, int32_t) override {
    sum += count + static_cast<int64_t>(v[count - 1].x);
  }
  void SetRenderState(int32_t, int32_t) override {}
  int64_t sum = 0;
};

// One group of 20,000 particles that live for the whole run, moving slowly, fading red to blue.
void Fill(part2d::Part2D& effect, const std::string& image) {
  math::Random::GetInstance().Seed(42);
  part2d::PartGroup* g = effect.CreateGroup();
  g->SetImage(image);
  g->SetMaxC(kParticles);
  g->SetLifespan(math::Vec2(1e6f, 2e6f));
  g->SetFuzzyBirth(math::Vec2(0.5f, 0.5f));
  g->SetSize(math::Vec2(0.003f, 0.003f), math::Vec2(0.004f, 0.004f), math::Vec2(0.002f, 0.002f),
             math::Vec2(0.003f, 0.003f));
  g->SetInitialSpeed(math::Vec2(-0.01f, -0.01f), math::Vec2(0.01f, 0.01f), -1.0f);
  g->AddColor(1.0f, 0.2f, 0.1f, 1.0f);
  g->AddColor(0.1f, 0.2f, 1.0f, 0.5f);
  for (int i = 0; i < kParticles; ++i) g->SpawnParticle(math::Vec2(0.5f, 0.5f));
}

void BM_Part2DUpdateAndBuild(benchmark::State& state) {
  util::Log::GetInstance().SetDebuggerOutput(false);
  NullGraphics gfx;
  part2d::Part2D effect;
  Fill(effect, "dot.png");
  const math::Vec2 zero(0.0f, 0.0f), one(1.0f, 1.0f);
  for (auto _ : state) {
    effect.Update(kDt);
    effect.Render(zero, 1.0f, zero, one);
  }
  benchmark::DoNotOptimize(gfx.sum);
  state.counters["particles/s"] =
      benchmark::Counter(double(state.iterations()) * kParticles, benchmark::Counter::kIsRate);
}

// The same particles in plain records, moved and written as the same six vertices a particle.
struct Plain {
  float x, y, dx, dy, speed;
  float sx, sy, cx, cy;
  float remaining, duration;
};

void BM_MinimalLoop(benchmark::State& state) {
  util::Log::GetInstance().SetDebuggerOutput(false);
  NullGraphics gfx;
  part2d::Part2D effect;
  Fill(effect, "dot.png");
  const part2d::PartGroup* g = effect.GetGroup(0);
  std::vector<Plain> ps;
  for (int i = 0; i < kParticles; ++i) {
    const part2d::Particle& p = g->GetParticles()[i];
    ps.push_back({p.m_Pos.x, p.m_Pos.y, p.m_Dir.x, p.m_Dir.y, p.m_Speed, p.m_StartSize.x, p.m_StartSize.y,
                  p.m_SizeChange.x, p.m_SizeChange.y, p.m_Life.m_remaining, p.m_Life.m_duration});
  }
  uint32_t ramp[256];
  for (int i = 0; i < 256; ++i) ramp[i] = g->GetRampColor(i);
  ScreenVertex* out = GetScratchVertices();
  const float W = float(kWidth), H = float(kHeight);
  for (auto _ : state) {
    int n = 0;
    for (Plain& p : ps) {
      p.remaining -= kDt;
      p.x += p.dx * (p.speed * kDt);
      p.y += p.dy * (p.speed * kDt);
      float t = std::fmin(std::fmax(1.0f - p.remaining / p.duration, 0.0f), 1.0f);
      const float w = p.sx + p.cx * t, h = p.sy + p.cy * t;
      const uint32_t c = ramp[std::min(int(t * 256.0f), 255)];
      const float hx = p.dx * h * 0.5f, hy = p.dy * h * 0.5f;
      const float fx = W * (p.x - hx), fy = H * (p.y - hy), tx = W * (p.x + hx), ty = H * (p.y + hy);
      float l = std::sqrt(4.0f * (hx * hx + hy * hy));
      if (l == 0.0f) l = 1.0f;
      const float nx = W * w * 0.5f * (2.0f * hy) / l, ny = -W * w * 0.5f * (2.0f * hx) / l;
      const float xs[6] = {fx + nx, tx - nx, fx - nx, fx + nx, tx + nx, tx - nx};
      const float ys[6] = {fy + ny, ty - ny, fy - ny, fy + ny, ty + ny, ty - ny};
      const float us[6] = {0.01f, 0.99f, 0.99f, 0.01f, 0.01f, 0.99f};
      const float vs[6] = {0.99f, 0.01f, 0.99f, 0.99f, 0.01f, 0.01f};
      for (int k = 0; k < 6; ++k) out[n + k] = {xs[k], ys[k], 0.0f, 1.0f, c, us[k], vs[k]};
      n += 6;
      if (n + 6 >= kScratchVertexCount) {
        gfx.DrawVertices(out, n, Graphics::TriangleList);
        n = 0;
      }
    }
    if (n > 0) gfx.DrawVertices(out, n, Graphics::TriangleList);
  }
  benchmark::DoNotOptimize(gfx.sum);
  state.counters["particles/s"] =
      benchmark::Counter(double(state.iterations()) * kParticles, benchmark::Counter::kIsRate);
}

std::string PictureFile() {
  const std::string path = (std::filesystem::temp_directory_path() / "part2d_bench_dot.png").string();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* px = static_cast<uint32_t*>(s->pixels);
  for (int i = 0; i < 64; ++i) px[i] = 0xFFFFFFFFu;
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path;
}

// Update, vertices and drawing of the 20,000 particles in a whole frame on the device.
void BM_Part2DFrame(benchmark::State& state) {
  util::Log::GetInstance().SetDebuggerOutput(false);
  SDL_Window* window = nullptr;
  Dx8Graphics* g = nullptr;
  bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  win::RequestDepthStencil();
  if (ok) window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window) {
    g = Dx8Graphics::Create();
    g->SetWindow(window);
    g->SetSleepScale(0.0f);
    ok = g->Initialize() && g->CreateDevice(kWidth, kHeight, false, false);
  }
  if (!window || !ok) {
    state.SkipWithError("no GL device");
  } else {
    part2d::Part2D effect;
    Fill(effect, PictureFile());
    effect.GetGroup(0)->SetAdditive(true);
    const math::Vec2 zero(0.0f, 0.0f), one(1.0f, 1.0f);
    for (auto _ : state) {
      g->BeginFrame();
      g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
      g->SetDefaultRenderStates();
      effect.Update(kDt);
      effect.Render(zero, 1.0f, zero, one);
      g->EndFrame();
      g->Present();
      glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  }
  for (auto& kv : res::ResMan::GetInstance().GetResources()) kv.second->Unload();
  if (g) {
    g->Shutdown();
    delete g;
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

BENCHMARK(BM_Part2DUpdateAndBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimalLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Part2DFrame)->Unit(benchmark::kMillisecond);
