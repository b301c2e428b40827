// The transformable sprite, the graph, the poly-line and the calendar through a recording
// renderer: vertices, rhw values, render states, panel keys and the script class.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "foundation/timeanddate.h"
#include "graphics/font_manager.h"
#include "ui/ui_calendar.h"
#include "ui/ui_graph.h"
#include "ui/ui_trsprite.h"
#include "ui_kinds_support.h"

namespace {

using math::Vec2;
using uitest::Do;
using uitest::Table;

// Each test runs in one shared temporary directory against the fake renderer g, which records
// draws, texture loads, render states and stage states; TearDown clears the language and shuts the
// UI manager down so no widget or language setting carries into the next test.
class ShapeTest : public ::testing::Test {
 protected:
  // A failed change of directory stops the suite, since every relative image name below is loaded
  // from here.
  static void SetUpTestSuite() { ASSERT_EQ(chdir(testenv::MakeTempDir("shapes").c_str()), 0); }
  void SetUp() override {
    uitest::Lua();
    // Turned off so vertex positions come out as coordinate times screen size minus half a pixel,
    // without rounding, which is what the exact float checks below expect.
    PixelSnapping = false;
  }
  void TearDown() override {
    // Needed after LanguageNamesAndFailedLoads sets "german"; otherwise later names with ### would
    // load a language file.
    ui::GetUIMan().SetLanguage("");
    ui::GetUIMan().Shutdown();
  }

  // Draw calls whose texture is the sprite's image.
  std::vector<fakegfx::DrawCall> DrawsOf(const ui::TrSprite& s) const {
    std::vector<fakegfx::DrawCall> out;
    for (const auto& d : g.draws)
      if (d.texture == s.m_pImage) out.push_back(d);
    return out;
  }

  // Setting g.loadable to false makes image loads fail.
  fakegfx::FakeGraphics g;
};

TEST_F(ShapeTest, SpriteCornersVerticesAndStates) {
  ui::TrSprite s;
  // With no image the sprite draws nothing and Render returns false.
  EXPECT_FALSE(s.Render());
  EXPECT_TRUE(g.draws.empty());

  s.SetRect(Vec2(0.1f, 0.2f), Vec2(0.3f, 0.4f));
  // The corners run clockwise from the top-left: position, position plus width, position plus
  // size, position plus height; for example the right edge is 0.1 + 0.3 = 0.4 and the bottom is
  // 0.2 + 0.4 = 0.6.
  const Vec2 want[4] = {{0.1f, 0.2f}, {0.4f, 0.2f}, {0.4f, 0.6f}, {0.1f, 0.6f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(s.m_Corners[i].x, want[i].x) << i;
    EXPECT_FLOAT_EQ(s.m_Corners[i].y, want[i].y) << i;
  }
  s.LoadImage("cell.png");
  s.m_UV1 = Vec2(0.25f, 0.0f);
  s.m_Colours[2] = 0xFF00FF00u;
  ASSERT_TRUE(s.Render());
  ASSERT_EQ(g.draws.size(), 1u);
  const auto& v = g.draws[0].vertices;
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(g.draws[0].type, Graphics::TriangleList);
  // Corners 3, 0, 1, 1, 2, 3 at pixel centres half a pixel up and left.
  const int order[6] = {3, 0, 1, 1, 2, 3};
  // Worked case: vertex 0 is corner 3 at (0.1, 0.6), so x = 102.4 - 0.5 = 101.9 and y = 460.8 -
  // 0.5 = 460.3; a flat render gives every vertex an rhw of 0.5.
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[size_t(i)].x, want[order[i]].x * 1024.0f - 0.5f) << i;
    EXPECT_FLOAT_EQ(v[size_t(i)].y, want[order[i]].y * 768.0f - 0.5f) << i;
    EXPECT_FLOAT_EQ(v[size_t(i)].rhw, 0.5f);
  }
  // Vertex 4 is corner 2 in the 3, 0, 1, 1, 2, 3 order, so the colour set on corner 2 lands there.
  EXPECT_EQ(v[4].colour, 0xFF00FF00u);
  // Vertex 0 is the bottom-left corner, so it takes u from m_UV1.x and v = 1; vertex 2, the
  // top-right corner, keeps u = 1.
  EXPECT_FLOAT_EQ(v[0].u, 0.25f);
  EXPECT_FLOAT_EQ(v[0].v, 1.0f);
  EXPECT_FLOAT_EQ(v[2].u, 1.0f);
  ASSERT_FALSE(g.renderStates.empty());
  // The last state recorded after the draw is alpha testing switched off.
  EXPECT_EQ(g.renderStates.back().kind, Graphics::AlphaTest);
  EXPECT_EQ(g.renderStates.back().value, 0);

