// The demo played through by real input in the real program (tests/fixtures/e2e/playthrough_driver.lua),
// on a copy of data/ whose minigames may be skipped after a second: a fresh profile and PLAY, the
// intro story, the bedroom's key opening the chest for the lantern, the lens pieces; the workshop's
// fairy, its minigames skipped, the gear on the clock, the oil can making the lantern burn; the
// garden's shell opening the gate, its minigames skipped and its jigsaw laid; the tower's minigames
// skipped, the burning lantern on the beacon, the fairy's dialogue and the final picture story
// into the credits. A second run continues from the save the first one copied on leaving the garden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"
#include "e2e/playthrough.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

// Where the first run's driver copies the save (../midsave from its data/ folder).
fs::path MidpointSave() {
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "/tmp") / "tmp/e2e_playthrough/midsave/corvane_brask.rms";
}

TEST(PlaythroughEndToEnd, TheStoryPathFromANewProfileToTheCredits) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_playthrough", "e2e/playthrough_driver.lua",
                          {.patches = kQuickSkip, .before = [](const fs::path& work) {
                             fs::create_directories(work / "midsave");
                             EXPECT_EQ(work / "midsave/corvane_brask.rms", MidpointSave());
                           }});
  ExpectTheStoryPath(run);
}

// The save the first run wrote on leaving the garden and copied (the gate open, the lantern
// burning): the menu picks its profile, continue goes on in the garden, and its path leads to the
// tower and the end.
TEST(PlaythroughEndToEnd, ASecondRunContinuesFromTheSaveInTheGarden) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const fs::path saved = MidpointSave();
  ASSERT_TRUE(fs::exists(saved)) << "the first playthrough copies the save it continues from";
  const Played run = Play("e2e_playthrough_continued", "e2e/playthrough_driver.lua",
                          {.patches = kQuickSkip, .before = [&saved](const fs::path& work) {
                             fs::create_directories(work / "home" / kSaveFolder);
                             fs::copy_file(saved, work / "home" / kSaveFolder / saved.filename());
                           }});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"Entering game state menu", "E2E: play resumed from a save", "E2E: play picked profile=Player",
                            "LUA Script loaded from rooms/garden.lua", "Entering game state game",
                            "E2E: play resumed garden gate open=true lantern=true", "LUA Script loaded from rooms/tower.lua",
                            "E2E: play path=true", "E2E: play beacon lit=true", "E2E: play dialogue line=",
                            "E2E: play final story shown=true", "E2E: story title=A New Keeper", "Entering game state credits",
                            "E2E: play credits reached=true", "E2E: play done"}))
      << log;
  EXPECT_EQ(log.find("Profile created"), std::string::npos);
  ExpectCleanLog(log);
}

}  // namespace
