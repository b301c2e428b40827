// The real program on the demo data with a driver (tests/fixtures/e2e/profiles_driver.lua) that
// plays the profile dialogs by window events: a name refused because it differs from another
// only in letter case, keys over the message and after it, a new name taken; and a profile named
// with config.ini's cheat word opening the debug console in a room.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace {

using namespace e2e;

TEST(ProfilesEndToEnd, ARefusedNameLeavesTheDialogUsableAndNothingBehindItReacts) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_profiles", "e2e/profiles_driver.lua");
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"Profile created: Mira",
                            // The name entry opened from the list stands alone: Continue steps aside.
                            "E2E: name entry continue shown=false",
                            // Keys over the message reach neither the name field nor the menu.
                            "E2E: refused state=menu prompt=true field=mira profiles=1 current=Mira time=1:00:00",
                            "E2E: keys over the message state=menu prompt=true field=mira",
                            // Closed, it gives the keyboard back to the name field: Enter
                            // submits the name again instead of the menu's Continue behind it.
                            "E2E: message closed state=menu prompt=false field=mira",
                            "E2E: enter after the message state=menu prompt=true field=mira",
                            "E2E: typed state=menu prompt=false field=Zed", "Profile created: Zed",
                            // The new player starts with no time of her own.
                            "E2E: zed state=menu prompt=false field=Zed profiles=2 current=Zed time=0:00:00"}))
      << log;
  const size_t zed = log.find("Profile created: Zed");
  EXPECT_EQ(log.rfind("Entering game state game", zed), std::string::npos) << "Continue ran behind the dialog";

  // config.ini names the cheat word, as the README says; its profile opens the console with F11
  // in a room.
  EXPECT_TRUE(InOrder(log, {"Profile created: *", "E2E: developer=true", "Entering game state game",
                            "E2E: console ran", "E2E: done"}))
      << log;
  // The game's log lines never write the cheat word (the driver's own story lines do).
  EXPECT_EQ(log.find("Profile created: ZavarOvoviza"), std::string::npos);
  EXPECT_EQ(log.find("Adding profile ZavarOvoviza"), std::string::npos);
  const std::string config = testenv::ReadFile(kDataDir + "/config.ini");
  const std::string readme = testenv::ReadFile(std::string(OSTREL_SOURCE_DIR) + "/README.md");
  EXPECT_NE(config.find("CheatName = \"ZavarOvoviza\""), std::string::npos);
  EXPECT_NE(readme.find("\"ZavarOvoviza\""), std::string::npos);
  EXPECT_EQ(config.find("SaveFile"), std::string::npos) << "the program reads no save-file name from config.ini";
}

}  // namespace
