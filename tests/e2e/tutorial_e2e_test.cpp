// The real program on the demo data, on an X server of its own, with drivers that play a new
// profile's tutorial through the bedroom by real X input, from its first step to its end: in the
// tour's own order (tests/fixtures/e2e/tutorial_driver.lua), every change of its step logged as
// it happens, three spotlights photographed, every step with a ring clicked beside it first, and
// wrong moves that leave a step's words on the info bar; and with the lens, the notes and the key
// taken before the tour (tutorial_orders_driver.lua), a wrong item on the chest first.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

TEST(TutorialEndToEnd, ANewProfileFollowsTheTourToItsEndByRealInput) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_tutorial", "e2e/tutorial_driver.lua", {.x = {1280, 1024}});
  const fs::path& shots = run.shots;
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"Profile created: Tester", "Entering game state game",
                            "E2E: tutorial start step=0 popup=false", "E2E: step nil -> 0",
                            "E2E: dialogue line=You came back!", "E2E: step 0 -> 1",
                            // The lock left without its key: the spotlight on the empty key hook.
                            "E2E: lock open", "E2E: step 1 -> 2", run.Saved("tutorial_hook.bmp"),
                            // Clicked beside the ring first: it stays.
                            "E2E: beside ring 2 step=2 popup=false",
                            "E2E: info bar=The key's hook is empty.",
                            // The key opens the lock; the lantern lands and the tour is accepted.
                            "E2E: lock open with key", "E2E: step 2 -> 3", "E2E: tutorial question step=3",
                            "E2E: step 3 -> 4", "E2E: tutorial tour step=4 popup=true",
                            "E2E: popup text=Things that shine can be looked at more closely.",
                            run.Saved("tutorial_chest.bmp"),
                            "E2E: beside ring 4 step=4 popup=true text=Things that shine",
                            // The open chest's inside, its pop-up closed, left.
                            "E2E: step 4 -> 5", "E2E: popup text=This is a close-up.", "E2E: step 5 -> 6",
                            "E2E: info bar=The lantern's lens frame.", "E2E: step 6 -> 7",
                            // The lamp, its text in the pop-up; the three pieces of the lens.
                            "E2E: tutorial chest left step=7 popup=true",
                            "E2E: popup text=Click the lamp inside the circle.",
                            "E2E: beside ring 7 step=7 popup=true text=Click the lamp inside the circle.",
                            // The lantern dropped on the lamp: on to the next step, which says
                            // what to take; the lamp lit after it.
                            "E2E: step 7 -> 8",
                            "E2E: wrong move 7=step=8 popup=false bar=Take the three pieces of the lens",
                            "E2E: info bar=The lamp's glow catches glints", "E2E: step 8 -> 9",
                            // The whole lens into its frame, whose lock it solves.
                            "E2E: popup text=All the pieces are together.",
                            "E2E: beside ring 9 step=9 popup=true text=All the pieces are together.",
                            // The lantern dropped on the chest opened the frame's lock; left, the
                            // step's words are on the info bar.
                            "E2E: wrong move 9=step=9 popup=false bar=Take the whole lens from the bar",
                            "E2E: frame open", "E2E: step 9 -> 10", "E2E: step 10 -> 11",
                            "E2E: tutorial frame closed step=11 popup=true", "E2E: popup text=The pieces fit",
                            "E2E: frame solved=true",
                            // The shelf and the keeper's notes; the fairy's dialogue on them.
                            "E2E: step 11 -> 12", "E2E: tutorial shelf shown step=12 popup=true",
                            "E2E: popup text=Something else lies on the shelf.",
                            run.Saved("tutorial_shelf.bmp"),
                            "E2E: beside ring 12 step=12 popup=true text=Something else lies on the shelf.",
                            "E2E: wrong move 12=step=12 popup=false bar=Something else lies on the shelf: click",
                            "E2E: step 12 -> 13", "E2E: step 13 -> 14",
                            // The shelf left unread: the step says to read the notes.
                            "E2E: wrong move 14=step=14 popup=false bar=The keeper's notes lie on the shelf",
                            "E2E: info bar=The keeper's handwriting",
                            "E2E: dialogue line=His notes!", "E2E: dialogue line=The door to the workshop",
                            "E2E: step 14 -> 17", "E2E: tutorial notes told step=17 popup=true",
                            run.Saved("tutorial_window.bmp"),
                            // Any click ends the window's ring: its words stay on the info bar.
                            "E2E: beside ring 17 step=17 popup=false", "bar=Look out of the window: click it,",
                            // The window's view of the tower; its close ends the tour.
                            "E2E: tutorial window step=17 popup=false", "E2E: info bar=Across the bay",
                            "E2E: tutorial tour end step=18", "E2E: tutorial end step=19",
                            "E2E: info bar=That is all you need.",
                            // The fairy's button and the journal, each told in the pop-up.
                            "E2E: popup text=Click me whenever you are stuck",
                            "E2E: popup text=The journal keeps everything we learn.",
                            "E2E: tutorial told step=19 popup=false", "E2E: tutorial done"}));
  EXPECT_EQ(log.find("not initialized"), std::string::npos);
  EXPECT_EQ(log.find("Unable to"), std::string::npos);
  EXPECT_EQ(log.find("stack traceback"), std::string::npos);

  // Still areas of three spotlights: the lit hook inside its ring and the bed dimmed outside it,
  // the first pop-up over the chest's spotlight, the pop-up placed lower below the window's.
  EXPECT_TRUE(AreaLooksLike(shots / "tutorial_hook.bmp", {470, 385, 64, 44}, "tutorial_hook_expected.png"));
  EXPECT_TRUE(AreaLooksLike(shots / "tutorial_hook.bmp", {70, 470, 250, 100}, "tutorial_dimmed_expected.png"));
  EXPECT_TRUE(AreaLooksLike(shots / "tutorial_chest.bmp", {195, 25, 640, 160}, "tutorial_chest_expected.png"));
  EXPECT_TRUE(AreaLooksLike(shots / "tutorial_window.bmp", {195, 332, 640, 160}, "tutorial_window_expected.png"));
  // The room stays dimmed around each ring a click beside it left.
  for (const char* shot : {"beside_2.bmp", "beside_4.bmp", "beside_7.bmp", "beside_9.bmp", "beside_12.bmp"}) {
    SCOPED_TRACE(shot);
    EXPECT_TRUE(AreaLooksLike(shots / shot, {70, 470, 250, 80}, "tutorial_beside_expected.png"));
  }
}

