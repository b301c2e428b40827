// The real program on the demo data: a copy of data/ whose console script carries a test
// driver (tests/fixtures/e2e/driver.lua) that plays the menus with window events from a fresh
// save folder: the name entry that opens by itself, the duplicate-name message, the demo
// screens, settings and language, the intro story into the first room, the replay list, the
// credits, deleting the profile and the quit question of the window's close button. Checked
// afterwards: the log's start-up and shutdown sequence, the save file and the screenshots. The
// boot page is drawn by the engine's boot loader on a real offscreen device in this process
// (the boot pages play before any script runs) and compared the same way.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/boot_loader.h"
#include "graphics/dx8_graphics.h"
#include "support/offscreen_device.h"
#include "support/test_env.h"
#include "e2e/e2e_harness.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

TEST(DemoEndToEnd, StartsClicksThroughTheMenusAndSavesOnQuit) {
  if (!ProgramBuilt()) GTEST_SKIP() << kBuildFirst;
  const Played run = Play("e2e_demo", "e2e/driver.lua", {.bootPages = true});
  const fs::path& shots = run.shots;
  const std::string& log = run.log;
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(InOrder(log, {"SESSION STARTING", "Logfile created", "LUA Script loaded from config.ini",
                            "DX8 initialized ok!", "Input initializes", "Audio manager Init",
                            "LUA Script loaded from distro/distro.lua", "Loaded texture distro/splash.png",
                            "AVI : [512 x 384] Frames : 48", "Font manager initialized",
                            "LUA Script loaded from scripts/console.lua", "Console initialized",
                            "LUA Script loaded from scripts/swear.lua", "UI panel Loading loaded from file ui/loading.ui",
                            "ReloadGame", "ReloadGame", "LUA Script loaded from img/sprites.lua",
                            "LUA Script loaded from tripeaks/sprites.lua", "LUA Script loaded from effects/fireflies.p2d",
                            "Loading units : ", ", total units 1323", "UI panel ART_Menu loaded",
                            "UI panel minigames loaded", "UI panel vizudorezi loaded", "UI panel Settings loaded",
                            "Entering game state menu",
                            // A fresh save: the name entry opens by itself; the typed name becomes a profile.
                            "E2E: visible menu=false choose=false create=true", run.Saved("newprofile.bmp"),
                            "Profile created: Tester", "E2E: visible menu=true choose=false create=false",
                            "E2E: profile name=Tester", run.Saved("menu.bmp"), run.Saved("profiles.bmp"),
                            "E2E: duplicate message=A player of that name exists already.",
                            "E2E: duplicate closed by Return=true entry=true", "E2E: state=menu profiles=1",
                            run.Saved("burst.bmp"), "E2E: language list open=true",
                            run.Saved("dropdown.bmp"), "E2E: menu movies true true",
                            "E2E: play text=Neues Spiel language=german", "E2E: journal card moved=true",
                            run.Saved("journal.bmp"), "Entering game state story",
                            "E2E: story title=Eine st\xC3\xBCrmische Nacht text=Nach vielen Jahren steigst du, Tester, den",
                            run.Saved("story.bmp"), "E2E: story title=Das leere Haus",
                            "E2E: story title=Das dunkle Leuchtfeuer",
                            "E2E: story title=Ein kleines Licht text=Zwischen den Regalen",
                            "Ich helfe dir, Tester", "LUA Script loaded from rooms/bedroom.lua",
                            "Loaded texture rooms/bedroom/background.jpg", "Exiting game state story",
                            "Entering game state game",
                            "E2E: game entered room=true", run.Saved("room.bmp"),
                            "E2E: info bar=Kleiner Messingschl\xC3\xBCssel", "E2E: picked up=true",
                            run.Saved("hud.bmp"), "E2E: pause shown=true", "E2E: pause hidden=true state=game",
                            "Exiting game state game", "Entering game state menu", "Entering game state game",
                            "E2E: continued key taken=true", "Exiting game state game",
                            "Entering game state menu", "Entering game state minidemo",
                            "E2E: replay list empty=false first=Kochen", run.Saved("replay.bmp"),
                            "E2E: replay minigame shown=true instruction=true Schau in den Topf",
                            run.Saved("replay_cooking.bmp"), "E2E: replay list back=true",
                            "Exiting game state minidemo", "Entering game state menu",
                            "Entering game state credits",
                            "F\xC3\xBCr diese Demo vom Projekt geschrieben | Bilder | Mit Cairo von den eigenen Werkzeugen",
                            "Exiting game state credits", "Entering game state menu", "Profile deleted: Tester",
                            "E2E: state=menu profiles=0", "E2E: click YesWidget", "Server connection shutdown",
                            "Exiting game state menu", "Gameflow manager shutdown", "Font manager shutdown",
                            "Console shutdown", "UI shutdown", "Graphics shutdown"}));
  // The game's data: the item table is read while loading and the game's cursors load.
  EXPECT_NE(log.find("LUA Script loaded from infos/items.lua"), std::string::npos);
  EXPECT_EQ(log.find("Unable to load cursor"), std::string::npos);
  // Every file and widget the demo asks for is there: fonts, background scenes, menu links.
  EXPECT_EQ(log.find("Unable to load font file"), std::string::npos);
  EXPECT_EQ(log.find("Unable to load Background"), std::string::npos);
  EXPECT_EQ(log.find("Attempt to cache invalid part2d file"), std::string::npos);
  // The menu's scene figures come from the baked animations in the archive.
  EXPECT_EQ(log.find("Unable to load Animation"), std::string::npos);
  EXPECT_EQ(log.find("Unable to load biped data"), std::string::npos);
  EXPECT_NE(log.find("Loaded texture bganim/cat/head.png"), std::string::npos);
  EXPECT_EQ(log.find("No ui Widget"), std::string::npos);
  EXPECT_EQ(log.find("Can't create a movie Instance"), std::string::npos);
  EXPECT_EQ(log.find("Unable to load sound"), std::string::npos);
  // The picture story found its pages and their scenes, the credits their lines.
  EXPECT_EQ(log.find("Unable to load script file"), std::string::npos);
  EXPECT_EQ(log.find("cutscene object"), std::string::npos);
  EXPECT_EQ(log.find("Unable to load Credits"), std::string::npos);
  EXPECT_EQ(log.find("E2E: still running"), std::string::npos);
  EXPECT_EQ(log.find("Unable to find loader function"), std::string::npos);
  // Every picture the demo loads, the boot page among them, has power-of-two sides.
  EXPECT_EQ(log.find("Only pow2 textures"), std::string::npos);

  // The deleted profile is gone from the save file; the chosen language stays.
  const std::string save = testenv::ReadFile((run.save / "corvane_brask.rms").string());
  EXPECT_GE(save.size(), 285541u);
  EXPECT_EQ(save.find("Tester"), std::string::npos);
  EXPECT_NE(save.find("german"), std::string::npos);

  for (const char* shot : {"newprofile", "menu", "profiles", "dropdown", "replay"}) {
    SCOPED_TRACE(shot);
    const fs::path taken = shots / (std::string(shot) + ".bmp");
    ASSERT_TRUE(fs::exists(taken));
    EXPECT_TRUE(LooksLike(taken.string(), testenv::Fixture("e2e/" + std::string(shot) + "_expected.png")));
  }
  // The journal's graph has risen: its gold fill and curve stand on the graph's back panel (the
  // calendar's cells depend on the date, so the page is not compared as a whole).
  ASSERT_TRUE(fs::exists(shots / "journal.bmp"));
  EXPECT_GE(CountGold((shots / "journal.bmp").string(), {700, 110, 280, 330}), 2000);
  // Fireflies glow over the hills (the expected picture has none: they fly where they like)...
  const SDL_Rect none{0, 0, 0, 0};
  EXPECT_GE(CountBrighter((shots / "menu.bmp").string(), testenv::Fixture("e2e/menu_expected.png"),
                          {0, 460, 1024, 270}, none, 60),
            20);
  // The credits rise from behind the row of the time played and Back, never across it: between
  // the time and the button that row shows no letter, while the lines above it do.
  const std::string credits = (shots / "credits.bmp").string();
  ASSERT_TRUE(fs::exists(credits));
  const auto letters = [](int r, int g, int b) { return r > 170 && g > 170 && b > 170; };
  EXPECT_EQ(CountPixels(credits, {330, 676, 440, 92}, letters), 0);
  EXPECT_GT(CountPixels(credits, {200, 100, 624, 560}, letters), 200);
  // The story's first page (half size): the painted cliff in its frame, title and text.
  ASSERT_TRUE(fs::exists(shots / "story.bmp"));
  EXPECT_TRUE(LooksLike((shots / "story.bmp").string(), testenv::Fixture("e2e/story_expected.png")));
  // The key flew into the first slot of the inventory bar.
  ASSERT_TRUE(fs::exists(shots / "hud.bmp"));
  EXPECT_GE(CountGold((shots / "hud.bmp").string(), {146, 701, 52, 52}), 100);
  // ...and pressing a menu button bursts sparks off its outline (seen in one of two frames: on a
  // loaded machine one long frame carries them far).
  int sparks = 0;
  for (const char* shot : {"burst.bmp", "burst2.bmp"}) {
    ASSERT_TRUE(fs::exists(shots / shot));
    sparks = std::max(sparks, CountBrighter((shots / shot).string(), (shots / "menu.bmp").string(),
                                            {150, 80, 420, 440}, {384, 434, 256, 64}, 90));
  }
  EXPECT_GE(sparks, 20);
}

