// Flash movies (FlashMovie and the Flash widget) and the AVI movie widget on a recording
// renderer: looping, pausing, completion, the refused rectangle, fscommands, device resets,
// saving and cloning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../tools/avi_writer.h"
#include "../../tools/swf_writer.h"
#include "foundation/mouse_manager.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "graphics/avi.h"
#include "graphics/flash_movie.h"
#include "platform/flash/gameswf.h"
#include "support/test_env.h"
#include "ui/ui_flashwidget.h"
#include "ui/ui_moviewidget.h"
#include "ui_kinds_support.h"

namespace {

using math::Vec2;
using uitest::Do;
using uitest::LogCapture;

// A clip that decodes through the video layer but keeps no texture.
class TestAVI : public AVI {
 public:
  // Counts every Bind and reports success without a texture, so a test can check how many times
  // drawing the movie widget bound its clip.
  bool Bind(uint32_t) override {
    ++binds;
    return true;
  }
  // The three texture hooks do nothing and report success, so a clip can load and step through
  // frames with no device texture behind it.
  void InitTexture() override {}
  bool CreateTexture() override { return true; }
  bool ReleaseTexture() override { return true; }
  int binds = 0;
};

// Counts each reset of the default render states and each clip opened and closed. OpenAVI hands
// out a TestAVI loaded from the given name and CloseAVI deletes it, so g.opened == g.closed shows
// that every widget gave its clip back.
class RecordingGraphics : public fakegfx::FakeGraphics {
 public:
  void SetDefaultRenderStates() override { ++defaultStates; }
  AVI* OpenAVI(const std::string& name) override {
    ++opened;
    auto* clip = new TestAVI();
    clip->Load(name);
    return clip;
  }
  void CloseAVI(AVI* clip) override {
    ++closed;
    delete clip;
  }
  int defaultStates = 0, opened = 0, closed = 0;
};

// What the kit asks the render handler to do.
struct RecordingHandler : gameswf::render_handler {
  // Each begin_display, draw_triangles and end_display call is appended as text in call order;
  // tests compare the first entry or count the "draw" entries.
  std::vector<std::string> calls;
  // Hands back the same nonzero handle for every request; nothing is uploaded.
  uint32_t create_texture(int32_t, int32_t, const uint32_t*) override { return 1; }
  void delete_texture(uint32_t) override {}
  // Records the viewport in pixels plus the background alpha, e.g. "begin 256 192 512 384 alpha 0"
  // for a quarter-screen offset on 1024 x 768.
  void begin_display(gameswf::Rgba background, int32_t x, int32_t y, int32_t w, int32_t h) override {
    calls.push_back("begin " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                    std::to_string(h) + " alpha " + std::to_string(background.a));
  }
  void end_display() override { calls.push_back("end"); }
  void draw_triangles(const gameswf::Vertex*, int32_t, uint32_t, bool, bool) override { calls.push_back("draw"); }
  void begin_submit_mask() override {}
  void end_submit_mask() override {}
  void begin_remove_mask() override {}
  void end_remove_mask() override {}
};

// Writes the bytes as a binary file and returns the path, so the call can be nested in the suite
// setup.
std::string Write(const std::string& path, const swfwriter::Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// Three frames at 10 per second; frame 1 sends the fscommand "done" "yes".
swfwriter::Bytes ThreeFrames() {
  using namespace swfwriter;
  // At 10 frames per second, each Update of 0.1 s in the tests moves the movie on by exactly one
  // frame.
  Movie m(100, 100, 10);
  Shape s;
  s.Rect(0, 0, 1000, 1000, s.Solid({255, 0, 0}));
  // The shape is placed on frame 0, so every rendered frame has triangles to send to
  // draw_triangles.
  m.Place(Place::New(1, m.DefineShape(s)));
  m.ShowFrame();
  // The action belongs to frame 1 because one ShowFrame comes before it, so the first 0.1 s update
  // is what sends the fscommand.
  m.Do(Actions().FsCommand("done", "yes"));
  m.ShowFrame();
  m.ShowFrame();
  return m.Finish(false);
}

// Every pixel of every frame gets the same colour; the position and frame arguments are ignored.
uint32_t ClipPixel(int, int, int) { return 0xFF336699u; }

class MediaWidgets : public ::testing::Test {
 protected:
  // Runs once for the suite: both media files are written into one temporary folder. SetUp then
  // changes into that folder so the plain names "three.swf" and "clip.avi" resolve.
  static void SetUpTestSuite() {
    s_dir = testenv::MakeTempDir("media_widgets");
    Write(s_dir + "/three.swf", ThreeFrames());
    std::string error;
    // On failure, error is filled in and shown with the failed assertion.
    ASSERT_TRUE(aviwriter::WriteAvi(s_dir + "/clip.avi", 16, 16, 4, 10, 1, aviwriter::Codec::Raw, ClipPixel, &error))
        << error;
  }
  // The order matters: the folder change comes first so relative names resolve, the Lua state and
  // Flash are set up next, and the recording handler is installed last. From then on every movie
  // render in the test reaches handler.
  void SetUp() override {
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    uitest::Lua();
    ui::GetUIMan().SetFlashEnabled(true);
    ui::GetUIMan().InitFlash();
    gameswf::set_render_handler(&handler);
  }
  // handler is a fixture member destroyed after each test, so the global render handler is cleared
  // rather than left pointing at it.
  void TearDown() override { gameswf::set_render_handler(nullptr); }

  // Wraps the widget's SaveExtra output in a table T inside saved.lua and returns the file text.
  // Tests either search that text or reload it from its first '{'.
  static std::string Saved(ui::UIWidget& w) {
    const std::string path = s_dir + "/saved.lua";
    WriteLua writer;
    EXPECT_TRUE(writer.Open(path));
    writer.BeginTable("T");
    w.SaveExtra(writer);
    writer.EndTable(false);
    writer.Close();
    return testenv::ReadFile(path);
  }

  RecordingGraphics g;
  RecordingHandler handler;
  static std::string s_dir;
};

std::string MediaWidgets::s_dir;

// Runs "T = body" in a fresh Lua state and keeps T as a LuaObject. The destructor drops t before
// closing the state, so the reference is released while its state still exists.
struct Table {
  explicit Table(const std::string& body) : L(script::CreateLuaState()) {
    luaL_dostring(L, ("T = " + body).c_str());
    t = script::GetGlobal(L, "T");
  }
  ~Table() {
    t = script::LuaObject();
    script::CloseLuaState(L);
  }
  lua_State* L;
  script::LuaObject t;
};

// ---------------------------------------------------------------- FlashMovie

TEST_F(MediaWidgets, FlashMovieRefusesARectangleOutsideTheScreen) {
  FlashMovie movie;
  ASSERT_TRUE(movie.CreateMovieInstance("three.swf"));
  // The rectangle runs to x = 0.5 + 0.6 = 1.1, past the screen edge, so nothing reaches the
  // handler and the render states are not reset either.
  movie.Render(Vec2(0.5f, 0.5f), Vec2(0.6f, 0.2f));
  EXPECT_TRUE(handler.calls.empty());
  EXPECT_EQ(g.defaultStates, 0);
  // The accepted rectangle is converted to pixels on 1024 x 768: 0.25 * 1024 = 256, 0.25 * 768 =
  // 192, 0.5 * 1024 = 512 and 0.5 * 768 = 384.
  movie.Render(Vec2(0.25f, 0.25f), Vec2(0.5f, 0.5f));
  ASSERT_FALSE(handler.calls.empty());
  EXPECT_EQ(handler.calls.front(), "begin 256 192 512 384 alpha 0");
  EXPECT_EQ(g.defaultStates, 1);
}

TEST_F(MediaWidgets, FlashMovieCompletionIsCalledAtEveryUpdateOnTheLastFrame) {
  // A captureless lambda is needed to pass a plain callback, so the counter is static and reset at
  // the start of the test.
  static int completions = 0;
  completions = 0;
  FlashMovie movie;
  ASSERT_TRUE(movie.CreateMovieInstance("three.swf"));
  // The user value 1 is added on each call, so completions counts the callbacks.
  movie.SetCompletionCallback([](FlashMovie*, uint32_t user) { completions += int(user); }, 1);
  movie.SetLooping(false);
  // Frame 0 to frame 1: not the last frame yet, so no callback.
  movie.Update(0.1f);
  EXPECT_EQ(completions, 0);
  movie.Update(0.1f);
  EXPECT_EQ(movie.GetRoot()->get_current_frame(), 2u);
  EXPECT_EQ(completions, 1);
  // Without looping, the movie stays on frame 2 and every further update reports completion again,
  // giving 3 after two more updates.
  movie.Update(0.1f);
  movie.Update(0.1f);
  EXPECT_EQ(completions, 3);
  EXPECT_EQ(movie.GetRoot()->get_current_frame(), 2u);
  movie.SetLooping(true);
  // With looping switched back on, this update still reports completion and then wraps to frame 0.
  movie.Update(0.1f);
  EXPECT_EQ(completions, 4);
  EXPECT_EQ(movie.GetRoot()->get_current_frame(), 0u);
}

TEST_F(MediaWidgets, FlashMoviePausedNeitherAdvancesNorTakesTheMouseButStillDraws) {
  FlashMovie movie;
  ASSERT_TRUE(movie.CreateMovieInstance("three.swf"));
  input::MouseManager& mouse = input::MouseManager::GetInstance();
  // The pointer sits at (0.5, 0.25) with the right button held while the movie is paused.
  mouse.Move(Vec2(0.5f, 0.25f));
  mouse.ButtonDown(input::MOUSE_RIGHT);
  movie.SetPaused(true);
  movie.Update(0.25f);
  EXPECT_EQ(movie.GetRoot()->get_current_frame(), 0u);
  int32_t x = -1, y = -1, buttons = -1;
  // While paused the movie is given no mouse state at all, so it still reads 0, 0, 0.
  movie.GetRoot()->get_mouse_state(x, y, buttons);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(buttons, 0);
  movie.Render(Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f));
  EXPECT_EQ(std::count(handler.calls.begin(), handler.calls.end(), "draw"), 1);
  movie.SetPaused(false);
  // Once unpaused, one 0.1 s step reaches frame 1 and passes the pointer in pixels: 0.5 * 1024 =
  // 512 and 0.25 * 768 = 192, with the held right button reported as 1.
  movie.Update(0.1f);
  EXPECT_EQ(movie.GetRoot()->get_current_frame(), 1u);
  movie.GetRoot()->get_mouse_state(x, y, buttons);
  // The mouse manager is a shared singleton, so the button is released and the pointer moved back
  // for later tests.
  mouse.ButtonUp(input::MOUSE_RIGHT);
  mouse.Move(Vec2(0.0f, 0.0f));
  EXPECT_EQ(x, 512);
  EXPECT_EQ(y, 192);
  EXPECT_EQ(buttons, 1);
}

TEST_F(MediaWidgets, AnFsCommandOnlyWritesThreeLogLines) {
  FlashMovie movie;
  ASSERT_TRUE(movie.CreateMovieInstance("three.swf"));
  LogCapture log;
  // This 0.1 s step reaches frame 1, whose action sends the fscommand that produces the three log
  // lines.
  movie.Update(0.1f);
  EXPECT_TRUE(log.Has("fs_callback: '"));
  EXPECT_TRUE(log.Has("   Command  : done"));
  EXPECT_TRUE(log.Has("   Argument : yes"));
}

TEST_F(MediaWidgets, AMovieThatCannotLoadLogsAndStaysEmpty) {
  LogCapture log;
  FlashMovie movie;
  EXPECT_FALSE(movie.CreateMovieInstance("missing.swf"));
  EXPECT_TRUE(log.Has("Can't create a movie Instance from flash file missing.swf"));
  // A movie that failed to load accepts Update and Render without touching the handler.
  movie.Update(0.1f);
  movie.Render(Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f));
  EXPECT_TRUE(handler.calls.empty());
  EXPECT_EQ(g.defaultStates, 1);  // the states are restored all the same
}