  s.m_bMipFilter = true;
  s.Render();
  // A mip-filtered sprite sets the stage filter to linear before its draw and back to none after
  // it.
  ASSERT_EQ(g.stageStates.size(), 2u);
  EXPECT_EQ(g.stageStates[0].value, Graphics::StageFilterLinear);
  EXPECT_EQ(g.stageStates[1].value, Graphics::StageFilterNone);

  s.m_bVisible = false;
  EXPECT_FALSE(s.Render());
}

TEST_F(ShapeTest, PerspectiveFactorsFollowTheSideHeights) {
  ui::TrSprite s;
  s.LoadImage("fill.png");
  s.m_Corners[0] = Vec2(0.1f, 0.3f);
  s.m_Corners[1] = Vec2(0.2f, 0.1f);
  s.m_Corners[2] = Vec2(0.2f, 0.5f);
  s.m_Corners[3] = Vec2(0.1f, 0.5f);
  ASSERT_TRUE(s.RenderPerspective(0.4f));
  const auto& v = g.draws.back().vertices;
  // Each side's rhw is its height over the reference height: the left side (corners 0 and 3) is
  // 0.5 - 0.3 = 0.2, giving 0.2 / 0.4 = 0.5, and the right side (corners 1 and 2) is 0.5 - 0.1 =
  // 0.4, giving 1.0.
  EXPECT_NEAR(v[0].rhw, 0.5f, 1e-5f);  // left: 0.2 / 0.4
  EXPECT_NEAR(v[1].rhw, 0.5f, 1e-5f);
  EXPECT_NEAR(v[2].rhw, 1.0f, 1e-5f);  // right: 0.4 / 0.4
  EXPECT_NEAR(v[4].rhw, 1.0f, 1e-5f);

  // A side of no height, a turned-over side and no reference height stay finite and positive.
  s.m_Corners[0].y = 0.5f;
  // Corner 0 now gives the left side a height of zero, and corner 1 below corner 2 gives the right
  // side a negative height.
  s.m_Corners[1].y = 0.6f;
  s.RenderPerspective(0.4f);
  for (const auto& x : g.draws.back().vertices) {
    EXPECT_TRUE(std::isfinite(x.rhw));
    EXPECT_GT(x.rhw, 0.0f);
  }
  // A reference height of zero falls back to the flat rhw of 0.5.
  s.RenderPerspective(0.0f);
  EXPECT_FLOAT_EQ(g.draws.back().vertices[0].rhw, 0.5f);
}

TEST_F(ShapeTest, LanguageNamesAndFailedLoads) {
  ui::GetUIMan().SetLanguage("german");
  ui::TrSprite s;
  s.LoadImage("ui_img/title_###.png");
  ASSERT_FALSE(g.loads.empty());
  // The ### in the name is replaced by the language when loading, while GetImageName keeps the
  // name as given.
  EXPECT_EQ(g.loads.back(), "ui_img/title_german.png");
  EXPECT_EQ(s.GetImageName(), "ui_img/title_###.png");
  EXPECT_TRUE(s.m_bLocale);

  uitest::LogCapture log;
  g.loadable = false;
  s.LoadImage("missing.png");
  // The failed load is logged with this exact text, leaves the sprite without an image, and Render
  // then returns false.
  EXPECT_TRUE(log.Has("Unable to load image missing.png into the TrSprite"));
  EXPECT_FALSE(s.HasImage());
  EXPECT_FALSE(s.Render());
}

TEST_F(ShapeTest, AdditiveSpriteRestoresNormalBlending) {
  ui::TrSprite s;
  s.Setup("glow.png", true, false, true, false, 0x80FFFFFFu, Vec2(0.0f, 0.0f), Vec2(1.0f, 1.0f));
  s.SetRect(Vec2(0.0f, 0.0f), Vec2(0.1f, 0.1f));
  ASSERT_TRUE(s.Render());
  // The colour passed to Setup reaches the vertices unchanged, here with half alpha.
  EXPECT_EQ(g.draws.back().vertices[0].colour, 0x80FFFFFFu);
  // The last states: blending back to normal with alpha testing on.
  bool alphaTestOn = false;
  // Keeps only the last alpha-test value, so the check sees the state left after the draw.
  for (const auto& r : g.renderStates)
    if (r.kind == Graphics::AlphaTest) alphaTestOn = r.value != 0;
  EXPECT_TRUE(alphaTestOn);
}

// ---------------------------------------------------------------- graph

