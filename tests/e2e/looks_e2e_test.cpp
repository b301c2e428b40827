// The real program on the demo data with tests/fixtures/e2e/looks_driver.lua: a developer profile
// plays in German, the rooms panel takes it to the cellar's tripeaks and to the tower's attic, and
// the screenshots of both are looked at: the German instruction on one line of the info bar, not
// over the table; the attic's things drawn as themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

TEST(LooksEndToEnd, GermanTripeaksAndTheAtticLookFinished) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_looks", "e2e/looks_driver.lua",
                          {.config = DeveloperConfig("Lazy")});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"Profile created: *", "Entering game state game", "E2E: in room cellar",
                            "E2E: looks tripeaks language=german",
                            "E2E: looks tripeaks names=Neu,Mischen,R\u00fcckg\u00e4ngig", run.Saved("looks_tripeaks.bmp"),
                            "E2E: in room tower", "E2E: looks attic", run.Saved("looks_attic.bmp"),
                            "E2E: looks done"}))
      << log;
  for (const char* missing : {"Unable to load file", "not found", "No ui Widget", "attempt to", "E2E: no widget"})
    EXPECT_EQ(log.find(missing), std::string::npos) << missing;

  // Tripeaks: the German instruction is one line in the middle of the info bar (y 637 to 669),
  // no line of it above or below (a wrapped text runs over the table). Bright text pixels left and
  // right of the waste pile's card; leaves drift over the table at random, so no picture compare.
  const std::string tripeaks = (run.shots / "looks_tripeaks.bmp").string();
  ASSERT_TRUE(fs::exists(tripeaks));
  const auto text = [&tripeaks](int y, int h) {
    const auto bright = [](int r, int g, int b) { return r > 150 && g > 150 && b > 150; };
    return CountPixels(tripeaks, {150, y, 320, h}, bright) + CountPixels(tripeaks, {560, y, 314, h}, bright);
  };
  EXPECT_GT(text(644, 16), 300);
  EXPECT_EQ(text(626, 14), 0);
  EXPECT_EQ(text(660, 12), 0);
  // The table's buttons are named beside them in German too.
  ExpectTripeaksButtonsNamed(tripeaks);
  // The attic between the clue list above and the HUD below.
  const fs::path attic = run.shots / "looks_attic.bmp";
  ASSERT_TRUE(fs::exists(attic));
  EXPECT_TRUE(AreaLooksLike(attic, {0, 80, 900, 530}, "looks_attic_expected.png"));
}

}  // namespace
