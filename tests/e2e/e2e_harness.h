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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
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

// The program's exit code, or -1 when it had to be killed after the time limit (for a program
// already told to stop).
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

// How a watched program ended.
struct Ending {
  int code = -2;     // its exit code; -1 when the harness killed it, -3 when a signal ended it
  std::string why;   // how it ended, when not by itself with code 0
};

// The last change seen of a file: its size and modification time.
struct FileMark {
  std::uintmax_t size = 0;
  fs::file_time_type time{};
  bool operator==(const FileMark&) const = default;
};

inline FileMark MarkOf(const fs::path& file) {
  std::error_code ec;
  FileMark mark;
  mark.size = fs::file_size(file, ec);
  if (ec) return {};
  mark.time = fs::last_write_time(file, ec);
  return mark;
}

// Waits for a program that shows its progress in files (a log that grows, a file rewritten every
// frame): it is ended as hung only when none of them changed for `idleSeconds`, else at
// `capSeconds` in all.
inline Ending WatchProgram(pid_t pid, const std::vector<fs::path>& watched, int idleSeconds, int capSeconds) {
  if (pid < 0) return {-2, "the program did not start"};
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto moved = start;
  std::vector<FileMark> marks(watched.size());
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    const auto now = Clock::now();
    for (size_t i = 0; i < watched.size(); ++i) {
      const FileMark mark = MarkOf(watched[i]);
      if (!(mark == marks[i])) {
        marks[i] = mark;
        moved = now;
      }
    }
    std::string why;
    if (now - moved > std::chrono::seconds(idleSeconds))
      why = "killed: no new log line and no frame for " + std::to_string(idleSeconds) + " s";
    else if (now - start > std::chrono::seconds(capSeconds))
      why = "killed: still running after " + std::to_string(capSeconds) + " s in all";
    if (!why.empty()) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return {-1, why};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (WIFEXITED(status))
    return {WEXITSTATUS(status), WEXITSTATUS(status) == 0 ? "" : "exited with code " + std::to_string(WEXITSTATUS(status))};
  return {-3, "ended by signal " + std::to_string(WTERMSIG(status))};
}

// The number of the log line holding the offset (1 for the first).
inline size_t LineAt(const std::string& log, size_t offset) {
  return size_t(std::count(log.begin(), log.begin() + long(std::min(offset, log.size())), '\n')) + 1;
}

