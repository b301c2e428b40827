/*
 * Tests the logging singleton and the timing and lookup helpers around it. Log tests capture
 * output through Capture, which turns verbose mode on. They cover the line format, output masks,
 * long messages written in pieces, opening the file and capping its size, and refusing any path
 * that is not a regular file of its own. FrameTimer tests drive its clock with explicit timestamps
 * to check clamping, smoothing and the once-a-second FPS value. NamedSet, Profiler and SystemError
 * tests check hashing and ownership, group timing across frames, and a queued error that Update
 * logs.
 */
#include "foundation/log.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "foundation/frame_timer.h"
#include "foundation/named_set.h"
#include "foundation/profiler.h"
#include "foundation/system_error.h"
#include "support/log_capture.h"
#include "support/test_env.h"

namespace {

// The shared capture, with verbose messages on.
struct Capture : testenv::LogCapture {
  // Verbose mode adds the source location and level tag that most expectations here match.
  Capture() { util::Log::GetInstance().SetVerbose(true); }
};

// The folders are dropped from the source path, and script messages (level 6) have no location
// prefix. A level with no name prints MSG_UNKNOWN, and each line ends with two spaces, the tag and
// a newline.
TEST(Log, LineFormatAndTags) {
  Capture c;
  struct Case {
    int level;
    const char* expect;
  } cases[] = {
      {0, "f.cpp(7)> hi 5  [MSG_FATAL]\n"},   {1, "f.cpp(7)> hi 5  [MSG_ERROR]\n"},
      {2, "f.cpp(7)> hi 5  [MSG_WARNING]\n"}, {3, "f.cpp(7)> hi 5  [MSG_INIT]\n"},
      {4, "f.cpp(7)> hi 5  [MSG_LOAD]\n"},    {5, "f.cpp(7)> hi 5  [MSG_COMMENT]\n"},
      {6, "hi 5  [MSG_SCRIPT]\n"},            {7, "f.cpp(7)> hi 5  [MSG_UNKNOWN]\n"},
  };
  for (auto& k : cases) {
    c.lines.clear();
    auto& log = util::Log::GetInstance();
    log.BeginMessage(k.level, "/some/build/path/f.cpp", 7);
    log.Append("hi ");
    log.AppendInt(5);
    log.EndMessage();
    EXPECT_EQ(c.All(), k.expect) << k.level;
  }
}

// Without verbose mode neither location nor tag is written. The text is copied as is, with no
// format expansion, and a space comes before the newline.
TEST(Log, NonVerboseAndPercentVerbatim) {
  Capture c;
  auto& log = util::Log::GetInstance();
  log.SetVerbose(false);
  log.BeginMessage(2, "x.cpp", 1);
  log.Append("100% %s");
  log.EndMessage();
  log.SetVerbose(true);
  EXPECT_EQ(c.All(), "100% %s \n");
}

// The 4096-byte piece is dropped whole, while the 3000-byte pieces around it are kept. The message
// reaches the capture as at least two lines that join into one formatted message.
TEST(Log, LongMessageFlushesInPiecesAndDropsHugePiece) {
  Capture c;
  auto& log = util::Log::GetInstance();
  std::string a(3000, 'a'), b(3000, 'b'), huge(4096, 'h');
  log.BeginMessage(2, "x.cpp", 1);
  log.AppendString(a);
  log.AppendString(huge);
  log.AppendString(b);
  log.EndMessage();
  EXPECT_GE(c.lines.size(), 2u);
  EXPECT_EQ(c.All(), "x.cpp(1)> " + a + b + "  [MSG_WARNING]\n");
}

TEST(Log, MaskSelectsOutputs) {
  Capture c;
  auto& log = util::Log::GetInstance();
  // With only the file output selected, the comment reaches nothing the capture sees.
  log.SetMask(util::MSG_COMMENT, util::LOG_TO_FILE);
  { LOG_COMMENT << "hidden"; }
  log.SetMask(util::MSG_COMMENT, 14);
  { LOG_COMMENT << "shown"; }
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_NE(c.lines[0].find("shown"), std::string::npos);
  // The macro passes this file's name, so the captured line starts with log_test.cpp(.
  EXPECT_EQ(c.lines[0].find("log_test.cpp("), 0u);
}

// Each tick blends 10% of the clamped raw interval into the frame time. A raw 0.5 s clamps to 0.1,
// giving 0.1 × 0.1 = 0.01, and a backwards tick counts as 0, giving prev × 0.9. After 200 ticks of
// 0.5 s the value nears 0.1 from below.
TEST(FrameTimer, ClampsAndSmooths) {
  auto& t = util::FrameTimer::GetInstance();
  t.Reset(100.0f);
  t.TickAt(100.5f);  // raw 0.5 clamps to 0.1
  EXPECT_FLOAT_EQ(t.GetFrameTime(), 0.1f * 0.1f);
  float prev = t.GetFrameTime();
  t.TickAt(100.4f);  // negative raw gives 0
  EXPECT_FLOAT_EQ(t.GetFrameTime(), prev * 0.9f);
  for (int i = 0; i < 200; ++i) t.TickAt(100.4f + 0.5f * float(i + 1));
  EXPECT_LE(t.GetFrameTime(), 0.1f);
  EXPECT_GT(t.GetFrameTime(), 0.099f);
}

// Ticks of 0.05 s come 20 to the second, so FPS stays 0 until a whole second has passed and then
// lies between 0 and 60. The frame cap only ends a loop that never reports.
TEST(FrameTimer, FpsOnceASecondIsSummed) {
  auto& t = util::FrameTimer::GetInstance();
  t.Reset(0.0f);
  float now = 0.0f;
  int frames = 0;
  while (t.GetFPS() == 0.0f && frames < 10000) {
    now += 0.05f;
    t.TickAt(now);
    ++frames;
  }
  EXPECT_GT(t.GetFPS(), 0.0f);
  EXPECT_LT(t.GetFPS(), 60.0f);
  EXPECT_GE(t.GetTotalTime(), 1.0f);
}

// Case-insensitive hashing gives "abc" and "ABC" the same value, and case-sensitive HashName
// matches HashBytes on the same bytes. For a byte above 127 the two functions give different
// results.
TEST(NamedSet, HashExamples) {
  EXPECT_EQ(HashName("abc", true), 0x3637BCF3u);
  EXPECT_EQ(HashName("ABC", true), 0x3637BCF3u);
  EXPECT_EQ(HashName("abc", false), 0x2655C4D3u);
  EXPECT_EQ(HashBytes("abc", 3), 0x2655C4D3u);
  EXPECT_EQ(HashName("\xE9", true), 0xFFEEFBC6u);
  unsigned char e9 = 0xE9;
  EXPECT_EQ(HashBytes(&e9, 1), 0x001104C6u);
  EXPECT_EQ(HashName("", true), 17u);
}

// A case-insensitive set rejects a name that differs only in case and finds it in any case. The
// case-sensitive, non-owning set keeps both spellings, accepts a name again after it was stored
// with a null value, and Clear leaves the int it points to untouched.
TEST(NamedSet, AddFindCaseAndOwnership) {
  num::NamedSet<int*> ci;
  int* a = new int(1);
  int b = 2;
  EXPECT_TRUE(ci.Add("TITLE", a));
  EXPECT_FALSE(ci.Add("Title", &b));
  EXPECT_EQ(ci.Find("title"), a);
  num::NamedSet<int*> cs;
  cs.SetOwns(false);
  cs.SetCaseInsensitive(false);
  EXPECT_TRUE(cs.Add("TITLE", &b));
  EXPECT_TRUE(cs.Add("Title", &b));
  EXPECT_TRUE(cs.Add("nullname", nullptr));
  EXPECT_EQ(cs.Find("nullname"), nullptr);
  EXPECT_TRUE(cs.Add("nullname", &b));
  cs.Clear();
  EXPECT_EQ(cs.Count(), 0u);
  EXPECT_EQ(b, 2);
}

// The four named groups exist from the start. AddTime with an unknown name creates the group,
// which Find then locates by a lower-case name.
TEST(Profiler, GroupsAndScopes) {
  auto& p = util::Profiler::GetInstance();
  for (const char* n : {"Rendering", "Network", "Scripts", "UI"}) EXPECT_NE(p.Find(n), nullptr);
  p.AddTime("NewGroup", 0.5f);
  ASSERT_NE(p.Find("newgroup"), nullptr);
  EXPECT_FLOAT_EQ(p.Find("newgroup")->m_current, 0.5f);
}

// While disabled, BeginFrame and EndFrame leave the totals alone. Once enabled, BeginFrame zeroes
// m_current and EndFrame moves it into m_last, which then holds the 0.5 added plus the scope's
// elapsed time.
TEST(Profiler, FramesMoveTimesOnlyWhenEnabled) {
  auto& p = util::Profiler::GetInstance();
  util::ProfilingGroup* ui = p.GetGroup("UI");
  ASSERT_NE(ui, nullptr);
  // The group is shared with other tests, so both totals are zeroed first.
  ui->m_current = 0.0f;
  ui->m_last = 0.0f;
  // Disabled (the default): groups only accumulate.
  EXPECT_FALSE(p.IsEnabled());
  p.AddTime("ui", 0.25f);
  p.BeginFrame();
  p.EndFrame();
  EXPECT_FLOAT_EQ(ui->m_current, 0.25f);
  EXPECT_EQ(ui->m_last, 0.0f);
  // Enabled: a frame starts from zero and ends by moving its time into the last frame's.
  p.SetEnabled(true);
  p.BeginFrame();
  EXPECT_EQ(ui->m_current, 0.0f);
  p.AddTime("UI", 0.5f);
  { util::ProfileScope scope("ui"); }
  p.EndFrame();
  EXPECT_GE(ui->m_last, 0.5f);
  EXPECT_EQ(ui->m_current, 0.0f);
  EXPECT_GE(p.GetLastFrameDuration(), 0.0f);
  p.SetEnabled(false);
}

// Open rewrites an earlier file instead of appending to it and writes a three-line session banner.
// A second Open keeps the first file, creates no second file and logs a warning.
TEST(Log, OpenRewritesTheFileWithTheBannerAndKeepsTheFirstFile) {
  Capture c;
  const std::string dir = testenv::MakeTempDir("log_open");
  const std::string first = dir + "/session.log", second = dir + "/other.log";
  testenv::WriteFile(first, "a line of the previous session\n");
  auto& log = util::Log::GetInstance();
  log.Close();
  const std::time_t before = std::time(nullptr);
  log.Open(first);
  const std::time_t after = std::time(nullptr);
  ASSERT_TRUE(log.IsOpen());
  { LOG_INIT << "Logfile created"; }
  log.Open(second);
  EXPECT_EQ(log.GetFileName(), first);
  EXPECT_FALSE(std::filesystem::exists(second));
  const std::string text = testenv::ReadFile(first);
  EXPECT_EQ(text.find("previous session"), std::string::npos);
  const std::regex banner(
      "log\\.cpp\\(\\d+\\)> -{27} SESSION STARTING -{25}\n  \\[MSG_INIT\\]\n"
      "log\\.cpp\\(\\d+\\)>  Date : [A-Z][a-z]{2} [1-9]\\d? \\d{4}, Time : \\d{2}:\\d{2}:\\d{2}  \\[MSG_INIT\\]\n"
      "log\\.cpp\\(\\d+\\)>  Started : ([A-Z][a-z]{2} [1-9]\\d? \\d{4}), Time : (\\d{2}:\\d{2}:\\d{2})  \\[MSG_INIT\\]\n"
      "log_test\\.cpp\\(\\d+\\)> Logfile created  \\[MSG_INIT\\]\n"
      "log\\.cpp\\(\\d+\\)> Log already open\\.\\. why are you trying to open again\\?  \\[MSG_WARNING\\]\n");
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(text, parts, banner)) << text;
  // The build stamp above it says nothing of the session: this line is the time it started.
  std::tm started{};
  // strptime reads the month name, day, year and time from the Started line. Setting tm_isdst to
  // -1 lets mktime decide whether daylight saving applies, so the result can be compared with the
  // time() values taken around Open.
  ASSERT_NE(strptime((parts[1].str() + " " + parts[2].str()).c_str(), "%b %d %Y %H:%M:%S", &started), nullptr);
  started.tm_isdst = -1;
  const std::time_t at = std::mktime(&started);
  EXPECT_GE(at, before);
  EXPECT_LE(at, after);
  log.Close();
}

// Standard error is pointed at a file with dup and dup2 so the debugger output can be checked
// alongside the log. Both outputs must end with the limit notice, stay within 8192 bytes plus the
// notice, and hold no message logged after the limit.
TEST(Log, ARunWritesNoMoreThanItsLimitToTheFileOrToStandardError) {
  const std::string dir = testenv::MakeTempDir("log_limit");
  const std::string errPath = dir + "/stderr.txt";
  // Flushing first keeps buffered output from landing in the wrong place when descriptor 2 is
  // swapped.
  std::fflush(stderr);
  const int savedErr = dup(2);
  const int errFile = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(errFile, 0);
  dup2(errFile, 2);
  close(errFile);
  auto& log = util::Log::GetInstance();
  log.Close();
  log.SetFlushEach(true);
  log.SetDebuggerOutput(true);
  log.SetSizeLimit(8192);
  log.Open(dir + "/run.log");
  // A script that logs without end.
  for (int i = 0; i < 2000; ++i) LOG_SCRIPT << std::string(100, 'x') << i;
  { LOG_ERROR << "a line past the limit"; }
  log.Close();
  std::fflush(stderr);
  dup2(savedErr, 2);
  close(savedErr);
  log.SetDebuggerOutput(false);
  // The limit and the debugger output are shared settings, so they are put back for later tests.
  log.SetSizeLimit(util::Log::kDefaultSizeLimit);
  const std::string last = "The log reached its limit of 8192 bytes for this run; nothing more is written to it.\n";
  for (const std::string& path : {dir + "/run.log", errPath}) {
    const std::string text = testenv::ReadFile(path);
    EXPECT_LE(text.size(), 8192 + last.size()) << path;
    EXPECT_GT(text.size(), 8000u) << path;
    ASSERT_GE(text.size(), last.size()) << path;
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << path;
    EXPECT_EQ(text.find("past the limit  ["), std::string::npos) << path;
  }
}

