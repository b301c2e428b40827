// The widget kinds of pictures, shapes, particles and text drawn on the offscreen device:
// poly-line segments of one pixel, the graph fill, the transformable sprite's two forms, the
// calendar's highlight, a particle effect over later widgets and the multi-line text.
#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/console.h"
#include "foundation/script_bindings.h"
#include "foundation/timeanddate.h"
#include "graphics/abstract_camera.h"
#include "graphics/dx8_graphics.h"
#include "graphics/font_manager.h"
#include "support/log_capture.h"
#include "support/offscreen_device.h"
#include "support/pixel_fixture.h"
#include "support/picture_files.h"
#include "support/test_env.h"
#include "foundation/mouse_manager.h"
#include "scene/biped_anim.h"
#include "ui/ui_biped_widget.h"
#include "ui/ui_calendar.h"
#include "ui/ui_drag_widget.h"
#include "ui/ui_graph.h"
#include "ui/ui_manager.h"
#include "ui/ui_multiline.h"
#include "ui/ui_part2dwidget.h"
#include "ui/ui_trsprite.h"

namespace {

using math::Vec2;

constexpr uint32_t kBack = 0xFF202020u;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

::testing::AssertionResult Near(uint32_t a, uint32_t b) { return testenv::NearColour(a, b, 3); }

class ShapePixels : public testgfx::PixelFixture {
 protected:
  static void SetUpTestSuite() {
    PixelFixture::SetUpTestSuite();
    s_dir = testenv::MakeTempDir("shapepixels");
    console::Console& c = console::Console::GetInstance();
    c.Init("no_console.lua");
    c.SetEcho(false);
    script::RegisterMathLua(c.GetLuaState());
    ui::UIManager::RegisterLua(c.GetLuaState());
  }

  void SetUp() override {
    ASSERT_EQ(chdir(s_dir.c_str()), 0);
    PixelFixture::SetUp();
    for (auto [name, colour] : {std::pair{"red.png", kRed}, {"green.png", kGreen}, {"blue.png", kBlue},
                                {"white.png", kWhite}})
      testenv::WriteFile(s_dir + "/" + name,
                         testpic::EncodeArgb(std::vector<uint32_t>(16 * 16, colour), 16, 16, true));
  }
  void TearDown() override {
    ui::GetUIMan().SetCamera(nullptr);
    ui::GetUIMan().Shutdown();
    // Fonts hold glyph textures of this test's device, which goes with it.
    FontManager::GetInstance().Shutdown();
    PixelFixture::TearDown();
  }

  ui::UIWidget* Panel(const std::string& text) {
    testenv::WriteFile(s_dir + "/panel.ui", "Panel = { Name = 'P', Size = { 1, 1 }, Children = { " + text + " } }");
    ui::UIWidget* p = ui::GetUIMan().AddPanel("panel.ui");
    EXPECT_NE(p, nullptr);
    return p;
  }
  void Frame() {
    Begin(kBack);
    ui::GetUIMan().Render();
    End();
  }

  static inline std::string s_dir;
};

TEST_F(ShapePixels, OnePixelPolyLineSegmentsStayVisible) {
  // Points on whole pixels: (512, 384) right to (612, 384), then down to (612, 484).
  Panel("{ Type = 'polyline', Name = 'L', Pos = { 0.5, 0.5 }, Size = { 0.2, 0.2 }, SegmentImage = 'white.png',"
        "  SegmentColor = { 1, 0, 0, 1 }, Points = { { 0, 0 }, { 100 / 1024, 0 }, { 100 / 1024, 100 / 768 } } }");
  Frame();
  int row = 0, column = 0;
  for (int y = 380; y < 389; ++y) row += Near(At(560, y), kRed) ? 1 : 0;
  for (int x = 608; x < 617; ++x) column += Near(At(x, 430), kRed) ? 1 : 0;
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
  EXPECT_TRUE(Near(At(560, 420), kBack));
}

TEST_F(ShapePixels, RisenGraphFillsUnderItsCurve) {
  ui::UIWidget* p = Panel(
      "{ Type = 'graph', Name = 'G', Pos = { 0.25, 0.25 }, Size = { 0.5, 0.5 }, Nodes = { 0, 10 },"
      "  GraphFillImage = 'green.png', GraphColumnImage = 'blue.png', GraphColumnWidth = 0.02 }");
  auto* graph = dynamic_cast<ui::UIGraph*>(p->GetWidgetByName("G"));
  ASSERT_NE(graph, nullptr);
  Frame();
  EXPECT_TRUE(Near(At(512, 300), kBack));  // dropped: nothing above the base line
  graph->RiseGraph();
  graph->Tick(5.0f);
  Frame();
  // The curve runs from the bottom-left (256, 576) to the top-right (768, 192) corner.
  EXPECT_TRUE(Near(At(600, 500), kGreen));
  EXPECT_TRUE(Near(At(400, 300), kBack));
  EXPECT_TRUE(Near(At(764, 300), kBlue));  // the last node's column
}

TEST_F(ShapePixels, PerspectiveOnARectangleDrawsAsTheFlatForm) {
  // A picture with a red left half and a blue right half.
  std::vector<uint32_t> half(16 * 16, kRed);
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) half[size_t(y) * 16 + size_t(x)] = kBlue;
  testenv::WriteFile(s_dir + "/half.png", testpic::EncodeArgb(half, 16, 16, true));
  ui::TrSprite s;
  s.LoadImage("half.png");
  s.SetRect(Vec2(0.25f, 0.25f), Vec2(0.5f, 0.5f));
  Begin(kBack);
  ASSERT_TRUE(s.Render());
  End();
  const std::vector<uint32_t> flat = px;
  EXPECT_TRUE(Near(At(300, 384), kRed));
  EXPECT_TRUE(Near(At(700, 384), kBlue));
  Begin(kBack);
  ASSERT_TRUE(s.RenderPerspective(0.5f));
  End();
  int differ = 0;
  for (size_t i = 0; i < px.size(); ++i) differ += Near(px[i], flat[i]) ? 0 : 1;
  EXPECT_LE(differ, 1024);  // at most the edge column between the halves moves
}

