/*
 * Tests the game application's start, shutdown, per-frame and loading paths. Each test runs in a
 * fresh temporary folder that is also the working directory and the data home, so config, language
 * and save files come only from what the test writes. TestApp lets a test switch saving at exit
 * and full-screen permission after construction. NoFullScreenGraphics and RestoringHandler record
 * which devices were tried and when the desktop was restored, so the order of the full-screen
 * fallback can be checked. Tests point g_pGameApp at their app before calls that reach it through
 * that global, and TearDown clears it again.
 */
#include "foundation/game_application.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/frame_pacer.h"
#include "foundation/frame_timer.h"
#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "foundation/window_handler_win32.h"
#include "graphics/graphics.h"
#include "platform/window/display.h"
#include "platform/window/system.h"
#include "support/fake_graphics.h"
#include "support/log_capture.h"
#include "support/minimal_app.h"
#include "support/test_env.h"

namespace {

// Fixes the save folder's last name, which SavePath expects just before the save file's name.
class TestHandler : public WindowHandlerWin32 {
 public:
  std::string GetSaveFolderName() override { return "apptest"; }
};

// The two flags are read through the overrides at the moment of use, so a test can flip them after
// construction and before Shutdown or StartGraphics.
class TestApp : public testapp::MinimalApp {
 public:
  TestApp(WindowHandler* handler, const std::string& logFile) : MinimalApp(handler, logFile, "apptest.rms") {}
  bool ShouldSaveOnExit() override { return save; }
  bool AllowFullScreen() override { return allowFull; }
  bool save = true;
  bool allowFull = true;
};

// Runs in a folder of its own with a config file and two language files.
class GameAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder, named after it, so files left by one test never reach
    // another.
    dir = testenv::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Two language files with dummy content: french and german can be chosen only because these
    // files exist; english is taken when no file matches.
    mkdir((dir + "/localization").c_str(), 0755);
    testenv::WriteFile(dir + "/localization/french.bin", "x");
    testenv::WriteFile(dir + "/localization/german.bin", "x");
    // The old working directory is kept so TearDown can return to it; getcwd gives null if the
    // path does not fit the 4096-byte buffer, and the ASSERT then stops the test.
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    // Relative paths such as "config.ini" and "localization/..." now resolve inside the test's
    // folder.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // The save file is placed under this data home (see SavePath) and never under the real user's
    // one.
    setenv("XDG_DATA_HOME", (dir + "/share").c_str(), 1);
    // LC_ALL and LC_MESSAGES take precedence over LANG in the POSIX locale rules, so they are
    // cleared to let the LANG each test sets decide the system language.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    util::Log::GetInstance().SetDebuggerOutput(false);
  }
  void TearDown() override {
    // Cleared so no later code reaches an app that has already been destroyed.
    g_pGameApp = nullptr;
    ASSERT_EQ(chdir(old), 0);
  }
  // Where the save file lands, given the data home set in SetUp and TestHandler's folder name.
  std::string SavePath() const { return dir + "/share/Halvex/apptest/apptest.rms"; }

  std::string dir;
  char old[4096];
};

// With no config file the defaults are used: "xx_XX" matches no language file, so the store falls
// back to english.
TEST_F(GameAppTest, MissingConfigGivesDefaults) {
  TestHandler h;
  TestApp app(&h, dir + "/test.log");
  g_pGameApp = &app;
  setenv("LANG", "xx_XX", 1);
  app.LoadConfig("config.ini");
  EXPECT_EQ(app.m_saveFileName, "halvex");
  EXPECT_EQ(app.GetConfigString("Language", "auto"), "auto");
  ASSERT_NE(app.m_pRMS, nullptr);
  EXPECT_EQ(app.m_pRMS->GetLanguage(), "english");
  app.Shutdown();
}

