/*
 * Exercises the window layer that turns SDL input and window events into Windows-style messages,
 * plus its helpers for locales, display geometry and swap timing, single-instance locking and
 * cursor files. `win::TranslateEvent` both produces messages and updates one shared virtual-key
 * state table. `IsVirtualKeyDown` and `GetAsyncKeyState` read that table, and later translations
 * depend on it: a key pressed while Alt is held becomes a system key. The tests that touch it call
 * `ClearVirtualKeyState` first, so their order does not matter. The language tests change the
 * process environment, and the single-instance tests create and remove temporary folders.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/window/cursor_file.h"
#include "platform/window/display.h"
#include "platform/window/messages.h"
#include "platform/window/single_instance.h"
#include "platform/window/system.h"
#include "platform/window/virtual_keys.h"

namespace {

// Builds a zeroed keyboard event, so modifier state can come only from earlier translated key
// events.
SDL_Event KeyEvent(bool down, SDL_Keycode key, SDL_Scancode sc, bool repeat = false) {
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.repeat = repeat ? 1 : 0;
  ev.key.keysym.sym = key;
  ev.key.keysym.scancode = sc;
  return ev;
}

// One SDL event can yield several messages, for example one WM_CHAR per UTF-16 unit of typed text.
std::vector<win::Msg> Translate(const SDL_Event& ev) {
  std::vector<win::Msg> out;
  win::TranslateEvent(ev, out);
  return out;
}

// `specific` is the left/right-distinct code, while `message` is the code carried in the message.
// For example, left and right Shift are 0xA0 and 0xA1 specifically but both send 0x10. Keypad
// Enter shares Return's code, and the last case shows that an unknown keycode falls back to its
// scancode.
TEST(VirtualKeys, KeysTheGameNames) {
  struct Case {
    SDL_Keycode key;
    SDL_Scancode sc;
    int specific;
    int message;
  } cases[] = {
      {SDLK_F3, SDL_SCANCODE_F3, 0x72, 0x72},
      {SDLK_F4, SDL_SCANCODE_F4, 0x73, 0x73},
      {SDLK_F10, SDL_SCANCODE_F10, 0x79, 0x79},
      {SDLK_F11, SDL_SCANCODE_F11, 0x7A, 0x7A},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0x0D, 0x0D},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0x0D, 0x0D},
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0x08, 0x08},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0x25, 0x25},
      {SDLK_UP, SDL_SCANCODE_UP, 0x26, 0x26},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0x27, 0x27},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 0x28, 0x28},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 0x2D, 0x2D},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0xA0, 0x10},
      {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0xA1, 0x10},
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0xA2, 0x11},
      {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0xA3, 0x11},
      {SDLK_LALT, SDL_SCANCODE_LALT, 0xA4, 0x12},
      {SDLK_RALT, SDL_SCANCODE_RALT, 0xA5, 0x12},
      {SDLK_a, SDL_SCANCODE_A, 'A', 'A'},
      {SDLK_z, SDL_SCANCODE_Z, 'Z', 'Z'},
      {SDLK_0, SDL_SCANCODE_0, '0', '0'},
      {SDLK_9, SDL_SCANCODE_9, '9', '9'},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0x1B, 0x1B},
      {SDLK_SPACE, SDL_SCANCODE_SPACE, 0x20, 0x20},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, 0x65, 0x65},
      {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0xBA, 0xBA},
      // A layout's own character on the key right of L: its position decides.
      {0xF6 /* o with umlaut */, SDL_SCANCODE_SEMICOLON, 0xBA, 0xBA},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win::VirtualKeyFromSdl(c.key, c.sc), c.specific) << SDL_GetScancodeName(c.sc);
    EXPECT_EQ(win::MessageVirtualKey(c.key, c.sc), c.message) << SDL_GetScancodeName(c.sc);
  }
  EXPECT_EQ(VK_F3, 0x72);
  EXPECT_EQ(VK_RETURN, 0x0D);
}

