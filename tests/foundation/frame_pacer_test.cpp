#include "foundation/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using ms = std::chrono::milliseconds;
using Clock = FramePacer::Clock;

// A loop on a clock of its own: a frame's work moves the clock on, the pacer's sleep moves it to
// where the sleep ends.
class PacedLoop {
 public:
  explicit PacedLoop(Clock::duration period)
      : m_pacer(period, FramePacer::Hooks{[this] { return m_now; },
                                          [this](Clock::time_point until) {
                                            m_sleeps.push_back(until - m_now);
                                            m_now = std::max(m_now, until);
                                          },
                                          [this](Clock::duration) { return m_swapWaits; }}) {
    m_pacer.WaitForFrame();  // the first frame's end starts the grid
  }

  // Runs a frame of that much work; the time (from the first frame's end) the next one starts.
  ms Frame(ms work) {
    m_now += work;
    m_pacer.WaitForFrame();
    return std::chrono::duration_cast<ms>(m_now - kStart);
  }

  static inline const Clock::time_point kStart = Clock::time_point(std::chrono::hours(1000));
  FramePacer m_pacer;
  Clock::time_point m_now = kStart;
  std::vector<Clock::duration> m_sleeps;
  bool m_swapWaits = false;
};

struct Case {
  const char* name;
  std::vector<int> workMs;
  std::vector<int> startsMs;
};

// A period of 10 ms; the grid starts where the first frame ends (0): the slots are 10, 20, 30...
TEST(FramePacer, FramesKeepTheirPhase) {
  const Case cases[] = {
      {"frames within their period start on the slots", {3, 3, 9, 0, 3}, {10, 20, 30, 40, 50}},
      {"a late frame takes the due slot at once and later slots stay", {3, 3, 14, 3, 3}, {10, 20, 35, 40, 50}},
      {"a period behind is still made up", {3, 20, 3, 3}, {10, 31, 35, 40}},
      {"more than a period behind waits for the next slot", {3, 25, 3, 3}, {10, 40, 50, 60}},
      {"far behind, the next slot still", {3, 47, 3, 9}, {10, 60, 70, 80}},
      {"the next slot a shortest sleep away", {3, 29, 3}, {10, 40, 50}},
  };
  for (const Case& run : cases) {
    PacedLoop loop(ms(10));
    for (size_t i = 0; i < run.workMs.size(); ++i)
      EXPECT_EQ(loop.Frame(ms(run.workMs[i])).count(), run.startsMs[i]) << run.name << ", frame " << i + 1;
    // One sleep a frame, never shorter than the loop's 1 ms.
    EXPECT_EQ(loop.m_sleeps.size(), run.workMs.size() + 1) << run.name;
    for (Clock::duration sleep : loop.m_sleeps) EXPECT_GE(sleep, FramePacer::kMinSleep) << run.name;
  }
}

TEST(FramePacer, ASwapThatWaitedKeepsTheRhythmAndThePacerTakesOverWhenItStops) {
  PacedLoop loop(ms(10));
  loop.m_swapWaits = true;
  // The swap held each frame to the display: the loop sleeps its 1 ms only.
  EXPECT_EQ(loop.Frame(ms(9)).count(), 1 + 9 + 1);
  EXPECT_EQ(loop.Frame(ms(9)).count(), 11 + 9 + 1);
  EXPECT_EQ(loop.m_sleeps.back(), FramePacer::kMinSleep);
  // Swaps return at once again: the slots run on from the last frame the swap held.
  loop.m_swapWaits = false;
  EXPECT_EQ(loop.Frame(ms(2)).count(), 30);
  EXPECT_EQ(loop.Frame(ms(2)).count(), 40);
}

TEST(FramePacer, LoadingStepsDrawWhenAFrameIsDue) {
  Clock::time_point now = PacedLoop::kStart;
  FramePacer pacer(ms(10), FramePacer::Hooks{[&] { return now; }, [](Clock::time_point) {},
                                             [](Clock::duration) { return false; }});
  EXPECT_TRUE(pacer.IsFrameDue());
  pacer.FrameDrawn();
  now += ms(9);
  EXPECT_FALSE(pacer.IsFrameDue());
  now += ms(1);
  EXPECT_TRUE(pacer.IsFrameDue());
}

}  // namespace
