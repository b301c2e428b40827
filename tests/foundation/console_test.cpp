/*
 * Tests the console singleton by driving it through the keyboard manager's key and character
 * events, then checking its prompt, history, output lines and key bindings. The suite set-up
 * initialises the console once from a Lua fixture and registers the math and GameRMS bindings into
 * its Lua state, so every test shares one Lua state and its globals, such as counter. Because the
 * singleton keeps its state between tests, each test's set-up first returns it to closed, enabled
 * and with an empty prompt. Script output is matched as whole lines, and lines from print carry
 * the "  [MSG_SCRIPT]" suffix.
 */
#include "foundation/console.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/game_application.h"
#include "foundation/game_rms.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/script_bindings.h"
#include "game/zav_rms.h"
#include "platform/window/system.h"
#include "platform/window/virtual_keys.h"
#include "support/minimal_app.h"
#include "support/test_env.h"

namespace {

using console::Console;
using input::KeyboardManager;

// The smallest application: only its profile store is used.
class TestApp : public testapp::MinimalApp {
 public:
  explicit TestApp(const std::string& logPath) : MinimalApp(nullptr, logPath, "corvane_brask.rms") {}
};

// Sends both halves of a keystroke, so no key is left held in the singleton keyboard manager for
// later tests.
void Press(int vk) {
  KeyboardManager::GetInstance().KeyDown(vk);
  KeyboardManager::GetInstance().KeyUp(vk);
}

// Each byte goes through unsigned char, so bytes above 127 arrive as 128 to 255 rather than as
// negative codes.
void Type(const std::string& s) {
  for (char c : s) KeyboardManager::GetInstance().Char(static_cast<unsigned char>(c));
}

// Only an exact whole-line match counts, so expected script output must include the level suffix.
bool HasLine(const std::string& line) {
  const auto& lines = Console::GetInstance().GetLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class ConsoleTest : public ::testing::Test {
 protected:
  Console& c = Console::GetInstance();
  static void SetUpTestSuite() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    Console& c = Console::GetInstance();
    ASSERT_TRUE(c.Init(testenv::Fixture("console/console.lua")));
    // What the engine's script registration adds at start-up.
    script::RegisterMathLua(c.GetLuaState());
    GameRMS::RegisterLuaClass(c.GetLuaState());
  }
  // Enabling comes first because a disabled console ignores F11. F11 toggles the console, so an
  // open console is closed before being opened again. Backspace is capped at 300 presses so that a
  // prompt that does not shrink cannot loop forever. The console ends closed.
  void SetUp() override {
    c.SetDisabled(false);
    if (c.IsShown()) Press(VK_F11);
    // Clear the prompt.
    Press(VK_F11);
    for (int i = 0; i < 300 && !c.GetInput().empty(); ++i) Press(VK_BACK);
    Press(VK_F11);
  }
};

TEST_F(ConsoleTest, ConsoleFileRunsInTheGlobalStateAndSetsLayout) {
  EXPECT_NE(c.GetLuaState(), nullptr);
  EXPECT_FLOAT_EQ(c.GetTextHeight(), 0.3f);
  EXPECT_FLOAT_EQ(c.GetPromptPos(), 0.25f);
  EXPECT_FLOAT_EQ(c.GetBackgroundHeight(), 0.5f);
  // Bump comes from the fixture file, so a count of 2 shows that the file's globals live in the
  // same state that Do runs in.
  c.Do("Bump() Bump() print(counter)");
  EXPECT_TRUE(HasLine("2  [MSG_SCRIPT]"));
}

TEST_F(ConsoleTest, TypedLineRunsAndLogsAtScriptLevel) {
  Press(VK_F11);
  ASSERT_TRUE(c.IsShown());
  Type("print(Vec2(1,2).x + 40)");
  EXPECT_EQ(c.GetInput(), "print(Vec2(1,2).x + 40)");
  Press(VK_RETURN);
  EXPECT_TRUE(HasLine("41  [MSG_SCRIPT]"));
  EXPECT_EQ(c.GetInput(), "");
  EXPECT_EQ(c.GetHistory().back(), "print(Vec2(1,2).x + 40)");
}

TEST_F(ConsoleTest, PromptEditingAndHistory) {
  Press(VK_F11);
  Type("a = 1");
  Press(VK_RETURN);
  Type("b = 2x");
  Press(VK_BACK);
  Press(VK_RETURN);
  Press(VK_RETURN);  // empty: runs nothing, still kept
  EXPECT_EQ(c.GetHistory().back(), "");
  // The first Up shows the newest entry, which is the empty line kept above.
  Press(VK_UP);
  EXPECT_EQ(c.GetInput(), "");
  Press(VK_UP);
  EXPECT_EQ(c.GetInput(), "b = 2");
  Press(VK_UP);
  EXPECT_EQ(c.GetInput(), "a = 1");
  Press(VK_DOWN);
  EXPECT_EQ(c.GetInput(), "b = 2");
  Press(VK_DOWN);
  Press(VK_DOWN);  // at the last entry: nothing more
  EXPECT_EQ(c.GetInput(), "");
  // Control characters and characters beyond 7 bits are not typed.
  const std::string before = c.GetInput();
  for (int code : {13, 9, 8, 0x2641, 200}) KeyboardManager::GetInstance().Char(code);
  EXPECT_EQ(c.GetInput(), before);
  // The typed line is echoed verbatim, so a format directive must come out unexpanded.
  Type("%s");
  EXPECT_EQ(c.GetInput(), "%s");
  Press(VK_RETURN);
  EXPECT_TRUE(HasLine("%s"));
}

TEST_F(ConsoleTest, ClosedOrDisabledConsoleTakesNoTyping) {
  // The console is closed here, so the character never reaches the prompt.
  Type("x");
  EXPECT_EQ(c.GetInput(), "");
  Press(VK_F11);
  c.SetDisabled(true);
  Type("x");
  Press(VK_F11);  // disabled: not even closing
  EXPECT_TRUE(c.IsShown());
  EXPECT_EQ(c.GetInput(), "");
  c.SetDisabled(false);
  Press(VK_F11);
  EXPECT_FALSE(c.IsShown());
}

TEST_F(ConsoleTest, BoundKeysRunInEveryState) {
  c.Do("counter = 0");
  c.BindKey(VK_F3, "Bump()");
  c.BindKey(VK_F3, "Bump() Bump()");  // replaces
  // Each of the three presses runs the replacing binding's two Bumps, so counter goes from 0 to 6.
  Press(VK_F3);  // closed
  c.SetDisabled(true);
  Press(VK_F3);  // disabled
  c.SetDisabled(false);
  Press(VK_F11);
  Press(VK_F3);  // open
  c.Do("print('count ' .. counter)");
  EXPECT_TRUE(HasLine("count 6  [MSG_SCRIPT]"));
  // Binding the same key twice must leave exactly one entry for it.
  EXPECT_EQ(std::count_if(c.GetBindings().begin(), c.GetBindings().end(),
                          [](const console::KeyBinding& b) { return b.key == VK_F3; }),
            1);
}

TEST_F(ConsoleTest, ShiftInsertPastesTheClipboard) {
  // The clipboard calls need the video subsystem, and it is shut down again at the end.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  Press(VK_F11);
  Type("x = ");
  SDL_SetClipboardText("'pasted'");
  Press(VK_INSERT);  // without Shift: nothing
  EXPECT_EQ(c.GetInput(), "x = ");
  // Shift is set in the window layer's key table rather than pressed, so it stays down while
  // Insert is sent.
  win::SetVirtualKeyDown(VK_LSHIFT, true);
  Press(VK_INSERT);
  EXPECT_EQ(c.GetInput(), "x = 'pasted'");
  SDL_SetClipboardText("");
  Press(VK_INSERT);  // empty clipboard: unchanged
  EXPECT_EQ(c.GetInput(), "x = 'pasted'");
  win::SetVirtualKeyDown(VK_LSHIFT, false);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(ConsoleTest, OutputKeepsTheLast50Lines) {
  for (int i = 0; i < 60; ++i) c.Print("line " + std::to_string(i) + "\n");
  ASSERT_EQ(c.GetLines().size(), 50u);
  EXPECT_EQ(c.GetLines().front(), "line 10");
  EXPECT_EQ(c.GetLines().back(), "line 59");
  // Only one trailing newline is stripped: "two\n\n" is stored as "two\n".
  c.Print("two\n\n");
  EXPECT_EQ(c.GetLines().back(), "two\n");
  c.Print("");
  EXPECT_EQ(c.GetLines().back(), "two\n");
  // Log warnings are routed to the console as well.
  LOG_WARNING << "through the log";
  EXPECT_NE(c.GetLines().back().find("through the log"), std::string::npos);
}

TEST_F(ConsoleTest, ProfilesThroughGetRMS) {
  const std::string dir = testenv::MakeTempDir("console_rms");
  TestApp app(dir + "/test.log");
  // GetRMS reaches the store through the global application pointer, which is cleared again at the
  // end.
  g_pGameApp = &app;
  app.m_pRMS = new ZAVRMS(dir + "/corvane_brask.rms");
  app.m_pRMS->Load();
  c.Do("rms = GetRMS() print('max ' .. rms:GetMaxProfileC())");
  EXPECT_TRUE(HasLine("max 7  [MSG_SCRIPT]"));
  // The limit is 7 profiles, so the seventh add succeeds and the eighth reports false.
  for (int i = 1; i <= 8; ++i)
    c.Do("print('add " + std::to_string(i) + " ' .. tostring(GetRMS():AddProfile('p" + std::to_string(i) +
         "', '', 'english')))");
  EXPECT_TRUE(HasLine("add 7 true  [MSG_SCRIPT]"));
  EXPECT_TRUE(HasLine("add 8 false  [MSG_SCRIPT]"));
  c.Do("print('count ' .. GetRMS():GetProfileC() .. ' ' .. GetRMS():GetName())");
  EXPECT_TRUE(HasLine("count 7 p7  [MSG_SCRIPT]"));
  EXPECT_EQ(app.m_pRMS->GetProfileC(), 7);
  // Reloading from disk checks that the save persisted. Index 6 picks p7, which was the current
  // profile when SetInt ran.
  c.Do("GetRMS():SetInt(3, 77) GetRMS():Save()");
  {
    ZAVRMS again(dir + "/corvane_brask.rms");
    EXPECT_TRUE(again.Load());
    again.SetProfile(6);
    EXPECT_EQ(again.GetInt(3), 77);
  }
  delete app.m_pRMS;
  app.m_pRMS = nullptr;
  g_pGameApp = nullptr;
  // Once the application pointer is null, GetRMS returns nil to scripts.
  c.Do("print('none ' .. tostring(GetRMS()))");
  EXPECT_TRUE(HasLine("none nil  [MSG_SCRIPT]"));
}

TEST_F(ConsoleTest, ConsoleIsReachableFromLua) {
  // Because "do" is a Lua keyword, the method has to be reached by string index.
  c.Do("local con = GetConsole() con['do'](con, 'counter = 99')");
  c.Do("print('c ' .. counter)");
  EXPECT_TRUE(HasLine("c 99  [MSG_SCRIPT]"));
}

}  // namespace
