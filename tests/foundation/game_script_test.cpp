// The engine's script globals called from Lua in the console's state, with a fake renderer,
// a window handler that records mode changes and a fake runner for the file dialogs.
#include "foundation/game_script.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <lua.hpp>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/game_application.h"
#include "foundation/game_rms.h"
#include "foundation/log.h"
#include "foundation/strman.h"
#include "foundation/window_handler_win32.h"
#include "graphics/bitmap_font.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "platform/window/file_dialog.h"
#include "support/fake_graphics.h"
#include "support/minimal_app.h"
#include "support/log_capture.h"
#include "support/test_env.h"
#include "ui/ui_manager.h"

namespace {

using testenv::LogCapture;

// A device font that only records how it was made.
class RecordingFont : public Font {
 public:
  // Stores the face and sizes in the base font's fields so the getters report them, and keeps the
  // charset apart in lastCharset. It counts each call in creates, so a test can tell whether a
  // font was made again. It always succeeds.
  bool Create(const std::string& face, int32_t width, int32_t height, int32_t weight, int32_t charset) override {
    m_face = face;
    m_width = width;
    m_height = height;
    m_weight = weight;
    lastCharset = charset;
    ++creates;
    return true;
  }
  // Nothing is drawn in these tests, so binding and drawing do nothing.
  void BindTexture() override {}
  void DrawTextW(std::u16string_view, const math::Vec2&, const math::Vec2&, uint32_t, uint32_t, int32_t) override {}
  // Stays -1 until Create runs.
  int32_t lastCharset = -1;
  int creates = 0;
};

// Graphics whose device fonts are all RecordingFonts, with read access to the screenshot name and
// half-size flag that the fake graphics records.
class FontGraphics : public fakegfx::FakeGraphics {
 public:
  // Each call makes a fresh RecordingFont carrying the requested name, so FontNamed can cast the
  // manager's fonts back to it.
  Font* CreateFont(const std::string& name) override {
    auto* f = new RecordingFont();
    f->SetName(name);
    return f;
  }
  // Tests clear screenshotName before a call, so an empty result here means no screenshot was
  // requested.
  const std::string& Screenshot() const { return screenshotName; }
  bool ScreenshotHalf() const { return screenshotHalfSize; }
};

// Records each mode change in calls, in order, and sets m_fullScreen as a real switch would, so
// IsFullscreenMode reads the new mode.
class TestHandler : public WindowHandlerWin32 {
 public:
  // This folder name puts the save folder at share/Halvex/scripttest under the XDG_DATA_HOME set
  // in SetUp, which SavePath and the screenshot tests expect.
  std::string GetSaveFolderName() override { return "scripttest"; }
  bool GoFullScreen(int32_t, int32_t) override {
    calls.push_back("full");
    m_fullScreen = 1;
    return true;
  }
  bool GoWindowed(int32_t, int32_t) override {
    calls.push_back("windowed");
    m_fullScreen = 0;
    return true;
  }
  // The desktop size is a field so a test can shrink it; 1024x768 makes WindowedMode refuse.
  bool GetSavedDesktopMode(int32_t& w, int32_t& h, int32_t& bits) override {
    w = desktopW;
    h = desktopH;
    bits = 32;
    return true;
  }
  std::vector<std::string>* log = nullptr;
  std::vector<std::string> calls;
  int32_t desktopW = 1280, desktopH = 1024;
};

// Counts frames and quits instead of running them, so ForceRedraw and HardQuitGame are checked by
// count.
class TestApp : public testapp::MinimalApp {
 public:
  TestApp(WindowHandler* handler, const std::string& logFile) : MinimalApp(handler, logFile, "scripttest.rms") {}
  bool RunFrame() override {
    ++frames;
    return true;
  }
  bool Quit() override {
    ++quits;
    return true;
  }
  int frames = 0;
  int quits = 0;
};

class GameScriptTest : public ::testing::Test {
 protected:
  // The order matters. The temp folder becomes the working folder so relative paths like scripts/
  // land inside it. XDG_DATA_HOME moves the save folder there too. The console script defines
  // CreatePrompt to store its first argument in PROMPTED, so a test can read a prompt the engine
  // raises.
  void SetUp() override {
    dir = testenv::MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    setenv("XDG_DATA_HOME", (dir + "/share").c_str(), 1);
    mkdir("scripts", 0755);
    mkdir("localization", 0755);
    testenv::WriteFile("scripts/console.lua", "function CreatePrompt(a, b) PROMPTED = a end\n");
    util::Log::GetInstance().SetDebuggerOutput(false);

    graphics = new FontGraphics();
    app = std::make_unique<TestApp>(&handler, dir + "/test.log");
    // Set before LoadConfig and the bindings; the screenshot test shows the globals need it to
    // find a save folder.
    g_pGameApp = app.get();
    app->LoadConfig("config.ini");
    // The application's script points at the fixture's gameScript, which the dialog tests also
    // call directly.
    app->m_pScript = &gameScript;
    ASSERT_TRUE(console::Console::GetInstance().Init("scripts/console.lua"));
    L = console::Console::GetInstance().GetLuaState();
    // Registered on the console's own state, so chunks run by Run see the engine globals beside
    // CreatePrompt.
    RegisterEngineLuaBindings(L);
    // Starts every test as "english"; the font and locale tests compare against it.
    g_currentLanguage = "english";
  }
  // Resets the dialog runner so no test's lambda outlives it. The default font is dropped before
  // the fonts are cleared, and the console is shut down before the application. m_pScript is
  // cleared first because it points at a fixture member. The working folder is restored last.
  void TearDown() override {
    win::SetDialogRunner(nullptr);
    FontManager::GetInstance().SetDefaultFont(nullptr);
    FontManager::GetInstance().Clear();
    console::Console::GetInstance().Shutdown();
    app->m_pScript = nullptr;
    app->Shutdown();
    app.reset();
    g_pGameApp = nullptr;
    ASSERT_EQ(chdir(old), 0);
  }