const char* const kGraph =
    "{ Name = 'g', Pos = {0.1, 0.2}, Size = {0.4, 0.3}, TLOffset = {0.01, 0.02}, BROffset = {0.01, 0.02},"
    "  Nodes = {2, 4, 6}, HeightSpeed = 0, HeightAxeleration = 2, GraphFillImage = 'fill.png',"
    "  GraphPointImage = 'dot.png', GraphColumnImage = 'col.png', graph_risen = 'risen = risen + 1',"
    "  graph_dropped = 'dropped = dropped + 1' }";

// The area is the widget rectangle shrunk by the offsets: x = 0.1 + 0.01 = 0.11, y = 0.2 + 0.02 =
// 0.22, width = 0.4 - 0.02 = 0.38, height = 0.3 - 0.04 = 0.26; before rising every point sits on
// the base line at y + height = 0.48.
TEST_F(ShapeTest, GraphRisesInAboutOneSecondToItsTargets) {
  Do("risen = 0 dropped = 0");
  auto gr = uitest::LoadKind<ui::UIGraph>(kGraph);
  ASSERT_TRUE(gr->IsAreaValid());
  const math::Vec4 a = gr->GetArea();  // x, y, w, h
  EXPECT_NEAR(a.x, 0.11f, 1e-6f);
  EXPECT_NEAR(a.y, 0.22f, 1e-6f);
  EXPECT_NEAR(a.z, 0.38f, 1e-6f);
  EXPECT_NEAR(a.w, 0.26f, 1e-6f);
  const float base = a.y + a.w;
  for (float p : gr->GetPointHeights()) EXPECT_NEAR(p, base, 1e-6f);

  gr->RiseGraph();
  int ticks = 0;
  // The 100-tick cap keeps a graph that never finishes rising from hanging the test.
  while (gr->GetState() == ui::UIGraph::kRising && ticks < 100) {
    gr->Tick(0.1f);
    ++ticks;
  }
  EXPECT_EQ(ticks, 10);  // h = t^2 with an acceleration of 2 from rest
  EXPECT_EQ(gr->GetState(), ui::UIGraph::kRisen);
  // The risen script has run by the tick after the state reaches kRisen.
  gr->Tick(0.1f);
  EXPECT_EQ(uitest::Number("risen"), 1);
  // With the range taken from the nodes, 2 maps to the base, 6 to the top and 4 to half the
  // height.
  const auto& p = gr->GetPointHeights();
  EXPECT_NEAR(p[0], a.y + a.w, 1e-6f);
  EXPECT_NEAR(p[1], a.y + a.w / 2.0f, 1e-6f);
  EXPECT_NEAR(p[2], a.y, 1e-6f);

  gr->DropGraph();
  for (int i = 0; i < 20; ++i) gr->Tick(0.1f);
  EXPECT_EQ(gr->GetState(), ui::UIGraph::kDropped);
  EXPECT_EQ(uitest::Number("dropped"), 1);
}

TEST_F(ShapeTest, GraphRangesAndValidity) {
  // Equal nodes give a range of zero width; every point then stays on the bottom and is still a
  // finite number.
  auto flat = uitest::LoadKind<ui::UIGraph>("{ Size = {0.4, 0.3}, Nodes = {5, 5} }");
  flat->RiseGraph();
  flat->Tick(5.0f);
  const float bottom = flat->GetArea().y + flat->GetArea().w;
  for (float p : flat->GetPointHeights()) EXPECT_NEAR(p, bottom, 1e-6f);

  // With a fixed range of 0 to 10, the node 15 lies above the area's top, so its y is smaller than
  // the top's.
  auto fixed = uitest::LoadKind<ui::UIGraph>("{ Size = {0.4, 0.3}, RangeAuto = false, Range = {0, 10}, Nodes = {0, 15} }");
  fixed->RiseGraph();
  fixed->Tick(5.0f);
  EXPECT_LT(fixed->GetPointHeights()[1], fixed->GetArea().y);

  // This panel leaves the area invalid, and an invalid graph draws nothing even though it has a
  // fill image.
  auto invalid = uitest::LoadKind<ui::UIGraph>("{ Size = {0.4, 0.3}, ZeroHeight = 0.2, GraphFillImage = 'f.png' }");
  EXPECT_FALSE(invalid->IsAreaValid());
  invalid->Render(false);
  EXPECT_TRUE(g.draws.empty());
}

