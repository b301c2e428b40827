#pragma once
// Running the real program on a copy of the demo data with a test driver (the test library
// tests/fixtures/e2e/e2e_lib.lua, then the driver, each loaded as a file of its own by the
// console script), and reading what it left: log order and screenshots compared with a tolerance.
#include <SDL_rect.h>
#include <SDL_surface.h>
#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/demo_copy.h"

namespace e2e {

namespace fs = std::filesystem;

extern const std::string kBinaryDir;

// The demo as built (its loose files and compiled tables).
extern const std::string kDataDir;

// A copy of the demo's loose files (no archive, no screenshots).
bool CopyData(const fs::path& to);

// Variables set for a started program on top of the test's own.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Starts a program in a folder with a home of its own, its output going to a file.
pid_t StartProgram(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& home,
                   const fs::path& output, const Environment& env = {});
// The program's exit code, or -1 when it had to be killed after the time limit (for a program
// already told to stop).
int WaitProgram(pid_t pid, int seconds);
int RunProgram(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& home, const fs::path& output,
               int seconds);

// How a watched program ended.
struct Ending {
  int code = -2;     // its exit code; -1 when the harness killed it, -3 when a signal ended it
  std::string why;   // how it ended, when not by itself with code 0
  long peakKb = 0;   // the most memory it held at once (resident, KB)
};

// The last change seen of a file: its size and modification time.
struct FileMark {
  std::uintmax_t size = 0;
  fs::file_time_type time{};
  bool operator==(const FileMark&) const = default;
};
FileMark MarkOf(const fs::path& file);
// Every entry below a folder (by its relative path) with its mark; a folder's mark is empty.
std::map<std::string, FileMark> Listing(const fs::path& folder);

// Waits until the text appears in the file, for as long as the file keeps changing: true when it
// appeared, false when the file stayed the same for `idleSeconds` before.
bool WaitForText(const fs::path& file, const std::string& text, int idleSeconds);
// Waits for a program that shows its progress in files (a log that grows, a file rewritten every
// frame): it is ended as hung only when none of them changed for `idleSeconds`, else at
// `capSeconds` in all.
Ending WatchProgram(pid_t pid, const std::vector<fs::path>& watched, int idleSeconds, int capSeconds);

// The number of the log line holding the offset (1 for the first).
size_t LineAt(const std::string& log, size_t offset);
// Every text appears in the log, in this order.
::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& texts);

// A picture file as RGBA32 pixels (freed with SDL_FreeSurface), or null.
SDL_Surface* LoadRgb(const std::string& path);

// The two pictures have the same size, their channels differ by 4 on average at most, and
// fewer than 1 % of their pixels differ by more than 48 in a channel.
::testing::AssertionResult LooksLike(const std::string& actualPath, const std::string& expectedPath);

// A text of a data file replaced in a run's copy of the demo.
using DataPatch = democopy::DataPatch;

// In `work`: home/ and data/, a copy of the demo (democopy::Prepare) with the patches applied
// (each text must be found), the test library and the driver fixture copied in beside it (as
// e2e/e2e_lib.lua and the fixture's own path), packed into the archive whose console script ends
// by running both (the loose console script stays the demo's own).
bool PrepareRun(const fs::path& work, const std::string& driverFixture, const std::vector<DataPatch>& patches = {});

// The program, the archive packer and the demo's string tables are built (a run needs all three).
bool ProgramBuilt();
inline constexpr const char* kBuildFirst = "build the ostrel, arcpack and demo_data targets first";

// The save folder below a run's home, where the log and the save file are written.
extern const fs::path kSaveFolder;

// The save folder's subfolder of the screenshots.
extern const fs::path kShotFolder;

// What a driver's run left.
struct Played {
  fs::path data;   // the run's copy of the demo
  fs::path save;   // the save folder
  fs::path shots;  // the save folder's screenshots
  std::string log;
  long peakKb = 0;  // the most memory the program held at once (resident, KB)
  // The log line of a screenshot of this name saved in `shots`.
  std::string Saved(const std::string& shot) const;
};

