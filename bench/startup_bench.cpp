// CPU time (user + system, llvmpipe's rasteriser threads included) of the program from its start
// to the interactive main menu on the demo, beside a bare start that opens an OpenGL window, clears
// one frame and quits. Each start is a child process of its own, its resource usage the CPU; the
// two starts run in turns (the order alternating), and the medians and their ratio are reported: a
// loaded machine slows both alike. The program's frames are fenced at each swap, so what it draws
// is drawn within the run (offscreen, a swap alone never waits).
//
// The demo runs from a copy of data/ packed into its archive, whose console script quits at
// the first frame after the interface is up ("OnInitUI"); with the boot pages as they are, and
// with them cut to a moment as in the end-to-end runs (the loading alone).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "paired_timing.h"
#include "support/demo_copy.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = fs::canonical("/proc/self/exe").parent_path().parent_path();
const fs::path kWork = fs::temp_directory_path() / "ostrel_startup_bench";

void Headless(const fs::path& home) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs a child to its end; the seconds of CPU it used (-1 on failure) and of wall time.
std::pair<double, double> ChildCpu(void (*body)(const char*), const char* arg) {
  const double start = WallSeconds();
  const pid_t pid = fork();
  if (pid == 0) {
    body(arg);
    _exit(0);
  }
  int status = 0;
  struct rusage use {};
  if (pid < 0 || wait4(pid, &status, 0, &use) != pid) return {-1.0, 0.0};
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return {seconds(use.ru_utime) + seconds(use.ru_stime), WallSeconds() - start};
}

void RunDemo(const char* folder) {
  const fs::path home = fs::path(folder).parent_path() / "home";
  fs::remove_all(home);
  fs::create_directories(home);
  Headless(home);
  if (chdir(folder) != 0) _exit(127);
  freopen("/dev/null", "w", stdout);
  freopen("/dev/null", "w", stderr);
  const std::string program = (kBuild / "ostrel").string();
  execl(program.c_str(), program.c_str(), nullptr);
  _exit(127);
}

// The bare start is a program of its own (bench/bare_start.cpp), started as the game is.
void RunBare(const char*) {
  Headless(kWork / "home");
  const std::string program = (kBuild / "bench/bare_start").string();
  execl(program.c_str(), program.c_str(), nullptr);
  _exit(127);
}

// A copy of the demo whose archive carries the quitting console script; shortBoot cuts the boot
// pages to a moment.
bool PrepareDemo(const fs::path& data, bool shortBoot) {
  std::error_code ec;
  fs::remove_all(kWork, ec);
  democopy::Recipe recipe;
  if (shortBoot)
    recipe.files = {{"distro/distro.lua", "Pages = { { Image = \"distro/splash.png\", StayTime = 0.05, FadeIn = 0, FadeOut = 0 } }\n"}};
  recipe.console = "local BenchOnInitUI = OnInitUI\n"
                   "function OnInitUI() BenchOnInitUI() DelayScript('HardQuitGame()', 0.01) end\n";
  return democopy::Prepare(data, recipe);
}

// Argument 0: the boot pages as they are; 1: cut to a moment. An iteration is one turn of both
// starts; its time is the program's CPU.
void BM_StartToMenu(benchmark::State& state) {
  const fs::path data = kWork / "data";
  if (!PrepareDemo(data, state.range(0) == 1)) {
    state.SkipWithError("cannot prepare the demo copy (build ostrel and arcpack first)");
    return;
  }
  std::vector<double> cpu[2], wall[2];
  int turn = 0;
  bool failed = false;
  for (auto _ : state) {
    for (int i = 0; i < 2 && !failed; ++i) {
      const int side = (turn + i) % 2;
      const auto [seconds, elapsed] = side == 0 ? ChildCpu(&RunDemo, data.c_str()) : ChildCpu(&RunBare, "");
      failed = seconds < 0.0;
      cpu[side].push_back(seconds);
      wall[side].push_back(elapsed);
    }
    if (failed) {
      state.SkipWithError("a start failed");
      break;
    }
    state.SetIterationTime(cpu[0].back());
    ++turn;
  }
  if (failed) return;
  state.counters["cpu_s"] = bench::Median(cpu[0]);
  state.counters["wall_s"] = bench::Median(wall[0]);
  state.counters["bare_cpu_s"] = bench::Median(cpu[1]);
  state.counters["bare_wall_s"] = bench::Median(wall[1]);
  state.counters["cpu_ratio"] = bench::Median(cpu[0]) / bench::Median(cpu[1]);
}
BENCHMARK(BM_StartToMenu)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
