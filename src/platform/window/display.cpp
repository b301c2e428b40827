/*
 * Wraps SDL display queries and window placement, and tracks whether buffer swaps wait for the
 * display. SetSwapWait sets the GL swap interval and records in g_swapWaits what the driver and
 * resulting interval imply, which SwapWaitSet reports back. NoteSwap feeds each swap's duration
 * into the one shared g_swapWatch, whose median over its last kSwaps entries answers
 * RecentSwapsTakeMostOf. The two mode getters read display 0, while the window calls use the
 * display the window stands on.
 */
#include "platform/window/display.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace win {

namespace {

bool g_swapWaits = false;
// One watch shared by NoteSwap, SwapCount and RecentSwapsTakeMostOf.
SwapWatch g_swapWatch;

bool FromSdl(const SDL_DisplayMode& m, DisplayMode& out) {
  out.width = m.w;
  out.height = m.h;
  // For example, a 4-byte format gives 32; formats reporting 0 bytes per pixel fall back to
  // SDL_BITSPERPIXEL.
  out.bits = static_cast<int32_t>(SDL_BYTESPERPIXEL(m.format)) * 8;
  if (out.bits == 0) out.bits = static_cast<int32_t>(SDL_BITSPERPIXEL(m.format));
  return true;
}

}  // namespace

bool GetDesktopDisplayMode(DisplayMode& out) {
  SDL_DisplayMode m{};
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) return false;
  return FromSdl(m, out);
}

bool GetCurrentDisplayMode(DisplayMode& out) {
  SDL_DisplayMode m{};
  if (SDL_GetCurrentDisplayMode(0, &m) != 0) return false;
  return FromSdl(m, out);
}

bool IsWideScreen(int32_t width, int32_t height) {
  if (height <= 0) return false;
  return static_cast<float>(width) / static_cast<float>(height) > 1.5f && width > 800;
}

int32_t CentreOffset(int32_t space, int32_t size) {
  if (space <= size) return 0;
  // Halved through an unsigned shift: space 1024 with size 800 gives 112.
  return static_cast<int32_t>(static_cast<uint32_t>(space - size) >> 1);
}

FitArea FitKeepingAspect(int32_t width, int32_t height, int32_t spaceWidth, int32_t spaceHeight) {
  FitArea fit;
  fit.width = spaceWidth;
  fit.height = spaceHeight;
  if (width <= 0 || height <= 0 || spaceWidth <= 0 || spaceHeight <= 0) return fit;
  // Compares the aspect ratios by cross-multiplying in 64 bits; wide > tall means the picture is
  // relatively wider, so the bars go above and below.
  const int64_t wide = int64_t(width) * spaceHeight, tall = int64_t(spaceWidth) * height;
  if (wide > tall) {
    fit.height = static_cast<int32_t>((int64_t(spaceWidth) * height * 2 + width) / (int64_t(width) * 2));
    fit.y = (spaceHeight - fit.height) / 2;
  } else if (wide < tall) {
    // Rounds to nearest by adding height before dividing by 2 * height. For 640x480 in 1920x1200,
    // width is 1536480 / 960 = 1600 and x is 160.
    fit.width = static_cast<int32_t>((int64_t(spaceHeight) * width * 2 + height) / (int64_t(height) * 2));
    fit.x = (spaceWidth - fit.width) / 2;
  }
  return fit;
}

bool SetFullScreenMode(SDL_Window* window, int32_t width, int32_t height, int32_t bits) {
  SDL_DisplayMode want{};
  want.w = width;
  want.h = height;
  SDL_DisplayMode got{};
  int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (display < 0) display = 0;
  // The closest mode must then match the size exactly.
  if (!SDL_GetClosestDisplayMode(display, &want, &got)) return false;
  if (got.w != width || got.h != height) return false;
  // Without a window, the call only checks that the mode exists.
  if (!window) return true;
  return SDL_SetWindowDisplayMode(window, &got) == 0;
}

void CoverDisplay(SDL_Window* window) {
  // Full-screen windows are left as they are.
  if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) return;
  int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0) display = 0;
  SDL_Rect area;
  if (SDL_GetDisplayBounds(display, &area) != 0) return;
  SDL_SetWindowPosition(window, area.x, area.y);
  SDL_SetWindowSize(window, area.w, area.h);
}

void RequestDepthStencil() {
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

int32_t RefreshRate(SDL_Window* window) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 60;
  const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0 || mode.refresh_rate <= 0) return 60;
  return mode.refresh_rate;
}

bool DriverSwapWaits(const char* videoDriver, int interval) {
  // The offscreen driver draws into pbuffers, whose swaps return at once.
  return interval != 0 && !(videoDriver && std::strcmp(videoDriver, "offscreen") == 0);
}

bool SetSwapWait(bool wait) {
  if (!wait) {
    SDL_GL_SetSwapInterval(0);
  } else if (SDL_GL_SetSwapInterval(-1) != 0) {
    SDL_ClearError();  // no adaptive wait here: a plain one, where offered
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_ClearError();
  }
  // Records what the driver now reports rather than what was asked for; adaptive -1 is non-zero,
  // so it counts as waiting.
  g_swapWaits = DriverSwapWaits(SDL_GetCurrentVideoDriver(), SDL_GL_GetSwapInterval());
  return g_swapWaits;
}

bool SwapWaitSet() { return g_swapWaits; }

void SwapWatch::Note(Duration took) {
  // A ring of the last kSwaps durations; m_count picks the slot, so the ninth swap overwrites slot
  // 0.
  m_recent[m_count % kSwaps] = took;
  ++m_count;
}

bool SwapWatch::TakesMostOf(Duration period) const {
  // Gives no answer until the ring has been filled once.
  if (m_count < kSwaps) return false;
  std::array<Duration, kSwaps> sorted = m_recent;
  // Works on a copy so m_recent keeps its order; with 8 entries, index 4 is the upper median.
  std::nth_element(sorted.begin(), sorted.begin() + kSwaps / 2, sorted.end());
  // For a 16.7 ms period, a median above about 8.35 ms counts as waiting.
  return sorted[kSwaps / 2] * 2 > period;
}

void NoteSwap(std::chrono::steady_clock::duration took) { g_swapWatch.Note(took); }

uint64_t SwapCount() { return g_swapWatch.GetCount(); }

bool RecentSwapsTakeMostOf(std::chrono::steady_clock::duration period) { return g_swapWatch.TakesMostOf(period); }

}  // namespace win
