#pragma once
// Running the real program on a copy of the demo data with a test driver in its console script
// (tests/fixtures/e2e/e2e_lib.lua, then the driver), and reading what it left: log order and
// screenshots compared with a tolerance.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_env.h"

namespace e2e {

namespace fs = std::filesystem;

inline const std::string kBinaryDir = OSTREL_BINARY_DIR;
inline const std::string kDataDir = std::string(OSTREL_SOURCE_DIR) + "/data";

// A copy of the demo's loose files (no archive, no screenshots).
inline bool CopyData(const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  for (auto it = fs::recursive_directory_iterator(kDataDir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), kDataDir);
    if (it->is_directory()) {
      fs::create_directories(to / rel);
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (ext == ".arc" || ext == ".bmp") continue;
    fs::copy_file(it->path(), to / rel, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
  }
  return !ec;
}

// Starts a program in a folder with a home of its own, its output going to a file.
inline pid_t StartProgram(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& home,
                   const fs::path& output) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(cwd.c_str()) != 0) _exit(127);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  FILE* out = std::freopen(output.c_str(), "w", stdout);
  if (out) dup2(fileno(stdout), fileno(stderr));
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// The program's exit code, or -1 when it had to be killed after the time limit.
inline int WaitProgram(pid_t pid, int seconds) {
  if (pid < 0) return -2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

inline int RunProgram(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& home, const fs::path& output,
               int seconds) {
  return WaitProgram(StartProgram(args, cwd, home, output), seconds);
}

// Every text appears in the log, in this order.
inline ::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const std::string& t : texts) {
    const size_t found = log.find(t, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "\"" << t << "\" missing after offset " << at;
    at = found + t.size();
  }
  return ::testing::AssertionSuccess();
}

inline SDL_Surface* LoadRgb(const std::string& path) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return nullptr;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return rgb;
}

// The two pictures have the same size, their channels differ by 4 on average at most, and
// fewer than 1 % of their pixels differ by more than 48 in a channel.
inline ::testing::AssertionResult LooksLike(const std::string& actualPath, const std::string& expectedPath) {
  SDL_Surface* a = LoadRgb(actualPath);
  SDL_Surface* e = LoadRgb(expectedPath);
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  if (!a || !e) {
    result = ::testing::AssertionFailure() << "cannot read " << (a ? expectedPath : actualPath);
  } else if (a->w != e->w || a->h != e->h) {
    result = ::testing::AssertionFailure() << "size " << a->w << "x" << a->h << " instead of " << e->w << "x" << e->h;
  } else {
    double sum = 0.0;
    long far = 0;
    for (int y = 0; y < a->h; ++y) {
      const auto* pa = static_cast<const uint8_t*>(a->pixels) + size_t(y) * a->pitch;
      const auto* pe = static_cast<const uint8_t*>(e->pixels) + size_t(y) * e->pitch;
      for (int x = 0; x < a->w; ++x) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
          const int d = std::abs(int(pa[x * 4 + c]) - int(pe[x * 4 + c]));
          sum += d;
          worst = std::max(worst, d);
        }
        if (worst > 48) ++far;
      }
    }
    const double pixels = double(a->w) * a->h;
    const double mean = sum / (pixels * 3.0);
    if (mean > 4.0 || double(far) > pixels * 0.01)
      result = ::testing::AssertionFailure() << "mean difference " << mean << ", " << far << " pixels far off";
  }
  if (a) SDL_FreeSurface(a);
  if (e) SDL_FreeSurface(e);
  return result;
}

// A text of a data file replaced in a run's copy of the demo.
struct DataPatch {
  std::string file;  // relative to data/
  std::string from;
  std::string to;
};

