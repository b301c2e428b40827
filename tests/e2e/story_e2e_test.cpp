// The real program on the demo data with a driver (tests/fixtures/e2e/story_driver.lua) that
// plays a new profile's first room by window events: the fairy's dialogue paged to its end, the
// journal page it unlocked, the tutorial from its first step through the chest's lock to the skip
// question (declined: the tutorial ends), and the help pages opened from the pause pop-up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

TEST(StoryEndToEnd, DialogueJournalTutorialAndHelpByRealInput) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_story", "e2e/story_driver.lua");
  const fs::path& shots = run.shots;
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"Profile created: Tester", "Entering game state story", "Entering game state game",
                            // A new profile starts the tutorial at its first step.
                            "E2E: tutorial step=0 popup=false", "E2E: info bar=The fairy",
                            // The fairy's dialogue: three lines, each turned by a click.
                            "E2E: dialogue line=You came back! I am Wisp.",
                            run.Saved("dialogue.bmp"),
                            "E2E: dialogue line=He went out to the tower three nights ago",
                            "E2E: dialogue line=He always kept the key of his chest close by", "E2E: dialogue closed",
                            "E2E: tutorial step=1 popup=false",
                            // Its end script unlocked the journal's second page, shown first.
                            "E2E: journal page=2 title=Wisp", run.Saved("journal.bmp"),
                            "E2E: journal page=1 title=The house on the cliff", "E2E: journal page=2 title=Wisp",
                            "E2E: journal closed",
                            // The chest's lock, opened by the key and solved by it.
                            "E2E: lock open", "E2E: tutorial step=1 popup=false",
                            // The lantern lands: the skip question; no ends the tutorial.
                            "E2E: question=Shall Wisp show you around the house?", "E2E: tutorial step=3",
                            "E2E: tutorial step=19 popup=false", "E2E: lantern taken=true",
                            // The help pages from the pause pop-up.
                            "E2E: pause hidden=true",
                            "E2E: help text=The beacon of Ostrel is dark.", run.Saved("help.bmp"),
                            "E2E: help text=Move the pointer over the room",
                            "E2E: help text=Escape opens the pause menu.", "E2E: help text=Escape opens the pause menu.",
                            "E2E: help text=The journal keeps the story so far", "E2E: help closed state=game",
                            "Exiting game state game", "Entering game state menu", "Graphics shutdown"}));
  EXPECT_EQ(log.find("not initialized"), std::string::npos);
  EXPECT_EQ(log.find("Unable to load script file"), std::string::npos);

  // The dialogue, the journal and the help page stand still while they are photographed.
  for (const char* shot : {"dialogue", "journal", "help"}) {
    SCOPED_TRACE(shot);
    const fs::path taken = shots / (std::string(shot) + ".bmp");
    ASSERT_TRUE(fs::exists(taken));
    EXPECT_TRUE(LooksLike(taken.string(), testenv::Fixture("e2e/story_" + std::string(shot) + "_expected.png")));
  }
}

}  // namespace
