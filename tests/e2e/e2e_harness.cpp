/*
 * Runs the built game as a child process with its own HOME, supervises it and checks what it left
 * behind. Play copies and patches the demo data with the driver fixture, can start an X server and
 * an input player, launches the program with StartProgram and watches it with WatchProgram until
 * it exits, stalls or runs too long. Each run is then recorded in RunsOfThisTest, and the listener
 * installed by ReportFailedRuns prints the log tail and the driver's last step if the test fails,
 * then clears the list. InOrder checks log lines in sequence; the picture helpers load images as
 * RGBA32 through Picture and compare or count pixels in rectangles clipped to the picture.
 */
#include "e2e/e2e_harness.h"

#include <SDL.h>
#include <SDL_image.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "e2e/x_input.h"
#include "support/test_env.h"

namespace e2e {

const std::string kBinaryDir = OSTREL_BINARY_DIR;
const std::string kDataDir = democopy::DemoFolder().string();
// Relative to the run's HOME; it starts with .local/share because StartProgram points
// XDG_DATA_HOME there, so the log and the screenshots land under home / kSaveFolder.
const fs::path kSaveFolder = ".local/share/Halvex/ostrel_venthe_brask";
const fs::path kShotFolder = "screenshots";

// The name is put between quotes unchanged, so it must hold no double quote or backslash.
std::string DeveloperConfig(const std::string& name) {
  return "Config = { SaveFile = \"halvex\", ForceLang = false, CheatName = \"" + name + "\" }\n";
}

// The exact log line the program writes for a screenshot, so a test can place the shot's moment
// inside InOrder.
std::string Played::Saved(const std::string& shot) const { return "Saving screenshot at " + (shots / shot).string(); }

// Each patch turns a text in a file into another: the first shortens every boot page's times to
// 0.1 s, the second drops the video page. Play adds these unless bootPages is asked for.
const std::vector<DataPatch> kQuickBoot = {
    {"distro/distro.lua", "StayTime = 2.5, FadeIn = 1.0, FadeOut = 1.0", "StayTime = 0.1, FadeIn = 0.1, FadeOut = 0.1"},
    {"distro/distro.lua", "{ Video = \"distro/intro.avi\", FadeIn = 0.5, FadeOut = 0.5, Sound = \"screen_transition\" },", ""}};

namespace {

// Where the test library lies in a run's copy of the demo (and in the fixtures).
constexpr const char* kLibrary = "e2e/e2e_lib.lua";

}  // namespace

bool CopyData(const fs::path& to) { return democopy::CopyLooseFiles(to); }

pid_t StartProgram(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& home,
                   const fs::path& output, const Environment& env) {
  const pid_t pid = fork();
  // The parent gets the child's pid, or -1 when fork fails, which WaitProgram reports as -2 and
  // WatchProgram as a program that did not start.
  if (pid != 0) return pid;
  // _exit keeps the child from running the parent's atexit handlers and destructors; 127 shows up
  // as a non-zero exit code.
  if (chdir(cwd.c_str()) != 0) _exit(127);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  // stderr is joined to the output file only when stdout was redirected.
  FILE* out = std::freopen(output.c_str(), "w", stdout);
  if (out) dup2(fileno(stdout), fileno(stderr));
  std::vector<char*> argv;
  // execv does not search PATH, so args[0] must be a path to the program; the strings stay alive
  // until exec replaces the process.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Polls every 50 ms. It returns the exit code, -1 after killing and reaping a child that outlived
// the deadline, -2 for a failed start and -3 when a signal ended the child.
int WaitProgram(pid_t pid, int seconds) {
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

int RunProgram(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& home, const fs::path& output,
               int seconds) {
  return WaitProgram(StartProgram(args, cwd, home, output), seconds);
}

FileMark MarkOf(const fs::path& file) {
  std::error_code ec;
  FileMark mark;
  mark.size = fs::file_size(file, ec);
  // A missing file gives the empty mark, so a file that appears counts as a change.
  if (ec) return {};
  mark.time = fs::last_write_time(file, ec);
  return mark;
}

// The time limit counts from the file's last change, not from the start: with idleSeconds 120 and
// a log growing every 10 s it keeps waiting, and it gives up 120 s after the last growth. The
// whole file is read again every 50 ms.
bool WaitForText(const fs::path& file, const std::string& text, int idleSeconds) {
  FileMark mark;
  for (auto moved = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - moved < std::chrono::seconds(idleSeconds);) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!(MarkOf(file) == mark)) {
      mark = MarkOf(file);
      moved = std::chrono::steady_clock::now();
    }
    if (testenv::ReadFile(file.string()).find(text) != std::string::npos) return true;
  }
  return false;
}

// Maps each path relative to folder to its mark; folders get the empty mark.
// recursive_directory_iterator throws if folder does not exist.
std::map<std::string, FileMark> Listing(const fs::path& folder) {
  std::map<std::string, FileMark> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? MarkOf(entry.path()) : FileMark{};
  return files;
}

// wait4 also collects the child's resource use, whose ru_maxrss becomes the run's peak memory.
// Every 100 ms, a change in any watched file resets the idle clock.
Ending WatchProgram(pid_t pid, const std::vector<fs::path>& watched, int idleSeconds, int capSeconds) {
  if (pid < 0) return {-2, "the program did not start"};
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto moved = start;
  std::vector<FileMark> marks(watched.size());
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    const auto now = Clock::now();
    for (size_t i = 0; i < watched.size(); ++i) {
      const FileMark mark = MarkOf(watched[i]);
      if (!(mark == marks[i])) {
        marks[i] = mark;
        moved = now;
      }
    }
    std::string why;
    // Idle is checked before the cap, so a run that is both idle and over the cap is reported as
    // idle.
    if (now - moved > std::chrono::seconds(idleSeconds))
      why = "killed: no new log line and no frame for " + std::to_string(idleSeconds) + " s";
    else if (now - start > std::chrono::seconds(capSeconds))
      why = "killed: still running after " + std::to_string(capSeconds) + " s in all";
    if (!why.empty()) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      return {-1, why, usage.ru_maxrss};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Exit code 0 gives an empty reason, which PrintRunReport prints as a run that ended by itself.
  if (WIFEXITED(status))
    return {WEXITSTATUS(status), WEXITSTATUS(status) == 0 ? "" : "exited with code " + std::to_string(WEXITSTATUS(status)),
            usage.ru_maxrss};
  return {-3, "ended by signal " + std::to_string(WTERMSIG(status)), usage.ru_maxrss};
}

size_t LineAt(const std::string& log, size_t offset) {
  return size_t(std::count(log.begin(), log.begin() + long(std::min(offset, log.size())), '\n')) + 1;
}

::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& texts) {
  size_t at = 0;
  const std::string* last = nullptr;
  for (const std::string& t : texts) {
    // Each text is searched from just past the previous match, so a text listed twice (as
    // "ReloadGame" is) needs two occurrences.
    const size_t found = log.find(t, at);
    if (found == std::string::npos) {
      ::testing::AssertionResult failure = ::testing::AssertionFailure();
      failure << "\"" << t << "\" missing ";
      if (last) failure << "after \"" << *last << "\" (log line " << LineAt(log, at) << ")";
      else failure << "from the log";
      // When the text does occur, only before the previous match, its line is given so that order
      // problems stand out from missing lines.
      if (log.find(t) != std::string::npos) failure << "; it is in the log earlier, at line " << LineAt(log, log.find(t));
      return failure;
    }
    at = found + t.size();
    last = &t;
  }
  return ::testing::AssertionSuccess();
}

