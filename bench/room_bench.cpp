// Frame time of the busiest room: the real program, in a child process, on a copy of the demo
// whose console script creates a profile, walks into the garden (its scene with the moon, clouds,
// lightning, glows, rain and fireflies, the light layer on, a bolt struck every second, the HUD; runs
// without the light layer and without the scene show their shares) and
// marks the start and the end of a stretch of frames through `OstrelRoomBenchMark`, reached from
// Lua through LuaJIT's FFI (the program exports its symbols). Beside it, the main loop's frame
// with nothing drawn on the same offscreen device: pump, clear, present, the loop's 1 ms sleep.
//
// The engine's own profiler scopes ("GameLoop", "Render", "UI", "UISkinElement") add their
// seconds to their groups whether the profiler is enabled or not; with it left disabled nothing
// zeroes them, so the difference between the two marks is each group's time over the stretch.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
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

#include "foundation/frame_timer.h"
#include "foundation/log.h"
#include "foundation/profiler.h"
#include "game/zav.h"
#include "graphics/dx8_graphics.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = fs::canonical("/proc/self/exe").parent_path().parent_path();
const fs::path kWork = fs::temp_directory_path() / "ostrel_room_bench";
constexpr int kEmptyFrames = 600;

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

// Runs `body` in a child whose result lines come back through a pipe.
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
  if (pid > 0) waitpid(pid, &status, 0);
  return ParseResult(text);
}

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

// What the garden shows in a run.
enum Variant { kWhole, kNoLight, kNoScene };

// A copy of the demo whose archive's console script ends with the test library and the driver.
bool PrepareDemo(const fs::path& data, Variant variant) {
  std::error_code ec;
  fs::remove_all(kWork, ec);
  fs::create_directories(data, ec);
  fs::copy(OSTREL_SOURCE_DIR "/data", data, fs::copy_options::recursive, ec);
  if (ec || (variant == kNoScene && !DropGardenScene(data))) return false;
  for (auto it = fs::recursive_directory_iterator(data); it != fs::recursive_directory_iterator(); ++it)
    if (it->path().extension() == ".bmp") fs::remove(it->path(), ec);
  const fs::path console = data / "scripts/console.lua";
  const std::string original = ReadText(console);
  std::ofstream(console) << original << "\n"
                         << ReadText(OSTREL_SOURCE_DIR "/tests/fixtures/e2e/e2e_lib.lua") << "\n"
                         << "BENCH_LIGHT = " << (variant == kWhole ? "true" : "false") << "\n"
                         << ReadText(OSTREL_SOURCE_DIR "/bench/room_bench_driver.lua");
  fs::remove(data / "corvane.arc", ec);
  const std::string pack = (kBuild / "tools/arcpack").string() + " -x 'localization/*.txt' " + data.string() + " " +
                           (data / "corvane.arc").string() + " > /dev/null";
  if (std::system(pack.c_str()) != 0) return false;
  std::ofstream(console) << original;  // only the archive drives
  return true;
}

void RunGarden() {
  const fs::path home = kWork / "home";
  fs::remove_all(home);
  fs::create_directories(home);
  Headless(home);
  if (chdir((kWork / "data").c_str()) != 0) _exit(127);
  if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
  ZAVMain();
}

void RunEmpty() {
  Headless(kWork / "home");
  util::Log::GetInstance().SetDebuggerOutput(false);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) return;
  Dx8Graphics* g = Dx8Graphics::Create();
  g->SetWindow(window);
  if (g->Initialize() && g->CreateDevice(1024, 768, false, false)) {
    auto frame = [&] {
      SDL_PumpEvents();
      g->BeginFrame();
      g->Clear(0xFF000000u, 1.0f, 0, 1, 0, 0);
      g->SetDefaultRenderStates();
      g->EndFrame();
      g->Present();
      SDL_Delay(1);
    };
    for (int i = 0; i < 60; ++i) frame();
    glFinish();
    const double wall = Wall(), thread = ThreadCpu(), process = ProcessCpu();
    for (int i = 0; i < kEmptyFrames; ++i) frame();
    glFinish();
    std::ostringstream out;
    out << "frames=" << kEmptyFrames << "\nwall=" << Wall() - wall << "\nthread=" << ThreadCpu() - thread
        << "\nprocess=" << ProcessCpu() - process << "\n";
    WriteResult(out.str());
  }
  g->Shutdown();
  delete g;
  SDL_DestroyWindow(window);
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
    state.counters[key + "_ms"] = value / n * 1000.0;
  }
}

// One frame of the garden: its wall time, the main thread's and the process's CPU, and each
// profiler group's share, per frame. Arguments: the whole garden; without the light layer; without
// its scene and without the light layer.
void BM_GardenFrame(benchmark::State& state) {
  if (!PrepareDemo(kWork / "data", static_cast<Variant>(state.range(0)))) {
    state.SkipWithError("cannot prepare the demo copy");
    return;
  }
  Report(state, InChild(&RunGarden));
}
BENCHMARK(BM_GardenFrame)->Arg(kWhole)->Arg(kNoLight)->Arg(kNoScene)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame(benchmark::State& state) { Report(state, InChild(&RunEmpty)); }
BENCHMARK(BM_EmptyFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Called by the driver from Lua: 0 starts the stretch, 1 ends it and sends its figures.
extern "C" __attribute__((visibility("default"))) void OstrelRoomBenchMark(int phase) {
  if (phase == 0) {
    s_start = Now();
    return;
  }
  const Stretch end = Now();
  std::ostringstream out;
  out << "frames=" << end.ticks - s_start.ticks << "\nwall=" << end.wall - s_start.wall
      << "\nthread=" << end.thread - s_start.thread << "\nprocess=" << end.process - s_start.process << "\n";
  for (const auto& [name, seconds] : end.groups) {
    const auto before = s_start.groups.find(name);
    const double spent = seconds - (before == s_start.groups.end() ? 0.0 : before->second);
    if (spent > 0.0) out << name << "=" << spent << "\n";
  }
  WriteResult(out.str());
}
