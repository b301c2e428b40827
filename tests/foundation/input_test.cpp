/*
 * Tests the mouse and keyboard singletons, the modifier and clipboard helpers, and how input
 * behaves when the window loses focus. Recorders subclass the listener interfaces and log each
 * callback as a string, so a test compares whole event sequences. The tests drive each manager by
 * calling its event methods and Update directly, with no real devices. MouseTest's SetUp brings
 * the shared mouse manager back to a known state before each test. The focus test builds a minimal
 * GameApp around a real window handler and sets the global app pointer only for its own span.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/game_application.h"
#include "foundation/keyboard_manager.h"
#include "foundation/mouse_manager.h"
#include "foundation/window_handler_win32.h"
#include "platform/window/virtual_keys.h"
#include "support/test_env.h"

namespace {

using input::KeyboardManager;
using input::MouseManager;
using math::Vec2;

// Records each mouse callback as tag plus event name; button events add 'c' when the changed flag
// is set, and P prints positions to four decimals.
struct MouseRecorder : input::MouseListener {
  std::vector<std::string> events;
  std::string tag;
  explicit MouseRecorder(std::string t = "") : tag(std::move(t)) {}
  void Add(const std::string& e) { events.push_back(tag + e); }
  // Four decimals keep expected strings such as (0.5020,0.5000) stable against float noise in the
  // stored coordinates.
  static std::string P(const Vec2& v) {
    char b[64];
    snprintf(b, sizeof b, "(%.4f,%.4f)", v.x, v.y);
    return b;
  }
  void ButtonDown(const input::MouseButtonState& b, const Vec2& p) override {
    Add("Down" + std::to_string(b.button) + (b.changed ? "c" : ""));
  }
  void ButtonUp(const input::MouseButtonState& b, const Vec2& p) override {
    Add("Up" + std::to_string(b.button) + (b.changed ? "c" : ""));
  }
  void ButtonHeld(const input::MouseButtonState& b, const Vec2& p) override { Add("Held" + std::to_string(b.button)); }
  // Only the step is recorded: in ButtonsReportChangesAndHeldFrames a delta of 120 arrives as 1
  // and -240 as -1, so listeners get the direction but not the size.
  void Wheel(int32_t step, const Vec2& p) override { Add("Wheel" + std::to_string(step)); }
  void Hover(const Vec2& p) override { Add("Hover"); }
  void Move(const Vec2& o, const Vec2& n) override { Add("Move" + P(o) + P(n)); }
  void Drag(const Vec2& s, const Vec2& p) override { Add("Drag" + P(s) + P(p)); }
  void DragEnd(const Vec2& s, const Vec2& p) override { Add("DragEnd" + P(s) + P(p)); }
  void MouseEnter(const Vec2& p) override { Add("Enter"); }
  void MouseLeave(const Vec2& p) override { Add("Leave"); }
  // Only the events of the given kind.
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    // This is a prefix test on tag plus kind, so Only("Drag") also returns the DragEnd entries.
    for (auto& e : events)
      if (e.rfind(tag + prefix, 0) == 0) out.push_back(e);
    return out;
  }
};

// The manager is a singleton shared by every test here, so each test relies on SetUp's reset
// rather than on a fresh object.
class MouseTest : public ::testing::Test {
 protected:
  MouseManager& m = MouseManager::GetInstance();
  void SetUp() override {
    // Back to a neutral state: buttons up, pointer at rest at (0.5, 0.5), no drag.
    for (int i = 0; i < 3; ++i) m.ButtonUp(i);
    m.Move(Vec2(0.5f, 0.5f));
    // These updates run before any recorder is constructed, so nothing the reset triggers is
    // recorded by a test.
    m.Update(0.0f);
    m.Update(0.0f);
  }
};

// MOUSE_RIGHT is reported as button 1. A repeated ButtonDown or ButtonUp sends the event again
// without the changed flag, and each Update while the button is down adds one Held. The recorder
// is expected to receive events without any explicit registration call.
TEST_F(MouseTest, ButtonsReportChangesAndHeldFrames) {
  MouseRecorder r;
  m.ButtonDown(input::MOUSE_RIGHT);
  m.ButtonDown(input::MOUSE_RIGHT);  // already down: not a change
  EXPECT_TRUE(m.GetButton(input::MOUSE_RIGHT).changed == 0);
  m.Update(0.0f);
  m.Update(0.0f);
  m.ButtonUp(input::MOUSE_RIGHT);
  EXPECT_EQ(m.GetButton(input::MOUSE_RIGHT).changed, 1);
  m.ButtonUp(input::MOUSE_RIGHT);
  m.Wheel(120);
  m.Wheel(-240);
  m.Wheel(0);
  EXPECT_EQ(r.events, (std::vector<std::string>{"Down1c", "Down1", "Held1", "Held1", "Up1c", "Up1", "Wheel1",
                                                "Wheel-1", "Wheel0"}));
}

// A move of 0.0005 with the button down stays under the drag threshold, so neither Drag nor
// DragEnd is sent and IsDragging is false after the release.
TEST_F(MouseTest, TinyMoveStartsButNeverActivatesDrag) {
  MouseRecorder r;
  m.ButtonDown(input::MOUSE_LEFT);
  m.Update(1 / 60.0f);
  m.Move(Vec2(0.5005f, 0.5f));
  m.Update(1 / 60.0f);
  m.ButtonUp(input::MOUSE_LEFT);
  m.Update(1 / 60.0f);
  EXPECT_TRUE(r.Only("Drag").empty());
  EXPECT_FALSE(m.IsDragging());
}

// Dragging becomes active in the Update after a 0.002 move, yet that move sends no Drag. A Drag is
// sent only for a move in a later frame, and DragEnd carries the press point and the last
// position.
TEST_F(MouseTest, DragActivatesAtEndOfFrameAndEndsWithStartPoint) {
  struct Case {
    bool moveInFrame3;
    std::vector<std::string> drags;
  };
  const Case cases[] = {
      {false, {"DragEnd(0.5000,0.5000)(0.5020,0.5000)"}},
      {true, {"Drag(0.5000,0.5000)(0.5100,0.5000)", "DragEnd(0.5000,0.5000)(0.5100,0.5000)"}},
  };
  for (const Case& c : cases) {
    // SetUp is repeated by hand so the second case does not start at the first case's pointer
    // position.
    SetUp();
    MouseRecorder r;
    m.ButtonDown(input::MOUSE_LEFT);  // frame 1
    m.Update(1 / 60.0f);
    m.Move(Vec2(0.502f, 0.5f));  // frame 2
    m.Update(1 / 60.0f);
    EXPECT_TRUE(m.IsDragging());
    if (c.moveInFrame3) m.Move(Vec2(0.51f, 0.5f));  // frame 3
    m.ButtonUp(input::MOUSE_LEFT);
    m.Update(1 / 60.0f);
    EXPECT_EQ(r.Only("Drag"), c.drags) << "move in frame 3: " << c.moveInFrame3;
  }
}

TEST_F(MouseTest, HoverEveryFrameAfterTheDelay) {
  MouseRecorder r;
  m.Move(Vec2(0.25f, 0.25f));
  m.Update(1 / 60.0f);  // moved: hover timer restarts
  int hoverFrames = 0;
  std::vector<int> framesWithHover;
  for (int frame = 1; frame <= 18; ++frame) {  // 0.3 s at 60 frames per second
    const size_t before = r.Only("Hover").size();
    m.Update(1 / 60.0f);
    if (r.Only("Hover").size() > before) {
      ++hoverFrames;
      framesWithHover.push_back(frame);
    }
  }
  // 12 frames make 0.2 s; hovering starts once the rest time is above it.
  ASSERT_FALSE(framesWithHover.empty());
  // Twelve frames of 1/60 s make 0.2 s, which does not count as above the delay, so frame 13 is
  // the first to hover; frames 13 to 18 give six hovers.
  EXPECT_EQ(framesWithHover.front(), 13);
  EXPECT_EQ(hoverFrames, 6);
  // A move resets the rest time, so the next update sends no Hover.
  m.Move(Vec2(0.3f, 0.3f));
  const size_t before = r.Only("Hover").size();
  m.Update(1 / 60.0f);
  EXPECT_EQ(r.Only("Hover").size(), before);
}

TEST_F(MouseTest, MoveSendsOldAndNewPosition) {
  MouseRecorder r;
  m.Move(Vec2(0.1f, 0.2f));
  m.MouseLeave();
  m.MouseEnter();
  // The old position comes from SetUp's (0.5, 0.5). Leave and Enter are sent at once, with no
  // Update in between.
  EXPECT_EQ(r.events, (std::vector<std::string>{"Move(0.5000,0.5000)(0.1000,0.2000)", "Leave", "Enter"}));
  EXPECT_FLOAT_EQ(m.GetPos().x, 0.1f);
}

// Dispatch follows slots, not construction time: freeing b lets d take its slot ahead of c. With c
// disabled for the first wheel, a and d get all three wheels and c gets two.
TEST_F(MouseTest, RegistrationOrderSlotsAndDisabledListeners) {
  std::vector<std::string> all;
  auto a = std::make_unique<MouseRecorder>("a");
  auto b = std::make_unique<MouseRecorder>("b");
  auto c = std::make_unique<MouseRecorder>("c");
  b.reset();  // frees b's slot
  MouseRecorder d("d");  // takes b's slot: before c
  c->m_enabled = 0;
  m.Wheel(1);
  c->m_enabled = 1;
  m.Wheel(1);
  // The listeners are separate objects; order shows through a shared journal.
  struct Journal : input::MouseListener {
    std::vector<std::string>* out;
    std::string name;
    Journal(std::vector<std::string>* o, std::string n) : out(o), name(std::move(n)) {}
    void Wheel(int32_t, const Vec2&) override { out->push_back(name); }
  };
  std::vector<std::string> order;
  auto j1 = std::make_unique<Journal>(&order, "1");
  auto j2 = std::make_unique<Journal>(&order, "2");
  auto j3 = std::make_unique<Journal>(&order, "3");
  // Resetting j1 frees the first journal slot, so j4 is expected first, giving the order 4, 2, 3.
  j1.reset();
  Journal j4(&order, "4");
  m.Wheel(1);
  EXPECT_EQ(order, (std::vector<std::string>{"4", "2", "3"}));
  EXPECT_EQ(a->events.size(), 3u);
  EXPECT_EQ(c->events.size(), 2u);
  EXPECT_EQ(d.events.size(), 3u);
}

// Remover deletes the recorder from inside its own Wheel callback. The test only completes if
// dispatch does not call the deleted listener afterwards.
TEST_F(MouseTest, ListenerRemovedDuringDispatchIsSkipped) {
  struct Remover : input::MouseListener {
    std::unique_ptr<input::MouseListener>* victim;
    void Wheel(int32_t, const Vec2&) override { victim->reset(); }
  };
  std::unique_ptr<input::MouseListener> victim;
  Remover r;
  r.victim = &victim;
  victim = std::make_unique<MouseRecorder>();
  m.Wheel(1);  // must not reach the deleted listener
  SUCCEED();
}

struct KeyRecorder : input::KeyboardListener {
  std::vector<std::string> events;
  void KeyDown(const input::KeyState& k) override { events.push_back("Down" + std::to_string(k.key)); }
  void KeyUp(const input::KeyState& k) override { events.push_back("Up" + std::to_string(k.key)); }
  void KeyHeld(const input::KeyState& k) override { events.push_back("Held" + std::to_string(k.key)); }
  void Char(int32_t c) override { events.push_back("Char" + std::to_string(c)); }
};

// Repeated KeyDowns for a key already down, and a second KeyUp, add no Down or Up. The recorder
// sees exactly one Down65, two Held65 and one Up65.
TEST(KeyboardTest, AutoRepeatGivesOneDownThenHeldThenOneUp) {
  KeyboardManager& k = KeyboardManager::GetInstance();
  KeyRecorder r;
  k.KeyDown(65);
  k.Update();
  k.KeyDown(65);  // auto-repeat
  k.Update();
  k.KeyDown(65);
  k.KeyUp(65);
  k.KeyUp(65);
  k.Update();
  EXPECT_EQ(r.events, (std::vector<std::string>{"Down65", "Held65", "Held65", "Up65"}));
}

// Characters below 32 are dropped, while 32 and the larger code point pass. Key codes of 512, 600
// or -1 send nothing and do not mark the key as down.
TEST(KeyboardTest, CharsBelow32AndCodesAbove511AreDropped) {
  KeyboardManager& k = KeyboardManager::GetInstance();
  KeyRecorder r;
  for (int c : {13, 8, 9, 31, 32, 0x263A}) k.Char(c);
  k.KeyDown(512);
  k.KeyDown(-1);
  k.KeyUp(600);
  EXPECT_EQ(r.events, (std::vector<std::string>{"Char32", "Char9786"}));
  EXPECT_FALSE(k.IsKeyDown(512));
}

// Each case presses one virtual key alone and then releases it. Shift or control on either side
// counts, and VK_LMENU counts as neither.
TEST(InputHelpers, ModifiersReadEitherSide) {
  struct Case {
    int vk;
    bool shift, control;
  } cases[] = {{VK_LSHIFT, true, false}, {VK_RSHIFT, true, false}, {VK_LCONTROL, false, true},
               {VK_RCONTROL, false, true}, {VK_LMENU, false, false}};
  for (const Case& c : cases) {
    win::SetVirtualKeyDown(c.vk, true);
    EXPECT_EQ(input::IsShiftDown(), c.shift) << c.vk;
    EXPECT_EQ(input::IsControlDown(), c.control) << c.vk;
    win::SetVirtualKeyDown(c.vk, false);
  }
  EXPECT_FALSE(input::IsShiftDown());
}

// The clipboard needs SDL's video subsystem. UTF-16 text, including a character that takes a
// surrogate pair, comes back as UTF-8; an empty clipboard makes GetClipboardText fail; after the
// subsystem quits, setting the clipboard fails.
TEST(InputHelpers, ClipboardCarriesWideTextAsUtf8) {
  std::string text = "unchanged";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_TRUE(input::SetClipboardText(u"Gr\u00fc\u00dfe \U0001F600"));
  ASSERT_TRUE(input::GetClipboardText(text));
  EXPECT_EQ(text, "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
  ASSERT_TRUE(input::SetClipboardText(u""));
  EXPECT_FALSE(input::GetClipboardText(text));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_FALSE(input::SetClipboardText(u"x"));  // no video system: no clipboard
}

// The smallest application around a real window handler (no window is opened).
class TestApp : public GameApp {
 public:
  // The load and boot hooks are empty overrides and the save name is fixed, so building the app
  // loads no game data.
  TestApp(WindowHandler* h, const std::string& logPath) : GameApp(h, logPath) {}
  void LoadFonts() override {}
  void ShowBootScreens() override {}
  void PostInit() override {}
  void LoadGameData() override {}
  std::string GetSaveFileName() override { return "x.rms"; }
  void MountArchives() override {}
};

// With m_inactive set, Update releases held keys without sending events. The only recorded event
// is the Down, the key no longer reads as down, and the later KeyUp finds nothing to report.
TEST(KeyboardTest, FocusLossReleasesKeysWithoutEvents) {
  WindowHandlerWin32 handler;
  TestApp app(&handler, testenv::MakeTempDir("focus") + "/log.txt");
  // The global points at this stack object only until the end of the test, where it is cleared
  // before app goes out of scope.
  g_pGameApp = &app;
  KeyboardManager& k = KeyboardManager::GetInstance();
  KeyRecorder r;
  k.KeyDown(VK_SPACE);
  handler.m_inactive = 1;
  k.Update();
  EXPECT_FALSE(k.IsKeyDown(VK_SPACE));
  handler.m_inactive = 0;
  k.Update();
  k.KeyUp(VK_SPACE);  // the release arrives later: nothing to report
  EXPECT_EQ(r.events, std::vector<std::string>{"Down32"});

  // While the window is not active the pointer position is the last one reported.
  MouseManager& m = MouseManager::GetInstance();
  m.Move(Vec2(0.25f, 0.75f));
  // With m_active cleared, GetPosition is expected to return the last position passed to Move.
  handler.m_active = 0;
  EXPECT_FLOAT_EQ(m.GetPosition().x, 0.25f);
  EXPECT_FLOAT_EQ(m.GetPosition().y, 0.75f);
  g_pGameApp = nullptr;
}

}  // namespace
