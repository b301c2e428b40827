// What a player feels: whole frames of the real program (the menu, rooms, a room with its light,
// minigames over a room) against a bare SDL2 + GL program of the same size drawing one blended,
// point-sampled full-screen quad a frame with its events pumped (what the engine draws for such a
// picture); and the peak memory of a tour of every room against the decoded size of the pictures
// it loaded, beside the bare program's peak. Both sides run headless (SDL's offscreen driver on
// Mesa llvmpipe), one frame a display refresh as the game's loop paces itself there, with a fence
// per swap: the engine's Present waits for the frame before, the bare program does the same, so
// every frame counted was drawn.
//
// The program is started as a player starts it (its own process, `build/ostrel`, or the one
// ROOM_BENCH_PROGRAM names) on a copy of the demo whose console script (running the test library
// of the end-to-end runs and bench/room_bench_driver.lua) creates a profile, goes to the case's place and
// measures a stretch of frames from Lua through LuaJIT's FFI: frames, wall time, the main thread's
// and the whole process's CPU time (llvmpipe's rasteriser threads included) and the screens filled.
// The bare program is this benchmark started again with "--bare".
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/frame_pacer.h"
#include "support/demo_copy.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBuild = fs::canonical("/proc/self/exe").parent_path().parent_path();
const fs::path kWork = fs::temp_directory_path() / "ostrel_room_bench";
const fs::path kSaveFolder = ".local/share/Halvex/ostrel_venthe_brask";
constexpr int kWidth = 1024, kHeight = 768;
constexpr double kBareSeconds = 5.0;
constexpr int kRunCapSeconds = 600;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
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

// Runs a program in a folder with a home of its own (output discarded) to its end; its result
// file's lines, and its peak resident size ("peak_kb"). Empty when it did not end within the cap.
std::map<std::string, double> RunProgram(const std::vector<std::string>& args, const fs::path& cwd,
                                         const fs::path& home, const fs::path& result) {
  std::error_code ec;
  fs::remove(result, ec);
  fs::remove_all(home, ec);
  fs::create_directories(home, ec);
  const pid_t pid = fork();
  if (pid == 0) {
    Headless(home);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) return {};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunCapSeconds);
  int status = 0;
  struct rusage use {};
  pid_t done = 0;
  while ((done = wait4(pid, &status, WNOHANG, &use)) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &use);
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::map<std::string, double> out = ParseResult(ReadText(result));
  if (done == pid) out["peak_kb"] = double(use.ru_maxrss);
  return out;
}

