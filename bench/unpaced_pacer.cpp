// The program built for comparison with the frame pacer's wait taken out (ostrel_unpaced): before
// main, every pacer's sleep becomes the loop's shortest one (FramePacer::kMinSleep), whatever the
// slot, so the loop draws as fast as the renderer goes.
#include <thread>

#include "foundation/frame_pacer.h"

namespace {

const bool kUnpaced = [] {
  FramePacer::SystemHooks().sleepUntil = [](FramePacer::Clock::time_point) {
    std::this_thread::sleep_for(FramePacer::kMinSleep);
  };
  return true;
}();

}  // namespace
