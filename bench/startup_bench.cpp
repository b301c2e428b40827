// CPU time (user + system) of the program from its start to the interactive main menu on the
// demo, beside a bare start that opens an OpenGL window, clears one frame and quits. Each
// iteration runs a child process; its resource usage is the iteration's time.
//
// The demo runs from a copy of data/ packed into its archive, whose console script quits at
// the first frame after the interface is up ("OnInitUI").
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// Runs a child to its end; the seconds of CPU it used, or -1.
double ChildCpu(void (*body)(const char*), const char* arg) {
  const pid_t pid = fork();
  if (pid == 0) {
    body(arg);
    _exit(0);
  }
  int status = 0;
  struct rusage use {};
  if (pid < 0 || wait4(pid, &status, 0, &use) != pid) return -1.0;
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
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

void RunBare(const char*) {
  Headless(kWork / "home");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(1);
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 1024, 768, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (context) {
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    SDL_GL_DeleteContext(context);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
}

// A copy of the demo whose archive carries the quitting console script.
bool PrepareDemo(const fs::path& data) {
  std::error_code ec;
  fs::remove_all(kWork, ec);
  fs::create_directories(data, ec);
  fs::copy(OSTREL_SOURCE_DIR "/data", data, fs::copy_options::recursive, ec);
  if (ec) return false;
  const fs::path console = data / "scripts/console.lua";
  std::ifstream in(console);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(console) << original
                         << "\nlocal BenchOnInitUI = OnInitUI\n"
                            "function OnInitUI() BenchOnInitUI() DelayScript('HardQuitGame()', 0.01) end\n";
  fs::remove(data / "corvane.arc", ec);
  const std::string pack = (kBuild / "tools/arcpack").string() + " -x 'localization/*.txt' " + data.string() + " " +
                           (data / "corvane.arc").string() + " > /dev/null";
  if (std::system(pack.c_str()) != 0) return false;
  std::ofstream(console) << original;  // only the archive quits
  return true;
}

void BM_StartToMenu(benchmark::State& state) {
  const fs::path data = kWork / "data";
  if (!PrepareDemo(data)) {
    state.SkipWithError("cannot prepare the demo copy (build ostrel and arcpack first)");
    return;
  }
  for (auto _ : state) state.SetIterationTime(ChildCpu(&RunDemo, data.c_str()));
}
BENCHMARK(BM_StartToMenu)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_BareStart(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(ChildCpu(&RunBare, ""));
}
BENCHMARK(BM_BareStart)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace
