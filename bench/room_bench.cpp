// What a player feels: whole frames of the real program (rooms, a room with its light, minigames
// over a room) against a bare SDL2 + GL program of the same size drawing one blended full-screen
// quad a frame with its events pumped; and the peak memory of a tour of every room against the
// decoded size of the pictures it loaded, beside the bare program's peak. Both sides run headless
// (SDL's offscreen driver on Mesa llvmpipe) with a fence per swap: the engine's Present waits for
// the frame before, the bare program does the same, so every frame counted was drawn.
//
// The program runs in a child process on a copy of the demo whose console script (the test
// library of the end-to-end runs and bench/room_bench_driver.lua) creates a profile, walks into the
// room and marks a stretch of frames through `OstrelRoomBenchMark`, reached from Lua through
// LuaJIT's FFI (the program exports its symbols). The marks record the frames counted by the frame
// timer, wall time, the main thread's and the whole process's CPU time (llvmpipe's rasteriser
// threads included) and each profiler group's seconds (the engine's scopes add to their groups
// whether the profiler is enabled or not).
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/frame_timer.h"
#include "foundation/log.h"
#include "foundation/profiler.h"
#include "foundation/resman.h"
#include "game/zav.h"
#include "graphics/dx8_graphics.h"
#include "graphics/dx8_surface.h"
#include "graphics/surface.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = fs::canonical("/proc/self/exe").parent_path().parent_path();
const fs::path kWork = fs::temp_directory_path() / "ostrel_room_bench";
constexpr int kWidth = 1024, kHeight = 768;
constexpr double kBareSeconds = 5.0;

int s_resultFd = -1;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double Seconds(const timespec& t) { return double(t.tv_sec) + double(t.tv_nsec) * 1e-9; }

double ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return Seconds(t);
}

double ProcessCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return Seconds(t);
}

double Wall() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Fragments drawn (GL_SAMPLES_PASSED) between the marks: the screens filled, clears not counted.
struct FillQuery {
  PFNGLGENQUERIESPROC gen = nullptr;
  PFNGLBEGINQUERYPROC begin = nullptr;
  PFNGLENDQUERYPROC end = nullptr;
  PFNGLGETQUERYOBJECTUIVPROC get = nullptr;
  GLuint query = 0;

  void Begin() {
    gen = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
    begin = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
    end = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
    get = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
    if (!gen || !begin || !end || !get) return;
    gen(1, &query);
    begin(GL_SAMPLES_PASSED, query);
  }
  // Screens of 1024 x 768 filled since Begin.
  double End() {
    if (!query) return 0.0;
    end(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    get(query, GL_QUERY_RESULT, &samples);
    return double(samples) / double(kWidth * kHeight);
  }
};
FillQuery s_fills;

// What a stretch of frames took, written by the child as "key=value" lines.
struct Stretch {
  uint32_t ticks = 0;
  double wall = 0.0, thread = 0.0, process = 0.0;
  std::map<std::string, double> groups;
};
Stretch s_start;

Stretch Now() {
  Stretch s;
  s.ticks = util::FrameTimer::GetInstance().GetTicks();
  s.wall = Wall();
  s.thread = ThreadCpu();
  s.process = ProcessCpu();
  for (auto& kv : util::Profiler::GetInstance())
    if (kv.second) s.groups[kv.second->m_name] = kv.second->m_current;
  return s;
}

void WriteResult(const std::string& text) {
  if (s_resultFd < 0) return;
  size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = write(s_resultFd, text.data() + at, text.size() - at);
    if (n <= 0) return;
    at += size_t(n);
  }
}

std::map<std::string, double> ParseResult(const std::string& text) {
  std::map<std::string, double> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = std::strtod(line.c_str() + eq + 1, nullptr);
  }
  return out;
}

void Headless(const fs::path& home) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
}

