// The end-to-end runs' X input: requests written by a run's test library are played on an X
// server of the test's own, in their order, each once its line is whole, and answered one by one;
// the window of the program gets them as a player's input.
#include "e2e/x_input.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

TEST(XInput, RequestLinesAreReadOrRefused) {
  struct Case {
    const char* line;
    bool ok;
    const char* what;
    int x, y;
    const char* text;
  };
  const Case cases[] = {
      {"1 move 150 160", true, "move", 150, 160, ""},
      {"2 press", true, "press", 0, 0, ""},
      {"3 key Escape", true, "key", 0, 0, "Escape"},
      {"4 type Player", true, "type", 0, 0, "Player"},
      {"5 focus", true, "focus", 0, 0, ""},
      {"9 grab lantern_full_01", true, "grab", 0, 0, "lantern_full_01"},
      {"10 grab", false, "", 0, 0, ""},
      {"6 move 150", false, "", 0, 0, ""},
      {"7 key", false, "", 0, 0, ""},
      {"8 jump", false, "", 0, 0, ""},
      {"0 press", false, "", 0, 0, ""},
      {"press", false, "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    XRequest r;
    ASSERT_EQ(ParseXRequest(c.line, r), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(r.what, c.what);
    EXPECT_EQ(r.x, c.x);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(r.text, c.text);
  }
}

// Waits (10 s at most) until the answer file names the request.
bool Answered(const fs::path& data, long number) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::atol(testenv::ReadFile((data / kXAnswerFile).string()).c_str()) >= number) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void Append(const fs::path& data, const std::string& text) {
  std::ofstream out(data / kXRequestFile, std::ios::app | std::ios::binary);
  out << text;
}

TEST(XInput, RequestsArePlayedInOrderOnTheProgramsWindow) {
  const fs::path work = testenv::MakeTempDir("x_input");
  XServer server(640, 480, work / "xvfb.out");
  ASSERT_TRUE(server.Running()) << testenv::ReadFile((work / "xvfb.out").string());
  Display* display = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(display, nullptr);

  // The program's window: this test's own, named by its process id as SDL names its windows.
  const Window root = DefaultRootWindow(display);
  const Window window = XCreateSimpleWindow(display, root, 100, 100, 200, 200, 0, 0, 0);
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XSelectInput(display, window, ButtonPressMask | ButtonReleaseMask | KeyPressMask | PointerMotionMask | FocusChangeMask);
  XMapWindow(display, window);
  XSync(display, False);

  XInputPlayer player(server.Display(), getpid(), work);
  // The last line is not whole yet: it waits.
  Append(work, "1 focus\n2 move 150 160\n3 press\n4 release\n5 type aB\n6 move 30");
  ASSERT_TRUE(Answered(work, 5));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(std::atol(testenv::ReadFile((work / kXAnswerFile).string()).c_str()), 5);

  Window under = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  ASSERT_TRUE(XQueryPointer(display, root, &under, &child, &rootX, &rootY, &x, &y, &mask));
  EXPECT_EQ(rootX, 150);
  EXPECT_EQ(rootY, 160);

  // What the window heard, in order: focus, the move (window pixels), the click, the keys
  // (the capital with Shift).
  std::vector<std::string> heard;
  while (XPending(display)) {
    XEvent e;
    XNextEvent(display, &e);
    switch (e.type) {
      case FocusIn: heard.push_back("focus"); break;
      case MotionNotify:
        heard.push_back("motion " + std::to_string(e.xmotion.x) + "," + std::to_string(e.xmotion.y));
        break;
      case ButtonPress: heard.push_back("press " + std::to_string(e.xbutton.button)); break;
      case ButtonRelease: heard.push_back("release " + std::to_string(e.xbutton.button)); break;
      case KeyPress: {
        const KeySym sym = XLookupKeysym(&e.xkey, 0);
        heard.push_back(std::string("key ") + XKeysymToString(sym) + ((e.xkey.state & ShiftMask) ? "+shift" : ""));
        break;
      }
      default: break;
    }
  }
  const std::vector<std::string> expected = {"focus", "motion 50,60", "press 1", "release 1", "key a", "key Shift_L",
                                             "key b+shift"};
  EXPECT_EQ(heard, expected);

  // The line completed is played; a line that is no request is reported and skipped.
  Append(work, "0 70\n7 jump\n");
  ASSERT_TRUE(Answered(work, 6));
  ASSERT_TRUE(XQueryPointer(display, root, &under, &child, &rootX, &rootY, &x, &y, &mask));
  EXPECT_EQ(rootX, 300);
  EXPECT_EQ(rootY, 70);
  for (int i = 0; i < 100 && player.Failures().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(player.Failures(), "not the next request: 7 jump\n");
  XCloseDisplay(display);
}

// Under a window manager the program's window lies in a frame: it is still found and given the
// focus, and a grab writes the whole screen, the window's pixels where the window shows.
TEST(XInput, AFramedWindowTakesTheFocusAndAGrabWritesTheScreen) {
  const fs::path work = testenv::MakeTempDir("x_input_framed");
  XServer server(320, 240, work / "xvfb.out", true);
  ASSERT_TRUE(server.Running()) << testenv::ReadFile((work / "xvfb.out").string());
  Display* display = XOpenDisplay(server.Display().c_str());
  ASSERT_NE(display, nullptr);
  const Window root = DefaultRootWindow(display);
  const Window window = XCreateSimpleWindow(display, root, 40, 40, 100, 80, 0, 0, WhitePixel(display, 0));
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XSelectInput(display, window, FocusChangeMask | ExposureMask);
  XMapWindow(display, window);
  // Framed: its parent is no longer the root.
  Window parent = root;
  for (int i = 0; i < 200 && parent == root; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Window r = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &r, &parent, &children, &count) && children) XFree(children);
  }
  ASSERT_NE(parent, root);
  XSync(display, False);

  XInputPlayer player(server.Display(), getpid(), work);
  Append(work, "1 focus\n2 grab framed\n");
  ASSERT_TRUE(Answered(work, 2));
  EXPECT_EQ(player.Failures(), "");
  bool focused = false;
  while (XPending(display)) {
    XEvent e;
    XNextEvent(display, &e);
    focused = focused || e.type == FocusIn;
  }
  EXPECT_TRUE(focused);
  int x = 0, y = 0;
  Window child = 0;
  ASSERT_TRUE(XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child));
  const std::string shot = (work / "framed.bmp").string();
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_EQ(CountWhite(shot, {x, y, 100, 80}), 100 * 80);
  EXPECT_LT(CountWhite(shot, {0, 0, 320, 240}), 100 * 80 + 320 * 240 / 4);
  XCloseDisplay(display);
}

}  // namespace