// The screen of an X server of the run's own (Xvfb on a free display): the program then draws
// through SDL's x11 driver, and the test library's pointer and keys become real X input
// played by the harness.
struct XScreen {
  int width = 0;  // 0: no X server, the offscreen driver and events pushed into SDL
  int height = 0;
  bool windowManager = false;  // openbox frames and places the windows, as on a desktop
};

// A settings file whose cheat word is `name`: a player of that name is a developer.
std::string DeveloperConfig(const std::string& name);

struct RunOptions {
  std::vector<DataPatch> patches{};
  std::string config{};  // replaces the settings file when given
  int seconds = 120;   // the program is ended as hung after this long without a new log line or frame
  bool bootPages = false;  // the demo's boot pages as they are (else the splash is a moment, the clip left out)
  std::function<void(const fs::path& work)> before{};  // called with the run's folder before the start
  // Lines of the checked faults (a picture that could not be loaded...) this run's data asks for.
  std::vector<std::string> expectedFaults{};
  XScreen x{};
};

// A run that makes progress is left to finish however slow the machine; this only ends one
// that never would.
inline constexpr int kRunCapSeconds = 1500;

// The file in the run's data folder that the test library rewrites at every look of its step
// runner: a count on the first line, the step it is at on the second.
inline constexpr const char* kProgressFile = "e2e_progress.txt";

// The boot pages shortened: every run but the demo's starts at once (they play before any script
// can click them away).
extern const std::vector<DataPatch> kQuickBoot;

// What is shown of a run when its test fails.
struct RunReport {
  std::string name;
  fs::path work;       // the run's folder, kept
  fs::path log;
  std::string ending;  // how the program ended, when not by itself with code 0
};

// The runs played by the test running now.
std::vector<RunReport>& RunsOfThisTest();
// The last `count` lines of a text.
std::string LastLines(const std::string& text, size_t count);
void PrintRunReport(const RunReport& run);
// Prints the runs of a failed test once it has ended, whatever check failed.
void ReportFailedRuns();

// Runs the program with the driver fixture on a fresh copy of the demo from an empty save folder.
// Expected of every run: it ends by itself with code 0, and its log names no widget the driver
// missed, no missing file or picture, no step that waited out its limit and no fallback quit of
// the driver. When the test fails, the
// run's end, the driver's step and the log's last lines are printed; the run's folder is kept.
Played Play(const std::string& name, const std::string& driverFixture, const RunOptions& options = {});

// Pixels of a screen rectangle (clipped to the picture) whose colour passes `keep(r, g, b)`.
int CountPixels(const std::string& path, const SDL_Rect& area, const std::function<bool(int, int, int)>& keep);
// Pixels of the area that are gold (the key, the lantern, the skip bar): red well above blue and bright.
int CountGold(const std::string& path, const SDL_Rect& area);
// Pixels of the area that are near white (text).
int CountWhite(const std::string& path, const SDL_Rect& area);
// Pixels of a screen rectangle (the part inside `hole` left out) whose channels together are more
// than `by` above the same pixel of the other picture (which may be larger: its top-left part is
// compared).
int CountBrighter(const std::string& actualPath, const std::string& otherPath, const SDL_Rect& area,
                  const SDL_Rect& hole, int by);
// Pixels of a screen rectangle whose channels together differ by more than `by` from the same
// pixel of the other picture of the same size.
int CountChanged(const std::string& actualPath, const std::string& otherPath, const SDL_Rect& area, int by);
// The rectangle (pixels) of a picture written as a PNG file.
bool Crop(const fs::path& from, const SDL_Rect& area, const fs::path& to);
// The game's picture: screenshots of a wider back buffer (full screen on a wide screen) have it
// in their middle.
inline constexpr int kPictureWidth = 1024;
inline constexpr int kPictureHeight = 768;
// The rectangle of the game's picture in the screenshot looks like the expected picture (the same
// rectangle of a first run's screenshot, looked at and kept as a fixture).
::testing::AssertionResult AreaLooksLike(const fs::path& shot, const SDL_Rect& area, const std::string& expected);

// The tripeaks table's restart, reshuffle and undo buttons have their names written beside them
// (light text above the first two, right of the third) in the screenshot.
void ExpectTripeaksButtonsNamed(const fs::path& shot);

}  // namespace e2e