  // Runs a chunk; its first result as text ("nil", "true", ...), or "error: ..." .
  std::string Run(const std::string& chunk) {
    // A load or call failure leaves the message on the stack; it is read, then popped to keep the
    // stack balanced.
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
      std::string e = std::string("error: ") + lua_tostring(L, -1);
      lua_pop(L, 1);
      return e;
    }
    std::string out;
    // Booleans and nil are tested first because lua_tostring gives no text for them. A number
    // converts, so "return 2" gives "2". A table or function falls through to its type name.
    if (lua_isboolean(L, -1)) out = lua_toboolean(L, -1) ? "true" : "false";
    else if (lua_isnil(L, -1)) out = "nil";
    else if (const char* s = lua_tostring(L, -1)) out = s;
    else out = luaL_typename(L, -1);
    // Popping the single result keeps repeated Run calls from growing the stack.
    lua_pop(L, 1);
    return out;
  }
  // Null both for a missing name and for a font that is not a RecordingFont, such as a bitmap
  // font.
  RecordingFont* FontNamed(const std::string& name) {
    return dynamic_cast<RecordingFont*>(FontManager::GetInstance().Find(name));
  }
  std::string SavePath() const { return dir + "/share/Halvex/scripttest/scripttest.rms"; }

  std::string dir;
  // The working folder from before SetUp, restored in TearDown.
  char old[4096];
  FontGraphics* graphics = nullptr;  // deleted by the application's shutdown
  TestHandler handler;
  std::unique_ptr<TestApp> app;
  GameScript gameScript;
  lua_State* L = nullptr;
};

// Each name in the list must be bound as a Lua function; the remaining checks call a few of them
// and compare results.
TEST_F(GameScriptTest, TheWholeSurfaceIsRegistered) {
  for (const char* name : {"GetScript", "ConvertAnimations", "FormatCommaNumber", "ResetFonts", "SetLocale",
                           "ForceRedraw", "StartPlayTestSound", "ForceSave", "ReloadImages", "ToggleFilter",
                           "TakeScreenshot", "SetFontColorMask", "SetFontBorder", "ResizeFont", "CreateFont",
                           "IsFullscreenMode", "WindowedMode", "FullScreenMode", "HardQuitGame",
                           "LoadDefaultLanguage", "LoadLanguage", "GetLocalizedText", "GetRMS", "SearchDir",
                           "CreateArchive", "GetUIMan"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run(std::string("return type(") + name + ")"), "function");
  }
  EXPECT_EQ(Run("return type(GetScript().GetSaveFileEx)"), "function");
  // (3,4)+(1,1) is (4,5), so x is 4; the magnitude times zero adds nothing, yet proves the method
  // is callable.
  EXPECT_EQ(Run("local v = Vec2(3, 4) + Vec2(1, 1) return v.x + v:Magnitude() * 0"), "4");
  // Digits are grouped in threes from the right: 1234567 becomes 1,234,567, while 999 has no group
  // to split.
  EXPECT_EQ(Run("return FormatCommaNumber(1234567)"), "1,234,567");
  EXPECT_EQ(Run("return FormatCommaNumber(999)"), "999");
  // These take no arguments and raise no error.
  EXPECT_EQ(Run("StartPlayTestSound() ReloadImages() ConvertAnimations() return 1"), "1");
}

