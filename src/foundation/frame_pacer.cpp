#include "foundation/frame_pacer.h"

#include <algorithm>
#include <thread>

#include "foundation/window_handler_win32.h"
#include "platform/window/display.h"

std::chrono::steady_clock::duration DisplayRefreshPeriod() {
  SDL_Window* window = g_pWindowHandlerWin32 ? g_pWindowHandlerWin32->GetSDLWindow() : nullptr;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / win::RefreshRate(window)));
}

namespace {

FramePacer::Hooks DefaultHooks() {
  FramePacer::Hooks hooks;
  hooks.now = [] { return FramePacer::Clock::now(); };
  hooks.sleepUntil = [](FramePacer::Clock::time_point until) { std::this_thread::sleep_until(until); };
  // Only a frame that swapped counts, and only while swaps take most of a period.
  hooks.swapWaited = [seen = win::SwapCount()](FramePacer::Clock::duration period) mutable {
    const uint64_t count = win::SwapCount();
    const bool swapped = count != seen;
    seen = count;
    return swapped && win::SwapWaitSet() && win::RecentSwapsTakeMostOf(period);
  };
  return hooks;
}

}  // namespace

FramePacer::Hooks& FramePacer::SystemHooks() {
  static Hooks hooks = DefaultHooks();
  return hooks;
}

FramePacer::FramePacer() : m_hooks(SystemHooks()) {}

FramePacer::FramePacer(Clock::duration period) : m_hooks(SystemHooks()), m_fixedPeriod(period) {}

FramePacer::FramePacer(Clock::duration period, Hooks hooks) : m_hooks(std::move(hooks)), m_fixedPeriod(period) {}

FramePacer::Clock::duration FramePacer::GetPeriod() const {
  return m_fixedPeriod.count() > 0 ? m_fixedPeriod : DisplayRefreshPeriod();
}

void FramePacer::FrameDrawn() {
  m_next = m_hooks.now() + GetPeriod();
  m_started = true;
}

void FramePacer::WaitForFrame() {
  const Clock::duration period = GetPeriod();
  const Clock::time_point now = m_hooks.now();
  if (!m_started || m_hooks.swapWaited(period)) {
    // The first frame, or a frame the display's swap already held back: the grid starts here.
    m_next = now;
    m_started = true;
  } else {
    m_next += period;
    // More than a period behind: the slots missed are skipped, the next one keeps the phase.
    if (now - m_next > period) m_next += (now - m_next) / period * period + period;
  }
  m_hooks.sleepUntil(std::max(m_next, now + kMinSleep));
}