// The system language is taken only while the save file has none; after that the save file wins
// unless ForceLang is set.
TEST_F(GameAppTest, LanguageFollowsSystemOnFirstStartThenTheSaveFile) {
  testenv::WriteFile(dir + "/config.ini", "Config = { SaveFile = \"other\", ForceLang = false }\n");
  setenv("LANG", "fr_FR.UTF-8", 1);
  {
    TestHandler h;
    TestApp app(&h, dir + "/test.log");
    g_pGameApp = &app;
    // The first start finds no save file, so french is taken from LANG and is written at Shutdown.
    app.LoadConfig("config.ini");
    EXPECT_EQ(app.m_saveFileName, "other");
    EXPECT_EQ(app.m_pRMS->GetLanguage(), "french");
    app.Shutdown();  // saves
  }
  // The system now says german, but the save file written by the first start holds french.
  setenv("LANG", "de_DE.UTF-8", 1);
  {
    TestHandler h;
    TestApp app(&h, dir + "/test.log");
    g_pGameApp = &app;
    app.LoadConfig("config.ini");
    EXPECT_EQ(app.m_pRMS->GetLanguage(), "french");
    app.Shutdown();
  }
  // With ForceLang the system language overrides the one in the save file.
  testenv::WriteFile(dir + "/config.ini", "Config = { ForceLang = true }\n");
  {
    TestHandler h;
    TestApp app(&h, dir + "/test.log");
    g_pGameApp = &app;
    app.LoadConfig("config.ini");
    EXPECT_EQ(app.m_pRMS->GetLanguage(), "german");
    app.Shutdown();
  }
}

// The save folder's folders for the player's files are made at start; one that cannot be had (a
// file or a link in its place) is logged and left as it is, and no file is named under it.
TEST_F(GameAppTest, UserFoldersAreMadeAtStartAndAFailureIsLogged) {
  namespace fs = std::filesystem;
  TestHandler h;
  TestApp app(&h, dir + "/test.log");
  g_pGameApp = &app;
  // A regular file and a symbolic link are put where two of the user folders would go, before
  // MakeUserFolders runs.
  const std::string save = dir + "/share/Halvex/apptest/";
  fs::create_directories(save);
  fs::create_directories(dir + "/elsewhere");
  testenv::WriteFile(save + "scenes", "a file");
  fs::create_directory_symlink(dir + "/elsewhere", save + "autosave");
  testenv::LogCapture log;
  // screenshots has nothing in its way and is made; the other two are refused and logged, and
  // neither the file nor the link is touched.
  app.MakeUserFolders();
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(save + "screenshots")));
  EXPECT_EQ(log.Count("The folder scenes is not made: " + save + "scenes is not a folder"), 1) << log.All();
  EXPECT_EQ(log.Count("The folder autosave is not made: " + save + "autosave is a link"), 1) << log.All();
  EXPECT_TRUE(fs::is_regular_file(save + "scenes"));
  EXPECT_TRUE(fs::is_symlink(save + "autosave"));

  // A path under a usable user folder gets its missing folders made on the way and comes back in
  // full.
  EXPECT_EQ(app.UserFilePath("screenshots/a/shot"), save + "screenshots/a/shot");
  EXPECT_TRUE(fs::is_directory(save + "screenshots/a"));
  // Paths under a refused folder come back empty and nothing is made under them.
  EXPECT_EQ(app.UserFilePath("scenes/backgrounds/cellar.lua"), "");
  EXPECT_EQ(app.UserFilePath("autosave/h/auto_000"), "");
  // Nothing was written through the link into the folder it points to.
  EXPECT_TRUE(fs::is_empty(dir + "/elsewhere"));
  app.Shutdown();
}

// A log file that is refused (a FIFO in its place) or not asked for is not said to be created.
TEST_F(GameAppTest, OnlyALogFileThatOpensIsSaidToBeCreated) {
  // A FIFO in place of the log file has to be refused, and an empty path asks for no log file at
  // all.
  ASSERT_EQ(mkfifo((dir + "/fifo.log").c_str(), 0644), 0);
  const std::pair<std::string, bool> cases[] = {{dir + "/fifo.log", false}, {"", false}, {dir + "/own.log", true}};
  TestHandler h;
  for (const auto& [path, created] : cases) {
    SCOPED_TRACE(path);
    // The log singleton is closed before each case, so the constructor's own open is the one being
    // observed.
    util::Log::GetInstance().Close();
    testenv::LogCapture log;
    TestApp app(&h, path);
    EXPECT_EQ(log.Has("Logfile created"), created) << log.All();
  }
  // Leaves no log file open in the singleton for later tests.
  util::Log::GetInstance().Close();
}

