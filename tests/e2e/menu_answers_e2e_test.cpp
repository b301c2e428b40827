// The real program on the demo data, played by window events as a new player meets its menu
// (tests/fixtures/e2e/menu_answers_driver.lua): the first start shows the name entry alone, a
// profile is deleted only after its question, the emptied row does not light up, Escape closes
// the profile list, Settings (keeping the volumes for the next start,
// tests/fixtures/e2e/volumes_driver.lua), the calendar page and the replay list, the language list
// hides the buttons below it, the calendar page hides the menu. And the end of the story with
// the tower's bell in the bar (tests/fixtures/e2e/bell_driver.lua): the skip question says what a
// skip does, the bell is put away with the other leftovers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace {

using namespace e2e;

// Pixels of the area whose colour differs from `reference` by more than `by` in a channel.
int CountOff(const std::string& path, const SDL_Rect& area, const SDL_Point& reference, int by) {
  SDL_Surface* s = LoadRgb(path);
  if (!s) return -1;
  const auto* r = static_cast<const uint8_t*>(s->pixels) + size_t(reference.y) * s->pitch + size_t(reference.x) * 4;
  const int rr = r[0], rg = r[1], rb = r[2];
  SDL_FreeSurface(s);
  return CountPixels(path, area, [&](int red, int green, int blue) {
    return std::abs(red - rr) > by || std::abs(green - rg) > by || std::abs(blue - rb) > by;
  });
}

TEST(MenuAnswersEndToEnd, TheMenuAsksClosesByEscapeAndKeepsTheVolumes) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_menu_answers", "e2e/menu_answers_driver.lua");
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {// The first start: only the name entry, in every frame until the menu.
                            "Profile created: Aa", "E2E: first frames with the profile list=0 of ",
                            "Profile created: Bb", "Profile created: Cc",
                            // Delete asks; "no" keeps the profile, "yes" deletes it.
                            "E2E: asked profiles=3 current=Cc question=true list=true",
                            "E2E: question=Delete Cc? The progress of this player will be lost.",
                            "E2E: answered no profiles=3 current=Cc question=false list=true",
                            "Profile deleted: Cc", "E2E: answered yes profiles=2 current=Bb question=false list=true",
                            "E2E: escaped the list profiles=2 current=Bb question=false list=false menu=true",
                            "E2E: sliders music=0.30 sound=0.60", "E2E: stored music=30 sound=60",
                            "E2E: calendar open menu=false continue=false",
                            "E2E: calendar closed menu=true continue=true", "E2E: replay list open",
                            "Entering game state menu", "E2E: replay list left", "E2E: done"}))
      << log;
  EXPECT_EQ(log.find("waited 15 s"), std::string::npos) << "a step's panel never came";

  // The row the deletion emptied does not light up under the pointer (it rests at the row's left
  // end; the rest of the row is looked at).
  const std::string list = (run.shots / "answers_list.bmp").string();
  ASSERT_TRUE(fs::exists(list));
  EXPECT_LE(CountGold(list, {380, 294, 220, 28}), 10);
  // The open language list hides the Credits and Resume buttons' frames where it lies over them:
  // the list's lower part is all its own colour (the text "Deutsch" left out).
  const std::string dropdown = (run.shots / "answers_dropdown.bmp").string();
  ASSERT_TRUE(fs::exists(dropdown));
  EXPECT_LE(CountOff(dropdown, {545, 559, 175, 8}, {660, 540}, 6), 5);
  EXPECT_LE(CountOff(dropdown, {472, 559, 15, 8}, {660, 540}, 6), 5);
  // Between the calendar page's two halves the menu's buttons (gold frames) are gone.
  const std::string calendar = (run.shots / "answers_calendar.bmp").string();
  ASSERT_TRUE(fs::exists(calendar));
  EXPECT_LE(CountGold(calendar, {535, 300, 90, 185}), 20);

  // The next start plays at the volumes Settings kept.
  const fs::path save = run.save / "corvane_brask.rms";
  ASSERT_TRUE(fs::exists(save));
  const Played next = Play("e2e_menu_volumes", "e2e/volumes_driver.lua", {.before = [&save](const fs::path& work) {
                             fs::create_directories(work / "home" / kSaveFolder);
                             fs::copy_file(save, work / "home" / kSaveFolder / save.filename());
                           }});
  EXPECT_TRUE(InOrder(next.log, {"E2E: restarted stored music=30 sound=60 sliders music=0.30 sound=0.60", "E2E: done"}))
      << next.log;
}

TEST(MenuAnswersEndToEnd, TheSkipQuestionTellsWhatASkipDoesAndTheBellIsPutAway) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_bell", "e2e/bell_driver.lua",
                          {.patches = {{"infos/constants.lua", "\"SKIP_BUTTON_DELAY\", Data = 30",
                                        "\"SKIP_BUTTON_DELAY\", Data = 1"}},
                           .seconds = 240});
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"Profile created: Ringer", "LUA Script loaded from rooms/tower.lua",
                            "E2E: bell taken bell in bar=true", "E2E: harp open",
                            "E2E: skip question=Skip this puzzle? It then counts as solved and cannot be played "
                            "again, not even from the minigame list of the menu.",
                            "E2E: harp skipped=true", "E2E: beacon lit bell in bar=false beacon lit=true",
                            "Entering game state credits", "E2E: credits bell in bar=false beacon lit=true finished=1",
                            "E2E: continued bell in bar=false beacon lit=true finished=1", "E2E: done"}))
      << log;
}

}  // namespace
