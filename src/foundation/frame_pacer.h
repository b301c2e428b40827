#pragma once
// Frames at most once a refresh of the display.
#include <chrono>
#include <functional>

// One refresh of the display the game's window is on (60 Hz when it does not say).
std::chrono::steady_clock::duration DisplayRefreshPeriod();

// The frame clock of a loop that draws: frames come at most once a refresh of the display
// rather than as fast as the renderer goes. The game's own clock is the frame timer's; this
// only decides when the next frame may start.
//
// Frames start on a grid of whole periods from the first one: a frame that ends late starts the
// next one at once, in the slot that is due, and the slots after it stay where they were; a loop
// more than a period behind skips the slots it missed and waits for the next one. Where the
// frame's swap waited for the display, the swap keeps the rhythm and the grid follows it.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // The loop's one sleep a frame is never shorter than this.
  static constexpr Clock::duration kMinSleep = std::chrono::milliseconds(1);

  // What the pacer reads and does; the defaults are the steady clock, a thread sleep and the
  // window layer's swaps.
  struct Hooks {
    std::function<Clock::time_point()> now;
    std::function<void(Clock::time_point)> sleepUntil;
    // Whether the frame that just ended presented with a swap that waited for the display,
    // given the period.
    std::function<bool(Clock::duration)> swapWaited;
  };

  // The hooks of every pacer made from now on without hooks of its own. A program may change
  // them before it makes its first pacer (the unpaced benchmark build sleeps kMinSleep alone).
  static Hooks& SystemHooks();

  // Paced by the display's refresh, looked up at every frame (the window may move).
  FramePacer();
  // Paced by a fixed period.
  explicit FramePacer(Clock::duration period);
  FramePacer(Clock::duration period, Hooks hooks);

  // The loop's sleep after a frame: until the next slot is due, at least kMinSleep.
  void WaitForFrame();
  // Whether a frame is due now, for steps that come faster than frames and draw only some.
  bool IsFrameDue() const { return m_hooks.now() >= m_next; }
  // A frame was drawn now: the next one is due a period later.
  void FrameDrawn();
  Clock::duration GetPeriod() const;

 private:
  Hooks m_hooks;
  Clock::time_point m_next{};
  Clock::duration m_fixedPeriod{};
  bool m_started = false;
};