// What the program shows in a run.
struct Case {
  const char* name;
  const char* room;   // null: the main menu
  const char* light;  // "true", "false" or "nil" (as the room has it)
  const char* minigame;
  bool withoutScene;
  bool strikes;
};
const Case kCases[] = {
    {"main menu", nullptr, "nil", nullptr, false, false},
    {"bedroom", "bedroom", "nil", nullptr, false, false},
    {"workshop, its light on", "workshop", "nil", nullptr, false, false},
    {"garden with the light", "garden", "true", nullptr, false, true},
    {"garden without the light", "garden", "false", nullptr, false, true},
    {"garden without light and scene", "garden", "false", nullptr, true, true},
    {"cellar", "cellar", "nil", nullptr, false, false},
    {"tower", "tower", "nil", nullptr, false, false},
    {"tripeaks in the cellar", "cellar", "nil", "tripeaks[tp_cellar]", false, false},
    {"rune mahjong in the cellar", "cellar", "nil", "mahjong[RJ_CELLAR_1]", false, false},
    {"collapse in the cellar", "cellar", "nil", "collapse[cl_cellar_01]", false, false},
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

// A copy of the demo whose archive's console script ends by running the test library, the
// case's settings and the driver; the boot pages shortened as in the end-to-end runs.
bool PrepareDemo(const fs::path& data, int index) {
  std::error_code ec;
  fs::remove_all(kWork, ec);
  const Case* c = index >= 0 ? &kCases[index] : nullptr;
  democopy::Recipe recipe;
  recipe.files = {
      {"distro/distro.lua", "Pages = { { Image = \"distro/splash.png\", StayTime = 0.05, FadeIn = 0, FadeOut = 0 } }\n"},
      {"e2e/e2e_lib.lua", ReadText(OSTREL_SOURCE_DIR "/tests/fixtures/e2e/e2e_lib.lua")},
      {"bench/room_bench_driver.lua", ReadText(OSTREL_SOURCE_DIR "/bench/room_bench_driver.lua")}};
  if (c && c->withoutScene) recipe.edit = DropGardenScene;
  std::ostringstream settings;
  if (c && !c->room) {
    settings << "BENCH_MENU = true\nBENCH_SETTLE = 3.0\nBENCH_SECONDS = 6\n";
  } else if (c) {
    settings << "BENCH_ROOM = \"" << c->room << "\"\nBENCH_LIGHT = " << c->light << "\nBENCH_MINIGAME = "
             << (c->minigame ? "\"" + std::string(c->minigame) + "\"" : std::string("nil"))
             << "\nBENCH_STRIKES = " << (c->strikes ? "true" : "false")
             << "\nBENCH_SETTLE = " << (c->minigame ? 5.0 : 3.0) << "\nBENCH_SECONDS = 6\n";
  } else {
    settings << "BENCH_TOUR = true\n";
  }
  recipe.console = democopy::RunFile("e2e/e2e_lib.lua") + settings.str() + democopy::RunFile("bench/room_bench_driver.lua");
  return democopy::Prepare(data, recipe);
}

std::string Program() {
  const char* program = std::getenv("ROOM_BENCH_PROGRAM");
  return program && program[0] ? std::string(program) : (kBuild / "ostrel").string();
}

std::map<std::string, double> RunGame() {
  const fs::path data = kWork / "data";
  return RunProgram({Program()}, data, kWork / "home", data / "room_bench_result.txt");
}

std::map<std::string, double> RunBareProgram() {
  const fs::path result = kWork / "bare_result.txt";
  return RunProgram({fs::canonical("/proc/self/exe").string(), "--bare", result.string()}, kWork, kWork / "home",
                    result);
}

// The bare program: a 1024 x 768 GL window, one 1024 x 1024 picture drawn point-sampled as a
// blended quad over the whole window after a clear each frame, events pumped, a fence per swap
// (wait for the frame before), a frame a display refresh; its figures go to `result`.
int RunBare(const char* result) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  auto fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
  auto clientWaitSync = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"));
  auto deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
  auto genQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
  auto beginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
  auto endQuery = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
  auto getQuery = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
  if (!context || !fenceSync || !clientWaitSync || !deleteSync || !genQueries || !beginQuery || !endQuery || !getQuery)
    return 1;
  std::vector<uint32_t> picture(1024 * 1024);
  for (uint32_t y = 0; y < 1024; ++y)
    for (uint32_t x = 0; x < 1024; ++x) picture[y * 1024 + x] = 0xFF000000u | (x / 4) << 16 | (y / 4) << 8 | ((x ^ y) & 0xFF);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1024, 1024, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, picture.data());
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, kWidth, kHeight);
  FramePacer pacer;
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
    pacer.WaitForFrame();
  };
  for (int i = 0; i < 60; ++i) frame();
  glFinish();
  GLuint query = 0;
  genQueries(1, &query);
  beginQuery(GL_SAMPLES_PASSED, query);
  const double wall = Seconds(CLOCK_MONOTONIC), thread = Seconds(CLOCK_THREAD_CPUTIME_ID),
               process = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  int frames = 0;
  while (Seconds(CLOCK_MONOTONIC) - wall < kBareSeconds) {
    frame();
    ++frames;
  }
  clientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 2'000'000'000u);
  endQuery(GL_SAMPLES_PASSED);
  GLuint samples = 0;
  getQuery(query, GL_QUERY_RESULT, &samples);
  std::ofstream(result) << "frames=" << frames << "\nwall=" << Seconds(CLOCK_MONOTONIC) - wall
                        << "\nthread=" << Seconds(CLOCK_THREAD_CPUTIME_ID) - thread
                        << "\nprocess=" << Seconds(CLOCK_PROCESS_CPUTIME_ID) - process
                        << "\nscreens=" << double(samples) / double(kWidth * kHeight) << "\n";
  deleteSync(fence);
  glDeleteTextures(1, &texture);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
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
  state.counters["cpu_per_s"] = r.at("process") / r.at("wall");
  for (const auto& [key, value] : r) {
    if (key == "frames" || key == "wall") continue;
    if (key == "peak_kb") state.counters["peak_mb"] = value / 1024.0;
    else if (key == "screens") state.counters["screens_per_frame"] = value / n;
    else state.counters[key + "_ms"] = value / n * 1000.0;
  }
}

