// The end-to-end harness itself: a watched program runs as long as it shows progress and is ended
// when it stalls or passes the cap; a failed test prints its runs with the driver's step and the
// log's last lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_harness.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

// `sh -c script` in a fresh folder, its file "progress" watched.
Ending Watch(const std::string& script, int idleSeconds, int capSeconds) {
  const fs::path work = testenv::MakeTempDir("e2e_watch");
  return WatchProgram(StartProgram({"/bin/sh", "-c", script}, work, work, work / "out"), {work / "progress"},
                      idleSeconds, capSeconds);
}

TEST(E2EHarness, AWatchedProgramIsEndedOnlyWhenItStallsOrPassesTheCap) {
  struct Case {
    const char* script;
    int idle, cap;
    int code;
    const char* why;
  };
  const Case cases[] = {
      // Busy for three seconds, longer than the idle limit, and never idle for so long.
      {"for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do echo $i > progress; sleep 0.2; done", 2, 60, 0, ""},
      {"echo 1 > progress; exec sleep 60", 1, 60, -1, "killed: no new log line and no frame for 1 s"},
      {"while :; do echo x >> progress; sleep 0.1; done", 5, 1, -1, "killed: still running after 1 s in all"},
      {"exit 3", 5, 60, 3, "exited with code 3"},
      {"kill -s TERM $$", 5, 60, -3, "ended by signal 15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const Ending ending = Watch(c.script, c.idle, c.cap);
    EXPECT_EQ(ending.code, c.code);
    EXPECT_EQ(ending.why, c.why);
  }
}

// The most memory a watched program held at once is measured, as a run's bound is checked by it.
TEST(E2EHarness, AWatchedProgramsPeakMemoryIsMeasured) {
  const Ending small = Watch("echo 1 > progress", 60, 120);
  // tail keeps the last 64 MB it reads in memory.
  const Ending large = Watch("head -c 67108864 /dev/zero | tail -c 67108864 | wc -c > progress", 60, 120);
  EXPECT_EQ(large.code, 0) << large.why;
  EXPECT_GT(small.peakKb, 0);
  EXPECT_LT(small.peakKb, 32 * 1024);
  EXPECT_GT(large.peakKb, 64 * 1024);
}

// A run as Play leaves it: 50 log lines, the driver's step in the progress file.
RunReport PretendRun() {
  RunReport run;
  run.name = "pretend";
  run.work = testenv::MakeTempDir("e2e_pretend");
  run.log = run.work / "home/log.txt";
  std::string log;
  for (int i = 1; i <= 50; ++i) log += "log line " + std::to_string(i) + "\n";
  testenv::WriteFile(run.log.string(), log);
  testenv::WriteFile((run.work / "data" / kProgressFile).string(), "17\nstep 3 of 9 (run the function at e2e/some_driver.lua:5)\n");
  return run;
}

// Run by the next test in a program of their own.
TEST(E2EHarness, DISABLED_AFailedCheckAfterARun) {
  ReportFailedRuns();
  RunsOfThisTest().push_back(PretendRun());
  ADD_FAILURE() << "a check after the run";
}

TEST(E2EHarness, DISABLED_APassedCheckAfterARun) {
  ReportFailedRuns();
  RunsOfThisTest().push_back(PretendRun());
}

// This test program's output when it runs one test alone.
std::string RunAlone(const std::string& test) {
  const fs::path work = testenv::MakeTempDir("e2e_alone");
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const int code = RunProgram({self, "--gtest_also_run_disabled_tests", "--gtest_filter=E2EHarness." + test}, work,
                              work, work / "out", 120);
  EXPECT_GE(code, 0);
  return testenv::ReadFile((work / "out").string());
}

TEST(E2EHarness, AFailedTestPrintsItsRunsWhateverCheckFailed) {
  const std::string failed = RunAlone("DISABLED_AFailedCheckAfterARun");
  EXPECT_NE(failed.find("---- run pretend: ended by itself with code 0"), std::string::npos) << failed;
  EXPECT_NE(failed.find("the driver was at: step 3 of 9 (run the function at e2e/some_driver.lua:5)"),
            std::string::npos)
      << failed;
  // The log's last 40 lines, no more.
  EXPECT_NE(failed.find("the log's last 40 lines:\nlog line 11\n"), std::string::npos) << failed;
  EXPECT_NE(failed.find("log line 50\n"), std::string::npos) << failed;
  EXPECT_EQ(failed.find("log line 10\n"), std::string::npos) << failed;

  const std::string passed = RunAlone("DISABLED_APassedCheckAfterARun");
  EXPECT_NE(passed.find("[  PASSED  ] 1 test"), std::string::npos) << passed;
  EXPECT_EQ(passed.find("---- run pretend"), std::string::npos) << passed;
}

}  // namespace