TEST_F(ShapePixels, CalendarHighlightsTodayInTheLastRow) {
  ui::UIWidget* p = Panel(
      "{ Type = 'calendar', Name = 'C', Pos = { 0.125, 0.1 }, Size = { 0.7, 0.5 }, Font = 'none',"
      "  EvenMonthCellImage = 'green.png', OddMonthCellImage = 'blue.png', CurDayHightlightImage = 'red.png' }");
  auto* cal = dynamic_cast<ui::UICalendar*>(p->GetWidgetByName("C"));
  ASSERT_NE(cal, nullptr);
  Frame();
  const int32_t d = TimeAndDate::Today() - cal->GetFirstVisibleDay();
  const Vec2 today = cal->CellCorner(d % 7, 4) + cal->CellSize() * 0.5f;
  EXPECT_TRUE(Near(At(int(today.x * 1024.0f) + 3, int(today.y * 768.0f) + 20), kRed));
  const Vec2 cell = cal->CellCorner(0, 1) + Vec2(0.01f, 0.01f);
  const uint32_t month = TimeAndDate::MonthOfDay(cal->GetFirstVisibleDay()) % 2 == 0 ? kGreen : kBlue;
  EXPECT_TRUE(Near(At(int(cell.x * 1024.0f), int(cell.y * 768.0f)), month));
  const Vec2 header = cal->CellCorner(3, 0) + Vec2(0.01f, 0.01f);
  EXPECT_TRUE(Near(At(int(header.x * 1024.0f), int(header.y * 768.0f)), kBack));  // no weekday picture
}

TEST_F(ShapePixels, ForcedParticlesDrawOverLaterWidgets) {
  testenv::WriteFile(s_dir + "/dots.p2d",
                     "Part2D = { { Image = 'red.png', MaxC = 1, GenRate = 0, Lifespan = { 100, 100 }, LockSize = true,"
                     " MinSpeed = { 0, 0.001 }, MaxSpeed = { 0, 0.001 },"
                     " SizeFromMin = { 0.2, 0.2 }, SizeFromMax = { 0.2, 0.2 }, SizeToMin = { 0.2, 0.2 },"
                     " SizeToMax = { 0.2, 0.2 } } }");
  ui::UIWidget* p = Panel(
      "{ Type = 'part2d', Name = 'Fx', Pos = { 0.5, 0.5 }, Size = { 0.001, 0.001 }, Partsys = 'dots.p2d', ForceOnTop = true },"
      "{ Name = 'Cover', Pos = { 0.3, 0.3 }, Size = { 0.4, 0.4 }, MouseOff = 'blue.png' }");
  auto* fx = dynamic_cast<ui::UIPart2DWidget*>(p->GetWidgetByName("Fx"));
  ASSERT_NE(fx, nullptr);
  camera::FbCamera cam(math::Vec3(0, 0, -10), math::Vec3(0, 0, 0), math::Vec3(0, 1, 0), 0.8f, 1.0f,
                       math::Vec2(1.0f, 100.0f));
  ui::GetUIMan().SetCamera(&cam);
  fx->TriggerParticles(1);
  fx->Tick(0.0f);
  Frame();
  EXPECT_TRUE(Near(At(512, 384), kRed));   // over the later widget
  EXPECT_TRUE(Near(At(330, 260), kBlue));  // the cover outside the particle
}

TEST_F(ShapePixels, MultiLineDrawsItsWrappedLines) {
  Font* font = FontManager::GetInstance().CreateFont("ml", "verdana", 0, 20, 500, 0);
  ASSERT_NE(font, nullptr);
  ui::UIWidget* p = Panel(
      "{ Type = 'multiline', Name = 'M', Pos = { 0.1, 0.1 }, Size = { 0.2, 0.5 }, Font = 'ml',"
      "  Text = 'Many short words wrap into several lines inside the narrow box here' }");
  auto* ml = dynamic_cast<ui::UIMultiLine*>(p->GetWidgetByName("M"));
  ASSERT_NE(ml, nullptr);
  EXPECT_GE(ml->GetLineCount(), 3);
  Frame();
  int inked = 0, maxY = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x)
      if (!Near(At(x, y), kBack)) {
        ++inked;
        maxY = std::max(maxY, y);
        EXPECT_TRUE(x >= 100 && x < 310) << x << "," << y;
      }
  EXPECT_GT(inked, 100);
  EXPECT_GT(maxY, 77 + 2 * 20);  // below the second line
}

