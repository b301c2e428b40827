// Panels drawn on a real offscreen device and read back from the back buffer: a panel of our
// own pictures, and the demo's test menu shown through the flow manager's Lua functions.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/frame_timer.h"
#include "foundation/script_bindings.h"
#include "gameflow/game_flow_manager.h"
#include "graphics/dx8_graphics.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"
#include "support/pixel_fixture.h"
#include "support/picture_files.h"
#include "support/test_env.h"
#include "foundation/mouse_manager.h"
#include "ui/ui_dropdown.h"
#include "ui/ui_list_widget.h"
#include "ui/ui_manager.h"
#include "ui/ui_number.h"
#include "ui/ui_widget.h"

namespace {

using math::Vec2;

using testgfx::kBack;

::testing::AssertionResult Near(uint32_t a, uint32_t b, int tolerance = 3) {
  // Compares two colours with a default tolerance of 3, so small differences in the drawn colour
  // still match.
  return testenv::NearColour(a, b, tolerance);
}

class UIPixels : public testgfx::PixelFixture {
 protected:
  // Sets up the console's Lua state once, with the math, interface and flow manager bindings, so
  // panels load and the flow test's AddGameScreen and JumpState exist.
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    s_dir = testenv::MakeTempDir("uipixels");
    console::Console& c = console::Console::GetInstance();
    c.Init("no_console.lua");
    c.SetEcho(false);
    script::RegisterMathLua(c.GetLuaState());
    ui::UIManager::RegisterLua(c.GetLuaState());
    gameflow::GameFlowManager::RegisterLua(c.GetLuaState());
  }
  void TearDown() override {
    // Panels are shut down before the fixture's own teardown, so each test starts with no panels
    // left over.
    ui::GetUIMan().Shutdown();
    PixelFixture::TearDown();
  }

  void Frame() {
    // A frame of only the interface; the fixture's End fills px, which At reads.
    Begin();
    ui::GetUIMan().Render();
    End();
  }
  // Converts screen fractions to back-buffer pixels on 1024 x 768, e.g. (0.27, 0.27) to pixel
  // (276, 207).
  uint32_t At(float x, float y) const { return PixelFixture::At(int(x * 1024.0f), int(y * 768.0f)); }

  static inline std::string s_dir;
};

TEST_F(UIPixels, PanelDrawsItsWidgetsFrontToBack) {
  ASSERT_EQ(chdir(s_dir.c_str()), 0);
  const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
  testenv::WriteFile(s_dir + "/red.png", testpic::EncodeArgb(std::vector<uint32_t>(16 * 16, red), 16, 16, true));
  testenv::WriteFile(s_dir + "/green.png", testpic::EncodeArgb(std::vector<uint32_t>(16 * 16, green), 16, 16, true));
  testenv::WriteFile(s_dir + "/blue.png", testpic::EncodeArgb(std::vector<uint32_t>(16 * 16, blue), 16, 16, true));
  // Children sit relative to the panel at 0.25: Under covers 0.35 to 0.55, Over 0.45 to 0.65, and
  // Hidden would cover 0.25 to 0.3.
  testenv::WriteFile(s_dir + "/p.ui", R"(
Panel = { Name = "P", Pos = { 0.25, 0.25 }, Size = { 0.5, 0.5 }, MouseOff = "red.png",
  Children = {
    { Name = "Under", Pos = { 0.1, 0.1 }, Size = { 0.2, 0.2 }, MouseOff = "green.png" },
    { Name = "Over", Pos = { 0.2, 0.2 }, Size = { 0.2, 0.2 }, MouseOff = "green.png", MouseOver = "blue.png" },
    { Name = "Hidden", Pos = { 0.0, 0.0 }, Size = { 0.05, 0.05 }, MouseOff = "blue.png" },
  } }
)");
  ui::UIWidget* p = ui::GetUIMan().AddPanel("p.ui");
  ASSERT_NE(p, nullptr);
  p->GetWidgetByName("Hidden")->SetIsVisible(false);
  Frame();
  EXPECT_TRUE(Near(At(0.1f, 0.1f), kBack));
  // 0.27 lies inside Hidden's area, so red there shows the hidden child was skipped.
  EXPECT_TRUE(Near(At(0.27f, 0.27f), red));    // the panel (the hidden child is not drawn)
  EXPECT_TRUE(Near(At(0.37f, 0.37f), green));  // the first child
  // 0.5 lies in both Under and Over, and the later child, Over, wins.
  EXPECT_TRUE(Near(At(0.5f, 0.5f), green));    // the later child lies on top
  // The pointer over the later child shows its over picture.
  ui::GetUIMan().Move(Vec2(0.1f, 0.1f), Vec2(0.5f, 0.5f));
  Frame();
  EXPECT_TRUE(Near(At(0.5f, 0.5f), blue));
  EXPECT_TRUE(Near(At(0.37f, 0.37f), green));
}