SDL_Surface* LoadRgb(const std::string& path) {
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return nullptr;
  // RGBA32 puts R, G, B in bytes 0 to 2 whatever the file's format; the caller frees the result,
  // and it is null if loading or conversion fails.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return rgb;
}

namespace {

// A picture's pixels as RGBA bytes, freed with it.
struct Picture {
  explicit Picture(const std::string& path) : surface(LoadRgb(path)) {}
  ~Picture() {
    if (surface) SDL_FreeSurface(surface);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  // Four bytes per pixel as LoadRgb guarantees; no bounds check, so callers keep x and y inside
  // the surface.
  const uint8_t* At(int x, int y) const {
    return static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch + size_t(x) * 4;
  }
  int Sum(int x, int y) const {
    const uint8_t* p = At(x, y);
    return int(p[0]) + p[1] + p[2];
  }
  SDL_Surface* surface;
};

}  // namespace

::testing::AssertionResult LooksLike(const std::string& actualPath, const std::string& expectedPath) {
  // Passes when the mean absolute R, G, B difference is at most 4 and at most 1% of pixels have a
  // channel off by more than 48. For 1024×768 that is 786432 pixels and up to 7864 far-off ones.
  // Alpha is ignored.
  const Picture a(actualPath), e(expectedPath);
  // Names the actual picture if it failed to load, otherwise the expected one.
  if (!a.surface || !e.surface) return ::testing::AssertionFailure() << "cannot read " << (a.surface ? expectedPath : actualPath);
  if (a.surface->w != e.surface->w || a.surface->h != e.surface->h)
    return ::testing::AssertionFailure() << "size " << a.surface->w << "x" << a.surface->h << " instead of "
                                         << e.surface->w << "x" << e.surface->h;
  double sum = 0.0;
  long far = 0;
  for (int y = 0; y < a.surface->h; ++y)
    for (int x = 0; x < a.surface->w; ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(int(a.At(x, y)[c]) - int(e.At(x, y)[c]));
        sum += d;
        worst = std::max(worst, d);
      }
      if (worst > 48) ++far;
    }
  const double pixels = double(a.surface->w) * a.surface->h;
  const double mean = sum / (pixels * 3.0);
  if (mean > 4.0 || double(far) > pixels * 0.01)
    return ::testing::AssertionFailure() << "mean difference " << mean << ", " << far << " pixels far off";
  return ::testing::AssertionSuccess();
}

