/*
 * Draws animated line graphs and axis-aligned poly-lines in screen-fraction coordinates. UIGraph
 * maps node values into an inner area in UpdatePointHeights and blends each point between the
 * area's base and its target by m_Height. Tick raises or lowers m_Height after RiseGraph or
 * DropGraph. Render then draws fill quads, columns, dotted line points, levels and marks from
 * those heights. UIPolyLine draws a rectangle for each horizontal or vertical step between
 * consecutive points.
 */
#include "ui/ui_graph.h"

#include <algorithm>
#include <cmath>

#include "foundation/scripthelper.h"
#include "graphics/graphics.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget_kinds.h"

namespace ui {

namespace {

math::Vec2 Pixels(float x, float y) {
  // Converts a pixel count into a fraction of the screen; e.g. 4 px on an 800-wide screen is
  // 0.005. A zero or negative screen dimension is treated as 1.
  const float w = ScreenMetrics.Width > 0 ? float(ScreenMetrics.Width) : 1.0f;
  const float h = ScreenMetrics.Height > 0 ? float(ScreenMetrics.Height) : 1.0f;
  return math::Vec2(x / w, y / h);
}

uint32_t Pack(const math::Vec4& c) { return PackColour(c.x, c.y, c.z, c.w); }

uint32_t PackFaded(math::Vec4 c, float alpha) {
  // Only the alpha is scaled, so columns, levels and marks fade with the graph height.
  c.w *= alpha;
  return Pack(c);
}

const math::Vec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Loads a non-empty image name into the sprite.
void LoadNamed(TrSprite& sprite, const std::string& name) {
  if (!name.empty()) sprite.LoadImage(name);
}

}  // namespace

// ---------------------------------------------------------------- graph

UIGraph::UIGraph(UIWidget* parent, const std::string& name) : UIWidget(parent, name) { m_Kind = KIND_GRAPH; }

UIGraph::~UIGraph() = default;

bool UIGraph::Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) {
  return UIWidget::Create(name, position, size);
}

bool UIGraph::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  using script::GetBool;
  using script::GetFloat;
  using script::GetString;
  using script::GetVec2;
  using script::GetVec4;
  m_InitialSpeed = GetFloat(table, "HeightSpeed", 1.0f);
  m_Acceleration = GetFloat(table, "HeightAxeleration", 1.0f);
  m_Speed = m_InitialSpeed;
  m_TLOffset = GetVec2(table, "TLOffset", math::Vec2(0.0f, 0.0f));
  m_BROffset = GetVec2(table, "BROffset", math::Vec2(0.0f, 0.0f));
  m_bRangeAuto = GetBool(table, "RangeAuto", true);
  m_Range = GetVec2(table, "Range", math::Vec2(0.0f, 100.0f));
  const script::LuaObject nodes = script::GetField(table, "Nodes");
  // A list with fewer than two nodes keeps the current nodes.
  if (nodes.GetLength() >= 2) {
    m_Nodes.clear();
    for (int i = 1; i <= nodes.GetLength(); ++i) m_Nodes.push_back(script::ToFloat(nodes[i], 0.0f));
  }
  m_ZeroHeight = GetFloat(table, "ZeroHeight", 0.0f);
  LoadNamed(m_Fill, GetString(table, "GraphFillImage", ""));
  m_Fill.SetColour(Pack(GetVec4(table, "GraphFillColor", kWhite)));
  m_Fill.m_bAdditive = GetBool(table, "GraphFillAdditive", false);
  LoadNamed(m_Point, GetString(table, "GraphPointImage", ""));
  m_Point.SetColour(Pack(GetVec4(table, "GraphPointColor", kWhite)));
  m_Point.m_bAdditive = GetBool(table, "GraphPointAdditive", false);
  m_PointSize = GetVec2(table, "GraphPointSize", Pixels(4.0f, 4.0f));
  LoadNamed(m_Column, GetString(table, "GraphColumnImage", ""));
  m_ColumnColour = GetVec4(table, "GraphColumnColor", kWhite);
  m_ColumnWidth = GetFloat(table, "GraphColumnWidth", Pixels(1.0f, 1.0f).x);
  m_ColumnEvery = script::GetInt(table, "GraphColumnEvery", 1000);
  m_Column.m_bAdditive = GetBool(table, "GraphColumnAdditive", false);
  LoadNamed(m_Level, GetString(table, "GraphLevelImage", ""));
  m_LevelHeight = GetFloat(table, "GraphLevelHeight", Pixels(1.0f, 1.0f).y);
  m_LevelYShift = GetFloat(table, "GraphLevelYShift", 0.0f);
  LoadNamed(m_Mark, GetString(table, "GraphMarkImage", ""));
  m_MarkSize = GetVec2(table, "GraphMarkSize", Pixels(8.0f, 8.0f));

  const math::Vec2 p = GetRelativePosition();
  m_AreaX = p.x + m_TLOffset.x;
  m_AreaY = p.y + m_TLOffset.y;
  // The drawing area is the widget minus both offsets, and its height also leaves a band of
  // m_ZeroHeight below for the baseline.
  m_AreaW = m_Size.x - m_TLOffset.x - m_BROffset.x;
  m_AreaH = m_Size.y - m_TLOffset.y - m_BROffset.y - m_ZeroHeight;
  // Without a valid area, UpdatePointHeights and Render draw nothing.
  m_bValid = m_AreaW > 0.0f && m_AreaH - m_ZeroHeight > 0.0f;
  UpdatePointHeights();
  return true;
}