// A one-colour 16 x 16 picture in the test folder.
void WritePicture(const std::string& dir, const char* name, uint32_t colour) {
  testenv::WriteFile(dir + "/" + name, testpic::EncodeArgb(std::vector<uint32_t>(16 * 16, colour), 16, 16, true));
}

// A panel that starts with an opaque picture over the whole screen hides whatever the frame drew
// before the interface: the frame needs no clear.
TEST_F(UIPixels, APanelStartingWithAPictureOverTheScreenHidesWhatIsDrawnBefore) {
  ASSERT_EQ(chdir(s_dir.c_str()), 0);
  std::vector<uint32_t> grain(64 * 64);
  // Every pixel gets its own opaque colour, so any pixel left over from earlier drawing would make
  // the compared frames differ.
  for (size_t i = 0; i < grain.size(); ++i) grain[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  // The same pixels are saved twice: the bmp has no alpha channel, while the png carries one even
  // though every value is 255. Only the bmp counts as opaque in the cases below.
  testenv::WriteFile(s_dir + "/opaque.bmp", testpic::EncodeArgb(grain, 64, 64, false));  // no alpha
  testenv::WriteFile(s_dir + "/grain.png", testpic::EncodeArgb(grain, 64, 64, true));     // alpha, all 255
  WritePicture(s_dir, "red.png", 0xFFFF0000u);
  testenv::WriteFile(s_dir + "/cover.ui", R"(
Panel = { Name = "Cover", Pos = { 0, 0 }, Size = { 1, 1 },
  Children = {
    { Name = "Back", Pos = { 0, 0 }, Size = { 1, 1 }, MouseOff = "opaque.bmp" },
    { Name = "Top", Pos = { 0.4, 0.4 }, Size = { 0.2, 0.2 }, MouseOff = "red.png" },
  } }
)");
  ui::UIManager& man = ui::GetUIMan();
  ui::UIWidget* cover = man.AddPanel("cover.ui");
  ASSERT_NE(cover, nullptr);
  ui::UIWidget* back = cover->GetWidgetByName("Back");
  EXPECT_TRUE(man.CoversScreen());
  Frame();
  const std::vector<uint32_t> cleared = px;
  // Rendering with no clear first must give exactly the same pixels as the cleared frame, since
  // the opaque picture hides everything beneath it.
  EXPECT_TRUE(testgfx::UnclearedFrame(g, [&] { man.Render(); }) == cleared);

  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"the picture hidden: the next child covers part", [&] { back->SetIsVisible(false); }},
      {"the picture fading", [&] { back->SetColor(1.0f, 1.0f, 1.0f, 0.99f); }},
      {"the picture moved", [&] { back->SetPosition(Vec2(0.01f, 0.0f)); }},
      {"a picture with alpha", [&] { back->GetStateImage(0).SetImage("grain.png"); }},
      {"the panel's text before its children", [&] { cover->SetText("over"); }},
      {"the panel hidden", [&] { cover->SetIsVisible(false); }},
      {"the interface hidden", [&] { man.SetShowUI(false); }},
  };
  for (const auto& c : cases) {
    c.change();
    EXPECT_FALSE(man.CoversScreen()) << c.what;
    // Each change is undone afterwards and covering must come back, so every case starts from a
    // panel that covers the screen.
    back->SetIsVisible(true);
    back->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    back->SetPosition(Vec2(0.0f, 0.0f));
    back->GetStateImage(0).SetImage("opaque.bmp");
    cover->SetText("");
    cover->SetIsVisible(true);
    man.SetShowUI(true);
    ASSERT_TRUE(man.CoversScreen()) << c.what;
  }
}

