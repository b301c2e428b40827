/*
 * Measures frame time from a monotonic clock. Each Tick takes the seconds since the last reading,
 * bounds them to 0..0.1 and blends them into a smoothed frame time. That smoothed time is added to
 * a running total and to a one-second window that yields the frame rate.
 */
#include "foundation/frame_timer.h"

#include <time.h>

#include <algorithm>

namespace util {

float GetSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t micros = static_cast<uint64_t>(ts.tv_sec) * 1000000ull + static_cast<uint64_t>(ts.tv_nsec) / 1000ull;
  uint32_t low = static_cast<uint32_t>(micros);
  const uint32_t freq = 1000000u;
  return static_cast<float>(low) / static_cast<float>(freq);
}

FrameTimer& FrameTimer::GetInstance() {
  static FrameTimer s_timer;
  return s_timer;
}

FrameTimer::FrameTimer() : m_lastTime(GetSeconds()) {}

void FrameTimer::Reset(float now) {
  *this = FrameTimer();
  m_lastTime = now;
}

void FrameTimer::Tick() { TickAt(GetSeconds()); }

void FrameTimer::TickAt(float now) {
  ++m_ticks;
  float raw = now - m_lastTime;
  m_lastTime = now;
  // A negative step, as when the 32-bit counter wraps, counts as 0.
  raw = std::clamp(raw, 0.0f, 0.1f);
  // Exponential smoothing: from 0 with steady 0.016 s steps, the first tick gives 0.0016, and it
  // nears 0.016 after a few dozen ticks.
  m_frameTime = m_frameTime * 0.9f + raw * 0.1f;
  m_frameTime = std::clamp(m_frameTime, 0.0f, 0.1f);
  m_totalTime += m_frameTime;
  ++m_framesThisSecond;
  m_secondAccum += m_frameTime;
  if (m_secondAccum >= 1.0f) {
    m_fps = static_cast<float>(m_framesThisSecond) / m_secondAccum;
    m_framesThisSecond = 0;
    m_secondAccum -= 1.0f;
  }
}

}  // namespace util