TEST(TutorialEndToEnd, EveryStepShowsItsTextAndTakesWhatThePlayerHoldsFromBefore) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_tutorial_orders", "e2e/tutorial_orders_driver.lua", {.x = {1280, 1024}});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"E2E: orders pieces=3 step=0", "E2E: orders dialogue line=His notes!",
                            "E2E: orders notes=1 step=0", "E2E: orders lock=step=3 asked=true",
                            "E2E: orders step=4 popup=Things that shine",
                            // The lantern dropped on the chest: ring and pop-up gone, the words stay.
                            "E2E: orders wrong item=step=4 popup=false bar=Things that shine can be looked at more closely: click", "E2E: orders step=5 popup=This is a close-up.",
                            "E2E: orders lens on the close-up's frame=The lens fits this frame.",
                            "E2E: orders close-up=step=7", "E2E: orders step=7 popup=Click the lamp",
                            // The whole lens in the bar: the lamp leads on to the frame at once.
                            "E2E: orders step=9 popup=All the pieces are together.",
                            "E2E: orders step=11 popup=The pieces fit", "E2E: orders lamp=step=12 frame=true",
                            "E2E: orders step=12 popup=Something else lies on the shelf.", "E2E: orders step=14",
                            // The notes read before: the fairy tells of them as the shelf is left.
                            "E2E: orders dialogue line=His notes!", "E2E: orders shelf=step=17",
                            "E2E: orders step=17 popup=Look out of the window",
                            // Clicked beside its ring, left and come back to: its words on the info bar.
                            "E2E: orders window beside popup=false bar=Look out of the window",
                            "E2E: orders window back step=17 bar=Look out of the window", "E2E: orders told=Click me whenever you are stuck",
                            "E2E: orders told=The journal keeps everything we learn.",
                            "E2E: orders window=step=19 popup=false", "E2E: orders done"}));
  EXPECT_EQ(log.find("stack traceback"), std::string::npos);
}

}  // namespace
