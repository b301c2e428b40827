// The real program on the demo data with a driver (tests/fixtures/e2e/workshop_driver.lua) that
// plays by window events: the chest's lock opened first and the key then clicked from the bar
// into it; in the workshop the mosaic skipped and looked at again, the small cog dragged from the
// bar onto the open clockwork box, the signal box solved as its journal page says (its code
// last); then the replay list, where what the story solved is greyed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

TEST(WorkshopEndToEnd, ItemsFromTheBarReachOpenMinigamesAndNoPuzzleIsADeadEnd) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_workshop", "e2e/workshop_driver.lua",
                          {.patches = {{"infos/constants.lua", "\"SKIP_BUTTON_DELAY\", Data = 30",
                                        "\"SKIP_BUTTON_DELAY\", Data = 1"}},
                           .seconds = 300});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"E2E: bedroom", "E2E: key taken=true", "E2E: lock open=true",
                            // A click on the slot takes the key into the hand over the open lock.
                            "E2E: keyhole=true", "E2E: lantern=true", "E2E: workshop=true",
                            // Skipped, the mosaic is whole: its name changes and a click starts nothing.
                            "E2E: mosaic skipped=true", "E2E: mosaic name=Mosaic", "E2E: mosaic looked at again=true",
                            // The clockwork box's cog lies on the shelf and is dragged into the open box.
                            "E2E: cog taken=true", "E2E: clockwork filled=true",
                            "E2E: clockwork name=Wound clockwork box", "E2E: clockwork looked at again=true",
                            // The signal box's settings are in the journal page it unlocks.
                            // Levers and bells leave it shut: the code entered last opens it.
                            "E2E: signal box page=true", "E2E: signal box open before its code=false",
                            "E2E: signal box solved=true",
                            "E2E: replay part_swap[ps002a] active=false", "E2E: replay combination[cb020a] active=false",
                            "E2E: replay simonsays[ss011a] active=true", "E2E: solved entry list shown=true",
                            "E2E: open entry started", "E2E: done"}))
      << log;
  EXPECT_EQ(log.find("Minigame not initialized"), std::string::npos);
}

}  // namespace