TEST(VirtualKeys, LeftAndRightStateKeptApart) {
  // Starts from an empty shared key table so earlier tests cannot leave keys held.
  win::ClearVirtualKeyState();
  Translate(KeyEvent(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT));
  EXPECT_TRUE(win::IsVirtualKeyDown(VK_SHIFT));
  EXPECT_TRUE(win::IsVirtualKeyDown(VK_LSHIFT));
  EXPECT_FALSE(win::IsVirtualKeyDown(VK_RSHIFT));
  Translate(KeyEvent(true, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT));
  Translate(KeyEvent(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT));
  // The generic Shift stays down while either side is held, and goes up only after both are
  // released.
  EXPECT_TRUE(win::IsVirtualKeyDown(VK_SHIFT));
  EXPECT_FALSE(win::IsVirtualKeyDown(VK_LSHIFT));
  // The high bit of `GetAsyncKeyState` marks a held key.
  EXPECT_NE(win::GetAsyncKeyState(VK_RSHIFT) & 0x8000, 0);
  Translate(KeyEvent(false, SDLK_RSHIFT, SDL_SCANCODE_RSHIFT));
  EXPECT_FALSE(win::IsVirtualKeyDown(VK_SHIFT));
  EXPECT_EQ(win::GetAsyncKeyState(VK_SHIFT), 0);
}

