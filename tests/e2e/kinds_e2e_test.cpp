// The board kinds played through the real program on the demo data by real window events:
// tripeaks and collapse from the minigame replay list (tests/fixtures/e2e/kinds_driver.lua),
// rune mahjong from the menu's arcade series (kinds_mahjong_driver.lua). The drivers ask the
// games' Lua classes where a move can be made and click there. Checked afterwards: the log and
// the parts of the screenshots that stand still (the deals are random, the backdrops move).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

TEST(KindsEndToEnd, TripeaksAndCollapseArePlayedFromTheReplayList) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_kinds", "e2e/kinds_driver.lua");
  ASSERT_FALSE(run.log.empty());
  EXPECT_TRUE(InOrder(run.log, {"Entering game state minidemo", "E2E: replay tripeaks[tp_cellar] is entry",
                                "E2E: tripeaks play 1", "E2E: tripeaks play 4", "E2E: tripeaks plays=4",
                                "E2E: tripeaks names=Restart,Reshuffle,Undo",
                                run.Saved("kinds_tripeaks.bmp"), "E2E: replay collapse[ is entry",
                                "UI panel dwarven_game loaded", "UI panel dwarven_bonus loaded",
                                // The well's click budget never changes while a level plays: not shown.
                                "E2E: dwarven hud shown=true clicks shown=false quotas=9,6,3,,,",
                                "E2E: collapse click 7", "E2E: collapse first well won after", "second light=false",
                                "E2E: dwarven hud shown=true clicks shown=false",
                                run.Saved("kinds_collapse.bmp"),
                                "E2E: dwarven hud after leaving=false", "Exiting game state minidemo",
                                "E2E: click YesWidget", "Graphics shutdown"}));
  // The table's buttons beside the waste pile; the HUD beside the second well with its quota marks.
  EXPECT_TRUE(AreaLooksLike(run.shots / "kinds_tripeaks.bmp", {670, 535, 260, 80}, "kinds_tripeaks_expected.png"));
  // No info bar names the table's buttons here: their names stand beside them.
  ExpectTripeaksButtonsNamed(run.shots / "kinds_tripeaks.bmp");
  EXPECT_TRUE(AreaLooksLike(run.shots / "kinds_collapse.bmp", {20, 115, 184, 307}, "kinds_collapse_expected.png"));
  // The first of the chain's two lights is lit once the first well is won.
  EXPECT_TRUE(AreaLooksLike(run.shots / "kinds_collapse.bmp", {410, 10, 200, 80}, "kinds_lights_expected.png"));
}

TEST(KindsEndToEnd, AnArcadeMahjongLevelIsPlayedFromTheMenu) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  // The arcade opens when the game is finished, or at once for the developer profile named here.
  const Played run =
      Play("e2e_kinds_mahjong", "e2e/kinds_mahjong_driver.lua",
           {.config = DeveloperConfig("Lazy")});
  ASSERT_FALSE(run.log.empty());
  EXPECT_TRUE(InOrder(run.log, {"E2E: developer profile=true", "E2E: click level01", "E2E: click PlayBG",
                                "E2E: mahjong tiles=", "E2E: mahjong pair 1", "E2E: mahjong pair 2",
                                "E2E: mahjong pairs matched=2", run.Saved("kinds_mahjong.bmp"),
                                "E2E: click exit_btn", "E2E: click BackBG", "E2E: click YesWidget", "Graphics shutdown"}));
  // The buttons under the board.
  EXPECT_TRUE(AreaLooksLike(run.shots / "kinds_mahjong.bmp", {240, 668, 780, 40}, "kinds_mahjong_expected.png"));
}

}  // namespace