TEST_F(GameAppTest, ShutdownSavesOnlyWhenAsked) {
  TestHandler h;
  TestApp app(&h, dir + "/test.log");
  g_pGameApp = &app;
  app.LoadConfig("config.ini");
  // The first LoadConfig creates the save file; removing it shows whether Shutdown writes it
  // again.
  ASSERT_EQ(unlink(SavePath().c_str()), 0);  // made by the first load
  app.save = false;
  // Shutdown reports success even when it skips saving, and it frees the store either way.
  EXPECT_TRUE(app.Shutdown());
  EXPECT_EQ(app.m_pRMS, nullptr);
  EXPECT_NE(access(SavePath().c_str(), F_OK), 0);

  // A second app, with save left at true, writes the file again.
  TestApp again(&h, dir + "/test.log");
  g_pGameApp = &again;
  again.LoadConfig("config.ini");
  ASSERT_EQ(unlink(SavePath().c_str()), 0);
  again.Shutdown();
  EXPECT_EQ(access(SavePath().c_str(), F_OK), 0);
}

TEST_F(GameAppTest, ASaveAtQuitThatFailsUntoldIsToldInAMessageBox) {
  TestHandler h;
  std::vector<std::pair<std::string, std::string>> boxes;
  // Both hooks in this file store the box's two strings swapped, so that the caption comes first.
  win::SetMessageBoxHook([&](const std::string& t, const std::string& c) { boxes.emplace_back(c, t); });
  for (bool toldBefore : {false, true}) {
    boxes.clear();
    TestApp app(&h, dir + "/test.log");
    g_pGameApp = &app;
    app.LoadConfig("config.ini");
    // A 4096-byte file size limit makes every save fail, because no save file is that small.
    testenv::FileSizeLimit full(4096);  // no save fits
    // Taking the notice here stands for the game having already shown the failure, so Shutdown
    // must not show it a second time.
    if (toldBefore) {
      EXPECT_FALSE(app.m_pRMS->Save());
      EXPECT_EQ(app.m_pRMS->TakeNotice(), "SAVE_FAILED");
    }
    EXPECT_TRUE(app.Shutdown());
    if (toldBefore) {
      EXPECT_TRUE(boxes.empty());
    } else {
      // A failure nobody was told about becomes one message box, made of the notice's key and that
      // key with _TXT appended.
      EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{{"SAVE_FAILED", "SAVE_FAILED_TXT"}}));
    }
  }
  win::SetMessageBoxHook(nullptr);
}

TEST_F(GameAppTest, QuitDuringPumpSkipsTheFrame) {
  TestHandler h;
  TestApp app(&h, dir + "/test.log");
  g_pGameApp = &app;
  // With the handler active RunFrame does a full frame, which adds one tick to the frame timer.
  h.m_active = 1;
  const uint32_t ticks = util::FrameTimer::GetInstance().GetTicks();
  EXPECT_TRUE(app.RunFrame());
  EXPECT_EQ(util::FrameTimer::GetInstance().GetTicks(), ticks + 1);
  EXPECT_TRUE(app.Quit());
  EXPECT_TRUE(app.IsQuitting());
  // Once the app is quitting, RunFrame returns false before the frame is run, so the tick count
  // stays where it was.
  EXPECT_FALSE(app.RunFrame());
  EXPECT_EQ(util::FrameTimer::GetInstance().GetTicks(), ticks + 1);
}

// Where the swap does not wait for the display (offscreen, as here), a frame of the loop comes
// at most once a refresh, and the frame timer measures that frame's own time.
TEST_F(GameAppTest, FramesComeAtMostOnceADisplayRefresh) {
  TestHandler h;
  TestApp app(&h, dir + "/test.log");
  g_pGameApp = &app;
  h.m_active = 1;
  // If the swap waited for the display the pacer would only sleep its minimum, and this test would
  // not be measuring the pacer.
  ASSERT_FALSE(win::SwapWaitSet());
  const auto period = DisplayRefreshPeriod();
  // The first frame sets where the pacer's slots start; the clock is read only once it has
  // returned.
  ASSERT_TRUE(app.RunFrame());
  const auto start = std::chrono::steady_clock::now();
  constexpr int kFrames = 30;
  for (int i = 0; i < kFrames; ++i) ASSERT_TRUE(app.RunFrame());
  // The bound is one period short of the frame count, because the first measured frame may end
  // soon after the clock was read.
  EXPECT_GE(std::chrono::steady_clock::now() - start, (kFrames - 1) * period);
  // After 30 such frames the smoothed frame time is close to their length.
  EXPECT_GE(util::FrameTimer::GetInstance().GetFrameTime(), 0.9 * std::chrono::duration<double>(period).count());
}

