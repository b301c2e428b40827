/*
 * Declares two widgets drawn with transformable sprites: a graph over a list of node values that
 * rises and drops between four states, and a poly-line built from a list of points. Each overrides
 * the widget lifecycle of Create, Load, Tick and Render. The graph also exposes its state, its
 * current height, the per-point heights and a computed area, and carries separate sprites for
 * fill, points, columns, levels and marks.
 */
#pragma once
// The line graph, which rises out of its base line and drops back into it, and the poly-line,
// a chain of horizontal and vertical segments; both drawn with transformable sprites.
#include <string>
#include <vector>

#include "ui/ui_trsprite.h"
#include "ui/ui_widget.h"

namespace ui {

class UIGraph : public UIWidget {
 public:
  // The graph starts in kDropped; RiseGraph and DropGraph start the moving states, and kRisen or
  // kDropped are the states at rest.
  enum State : int32_t { kRising = 0, kDropping = 1, kRisen = 2, kDropped = 3 };

  // Entries no operation fills; drawn when present.
  struct Level {
    float value = 0.0f;
    float y = 0.0f;
    math::Vec4 colour;
    bool additive = false;
  };
  struct Mark {
    int32_t node = 0;
    math::Vec4 colour;
    bool additive = false;
  };

  UIGraph(UIWidget* parent, const std::string& name);
  ~UIGraph() override;

  bool Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) override;
  using UIWidget::Load;
  // The using declaration above keeps the base class's other Load overloads visible beside this
  // override.
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;

  // Both fill setters forward straight to the fill sprite, so they act on m_Fill only and leave
  // the other sprites unchanged.
  void SetGraphFillImage(const std::string& name) { m_Fill.LoadImage(name); }
  void SetGraphFillColor(uint32_t colour) { m_Fill.SetColour(colour); }
  void RiseGraph();
  void DropGraph();

  int32_t GetState() const { return m_State; }
  float GetHeight() const { return m_Height; }
  const std::vector<float>& GetPointHeights() const { return m_PointHeights; }
  bool IsAreaValid() const { return m_bValid; }
  // The four area fields are packed as x, y, width and height; IsAreaValid reports whether they
  // currently hold an area.
  math::Vec4 GetArea() const { return math::Vec4(m_AreaX, m_AreaY, m_AreaW, m_AreaH); }

  // The class "GraphWidget".
  static void RegisterLua(lua_State* L);

 private:
  void UpdatePointHeights();
  void DrawLevelsAndMarks(float step);

  // The graph starts with two nodes, both at zero.
  std::vector<float> m_Nodes{0.0f, 0.0f};
  float m_InitialSpeed = 1.0f;
  float m_Acceleration = 1.0f;
  math::Vec2 m_TLOffset;
  math::Vec2 m_BROffset;
  // Automatic range is on by default, with the fixed range of 0 to 100 as its starting value.
  bool m_bRangeAuto = true;
  math::Vec2 m_Range{0.0f, 100.0f};
  float m_ZeroHeight = 0.0f;
  TrSprite m_Fill;
  TrSprite m_Point;
  TrSprite m_Column;
  TrSprite m_Level;
  TrSprite m_Mark;
  math::Vec2 m_PointSize;
  math::Vec4 m_ColumnColour{1.0f, 1.0f, 1.0f, 1.0f};
  float m_ColumnWidth = 0.0f;
  int32_t m_ColumnEvery = 1000;
  float m_LevelHeight = 0.0f;
  float m_LevelYShift = 0.0f;
  math::Vec2 m_MarkSize;
  float m_AreaX = 0.0f, m_AreaY = 0.0f, m_AreaW = 0.0f, m_AreaH = 0.0f;
  bool m_bValid = false;
  std::vector<float> m_PointHeights;
  float m_Height = 0.0f;
  float m_Speed = 0.0f;
  // The current state is stored as a plain int32_t and holds one of the State values, starting at
  // kDropped.
  int32_t m_State = kDropped;
  std::vector<Level> m_Levels;
  std::vector<Mark> m_Marks;
};

class UIPolyLine : public UIWidget {
 public:
  UIPolyLine(UIWidget* parent, const std::string& name);
  ~UIPolyLine() override;

  bool Create(const std::string& name, const math::Vec2& position, const math::Vec2& size) override;
  using UIWidget::Load;
  bool Load(const script::LuaObject& table, PanelLoad& load) override;
  bool Tick(float dt) override;
  bool Render(bool force) override;

  const std::vector<math::Vec2>& GetPoints() const { return m_Points; }

 private:
  math::Vec2 m_LineWidth;
  std::vector<math::Vec2> m_Points;
  TrSprite m_Segment;
  // The segment colour starts with every component at zero, alpha included.
  math::Vec4 m_SegmentColour{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace ui
