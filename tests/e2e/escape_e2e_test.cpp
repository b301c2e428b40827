// Escape as a player presses it, through an X server (tests/fixtures/e2e/escape_driver.lua): on a
// help page it goes back to the pause pop-up, and Resume then leaves nothing open; on the quit
// question in a room it answers no and leaves what lies behind the question as it was; on the
// arcade's board it goes back to the stones, and on the stones back to the menu. Settings opened
// from the menu offers "Back", not "Resume".
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

TEST(EscapeEndToEnd, EscapeClosesWhatLiesInFrontThroughTheXServer) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  // The developer profile named here has the arcade open.
  const Played run =
      Play("e2e_escape", "e2e/escape_driver.lua",
           {.config = DeveloperConfig("Escaper"),
            .x = {1280, 1024}});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"E2E: escape help open pause=false help=true question=false",
                            "E2E: escape help escaped pause=true help=false question=false",
                            "E2E: escape resumed pause=false help=false question=false",
                            "E2E: escape asked over the pause pause=true help=false question=true",
                            "E2E: escape answered over the pause pause=true help=false question=false",
                            "E2E: escape asked in the room pause=false help=false question=true",
                            "E2E: escape answered in the room pause=false help=false question=false",
                            "Entering game state menu"}))
      << log;
  EXPECT_TRUE(InOrder(log, {"E2E: escape stones open stones=true menu=false",
                            "E2E: escape stones escaped stones=false menu=true",
                            "E2E: escape board open stones=false menu=false",
                            "E2E: escape board escaped stones=true menu=false",
                            "E2E: escape stones escaped again stones=false menu=true",
                            "E2E: escape settings button=Back", "E2E: escape settings closed",
                            "E2E: click YesWidget", "Graphics shutdown"}))
      << log;
  EXPECT_EQ(log.find("waited 15 s"), std::string::npos) << "a step's panel never came";
}

}  // namespace
