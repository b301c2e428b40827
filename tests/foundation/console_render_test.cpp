// The console drawn on a real offscreen device: background, log view and prompt, read back as pixels.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/resource_file.h"
#include "graphics/dx8_graphics.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "graphics/lang_rules.h"
#include "platform/window/virtual_keys.h"
#include "support/offscreen_device.h"

namespace {

using console::Console;
using input::KeyboardManager;

constexpr int kW = 1024, kH = 768;
constexpr uint32_t kClear = 0xFF000000u;

struct Rect {
  int x0, y0, x1, y1;  // half-open
};

struct Frame {
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * kW + x]; }
};

int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }
// The text is white; the background picture is a dark blue.
bool IsInk(uint32_t p) { return Channel(p, 16) > 0x90 && Channel(p, 8) > 0x90 && Channel(p, 0) > 0x90; }
bool IsBackground(uint32_t p) { return Channel(p, 0) > Channel(p, 16) + 20 && Channel(p, 0) > 0x30; }

struct InkSpan {
  int count = 0;
  int minX = kW, minY = kH, maxX = -1, maxY = -1;
};

InkSpan Ink(const Frame& f, const Rect& r) {
  InkSpan s;
  for (int y = std::max(r.y0, 0); y < std::min(r.y1, kH); ++y)
    for (int x = std::max(r.x0, 0); x < std::min(r.x1, kW); ++x)
      if (IsInk(f.At(x, y))) {
        ++s.count;
        s.minX = std::min(s.minX, x), s.maxX = std::max(s.maxX, x);
        s.minY = std::min(s.minY, y), s.maxY = std::max(s.maxY, y);
      }
  return s;
}

int NotClear(const Frame& f) {
  int n = 0;
  for (uint32_t p : f.pixels) n += p != kClear ? 1 : 0;
  return n;
}

void Press(int vk) {
  KeyboardManager::GetInstance().KeyDown(vk);
  KeyboardManager::GetInstance().KeyUp(vk);
}

void Type(const std::string& s) {
  for (char c : s) KeyboardManager::GetInstance().Char(static_cast<unsigned char>(c));
}

class ConsoleRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    util::Log::GetInstance().SetDebuggerOutput(false);
    s_window = testgfx::OpenWindow("console", kW, kH);
    ASSERT_NE(s_window, nullptr);
    s_g = testgfx::CreateDevice(s_window, kW, kH);
    ASSERT_NE(s_g, nullptr);
    s_g->SetScreenSize(kW, kH);
    PixelSnapping = false;
    // The demo data: "scripts/console.lua", "ui_img/blue.png".
    ASSERT_EQ(chdir(OSTREL_SOURCE_DIR "/data"), 0);
    lang::Rules::GetInstance().SetLanguage("english");
    ASSERT_TRUE(FontManager::GetInstance().Init("times new roman", 6, 12));
    ASSERT_TRUE(Console::GetInstance().Init("scripts/console.lua"));
  }
  static void TearDownTestSuite() {
    // Every resource goes before the device does.
    Console::GetInstance().Shutdown();
    FontManager::GetInstance().Shutdown();
    testgfx::DestroyDevice(s_g);
    s_g = nullptr;
    testgfx::CloseWindow(s_window);
  }

  void SetUp() override {
    Console& c = Console::GetInstance();
    c.SetDisabled(false);
    if (c.IsShown()) Press(VK_F11);
    // An empty prompt and a log view of blank lines.
    Press(VK_F11);
    for (int i = 0; i < 300 && !c.GetInput().empty(); ++i) Press(VK_BACK);
    Press(VK_F11);
    for (size_t i = 0; i < Console::kMaxLines; ++i) c.Print(" ");
    ASSERT_FALSE(c.IsShown());
  }

  // One frame as the UI state draws it: default states, the console, then the font queue.
  Frame Draw(bool fontQueue = true) {
    Frame f;
    f.pixels.assign(static_cast<size_t>(kW) * kH, 0);
    if (!s_g->BeginFrame()) {
      ADD_FAILURE() << "BeginFrame failed";
      return f;
    }
    s_g->Clear(kClear, 1.0f, 0, 1, 0, 0);
    s_g->SetDefaultRenderStates();
    Console::GetInstance().Render();
    if (fontQueue) FontManager::GetInstance().Render();
    f.pixels = testgfx::ReadBackBuffer(s_g, kW, kH);
    for (uint32_t& p : f.pixels) p |= 0xFF000000u;
    s_g->EndFrame();
    s_g->Present();
    return f;
  }

  // Rows of the prompt: the font's line height above the background's bottom edge.
  Rect PromptRect() const {
    const float bottom = Console::GetInstance().GetBackgroundHeight() * kH;
    const float line = FontManager::GetInstance().GetDefaultFont()->GetLineHeight() * kH;
    return Rect{0, static_cast<int>(bottom - line) - 1, kW, static_cast<int>(bottom) + 3};
  }
  // Rows of the log view: from the top of the screen down to a little below the newest baseline.
  Rect LogRect() const {
    return Rect{0, 0, kW, static_cast<int>(Console::GetInstance().GetTextHeight() * kH) + 12};
  }

  static SDL_Window* s_window;
  static Dx8Graphics* s_g;
};

