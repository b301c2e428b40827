// 20,000 textured, alpha-blended quads per frame: through the renderer (Dx8Graphics over the
// Direct3D 8 layer) against the same vertices drawn with direct GL calls, in one run.
// Run headless with SDL_VIDEODRIVER=offscreen (the default here when unset).
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "foundation/crt_rand.h"
#include "graphics/dx8_graphics.h"
#include "paired_timing.h"
#include "platform/window/display.h"

namespace {

constexpr int kQuads = 20000;
// The largest dynamic buffer takes 65,535 vertices: the batch goes out in slices of this many quads.
constexpr int kQuadsPerDraw = 10000;

struct Scene {
  SDL_Window* window = nullptr;
  Dx8Graphics* graphics = nullptr;
  IDirect3DTexture8* texture = nullptr;
  std::vector<ScreenVertex> vertices;       // 32-pixel quads: bound by the rasteriser's fill rate
  std::vector<ScreenVertex> smallVertices;  // 2-pixel quads: bound by the CPU work per vertex and draw
  bool ok = false;
};

Scene& GetScene() {
  static Scene s;
  static bool made = false;
  if (made) return s;
  made = true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return s;
  win::RequestDepthStencil();
  s.window = SDL_CreateWindow("render bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!s.window) return s;
  s.graphics = Dx8Graphics::Create();
  s.graphics->SetWindow(s.window);
  if (!s.graphics->Initialize() || !s.graphics->CreateDevice(1024, 768, false, false)) return s;
  IDirect3DDevice8* dev = s.graphics->GetDevice();
  if (D3DFailed(dev->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &s.texture))) return s;
  D3DLOCKED_RECT lr;
  s.texture->LockRect(0, &lr, nullptr, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      static_cast<uint32_t*>(lr.pBits)[y * (lr.Pitch / 4) + x] = (uint32_t(x * 8) << 24) | 0x00FFC080u;
  s.texture->UnlockRect(0);
  CrtSrand(1);
  s.vertices.resize(size_t(kQuads) * 6);
  s.smallVertices.resize(size_t(kQuads) * 6);
  for (int i = 0; i < kQuads; ++i) {
    math::Vec2 pos(float(CrtRand() % 1000) / 1024.0f, float(CrtRand() % 740) / 768.0f);
    BuildQuad(&s.vertices[size_t(i) * 6], 0xC0FFFFFFu, pos, {32.0f / 1024.0f, 32.0f / 768.0f}, {0, 0}, {1, 1});
    BuildQuad(&s.smallVertices[size_t(i) * 6], 0xC0FFFFFFu, pos, {2.0f / 1024.0f, 2.0f / 768.0f}, {0, 0}, {1, 1});
  }
  s.ok = true;
  return s;
}

// One frame through the renderer and the Direct3D layer.
void RendererFrame(Scene& s, const std::vector<ScreenVertex>& vertices) {
  Dx8Graphics* g = s.graphics;
  g->SetDefaultRenderStates();
  g->BeginFrame();
  g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
  g->GetDevice()->SetTexture(0, s.texture);
  for (int q = 0; q < kQuads; q += kQuadsPerDraw)
    g->DrawVertices(&vertices[size_t(q) * 6], kQuadsPerDraw * 6, Graphics::TriangleList);
  g->EndFrame();
  glFinish();
}

// The same frame with plain GL: fixed pipeline, pixel-space orthographic projection, one VBO
// upload, one draw call, into the device's back buffer.
struct DirectGL {
  PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
  PFNGLUSEPROGRAMPROC useProgram = nullptr;
  PFNGLBINDBUFFERPROC bindBuffer = nullptr;
  PFNGLBUFFERDATAPROC bufferData = nullptr;
  PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  GLuint vbo = 0;
  IDirect3DDevice8* dev = nullptr;

  explicit DirectGL(Scene& s) : dev(s.graphics->GetDevice()) {
    activeTexture = reinterpret_cast<PFNGLACTIVETEXTUREPROC>(SDL_GL_GetProcAddress("glActiveTexture"));
    useProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(SDL_GL_GetProcAddress("glUseProgram"));
    bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(SDL_GL_GetProcAddress("glBindBuffer"));
    bufferData = reinterpret_cast<PFNGLBUFFERDATAPROC>(SDL_GL_GetProcAddress("glBufferData"));
    deleteBuffers = reinterpret_cast<PFNGLDELETEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteBuffers"));
    bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    dev->MakeCurrent();
    reinterpret_cast<PFNGLGENBUFFERSPROC>(SDL_GL_GetProcAddress("glGenBuffers"))(1, &vbo);
  }
  ~DirectGL() {
    deleteBuffers(1, &vbo);
    bindBuffer(GL_ARRAY_BUFFER, 0);
    dev->InvalidateGLState();  // the renderer's state is sent again
  }
  void Frame(Scene& s, const std::vector<ScreenVertex>& vertices) {
    bindFramebuffer(GL_FRAMEBUFFER, dev->GetBackBufferFramebuffer());
    useProgram(0);
    glViewport(0, 0, 1024, 768);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, 1023.5, -0.5, 767.5, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 2.0f / 255.0f);
    activeTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, s.texture->GetGLTexture());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    bindBuffer(GL_ARRAY_BUFFER, vbo);
    bufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(ScreenVertex)), vertices.data(), GL_STREAM_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(ScreenVertex), nullptr);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(ScreenVertex), reinterpret_cast<void*>(16));
    glTexCoordPointer(2, GL_FLOAT, sizeof(ScreenVertex), reinterpret_cast<void*>(20));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    glFinish();
  }
};

