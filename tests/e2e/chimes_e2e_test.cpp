// The real program on the demo data through an X server. tests/fixtures/e2e/chimes_driver.lua:
// the clock's chimes on their first opening in the story, every chime struck while the first round
// still shows its order. The strikes are let go by (the order goes on showing), the instruction
// line says they came too soon, and the rounds go on: once the player's turn has come (said so), a
// strike is judged and the next round lights its chimes (checked on the screenshots by the chimes
// drawn lit red). Then left and opened again in the turn and in the order, and skipped.
// chimes_edges_driver.lua: strikes a tenth of a second before and after the order goes dark, on
// its first chime and on another, each round played on as the game took it (the order shown again
// after a wrong strike says so), to the solved end.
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

// An X server of the run's own, the window full screen on it.
constexpr XScreen kScreen{1280, 1024};
// The instruction line as logged, and the info bar showing it.
std::string Said(const std::string& text) { return "said=" + text + " bar=" + text; }
// Just opened, the line is not on the bar yet (the round's bubble and its start come first).
const std::string kWatch = "said=Watch which chimes light up, then strike them in the same order. bar=";
const std::string kTurn = Said("Your turn: strike the chimes in the order they lit up.");
const std::string kEarly = Said("Too soon! Wait until the last chime goes dark.");
const std::string kTurnAfterEarly = Said("Too soon, that strike did not count. Your turn: from the first chime.");
const std::string kWrong = Said("Not that chime: the round starts again. Watch which chimes light up.");

TEST(ChimesEndToEnd, AStrikeDuringThePreviewNeverStallsTheRounds) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const std::vector<DataPatch> quickSkip = {
      {"infos/constants.lua", "\"SKIP_BUTTON_DELAY\", Data = 30", "\"SKIP_BUTTON_DELAY\", Data = 1"}};
  const Played run = Play("e2e_chimes", "e2e/chimes_driver.lua", {.patches = quickSkip, .seconds = 300, .x = kScreen});
  ASSERT_FALSE(run.log.empty());
  ASSERT_TRUE(InOrder(run.log, {"E2E: chimes opened", "E2E: chimes struck 1", "E2E: chimes struck 6",
                                "E2E: chimes after the early strikes " + kEarly,
                                "E2E: chimes turn " + kTurnAfterEarly, "E2E: chimes played 6",
                                "E2E: chimes struck in the preview=true",
                                // Left in the turn, opened again: its order shows anew, then the turn.
                                "E2E: chimes opened again " + kWatch,
                                "E2E: chimes turn again " + kTurn,
                                "E2E: chimes opened again " + kWatch,
                                "E2E: chimes opened again " + kWatch,
                                "E2E: chimes left and skipped=true", "E2E: chimes done"}))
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

TEST(ChimesEndToEnd, StrikesAtTheEdgeOfTheOrderShowWhatTheGameTookAndPlayOn) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_chimes_edges", "e2e/chimes_edges_driver.lua", {.seconds = 300, .x = kScreen});
  ASSERT_FALSE(run.log.empty());
  EXPECT_TRUE(InOrder(run.log, {"E2E: chimes opened " + kWatch,
                                // A tenth before the dark: let go by, said at once and again at the turn.
                                "E2E: chimes early chime_", kEarly,
                                "E2E: chimes edge before first took=early size=3 " + kTurnAfterEarly,
                                "E2E: chimes early chime_", kEarly,
                                "E2E: chimes edge before other took=early size=4 " + kTurnAfterEarly,
                                // A tenth after: the turn's first strike, right or wrong (a round of 4 again).
                                "E2E: chimes edge after other took=wrong size=5 " + kTurn,
                                // Shown again after it, said so.
                                "E2E: chimes order again size=4 " + kWrong,
                                "E2E: chimes edge after first took=struck size=4 " + kTurn,
                                "E2E: chimes last round size=5 " + kTurn, "E2E: chimes solved=true",
                                "E2E: chimes edges=true", "E2E: chimes done"}));
  // Only the two strikes before the dark were let go by.
  size_t early = 0;
  for (size_t at = run.log.find("E2E: chimes early "); at != std::string::npos; at = run.log.find("E2E: chimes early ", at + 1))
    ++early;
  EXPECT_EQ(early, 2u);
}

}  // namespace