SDL_Window* ConsoleRender::s_window = nullptr;
Dx8Graphics* ConsoleRender::s_g = nullptr;

}  // namespace

TEST_F(ConsoleRender, OpenTypeLogAndClose) {
  Console& c = Console::GetInstance();
  ASSERT_NE(FontManager::GetInstance().GetDefaultFont(), nullptr);
  ASSERT_FLOAT_EQ(c.GetBackgroundHeight(), 0.45f);
  ASSERT_FLOAT_EQ(c.GetTextHeight(), 0.35f);

  // Closed: nothing at all is drawn.
  EXPECT_EQ(NotClear(Draw()), 0);

  // F11 through the keyboard manager opens it: the background covers the top 45% of the screen,
  // and an empty prompt and a view of blank lines leave no ink.
  KeyboardManager::GetInstance().KeyDown(VK_F11);
  KeyboardManager::GetInstance().KeyUp(VK_F11);
  ASSERT_TRUE(c.IsShown());
  Frame open = Draw();
  EXPECT_TRUE(IsBackground(open.At(5, 5)));
  EXPECT_TRUE(IsBackground(open.At(kW - 5, 300)));
  EXPECT_TRUE(IsBackground(open.At(kW / 2, 340)));
  EXPECT_EQ(open.At(kW / 2, 352), kClear);
  EXPECT_EQ(open.At(5, kH - 5), kClear);
  EXPECT_EQ(Ink(open, Rect{0, 0, kW, kH}).count, 0);

  // Typed characters show on the prompt line, from its left margin.
  Type("GetConsole()");
  EXPECT_EQ(c.GetInput(), "GetConsole()");
  Frame typed = Draw();
  const InkSpan prompt = Ink(typed, PromptRect());
  EXPECT_GT(prompt.count, 20);
  EXPECT_GE(prompt.minX, static_cast<int>(0.01f * kW) - 1);
  EXPECT_LT(prompt.minX, static_cast<int>(0.01f * kW) + 8);
  EXPECT_EQ(Ink(typed, Rect{0, 0, kW, kH}).count, prompt.count) << "ink outside the prompt line";

  // A logged line shows as the newest line of the view, ending at the text baseline.
  LOG_COMMENT << "MMMM console pixel check WWWW";
  ASSERT_NE(c.GetLines().back().find("MMMM console pixel check WWWW"), std::string::npos);
  Frame logged = Draw();
  const InkSpan view = Ink(logged, LogRect());
  EXPECT_GT(view.count, 100);
  EXPECT_GE(view.minX, static_cast<int>(0.02f * kW) - 1);
  EXPECT_LT(view.minX, static_cast<int>(0.02f * kW) + 8);
  EXPECT_LE(view.maxY, static_cast<int>(c.GetTextHeight() * kH) + 12);
  EXPECT_GE(view.minY, static_cast<int>(c.GetTextHeight() * kH) - 30);
  // The prompt is still drawn below it.
  EXPECT_EQ(Ink(logged, PromptRect()).count, prompt.count);

  // F11 closes it: nothing is drawn, and nothing is left queued for the next frame.
  Press(VK_F11);
  EXPECT_FALSE(c.IsShown());
  EXPECT_EQ(NotClear(Draw()), 0);
  EXPECT_TRUE(FontManager::GetInstance().GetQueue().empty());
  // No frame reported a drawing error.
  for (const std::string& line : c.GetLines()) EXPECT_EQ(line.find("[MSG_ERROR]"), std::string::npos) << line;
}

TEST_F(ConsoleRender, OlderLinesStackUpwards) {
  Console& c = Console::GetInstance();
  Press(VK_F11);
  c.Print("HHHHHHHHHHHHHHHHHHHH");
  const InkSpan one = Ink(Draw(), LogRect());
  c.Print("HHHHHHHHHHHHHHHHHHHH");
  const InkSpan two = Ink(Draw(), LogRect());
  ASSERT_GT(one.count, 20);
  // The older line moved up by the measured height less five pixels.
  Font* font = FontManager::GetInstance().GetDefaultFont();
  math::Vec2 pos(0.0f, 0.0f), size(0.0f, 0.0f);
  font->MeasureText("HHHHHHHHHHHHHHHHHHHH", math::Vec2(1.0f, 1.0f), pos, size, 64);
  const int step = static_cast<int>(size.y * kH + 0.5f) - 5;
  EXPECT_EQ(two.maxY, one.maxY);
  EXPECT_NEAR(one.minY - two.minY, step, 1);
}

TEST_F(ConsoleRender, PercentSignsAreShownAsTyped) {
  Press(VK_F11);
  Type("%s%s%s%s%s%s");
  const InkSpan shown = Ink(Draw(), PromptRect());
  EXPECT_GT(shown.count, 20);
  EXPECT_EQ(Console::GetInstance().GetInput(), "%s%s%s%s%s%s");
}