// Only the archive and the settings in the folder: the string table still loads (from the
// archive, once mounted), and a SIGTERM while the first boot page shows ends the program
// there, before the fonts are loaded.
TEST(DemoEndToEnd, RunsFromTheArchiveAloneAndEndsOnSigtermDuringTheBootPages) {
  const std::string program = kBinaryDir + "/ostrel";
  if (!fs::exists(program)) GTEST_SKIP() << "build the ostrel target first";
  ASSERT_TRUE(fs::exists(kDataDir + "/corvane.arc")) << "build the demo_data target first";
  const fs::path work = testenv::MakeTempDir("e2e_archive_alone");
  const fs::path data = work / "data";
  const fs::path home = work / "home";
  fs::create_directories(data);
  fs::create_directories(home);
  fs::copy_file(kDataDir + "/corvane.arc", data / "corvane.arc");
  fs::copy_file(kDataDir + "/config.ini", data / "config.ini");

  const fs::path logPath = home / kSaveFolder / "corvane_brask.log";
  const pid_t pid = StartProgram({program}, data, home, work / "ostrel.out");
  ASSERT_GT(pid, 0);
  // Waited for as long as the log grows.
  const bool shown = WaitForText(logPath, "Loaded texture distro/splash.png", 120);
  kill(pid, SIGTERM);
  const int code = WaitProgram(pid, 60);
  ASSERT_TRUE(shown);
  ASSERT_NE(code, -1) << "the program did not finish in time";
  EXPECT_EQ(code, 0);
  const std::string log = testenv::ReadFile(logPath.string());
  EXPECT_TRUE(InOrder(log, {"Loaded texture distro/splash.png", "Quit signal received", "Font manager initialized",
                            "Graphics shutdown"}));
  EXPECT_EQ(log.find("Unable to load Language file"), std::string::npos);
}