// Runs `body` in a child whose result lines come back through a pipe; adds the child's peak
// resident size ("peak_kb").
std::map<std::string, double> InChild(void (*body)()) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    s_resultFd = fds[1];
    body();
    _exit(0);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof(buffer))) > 0) text.append(buffer, size_t(n));
  close(fds[0]);
  int status = 0;
  struct rusage use {};
  std::map<std::string, double> out = ParseResult(text);
  if (pid > 0 && wait4(pid, &status, 0, &use) == pid) out["peak_kb"] = double(use.ru_maxrss);
  return out;
}

// What the program shows in a run.
struct Case {
  const char* name;
  const char* room;
  const char* light;  // "true", "false" or "nil" (as the room has it)
  const char* minigame;
  bool withoutScene;
  bool strikes;
};
const Case kCases[] = {
    {"bedroom", "bedroom", "nil", nullptr, false, false},
    {"workshop, its light on", "workshop", "nil", nullptr, false, false},
    {"garden with the light", "garden", "true", nullptr, false, true},
    {"garden without the light", "garden", "false", nullptr, false, true},
    {"garden without light and scene", "garden", "false", nullptr, true, true},
    {"tower", "tower", "nil", nullptr, false, false},
    {"tripeaks in the cellar", "cellar", "nil", "tripeaks[tp_cellar]", false, false},
    {"rune mahjong in the cellar", "cellar", "nil", "mahjong[RJ_CELLAR_1]", false, false},
    {"jigsaw in the garden", "garden", "false", "jigsaw[jg001a]", false, false},
    {"butterflies in the garden", "garden", "false", "butterflies[BUTTERFLY1]", false, false},
};
constexpr int kTour = -1;

// The garden without its scene: the room copy's "$garden" layer taken out.
bool DropGardenScene(const fs::path& data) {
  const fs::path room = data / "rooms/garden.lua";
  std::string text = ReadText(room);
  const size_t at = text.find("\t{ Name = \"$garden\"");
  if (at == std::string::npos) return false;
  text.erase(at, text.find('\n', at) + 1 - at);
  std::ofstream(room) << text;
  return true;
}

// A copy of the demo whose archive's console script ends with the test library, the case's
// settings and the driver; the boot pages shortened as in the end-to-end runs.
bool PrepareDemo(const fs::path& data, int index) {
  std::error_code ec;
  fs::remove_all(kWork, ec);
  fs::create_directories(data, ec);
  fs::copy(OSTREL_SOURCE_DIR "/data", data, fs::copy_options::recursive, ec);
  const Case* c = index >= 0 ? &kCases[index] : nullptr;
  if (ec || (c && c->withoutScene && !DropGardenScene(data))) return false;
  for (auto it = fs::recursive_directory_iterator(data); it != fs::recursive_directory_iterator(); ++it)
    if (it->path().extension() == ".bmp") fs::remove(it->path(), ec);
  std::ofstream(data / "distro/distro.lua")
      << "Pages = { { Image = \"distro/splash.png\", StayTime = 0.05, FadeIn = 0, FadeOut = 0 } }\n";
  const fs::path console = data / "scripts/console.lua";
  const std::string original = ReadText(console);
  std::ostringstream settings;
  if (c) {
    settings << "BENCH_ROOM = \"" << c->room << "\"\nBENCH_LIGHT = " << c->light << "\nBENCH_MINIGAME = "
             << (c->minigame ? "\"" + std::string(c->minigame) + "\"" : std::string("nil"))
             << "\nBENCH_STRIKES = " << (c->strikes ? "true" : "false")
             << "\nBENCH_SETTLE = " << (c->minigame ? 5.0 : 3.0) << "\nBENCH_SECONDS = 6\n";
  } else {
    settings << "BENCH_TOUR = true\n";
  }
  std::ofstream(console) << original << "\n"
                         << ReadText(OSTREL_SOURCE_DIR "/tests/fixtures/e2e/e2e_lib.lua") << "\n"
                         << settings.str() << ReadText(OSTREL_SOURCE_DIR "/bench/room_bench_driver.lua");
  fs::remove(data / "corvane.arc", ec);
  const std::string pack = (kBuild / "tools/arcpack").string() + " -x 'localization/*.txt' " + data.string() + " " +
                           (data / "corvane.arc").string() + " > /dev/null";
  if (std::system(pack.c_str()) != 0) return false;
  std::ofstream(console) << original;  // only the archive drives
  return true;
}

