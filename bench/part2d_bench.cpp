// About 20,000 live particles a frame that are born and die all the time (lives of 0.5 to 1 s,
// 450 born a frame), drawn on the offscreen device (SDL + Mesa) a whole frame an iteration:
// `part2d::Part2D` (births through `PartGroup::SpawnParticle`, ageing, death and motion in
// `Update`, quads in `Render`) against a minimal particle system written plainly for the same
// job (its own records in a vector, births appended, the dead swapped out, its own generator,
// four corners a particle into the renderer's quad batch, drawn through the same index pattern).
// Both draw the same number of quads of the same size with the same texture and blending, so the
// rasteriser's share is alike; what differs is each system's own work.
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/resman.h"
#include "graphics/dx8_graphics.h"
#include "platform/window/display.h"
#include "scene/part2d.h"
#include "ui/ui_sprite.h"

namespace {

constexpr int kBirthsPerFrame = 450;
constexpr int kCapacity = 25000;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr float kLifeMin = 0.5f, kLifeMax = 1.0f;
constexpr float kSizeFromMin = 0.003f, kSizeFromMax = 0.004f, kSizeToMin = 0.002f, kSizeToMax = 0.003f;
constexpr float kSpeedMin = -0.05f, kSpeedMax = 0.05f;

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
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

Dx8Graphics* Device() {
  static Dx8Graphics* g = [] {
    util::Log::GetInstance().SetDebuggerOutput(false);
    Dx8Graphics* made = nullptr;
    win::RequestDepthStencil();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return made;
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return made;
    made = Dx8Graphics::Create();
    made->SetWindow(window);
    made->SetSleepScale(0.0f);
    if (!made->Initialize() || !made->CreateDevice(kWidth, kHeight, false, false)) made = nullptr;
    return made;
  }();
  return g;
}

// One frame an iteration: the work is timed on this thread's CPU on its own as well.
template <typename Work>
void Frames(benchmark::State& state, Dx8Graphics* g, Work&& work) {
  double workUs = 0.0;
  for (int i = 0; i < 120; ++i) work();  // to the steady number of particles
  for (auto _ : state) {
    g->BeginFrame();
    g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
    g->SetDefaultRenderStates();
    const double before = ThreadCpuUs();
    work();
    workUs += ThreadCpuUs() - before;
    g->EndFrame();
    g->Present();
  }
  state.counters["work_cpu_us"] = workUs / double(state.iterations());
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Part2DFrame(benchmark::State& state) {
  Dx8Graphics* g = Device();
  if (!g) {
    state.SkipWithError("no GL device");
    return;
  }
  math::Random::GetInstance().Seed(42);
  part2d::Part2D effect;
  part2d::PartGroup* group = effect.CreateGroup();
  group->SetImage(PictureFile());
  group->SetMaxC(kCapacity);
  group->SetLifespan(math::Vec2(kLifeMin, kLifeMax));
  group->SetFuzzyBirth(math::Vec2(0.4f, 0.4f));
  group->SetSize(math::Vec2(kSizeFromMin, kSizeFromMin), math::Vec2(kSizeFromMax, kSizeFromMax),
                 math::Vec2(kSizeToMin, kSizeToMin), math::Vec2(kSizeToMax, kSizeToMax));
  group->SetInitialSpeed(math::Vec2(kSpeedMin, kSpeedMin), math::Vec2(kSpeedMax, kSpeedMax), -1.0f);
  group->AddColor(1.0f, 0.2f, 0.1f, 1.0f);
  group->AddColor(0.1f, 0.2f, 1.0f, 0.5f);
  group->SetAdditive(true);
  const math::Vec2 zero(0.0f, 0.0f), one(1.0f, 1.0f), centre(0.5f, 0.5f);
  Frames(state, g, [&] {
    for (int i = 0; i < kBirthsPerFrame; ++i) group->SpawnParticle(centre);
    effect.Update(kDt);
    effect.Render(zero, 1.0f, zero, one);
  });
  state.counters["live"] = group->GetLiveC();
}
BENCHMARK(BM_Part2DFrame)->Unit(benchmark::kMillisecond);

// The plain system.
struct Particle {
  float x, y, dx, dy, speed;
  float size, sizeChange;
  float life, lived;
};

class Minimal {
 public:
  explicit Minimal(uint32_t seed) : m_seed(seed) {
    m_particles.reserve(kCapacity);
    for (int i = 0; i < 256; ++i) {
      const float t = float(i) / 255.0f;
      auto channel = [&](float a, float b) { return uint32_t(std::lround((a + (b - a) * t) * 255.0f)); };
      m_ramp[i] = channel(1.0f, 0.5f) << 24 | channel(1.0f, 0.1f) << 16 | channel(0.2f, 0.2f) << 8 | channel(0.1f, 1.0f);
    }
  }

  void Step(const math::Vec2& at) {
    for (int i = 0; i < kBirthsPerFrame && m_particles.size() < size_t(kCapacity); ++i) {
      Particle p;
      p.x = at.x + Uniform(-0.4f, 0.4f);
      p.y = at.y + Uniform(-0.4f, 0.4f);
      p.size = Uniform(kSizeFromMin, kSizeFromMax);
      p.sizeChange = Uniform(kSizeToMin, kSizeToMax) - p.size;
      p.life = Uniform(kLifeMin, kLifeMax);
      p.lived = 0.0f;
      const float vx = Uniform(kSpeedMin, kSpeedMax), vy = Uniform(kSpeedMin, kSpeedMax);
      p.speed = std::sqrt(vx * vx + vy * vy);
      p.dx = p.speed > 0.0f ? vx / p.speed : 0.6f;
      p.dy = p.speed > 0.0f ? vy / p.speed : 0.8f;
      m_particles.push_back(p);
    }
    for (size_t i = 0; i < m_particles.size();) {
      Particle& p = m_particles[i];
      p.lived += kDt;
      if (p.lived > p.life) {
        p = m_particles.back();
        m_particles.pop_back();
        continue;
      }
      p.x += p.dx * p.speed * kDt;
      p.y += p.dy * p.speed * kDt;
      ++i;
    }
  }

  void Draw(Dx8Graphics* g, Image* picture) {
    if (m_particles.empty()) return;
    g->BindTexture(0, picture);
    SetAdditiveBlend(*g, true);
    const math::Vec2 uv1(0.01f, 0.01f), uv2(0.99f, 0.99f);
    for (const Particle& p : m_particles) {
      const float t = p.lived / p.life;
      const float size = p.size + p.sizeChange * t;
      const math::Vec2 half(p.dx * size * 0.5f, p.dy * size * 0.5f), centre(p.x, p.y);
      BuildTexturedLineCorners(centre - half, centre + half, size * 0.5f, m_ramp[std::min(int(t * 256.0f), 255)], uv1,
                               uv2, g->QueueQuads(picture, Graphics::LineQuads, 4, false));
    }
    g->DrawQuadBatch();
    SetAdditiveBlend(*g, false);
  }

  size_t Live() const { return m_particles.size(); }

 private:
  float Uniform(float a, float b) {
    m_seed = m_seed * 1664525u + 1013904223u;
    return a + (b - a) * float(m_seed >> 8) * (1.0f / 16777216.0f);
  }

  uint32_t m_seed;
  std::vector<Particle> m_particles;
  uint32_t m_ramp[256];
};

void BM_MinimalFrame(benchmark::State& state) {
  Dx8Graphics* g = Device();
  if (!g) {
    state.SkipWithError("no GL device");
    return;
  }
  ui::UISprite sprite;
  sprite.Create(PictureFile(), math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  Minimal system(42);
  Frames(state, g, [&] {
    system.Step(math::Vec2(0.5f, 0.5f));
    system.Draw(g, sprite.m_pImage);
  });
  state.counters["live"] = double(system.Live());
}
BENCHMARK(BM_MinimalFrame)->Unit(benchmark::kMillisecond);

}  // namespace
