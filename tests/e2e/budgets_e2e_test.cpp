// The real program on copies of the demo whose data asks for far more memory than the budgets
// give (tests/fixtures/e2e/budgets_driver.lua: a new game, then the garden): what does not fit is
// left out and named in the log, the game goes on, and the program stays under 1 GB.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "support/picture_files.h"
#include "support/test_env.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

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

TEST(BudgetsEndToEnd, SplashesPastTheScenesShareFallBareUnderOneGigabyte) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_splashes", "e2e/budgets_driver.lua", {.patches = HeavySplashes(), .config = kConfig});
  EXPECT_TRUE(InOrder(run.log, {"Scene backgrounds/garden.lua: the drops' splash effects would take", "E2E: in room garden",
                                "E2E: budgets garden played"}));
  EXPECT_LT(run.peakKb, kGigabyteKb);
  std::printf("peak %ld KB\n", run.peakKb);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// An RLE TGA of side x side (32-bit), every pixel one colour: a large picture in a small file.
std::string RleTga(uint16_t side) {
  std::string file(18, '\0');
  file[2] = 10;
  file[12] = char(side & 0xFF), file[13] = char(side >> 8), file[14] = char(side & 0xFF), file[15] = char(side >> 8);
  file[16] = 32;
  file[17] = 8;
  const std::string run = "\xFF\x20\x40\x60\xFF";  // 128 pixels of one colour
  for (size_t n = size_t(side) * side / 128; n > 0; --n) file += run;
  return file;
}

// Eight 8192-a-side 1-bit PNGs (a few KB each) and eight RLE TGAs of 4096 and 8192 a side as
// decals of the garden: the pictures that fit the budget are drawn, the others (past the largest
// side, or past the budget) are left out and named once, and the game goes on under 1 GB.
TEST(BudgetsEndToEnd, PicturesPastTheBudgetAreLeftOut) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  std::string decals;
  for (int i = 0; i < 16; ++i)
    decals += "{ Type = \"decal\", SpriteImg = \"rooms/garden/heavy" + std::to_string(i) + (i < 8 ? ".png" : ".tga") +
              "\", Pos = { 0.05, 0.05 }, Size = { 0.01, 0.01 }, Sort = -5 },\n";
  RunOptions options{.patches = {{"backgrounds/garden.lua", "{ Type = \"partsys\", PartSys",
                                  decals + "{ Type = \"partsys\", PartSys"}},
                     .config = kConfig,
                     .before = [](const fs::path& work) {
                       const std::string png = testpic::EncodeOneBitPng(8192, 8192);
                       for (int i = 0; i < 16; ++i)
                         testenv::WriteFile((work / "data/rooms/garden" / ("heavy" + std::to_string(i))).string() +
                                                (i < 8 ? ".png" : ".tga"),
                                            i < 8 ? png : RleTga(i < 12 ? 4096 : 8192));
                     },
                     .expectedFaults = {"Unable to load image"}};
  const Played run = Play("e2e_pictures", "e2e/budgets_driver.lua", options);
  EXPECT_TRUE(InOrder(run.log, {"Picture rooms/garden/heavy0.png: 8192 x 8192 is larger than 4096 a side; it is left out",
                                "E2E: in room garden", "E2E: budgets garden played"}));
  // A 4096-a-side picture fits beside the demo's own; the eight-thousands never do.
  EXPECT_NE(run.log.find("Loaded texture rooms/garden/heavy8.tga"), std::string::npos);
  for (int i = 0; i < 16; ++i) {
    const std::string name = "rooms/garden/heavy" + std::to_string(i) + (i < 8 ? ".png" : ".tga");
    const bool loaded = run.log.find("Loaded texture " + name) != std::string::npos;
    const size_t named = Count(run.log, "Picture " + name + ": ");
    EXPECT_EQ(named, loaded ? 0u : 1u) << name;
  }
  EXPECT_LT(run.peakKb, kGigabyteKb);
  std::printf("peak %ld KB\n", run.peakKb);
}

}  // namespace