TEST_F(GameScriptTest, FileDialogsRunZenityWithAnArgumentVector) {
  std::vector<std::vector<std::string>> seen;
  std::string answer = "/home/player/levels/castle\n";
  int exitCode = 0;
  // The lambda captures by reference, so changing answer or exitCode between calls changes the
  // next dialog's result, and seen keeps every argument vector.
  win::SetDialogRunner([&](const std::vector<std::string>& argv) {
    seen.push_back(argv);
    win::ProcessResult r;
    r.started = true;
    r.exitCode = exitCode;
    r.output = answer;
    return r;
  });

  // Empty texts: "Save Level" in "." with the extension "Title", added to a bare name.
  EXPECT_EQ(Run("return GetScript():GetSaveFile('', '')"), "/home/player/levels/castle.Title");
  ASSERT_EQ(seen.size(), 1u);
  // Each argument is its own string, so the space in "Save Level" needs no quoting.
  const std::vector<std::string> expected = {"zenity",
                                             "--file-selection",
                                             "--title=Save Level",
                                             "--filename=./",
                                             "--save",
                                             "--confirm-overwrite",
                                             "--file-filter=All Files (*.*) | *"};
  EXPECT_EQ(seen[0], expected);

  // Quotes and a semicolon come back verbatim because no shell parses the vector.
  answer = "/tmp/a b'; rm -rf x.lua\n";  // whatever the path holds is only text
  EXPECT_EQ(Run("return GetScript():GetOpenFileEx('lua', 'Pick a level', 'levels', 'unused')"),
            "/tmp/a b'; rm -rf x.lua");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1][2], "--title=Pick a level");
  EXPECT_EQ(seen[1][3], "--filename=levels/");
  // An open dialog passes five arguments, without --save and --confirm-overwrite.
  EXPECT_EQ(seen[1].size(), 5u);  // no --save for opening

  exitCode = 1;  // cancelled
  // A non-zero exit gives an empty answer even though output still holds a path.
  EXPECT_EQ(Run("return GetScript():GetOpenFile('', '')"), "");
  EXPECT_EQ(seen[2][2], "--title=Load Level");

  // Texts longer than the buffers are cut, never overflowing them.
  exitCode = 0;
  // A 300-character title and folder are each cut to 255 characters, and the folder still gets its
  // "/".
  Run("GetScript():GetSaveFileEx(string.rep('e', 40), string.rep('t', 300), string.rep('d', 300), '')");
  EXPECT_EQ(seen[3][2], "--title=" + std::string(255, 't'));
  EXPECT_EQ(seen[3][3], "--filename=" + std::string(255, 'd') + "/");
  EXPECT_EQ(Run("return GetScript():GetSaveFileEx(string.rep('e', 40), '', '', '')"),
            "/tmp/a b'; rm -rf x.lua");  // has an extension already

  // A path longer than the file buffer is no answer.
  answer = "/" + std::string(300, 'p') + "\n";
  EXPECT_EQ(Run("return GetScript():GetOpenFile('', '')"), "");
}