TEST(Messages, KeysSystemKeysAndRepeat) {
  win::ClearVirtualKeyState();
  // F10 alone is a system key without the Alt bit.
  auto m = Translate(KeyEvent(true, SDLK_F10, SDL_SCANCODE_F10));
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].message, win::WM_SYSKEYDOWN);
  EXPECT_EQ(m[0].wParam, static_cast<win::WPARAM>(VK_F10));
  EXPECT_EQ(m[0].lParam & win::kKeyAltDown, 0);
  m = Translate(KeyEvent(false, SDLK_F10, SDL_SCANCODE_F10));
  EXPECT_EQ(m[0].message, win::WM_SYSKEYUP);

  // Alt, and a key pressed while it is held, are system keys with bit 29.
  m = Translate(KeyEvent(true, SDLK_LALT, SDL_SCANCODE_LALT));
  EXPECT_EQ(m[0].message, win::WM_SYSKEYDOWN);
  EXPECT_EQ(m[0].wParam, static_cast<win::WPARAM>(VK_MENU));
  EXPECT_NE(m[0].lParam & win::kKeyAltDown, 0);
  // A key pressed while Alt is held is also a system key.
  m = Translate(KeyEvent(true, SDLK_x, SDL_SCANCODE_X));
  EXPECT_EQ(m[0].message, win::WM_SYSKEYDOWN);
  // Text typed with the left Alt held is not a character.
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "x", sizeof(text.text.text));
  EXPECT_TRUE(Translate(text).empty());
  // With Control too the key is an ordinary one.
  Translate(KeyEvent(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL));
  m = Translate(KeyEvent(true, SDLK_y, SDL_SCANCODE_Y));
  EXPECT_EQ(m[0].message, win::WM_KEYDOWN);
  m = Translate(KeyEvent(false, SDLK_LALT, SDL_SCANCODE_LALT));
  EXPECT_EQ(m[0].message, win::WM_KEYUP);
  Translate(KeyEvent(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL));

  // Auto-repeat: further key-down messages with the previous-state bit.
  m = Translate(KeyEvent(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
  EXPECT_EQ(m[0].message, win::WM_KEYDOWN);
  EXPECT_EQ(m[0].lParam & win::kKeyWasDown, 0);
  // The repeat flag of the SDL event sets the previous-state bit in lParam.
  m = Translate(KeyEvent(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, true));
  EXPECT_EQ(m[0].message, win::WM_KEYDOWN);
  EXPECT_NE(m[0].lParam & win::kKeyWasDown, 0);
  m = Translate(KeyEvent(false, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE));
  EXPECT_EQ(m[0].message, win::WM_KEYUP);
  EXPECT_NE(m[0].lParam & win::kKeyReleased, 0);
  // Clears the shared table so the held keys of this test do not leak into the next.
  win::ClearVirtualKeyState();
}

TEST(Messages, TextMouseAndWindowEvents) {
  win::ClearVirtualKeyState();
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // UTF-8 input is decoded to code points and re-encoded as UTF-16. The 4-byte emoji becomes the
  // surrogate pair 0xD83D, 0xDE00, so three characters yield four messages.
  SDL_strlcpy(text.text.text, "a\xC3\xA9\xF0\x9F\x98\x80", sizeof(text.text.text));  // a, e acute, an emoji
  auto m = Translate(text);
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].wParam, 0x61u);
  EXPECT_EQ(m[1].wParam, 0xE9u);
  EXPECT_EQ(m[2].wParam, 0xD83Du);
  EXPECT_EQ(m[3].wParam, 0xDE00u);
  for (auto& x : m) EXPECT_EQ(x.message, win::WM_CHAR);

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // Negative and large coordinates survive packing into lParam. `GetXLParam` gives back -5 rather
  // than a large unsigned value.
  motion.motion.x = -5;
  motion.motion.y = 700;
  m = Translate(motion);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(win::GetXLParam(m[0].lParam), -5);
  EXPECT_EQ(win::GetYLParam(m[0].lParam), 700);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // One notch is 120 units in the high word of wParam. A flipped wheel direction negates it to
  // -120.
  wheel.wheel.y = 1;
  m = Translate(wheel);
  EXPECT_EQ(static_cast<int16_t>(win::HiWord(m[0].wParam)), 120);
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  m = Translate(wheel);
  EXPECT_EQ(static_cast<int16_t>(win::HiWord(m[0].wParam)), -120);

  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_RIGHT;
  m = Translate(button);
  EXPECT_EQ(m[0].message, win::WM_RBUTTONDOWN);
  // Mouse buttons enter the same key table as keys.
  EXPECT_TRUE(win::IsVirtualKeyDown(VK_RBUTTON));

  struct {
    Uint8 event;
    uint32_t message;
    win::WPARAM wParam;
  } windows[] = {
      {SDL_WINDOWEVENT_CLOSE, win::WM_CLOSE, 0},
      {SDL_WINDOWEVENT_FOCUS_GAINED, win::WM_ACTIVATE, win::WA_ACTIVE},
      {SDL_WINDOWEVENT_FOCUS_LOST, win::WM_ACTIVATE, win::WA_INACTIVE},
      {SDL_WINDOWEVENT_LEAVE, win::WM_MOUSELEAVE, 0},
      {SDL_WINDOWEVENT_MINIMIZED, win::WM_SIZE, win::SIZE_MINIMIZED},
  };
  // The array order matters: focus loss comes after the right button was pressed, so the check at
  // the end sees it cleared.
  for (auto& w : windows) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = w.event;
    m = Translate(ev);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, w.message);
    EXPECT_EQ(m[0].wParam, w.wParam);
  }
  // Focus loss forgets held keys and buttons.
  EXPECT_FALSE(win::IsVirtualKeyDown(VK_RBUTTON));
}

TEST(Language, LocaleToLanguageName) {
  struct {
    const char* locale;
    const char* name;
  } cases[] = {
      {"zh_CN.UTF-8", "chinese"}, {"de_DE.UTF-8", "german"}, {"en_GB", "english"},   {"es_ES@euro", "spanish"},
      {"fr", "french"},           {"ja_JP.eucJP", "japanese"}, {"ko_KR", "korean"},  {"nl_BE", "dutch"},
      {"pt_BR", "portuguese"},    {"sv_SE", "swedish"},      {"FR_fr", "french"},    {"it_IT", ""},
      {"C", ""},                  {"POSIX", ""},             {"", ""},
  };
  // Only the language part before `_`, `.` or `@` decides, and case is ignored, as with "FR_fr".
  // Unknown languages, "C", "POSIX" and an empty string all give "".
  for (auto& c : cases) EXPECT_EQ(win::LanguageFromLocale(c.locale), c.name) << c.locale;
}

