// The real program on copies of the demo whose data asks for far more memory than the budgets
// give (tests/fixtures/e2e/budgets_driver.lua: a new game, then the garden): what does not fit is
// left out and named in the log, the game goes on, and the program stays under 1 GB.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

constexpr long kGigabyteKb = 1024 * 1024;
const std::string kConfig = "Config = { SaveFile = \"halvex\", ForceLang = false, CheatName = \"Lazy\" }\n";

// The garden's rain seven times more, every splash a burst of 100,000 particles.
std::vector<DataPatch> HeavySplashes() {
  std::string rain;
  for (int i = 0; i < 7; ++i)
    rain += "{ Type = \"VFXDrop\", Pos = { 0, 0 }, Size = { 1, 1 }, Sort = 1, VFXName = \"Rain" + std::to_string(i) +
            "\", DropSprite = \"rain_drop\", SplashSprite = \"rain_splash\", SplashPart = \"effects/rain_splash.p2d\", "
            "From = { 0.5, -0.05 }, To = { 0.5, 0.715 }, WiggleZone = { 0.55, 0.085 }, Acceleration = 3.0, "
            "Frequency = 0.015 },\n";
  return {{"effects/rain_splash.p2d", "MaxC = 4,", "MaxC = 100000,"},
          {"backgrounds/garden.lua", "{ Type = \"partsys\", PartSys = \"effects/garden_fireflies.p2d\"",
           rain + "{ Type = \"partsys\", PartSys = \"effects/garden_fireflies.p2d\""}};
}

TEST(BudgetsEndToEnd, SplashesStayInsideTheParticleBudget) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_splashes", "e2e/budgets_driver.lua", {.patches = HeavySplashes(), .config = kConfig});
  EXPECT_TRUE(InOrder(run.log, {"Scene backgrounds/garden.lua: the drops' splash effects would take", "E2E: in room garden",
                                "E2E: budgets garden played"}));
  EXPECT_LT(run.peakKb, kGigabyteKb);
  std::printf("peak %ld KB\n", run.peakKb);
}

}  // namespace
