#pragma once
// Desktop display modes through SDL.
#include <array>
#include <chrono>
#include <cstdint>

struct SDL_Window;

namespace win {

struct DisplayMode {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 0;
};

// The desktop mode (the one the user set, whatever the program changed).
bool GetDesktopDisplayMode(DisplayMode& out);
// The mode the display runs in now.
bool GetCurrentDisplayMode(DisplayMode& out);
// Wide when width / height > 1.5 and width > 800.
bool IsWideScreen(int32_t width, int32_t height);
// Left edge of a game area of the given size centred in the given space, never negative.
int32_t CentreOffset(int32_t space, int32_t size);

// Where a picture of width x height lands when drawn as large as a space allows with its
// aspect kept, centred: bars above and below, or left and right. The whole space when either
// size is not positive.
struct FitArea {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};
FitArea FitKeepingAspect(int32_t width, int32_t height, int32_t spaceWidth, int32_t spaceHeight);
// The full-screen mode of the window: takes effect at once in full screen, otherwise when
// the window next goes full screen. false when the display has no such mode.
bool SetFullScreenMode(SDL_Window* window, int32_t width, int32_t height, int32_t bits);
// Places the window over the whole display it stands on. Only a window manager resizes a
// window for full screen, so this comes first to fill the display without one too.
void CoverDisplay(SDL_Window* window);
// Asks for a depth and a stencil buffer in the GL windows made from now on (the renderer draws
// straight into a window that has them, masks included).
void RequestDepthStencil();

// The refresh rate in hertz of the display the window stands on (the first display without a
// window), 60 when SDL's video is not started or the display does not say.
int32_t RefreshRate(SDL_Window* window);

// Whether a swap of the current GL context waits for the display's vertical blank: asks for the
// wait (adaptive where the driver offers it: a late frame is shown at once) or for none, and
// returns what the swaps now do. SDL's offscreen driver never waits, whatever interval it takes.
bool SetSwapWait(bool wait);
// Whether the last SetSwapWait left swaps waiting for the display; false before any.
bool SwapWaitSet();
// Whether a swap waits under that video driver with that swap interval.
bool DriverSwapWaits(const char* videoDriver, int interval);

// How long the recent swaps took. A driver may take a swap interval and still not wait (vertical
// sync forced off): a swap counts as waiting for the display only while the swaps take most of
// a period, that is while the median of the last kSwaps is more than half of it.
class SwapWatch {
 public:
  using Duration = std::chrono::steady_clock::duration;
  static constexpr size_t kSwaps = 8;

  void Note(Duration took);
  uint64_t GetCount() const { return m_count; }
  bool TakesMostOf(Duration period) const;

 private:
  std::array<Duration, kSwaps> m_recent{};
  uint64_t m_count = 0;
};

// The device notes every swap it makes here.
void NoteSwap(std::chrono::steady_clock::duration took);
// The swaps noted so far.
uint64_t SwapCount();
// Whether the recent swaps took most of that period (they waited for the display).
bool RecentSwapsTakeMostOf(std::chrono::steady_clock::duration period);

}  // namespace win
