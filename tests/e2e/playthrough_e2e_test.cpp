// The demo played along its story by real input in the real program
// (tests/fixtures/e2e/playthrough_driver.lua): a fresh profile and PLAY, the intro story, the
// bedroom's key opening the chest for the lantern, the lens pieces, the workshop's oil can, the
// garden's shell opening the gate onto the path to the tower, the burning lantern on the
// beacon, the fairy's dialogue and the final picture story into the credits.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

TEST(PlaythroughEndToEnd, TheStoryPathFromANewProfileToTheCredits) {
  const std::string program = kBinaryDir + "/ostrel";
  if (!fs::exists(program) || !fs::exists(kBinaryDir + "/tools/arcpack")) GTEST_SKIP() << "build the ostrel and arcpack targets first";
  ASSERT_TRUE(fs::exists(kDataDir + "/localization/english.bin")) << "build the demo_data target first";

  const fs::path work = testenv::MakeTempDir("e2e_playthrough");
  const fs::path home = work / "home";
  ASSERT_TRUE(PrepareRun(work, "e2e/playthrough_driver.lua"));
  const int code = RunProgram({program}, work / "data", home, work / "ostrel.out", 150);
  ASSERT_NE(code, -1) << "the program did not finish in time";
  EXPECT_EQ(code, 0);

  const std::string log =
      testenv::ReadFile((home / ".local/share/Halvex/ostrel_venthe_brask/corvane_brask.log").string());
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"Profile created: Player", "Entering game state story", "Entering game state game",
                            "E2E: play bedroom", "E2E: play key taken=true", "E2E: play lock open=true",
                            "E2E: play chest opened lantern=true", "E2E: play tutorial skipped",
                            "E2E: play lens 1=true", "E2E: play lens 2=true", "E2E: play lens 3=true",
                            "E2E: play lens pieces=3", "LUA Script loaded from rooms/workshop.lua",
                            "E2E: play bedroom door=true", "E2E: play oil can=true",
                            "LUA Script loaded from rooms/garden.lua", "E2E: play workshop door=true",
                            "E2E: play lantern lit=true", "E2E: play shell=true", "E2E: play gate open=true",
                            "LUA Script loaded from rooms/tower.lua", "E2E: play path=true",
                            "E2E: play beacon lit=true", "E2E: play dialogue line=",
                            "E2E: play final story shown=true", "E2E: story title=Light Over the Sea", "E2E: story title=A New Keeper",
                            "Entering game state credits", "E2E: play credits reached=true", "E2E: play done"}))
      << log;
  for (const char* failure : {"E2E: no widget", "attempt to", "stack traceback", "Unable to load file", "not found"})
    EXPECT_EQ(log.find(failure), std::string::npos) << failure;
}

}  // namespace