void RendererFrames(benchmark::State& state, const std::vector<ScreenVertex>& vertices) {
  Scene& s = GetScene();
  if (!s.ok) {
    state.SkipWithError("no GL device");
    return;
  }
  for (auto _ : state) RendererFrame(s, vertices);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void DirectGLFrames(benchmark::State& state, const std::vector<ScreenVertex>& vertices) {
  Scene& s = GetScene();
  if (!s.ok) {
    state.SkipWithError("no GL device");
    return;
  }
  DirectGL direct(s);
  for (auto _ : state) direct.Frame(s, vertices);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// A renderer frame and a direct GL frame in turns, each timed on its own (wall and this
// thread's CPU): a loaded machine slows both alike, so the ratios of the medians hold where
// separate runs drift apart.
void PairedFrames(benchmark::State& state, const std::vector<ScreenVertex>& vertices) {
  Scene& s = GetScene();
  if (!s.ok) {
    state.SkipWithError("no GL device");
    return;
  }
  std::vector<double> wall[2], cpu[2];
  DirectGL direct(s);
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      double w0 = bench::WallMs(), c0 = bench::ThreadCpuMs();
      if (side == 0) RendererFrame(s, vertices);
      else direct.Frame(s, vertices);
      wall[side].push_back(bench::WallMs() - w0);
      cpu[side].push_back(bench::ThreadCpuMs() - c0);
    }
    s.graphics->GetDevice()->InvalidateGLState();  // untimed: the direct frame changed GL state behind the device
  }
  if (wall[0].empty()) return;
  state.counters["renderer_ms"] = bench::Median(wall[0]);
  state.counters["direct_ms"] = bench::Median(wall[1]);
  state.counters["fps_ratio"] = bench::Median(wall[1]) / bench::Median(wall[0]);
  state.counters["renderer_cpu_ms"] = bench::Median(cpu[0]);
  state.counters["direct_cpu_ms"] = bench::Median(cpu[1]);
  state.counters["cpu_ratio"] = bench::Median(cpu[0]) / bench::Median(cpu[1]);
}

void BM_RendererQuads(benchmark::State& state) { RendererFrames(state, GetScene().vertices); }
void BM_DirectGLQuads(benchmark::State& state) { DirectGLFrames(state, GetScene().vertices); }
void BM_RendererSmallQuads(benchmark::State& state) { RendererFrames(state, GetScene().smallVertices); }
void BM_DirectGLSmallQuads(benchmark::State& state) { DirectGLFrames(state, GetScene().smallVertices); }
void BM_PairQuads(benchmark::State& state) { PairedFrames(state, GetScene().vertices); }
void BM_PairSmallQuads(benchmark::State& state) { PairedFrames(state, GetScene().smallVertices); }

BENCHMARK(BM_RendererQuads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectGLQuads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RendererSmallQuads)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_DirectGLSmallQuads)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PairQuads)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PairSmallQuads)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// Keeps the time per frame of each run to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      if (r.iterations > 0) {
        times[r.run_name.function_name] = r.GetAdjustedRealTime();
        cpu[r.run_name.function_name] = r.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times, cpu;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Buffers of megabytes are allocated and freed every frame (the driver's storage for the
  // direct GL upload): kept in the heap, so that fresh pages from the kernel do not decide the
  // outcome depending on which benchmark ran first.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* kind : {"Quads", "SmallQuads"}) {
    std::string layerName = std::string("BM_Renderer") + kind, directName = std::string("BM_DirectGL") + kind;
    double layer = reporter.times[layerName], direct = reporter.times[directName];
    if (layer > 0 && direct > 0)
      std::printf("%s: frames per second renderer %.1f, direct GL %.1f, ratio renderer / direct %.2f; "
                  "CPU per frame %.2f ms / %.2f ms, ratio %.2f\n",
                  kind, 1000.0 / layer, 1000.0 / direct, direct / layer, reporter.cpu[layerName],
                  reporter.cpu[directName], reporter.cpu[layerName] / reporter.cpu[directName]);
  }
  Scene& s = GetScene();
  if (s.texture) s.texture->Release();
  if (s.graphics) {
    s.graphics->Shutdown();
    delete s.graphics;
  }
  benchmark::Shutdown();
  return 0;
}