// With both display variables unset, the dialog is refused before any runner is asked.
TEST_F(GameScriptTest, DialogsWithoutADisplayOrWithoutZenityAreCancelled) {
  LogCapture log;
  const char* display = getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_EQ(gameScript.GetOpenFile("", ""), "");
  EXPECT_TRUE(log.Has("No display for the file dialog"));
  // Only DISPLAY is put back, and only if it was set.
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);

  // A default ProcessResult counts as a program that did not start.
  win::SetDialogRunner([](const std::vector<std::string>&) { return win::ProcessResult(); });
  EXPECT_EQ(gameScript.GetSaveFile("", ""), "");
  EXPECT_TRUE(log.Has("The file dialog could not be shown"));

  // The real runner reports a program that does not exist.
  EXPECT_FALSE(win::RunProgram({"/nonexistent/zenity-of-nowhere"}).started);
  // Arguments reach the program unchanged: $HOME is not expanded, and "a b" stays one argument,
  // which echo joins with spaces.
  win::ProcessResult echo = win::RunProgram({"echo", "--title=a b", "$HOME"});
  EXPECT_TRUE(echo.started);
  EXPECT_EQ(echo.output, "--title=a b $HOME\n");
}

// A full-screen game switches to windowed for the dialog and back afterwards, even when the dialog
// is cancelled.
TEST_F(GameScriptTest, DialogInFullScreenUsesAWindowAndGoesBack) {
  handler.m_fullScreen = 1;
  win::SetDialogRunner([&](const std::vector<std::string>&) {
    handler.calls.push_back("dialog");
    win::ProcessResult r;
    r.started = true;
    r.exitCode = 1;
    return r;
  });
  EXPECT_EQ(gameScript.GetOpenFile("", ""), "");
  const std::vector<std::string> expected = {"windowed", "dialog", "full"};
  EXPECT_EQ(handler.calls, expected);
  EXPECT_EQ(Run("return IsFullscreenMode()"), "true");
}

TEST_F(GameScriptTest, ScreenModesFollowTheDesktopSize) {
  handler.m_fullScreen = 1;
  // The setting follows each successful mode change in both directions.
  app->GetRMS()->SetUseFullscreenEnabled(true);
  EXPECT_EQ(Run("return WindowedMode()"), "true");
  EXPECT_FALSE(app->GetRMS()->IsUseFullscreenEnabled());
  EXPECT_EQ(Run("return IsFullscreenMode()"), "false");

  EXPECT_EQ(Run("return FullScreenMode()"), "true");
  EXPECT_TRUE(app->GetRMS()->IsUseFullscreenEnabled());
  EXPECT_EQ(Run("return IsFullscreenMode()"), "true");

  // A desktop no larger than the game: refused, with the prompt through the console.
  handler.desktopW = 1024;
  handler.desktopH = 768;
  // Cleared so the next check proves the refused switch never reached the handler.
  handler.calls.clear();
  EXPECT_EQ(Run("return WindowedMode()"), "false");
  EXPECT_TRUE(handler.calls.empty());
  EXPECT_EQ(Run("return PROMPTED"), "RESOLUTION_TOO_SMALL_TXT");
  EXPECT_TRUE(app->GetRMS()->IsUseFullscreenEnabled());
}

TEST_F(GameScriptTest, SavingRedrawFilterScreenshotAndHardQuit) {
  // The save file exists from the load in SetUp; removing it proves ForceSave writes it again.
  ASSERT_EQ(unlink(SavePath().c_str()), 0);  // made by the first load
  Run("ForceSave()");
  EXPECT_EQ(access(SavePath().c_str(), F_OK), 0);

  // Each ForceRedraw runs exactly one frame.
  Run("ForceRedraw() ForceRedraw()");
  EXPECT_EQ(app->frames, 2);

  const bool linear = graphics->IsLinearFiltering();
  Run("ToggleFilter()");
  EXPECT_EQ(graphics->IsLinearFiltering(), !linear);

  // A screenshot is written in the save folder's screenshots, its folders made.
  Run("TakeScreenshot('shots/menu', true)");
  const std::string shots = dir + "/share/Halvex/scripttest/screenshots/";
  EXPECT_EQ(graphics->Screenshot(), shots + "shots/menu");
  EXPECT_TRUE(graphics->ScreenshotHalf());
  EXPECT_TRUE(std::filesystem::is_directory(shots + "shots"));

  // HardQuitGame saves, leaves full screen and quits once.
  ASSERT_EQ(unlink(SavePath().c_str()), 0);
  handler.m_fullScreen = 1;
  Run("HardQuitGame()");
  EXPECT_EQ(access(SavePath().c_str(), F_OK), 0);
  EXPECT_EQ(handler.calls, std::vector<std::string>{"windowed"});
  EXPECT_EQ(app->quits, 1);
}

