/*
 * Drives WindowHandlerWin32 on a POSIX host through the win:: shims, SDL and the XDG environment
 * variables. Most tests call WindowProc directly with window messages and watch the handler's
 * fields, or the spies derived from the mouse and keyboard listener bases. The tests cover
 * coordinate mapping with letterbox offsets and aspect bars, tracking the pointer in and out,
 * passing keys on only while active, closing and quitting, the save folder and its failure boxes,
 * choosing the system language, and the lock that allows one running copy. Several tests change
 * environment variables or the working directory that other tests rely on, and those put them
 * back.
 */
#include "foundation/window_handler_win32.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "platform/window/system.h"
#include "platform/window/virtual_keys.h"
#include "support/test_env.h"

namespace {

using win::LPARAM;
using win::MakeLParam;

// Records each position passed as the second argument of Move, and counts enter and leave calls.
struct MouseSpy : input::MouseListener {
  std::vector<math::Vec2> moves;
  int enters = 0, leaves = 0;
  void Move(const math::Vec2&, const math::Vec2& p) override { moves.push_back(p); }
  void MouseEnter(const math::Vec2&) override { ++enters; }
  void MouseLeave(const math::Vec2&) override { ++leaves; }
};

struct KeySpy : input::KeyboardListener {
  std::vector<int> downs, ups;
  void KeyDown(const input::KeyState& k) override { downs.push_back(k.key); }
  void KeyUp(const input::KeyState& k) override { ups.push_back(k.key); }
};

// Gives the save path a folder of its own under the maker folder; the plain handler stops at the
// maker folder.
class NamedHandler : public WindowHandlerWin32 {
 public:
  std::string GetSaveFolderName() override { return "ostrel_venthe_brask"; }
};

bool IsDir(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Catches message boxes instead of showing them. The hook receives the text then the caption, and
// each pair is stored caption first. The destructor removes the hook so later tests are not
// affected.
struct MessageBoxes {
  std::vector<std::pair<std::string, std::string>> shown;  // caption, text
  MessageBoxes() {
    win::SetMessageBoxHook([this](const std::string& t, const std::string& c) { shown.emplace_back(c, t); });
  }
  ~MessageBoxes() { win::SetMessageBoxHook(nullptr); }
};

TEST(WindowHandler, NormaliseWithLetterboxOffsets) {
  using R = WindowHandlerWin32::Rect;
  // Full screen 1280 wide with an offset of 128: the left edge lies outside the game.
  math::Vec2 p = WindowHandlerWin32::Normalise(0, 0, R{0, 0, 1280, 768}, 1280, 768, 128.0f, 0.0f);
  EXPECT_FLOAT_EQ(p.x, -0.125f);
  EXPECT_FLOAT_EQ(p.y, 0.0f);
  // The centre of the game area stays the centre.
  p = WindowHandlerWin32::Normalise(640, 512, R{0, 0, 1280, 1024}, 1280, 1024, 128.0f, 128.0f);
  EXPECT_FLOAT_EQ(p.x, 0.5f);
  EXPECT_FLOAT_EQ(p.y, 0.5f);
  // The game's right edge.
  p = WindowHandlerWin32::Normalise(1152, 896, R{0, 0, 1280, 1024}, 1280, 1024, 128.0f, 128.0f);
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.y, 1.0f);
  // Windowed, no offsets: plain fractions of the client area.
  p = WindowHandlerWin32::Normalise(256, 192, R{100, 50, 1124, 818}, 1024, 768, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(p.x, 0.25f);
  EXPECT_FLOAT_EQ(p.y, 0.25f);
}

// When the area's shape differs from the back buffer, the picture is scaled to fit while keeping
// its aspect, with bars around it. In the 16:9 case the scale is 1080/768 = 1.40625, so the
// picture is 1360*1.40625 ≈ 1913 wide with bars of ≈ 3.75. The game's left edge is at 3.75 +
// 168*1.40625 ≈ 240.
TEST(WindowHandler, NormaliseOnAnAreaOfAnotherShapeKeepsTheAspect) {
  using R = WindowHandlerWin32::Rect;
  struct Case {
    const char* what;
    R area;
    int32_t width, height;  // the back buffer
    float offsetX;
    int32_t x, y;  // pixels of the area
    float u, v;
  } cases[] = {
      // A 5:4 desktop: the 4:3 picture is 1280 x 960 with bars of 32 above and below.
      {"5:4 centre", R{0, 0, 1280, 1024}, 1024, 768, 0.0f, 640, 512, 0.5f, 0.5f},
      {"5:4 top left", R{0, 0, 1280, 1024}, 1024, 768, 0.0f, 0, 32, 0.0f, 0.0f},
      {"5:4 bottom right", R{0, 0, 1280, 1024}, 1024, 768, 0.0f, 1280, 992, 1.0f, 1.0f},
      {"5:4 upper bar", R{0, 0, 1280, 1024}, 1024, 768, 0.0f, 640, 16, 0.5f, -16.0f / 960.0f},
      // A 3:2 desktop (not wide): the 1024 x 768 picture between bars of 64 left and right.
      {"3:2 left edge", R{0, 0, 1152, 768}, 1024, 768, 0.0f, 64, 384, 0.0f, 0.5f},
      // 16:9 with the wide back buffer 1360 x 768 (game offset 168): the picture is 1913 wide.
      {"16:9 game left edge", R{0, 0, 1920, 1080}, 1360, 768, 168.0f, 240, 540, 0.0f, 0.5f},
  };
  for (const Case& c : cases) {
    const math::Vec2 p = WindowHandlerWin32::Normalise(c.x, c.y, c.area, c.width, c.height, c.offsetX, 0.0f);
    EXPECT_NEAR(p.x, c.u, 0.002f) << c.what;
    EXPECT_NEAR(p.y, c.v, 0.002f) << c.what;
    // And back to the pixel the pointer is moved to.
    int32_t x = 0, y = 0;
    // Denormalise reverses Normalise to within a pixel; it gives the pixel the pointer is moved
    // to.
    WindowHandlerWin32::Denormalise(p, c.area, c.width, c.height, c.offsetX, 0.0f, x, y);
    EXPECT_NEAR(x, c.x, 1) << c.what;
    EXPECT_NEAR(y, c.y, 1) << c.what;
  }
}

// Positions outside the area are clamped in what listeners receive, while m_mouseX keeps the raw
// pixel. Leaving reports one leave and coming back reports one enter. WM_MOUSELEAVE ends tracking
// and reports a leave only if the pointer was still inside.
TEST(WindowHandler, MouseMovesAreClampedAndLeaveReported) {
  WindowHandlerWin32 h;
  h.m_width = 1024;
  h.m_height = 768;
  MouseSpy spy;
  h.WindowProc(nullptr, win::WM_MOUSEMOVE, 0, MakeLParam(512, 384));
  ASSERT_EQ(spy.moves.size(), 1u);
  EXPECT_FLOAT_EQ(spy.moves[0].x, 0.5f);
  EXPECT_FLOAT_EQ(spy.moves[0].y, 0.5f);
  // The first move inside starts tracking, so that a later WM_MOUSELEAVE can arrive.
  EXPECT_EQ(h.m_mouseInside, 1);
  EXPECT_EQ(h.m_trackingMouse, 1);
  EXPECT_EQ(spy.leaves, 0);

  h.WindowProc(nullptr, win::WM_MOUSEMOVE, 0, MakeLParam(-10, 900));
  ASSERT_EQ(spy.moves.size(), 2u);
  EXPECT_FLOAT_EQ(spy.moves[1].x, 0.0f);
  EXPECT_FLOAT_EQ(spy.moves[1].y, 1.0f);
  EXPECT_EQ(h.m_mouseInside, 0);
  EXPECT_EQ(h.m_mouseX, -10);
  EXPECT_EQ(spy.leaves, 1);

  h.WindowProc(nullptr, win::WM_MOUSEMOVE, 0, MakeLParam(10, 10));
  EXPECT_EQ(spy.enters, 1);
  h.WindowProc(nullptr, win::WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(spy.leaves, 2);
  EXPECT_EQ(h.m_trackingMouse, 0);
  h.WindowProc(nullptr, win::WM_MOUSELEAVE, 0, 0);  // already outside: no second leave
  EXPECT_EQ(spy.leaves, 2);
}

TEST(WindowHandler, TheClickThatFocusesTheWindowReachesTheGame) {
  SDL_ResetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
  // The hint is cleared first, so only the constructor can have set it to true.
  ASSERT_FALSE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
  WindowHandlerWin32 h;
  EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
}

// Keys reach listeners only while m_active. System keys such as F10 are passed on like other keys.
// Alt alone returns 0 and is not passed on, since the recorded downs are only F3 and F10.
TEST(WindowHandler, KeysOnlyWhileActiveAltNeverOpensAMenu) {
  WindowHandlerWin32 h;
  KeySpy spy;
  h.m_active = 0;
  h.WindowProc(nullptr, win::WM_KEYDOWN, VK_F3, 1);
  EXPECT_TRUE(spy.downs.empty());

  h.WindowProc(nullptr, win::WM_ACTIVATE, win::WA_ACTIVE, 0);
  EXPECT_EQ(h.m_active, 1);
  h.WindowProc(nullptr, win::WM_KEYDOWN, VK_F3, 1);
  h.WindowProc(nullptr, win::WM_KEYUP, VK_F3, 1);
  EXPECT_EQ(h.WindowProc(nullptr, win::WM_SYSKEYDOWN, VK_MENU, win::kKeyAltDown), 0);
  h.WindowProc(nullptr, win::WM_SYSKEYDOWN, VK_F10, 1);
  h.WindowProc(nullptr, win::WM_SYSKEYUP, VK_F10, 1);
  EXPECT_EQ(spy.downs, (std::vector<int>{VK_F3, VK_F10}));
  EXPECT_EQ(spy.ups, (std::vector<int>{VK_F3, VK_F10}));

  h.WindowProc(nullptr, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
  EXPECT_EQ(h.m_active, 0);
  // A minimised activation counts as a loss.
  h.WindowProc(nullptr, win::WM_ACTIVATE, win::WA_ACTIVE | (1u << 16), 0);
  EXPECT_EQ(h.m_active, 0);
}

// The constructor registers the handler in g_pWindowHandlerWin32. FrameSleep sets m_inactive only
// while the handler is not active. WM_CLOSE requests a quit, sets m_inactive and clears the global
// pointer.
TEST(WindowHandler, CloseQuitsAndSleepSetsInactive) {
  WindowHandlerWin32 h;
  EXPECT_EQ(g_pWindowHandlerWin32, &h);
  h.m_active = 1;
  h.FrameSleep();
  EXPECT_EQ(h.m_inactive, 0);
  h.m_active = 0;
  h.FrameSleep();
  EXPECT_EQ(h.m_inactive, 1);
  h.m_inactive = 0;
  h.WindowProc(nullptr, win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(h.IsQuitRequested());
  EXPECT_EQ(h.m_inactive, 1);
  EXPECT_EQ(g_pWindowHandlerWin32, nullptr);
}

// The save folder is XDG_DATA_HOME, or else HOME/.local/share, followed by the maker folder and
// GetSaveFolderName, ending in a slash. Each missing level is created.
TEST(WindowHandler, SaveFolderIsCreated) {
  const std::string base = testenv::MakeTempDir("savefolder_ok");
  setenv("XDG_DATA_HOME", (base + "/data/share").c_str(), 1);
  MessageBoxes boxes;
  NamedHandler h;
  const std::string folder = h.GetSaveFolder();
  EXPECT_EQ(folder, base + "/data/share/Halvex/ostrel_venthe_brask/");
  EXPECT_TRUE(IsDir(folder));
  EXPECT_TRUE(boxes.shown.empty());
  // The engine's own handler stops at the maker folder.
  WindowHandlerWin32 plain;
  EXPECT_EQ(plain.GetSaveFolder(), base + "/data/share/Halvex/");
  // Falls back to ~/.local/share.
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", (base + "/home").c_str(), 1);
  EXPECT_EQ(h.GetSaveFolder(), base + "/home/.local/share/Halvex/ostrel_venthe_brask/");
  EXPECT_TRUE(IsDir(base + "/home/.local/share/Halvex/ostrel_venthe_brask"));
}

// Three failures each show one box. A data folder under a regular file cannot be found. A dangling
// link leaves the maker folder without a parent. A regular file used as the data folder gives
// ENOTDIR.
TEST(WindowHandler, SaveFolderFailuresAreReported) {
  const std::string base = testenv::MakeTempDir("savefolder_bad");
  testenv::WriteFile(base + "/plainfile", "x");
  NamedHandler h;

  {  // No data folder can be made.
    MessageBoxes boxes;
    setenv("XDG_DATA_HOME", (base + "/plainfile/share").c_str(), 1);
    const std::string folder = h.GetSaveFolder();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, "Unable to find Save Folder");
    EXPECT_EQ(boxes.shown[0].second, "Unable to get SpecialFolderPathA");
    // With no data folder the returned path starts at the root, and nothing is created there.
    EXPECT_EQ(folder, "/Halvex/ostrel_venthe_brask/");
    EXPECT_FALSE(IsDir("/Halvex/ostrel_venthe_brask"));
  }
  {  // The maker folder's parent is missing.
    MessageBoxes boxes;
    ASSERT_EQ(symlink((base + "/nowhere").c_str(), (base + "/dangling").c_str()), 0);
    setenv("XDG_DATA_HOME", (base + "/dangling").c_str(), 1);
    h.GetSaveFolder();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, "Unable to Create Save Folder");
    EXPECT_EQ(boxes.shown[0].second,
              "Unable to create path using CreateDirectory to create path \n" + base + "/dangling/Halvex/");
  }
  {  // Any other failure shows the system's text.
    MessageBoxes boxes;
    setenv("XDG_DATA_HOME", (base + "/plainfile").c_str(), 1);
    h.GetSaveFolder();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, "Unable to Create Save Folder");
    EXPECT_EQ(boxes.shown[0].second, win::ErrorText(ENOTDIR));
  }
  unsetenv("XDG_DATA_HOME");
}

// The language code in LANG picks a name, which counts only if localization/<name>.bin exists
// under the working directory; otherwise the result is english. LC_ALL and LC_MESSAGES are unset
// because they take precedence over LANG.
TEST(WindowHandler, SystemLanguageNeedsItsStringFile) {
  const std::string dir = testenv::MakeTempDir("language");
  mkdir((dir + "/localization").c_str(), 0755);
  testenv::WriteFile(dir + "/localization/german.bin", "x");
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  WindowHandlerWin32 h;
  setenv("LANG", "de_AT.UTF-8", 1);
  EXPECT_EQ(h.GetSystemLanguage(), "german");
  setenv("LANG", "fr_FR.UTF-8", 1);  // no french.bin
  EXPECT_EQ(h.GetSystemLanguage(), "english");
  setenv("LANG", "it_IT.UTF-8", 1);  // not one of the ten
  EXPECT_EQ(h.GetSystemLanguage(), "english");
  unsetenv("LANG");
  EXPECT_EQ(h.GetSystemLanguage(), "english");
  ASSERT_EQ(chdir(old), 0);
}

// m_wideScreen follows the saved desktop mode: wider than 3:2 and more than 800 pixels across.
TEST(WindowHandler, WideScreenDetectionUsesTheDesktop) {
  WindowHandlerWin32 h;
  int32_t w = 0, hh = 0, bits = 0;
  h.GetSavedDesktopMode(w, hh, bits);
  EXPECT_EQ(w, h.m_desktopWidth);
  EXPECT_EQ(h.m_wideScreen != 0, static_cast<float>(w) / static_cast<float>(hh) > 1.5f && w > 800);
}

// The lock lives under XDG_RUNTIME_DIR, so a fresh temporary one keeps this test apart from other
// runs. A second CreateAppWindow fails, logs a fatal line and leaves no window; destroying the
// first copy releases the lock.
TEST(WindowHandler, SecondInstanceIsRefused) {
  char tmpl[] = "/tmp/ostrel-run-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  setenv("XDG_RUNTIME_DIR", tmpl, 1);
  std::vector<std::string> lines;
  auto& log = util::Log::GetInstance();
  log.SetDebuggerOutput(false);
  log.SetCallback([&](const char* t) { lines.emplace_back(t); });

  auto first = std::make_unique<WindowHandlerWin32>();
  ASSERT_TRUE(first->CreateAppWindow("Ostrel: The Venthe Brask", "Ostrel: The Venthe Brask", 0, 0, 1024, 768));
  ASSERT_NE(first->GetSDLWindow(), nullptr);
  EXPECT_EQ(first->m_gameWidth, 1024);
  EXPECT_EQ(first->m_gameHeight, 768);
  EXPECT_GE(first->m_windowX, 0);
  EXPECT_GE(first->m_windowY, 0);
  {
    WindowHandlerWin32 second;
    lines.clear();
    EXPECT_FALSE(second.CreateAppWindow("Ostrel: The Venthe Brask", "Ostrel: The Venthe Brask", 0, 0, 1024, 768));
    EXPECT_EQ(second.GetSDLWindow(), nullptr);
  }
  bool refused = false;
  for (auto& l : lines)
    if (l.find("Already one instance of game running!  [MSG_FATAL]") != std::string::npos) refused = true;
  EXPECT_TRUE(refused);
  // The first copy takes the request in its pump and carries on.
  EXPECT_TRUE(first->PumpMessages(0.0f));
  EXPECT_FALSE(first->IsQuitRequested());
  first.reset();
  // Gone: a new start gets through.
  WindowHandlerWin32 third;
  EXPECT_TRUE(third.CreateAppWindow("Ostrel: The Venthe Brask", "Ostrel: The Venthe Brask", 0, 0, 1024, 768));
  log.SetCallback(nullptr);

  // Closing the window asks for the quit (no question can be shown here).
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_CLOSE;
  // The event must carry this window's ID for the pump to treat it as this window's close.
  ev.window.windowID = SDL_GetWindowID(third.GetSDLWindow());
  ASSERT_EQ(SDL_PushEvent(&ev), 1);
  third.PumpMessages(0.0f);
  EXPECT_TRUE(third.IsQuitRequested());
}

// A handler with a save folder of its own name, as the game's.
class NamedSaveHandler : public WindowHandlerWin32 {
 public:
  explicit NamedSaveHandler(std::string name) : m_name(std::move(name)) {}
  std::string GetSaveFolderName() override { return m_name; }

 private:
  std::string m_name;
};

// One running copy a save folder: the lock bears the save folder's name, whatever the window's,
// in the runtime folder when there is one, else beside the save folder; a copy of another save
// folder runs beside it.
TEST(WindowHandler, OneCopyASaveFolder) {
  // Both variables decide where the lock goes, so their old values are kept and restored at the
  // end.
  const char* oldRuntime = getenv("XDG_RUNTIME_DIR");
  const char* oldData = getenv("XDG_DATA_HOME");
  const std::string keptRuntime = oldRuntime ? oldRuntime : "", keptData = oldData ? oldData : "";
  const std::string home = testenv::MakeTempDir("instance_lock");
  ASSERT_EQ(mkdir((home + "/data").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((home + "/run").c_str(), 0700), 0);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  const struct {
    bool runtime;
    std::string lockFolder;
  } cases[] = {{true, home + "/run/Halvex"}, {false, home + "/data/Halvex"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lockFolder);
    if (c.runtime) setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    // The handlers are destroyed at the end of each pass, which releases their locks before the
    // next case.
    NamedSaveHandler first("saves_a"), second("saves_a"), other("saves_b");
    ASSERT_TRUE(first.TakeInstanceLock("Game"));
    struct stat st {};
    EXPECT_EQ(stat((c.lockFolder + "/saves_a.lock").c_str(), &st), 0);
    // The same save folder name with another window title is refused, so the lock does not depend
    // on the title.
    EXPECT_FALSE(second.TakeInstanceLock("Game, another window"));
    // A different save folder takes its own lock while the first one is held.
    EXPECT_TRUE(other.TakeInstanceLock("Game"));
  }
  if (oldRuntime) setenv("XDG_RUNTIME_DIR", keptRuntime.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
  if (oldData) setenv("XDG_DATA_HOME", keptData.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

// SIGTERM only sets a flag, which PumpMessages turns into a quit request rather than ending the
// process.
TEST(WindowHandler, QuitSignalEndsThroughTheQuitFlag) {
  WindowHandlerWin32 h;
  ASSERT_FALSE(h.IsQuitRequested());
  raise(SIGTERM);
  h.PumpMessages(0.0f);
  EXPECT_TRUE(h.IsQuitRequested());
  // Installing the handler again means a later signal is caught rather than taking the default
  // action.
  win::InstallQuitSignals();  // the handler is one-shot
}

// An unreadable cursor file still succeeds and caches a null cursor under a case-folded name. The
// second spelling finds the same entry, so the count stays 1.
TEST(WindowHandler, UnreadableCursorIsCachedAsNone) {
  WindowHandlerWin32 h;
  EXPECT_TRUE(h.SetCursorFromFile("cursors/missing.ani"));
  EXPECT_TRUE(h.SetCursorFromFile("CURSORS/MISSING.ANI"));
  ASSERT_EQ(h.m_cursors.Count(), 1u);
  EXPECT_EQ(h.m_cursors.Find("cursors/missing.ani")->m_hCursor, nullptr);
}

}  // namespace