// The log is written only to a regular file of its own. Anything else in its place (a FIFO that
// would hold the start, a link that would be written through, a folder, a file of other names) is
// left as it is: the run goes on without the file and says so once on standard error. Without a
// name (a second copy of the game) there is no file and nothing to say.
TEST(Log, OpensOnlyARegularFileOfItsOwn) {
  using Make = std::function<void(const std::string& path, const std::string& other)>;
  // When named is false the path is empty; opens says whether IsOpen must be true after Open.
  struct Case {
    const char* what;
    Make make;
    bool opens;
    bool named = true;
  };
  const Case cases[] = {
      {"no name", [](const std::string&, const std::string&) {}, false, false},
      {"no file yet", [](const std::string&, const std::string&) {}, true},
      {"a file of an earlier run", [](const std::string& p, const std::string&) { testenv::WriteFile(p, "an earlier run\n"); }, true},
      {"a FIFO", [](const std::string& p, const std::string&) { mkfifo(p.c_str(), 0644); }, false},
      {"a link to a file", [](const std::string& p, const std::string& o) { symlink(o.c_str(), p.c_str()); }, false},
      {"a link to no file", [](const std::string& p, const std::string& o) { symlink((o + ".new").c_str(), p.c_str()); }, false},
      {"a folder", [](const std::string& p, const std::string&) { mkdir(p.c_str(), 0755); }, false},
      {"another name of a file", [](const std::string& p, const std::string& o) { link(o.c_str(), p.c_str()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case runs through ExpectInChild in its own temporary folder. The lambda prints each
    // failed expectation to standard error and returns true only if there are none.
    testenv::ExpectInChild(
        [&] {
          const std::string dir = testenv::MakeTempDir("log_own_file");
          const std::string path = c.named ? dir + "/run.log" : "", other = dir + "/other.txt";
          testenv::WriteFile(other, "not the log's\n");
          c.make(path, other);
          auto& log = util::Log::GetInstance();
          log.SetDebuggerOutput(false);
          const std::string said = testenv::StderrOf([&] {
            log.Open(path);
            { LOG_INIT << "Logfile created"; }
          });
          const bool opened = log.IsOpen();
          log.Close();
          std::string wrong;
          if (opened != c.opens) wrong += "opened: " + std::to_string(opened) + "\n";
          const std::string refused = "The log file " + path + " is not written (";
          // When the log opens or has no name, standard error must stay empty. Otherwise it must
          // hold exactly one line, starting with the refusal text for that path.
          if (c.opens || !c.named ? !said.empty() : said.rfind(refused, 0) != 0 || std::count(said.begin(), said.end(), '\n') != 1)
            wrong += "standard error: " + said;
          // The other file must keep its text, which catches writes made through a hard or
          // symbolic link.
          if (testenv::ReadFile(other) != "not the log's\n") wrong += "the other file was changed\n";
          if (std::filesystem::exists(other + ".new")) wrong += "a file was made through the link\n";
          const std::string text = c.opens ? testenv::ReadFile(path) : "";
          if (c.opens && (text.find("Logfile created") == std::string::npos || text.find("earlier run") != std::string::npos))
            wrong += "log text: " + text;
          std::fputs(wrong.c_str(), stderr);
          return wrong.empty();
        },
        c.what);
  }
}

// Code 15 has a name and 16 gets "unknown". Update with nothing queued logs nothing, and the next
// Update after Post logs the posted code as a fatal message.
TEST(SystemError, NamesAndQueue) {
  EXPECT_STREQ(util::SystemError::GetErrorName(15), "ONLINE_NO_SERVER");
  EXPECT_STREQ(util::SystemError::GetErrorName(16), "unknown");
  Capture c;
  util::SystemError::GetInstance().Update();
  EXPECT_TRUE(c.lines.empty());
  util::SystemError::GetInstance().Post(3);
  util::SystemError::GetInstance().Update();
  EXPECT_NE(c.All().find("Error encountered : (3) DISC_FATAL_ERROR  [MSG_FATAL]"), std::string::npos);
}

}  // namespace