// The demo's journal page: every kind is built, the pictures load, the graph rises over its
// back panel and the card follows its handle.
TEST_F(ShapePixels, DemoJournalPage) {
  ASSERT_EQ(chdir(OSTREL_SOURCE_DIR "/data"), 0);
  testenv::LogCapture log;
  ui::UIWidget* page = ui::GetUIMan().AddPanel("ui/calendar.ui");
  ASSERT_NE(page, nullptr);
  auto* graph = dynamic_cast<ui::UIGraph*>(page->GetWidgetByName("JournalGraph"));
  auto* cal = dynamic_cast<ui::UICalendar*>(page->GetWidgetByName("JournalCalendar"));
  auto* handle = dynamic_cast<ui::UIDragWidget*>(page->GetWidgetByName("JournalHandle"));
  ASSERT_NE(graph, nullptr);
  ASSERT_NE(cal, nullptr);
  ASSERT_NE(handle, nullptr);
  ASSERT_NE(dynamic_cast<ui::UIMultiLine*>(page->GetWidgetByName("JournalHelp")), nullptr);
  EXPECT_FALSE(log.Has("Unable to"));
  ASSERT_TRUE(graph->IsAreaValid());
  graph->RiseGraph();
  for (int i = 0; i < 20; ++i) ui::GetUIMan().Update(0.1f);
  EXPECT_EQ(graph->GetState(), ui::UIGraph::kRisen);
  Frame();
  // The fill's gold lies over the graph's back panel near the last, highest node.
  const uint32_t fill = At(int(0.93f * 1024.0f), int(0.26f * 768.0f));
  EXPECT_GT(int((fill >> 16) & 0xFF), int(fill & 0xFF) + 40);
  // Today's cell has a gold rim: somewhere across its left edge red is strong.
  const int32_t d = TimeAndDate::Today() - cal->GetFirstVisibleDay();
  const Vec2 today = cal->CellCorner(d % 7, d / 7 + 1);
  const int y = int((today.y + cal->CellSize().y * 0.5f) * 768.0f);
  int red = 0;
  for (int x = int(today.x * 1024.0f); x < int(today.x * 1024.0f) + 12; ++x) red = std::max(red, int((At(x, y) >> 16) & 0xFF));
  EXPECT_GT(red, 180);

  // Dragging the title bar moves the card and the calendar with it.
  ui::UIWidget* card = page->GetWidgetByName("JournalCard");
  const Vec2 grab = handle->GetPosition() + Vec2(0.1f, 0.03f);
  handle->OnClick(grab, 0);
  auto& mouse = input::MouseManager::GetInstance();
  mouse.Move(grab + Vec2(0.2f, 0.1f));
  mouse.ButtonDown(input::MOUSE_LEFT);
  ui::GetUIMan().Update(0.0f);
  mouse.ButtonUp(input::MOUSE_LEFT);
  ui::GetUIMan().Update(0.0f);
  EXPECT_NEAR(card->GetPosition().x, 0.22f, 1e-5f);
  EXPECT_NEAR(card->GetPosition().y, 0.15f, 1e-5f);
  EXPECT_NEAR(cal->GetPosition().x, 0.25f, 1e-5f);
}

// The demo's sleeping cat in a figure widget stands on the widget's bottom edge, scaled to fit.
TEST_F(ShapePixels, FigureStandsInItsWidget) {
  ASSERT_EQ(chdir(OSTREL_BINARY_DIR "/data"), 0);
  bones::LoadBinaryAnimation(bones::GetAnimationSet(), "bganim/cat_sleep.bpp");
  testenv::WriteFile(s_dir + "/figure.ui",
                     "Panel = { Name = 'F', Size = { 1, 1 }, Children = { { Type = 'biped', Name = 'Cat',"
                     " Pos = { 0.3, 0.3 }, Size = { 0.4, 0.4 }, Biped = 'cat_sleep', BipedScale = 0 } } }");
  ui::UIWidget* p = ui::GetUIMan().AddPanel(s_dir + "/figure.ui");
  ASSERT_NE(p, nullptr);
  auto* cat = dynamic_cast<ui::UIBipedWidget*>(p->GetWidgetByName("Cat"));
  ASSERT_NE(cat, nullptr);
  ASSERT_NE(cat->GetFigure().GetAnimation(), nullptr);
  Frame();
  int minX = 1024, maxX = -1, maxY = -1, inked = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x)
      if (!Near(At(x, y), kBack)) {
        ++inked;
        minX = std::min(minX, x), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
      }
  ASSERT_GT(inked, 500);
  // Centred on the widget's middle and resting near its bottom edge (538 pixels down).
  EXPECT_NEAR((minX + maxX) / 2.0, 512.0, 80.0);
  EXPECT_NEAR(maxY, 538, 40);
}

}  // namespace