bool PrepareRun(const fs::path& work, const std::string& driverFixture, const std::vector<DataPatch>& patches) {
  fs::create_directories(work / "home");
  democopy::Recipe recipe{patches};
  // The library goes in before the driver, so its console line comes first and it runs before the
  // driver. An empty or missing fixture fails the preparation.
  for (const std::string& file : {std::string(kLibrary), driverFixture}) {
    const std::string text = testenv::ReadFile(testenv::Fixture(file));
    if (text.empty()) return false;
    recipe.files.emplace_back(file, text);
    // The game's dofile names each chunk after its file, so errors and the step runner's
    // progress name the fixture's file and line.
    recipe.console += democopy::RunFile(file);
  }
  std::string why;
  if (democopy::Prepare(work / "data", recipe, &why)) return true;
  std::fprintf(stderr, "the run's copy of the demo: %s\n", why.c_str());
  return false;
}

bool ProgramBuilt() {
  return fs::exists(kBinaryDir + "/ostrel") && fs::exists(democopy::Packer()) &&
         fs::exists(kDataDir + "/localization/english.bin");
}

// Function-local static shared by Play, which appends, and RunReporter, which prints and clears.
std::vector<RunReport>& RunsOfThisTest() {
  static std::vector<RunReport> runs;
  return runs;
}

// For "a\nb\nc\n" and count 2 the final newline is set aside, two earlier newlines are found, and
// "b\nc\n" is returned; with fewer lines than count the whole text comes back.
std::string LastLines(const std::string& text, size_t count) {
  size_t at = text.size();
  if (at > 0 && text[at - 1] == '\n') --at;  // the final newline ends the last line
  for (size_t n = 0; n < count; ++n) {
    const size_t nl = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    if (nl == std::string::npos) return text;
    at = nl;
  }
  return text.substr(at + 1);
}

void PrintRunReport(const RunReport& run) {
  const std::string log = testenv::ReadFile(run.log.string());
  const std::string progress = testenv::ReadFile((run.work / "data" / kProgressFile).string());
  const size_t nl = progress.find('\n');
  // The step is everything after the progress file's first line; without a newline there is no
  // step.
  const std::string step = nl == std::string::npos ? "" : progress.substr(nl + 1);
  std::printf("\n---- run %s: %s\n", run.name.c_str(), run.ending.empty() ? "ended by itself with code 0" : run.ending.c_str());
  std::printf("kept in %s: the log %s, the screenshots beside it in %s/, the program's output in ostrel.out\n",
              run.work.c_str(), run.log.c_str(), kShotFolder.c_str());
  std::printf("the driver was at: %s\n", step.empty() ? "no step yet" : step.c_str());
  std::printf("the log's last 40 lines:\n%s\n---- end of run %s\n", LastLines(log, 40).c_str(), run.name.c_str());
  std::fflush(stdout);
}