TEST_F(ConsoleRender, DisabledDrawsNothing) {
  Console& c = Console::GetInstance();
  Press(VK_F11);
  Type("abc");
  c.SetDisabled(true);
  EXPECT_EQ(NotClear(Draw()), 0);
  c.SetDisabled(false);
  EXPECT_GT(Ink(Draw(), PromptRect()).count, 0);
}

TEST_F(ConsoleRender, NoDefaultFontDrawsNothing) {
  FontManager& fm = FontManager::GetInstance();
  Font* font = fm.GetDefaultFont();
  Press(VK_F11);
  Type("abc");
  fm.SetDefaultFont(nullptr);
  const Frame f = Draw(false);
  EXPECT_TRUE(fm.GetQueue().empty());
  fm.SetDefaultFont(font);
  EXPECT_EQ(NotClear(f), 0);
}

// The console draws with the font manager's default font, whatever face it was made from: the
// game's "times new roman", the console face "verdana", or a face the system lacks (the device
// font falls back to "Verdana").
TEST_F(ConsoleRender, DefaultFontFaces) {
  FontManager& fm = FontManager::GetInstance();
  for (const char* face : {"verdana", "Verdana", "no such face at all", "times new roman"}) {
    SCOPED_TRACE(face);
    fm.Shutdown();
    ASSERT_TRUE(fm.Init(face, 0, 14));
    ASSERT_NE(fm.GetDefaultFont(), nullptr);
    if (!Console::GetInstance().IsShown()) Press(VK_F11);
    for (int i = 0; i < 300 && !Console::GetInstance().GetInput().empty(); ++i) Press(VK_BACK);
    Type("print(1)");
    LOG_COMMENT << "font check";
    const Frame f = Draw();
    EXPECT_GT(Ink(f, PromptRect()).count, 10);
    EXPECT_GT(Ink(f, LogRect()).count, 10);
  }
  fm.Shutdown();
  ASSERT_TRUE(fm.Init("times new roman", 6, 12));
}

TEST_F(ConsoleRender, MissingBackgroundDrawsTextOnly) {
  Console& c = Console::GetInstance();
  c.SetBackground("ui_img/no_such_picture.png");
  Press(VK_F11);
  Type("abc");
  c.Print("HHHHHHHHHH");
  const Frame f = Draw();
  const int prompt = Ink(f, PromptRect()).count;
  const int view = Ink(f, LogRect()).count;
  EXPECT_GT(prompt, 10);
  EXPECT_GT(view, 10);
  EXPECT_EQ(f.At(5, 5), kClear);
  EXPECT_EQ(f.At(kW / 2, 300), kClear);
  // Only the text itself is drawn.
  int coloured = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) coloured += IsBackground(f.At(x, y)) ? 1 : 0;
  EXPECT_EQ(coloured, 0);

  c.SetBackground("ui_img/blue.png");
  const Frame back = Draw();
  EXPECT_TRUE(IsBackground(back.At(5, 5)));
  EXPECT_EQ(Ink(back, PromptRect()).count, prompt);
}

namespace {

// A font that draws nothing, records what it is asked to draw and logs once, as a device font
// does the first time it meets a glyph that no face has.
class LoggingFont : public Font {
 public:
  void DrawTextW(std::u16string_view text, const math::Vec2&, const math::Vec2&, uint32_t, uint32_t,
                 int32_t) override {
    drawn.emplace_back(text.begin(), text.end());
    if (!logged) {
      logged = true;
      LOG_ERROR << "glyph trouble";
    }
  }
  void BindTexture() override {}
  std::vector<std::string> drawn;
  bool logged = false;
};

}  // namespace

TEST_F(ConsoleRender, LogLinesWrittenWhileDrawingWaitForTheNextFrame) {
  Console& c = Console::GetInstance();
  Press(VK_F11);
  for (int i = 0; i < 50; ++i) c.Print("line " + std::to_string(i));
  FontManager& fm = FontManager::GetInstance();
  Font* font = fm.GetDefaultFont();
  LoggingFont logging;
  fm.SetDefaultFont(&logging);
  Draw();
  fm.SetDefaultFont(font);
  // Every line of the frame's view once, newest first, then the prompt.
  ASSERT_EQ(logging.drawn.size(), 51u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(logging.drawn[static_cast<size_t>(i)], "line " + std::to_string(49 - i));
  EXPECT_NE(c.GetLines().back().find("glyph trouble"), std::string::npos);
  EXPECT_EQ(c.GetLines().front(), "line 1");
}

TEST_F(ConsoleRender, LineWithAControlCharacter) {
  Console& c = Console::GetInstance();
  Press(VK_F11);
  for (int i = 0; i < 50; ++i) c.Print("line " + std::to_string(i));
  c.Print("carriage\rreturn\x02");
  const Frame f = Draw();
  EXPECT_GT(Ink(f, LogRect()).count, 100);
  EXPECT_NE(c.GetLines().back().find("Unable to find support for glyph"), std::string::npos);
}