// A screenshot's name from a script stays inside the save folder: a name that would leave it (an
// absolute path, "..", a backslash or a drive letter, which the disk lookup would honour) or a
// link on the way out is refused with a log line, nothing requested and no folder made outside.
TEST_F(GameScriptTest, ScreenshotNamesStayInsideTheSaveFolder) {
  namespace fs = std::filesystem;
  const std::string save = dir + "/share/Halvex/scripttest/";
  const std::string outside = dir + "/outside";
  fs::create_directories(outside + "/deep");
  // One name to try, the reason expected in the log, and an optional link to set up first.
  struct Case {
    const char* name;
    const char* refused;  // the reason logged, or null when the name is taken
    const char* link;     // a link made first, in the save folder's screenshots, to the outside
  };
  const Case cases[] = {
      {"shot_001", nullptr, nullptr},
      {"menu/shot_###", nullptr, nullptr},
      {"./plain", nullptr, nullptr},
      {"../../../../../escape_probe", "a \"..\" component", nullptr},
      {"deep/../../x", "a \"..\" component", nullptr},
      {"/tmp/absolute", "an absolute path", nullptr},
      {"..\\..\\escape", "a backslash", nullptr},
      {"C:/escape", "a drive letter", nullptr},
      {"c:escape", "a drive letter", nullptr},
      {"", "no name", nullptr},
      {"out/x", "is a link", "out"},
      {"x", "is a link", ""},
  };
  // Each case starts without a screenshots folder, so no earlier folder or link carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("name ") + c.name);
    fs::remove_all(save + "screenshots");
    // A non-empty link is made inside screenshots; an empty one makes screenshots itself a link to
    // the outside.
    if (c.link && *c.link) {
      fs::create_directories(save + "screenshots");
      fs::create_directory_symlink(outside, save + "screenshots/" + c.link);
    } else if (c.link) {
      fs::create_directory_symlink(outside, save + "screenshots");
    }
    graphics->screenshotName.clear();
    LogCapture log;
    // The [==[ ]==] long bracket passes backslashes and quotes to Lua unchanged.
    EXPECT_EQ(Run("TakeScreenshot([==[" + std::string(c.name) + "]==], false)"), "nil");
    if (!c.refused) {
      EXPECT_EQ(graphics->Screenshot(), save + "screenshots/" + c.name);
      EXPECT_FALSE(log.Has("refused")) << log.All();
    } else {
      EXPECT_EQ(graphics->Screenshot(), "");
      // The reason must be logged exactly once per refused name.
      EXPECT_EQ(log.Count(c.refused), 1) << log.All();
    }
    // Nothing was made outside the save folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(dir + "/share/escape_probe.bmp") || fs::exists(dir + "/escape"));
  }

  // Without an application there is no save folder: nothing is asked for, not even in the
  // working folder.
  g_pGameApp = nullptr;
  // Cleared so an empty name afterwards means no screenshot was requested.
  graphics->screenshotName.clear();
  LogCapture log;
  Run("TakeScreenshot('orphan', false)");
  // Restored at once so TearDown shuts the application down.
  g_pGameApp = app.get();
  EXPECT_EQ(graphics->Screenshot(), "");
  EXPECT_TRUE(log.Has("The screenshot orphan is not taken: there is no save folder")) << log.All();
}

TEST_F(GameScriptTest, LanguagesLoadByNameOrPath) {
  testenv::WriteFile("localization/german.bin", testenv::LanguageFile({{u"HELLO", u"Hallo"}}));
  mkdir("data", 0755);
  testenv::WriteFile("data/x.bin", testenv::LanguageFile({{u"HELLO", u"Salut"}}));

  // A bare name is looked up as localization/<name>.bin, and a name with a folder is read as a
  // path.
  EXPECT_EQ(Run("return LoadLanguage('german')"), "true");
  EXPECT_EQ(lang::StrMan::GetInstance().GetString("HELLO"), u"Hallo");
  // Scripts read a key's text in the loaded language; a key without one reads as itself.
  EXPECT_EQ(Run("return GetLocalizedText('HELLO')"), "Hallo");
  // A key with no text in the loaded language reads as the key itself.
  EXPECT_EQ(Run("return GetLocalizedText('NO_SUCH_KEY')"), "NO_SUCH_KEY");
  EXPECT_EQ(Run("return LoadLanguage('data/x.bin')"), "true");
  EXPECT_EQ(lang::StrMan::GetInstance().GetString("HELLO"), u"Salut");
  // The dot makes "en.us" a path; with no such file the load fails.
  EXPECT_EQ(Run("return LoadLanguage('en.us')"), "false");  // a path, and no such file

  LogCapture log;
  EXPECT_EQ(Run("return LoadLanguage('klingon')"), "false");
  EXPECT_TRUE(log.Has("Unknown language klingon"));

  // The default language's name is returned.
  EXPECT_EQ(Run("return LoadDefaultLanguage()"), "english");
}