TEST_F(GameAppTest, FullScreenNotAllowedStartsWindowed) {
  TestHandler h;
  TestApp app(&h, dir + "/test.log");
  g_pGameApp = &app;
  // A real window and graphics are set up so that StartGraphics has a device to create.
  ASSERT_TRUE(h.CreateAppWindow("App test", "App test", 0, 0, 1024, 768));
  ASSERT_TRUE(h.InitGraphics());
  app.allowFull = false;
  app.m_fullScreen = 1;
  h.m_fullScreen = 1;
  // Full screen is asked for on both app and handler, but with allowFull off StartGraphics clears
  // both flags and leaves the screen offsets at zero.
  EXPECT_TRUE(app.StartGraphics());
  EXPECT_EQ(app.m_fullScreen, 0);
  EXPECT_EQ(h.m_fullScreen, 0);
  EXPECT_EQ(GetScreenOffsetX(), 0);
  EXPECT_EQ(GetScreenOffsetY(), 0);
  app.Shutdown();
  // Shutdown also removes the graphics singleton.
  EXPECT_EQ(Graphics::GetInstance(), nullptr);
}

// A renderer whose full-screen device cannot be made; the windowed one fails on request.
class NoFullScreenGraphics : public fakegfx::FakeGraphics {
 public:
  // The arguments of one CreateDevice call, kept in call order.
  struct Device {
    int32_t width, height;
    bool fullScreen;
  };
  // Every request is recorded; a full-screen request always fails, and a windowed one fails only
  // when failWindowed is set.
  bool CreateDevice(int32_t width, int32_t height, bool fullScreen, bool) override {
    devices.push_back({width, height, fullScreen});
    return !fullScreen && !failWindowed;
  }
  // Reports 1280x720 for every call, so the full-screen attempt can be told apart from the
  // windowed retry at the game's 1024x768.
  void FindWidescreenMode(int32_t& width, int32_t& height, bool) override {
    width = 1280;
    height = 720;
  }
  std::vector<Device> devices;
  bool failWindowed = false;
};

class RestoringHandler : public TestHandler {
 public:
  explicit RestoringHandler(const std::vector<NoFullScreenGraphics::Device>* devices) : m_devices(devices) {}
  // Records how many devices had been tried at the moment of each restore, then marks the desktop
  // as unchanged, as a real restore would.
  bool RestoreDesktop() override {
    restoredAfter.push_back(m_devices->size());
    m_desktopChanged = 0;
    return true;
  }
  std::vector<size_t> restoredAfter;  // devices tried when the desktop was restored

 private:
  // Points into the graphics object's list, which must outlive this handler; the test declares g
  // before h for that reason.
  const std::vector<NoFullScreenGraphics::Device>* m_devices;
};