// In `work`: home/ and data/, a copy of the demo with the patches applied (each text must be
// found) whose archive's console script ends with the test library and the driver fixture (the
// loose console script stays the demo's own).
inline bool PrepareRun(const fs::path& work, const std::string& driverFixture,
                       const std::vector<DataPatch>& patches = {}) {
  const fs::path data = work / "data";
  const fs::path home = work / "home";
  fs::create_directories(home);
  if (!CopyData(data)) return false;
  for (const DataPatch& p : patches) {
    const std::string path = (data / p.file).string();
    std::string text = testenv::ReadFile(path);
    const size_t at = text.find(p.from);
    if (at == std::string::npos) return false;
    testenv::WriteFile(path, text.replace(at, p.from.size(), p.to));
  }
  const std::string lib = testenv::ReadFile(testenv::Fixture("e2e/e2e_lib.lua"));
  const std::string driver = testenv::ReadFile(testenv::Fixture(driverFixture));
  if (lib.empty() || driver.empty()) return false;
  const std::string console = (data / "scripts/console.lua").string();
  const std::string demoConsole = testenv::ReadFile(console);
  testenv::WriteFile(console, demoConsole + "\n" + lib + "\n" + driver);
  const int packed = RunProgram({kBinaryDir + "/tools/arcpack", "-x", "localization/*.txt", data.string(),
                                 (data / "corvane.arc").string()},
                                work, home, work / "arcpack.out", 60);
  testenv::WriteFile(console, demoConsole);
  return packed == 0;
}

// The program, the archive packer and the demo's string tables are built (a run needs all three).
inline bool ProgramBuilt() {
  return fs::exists(kBinaryDir + "/ostrel") && fs::exists(kBinaryDir + "/tools/arcpack") &&
         fs::exists(kDataDir + "/localization/english.bin");
}
inline constexpr const char* kBuildFirst = "build the ostrel, arcpack and demo_data targets first";

// The save folder below a run's home, where the log and the save file are written.
inline const fs::path kSaveFolder = ".local/share/Halvex/ostrel_venthe_brask";

// What a driver's run left.
struct Played {
  fs::path data;  // the run's copy of the demo, where its screenshots are saved
  fs::path save;  // the save folder
  std::string log;
};

struct RunOptions {
  std::vector<DataPatch> patches{};
  std::string config{};  // replaces the settings file when given
  int seconds = 180;   // the program is killed after this
  bool bootPages = false;  // the demo's boot pages as they are (else the splash is a moment, the clip left out)
  std::function<void(const fs::path& work)> before{};  // called with the run's folder before the start
};

// The boot pages shortened: every run but the demo's starts at once (they play before any script
// can click them away).
inline const std::vector<DataPatch> kQuickBoot = {
    {"distro/distro.lua", "StayTime = 2.5, FadeIn = 1.0, FadeOut = 1.0", "StayTime = 0.1, FadeIn = 0.1, FadeOut = 0.1"},
    {"distro/distro.lua", "{ Video = \"distro/intro.avi\", FadeIn = 0.5, FadeOut = 0.5, Sound = \"screen_transition\" },", ""}};

// Runs the program with the driver fixture on a fresh copy of the demo from an empty save folder.
// Expected of every run: it ends by itself with code 0, and its log names no widget the driver
// missed, no missing file or picture and no fallback quit of the driver.
inline Played Play(const std::string& name, const std::string& driverFixture, const RunOptions& options = {}) {
  const fs::path work = testenv::MakeTempDir(name);
  Played run{work / "data", work / "home" / kSaveFolder, ""};
  std::vector<DataPatch> patches = options.patches;
  if (!options.bootPages) patches.insert(patches.end(), kQuickBoot.begin(), kQuickBoot.end());
  EXPECT_TRUE(PrepareRun(work, driverFixture, patches));
  if (!options.config.empty()) testenv::WriteFile((run.data / "config.ini").string(), options.config);
  if (options.before) options.before(work);
  const int code = RunProgram({kBinaryDir + "/ostrel"}, run.data, work / "home", work / "ostrel.out", options.seconds);
  EXPECT_NE(code, -1) << "the program did not finish in time";
  EXPECT_EQ(code, 0);
  run.log = testenv::ReadFile((run.save / "corvane_brask.log").string());
  EXPECT_FALSE(run.log.empty());
  for (const char* fault : {"E2E: no widget", "Unable to load image", "Couldn't find file", "E2E: fallback quit"})
    EXPECT_EQ(run.log.find(fault), std::string::npos) << fault;
  return run;
}