TEST_F(ShapeTest, GraphDrawsFillColumnsAndCurve) {
  struct Case {
    const char* nodes;
    std::vector<float> columnNodes;
  };
  // With a column every second node, five nodes give columns at 0, 2 and 4; four nodes give 0 and
  // 2 plus one at the last node, 3.
  const Case cases[] = {{"{1, 2, 3, 4, 5}", {0, 2, 4}}, {"{1, 2, 3, 4}", {0, 2, 3}}};
  for (const Case& c : cases) {
    g.draws.clear();
    auto gr = uitest::LoadKind<ui::UIGraph>(std::string("{ Pos = {0.1, 0.1}, Size = {0.4, 0.4}, GraphColumnEvery = 2,"
                                            " GraphFillImage = 'fill.png', GraphColumnImage = 'col.png',"
                                            " GraphPointImage = 'dot.png', Nodes = ") +
                                c.nodes + " }");
    gr->RiseGraph();
    gr->Tick(5.0f);
    gr->Render(false);
    // Textures in the order of their first draw: fill, columns, points.
    std::vector<Image*> textures;
    for (const auto& d : g.draws)
      if (std::find(textures.begin(), textures.end(), d.texture) == textures.end()) textures.push_back(d.texture);
    ASSERT_EQ(textures.size(), 3u);
    const math::Vec4 a = gr->GetArea();
    // The screen distance between neighbouring nodes, used to turn a column's centre back into a
    // node index.
    const float step = a.z / float(gr->GetPointHeights().size() - 1);
    std::vector<float> columns;
    size_t fills = 0, dots = 0;
    for (const auto& d : g.draws) {
      if (d.texture == textures[0]) {
        // The left side's rhw is its height over the area height.
        const float left = (d.vertices[0].y - d.vertices[1].y) / 768.0f;
        EXPECT_NEAR(d.vertices[0].rhw, left / a.w, 1e-4f);
        ++fills;
      } else if (d.texture == textures[1]) {
        // Both x values carry the half-pixel offset, so adding 1 before halving cancels it and
        // leaves the exact centre.
        const float centre = (d.vertices[1].x + d.vertices[2].x + 1.0f) / 2.0f / 1024.0f;
        columns.push_back((centre - a.x) / step);
      } else {
        ++dots;
      }
    }
    // One fill quad is drawn for each gap between neighbouring nodes.
    EXPECT_EQ(fills, gr->GetPointHeights().size() - 1);
    ASSERT_EQ(columns.size(), c.columnNodes.size());
    for (size_t i = 0; i < columns.size(); ++i) EXPECT_NEAR(columns[i], c.columnNodes[i], 1e-2f);
    // The curve is drawn as dots, and there must be more than two of them for each pixel of one
    // node step.
    EXPECT_GT(dots, 2 * size_t(step * 1024.0f));
  }
}

// Scripts find the graph by name through the global gw and can set its fill picture and colour;
// with two nodes and only a fill picture there is exactly one draw.
TEST_F(ShapeTest, GraphReachesScriptsAsGraphWidget) {
  auto gr = uitest::LoadKind<ui::UIGraph>("{ Name = 'stats_graph', Size = {0.4, 0.3}, Nodes = {1, 2} }");
  uitest::SetGlobal("gw", gr.get());
  Do("graph = gw:GetWidgetByName('stats_graph') graph:SetGraphFillImage('fill.png')"
     " graph:SetGraphFillColor(0xFF102030) graph:RiseGraph()");
  EXPECT_EQ(gr->GetState(), ui::UIGraph::kRising);
  gr->Render(false);
  ASSERT_EQ(g.draws.size(), 1u);
  EXPECT_EQ(g.draws[0].vertices[0].colour, 0xFF102030u);
  Do("graph:DropGraph()");
  EXPECT_EQ(gr->GetState(), ui::UIGraph::kDropping);
}

// ---------------------------------------------------------------- poly-line