// g_currentLanguage takes any name, but the interface changes only for a known language; "English"
// with a capital is accepted.
TEST_F(GameScriptTest, SetLocaleLetsOnlyKnownLanguagesIntoTheInterface) {
  Run("SetLocale('german')");
  EXPECT_EQ(g_currentLanguage, "german");
  EXPECT_EQ(ui::GetUIMan().GetLanguage(), "german");
  LogCapture log;
  Run("SetLocale('../pics')");
  EXPECT_EQ(g_currentLanguage, "../pics");
  EXPECT_EQ(ui::GetUIMan().GetLanguage(), "german");
  EXPECT_TRUE(log.Has("Unknown language ../pics"));
  Run("SetLocale('English')");
  EXPECT_EQ(ui::GetUIMan().GetLanguage(), "English");
}

// default and english share the name "Small". taiwanese maps to chinese, a and b form a MapTo
// chain, and the bitmap entry sets device keys that should be ignored.
constexpr const char* kFonts = R"(
FONTS = {
  default = { { Name = "Small", Face = "Serif", Width = 6, Height = 12, Weight = 400,
                Border = true, Color = { 1, 0, 0, 0.5 } } },
  english = { { Name = "Small", Face = "Sans" }, { Name = "Title", Face = "Sans", Height = 40 } },
  chinese = { { Name = "Big", Face = "Han", Height = 30 } },
  taiwanese = { MapTo = "chinese" },
  a = { MapTo = "b" },
  b = { MapTo = "c", { Name = "FromB", Face = "B" } },
  c = { { Name = "FromC", Face = "C" } },
  bitmap = { { Name = "Bm", Bitmap = "fonts/bm.lua", Face = "Z", Width = 3, Color = { 0, 0, 0, 0 } } },
}
)";

// An empty language picks the default entry.
TEST_F(GameScriptTest, ResetFontsBuildsTheFontsOfALanguage) {
  testenv::WriteFile(dir + "/fonts.lua", kFonts);
  Run("ResetFonts('fonts.lua', '')");
  RecordingFont* small = FontNamed("Small");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetFace(), "Serif");
  EXPECT_EQ(small->GetWidth(), 6);
  EXPECT_EQ(small->GetHeight(), 12);
  EXPECT_EQ(small->GetWeight(), 400);
  EXPECT_EQ(small->lastCharset, 1);
  EXPECT_TRUE(small->GetBorder());
  EXPECT_FLOAT_EQ(small->GetColourMask()[0], 1.0f);
  EXPECT_FLOAT_EQ(small->GetColourMask()[1], 0.0f);
  EXPECT_FLOAT_EQ(small->GetColourMask()[3], 0.5f);
  // The empty language itself is stored, not "default".
  EXPECT_EQ(g_currentLanguage, "");  // the language as given, not "default"
  EXPECT_EQ(FontManager::GetInstance().GetDefaultFont(), nullptr);

  // Another language replaces the font of the same name with the table's defaults.
  Run("ResetFonts('fonts.lua', 'english')");
  small = FontNamed("Small");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->GetFace(), "Sans");
  EXPECT_EQ(small->GetHeight(), 20);
  EXPECT_EQ(small->GetWeight(), 500);
  EXPECT_FALSE(small->GetBorder());
  EXPECT_FLOAT_EQ(small->GetColourMask()[1], 1.0f);
  ASSERT_NE(FontNamed("Title"), nullptr);

  // "taiwanese" maps to the chinese entry and makes it with its own character set.
  Run("ResetFonts('fonts.lua', 'taiwanese')");
  ASSERT_NE(FontNamed("Big"), nullptr);
  EXPECT_EQ(FontNamed("Big")->lastCharset, 134);
  EXPECT_EQ(FontNamed("Big")->GetLineGap(), 2);
  EXPECT_EQ(g_currentLanguage, "taiwanese");

  // Only one MapTo step is taken.
  Run("ResetFonts('fonts.lua', 'a')");
  EXPECT_NE(FontNamed("FromB"), nullptr);
  EXPECT_EQ(FontManager::GetInstance().Find("FromC"), nullptr);

  // A bitmap entry ignores the device-font keys.
  Run("ResetFonts('fonts.lua', 'bitmap')");
  Font* bm = FontManager::GetInstance().Find("Bm");
  ASSERT_NE(bm, nullptr);
  EXPECT_NE(dynamic_cast<BitmapFont*>(bm), nullptr);
  EXPECT_FLOAT_EQ(bm->GetColourMask()[0], 1.0f);
}

