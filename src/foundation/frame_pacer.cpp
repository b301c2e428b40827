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

FramePacer::Clock::duration FramePacer::GetPeriod() const {
  return m_fixedPeriod.count() > 0 ? m_fixedPeriod : DisplayRefreshPeriod();
}

void FramePacer::WaitForFrame() {
  if (win::SwapWaits()) return;
  const auto now = Clock::now();
  if (m_next > now) std::this_thread::sleep_until(m_next);
  m_next = std::max(m_next, now) + GetPeriod();
}