// Whether a panel's first child covers the screen follows what that kind draws: a kind drawing
// as the plain widget does covers it with its picture, a kind that draws otherwise does not.
TEST_F(UIPixels, AKindCoversTheScreenOnlyWhereItDrawsAsThePlainWidget) {
  ASSERT_EQ(chdir(s_dir.c_str()), 0);
  std::vector<uint32_t> grain(64 * 64);
  for (size_t i = 0; i < grain.size(); ++i) grain[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
  testenv::WriteFile(s_dir + "/opaque.bmp", testpic::EncodeArgb(grain, 64, 64, false));
  const struct {
    const char* type;
    bool covers;
  } kinds[] = {{"widget", true}, {"drag", true}, {"progress", false}, {"checkbox", false}, {"list", false}};
  ui::UIManager& man = ui::GetUIMan();
  for (const auto& k : kinds) {
    const std::string name = std::string("kind_") + k.type + ".ui";
    testenv::WriteFile(s_dir + "/" + name, std::string(R"(
Panel = { Name = "Kinds", Pos = { 0, 0 }, Size = { 1, 1 },
  Children = { { Name = "Back", Type = ")") + k.type + R"(", Pos = { 0, 0 }, Size = { 1, 1 }, MouseOff = "opaque.bmp" } } }
)");
    ui::UIWidget* panel = man.AddPanel(name);
    ASSERT_NE(panel, nullptr) << k.type;
    EXPECT_EQ(man.CoversScreen(), k.covers) << k.type;
    if (k.covers) {
      Frame();
      const std::vector<uint32_t> cleared = px;
      EXPECT_TRUE(testgfx::UnclearedFrame(g, [&] { man.Render(); }) == cleared) << k.type;
    }
    // Each kind's panel is removed before the next one is added, so CoversScreen only ever sees
    // one panel.
    man.RemovePanel(panel, true);
  }
}

TEST_F(UIPixels, ListDrawsItsLinesFromTheFirstRow) {
  ASSERT_EQ(chdir(s_dir.c_str()), 0);
  const uint32_t red = 0xFFFF0000u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
  WritePicture(s_dir, "red.png", red);
  WritePicture(s_dir, "green.png", green);
  WritePicture(s_dir, "blue.png", blue);
  testenv::WriteFile(s_dir + "/list.ui", R"(
Panel = { Name = "L", Size = { 1, 1 }, Children = {
  { Name = "Rows", Type = "list", Pos = { 0.2, 0.2 }, Size = { 0.4, 0.35 }, CanSort = false,
    AutoRowHeight = false, RowHeight = 0.1, RowSpacing = 0 },
  { Name = "Cells", Type = "list", ListType = "grid", Pos = { 0.2, 0.7 }, Size = { 0.6, 0.1 }, CanSort = false,
    AutoRowHeight = false, RowHeight = 0.1, ColumnSpacing = 0 },
} }
)");
  ui::UIWidget* p = ui::GetUIMan().AddPanel("list.ui");
  ASSERT_NE(p, nullptr);
  auto* rows = static_cast<ui::UIListWidget*>(p->GetListWidgetByName("Rows"));
  auto* cells = static_cast<ui::UIListWidget*>(p->GetListWidgetByName("Cells"));
  ASSERT_NE(rows, nullptr);
  ASSERT_NE(cells, nullptr);
  const char* icons[] = {"red.png", "green.png", "blue.png"};
  for (int i = 0; i < 3; ++i) {
    // Icons of 0.05 are centred in 0.4-wide lines at x 0.375 to 0.425, so 0.4 hits an icon and
    // 0.36 falls outside it.
    rows->InsertRow(u"", icons[i], Vec2(0.05f, 0.05f), i);
    cells->InsertRow(u"", icons[i], Vec2(0.075f, 0.1f), i);
  }
  // Scrolling to row 1 puts green in the first line, 0.2 to 0.3, and blue in the next. The third
  // line, 0.4 to 0.5, is empty.
  rows->SetVScroll(1, true);
  Frame();
  // Icons stand centred in their lines; the list starts at its second row.
  EXPECT_TRUE(Near(At(0.4f, 0.25f), green));
  EXPECT_TRUE(Near(At(0.4f, 0.35f), blue));
  EXPECT_TRUE(Near(At(0.4f, 0.45f), kBack));
  EXPECT_TRUE(Near(At(0.36f, 0.25f), kBack));
  // The grid flows left to right in square cells of 0.075 x 0.1.
  EXPECT_TRUE(Near(At(0.23f, 0.75f), red));
  EXPECT_TRUE(Near(At(0.31f, 0.75f), green));
  EXPECT_TRUE(Near(At(0.38f, 0.75f), blue));
  EXPECT_TRUE(Near(At(0.46f, 0.75f), kBack));
}

TEST_F(UIPixels, DropDownOpensItsListOnARelease) {
  ASSERT_EQ(chdir(s_dir.c_str()), 0);
  const uint32_t grey = 0xFF808080u, green = 0xFF00FF00u, blue = 0xFF0000FFu;
  WritePicture(s_dir, "grey.png", grey);
  WritePicture(s_dir, "green.png", green);
  WritePicture(s_dir, "blue.png", blue);
  // The widget covers x 0.3 to 0.7 and y 0.2 to 0.25, with its drop button at the right end.
  testenv::WriteFile(s_dir + "/drop.ui", R"(
Panel = { Name = "D", Size = { 1, 1 }, Children = {
  { Name = "Choice", Type = "dropdown", Pos = { 0.3, 0.2 }, Size = { 0.4, 0.05 }, MouseOff = "grey.png",
    DropButton = "blue.png", DropBG = "green.png", Options = { "One", "Two" } },
} }
)");
  ui::UIWidget* p = ui::GetUIMan().AddPanel("drop.ui");
  ASSERT_NE(p, nullptr);
  Frame();
  EXPECT_TRUE(Near(At(0.68f, 0.22f), blue));  // the button at the right end
  EXPECT_TRUE(Near(At(0.32f, 0.21f), grey));
  EXPECT_TRUE(Near(At(0.65f, 0.3f), kBack));
  const input::MouseButtonState left{0, 1, 1};
  // The list stays closed on the press and opens once the release comes at the same point.
  ui::GetUIMan().ButtonDown(left, Vec2(0.68f, 0.22f));
  ui::GetUIMan().ButtonUp(left, Vec2(0.68f, 0.22f));
  Frame();
  // The background of two options below the widget.
  EXPECT_TRUE(Near(At(0.65f, 0.27f), green));
  EXPECT_TRUE(Near(At(0.65f, 0.33f), green));
  EXPECT_TRUE(Near(At(0.65f, 0.36f), kBack));
}

TEST_F(UIPixels, NumberSpritesDrawTheirDigitsFromTheStrip) {
  ASSERT_EQ(chdir(s_dir.c_str()), 0);
  // Thirteen glyphs of 8 pixels side by side: '1' red, '2' green, the separator blue, the rest white.
  std::vector<uint32_t> strip(128 * 16, 0xFFFFFFFFu);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      strip[size_t(y) * 128 + 8 + x] = 0xFFFF0000u;
      strip[size_t(y) * 128 + 16 + x] = 0xFF00FF00u;
      strip[size_t(y) * 128 + 80 + x] = 0xFF0000FFu;
    }
  testenv::WriteFile(s_dir + "/strip.png", testpic::EncodeArgb(strip, 128, 16, true));
  std::string coords;
  // Bound i is i / 16, which is 8i / 128, so each glyph's texture range matches its 8 pixels in
  // the strip.
  for (int i = 0; i < 14; ++i) coords += std::to_string(i / 16.0) + ", ";
  testenv::WriteFile(s_dir + "/num.lua",
                     "Number = { Image = 'strip.png', Size = { 0.05, 0.1 }, Coords = { " + coords + "} }");
  ui::UINumber number;
  number.Load("num.lua");
  ASSERT_NE(number.GetImage(), nullptr);
  // The frame is built by hand, with no interface render, so only the number is drawn on the
  // background.
  ASSERT_TRUE(g->BeginFrame());
  g->Clear(kBack, 1.0f, 0, 1, 0, 0);
  g->SetDefaultRenderStates();
  // At scale 1 a digit is 0.05 wide and the separator 0.015, so from 0.1: 2 at 0.1 to 0.15,
  // separator to 0.165, 1 to 0.215, 2 to 0.265, 1 to 0.315.
  number.Draw(2121, Vec2(0.1f, 0.1f), 1.0f, true, 0xFFFFFFFFu);
  g->EndFrame();
  px = testgfx::ReadBackBuffer(g);
  // 2, separator, 1, 2, 1: the separator is 0.3 of a digit wide.
  EXPECT_TRUE(Near(At(0.125f, 0.15f), 0xFF00FF00u));
  EXPECT_TRUE(Near(At(0.1575f, 0.15f), 0xFF0000FFu));
  EXPECT_TRUE(Near(At(0.19f, 0.15f), 0xFFFF0000u));
  EXPECT_TRUE(Near(At(0.24f, 0.15f), 0xFF00FF00u));
  EXPECT_TRUE(Near(At(0.29f, 0.15f), 0xFFFF0000u));
  EXPECT_TRUE(Near(At(0.32f, 0.15f), kBack));
}

