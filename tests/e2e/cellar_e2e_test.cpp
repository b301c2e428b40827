// The real program on the demo data with tests/fixtures/e2e/cellar_driver.lua, in the cellar of
// the story: the card barrel's table names each of its buttons on the info bar under the pointer;
// the rune board, left unsolved, opened again and skipped. The skip ends the board's chain solved:
// the board closes, its room item takes its solved record and starts nothing more, after the
// menu's quit and continue and after a new start on the same save (cellar_again_driver.lua), and
// the Minigames list greys it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/e2e_harness.h"

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const std::string kDeveloper = DeveloperConfig("Lazy");

TEST(CellarEndToEnd, ASkippedRuneBoardEndsSolvedAndStaysSo) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const std::vector<DataPatch> quickSkip = {
      {"infos/constants.lua", "\"SKIP_BUTTON_DELAY\", Data = 30", "\"SKIP_BUTTON_DELAY\", Data = 1"}};
  const Played run =
      Play("e2e_cellar", "e2e/cellar_driver.lua", {.patches = quickSkip, .config = kDeveloper, .seconds = 300});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"E2E: in room cellar",
                            "E2E: cellar tripeaks_restart_btn names itself [Restart: deal this table anew.]",
                            "E2E: cellar tripeaks_reshuffle_btn names itself [Reshuffle: the cards on the table are "
                            "dealt again. Undo takes it back.]",
                            "E2E: cellar tripeaks_undo_button names itself [Undo: take back the last card played or the "
                            "last reshuffle.]",
                            "E2E: cellar reshuffled=true", "E2E: cellar cards named=true", "E2E: cellar opened tiles=",
                            "E2E: cellar left unsolved=true",
                            // Left unsolved, the board is dealt anew with nothing over it.
                            "E2E: cellar reopened tiles=", "panel=false",
                            "E2E: cellar skip closed=true", "E2E: cellar skipped completed=true",
                            "E2E: cellar skipped=true", "E2E: cellar solved item says [The rune stones are cleared.]",
                            "E2E: cellar solved item clicked=true",
                            "E2E: cellar continued completed=true item says [The rune stones are cleared.]",
                            "E2E: cellar replay entry open=false"}))
      << log;
  EXPECT_EQ(log.find("E2E: cellar board opened again"), std::string::npos) << log;

  // A new start on that save (every file of the save folder but the log).
  RunOptions again{.config = kDeveloper};
  again.before = [&](const fs::path& work) {
    const fs::path folder = work / "home" / kSaveFolder;
    fs::create_directories(folder);
    for (const fs::directory_entry& e : fs::directory_iterator(run.save))
      if (e.is_regular_file() && e.path().extension() != ".log") fs::copy_file(e.path(), folder / e.path().filename());
  };
  const Played next = Play("e2e_cellar_again", "e2e/cellar_again_driver.lua", again);
  EXPECT_TRUE(InOrder(next.log, {"E2E: cellar again completed=true item says [The rune stones are cleared.]",
                                 "E2E: cellar again=true"}))
      << next.log;
}

}  // namespace