namespace {

class RunReporter : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (test.result() && test.result()->Failed())
      for (const RunReport& run : RunsOfThisTest()) PrintRunReport(run);
    // Cleared whether or not the test failed, so runs do not carry into the next test.
    RunsOfThisTest().clear();
  }
};

}  // namespace

void ReportFailedRuns() {
  // Runs once per process; googletest owns the appended listener.
  static const bool added = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunReporter);
    return true;
  }();
  (void)added;
}

Played Play(const std::string& name, const std::string& driverFixture, const RunOptions& options) {
  ReportFailedRuns();
  const fs::path work = testenv::MakeTempDir(name);
  // data, save folder and screenshot folder of this run; the log stays empty until the program has
  // ended.
  Played run{work / "data", work / "home" / kSaveFolder, work / "home" / kSaveFolder / kShotFolder, ""};
  std::vector<DataPatch> patches = options.patches;
  // The caller's patches come first, then the quick boot ones.
  if (!options.bootPages) patches.insert(patches.end(), kQuickBoot.begin(), kQuickBoot.end());
  EXPECT_TRUE(PrepareRun(work, driverFixture, patches));
  // A given config replaces the prepared config.ini; before runs after that and before the program
  // starts.
  if (!options.config.empty()) testenv::WriteFile((run.data / "config.ini").string(), options.config);
  if (options.before) options.before(work);
  RunReport report;
  report.name = name;
  report.work = work;
  report.log = run.save / "corvane_brask.log";
  std::vector<fs::path> watched = {report.log, run.data / kProgressFile};

  // A run through the X server: the server first, then the program on it, its requests played.
  std::unique_ptr<XServer> server;
  Environment env;
  // An X server runs only when a width is given; the answer file is then watched too, so the
  // player's replies count as progress.
  if (options.x.width > 0) {
    server = std::make_unique<XServer>(options.x.width, options.x.height, work / "xvfb.out", options.x.windowManager);
    EXPECT_TRUE(server->Running()) << "Xvfb did not start: " << testenv::ReadFile((work / "xvfb.out").string());
    env = {{"DISPLAY", server->Display()}, {"SDL_VIDEODRIVER", "x11"}, {"E2E_XINPUT", "1"}};
    watched.push_back(run.data / kXAnswerFile);
  }
  const pid_t pid = StartProgram({kBinaryDir + "/ostrel"}, run.data, work / "home", work / "ostrel.out", env);
  std::unique_ptr<XInputPlayer> player;
  if (server && server->Running()) player = std::make_unique<XInputPlayer>(server->Display(), pid, run.data);
  const Ending ending = WatchProgram(pid, watched, options.seconds, kRunCapSeconds);
  if (player) {
    EXPECT_EQ(player->Failures(), "");
  }
  // The player goes before the server it talks to.
  player.reset();
  server.reset();

  report.ending = ending.why;
  // Recorded on success too, so a later failing expectation in the same test still gets this run
  // printed.
  RunsOfThisTest().push_back(report);
  EXPECT_EQ(ending.code, 0) << ending.why;
  run.peakKb = ending.peakKb;
  run.log = testenv::ReadFile(report.log.string());
  EXPECT_FALSE(run.log.empty());
  for (const char* fault : {"E2E: no widget", "Unable to load image", "Couldn't find file", "E2E: fallback quit",
                            "; running it anyway"}) {
    const auto& expected = options.expectedFaults;
    // A fault is skipped only when expectedFaults holds exactly that string.
    if (std::find(expected.begin(), expected.end(), fault) == expected.end())
      EXPECT_EQ(run.log.find(fault), std::string::npos) << fault;
  }
  return run;
}

// The area is clipped to the picture, and a negative origin starts at 0. An unreadable picture
// counts 0, which the callers' lower bounds read as failure.
int CountPixels(const std::string& path, const SDL_Rect& area, const std::function<bool(int, int, int)>& keep) {
  const Picture a(path);
  if (!a.surface) return 0;
  int count = 0;
  for (int y = std::max(area.y, 0); y < area.y + area.h && y < a.surface->h; ++y)
    for (int x = std::max(area.x, 0); x < area.x + area.w && x < a.surface->w; ++x) {
      const uint8_t* p = a.At(x, y);
      if (keep(int(p[0]), int(p[1]), int(p[2]))) ++count;
    }
  return count;
}

