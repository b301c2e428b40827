#pragma once
// Frames at most once a refresh of the display.
#include <chrono>

// One refresh of the display the game's window is on (60 Hz when it does not say).
std::chrono::steady_clock::duration DisplayRefreshPeriod();

// The frame clock of a loop that draws: frames come at most once a refresh of the display
// rather than as fast as the renderer goes. The game's own clock is the frame timer's; this
// only decides when the next frame may start.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Paced by the display's refresh, looked up at every frame (the window may move).
  FramePacer() = default;
  // Paced by a fixed period.
  explicit FramePacer(Clock::duration period) : m_fixedPeriod(period) {}

  // Sleeps until the next frame is due, then counts the next one a period on; returns at once
  // where the swap itself waits for the display's vertical blank.
  void WaitForFrame();
  // Whether a frame is due now, for steps that come faster than frames and draw only some.
  bool IsFrameDue() const { return Clock::now() >= m_next; }
  // A frame was drawn now: the next one is due a period later.
  void FrameDrawn() { m_next = Clock::now() + GetPeriod(); }
  Clock::duration GetPeriod() const;

 private:
  Clock::time_point m_next{};
  Clock::duration m_fixedPeriod{};
};
