#pragma once
// The demo's story path as tests/fixtures/e2e/playthrough_driver.lua plays it, and what a run of
// it must leave: with events pushed into SDL (playthrough_e2e_test.cpp) or through the X server
// (xplaythrough_e2e_test.cpp).
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"

namespace e2e {

// The run's copy of the demo: a minigame's skip button works after a second.
extern const std::vector<DataPatch> kQuickSkip;

// No missing file, no script error, no warning outside the allowed ones.
void ExpectCleanLog(const std::string& log);

// A new game from a fresh profile along the story's path to the credits: the log's milestones in
// order, a clean log, and the milestones' screenshots.
void ExpectTheStoryPath(const Played& run);

}  // namespace e2e