TEST_F(GameAppTest, FullScreenFailureFallsBackToAWindow) {
  std::vector<std::string> logged;
  util::Log::GetInstance().SetCallback([&](const char* t) { logged.emplace_back(t); });
  std::vector<std::pair<std::string, std::string>> boxes;  // caption, text
  win::SetMessageBoxHook([&](const std::string& t, const std::string& c) { boxes.emplace_back(c, t); });
  // With failWindowed false the windowed retry succeeds; with it true no device can be made at
  // all.
  for (bool failWindowed : {false, true}) {
    SCOPED_TRACE(failWindowed ? "no device at all" : "windowed retry");
    logged.clear();
    boxes.clear();
    NoFullScreenGraphics g;
    g.failWindowed = failWindowed;
    RestoringHandler h(&g.devices);
    TestApp app(&h, dir + "/test.log");
    g_pGameApp = &app;
    // A wide desktop whose resolution the program changed.
    h.m_width = h.m_gameWidth = 1024;
    h.m_height = h.m_gameHeight = 768;
    h.m_wideScreen = 1;
    h.m_desktopChanged = 1;
    app.m_fullScreen = 1;

    // StartGraphics succeeds exactly when the windowed retry succeeds.
    EXPECT_EQ(app.StartGraphics(), !failWindowed);
    // Exactly two attempts: full screen at the size FindWidescreenMode gave, then a window at the
    // game size of 1024x768.
    ASSERT_EQ(g.devices.size(), 2u);
    EXPECT_EQ(g.devices[0].width, 1280);
    EXPECT_EQ(g.devices[0].height, 720);
    EXPECT_TRUE(g.devices[0].fullScreen);
    EXPECT_EQ(g.devices[1].width, 1024);
    EXPECT_EQ(g.devices[1].height, 768);
    EXPECT_FALSE(g.devices[1].fullScreen);
    EXPECT_EQ(h.restoredAfter, std::vector<size_t>{1u});  // before the windowed retry
    EXPECT_EQ(app.m_fullScreen, 0);
    EXPECT_EQ(h.m_fullScreen, 0);
    EXPECT_EQ(h.m_width, 1024);
    EXPECT_EQ(h.m_height, 768);
    EXPECT_EQ(GetScreenOffsetX(), 0);
    EXPECT_EQ(GetScreenOffsetY(), 0);
    // Each of the two error lines must be logged exactly once per run, whatever the outcome.
    int unable = 0, forcing = 0;
    for (const std::string& l : logged) {
      unable += l.find("**** UNABLE TO START FULLSCREEN ****  [MSG_ERROR]") != std::string::npos;
      forcing += l.find("**** Forcing windowed mode ****  [MSG_ERROR]") != std::string::npos;
    }
    EXPECT_EQ(unable, 1);
    EXPECT_EQ(forcing, 1);
    // Only the total failure shows a box; a successful windowed fallback is only logged.
    if (failWindowed) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].first, "Unable to init DX8");
      EXPECT_EQ(boxes[0].second,
                "We had a problem initializing the window. It looks like we won't be able to start the game. ");
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
  win::SetMessageBoxHook(nullptr);
  util::Log::GetInstance().SetCallback(nullptr);
  g_pGameApp = nullptr;
}

TEST_F(GameAppTest, LoadingWhileInactiveCountsNothing) {
  TestHandler h;
  TestApp app(&h, dir + "/test.log");
  g_pGameApp = &app;
  // An inactive handler makes AdvanceLoading return false without adding the step to the total.
  h.m_active = 0;
  EXPECT_FALSE(app.AdvanceLoading(10));
  EXPECT_EQ(app.m_loadingTotal, 0);
}

// Loading steps come much faster than a display shows frames: a frame is drawn only once a
// refresh has passed since the last, while every step still counts.
TEST_F(GameAppTest, LoadingStepsDrawAFrameOnlyOnceADisplayRefreshHasPassed) {
  // Counts the Present calls that reach it; the test relies on loading frames being presented
  // through it.
  struct CountingGraphics : fakegfx::FakeGraphics {
    bool Present() override { return ++presents > 0; }
    int presents = 0;
  } gfx;
  TestHandler h;
  TestApp app(&h, dir + "/test.log");
  g_pGameApp = &app;
  h.m_active = 1;
  const auto period = DisplayRefreshPeriod();
  const auto start = std::chrono::steady_clock::now();
  // 200 steps of 1 come much faster than the display refreshes; every step must still count toward
  // the total.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(app.AdvanceLoading(1));
  const auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(app.m_loadingTotal, 200);
  EXPECT_GE(gfx.presents, 1);
  // Frames are capped by the refresh periods that have passed, plus one for the first: for
  // example, 25 ms of steps at a 16 ms period allows at most 2 presents.
  EXPECT_LE(gfx.presents, int(spent / period) + 1);
  const int before = gfx.presents;
  // Once a full period has passed since the last drawn frame, the next step is due and draws
  // exactly one frame.
  std::this_thread::sleep_for(period);
  EXPECT_TRUE(app.AdvanceLoading(1));
  EXPECT_EQ(gfx.presents, before + 1);
  EXPECT_EQ(app.m_loadingTotal, 201);
}

// The values MinimalApp returns for the slots an application can override.
TEST_F(GameAppTest, SlotDefaults) {
  TestHandler h;
  TestApp app(&h, dir + "/test.log");
  EXPECT_EQ(app.GetCheatName(), "my_pet_is_lazy");
  EXPECT_EQ(app.GetLanguageFilePath("german"), "localization/german.bin");
  EXPECT_EQ(app.GetDefaultLanguage(), "english");
  EXPECT_TRUE(app.SpareQuery());
  EXPECT_EQ(app.m_loadingMax, 1000);
  EXPECT_TRUE(app.IsCheating());  // no profile store yet
}

}  // namespace
