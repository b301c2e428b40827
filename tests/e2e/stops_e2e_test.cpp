// The real program with a settings file or a room that the watchdog has to stop: with
// tests/fixtures/e2e/stops_driver.lua the start goes on to the menu, where a player is named;
// with stops_room_driver.lua a new game goes to the room and on from there.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

// A settings file whose error handler loops, and one that keeps starting files: each stopped in
// its own time, and the start goes on.
TEST(StopsEndToEnd, SettingsFilesTheWatchdogStopsLeadOnToTheMenu) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const struct {
    const char* run;
    const char* config;
  } cases[] = {
      {"e2e_stops", "xpcall(function() while true do end end, function(e) while true do end end)\n"},
      {"e2e_stops_dofile", "local n = 0 while true do n = n + 1 dofile(\"infos/butterfly_data.lua\") end\n"},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.config = c.config;
    const Played run = Play(c.run, "e2e/stops_driver.lua", options);
    EXPECT_TRUE(InOrder(run.log, {"config.ini:1: script stopped: it ran longer than 5000 ms",
                                  "Script file config.ini stopped before its end", "Entering game state menu",
                                  "E2E: menu player=Nia", "E2E: done"}))
        << c.config << run.log;
  }
}

TEST(StopsEndToEnd, ARoomThatKeepsStartingFilesIsStoppedAndTheGameGoesOn) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  RunOptions options;
  options.patches.push_back({"rooms/workshop.lua", "Layers =",
                             "local n = 0 while true do n = n + 1 dofile(\"infos/butterfly_data.lua\") end\n"
                             "Layers ="});
  const Played run = Play("e2e_stops_room", "e2e/stops_room_driver.lua", options);
  EXPECT_TRUE(InOrder(run.log, {"rooms/workshop.lua:2: script stopped: it ran longer than 5000 ms",
                                "E2E: after the workshop", "E2E: done"}))
      << run.log;
}

}  // namespace