// Each failure must leave both the fonts and g_currentLanguage as they were.
TEST_F(GameScriptTest, ResetFontsFailuresChangeNothing) {
  testenv::WriteFile(dir + "/fonts.lua", kFonts);
  testenv::WriteFile(dir + "/nofonts.lua", "FONTS = 3\n");
  Run("ResetFonts('fonts.lua', 'chinese')");
  Font* big = FontManager::GetInstance().Find("Big");
  ASSERT_NE(big, nullptr);
  // Set after the successful load so any change by a failing call shows.
  g_currentLanguage = "german";

  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"ResetFonts('missing.lua', 'english')", "Unable to load font data missing.lua!"},
      {"ResetFonts('nofonts.lua', 'english')", "Unable to load font data nofonts.lua. No active FONTS object!"},
      {"ResetFonts('fonts.lua', 'swedish')", "Unable to load font data fonts.lua. No active language swedish!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture log;
    Run(c.line);
    EXPECT_TRUE(log.Has(c.message));
    // The same pointer means the fonts were never cleared.
    EXPECT_EQ(FontManager::GetInstance().Find("Big"), big);
    EXPECT_EQ(g_currentLanguage, "german");
  }
}

// The charset and line gap follow the current locale: Korean gives 129 and 2, and english gives 1
// and 0.
TEST_F(GameScriptTest, FontFunctionsByName) {
  Run("SetLocale('Korean')");
  Run("ResizeFont('K', 'Face', 8, 16, 700)");
  ASSERT_NE(FontNamed("K"), nullptr);
  EXPECT_EQ(FontNamed("K")->lastCharset, 129);
  EXPECT_EQ(FontNamed("K")->GetLineGap(), 2);
  Run("SetLocale('english')");
  Run("ResizeFont('K', 'Other', 9, 18, 400)");  // an existing font is made again
  EXPECT_EQ(FontNamed("K")->GetFace(), "Other");
  EXPECT_EQ(FontNamed("K")->lastCharset, 1);
  EXPECT_EQ(FontNamed("K")->GetLineGap(), 0);

  // Without a weight argument CreateFont uses 700, and the font gets charset 0.
  Run("CreateFont('C', 'Sans', 10, 20)");
  ASSERT_NE(FontNamed("C"), nullptr);
  EXPECT_EQ(FontNamed("C")->GetWeight(), 700);
  EXPECT_EQ(FontNamed("C")->lastCharset, 0);
  // An existing name is kept, and creates stays at 1.
  Run("CreateFont('C', 'Serif', 30, 60)");  // exists: unchanged
  EXPECT_EQ(FontNamed("C")->GetFace(), "Sans");
  EXPECT_EQ(FontNamed("C")->creates, 1);

  Run("SetFontColorMask('C', Vec4(0.25, 0.5, 0.75, 1)) SetFontBorder('C', true)");
  EXPECT_FLOAT_EQ(FontNamed("C")->GetColourMask()[2], 0.75f);
  EXPECT_TRUE(FontNamed("C")->GetBorder());
  // Unknown font names are ignored without error, so the chunk reaches its return.
  EXPECT_EQ(Run("SetFontColorMask('nobody', Vec4()) SetFontBorder('nobody', true) return 1"), "1");
}

}  // namespace