void UIGraph::UpdatePointHeights() {
  if (!m_bValid || m_Nodes.size() < 2) return;
  if (m_bRangeAuto) {
    const auto [lo, hi] = std::minmax_element(m_Nodes.begin(), m_Nodes.end());
    m_Range = math::Vec2(*lo, *hi);
  }
  float span = m_Range.y - m_Range.x;
  // A zero, negative or NaN span becomes 1; this also covers an auto range in which all nodes are
  // equal.
  if (!(span > 0.0f)) span = 1.0f;
  const float base = m_AreaY + m_AreaH + m_ZeroHeight;
  m_PointHeights.resize(m_Nodes.size());
  for (size_t i = 0; i < m_Nodes.size(); ++i) {
    const float target = m_AreaY + (1.0f - (m_Nodes[i] - m_Range.x) / span) * m_AreaH;
    // Blends from the base at m_Height 0 to the target at 1. For example, area y 0.2, height 0.5,
    // zero band 0.1, range 0 to 100 and node 75 give a target of 0.325 and a base of 0.8, so at
    // m_Height 0.5 the point sits at 0.5625.
    m_PointHeights[i] = (1.0f - m_Height) * base + m_Height * target;
  }
  // Level lines take the full target height and do not follow the rise.
  for (Level& level : m_Levels) level.y = m_AreaY + (1.0f - (level.value - m_Range.x) / span) * m_AreaH;
}

void UIGraph::RiseGraph() {
  // Each start resets the speed, so the motion accelerates again from the initial speed.
  m_Speed = m_InitialSpeed;
  m_State = kRising;
}

void UIGraph::DropGraph() {
  m_Speed = m_InitialSpeed;
  m_State = kDropping;
}

bool UIGraph::Tick(float dt) {
  UIWidget::Tick(dt);
  if (m_State == kRising) {
    if (m_Height < 1.0f) {
      m_Speed += dt * m_Acceleration;
      // The speed grows by the acceleration before each step. For example, speed 1, acceleration 1
      // and dt 0.5 give a height of 0.75 after one tick and 1.75 after the next, which is clamped
      // to 1.
      m_Height += dt * m_Speed;
    }
    if (m_Height >= 1.0f) {
      m_Height = 1.0f;
      // Moving to kRisen fires the event once; a later RiseGraph at full height fires it again on
      // the next tick.
      m_State = kRisen;
      FireEvent(EVENT_GRAPH_RISEN);
    }
    UpdatePointHeights();
  } else if (m_State == kDropping) {
    if (m_Height > 0.0f) {
      m_Speed += dt * m_Acceleration;
      m_Height -= dt * m_Speed;
    }
    if (m_Height <= 0.0f) {
      m_Height = 0.0f;
      m_State = kDropped;
      FireEvent(EVENT_GRAPH_DROPPED);
    }
    UpdatePointHeights();
  }
  return true;
}