// Every text appears in the log, in this order.
inline ::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& texts) {
  size_t at = 0;
  const std::string* last = nullptr;
  for (const std::string& t : texts) {
    const size_t found = log.find(t, at);
    if (found == std::string::npos) {
      ::testing::AssertionResult failure = ::testing::AssertionFailure();
      failure << "\"" << t << "\" missing ";
      if (last) failure << "after \"" << *last << "\" (log line " << LineAt(log, at) << ")";
      else failure << "from the log";
      if (log.find(t) != std::string::npos) failure << "; it is in the log earlier, at line " << LineAt(log, log.find(t));
      return failure;
    }
    at = found + t.size();
    last = &t;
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

// A run's console script: the demo's own, then the test library, then the driver.
inline std::string ConsoleScript(const std::string& demo, const std::string& lib, const std::string& driver) {
  return demo + "\n" + lib + "\n" + driver;
}

// The lines of that script where the library and the driver begin.
inline std::pair<size_t, size_t> ConsoleParts(const std::string& demo, const std::string& lib) {
  const size_t libLine = size_t(std::count(demo.begin(), demo.end(), '\n')) + 2;
  return {libLine, libLine + size_t(std::count(lib.begin(), lib.end(), '\n')) + 1};
}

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
  testenv::WriteFile(console, ConsoleScript(demoConsole, lib, driver));
  const int packed = RunProgram({kBinaryDir + "/tools/arcpack", "-x", "localization/*.txt", data.string(),
                                 (data / "corvane.arc").string()},
                                work, home, work / "arcpack.out", 600);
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
  int seconds = 120;   // the program is ended as hung after this long without a new log line or frame
  bool bootPages = false;  // the demo's boot pages as they are (else the splash is a moment, the clip left out)
  std::function<void(const fs::path& work)> before{};  // called with the run's folder before the start
};

// A run that makes progress is left to finish however slow the machine; this only ends one
// that never would.
inline constexpr int kRunCapSeconds = 1500;

// The file in the run's data folder that the test library rewrites at every look of its step
// runner: a count on the first line, the step it is at on the second.
inline constexpr const char* kProgressFile = "e2e_progress.txt";

// The boot pages shortened: every run but the demo's starts at once (they play before any script
// can click them away).
inline const std::vector<DataPatch> kQuickBoot = {
    {"distro/distro.lua", "StayTime = 2.5, FadeIn = 1.0, FadeOut = 1.0", "StayTime = 0.1, FadeIn = 0.1, FadeOut = 0.1"},
    {"distro/distro.lua", "{ Video = \"distro/intro.avi\", FadeIn = 0.5, FadeOut = 0.5, Sound = \"screen_transition\" },", ""}};

// What is shown of a run when its test fails.
struct RunReport {
  std::string name;
  std::string driver;  // the driver fixture
  fs::path work;       // the run's folder, kept
  fs::path log;
  std::string ending;  // how the program ended, when not by itself with code 0
  size_t libLine = 0;     // the console script's line where the test library begins
  size_t driverLine = 0;  // ... and where the driver begins
};

// The runs played by the test running now.
inline std::vector<RunReport>& RunsOfThisTest() {
  static std::vector<RunReport> runs;
  return runs;
}

// The "{line N}" marks of the console script written as the fixture's file and line.
inline std::string InFixtures(const RunReport& run, std::string text) {
  for (size_t at = text.find("{line "); at != std::string::npos; at = text.find("{line ", at)) {
    const size_t end = text.find('}', at);
    if (end == std::string::npos) break;
    const size_t line = std::strtoul(text.c_str() + at + 6, nullptr, 10);
    std::string where = "scripts/console.lua:" + std::to_string(line);
    if (line >= run.driverLine) where = run.driver + ":" + std::to_string(line - run.driverLine + 1);
    else if (line >= run.libLine) where = "e2e/e2e_lib.lua:" + std::to_string(line - run.libLine + 1);
    text.replace(at, end + 1 - at, where);
    at += where.size();
  }
  return text;
}

// The last `count` lines of a text.
inline std::string LastLines(const std::string& text, size_t count) {
  size_t at = text.size();
  if (at > 0 && text[at - 1] == '\n') --at;  // the final newline ends the last line
  for (size_t n = 0; n < count; ++n) {
    const size_t nl = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    if (nl == std::string::npos) return text;
    at = nl;
  }
  return text.substr(at + 1);
}

inline void PrintRunReport(const RunReport& run) {
  const std::string log = testenv::ReadFile(run.log.string());
  const std::string progress = testenv::ReadFile((run.work / "data" / kProgressFile).string());
  const size_t nl = progress.find('\n');
  const std::string step = nl == std::string::npos ? "" : progress.substr(nl + 1);
  std::printf("\n---- run %s: %s\n", run.name.c_str(), run.ending.empty() ? "ended by itself with code 0" : run.ending.c_str());
  std::printf("kept in %s: the log %s, the screenshots in data/, the program's output in ostrel.out\n",
              run.work.c_str(), run.log.c_str());
  std::printf("the driver was at: %s\n", step.empty() ? "no step yet" : InFixtures(run, step).c_str());
  std::printf("the log's last 40 lines:\n%s\n---- end of run %s\n", InFixtures(run, LastLines(log, 40)).c_str(),
              run.name.c_str());
  std::fflush(stdout);
}

// Prints the runs of a failed test once it has ended, whatever check failed.
class RunReporter : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (test.result() && test.result()->Failed())
      for (const RunReport& run : RunsOfThisTest()) PrintRunReport(run);
    RunsOfThisTest().clear();
  }
};

inline void ReportFailedRuns() {
  static const bool added = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunReporter);
    return true;
  }();
  (void)added;
}

// Runs the program with the driver fixture on a fresh copy of the demo from an empty save folder.
// Expected of every run: it ends by itself with code 0, and its log names no widget the driver
// missed, no missing file or picture and no fallback quit of the driver. When the test fails, the
// run's end, the driver's step and the log's last lines are printed; the run's folder is kept.
inline Played Play(const std::string& name, const std::string& driverFixture, const RunOptions& options = {}) {
  ReportFailedRuns();
  const fs::path work = testenv::MakeTempDir(name);
  Played run{work / "data", work / "home" / kSaveFolder, ""};
  std::vector<DataPatch> patches = options.patches;
  if (!options.bootPages) patches.insert(patches.end(), kQuickBoot.begin(), kQuickBoot.end());
  EXPECT_TRUE(PrepareRun(work, driverFixture, patches));
  if (!options.config.empty()) testenv::WriteFile((run.data / "config.ini").string(), options.config);
  if (options.before) options.before(work);
  RunReport report;
  report.name = name;
  report.driver = driverFixture;
  report.work = work;
  report.log = run.save / "corvane_brask.log";
  const std::string console = testenv::ReadFile((run.data / "scripts/console.lua").string());
  const std::string lib = testenv::ReadFile(testenv::Fixture("e2e/e2e_lib.lua"));
  std::tie(report.libLine, report.driverLine) = ConsoleParts(console, lib);
  const Ending ending = WatchProgram(StartProgram({kBinaryDir + "/ostrel"}, run.data, work / "home", work / "ostrel.out"),
                                     {report.log, run.data / kProgressFile}, options.seconds, kRunCapSeconds);
  report.ending = ending.why;
  RunsOfThisTest().push_back(report);
  EXPECT_EQ(ending.code, 0) << ending.why;
  run.log = testenv::ReadFile(report.log.string());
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