TEST_F(ShapeTest, PolyLineDrawsStraightSegmentsOnly) {
  // Only the horizontal and vertical segments are drawn: the last segment is diagonal, so four
  // points give two draws.
  auto line = uitest::LoadKind<ui::UIPolyLine>(
      "{ Pos = {0.5, 0.5}, Size = {0.3, 0.3}, SegmentImage = 'seg.png', SegmentColor = {1, 0, 0, 1},"
      "  Points = { {0, 0}, {0.1, 0}, {0.1, 0.1}, {0.2, 0.2} } }");
  line->Render(false);
  ASSERT_EQ(g.draws.size(), 2u);
  const auto& h = g.draws[0].vertices;  // corners 3, 0, 1, 1, 2, 3
  // Vertex 1 is the first point at the widget's position, pushed half a pixel out for thickness
  // and half a pixel for the pixel centre.
  EXPECT_NEAR(h[1].x, 0.5f * 1024.0f - 0.5f - 0.5f, 1e-3f);  // half a pixel of thickness out
  EXPECT_NEAR(h[1].y, 0.5f * 768.0f - 0.5f - 0.5f, 1e-3f);
  EXPECT_NEAR(h[4].x, 0.6f * 1024.0f + 0.5f - 0.5f, 1e-3f);
  EXPECT_NEAR(h[4].y, 0.5f * 768.0f + 0.5f - 0.5f, 1e-3f);
  EXPECT_EQ(h[0].colour, 0xFFFF0000u);
  const auto& v = g.draws[1].vertices;
  EXPECT_NEAR(v[1].y, 0.5f * 768.0f - 0.5f - 0.5f, 1e-3f);
  EXPECT_NEAR(v[4].y, 0.6f * 768.0f + 0.5f - 0.5f, 1e-3f);

  g.draws.clear();
  auto one = uitest::LoadKind<ui::UIPolyLine>("{ SegmentImage = 'seg.png', Points = { {0, 0} } }");
  // A single point forms no segment, so the line keeps no points and draws nothing.
  EXPECT_TRUE(one->GetPoints().empty());
  one->Render(false);
  EXPECT_TRUE(g.draws.empty());
}

// ---------------------------------------------------------------- calendar

TEST_F(ShapeTest, CalendarEndsWithTheCurrentWeekMondayFirst) {
  auto cal = uitest::LoadKind<ui::UICalendar>(
      "{ Pos = {0.1, 0.1}, Size = {0.7, 0.5}, EvenMonthCellImage = 'even.png', OddMonthCellImage = 'odd.png',"
      "  CurDayHightlightImage = 'today.png', WeekDayCellImage = 'head.png' }");
  const int32_t today = TimeAndDate::Today();
  const int32_t first = cal->GetFirstVisibleDay();
  // The grid begins three weeks before the Monday of the current week, so today lands in row 4
  // (row 0 is the header); for example d = 23 gives column 2, row 4.
  EXPECT_EQ(first, TimeAndDate::FirstDayOfWeek(today, false) - 21);
  const int32_t d = today - first;
  EXPECT_EQ(d / 7 + 1, 4);  // the last row
  EXPECT_EQ(cal->GetHeader(0).GetSourceText(), u"WEEKDAY_MONDAY");
  EXPECT_EQ(cal->GetHeader(6).GetSourceText(), u"WEEKDAY_SUNDAY");

  cal->Render(false);
  // 28 cells, the highlight, 7 header cells.
  ASSERT_EQ(g.draws.size(), 36u);
  const Image* even = g.draws[0].texture;
  const bool firstEven = TimeAndDate::MonthOfDay(first) % 2 == 0;
  // Cells switch between the two pictures as the month changes between even and odd.
  for (int i = 1; i < 28; ++i) {
    const bool isEven = TimeAndDate::MonthOfDay(first + i) % 2 == 0;
    EXPECT_EQ(g.draws[size_t(i)].texture == even, isEven == firstEven) << i;
  }
  const auto& hl = g.draws[28].vertices;
  const Vec2 corner = cal->CellCorner(d % 7, d / 7 + 1);
  EXPECT_NEAR(hl[1].x, corner.x * 1024.0f - 0.5f, 1e-2f);
  EXPECT_NEAR(hl[1].y, corner.y * 768.0f - 0.5f, 1e-2f);

  auto six = uitest::LoadKind<ui::UICalendar>("{ Size = {0.7, 0.7}, WeeksCount = 6, EvenMonthCellImage = 'e.png' }");
  // WeeksCount = 6 keeps the same first visible day and draws 42 cells from it.
  EXPECT_EQ(six->GetFirstVisibleDay(), first);
  g.draws.clear();
  six->Render(false);
  size_t evenDays = 0;  // no odd, highlight or header pictures: only even-month cells draw
  for (int i = 0; i < 42; ++i) evenDays += TimeAndDate::MonthOfDay(first + i) % 2 == 0 ? 1 : 0;
  EXPECT_EQ(g.draws.size(), evenDays);

  // A count below one week draws the header row alone, over the whole height.
  auto none = uitest::LoadKind<ui::UICalendar>("{ Size = {0.7, 0.7}, WeeksCount = -3, WeekDayCellImage = 'h.png' }");
  // A negative week count leaves only the header row, whose cells take the whole height of 0.7.
  g.draws.clear();
  none->Render(false);
  EXPECT_EQ(g.draws.size(), 7u);
  EXPECT_FLOAT_EQ(none->CellSize().y, 0.7f);
}

}  // namespace
