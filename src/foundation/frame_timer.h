#pragma once
#include <cstdint>

namespace util {

// Seconds from a 1 MHz monotonic counter, low 32 bits only (wraps after about 71 minutes).
float GetSeconds();

class FrameTimer {
 public:
  static FrameTimer& GetInstance();

  void Tick();
  float GetFrameTime() const { return m_frameTime; }
  float GetTotalTime() const { return m_totalTime; }
  float GetFPS() const { return m_fps; }
  uint32_t GetTicks() const { return m_ticks; }

  // Tick with an explicit clock reading (tests drive the timer through this).
  void TickAt(float now);
  void Reset(float now);

 private:
  FrameTimer();

  float m_frameTime = 0.0f;
  float m_secondAccum = 0.0f;
  int32_t m_framesThisSecond = 0;
  uint32_t m_ticks = 0;
  float m_totalTime = 0.0f;
  float m_fps = 0.0f;
  float m_lastTime = 0.0f;
};

}  // namespace util