TEST_F(UIPixels, TestMenuShownThroughTheFlowManager) {
  // Runs against the demo's own data folder, where ui/test_menu.ui is found.
  ASSERT_EQ(chdir((std::string(OSTREL_SOURCE_DIR) + "/data").c_str()), 0);
  console::Console& c = console::Console::GetInstance();
  c.Do("AddGameScreen('menu','ui/test_menu.ui','','')");
  ui::UIWidget* panel = ui::GetUIMan().GetPanel("TestMenu");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->GetIsVisible());  // hidden until its state is entered
  Frame();
  EXPECT_TRUE(Near(At(0.5f, 0.5f), kBack));
  c.Do("JumpState('menu')");
  util::FrameTimer& timer = util::FrameTimer::GetInstance();
  // The timer is restarted and ticked to 0.1 s before the flow manager updates; after that update
  // the menu panel is visible.
  timer.Reset(0.0f);
  timer.TickAt(0.1f);
  gameflow::GameFlowManager::GetInstance().Update();
  EXPECT_TRUE(panel->GetIsVisible());
  Frame();
  EXPECT_TRUE(Near(At(0.1f, 0.1f), kBack));
  EXPECT_FALSE(Near(At(0.6f, 0.3f), kBack));  // the frame
  const Vec2 button(0.3f + 0.075f + 0.02f, 0.25f + 0.35f + 0.02f);
  const uint32_t off = At(button.x, button.y);
  EXPECT_FALSE(Near(off, kBack));
  ui::GetUIMan().Move(Vec2(0.1f, 0.1f), button);
  Frame();
  // A tolerance of 1 makes the check strict: any change to the button's pixel shows that the over
  // picture replaced the off one.
  EXPECT_FALSE(Near(At(button.x, button.y), off, 1));  // the over picture
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  // The flow manager is a shared singleton, so its current state is exited and every state pointer
  // cleared before Clear. Later tests then start from an empty flow.
  if (flow.m_pCurrentState) flow.m_pCurrentState->Exit();
  flow.m_pCurrentState = nullptr;
  flow.m_pPreviousState = nullptr;
  flow.m_pPendingState = nullptr;
  flow.Clear();
}

}  // namespace