// One frame of a case: its wall time, the main thread's and the process's CPU and the screens
// filled, per frame, and the process CPU per second of wall time; and the process CPU a frame
// against the bare program's, run just before and just after it ("cpu_ratio": against the mean
// of the two).
void BM_Frame(benchmark::State& state) {
  const int index = int(state.range(0));
  state.SetLabel(kCases[index].name);
  if (!PrepareDemo(kWork / "data", index)) {
    state.SkipWithError("cannot prepare the demo copy");
    return;
  }
  const auto before = RunBareProgram();
  const auto game = RunGame();
  const auto after = RunBareProgram();
  Report(state, game);
  auto perFrame = [](const std::map<std::string, double>& r) {
    return r.count("frames") && r.at("frames") > 0.0 ? r.at("process") / r.at("frames") : 0.0;
  };
  auto perSecond = [](const std::map<std::string, double>& r) {
    return r.count("wall") && r.at("wall") > 0.0 ? r.at("process") / r.at("wall") : 0.0;
  };
  const double bare = (perFrame(before) + perFrame(after)) * 0.5;
  state.counters["bare_process_ms"] = bare * 1000.0;
  state.counters["bare_cpu_per_s"] = (perSecond(before) + perSecond(after)) * 0.5;
  if (bare > 0.0 && perFrame(game) > 0.0) state.counters["cpu_ratio"] = perFrame(game) / bare;
}
BENCHMARK(BM_Frame)->DenseRange(0, int(std::size(kCases)) - 1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The bare program's frame, and its peak resident size.
void BM_BareFrame(benchmark::State& state) { Report(state, RunBareProgram()); }
BENCHMARK(BM_BareFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A picture file of the demo copy by its name as the engine logs it (any case), or "".
fs::path FindPicture(const fs::path& data, const std::string& name) {
  const fs::path direct = data / name;
  if (fs::exists(direct)) return direct;
  std::string lower = name;
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string rel = fs::relative(it->path(), data).string();
    for (char& ch : rel) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (rel == lower) return it->path();
  }
  return {};
}

// The decoded size (width x height x 4 bytes) of every picture the log says was loaded, once
// each, and of their textures padded to powers of two; their count.
void DecodedPictures(const fs::path& data, const std::string& log, std::map<std::string, double>& out) {
  std::set<std::string> names;
  const std::string mark = "> Loaded texture ";
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
    const size_t from = at + mark.size();
    const size_t end = log.find_first_of(" \n", from);
    names.insert(log.substr(from, end - from));
  }
  auto pow2 = [](int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
  };
  double decoded = 0.0, textures = 0.0, pictures = 0.0;
  for (const std::string& name : names) {
    const fs::path file = FindPicture(data, name);
    SDL_Surface* picture = file.empty() ? nullptr : IMG_Load(file.c_str());
    if (!picture) continue;
    decoded += double(picture->w) * picture->h * 4.0;
    textures += double(pow2(picture->w)) * pow2(picture->h) * 4.0;
    pictures += 1.0;
    SDL_FreeSurface(picture);
  }
  out["decoded_kb"] = decoded / 1024.0;
  out["textures_kb"] = textures / 1024.0;
  out["pictures"] = pictures;
  out["pictures_logged"] = double(names.size());
}

// A tour of the five rooms (two seconds each): the program's peak resident size, the decoded size
// (width x height x 4 bytes) of every picture it loaded and of their textures, and the heap in
// use and free inside the allocator at the end.
void BM_TourPeakMemory(benchmark::State& state) {
  const fs::path data = kWork / "data";
  if (!PrepareDemo(data, kTour)) {
    state.SkipWithError("cannot prepare the demo copy");
    return;
  }
  std::map<std::string, double> r = RunGame();
  if (!r.count("heap_kb") || !r.count("peak_kb")) {
    state.SkipWithError("the tour did not end (build ostrel and arcpack first)");
    return;
  }
  DecodedPictures(data, ReadText(kWork / "home" / kSaveFolder / "corvane_brask.log"), r);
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

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--bare") == 0) return RunBare(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