void RunGame() {
  const fs::path home = kWork / "home";
  fs::remove_all(home);
  fs::create_directories(home);
  Headless(home);
  if (chdir((kWork / "data").c_str()) != 0) _exit(127);
  if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
  ZAVMain();
}

// The bare program: a 1024 x 768 GL window, one 1024 x 1024 picture drawn as a blended quad over
// the whole window each frame, events pumped, a fence per swap (wait for the frame before).
void RunBare() {
  Headless(kWork / "home");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  auto fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
  auto clientWaitSync = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"));
  auto deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
  if (!context || !fenceSync || !clientWaitSync || !deleteSync) return;
  std::vector<uint32_t> picture(1024 * 1024);
  for (uint32_t y = 0; y < 1024; ++y)
    for (uint32_t x = 0; x < 1024; ++x) picture[y * 1024 + x] = 0xFF000000u | (x / 4) << 16 | (y / 4) << 8 | ((x ^ y) & 0xFF);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1024, 1024, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, picture.data());
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, kWidth, kHeight);
  GLsync fence = nullptr;
  auto frame = [&] {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 0.75f), glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.75f), glVertex2f(1.0f, -1.0f);
    glTexCoord2f(0.0f, 0.0f), glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(1.0f, 0.0f), glVertex2f(1.0f, 1.0f);
    glEnd();
    SDL_GL_SwapWindow(window);
    if (fence) {
      clientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 2'000'000'000u);
      deleteSync(fence);
    }
    fence = fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
  };
  for (int i = 0; i < 60; ++i) frame();
  glFinish();
  FillQuery fills;
  fills.Begin();
  const double wall = Wall(), thread = ThreadCpu(), process = ProcessCpu();
  int frames = 0;
  while (Wall() - wall < kBareSeconds) {
    frame();
    ++frames;
  }
  clientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 2'000'000'000u);
  std::ostringstream out;
  out << "frames=" << frames << "\nwall=" << Wall() - wall << "\nthread=" << ThreadCpu() - thread
      << "\nprocess=" << ProcessCpu() - process << "\nscreens=" << fills.End() << "\n";
  WriteResult(out.str());
  deleteSync(fence);
  glDeleteTextures(1, &texture);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
}

void Report(benchmark::State& state, const std::map<std::string, double>& r) {
  const auto frames = r.find("frames");
  if (frames == r.end() || frames->second <= 0.0) {
    state.SkipWithError("the run gave no frames (build ostrel and arcpack first)");
    return;
  }
  const double n = frames->second;
  for (auto _ : state) state.SetIterationTime(r.at("wall") / n);
  state.counters["frames"] = n;
  state.counters["fps"] = n / r.at("wall");
  for (const auto& [key, value] : r) {
    if (key == "frames" || key == "wall") continue;
    if (key == "peak_kb") state.counters["peak_mb"] = value / 1024.0;
    else if (key == "screens") state.counters["screens_per_frame"] = value / n;
    else state.counters[key + "_ms"] = value / n * 1000.0;
  }
}