TEST(Language, LocaleVariablePrecedence) {
  // LC_ALL wins over LC_MESSAGES, which wins over LANG. An empty LC_ALL counts as unset. The test
  // leaves all three unset afterwards.
  setenv("LANG", "fr_FR.UTF-8", 1);
  setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
  setenv("LC_ALL", "sv_SE.UTF-8", 1);
  EXPECT_EQ(win::GetUserLocale(), "sv_SE.UTF-8");
  setenv("LC_ALL", "", 1);
  EXPECT_EQ(win::GetUserLocale(), "de_DE.UTF-8");
  unsetenv("LC_MESSAGES");
  unsetenv("LC_ALL");
  EXPECT_EQ(win::GetUserLocale(), "fr_FR.UTF-8");
  unsetenv("LANG");
  EXPECT_EQ(win::GetUserLocale(), "");
}

TEST(Display, WideScreenThresholds) {
  // A screen is wide only when its width is above 800 and its ratio is above 1.5. For example,
  // 1680 / 1050 = 1.6 passes and 1440 / 960 = 1.5 fails. A zero height is refused.
  EXPECT_TRUE(win::IsWideScreen(1280, 720));
  EXPECT_TRUE(win::IsWideScreen(1680, 1050));
  EXPECT_TRUE(win::IsWideScreen(801, 480));
  EXPECT_FALSE(win::IsWideScreen(800, 480));   // width not above 800
  EXPECT_FALSE(win::IsWideScreen(1024, 768));  // regular
  EXPECT_FALSE(win::IsWideScreen(1440, 960));  // exactly 1.5
  EXPECT_FALSE(win::IsWideScreen(1280, 0));
}

TEST(Display, SwapWaitsWithAnIntervalExceptOffscreen) {
  // Any non-zero interval, including -1, waits except on the offscreen driver. A missing driver
  // name is treated like any other.
  EXPECT_TRUE(win::DriverSwapWaits("x11", 1));
  EXPECT_TRUE(win::DriverSwapWaits("wayland", -1));  // adaptive
  EXPECT_FALSE(win::DriverSwapWaits("x11", 0));
  EXPECT_FALSE(win::DriverSwapWaits("offscreen", 1));  // pbuffers: a swap never waits
  EXPECT_TRUE(win::DriverSwapWaits(nullptr, 1));
}

// A swap counts as waiting for the display only while the recent swaps take most of a period.
TEST(Display, SwapsWaitOnlyWhileTheyTakeMostOfAPeriod) {
  using ms = std::chrono::milliseconds;
  // From these cases, only the last eight swaps count and fewer than eight never wait. Six slow
  // swaps out of eight pass, while three slow ones do not. Swaps of 8 ms against a 16 ms period do
  // not count as waiting.
  struct Case {
    const char* name;
    std::vector<int> swapsMs;
    bool waits;
  } cases[] = {
      {"none yet", {}, false},
      {"too few to tell", {15, 15, 15, 15, 15, 15, 15}, false},
      {"every swap held to the refresh", {15, 16, 14, 15, 16, 15, 14, 16}, true},
      {"interval taken, swaps return at once", {1, 0, 1, 1, 0, 1, 1, 0}, false},
      {"a few late swaps do not count", {1, 1, 30, 1, 40, 1, 1, 33}, false},
      {"a few quick swaps do not either", {15, 1, 15, 15, 2, 15, 15, 15}, true},
      {"only the last eight count", {15, 15, 15, 15, 15, 15, 15, 15, 1, 1, 1, 1, 1, 1, 1, 1}, false},
      {"exactly half is not most", {8, 8, 8, 8, 8, 8, 8, 8}, false},
  };
  for (const Case& c : cases) {
    win::SwapWatch watch;
    for (int took : c.swapsMs) watch.Note(ms(took));
    // The count includes every noted swap, even those older than the eight considered.
    EXPECT_EQ(watch.GetCount(), c.swapsMs.size()) << c.name;
    EXPECT_EQ(watch.TakesMostOf(ms(16)), c.waits) << c.name;
  }
}