// Pixels of a screen rectangle (clipped to the picture) whose colour passes `keep(r, g, b)`.
template <typename Keep>
int CountPixels(const std::string& path, const SDL_Rect& area, Keep keep) {
  SDL_Surface* a = LoadRgb(path);
  if (!a) return 0;
  int count = 0;
  for (int y = std::max(area.y, 0); y < area.y + area.h && y < a->h; ++y)
    for (int x = std::max(area.x, 0); x < area.x + area.w && x < a->w; ++x) {
      const auto* p = static_cast<const uint8_t*>(a->pixels) + size_t(y) * a->pitch + size_t(x) * 4;
      if (keep(int(p[0]), int(p[1]), int(p[2]))) ++count;
    }
  SDL_FreeSurface(a);
  return count;
}

// Pixels of the area that are gold (the key, the lantern, the skip bar): red well above blue and bright.
inline int CountGold(const std::string& path, const SDL_Rect& area) {
  return CountPixels(path, area, [](int r, int, int b) { return r > 150 && r > b + 60; });
}

// Pixels of the area that are near white (text).
inline int CountWhite(const std::string& path, const SDL_Rect& area) {
  return CountPixels(path, area, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
}

// Pixels of a screen rectangle (the part inside `hole` left out) whose channels together are more
// than `by` above the same pixel of the other picture (which may be larger: its top-left part is
// compared).
inline int CountBrighter(const std::string& actualPath, const std::string& otherPath, const SDL_Rect& area,
                         const SDL_Rect& hole, int by) {
  SDL_Surface* a = LoadRgb(actualPath);
  SDL_Surface* o = LoadRgb(otherPath);
  int count = 0;
  if (a && o && a->w <= o->w && a->h <= o->h) {
    for (int y = std::max(area.y, 0); y < area.y + area.h && y < a->h; ++y)
      for (int x = std::max(area.x, 0); x < area.x + area.w && x < a->w; ++x) {
        const SDL_Point p{x, y};
        if (SDL_PointInRect(&p, &hole)) continue;
        const auto* pa = static_cast<const uint8_t*>(a->pixels) + size_t(y) * a->pitch + size_t(x) * 4;
        const auto* po = static_cast<const uint8_t*>(o->pixels) + size_t(y) * o->pitch + size_t(x) * 4;
        if (int(pa[0]) + pa[1] + pa[2] > int(po[0]) + po[1] + po[2] + by) ++count;
      }
  }
  if (a) SDL_FreeSurface(a);
  if (o) SDL_FreeSurface(o);
  return count;
}

// The rectangle (pixels) of a picture written as a PNG file.
inline bool Crop(const fs::path& from, const SDL_Rect& area, const fs::path& to) {
  SDL_Surface* whole = LoadRgb(from.string());
  if (!whole) return false;
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Rect source = area;
  const bool ok = part && SDL_BlitSurface(whole, &source, part, nullptr) == 0 && IMG_SavePNG(part, to.c_str()) == 0;
  if (part) SDL_FreeSurface(part);
  SDL_FreeSurface(whole);
  return ok;
}

// The screenshot's rectangle looks like the expected picture (the same rectangle of a first
// run's screenshot, looked at and kept as a fixture).
inline ::testing::AssertionResult AreaLooksLike(const fs::path& shot, const SDL_Rect& area, const std::string& expected) {
  const fs::path crop = shot.parent_path() / (shot.stem().string() + "_area.png");
  if (!Crop(shot, area, crop)) return ::testing::AssertionFailure() << "cannot crop " << shot;
  return LooksLike(crop.string(), testenv::Fixture("e2e/" + expected));
}

}  // namespace e2e
