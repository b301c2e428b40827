// CPU time (user + system, llvmpipe's rasteriser threads included) of the program's first 20 s
// from a fresh profile, started as run.sh starts it: in the build's data folder (the demo, its
// archive built by the demo_data target) with the allocator setting run.sh gives. The boot pages as they are, the
// loading, then the name prompt of a first start waiting for input. Headless (SDL's offscreen
// video driver, dummy audio), a new home folder each run; the CPU is read from /proc at 20 s.
// FIRST_SECONDS_PROGRAM names another build of the program to run instead, to compare builds.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "paired_timing.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = fs::canonical("/proc/self/exe").parent_path().parent_path();
const fs::path kHome = fs::temp_directory_path() / "ostrel_first_seconds_bench";
constexpr int kSeconds = 20;

// User + system seconds of a running process, its threads included; -1 when it cannot be read.
double ProcessCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0.0;
  // Fields from the state on: utime and stime are the 12th and 13th.
  for (int i = 1; i <= 13 && fields >> field; ++i)
    if (i >= 12) ticks += std::strtod(field.c_str(), nullptr);
  return ticks / double(sysconf(_SC_CLK_TCK));
}

// One run: the program's CPU seconds over its first kSeconds, or -1.
double FirstSeconds() {
  std::error_code ec;
  fs::remove_all(kHome, ec);
  fs::create_directories(kHome, ec);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("HOME", kHome.c_str(), 1);
    setenv("XDG_DATA_HOME", (kHome / ".local/share").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", kHome.c_str(), 1);
    // As run.sh: appended to any setting already there.
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const std::string hugetlb = "glibc.malloc.hugetlb=1";
    setenv("GLIBC_TUNABLES", tunables && tunables[0] ? (std::string(tunables) + ":" + hugetlb).c_str() : hugetlb.c_str(),
           1);
    if (chdir((kBuild / "data").c_str()) != 0) _exit(127);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    const char* other = std::getenv("FIRST_SECONDS_PROGRAM");
    const std::string program = other && other[0] ? std::string(other) : (kBuild / "ostrel").string();
    execl(program.c_str(), program.c_str(), nullptr);
    _exit(127);
  }
  if (pid < 0) return -1.0;
  std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
  const double cpu = ProcessCpu(pid);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return cpu;
}

// Three runs; the median and the extremes.
void BM_FirstSeconds(benchmark::State& state) {
  std::vector<double> cpu;
  for (auto _ : state) {
    const double seconds = FirstSeconds();
    if (seconds < 0.0) {
      state.SkipWithError("the program did not run (build ostrel and demo_data first)");
      return;
    }
    cpu.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["cpu_s"] = bench::Median(cpu);
  state.counters["cpu_min_s"] = *std::min_element(cpu.begin(), cpu.end());
  state.counters["cpu_max_s"] = *std::max_element(cpu.begin(), cpu.end());
}
BENCHMARK(BM_FirstSeconds)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