TEST(Display, CentringNeverLeavesTheScreen) {
  // The offset is half the spare width: (1920 - 1024) / 2 = 448. A spare width of 1 rounds down to
  // 0, and a desktop narrower than the game is clamped to 0.
  EXPECT_EQ(win::CentreOffset(1920, 1024), 448);
  EXPECT_EQ(win::CentreOffset(1280, 1024), 128);
  EXPECT_EQ(win::CentreOffset(1025, 1024), 0);
  EXPECT_EQ(win::CentreOffset(1024, 1024), 0);
  EXPECT_EQ(win::CentreOffset(800, 1024), 0);  // a desktop smaller than the game
}

TEST(Display, CoverDisplayPlacesTheWindowOverTheWholeDisplay) {
  // `CoverDisplay` needs the SDL video subsystem running, and the window is hidden so nothing
  // shows on screen.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Rect area;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &area), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("cover", 10, 20, 320, 200, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  win::CoverDisplay(window);
  int x = -1, y = -1, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ(x, area.x);
  EXPECT_EQ(y, area.y);
  EXPECT_EQ(w, area.w);
  EXPECT_EQ(h, area.h);
  win::CoverDisplay(nullptr);  // no window: nothing happens
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// `mkdtemp` replaces the `XXXXXX` in place. The short `/tmp` path keeps the lock's socket path
// within the small length Unix socket addresses allow. An empty string signals failure.
std::string ShortTempDir() {
  char tmpl[] = "/tmp/ostrel-XXXXXX";
  const char* d = mkdtemp(tmpl);
  return d ? d : "";
}

TEST(SingleInstance, SecondCopyIsRefusedAndWakesTheFirst) {
  const std::string dir = ShortTempDir();
  ASSERT_FALSE(dir.empty());
  win::SingleInstance first, second;
  ASSERT_TRUE(first.Acquire(dir, "Ostrel: The Venthe Brask"));
  EXPECT_TRUE(first.IsHeld());
  // `Poll` reports true once per received signal. It is false before any signal and again after
  // the signal has been consumed.
  EXPECT_FALSE(first.Poll());
  EXPECT_FALSE(second.Acquire(dir, "Ostrel: The Venthe Brask"));
  EXPECT_FALSE(second.IsHeld());
  EXPECT_TRUE(second.SignalOther());
  EXPECT_TRUE(first.Poll());
  EXPECT_FALSE(first.Poll());
  // Once the first ends, a new start gets the lock.
  first.Release();
  // With no holder left, signalling fails and the lock can be taken again.
  EXPECT_FALSE(second.SignalOther());
  EXPECT_TRUE(second.Acquire(dir, "Ostrel: The Venthe Brask"));
  second.Release();
  // The title is lowercased, and each run of characters other than letters and digits becomes one
  // underscore. For example, ": " becomes a single `_`.
  EXPECT_EQ(win::SingleInstance::BaseName("Ostrel: The Venthe Brask"), "ostrel_the_venthe_brask");
  rmdir(dir.c_str());
}

TEST(SingleInstance, StaleSocketFileAndMissingFolder) {
  const std::string dir = ShortTempDir();
  ASSERT_FALSE(dir.empty());
  // A socket file left by a copy that crashed does not stop the next start.
  FILE* f = fopen((dir + "/app.sock").c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  win::SingleInstance a, b;
  ASSERT_TRUE(a.Acquire(dir, "App"));
  EXPECT_FALSE(b.Acquire(dir, "App"));
  EXPECT_TRUE(b.SignalOther());
  EXPECT_TRUE(a.Poll());
  a.Release();
  // No folder for the lock: the program still starts, unguarded.
  win::SingleInstance c;
  // When the folder is missing, `Acquire` still returns true so the program runs, but it holds no
  // lock.
  EXPECT_TRUE(c.Acquire(dir + "/missing/deeper", "App"));
  EXPECT_FALSE(c.IsHeld());
  // The lock file remains after `Release`, so it is removed here to let `rmdir` empty the folder.
  unlink((dir + "/app.lock").c_str());
  rmdir(dir.c_str());
}

// A cursor file with one 2 x 2 32-bit image and hot spot (1, 0).
std::vector<uint8_t> MakeCursorFile(bool withAlpha) {
  std::vector<uint8_t> f;
  auto u16 = [&](uint16_t v) {
    f.push_back(v & 0xFF);
    f.push_back(v >> 8);
  };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) f.push_back((v >> (8 * i)) & 0xFF);
  };
  // The header holds a reserved 0, type 2 and one entry. The entry gives width 2, height 2, no
  // colours, a reserved 0 and hot spot (1, 0) in the fields after it.
  u16(0);
  u16(2);
  u16(1);
  f.push_back(2);
  f.push_back(2);
  f.push_back(0);
  f.push_back(0);
  u16(1);
  u16(0);
  // The image is a 40-byte header, 16 bytes of colour and two 4-byte padded mask rows. It starts
  // at offset 22, which is the 6-byte header plus the 16-byte entry.
  const uint32_t imageSize = 40 + 2 * 2 * 4 + 2 * 4;
  u32(imageSize);
  u32(22);
  u32(40);
  u32(2);
  // The stored height of 4 is twice the image height, because the colour rows and the mask rows
  // are counted together.
  u32(4);
  u16(1);
  u16(32);
  for (int i = 0; i < 6; ++i) u32(0);
  // Bottom row first: bottom-left blue, bottom-right green; top-left red, top-right white.
  const uint32_t a = withAlpha ? 0x80000000u : 0;
  for (uint32_t px : {a | 0x0000FFu, a | 0x00FF00u, a | 0xFF0000u, a | 0xFFFFFFu}) u32(px);
  // AND mask rows (bottom first): bottom-right transparent.
  u32(0x00000040u);
  u32(0);
  return f;
}

