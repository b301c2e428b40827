// The real program with a settings file that the watchdog has to stop, with
// tests/fixtures/e2e/stops_driver.lua: the start goes on to the menu, where a player is named.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

TEST(StopsEndToEnd, ASettingsFileWhoseErrorHandlerLoopsIsStoppedAndTheMenuShows) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  RunOptions options;
  options.config = "xpcall(function() while true do end end, function(e) while true do end end)\n";
  const Played run = Play("e2e_stops", "e2e/stops_driver.lua", options);
  EXPECT_TRUE(InOrder(run.log, {"config.ini:1: script stopped: it ran longer than 5000 ms",
                                "Script file config.ini stopped before its end", "Entering game state menu",
                                "E2E: menu player=Nia", "E2E: done"}))
      << run.log;
}

}  // namespace