// ---------------------------------------------------------------- Flash widget

TEST_F(MediaWidgets, FlashPanelLoopsOnlyWhenTold) {
  // A Flash panel loops only when its table says Looping = true; with no key it does not loop.
  struct Case {
    const char* table;
    bool looping;
  } cases[] = {{"{FlashMovie = 'three.swf'}", false}, {"{FlashMovie = 'three.swf', Looping = true}", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    Table t(c.table);
    ui::UIFlashWidget w(nullptr, "flash");
    EXPECT_TRUE(w.Load(t.t));
    EXPECT_EQ(w.IsLooping(), c.looping);
    EXPECT_EQ(w.GetKind(), ui::KIND_FLASH);
  }
}

TEST_F(MediaWidgets, FlashWidgetWithoutMovieIgnoresSettersAndAnswersFalse) {
  ui::UIFlashWidget w(nullptr, "flash");
  // With no movie loaded, both setters are ignored and both queries answer false. Nothing about a
  // movie is saved either.
  w.SetLoop(true);
  w.PauseClip(true);
  EXPECT_FALSE(w.IsLooping());
  EXPECT_FALSE(w.IsPaused());
  EXPECT_EQ(Saved(w).find("FlashMovie"), std::string::npos);
  uitest::SetGlobal("fw", &w);
  // Once a clip is set through Lua, the same setters take effect.
  Do("fw:SetFlashClip('three.swf') fw:SetLoop(true) fw:PauseClip(true) "
     "lua_loop = tostring(fw:IsLooping()) lua_paused = tostring(fw:IsPaused())");
  EXPECT_EQ(uitest::String("lua_loop"), "true");
  EXPECT_EQ(uitest::String("lua_paused"), "true");
  // The Lua global still points at the stack widget, so it is cleared before w is destroyed.
  Do("fw = nil");
}

TEST_F(MediaWidgets, HiddenOrInactiveFlashWidgetsDoNotAdvance) {
  ui::UIWidget panel(nullptr, "panel");
  auto* w = new ui::UIFlashWidget(&panel, "flash");
  panel.AddChild(w);
  w->SetFlashClip("three.swf");
  ASSERT_TRUE(w->GetMovie()->GetRoot());
  w->SetIsVisible(false);
  // A hidden widget, or one whose parent is inactive, returns false from Tick and stays on frame
  // 0. Only when it is visible under an active parent does it return true and advance to frame 1.
  EXPECT_FALSE(w->Tick(0.1f));
  w->SetIsVisible(true);
  panel.SetIsActive(false);
  EXPECT_FALSE(w->Tick(0.1f));
  EXPECT_EQ(w->GetMovie()->GetRoot()->get_current_frame(), 0u);
  panel.SetIsActive(true);
  EXPECT_TRUE(w->Tick(0.1f));
  EXPECT_EQ(w->GetMovie()->GetRoot()->get_current_frame(), 1u);
}

TEST_F(MediaWidgets, AfterADeviceResetTheMoviePlaysFromItsStartWithLoopingOn) {
  ui::UIFlashWidget w(nullptr, "flash");
  w.SetFlashClip("three.swf");
  w.Tick(0.1f);
  w.PauseClip(true);
  w.SetLoop(false);
  // The reset restarts the movie at frame 0, unpaused and looping, whatever pause and loop
  // settings it had before.
  w.OnDeviceReset();
  EXPECT_EQ(w.GetMovie()->GetRoot()->get_current_frame(), 0u);
  EXPECT_FALSE(w.IsPaused());
  EXPECT_TRUE(w.IsLooping());
}

TEST_F(MediaWidgets, FlashPanelSavedAndLoadedKeepsLooping) {
  ui::UIFlashWidget w(nullptr, "flash");
  w.SetFlashClip("three.swf");
  w.SetLoop(true);
  const std::string text = Saved(w);
  EXPECT_NE(text.find("three.swf"), std::string::npos);
  // Saved text holds more than the table, so only the part from the first '{' is reloaded.
  Table t(text.substr(text.find('{')));
  ui::UIFlashWidget back(nullptr, "flash");
  back.Load(t.t);
  EXPECT_TRUE(back.IsLooping());
  EXPECT_EQ(back.GetMovie()->GetFileName(), "three.swf");
}

// ---------------------------------------------------------------- movie widget

TEST_F(MediaWidgets, MoviePanelLoopsUnlessTold) {
  // A movie panel with a Clip loops unless Looping = false. A table with no Clip answers false
  // even when it asks for Looping = true.
  struct Case {
    const char* table;
    bool looping;
  } cases[] = {{"{Clip = 'clip.avi'}", true}, {"{Clip = 'clip.avi', Looping = false}", false}, {"{Looping = true}", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    Table t(c.table);
    ui::UIMovieWidget w(nullptr, "movie");
    EXPECT_TRUE(w.Load(t.t));
    EXPECT_EQ(w.IsLooping(), c.looping);
  }
  // Every clip opened by the three widgets was closed when they were destroyed.
  EXPECT_EQ(g.opened, g.closed);
}

TEST_F(MediaWidgets, SettingTheSameClipAgainRewindsWithoutReopening) {
  ui::UIMovieWidget w(nullptr, "movie");
  w.SetClip("clip.avi");
  ASSERT_TRUE(w.GetClip() && w.GetClip()->IsReady());
  w.GetClip()->SetCurrentFrame(3);
  LogCapture log;
  // Setting the clip already playing logs one warning and rewinds to frame 0. It does not reopen
  // the file, so opened stays at 1.
  w.SetClip("clip.avi");
  EXPECT_EQ(log.Count("Trying to re-set the file. Reset instead?"), 1);
  EXPECT_EQ(w.GetClip()->GetCurrentFrame(), 0);
  EXPECT_EQ(g.opened, 1);
  // An empty name closes the clip and leaves the widget with none.
  w.SetClip("");
  EXPECT_EQ(w.GetClip(), nullptr);
  EXPECT_EQ(g.closed, 1);
}

TEST_F(MediaWidgets, MovieWidgetDrawsItsClipAsOneQuadAndClonesWithoutIt) {
  ui::UIMovieWidget w(nullptr, "movie");
  w.Create("movie", Vec2(0.25f, 0.5f), Vec2(0.5f, 0.25f));
  // An alpha of 0.5 ends up as 0x7F in the top byte of the vertex colour.
  w.SetColor(1.0f, 1.0f, 1.0f, 0.5f);
  w.SetClip("clip.avi");
  EXPECT_TRUE(w.Render(false));
  // The clip is drawn as one draw call of six vertices, two triangles for the quad, with a single
  // Bind of the clip.
  ASSERT_EQ(g.draws.size(), 1u);
  EXPECT_EQ(g.draws[0].vertices.size(), 6u);
  EXPECT_EQ(g.draws[0].vertices[0].colour >> 24, 0x7Fu);
  EXPECT_EQ(static_cast<TestAVI*>(w.GetClip())->binds, 1);
  EXPECT_NE(Saved(w).find("Looping"), std::string::npos);
  w.SetIsVisible(false);
  // A hidden movie widget's Render returns false.
  EXPECT_FALSE(w.Render(false));
  // The clone copies position (0.25, 0.5) and size (0.5, 0.25) but not the clip.
  std::unique_ptr<ui::UIWidget> clone(w.Clone());
  EXPECT_EQ(clone->GetPosition().x, 0.25f);
  EXPECT_EQ(clone->GetSize().y, 0.25f);
  EXPECT_EQ(static_cast<ui::UIMovieWidget*>(clone.get())->GetClip(), nullptr);
}

}  // namespace
