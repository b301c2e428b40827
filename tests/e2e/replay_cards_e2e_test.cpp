// The tripeaks table from the Minigames list played through the X server
// (tests/fixtures/e2e/replay_cards_driver.lua): Return with no pop-up leaves the game running; the
// no-moves notice is answered by Return, goes once Undo or a reshuffle pressed behind it gives the
// table a card to play (or names what is left), and goes with the table when the game is left.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

TEST(ReplayCardsEndToEnd, TheNoMovesNoticeAnswersReturnAndNeverOutlivesItsTable) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_replay_cards", "e2e/replay_cards_driver.lua", {.seconds = 240, .x = {1280, 1024}});
  ASSERT_FALSE(run.log.empty());
  EXPECT_TRUE(InOrder(run.log,
                      {"E2E: list cards Return notice=false", "running=true",
                       "E2E: list cards line=Play a free card", "E2E: list cards Return without a pop-up=true",
                       "E2E: list cards notice notice=true playable=false",
                       "E2E: list cards Return on the notice notice=false",
                       "E2E: list cards notice answered by Return=true",
                       "E2E: list cards before tripeaks_undo_button notice=true playable=false",
                       "E2E: list cards notice describes the table after tripeaks_undo_button=true",
                       "E2E: list cards notice describes the table after tripeaks_",
                       "E2E: list cards notice goes with the table's change=true",
                       "E2E: list cards before leaving notice=true", "E2E: list cards left notice=false",
                       "E2E: list cards opened again notice=false", "E2E: list cards left under the notice=true"}))
      << run.log;
}

}  // namespace