TEST(CursorFile, DecodesCursorAndFirstAnimationFrame) {
  win::CursorImage img;
  auto cur = MakeCursorFile(false);
  ASSERT_TRUE(win::DecodeCursorFile(cur.data(), cur.size(), img));
  EXPECT_EQ(img.width, 2);
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.hotX, 1);
  EXPECT_EQ(img.hotY, 0);
  // Output pixels are top-down ARGB. Colour without alpha becomes opaque, and masked pixels become
  // 0.
  EXPECT_EQ(img.pixels[0], 0xFFFF0000u);  // top-left red
  EXPECT_EQ(img.pixels[2], 0xFF0000FFu);  // bottom-left blue
  EXPECT_EQ(img.pixels[3], 0u);           // masked out

  auto withAlpha = MakeCursorFile(true);
  ASSERT_TRUE(win::DecodeCursorFile(withAlpha.data(), withAlpha.size(), img));
  // When the pixels carry alpha, that alpha is kept and the mask no longer clears the pixel.
  EXPECT_EQ(img.pixels[3], 0x8000FF00u);

  // The same image as the first frame of an animated cursor.
  std::vector<uint8_t> ani = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'C', 'O', 'N'};
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) ani.push_back((v >> (8 * i)) & 0xFF);
  };
  for (char c : std::string("LIST")) ani.push_back(c);
  // The LIST size covers the 4-byte "fram" type plus the 8-byte icon chunk header and its data.
  // The RIFF size written below excludes the first 8 bytes.
  put32(static_cast<uint32_t>(4 + 8 + cur.size()));
  for (char c : std::string("framicon")) ani.push_back(c);
  put32(static_cast<uint32_t>(cur.size()));
  ani.insert(ani.end(), cur.begin(), cur.end());
  const uint32_t riff = static_cast<uint32_t>(ani.size() - 8);
  for (int i = 0; i < 4; ++i) ani[4 + i] = (riff >> (8 * i)) & 0xFF;
  ASSERT_TRUE(win::DecodeCursorFile(ani.data(), ani.size(), img));
  EXPECT_EQ(img.hotX, 1);

  // Cut short anywhere: refused, never read past the end.
  for (size_t n = 0; n < cur.size() - 8; ++n) EXPECT_FALSE(win::DecodeCursorFile(cur.data(), n, img)) << n;
  for (size_t n = 0; n < ani.size() - 8; ++n) EXPECT_FALSE(win::DecodeCursorFile(ani.data(), n, img)) << n;
}

}  // namespace