// One frame of a case: its wall time, the main thread's and the process's CPU, the screens filled
// and each profiler group's share, per frame; and the process CPU a frame against the bare
// program's, run just before and just after it ("cpu_ratio": against the mean of the two).
void BM_Frame(benchmark::State& state) {
  const int index = int(state.range(0));
  state.SetLabel(kCases[index].name);
  if (!PrepareDemo(kWork / "data", index)) {
    state.SkipWithError("cannot prepare the demo copy");
    return;
  }
  const auto before = InChild(&RunBare);
  const auto game = InChild(&RunGame);
  const auto after = InChild(&RunBare);
  Report(state, game);
  auto perFrame = [](const std::map<std::string, double>& r) {
    return r.count("frames") && r.at("frames") > 0.0 ? r.at("process") / r.at("frames") : 0.0;
  };
  const double bare = (perFrame(before) + perFrame(after)) * 0.5;
  state.counters["bare_process_ms"] = bare * 1000.0;
  if (bare > 0.0 && perFrame(game) > 0.0) state.counters["cpu_ratio"] = perFrame(game) / bare;
}
BENCHMARK(BM_Frame)->DenseRange(0, int(std::size(kCases)) - 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The bare program's frame, and its peak resident size.
void BM_BareFrame(benchmark::State& state) { Report(state, InChild(&RunBare)); }
BENCHMARK(BM_BareFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A tour of the five rooms (two seconds each): the program's peak resident size, and the decoded
// size (width x height x 4 bytes) of every picture it loaded and of those still loaded at the end.
void BM_TourPeakMemory(benchmark::State& state) {
  if (!PrepareDemo(kWork / "data", kTour)) {
    state.SkipWithError("cannot prepare the demo copy");
    return;
  }
  const std::map<std::string, double> r = InChild(&RunGame);
  if (!r.count("decoded_kb") || !r.count("peak_kb")) {
    state.SkipWithError("the tour did not end (build ostrel and arcpack first)");
    return;
  }
  for (auto _ : state) {
  }
  for (const auto& [key, value] : r)
    if (key.size() > 3 && key.compare(key.size() - 3, 3, "_kb") == 0)
      state.counters[key.substr(0, key.size() - 3) + "_mb"] = value / 1024.0;
    else
      state.counters[key] = value;
}
BENCHMARK(BM_TourPeakMemory)->Iterations(1);

}  // namespace

// Called by the driver from Lua: 0 starts the stretch, 1 ends it and sends its figures, 2 sends
// the decoded size of the pictures loaded.
extern "C" __attribute__((visibility("default"))) void OstrelRoomBenchMark(int phase) {
  if (phase == 0) {
    s_start = Now();
    s_fills.Begin();
    return;
  }
  std::ostringstream out;
  if (phase == 2) {
    double all = 0.0, loaded = 0.0, textures = 0.0, pictures = 0.0;
    for (auto& kv : res::ResMan::GetInstance().GetResources()) {
      auto* surface = dynamic_cast<Dx8Surface*>(kv.second);
      if (!surface) continue;
      const double bytes = double(surface->GetWidth()) * double(surface->GetHeight()) * 4.0;
      all += bytes;
      pictures += 1.0;
      if (surface->GetTexture()) {
        loaded += bytes;
        textures += double(surface->GetTextureWidth()) * double(surface->GetTextureHeight()) * 4.0;
      }
    }
    const struct mallinfo2 heap = mallinfo2();
    out << "decoded_kb=" << all / 1024.0 << "\ndecoded_loaded_kb=" << loaded / 1024.0 << "\npictures=" << pictures
        << "\ntextures_kb=" << textures / 1024.0 << "\nheap_kb=" << double(heap.uordblks + heap.hblkhd) / 1024.0
        << "\nheap_free_kb=" << double(heap.fordblks) / 1024.0 << "\n";
    WriteResult(out.str());
    return;
  }
  const Stretch end = Now();
  out << "screens=" << s_fills.End() << "\n";
  out << "frames=" << end.ticks - s_start.ticks << "\nwall=" << end.wall - s_start.wall
      << "\nthread=" << end.thread - s_start.thread << "\nprocess=" << end.process - s_start.process << "\n";
  for (const auto& [name, seconds] : end.groups) {
    const auto before = s_start.groups.find(name);
    const double spent = seconds - (before == s_start.groups.end() ? 0.0 : before->second);
    if (spent > 0.0) out << name << "=" << spent << "\n";
  }
  WriteResult(out.str());
}
