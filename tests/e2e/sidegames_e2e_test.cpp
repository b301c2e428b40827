// Side games played to their ends through the X server as a new player plays them, reading what
// the screen says at each moment the game waits (tests/fixtures/e2e/sidegames_driver.lua and
// sidegames_story_driver.lua): the tripeaks table's no-moves notice and counter, the replay's
// instruction line, the picture swap chain solved, left and reopened, the signal box's wrong code;
// in the story, the picture swap played or skipped giving the same, and the attic's list label
// grabbed from the whole screen at the two screens the demo was played on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

// The text after `mark` in the log up to the line's end ("" when the mark is not there).
std::string After(const std::string& log, const std::string& mark) {
  const size_t at = log.find(mark);
  if (at == std::string::npos) return "";
  const size_t from = at + mark.size();
  return log.substr(from, log.find_first_of("\r\n", from) - from);
}

TEST(SideGamesEndToEnd, EachSideGameSaysWhatItWaitsForToItsEnd) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_sidegames", "e2e/sidegames_driver.lua", {.x = {1280, 1024}});
  EXPECT_TRUE(InOrder(run.log, {"E2E: tripeaks counter label=Cards dealt instruction=true Play a free card",
                                "E2E: tripeaks notice reshuffles=",
                                "text=No card on the table can be played now. Reshuffle deals",
                                "E2E: tripeaks notice reshuffles=0 text=No card on the table can be played now, and no "
                                "reshuffle is left. Undo takes back your last card, Restart deals this table again.",
                                "E2E: tripeaks both notices=true",
                                "E2E: tripeaks prompt=There are no reshuffles left for this table.",
                                "E2E: tripeaks prompt closed by Return=true", "E2E: tripeaks left=true"}));
  EXPECT_TRUE(InOrder(run.log, {"E2E: swap instruction=true ", "E2E: swap opened=true",
                                "E2E: swap left and opened again=true", "E2E: swap psw_garden whole picture",
                                "E2E: swap solved picture=true edges=true", "E2E: swap chain solved=true",
                                "E2E: swap continue line=Click to continue.",
                                "E2E: swap replay line=Click to continue.", "E2E: swap closed by a click=true"}));
  EXPECT_TRUE(InOrder(run.log, {"E2E: signal box instruction=true Set the levers", "note before=[]",
                                "E2E: signal box wrong note=Wrong: the levers sprang back and the runes went out. Set the "
                                "levers and the code again; the lamps show the bells the box kept. runes=0",
                                "E2E: signal box wrong code said=true", "E2E: signal box note after a new code begun=[]",
                                "E2E: signal box solved with runes=2", "E2E: signal box opened by its code=true"}));
  // The wrong code's words stand under the dials, light on the dark board.
  const auto cream = [](int r, int g, int b) { return r > 215 && g > 170 && b > 110 && r - b > 40; };
  EXPECT_GT(CountPixels((run.shots / "signal_wrong.bmp").string(), {543, 480, 368, 77}, cream), 150);
}

// The garden's picture swap skipped on its first level (at 1280 x 1024) and played through its
// chain (at 1920 x 1080) gives the same: the completion and the easel's solved line, shown as the
// whole painting closes and again when the easel is clicked. Each run then grabs the attic's clue
// list as a player who is no developer sees it, with the label "Find these things" whole above
// the list's top edge.
TEST(SideGamesEndToEnd, ASkippedSwapGivesWhatThePlayedOneGivesAndTheAtticLabelIsWhole) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  std::string given[2];
  int i = 0;
  for (const char* mode : {"skipped", "played"}) {
    const XScreen screen = i == 0 ? XScreen{1280, 1024, true} : XScreen{1920, 1080, true};
    SCOPED_TRACE(mode);
    const Played run = Play(std::string("e2e_sidegames_") + mode, "e2e/sidegames_story_driver.lua", {.x = screen});
    EXPECT_TRUE(InOrder(run.log, {"E2E: in room garden", "E2E: story swap asks Click to continue.",
                                  "E2E: story swap closed with line=The painting shows the harbour as it should.",
                                  std::string("E2E: story swap ") + mode + "=true", "E2E: in room tower",
                                  "E2E: attic open", "E2E: attic label=Find these things list=true",
                                  "E2E: grab attic picture"}));
    if (i == 1) {
      EXPECT_TRUE(InOrder(run.log, {"E2E: swap psw_garden whole picture", "garden level reached=true"}));
    }
    given[i] = After(run.log, "E2E: story swap gives ");
    int left = 0, top = 0, right = 0, bottom = 0;
    const std::string where = After(run.log, "E2E: grab attic picture ");
    ASSERT_EQ(std::sscanf(where.c_str(), "%d,%d to %d,%d", &left, &top, &right, &bottom), 4) << where;
    const auto y = [&](int v) { return top + v * (bottom - top + 1) / kPictureHeight; };
    const auto x = [&](int v) { return left + v * (right - left + 1) / kPictureWidth; };
    const std::string grab = (run.data / "attic.bmp").string();
    ASSERT_TRUE(fs::exists(grab));
    // The label's letters (gold) lie whole above the bar's top edge (y 683 of the picture), clear
    // of the list that starts 6 pixels below it; a label over the edge loses its lower half there.
    const SDL_Rect label{x(400), y(668), x(624) - x(400), y(683) - y(668)};
    EXPECT_GT(CountGold(grab, label), 120) << mode;
    ++i;
  }
  EXPECT_NE(given[0].find("completed=true line=The painting shows the harbour as it should."), std::string::npos) << given[0];
  EXPECT_EQ(given[0], given[1]);
}

}  // namespace