int CountGold(const std::string& path, const SDL_Rect& area) {
  // Red above 150 and more than 60 above blue, green ignored: (220, 180, 60) counts, (200, 200,
  // 200) does not.
  return CountPixels(path, area, [](int r, int, int b) { return r > 150 && r > b + 60; });
}

int CountWhite(const std::string& path, const SDL_Rect& area) {
  return CountPixels(path, area, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
}

// A pixel counts when its R+G+B exceeds the other picture's by more than by, outside hole; an
// all-zero hole excludes nothing. With by 60, a sum of 400 over 330 counts. The other picture may
// be larger; the actual one bounds the walk.
int CountBrighter(const std::string& actualPath, const std::string& otherPath, const SDL_Rect& area,
                  const SDL_Rect& hole, int by) {
  const Picture a(actualPath), o(otherPath);
  if (!a.surface || !o.surface || a.surface->w > o.surface->w || a.surface->h > o.surface->h) return 0;
  int count = 0;
  for (int y = std::max(area.y, 0); y < area.y + area.h && y < a.surface->h; ++y)
    for (int x = std::max(area.x, 0); x < area.x + area.w && x < a.surface->w; ++x) {
      const SDL_Point p{x, y};
      if (!SDL_PointInRect(&p, &hole) && a.Sum(x, y) > o.Sum(x, y) + by) ++count;
    }
  return count;
}

// Like CountBrighter but in both directions, with no hole, and both pictures must be the same
// size.
int CountChanged(const std::string& actualPath, const std::string& otherPath, const SDL_Rect& area, int by) {
  const Picture a(actualPath), o(otherPath);
  if (!a.surface || !o.surface || a.surface->w != o.surface->w || a.surface->h != o.surface->h) return 0;
  int count = 0;
  for (int y = std::max(area.y, 0); y < area.y + area.h && y < a.surface->h; ++y)
    for (int x = std::max(area.x, 0); x < area.x + area.w && x < a.surface->w; ++x)
      if (std::abs(a.Sum(x, y) - o.Sum(x, y)) > by) ++count;
  return count;
}

bool Crop(const fs::path& from, const SDL_Rect& area, const fs::path& to) {
  const Picture whole(from.string());
  if (!whole.surface) return false;
  SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Rect source = area;
  // False when the source cannot be read, or the surface cannot be made, blitted or saved as PNG.
  const bool ok = part && SDL_BlitSurface(whole.surface, &source, part, nullptr) == 0 && IMG_SavePNG(part, to.c_str()) == 0;
  if (part) SDL_FreeSurface(part);
  return ok;
}

::testing::AssertionResult AreaLooksLike(const fs::path& shot, const SDL_Rect& area, const std::string& expected) {
  // area is given in a kPictureWidth × kPictureHeight picture centred in the shot: a shot 64
  // pixels wider than kPictureWidth moves x by 32. The crop is written beside the shot as stem +
  // "_area.png".
  const Picture whole(shot.string());
  if (!whole.surface) return ::testing::AssertionFailure() << "cannot read " << shot;
  SDL_Rect inPicture = area;
  inPicture.x += (whole.surface->w - kPictureWidth) / 2;
  inPicture.y += (whole.surface->h - kPictureHeight) / 2;
  const fs::path crop = shot.parent_path() / (shot.stem().string() + "_area.png");
  if (!Crop(shot, inPicture, crop)) return ::testing::AssertionFailure() << "cannot crop " << shot;
  return LooksLike(crop.string(), testenv::Fixture("e2e/" + expected));
}

void ExpectTripeaksButtonsNamed(const fs::path& shot) {
  ASSERT_TRUE(fs::exists(shot)) << shot;
  // Each of the three button name areas needs at least 30 near-white pixels.
  for (const SDL_Rect name : {SDL_Rect{676, 503, 96, 35}, SDL_Rect{788, 503, 96, 35}, SDL_Rect{891, 588, 102, 40}})
    EXPECT_GE(CountWhite(shot.string(), name), 30) << "no name at " << name.x << "," << name.y;
}

}  // namespace e2e