bool UIGraph::Render(bool force) {
  UIWidget::Render(force);
  if (!force && (!m_bVisible || m_pUIManager->GetDragTarget() == this)) return false;
  const size_t n = m_PointHeights.size();
  if (!m_bValid || n < 2) return true;
  // Nodes are spread evenly across the area width, with n - 1 gaps.
  const float step = m_AreaW / float(n - 1);
  const float base = m_AreaY + m_ZeroHeight + m_AreaH;
  auto X = [&](size_t i) { return m_AreaX + float(i) * step; };
  if (m_Fill.HasImage()) {
    for (size_t i = 0; i + 1 < n; ++i) {
      m_Fill.m_Corners[0] = math::Vec2(X(i), m_PointHeights[i]);
      m_Fill.m_Corners[1] = math::Vec2(X(i + 1), m_PointHeights[i + 1]);
      m_Fill.m_Corners[2] = math::Vec2(X(i + 1), base);
      m_Fill.m_Corners[3] = math::Vec2(X(i), base);
      // Each segment becomes a quad from the line down to the base.
      m_Fill.RenderPerspective(m_AreaH);
    }
  }
  if (m_Column.HasImage() && m_Height > 0.0f) {
    m_Column.SetColour(PackFaded(m_ColumnColour, m_Height));
    for (size_t i = 0; i < n; ++i) {
      const bool every = m_ColumnEvery > 0 && i % size_t(m_ColumnEvery) == 0;
      // Columns stand at the first and last node and at every m_ColumnEvery-th one. A value of 0
      // or less leaves only the two ends, as does the default 1000 when there are few nodes.
      if (i != 0 && i != n - 1 && !every) continue;
      m_Column.SetRect(math::Vec2(X(i) - m_ColumnWidth / 2.0f, m_PointHeights[i]),
                       math::Vec2(m_ColumnWidth, base - m_PointHeights[i]));
      m_Column.Render();
    }
  }
  if (m_Point.HasImage()) {
    const math::Vec2 half = Pixels(0.5f, 0.5f);
    for (size_t i = 0; i + 1 < n; ++i) {
      const float a = m_PointHeights[i], b = m_PointHeights[i + 1];
      // Bounded by the screen size: a NaN or a far-off point gives no run-away loop.
      const float along = std::min(step * float(ScreenMetrics.Width), 4096.0f);
      const float across = std::min(std::fabs(b - a) * float(ScreenMetrics.Height), 4096.0f);
      // One dot is drawn per screen pixel along the longer of the segment's width and rise, plus
      // 2. For example, a 0.1 step on 800 px and a 0.05 rise on 600 px give max(82, 32) = 82 dots.
      const int32_t count = std::max(std::isfinite(along) ? int32_t(along) + 2 : 2,
                                     std::isfinite(across) ? int32_t(across) + 2 : 2);
      for (int32_t j = 0; j < count; ++j) {
        // t runs from 0 up to just below 1, so the next segment's first dot covers the shared
        // node.
        const float t = float(j) / float(count);
        const math::Vec2 c(X(i) + (X(i + 1) - X(i)) * t - half.x, a + (b - a) * t - half.y);
        m_Point.SetCentred(c, m_PointSize);
        m_Point.Render();
      }
    }
  }
  DrawLevelsAndMarks(step);
  return true;
}

