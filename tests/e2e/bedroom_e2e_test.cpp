// The bedroom played by real input in the real program (tests/fixtures/e2e/bedroom_driver.lua):
// from a fresh profile through the intro story, the key found and flown into the inventory
// bar, dragged from its slot onto the candle (it flies back) and onto the chest (its lock opens
// with the key still in the hand), the key into the keyhole (the chest opens, the fairy flies to
// the hint button, the lantern lands in the bar), the tutorial's skip question answered, the
// fairy's hint circle and the tower's attic played as a hidden-object room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

TEST(BedroomEndToEnd, KeyOpensTheChestsLockAndHintByRealInput) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_bedroom", "e2e/bedroom_driver.lua");
  const fs::path& shots = run.shots;
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"Profile created: Tester", "Entering game state story", "Entering game state game",
                            "E2E: bedroom entered", "E2E: key taken=true", run.Saved("bar.bmp"),
                            "E2E: candle refused key unused=true", run.Saved("returned.bmp"),
                            "E2E: lock open=true key unused=true", run.Saved("lock.bmp"),
                            "E2E: keyhole filled key unused=false solved=true", run.Saved("unlocked.bmp"),
                            "E2E: chest opened lantern=true", "E2E: tutorial skipped",
                            run.Saved("beforehint.bmp"),
                            "E2E: hint button shown=true", run.Saved("hint.bmp"),
                            "LUA Script loaded from rooms/tower.lua", "LUA Script loaded from rooms/ho_tower.lua",
                            "E2E: attic clues=9 ", run.Saved("attic.bmp"), run.Saved("found.bmp"),
                            "Exiting game state game",
                            "Entering game state menu", "Graphics shutdown"}));
  EXPECT_EQ(log.find("attempt to"), std::string::npos);  // no script error

  // The key in the bar's first slot once it landed; the chest's lock over the room with the key
  // in the hand, then with the key in its keyhole.
  for (const char* shot : {"bar", "lock", "unlocked"}) {
    SCOPED_TRACE(shot);
    ASSERT_TRUE(fs::exists(shots / (std::string(shot) + ".bmp")));
    EXPECT_TRUE(LooksLike((shots / (std::string(shot) + ".bmp")).string(),
                          testenv::Fixture("e2e/bedroom_" + std::string(shot) + "_expected.png")));
  }
  const SDL_Rect slot1{146, 701, 52, 52};
  EXPECT_GE(CountGold(shots / "returned.bmp", slot1), 100);
  EXPECT_LT(CountGold(shots / "unlocked.bmp", slot1), 20);  // the key was used up
  // The hint circles one of the three lens pieces with sparks (which one is chosen at random).
  int sparks = 0;
  for (const SDL_Point& lens : {SDL_Point{164, 584}, SDL_Point{874, 684}, SDL_Point{490, 320}})
    sparks = std::max(sparks, CountBrighter(shots / "hint.bmp", shots / "beforehint.bmp",
                                            {lens.x - 110, lens.y - 90, 220, 180}, {0, 0, 0, 0}, 120));
  EXPECT_GE(sparks, 200) << sparks;

  // The attic's clues in the HUD's list in the bottom bar: white text that turns grey for the
  // compass once found.
  int x = 0, y = 0, w = 0, h = 0;
  const size_t cell = log.find("E2E: compass cell ");
  ASSERT_NE(cell, std::string::npos);
  ASSERT_EQ(std::sscanf(log.c_str() + cell, "E2E: compass cell %d %d %d %d", &x, &y, &w, &h), 4);
  EXPECT_GE(y, 683);
  EXPECT_GE(CountWhite(shots / "attic.bmp", {52, 689, 650, 79}), 500);
  EXPECT_GE(CountWhite(shots / "attic.bmp", {x, y, w, h}), 20);
  EXPECT_LT(CountWhite(shots / "found.bmp", {x, y, w, h}), 5);
}

}  // namespace
