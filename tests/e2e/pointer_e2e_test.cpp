// The pointer as a player moves it, through an X server (tests/fixtures/e2e/pointer_driver.lua):
// the program on Xvfb at 1280 x 1024 (full screen, the picture letterboxed), every move, click
// and key real X input. A jigsaw piece pressed and carried over its slot is drawn under the
// pointer and snaps in when let go; the key taken from the inventory bar is drawn where the
// pointer is carried, and opens the chest's lock.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

TEST(PointerEndToEnd, APieceAndAnItemFollowThePointerThroughTheXServer) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_pointer", "e2e/pointer_driver.lua", {.x = {1280, 1024}});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"GAINED FOCUS", "Profile created: Pointer", "Entering game state minidemo",
                            "E2E: pointer piece", run.Saved("pointer_held.bmp"),
                            "E2E: pointer piece placed=true", "Entering game state story", "Entering game state game",
                            run.Saved("pointer_carry1.bmp"), run.Saved("pointer_carry2.bmp"),
                            "E2E: pointer lock open=true", "E2E: pointer done"}));

  // Held over its slot, the piece lies where the pointer holds it (its grip under the pointer).
  int piece = 0, px = 0, py = 0, gx = 0, gy = 0, x = 0, y = 0;
  SDL_Rect slot{};
  const size_t held = log.find("E2E: pointer piece ");
  ASSERT_NE(held, std::string::npos);
  ASSERT_EQ(std::sscanf(log.c_str() + held, "E2E: pointer piece %d held at %d,%d grip %d,%d pointer %d,%d slot %d,%d,%d,%d",
                        &piece, &px, &py, &gx, &gy, &x, &y, &slot.x, &slot.y, &slot.w, &slot.h),
            11);
  EXPECT_LE(std::abs(px + gx - x), 3) << px << " + " << gx << " vs " << x;
  EXPECT_LE(std::abs(py + gy - y), 3) << py << " + " << gy << " vs " << y;
  // ... and it is drawn there: it covers most of its empty slot.
  for (const char* shot : {"pointer_before", "pointer_held", "pointer_carry1", "pointer_carry2"})
    ASSERT_TRUE(fs::exists(run.shots / (std::string(shot) + ".bmp"))) << shot;
  EXPECT_GE(CountChanged(run.shots / "pointer_held.bmp", run.shots / "pointer_before.bmp", slot, 20), slot.w * slot.h / 2);

  // The carried key is drawn at the pointer, at each of the two places in turn.
  const SDL_Rect first{520 - 60, 300 - 60, 120, 120}, second{300 - 60, 420 - 60, 120, 120};
  EXPECT_GE(CountGold(run.shots / "pointer_carry1.bmp", first) - CountGold(run.shots / "pointer_carry2.bmp", first), 100);
  EXPECT_GE(CountGold(run.shots / "pointer_carry2.bmp", second) - CountGold(run.shots / "pointer_carry1.bmp", second), 100);
}

}  // namespace
