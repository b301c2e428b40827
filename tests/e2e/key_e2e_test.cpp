// The test of tests/e2e/README.md, as it is shown there (readme_examples_test.cpp keeps the two
// the same): the README's two drivers played.
#include <gtest/gtest.h>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;

TEST(KeyEndToEnd, TheKeyIsTaken) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;  // the program, the packer or the data not built
  const Played run = Play("e2e_key", "e2e/key_driver.lua");
  EXPECT_TRUE(InOrder(run.log, {"E2E: in the bedroom", run.Saved("key.bmp")}));
  EXPECT_TRUE(fs::exists(run.shots / "key.bmp"));
}

TEST(KeyEndToEnd, TheKeyIsTakenToTheCellar) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_key_steps", "e2e/key_steps_driver.lua", {.config = DeveloperConfig("Lazy")});
  EXPECT_TRUE(InOrder(run.log, {"E2E: in the bedroom", "E2E: key taken=true", "E2E: in room cellar"}));
}

}  // namespace
