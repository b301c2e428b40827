#include "e2e/playthrough.h"

#include <SDL_rect.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <utility>

namespace e2e {

namespace fs = std::filesystem;

const std::vector<DataPatch> kQuickSkip = {
    {"infos/constants.lua", "\"SKIP_BUTTON_DELAY\", Data = 30", "\"SKIP_BUTTON_DELAY\", Data = 1"}};

namespace {

// A warning or error line the log may hold: its source file and a text of its message.
struct Allowed {
  const char* source;
  const char* text;
};

// The warnings and errors a playthrough may log, by cause: the engine's own reports, none about the
// demo's data; a line no entry explains fails the run.
const std::vector<Allowed> kAllowedWarnings = {
    // Start-up reports logged at warning or error level.
    {"window_handler_win32.cpp", "DX8 initialized ok!"},
    {"window_handler_win32.cpp", "GAINED FOCUS"},
    {"audio_set.cpp", "Audio files "},
    {"game_rms.cpp", "Savegame doesn't exist. Recreating!"},
    {"game_rms.cpp", "Invalid profile ID 0"},
    // The menu's clip: the AVI reader's progress.
    {"avi.cpp", ""},
    // Minigame panels leave out the widgets of features they do not use; every such lookup is
    // logged. The base's optional widgets:
    {"zav_minigame_base.cpp", "Can't find widget win_particlesin panel "},
    {"zav_minigame_base.cpp", "Can't find widget win_sting_disabledin panel "},
    {"zav_minigame_base.cpp", "Can't find widget click_to_continue_disabledin panel "},
    {"zav_minigame_base.cpp", "Can't find widget hint_textin panel "},
    {"zav_minigame_base.cpp", "Can't find widget portraitin panel "},
    {"zav_minigame_base.cpp", "Can't find widget submit_buttonin panel "},
    {"zav_minigame_base.cpp", "Can't find widget back_panelin panel "},
    {"zav_minigame_base.cpp", "Can't find widget description_widgetsin panel "},
    {"zav_minigame_base.cpp", "Can't find widget completed_panelin panel "},
    {"zav_minigame_base.cpp", "Can't find widget poof_borderin panel "},
    {"zav_minigame_base.cpp", "Can't find widget click_particle_panelin panel "},
    {"zav_minigame_base.cpp", "Can't find widget particle_panelin panel "},
    {"zav_minigame_base.cpp", "Can't find widget instructionsin panel "},
    {"zav_minigame_base.cpp", "Can't find widget reward_panelin panel "},
    {"zav_minigame_base.cpp", "Can't find widget end_script_panelin panel "},
    // ... the kinds of pieces a close-up puzzle does not have ...
    {"zav_minigame_combination.cpp", "Can't find widget "},
    // ... the harp's flag that switches its glow off, and the ends of the mushrooms' numbered
    // lists.
    {"simon_says_kinds.cpp", "Can't find widget highlight_disabledin panel "},
    {"simon_says_kinds.cpp", "Can't find widget hot_spot9in panel count_mushroom"},
    {"simon_says_kinds.cpp", "Can't find widget light7in panel count_mushroom"},
    // The first missing number ends the rooms panel's buttons (the panel has five).
    {"zav_ui_helpers.cpp", "Can't find widget entry5in panel rooms"},
};

// Every warning or error line of the log that no allowed entry explains.
std::vector<std::string> UnexplainedWarnings(const std::string& log) {
  std::vector<std::string> found;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("[MSG_WARNING]") == std::string::npos && line.find("[MSG_ERROR]") == std::string::npos) continue;
    bool allowed = false;
    for (const Allowed& a : kAllowedWarnings)
      allowed = allowed || (line.find(a.source) != std::string::npos && line.find(a.text) != std::string::npos);
    if (!allowed) found.push_back(line);
  }
  return found;
}

}  // namespace

void ExpectCleanLog(const std::string& log) {
  for (const char* failure : {"E2E: no widget", "E2E: play stopped", "attempt to", "stack traceback", "Unable to load file", "not found"})
    EXPECT_EQ(log.find(failure), std::string::npos) << failure;
  for (const std::string& line : UnexplainedWarnings(log)) ADD_FAILURE() << "warning: " << line;
}

void ExpectTheStoryPath(const Played& run) {
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"Profile created: Player", "Entering game state story", "Entering game state game",
                            "E2E: play bedroom", "E2E: play key taken=true", "E2E: play lock open=true",
                            "E2E: play chest opened lantern=true", "E2E: play tutorial skipped",
                            "E2E: play lens 1=true", "E2E: play lens 2=true", "E2E: play lens 3=true",
                            "E2E: play lens pieces=3", "E2E: play screenshot playthrough_bedroom",
                            "LUA Script loaded from rooms/workshop.lua", "E2E: play bedroom door=true",
                            "E2E: play gear=true", "E2E: play clock wound=true", "E2E: play chimes skipped=true",
                            "E2E: play oil can=true", "E2E: play lantern lit=true",
                            "E2E: play mosaic skipped=true", "E2E: play stove skipped=true",
                            "E2E: play switches looked at=true", "E2E: play clockwork looked at=true",
                            "E2E: play fairy spoke=true", "E2E: play dialogue line=The workshop still smells of oil.",
                            "E2E: play fairy dialogue=true", "E2E: play screenshot playthrough_workshop",
                            "LUA Script loaded from rooms/garden.lua", "E2E: play workshop door=true",
                            "E2E: play shell=true", "E2E: play gate open=true",
                            "E2E: play butterflies skipped=true", "E2E: play goblin door skipped=true",
                            "E2E: play mushrooms skipped=true", "E2E: play easel skipped=true",
                            "E2E: play jigsaw started=true", "E2E: play jigsaw laid=true", "E2E: play jigsaw solved=true",
                            "E2E: play screenshot playthrough_garden", "LUA Script loaded from rooms/tower.lua",
                            "E2E: play path=true", "E2E: play midpoint saved=true",
                            "E2E: play harp skipped=true", "E2E: play music box skipped=true", "E2E: play attic started=true", "E2E: play attic searched=true",
                            "E2E: play beacon lit=true", "E2E: play screenshot playthrough_tower", "E2E: play dialogue line=",
                            "E2E: play final story shown=true", "E2E: story title=Light Over the Sea", "E2E: story title=A New Keeper",
                            "Entering game state credits", "E2E: play credits reached=true",
                            "E2E: play screenshot playthrough_credits", "E2E: play done"}))
      << log;
  ExpectCleanLog(log);

  // The milestones' still parts: the bar with the lantern and the lens in the bedroom; the bar with the
  // burning lantern under the workshop's info bar; the garden's bar only (rain, clouds, lightning
  // and fireflies move over all of its picture); the tower's lit beacon above the fairy's dialogue;
  // the moon of the credits beside their scrolling lines.
  for (const auto& [shot, area] : std::vector<std::pair<std::string, SDL_Rect>>{
           {"playthrough_bedroom", {0, 660, 1024, 108}},
           {"playthrough_workshop", {0, 640, 1024, 128}},
           {"playthrough_garden", {0, 680, 1024, 88}},
           {"playthrough_tower", {410, 290, 210, 225}},
           {"playthrough_credits", {700, 60, 324, 440}}}) {
    SCOPED_TRACE(shot);
    ASSERT_TRUE(fs::exists(run.shots / (shot + ".bmp")));
    EXPECT_TRUE(AreaLooksLike(run.shots / (shot + ".bmp"), area, shot + "_expected.png"));
  }
}

}  // namespace e2e
