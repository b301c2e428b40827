// The real program on the demo data with tests/fixtures/e2e/chimes_driver.lua: the clock's chimes
// on their first opening in the story, every chime struck while the first round still shows its
// order. The strikes are let go by (the order goes on showing) and the rounds go on: once the
// player's turn has come, a strike is judged and the next round lights its chimes. Checked on the
// screenshots by the chimes drawn lit (red).
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

// Pixels of the chimes drawn lit: red over their steel.
int LitPixels(const fs::path& shot) {
  return CountPixels(shot.string(), SDL_Rect{230, 160, 570, 270},
                     [](int r, int g, int b) { return r > 200 && r - g > 50 && r - b > 40; });
}

TEST(ChimesEndToEnd, AStrikeDuringThePreviewNeverStallsTheRounds) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_chimes", "e2e/chimes_driver.lua", {.seconds = 300});
  ASSERT_FALSE(run.log.empty());
  ASSERT_TRUE(InOrder(run.log, {"E2E: chimes opened", "E2E: chimes struck 1", "E2E: chimes struck 6",
                                "E2E: chimes played 6", "E2E: chimes struck in the preview=true", "E2E: chimes done"}))
      << run.log;
  // Struck while the order showed.
  EXPECT_GT(LitPixels(run.shots / "chimes_before.bmp"), 200);
  // A round lit its chimes after the strikes of the player's turn.
  int later = 0;
  for (int i = 1; i <= 8; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "chimes_later_%03d.bmp", i);
    later = std::max(later, LitPixels(run.shots / name));
  }
  EXPECT_GT(later, 200);
}

}  // namespace