void UIGraph::DrawLevelsAndMarks(float step) {
  // Levels and marks are hidden while the graph is fully dropped and fade in with it; the negated
  // test also skips a NaN height.
  if (!(m_Height > 0.0f)) return;
  if (m_Level.HasImage()) {
    for (const Level& level : m_Levels) {
      m_Level.SetColour(PackFaded(level.colour, m_Height));
      m_Level.m_bAdditive = level.additive;
      m_Level.SetRect(math::Vec2(m_AreaX, level.y + m_LevelYShift), math::Vec2(m_AreaW, m_LevelHeight));
      m_Level.Render();
    }
  }
  if (m_Mark.HasImage()) {
    for (const Mark& mark : m_Marks) {
      // A mark naming a node outside the current points is skipped.
      if (mark.node < 0 || size_t(mark.node) >= m_PointHeights.size()) continue;
      m_Mark.SetColour(PackFaded(mark.colour, m_Height));
      m_Mark.m_bAdditive = mark.additive;
      m_Mark.SetCentred(math::Vec2(m_AreaX + float(mark.node) * step, m_PointHeights[size_t(mark.node)]),
                        m_MarkSize * 0.5f);
      m_Mark.Render();
    }
  }
}

void UIGraph::RegisterLua(lua_State* L) {
  lua::Class<UIGraph>(L, "GraphWidget")
      .Base<UIWidget>()
      .Method("SetGraphFillImage", &UIGraph::SetGraphFillImage)
      .Method("SetGraphFillColor", &UIGraph::SetGraphFillColor)
      .Method("RiseGraph", &UIGraph::RiseGraph)
      .Method("DropGraph", &UIGraph::DropGraph);
}

// ---------------------------------------------------------------- poly-line

UIPolyLine::UIPolyLine(UIWidget* parent, const std::string& name) : UIWidget(parent, name) {
  m_Kind = KIND_POLYLINE;
  // The default thickness is one pixel in each direction.
  m_LineWidth = Pixels(1.0f, 1.0f);
  m_Segment.m_UV1 = math::Vec2(0.0f, 0.0f);
  m_Segment.m_UV2 = math::Vec2(1.0f, 1.0f);
}

UIPolyLine::~UIPolyLine() = default;

bool UIPolyLine::Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) {
  return UIWidget::Create(name, position, size);
}

bool UIPolyLine::Load(const script::LuaObject& table, PanelLoad& load) {
  UIWidget::Load(table, load);
  m_LineWidth = script::GetVec2(table, "LineWidth", Pixels(1.0f, 1.0f));
  const script::LuaObject points = script::GetField(table, "Points");
  if (points.GetLength() >= 2)
    for (int i = 1; i <= points.GetLength(); ++i) m_Points.push_back(script::ToVec2(points[i], math::Vec2(0.0f, 0.0f)));
  LoadNamed(m_Segment, script::GetString(table, "SegmentImage", ""));
  m_SegmentColour = script::GetVec4(table, "SegmentColor", kWhite);
  m_Segment.m_bAdditive = script::GetBool(table, "SegmentAdditive", false);
  return true;
}

bool UIPolyLine::Tick(float dt) {
  UIWidget::Tick(dt);
  return true;
}

bool UIPolyLine::Render(bool force) {
  UIWidget::Render(force);
  if (!force && (!m_bVisible || m_pUIManager->GetDragTarget() == this)) return false;
  m_Segment.SetColour(Pack(m_SegmentColour));
  m_Segment.m_bVisible = true;
  const math::Vec2 t = m_LineWidth * 0.5f;
  for (size_t i = 0; i + 1 < m_Points.size(); ++i) {
    const math::Vec2 a = m_Position + m_Points[i], b = m_Position + m_Points[i + 1];
    const bool vertical = a.x == b.x && a.y != b.y;
    const bool horizontal = a.y == b.y && a.x != b.x;
    if (!vertical && !horizontal) continue;
    // The rectangle from the upper or left end to the other, widened by half the thickness.
    const bool forward = vertical ? a.y < b.y : a.x < b.x;
    const math::Vec2& from = forward ? a : b;
    const math::Vec2& to = forward ? b : a;
    // For example, a at (0.1, 0.5), b at (0.1, 0.2) and a half-thickness of 0.001 put b first, so
    // the rectangle spans (0.099, 0.199) to (0.101, 0.501).
    m_Segment.SetMinMax(from - t, to + t);
    m_Segment.Render();
  }
  return true;
}

}  // namespace ui
