// The real program on the demo data with tests/fixtures/e2e/rooms_driver.lua: a new game walks
// through the rooms' passages and opens, by clicks on room items, every minigame of the
// workshop, the garden and the cellar, leaving each again. Checked afterwards: the order of the
// log (with what the chimes, the rune board and the well show beside the game screen), that no
// file, widget or script was missing, and pictures of the signal box and the well.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

TEST(RoomsEndToEnd, RoomItemsOpenTheirMinigamesAndLeaveThem) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_rooms", "e2e/rooms_driver.lua");
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"LUA Script loaded from rooms/bedroom.lua", "Entering game state game",
                            "LUA Script loaded from rooms/workshop.lua", "E2E: rooms rm001_door passage=true",
                            "UI panel cb017b_2 loaded", "E2E: rooms rm002_clockwork opened cb017b_2=true",
                            "E2E: rooms left cb017b_2=true", "UI panel cb020a loaded",
                            "E2E: rooms rm002_switches opened cb020a=true", run.Saved("rooms_signalbox.bmp"),
                            "E2E: rooms left cb020a=true", "E2E: rooms gear taken=true",
                            "E2E: rooms rm002_clock opened ct009=true",
                            // The chimes' first bubble opens on the screen; the clock has no round lamps.
                            "E2E: rooms chimes bubble on screen=true text=The old clock still remembers its chimes. "
                            "lamps=false",
                            "E2E: rooms left ct009 back with rm002_door_right", "LUA Script loaded from rooms/garden.lua",
                            "E2E: rooms rm002_door_right passage=true", "UI panel jg001a loaded",
                            "E2E: rooms rm003_puzzle opened jg001a=true",
                            "Entering game state menu",
                            "E2E: rooms left jg001a back with rm003_easel", "UI panel psw_harbour loaded",
                            "E2E: rooms rm003_easel opened psw_harbour=true",
                            "E2E: rooms left psw_harbour back with rm003_back", "E2E: rooms rm003_back passage=true",
                            "LUA Script loaded from rooms/cellar.lua", "E2E: rooms rm002_hatch passage=true",
                            "E2E: rooms rm004_cards opened tripeaks=true", "E2E: rooms left tripeaks back with rm004_runes",
                            "UI panel runejong_game loaded", "E2E: rooms rm004_runes opened runejong_game=true",
                            // The story's rune board and well show all they have above the game
                            // screen's strip; the board leaves by the game screen alone.
                            "E2E: rooms runes clear of the game screen=true", "E2E: rooms runes own exit=false",
                            "E2E: rooms left runejong_game back with rm004_flasks",
                            "E2E: rooms rm004_well opened collapse=true", "E2E: rooms well clear of the game screen=true",
                            "E2E: rooms well counters=false", run.Saved("rooms_well.bmp"),
                            "E2E: rooms left collapse back with rm004_flasks", "UI panel experiment loaded",
                            "E2E: rooms rm004_flasks opened experiment=true", "E2E: rooms left experiment=true",
                            "E2E: rooms done"}));
  // Every file, widget, script and minigame the rooms ask for is there.
  for (const char* missing : {"Unable to load file", "not found", "No ui Widget", "attempt to", "Minigame not initialized"}) {
    EXPECT_EQ(log.find(missing), std::string::npos) << missing;
  }

  // The signal box with the keeper's note pinned to it, over the darkened workshop (the jigsaw's
  // pieces scatter where they like).
  const fs::path shot = run.shots / "rooms_signalbox.bmp";
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_TRUE(LooksLike(shot.string(), testenv::Fixture("e2e/rooms_signalbox_expected.png")));
  // The well's two lowest rows and its floor, above the game screen's strip.
  EXPECT_TRUE(AreaLooksLike(run.shots / "rooms_well.bmp", {288, 470, 480, 130}, "rooms_well_expected.png"));
}

// Every frame longer than a look of the driver's step runner, as on a busy machine
// (tests/fixtures/e2e/slow_frames_driver.lua): the state switches still happen, the pause pop-up's
// quit among them, and no step of the driver gives up waiting.
TEST(RoomsEndToEnd, PauseQuitReachesTheMenuWhenEveryFrameIsSlow) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_slow_frames", "e2e/slow_frames_driver.lua");
  EXPECT_TRUE(InOrder(run.log, {"Entering game state story", "Entering game state game", "E2E: click PauseQuit",
                                "Entering game state menu", "E2E: slow frames back in the menu", "E2E: click YesWidget",
                                "Graphics shutdown"}));
  EXPECT_EQ(run.log.find("running it anyway"), std::string::npos);
}

}  // namespace
