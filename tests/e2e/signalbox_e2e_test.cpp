// The workshop's signal box played through the X server as a new player plays it
// (tests/fixtures/e2e/signalbox_driver.lua), from the Minigames list and from the story: the lamps
// under the bells show each bell of the tune the box took, the line under the dials says when
// the box tests a complete code and what a wrong one did, and the right entry after a wrong one
// opens it; the box left and reopened, and met again after the game was left with it open and
// continued, starts afresh. The list's run looks at a brand-new player's Continue first.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

// The menu's Continue button (pixels).
const SDL_Rect kContinue{384, 146, 256, 64};
const char* const kTesting = "E2E: box complete code note=[The box tests the entry...]";
const char* const kWrong =
    "E2E: box wrong note=[Wrong: the levers sprang back and the runes went out. Set the levers and the code "
    "again; the lamps show the bells the box kept.] runes=0 lamps=3";

TEST(SignalBoxEndToEnd, FromTheListAWrongCodeIsSaidAndTheRightEntryAfterItOpensTheBox) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_signalbox_list", "e2e/signalbox_driver.lua", {.x = {1280, 1024}});
  EXPECT_TRUE(InOrder(run.log, {"E2E: menu continue shown=true active=false", "E2E: menu continue=true",
                                "E2E: box opened lamps=0 note=[] runes=0", "E2E: box first bells lamps=0 1 2",
                                "E2E: box left=true", "E2E: box opened lamps=0 note=[] runes=0",
                                "E2E: box tune rung lamps=0 1 2 3", kTesting, kWrong, "E2E: box wrong=true",
                                "E2E: box tune again lamps=0 1 2 3", "E2E: box right=true",
                                "E2E: box opened lamps=0 note=[] runes=0", "E2E: box reopened=true"}))
      << run.log;
  // Continue, with the pointer on it, has no gold rim before a game was started.
  EXPECT_LT(CountGold((run.shots / "continue_new.bmp").string(), kContinue), 20);
}

TEST(SignalBoxEndToEnd, InTheStoryTheLampsShowTheBellsTakenAndTheRightEntryOpensTheBox) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_signalbox_story", "e2e/signalbox_driver.lua", {.x = {1280, 1024}});
  // The journal names the tune's small bell on the signal box's page and the cellar's puzzles
  // in the keeper's notes.
  for (const char* page : {"E2E: journal title=The signal box body=The keeper's note pinned beside his signal box: the "
                           "first lever up, the second down, the third in the middle. Strike the small bell,",
                           "E2E: journal title=The keeper's notes body=The keeper's notes lay on the shelf: the beacon "
                           "needs a lantern with a whole lens, oil, and a steady flame. At the bottom of the page: five "
                           "puzzles of his own wait in the cellar, down the hatch in the workshop floor."}) {
    EXPECT_TRUE(InOrder(run.log, {"E2E: in the workshop", page, "E2E: journal read=true"})) << page;
  }
  EXPECT_TRUE(InOrder(run.log, {"E2E: in the workshop", "E2E: journal read=true", "E2E: box opened lamps=0 note=[] runes=0",
                                "E2E: box first bells lamps=0 1 2", "E2E: box left=true",
                                "E2E: box opened lamps=0 note=[] runes=0", "E2E: box tune rung lamps=0 1 2 3", kTesting,
                                kWrong,
                                // The whole tune's first bell starts it again: none of the three is taken.
                                "E2E: box tune without the small bell lamps=0 0 0", "E2E: box wrong=true",
                                "E2E: box tune again lamps=0 1 2 3", "E2E: box right=true",
                                "E2E: box in the room=The levers are set and the bells rang in tune."}))
      << run.log;
  // The bell just rung glows, beside the same bell at rest.
  const SDL_Rect bell{732, 214, 80, 96};
  EXPECT_GT(CountBrighter((run.shots / "signal_bell.bmp").string(), (run.shots / "signal_wrong_story.bmp").string(),
                          bell, {0, 0, 0, 0}, 60),
            300);
}

TEST(SignalBoxEndToEnd, AfterTheGameWasLeftOpenAndContinuedTheBoxStartsAfresh) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_signalbox_restart", "e2e/signalbox_driver.lua", {.x = {1280, 1024}});
  EXPECT_TRUE(InOrder(run.log, {"E2E: in the workshop", "E2E: box first bells lamps=0 1 2", "E2E: box left=true",
                                "E2E: box open at quit=true", "E2E: menu continue active=true",
                                "E2E: continued in the workshop", "E2E: box opened lamps=0 note=[] runes=0",
                                "E2E: box tune again lamps=0 1 2 3", "E2E: box right=true",
                                "E2E: box in the room=The levers are set and the bells rang in tune."}))
      << run.log;
  // Once a game was started, Continue is drawn as the live buttons are: in its gold rim.
  EXPECT_GT(CountGold((run.shots / "continue_started.bmp").string(), kContinue), 300);
}

}  // namespace