// Draws one boot page of the demo, held at full strength, on a real offscreen device and
// writes it as screenshot name + ".bmp" in the returned folder.
fs::path RenderBootPage(int32_t page, const std::string& name) {
  SDL_Window* window = testgfx::OpenWindow("boot");
  const fs::path work = testenv::MakeTempDir("e2e_" + name);
  EXPECT_TRUE(CopyData(work));
  const fs::path before = fs::current_path();
  fs::current_path(work);

  Dx8Graphics* g = testgfx::CreateDevice(window);
  if (g) {
    g->RegisterImageFormats();
    BootLoader loader(true);
    loader.Load("distro/distro.lua");
    EXPECT_EQ(loader.GetPageCount(), 2u);
    loader.GoToPage(page);
    loader.Step(1.5f);  // past the fade-in: held at full strength
    EXPECT_EQ(loader.GetCurrent(), page);
    EXPECT_FLOAT_EQ(loader.GetAlpha(), 1.0f);
    g->RequestScreenshot(name, false);
    loader.Render();
  }
  testgfx::DestroyDevice(g);
  testgfx::CloseWindow(window);
  fs::current_path(before);
  return work;
}

TEST(DemoEndToEnd, BootPageIsShownOnePicturePixelPerScreenPixel) {
  const fs::path work = RenderBootPage(0, "boot");
  ASSERT_TRUE(fs::exists(work / "boot.bmp"));
  EXPECT_TRUE(LooksLike((work / "boot.bmp").string(), testenv::Fixture("e2e/boot_expected.png")));
  // And the picture on screen is the boot page itself: the upper 768 rows of its power-of-two
  // canvas.
  const fs::path page = work / "splash_page.png";
  ASSERT_TRUE(Crop(kDataDir + "/distro/splash.png", {0, 0, 1024, 768}, page));
  EXPECT_TRUE(LooksLike((work / "boot.bmp").string(), page.string()));
}

TEST(DemoEndToEnd, BootClipStandsUprightAndFillsTheScreen) {
  const fs::path work = RenderBootPage(1, "video");
  SDL_Surface* video = LoadRgb((work / "video.bmp").string());
  ASSERT_NE(video, nullptr);
  auto channelSum = [video](int x, int y) {
    const auto* p = static_cast<const uint8_t*>(video->pixels) + size_t(y) * video->pitch + size_t(x) * 4;
    return int(p[0]) + int(p[1]) + int(p[2]);
  };
  // The moon stands in the clip's top left, over the dark sea (upside down it would lie in the
  // sea); night sky, sea and cliff reach every corner and the middle of the bottom edge.
  EXPECT_GT(channelSum(172, 140), 600);
  EXPECT_LT(channelSum(172, 628), 300);
  for (const auto& [x, y] : {std::pair{4, 4}, std::pair{1019, 4}, std::pair{4, 763}, std::pair{1019, 763},
                             std::pair{512, 765}})
    EXPECT_GT(channelSum(x, y), 40) << x << "," << y;
  SDL_FreeSurface(video);
}

}  // namespace
