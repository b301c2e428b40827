#pragma once
// Outlines queued during a frame (lines with arrow heads, boxes, circles, splines), drawn in
// one pass at the end of the frame and then forgotten. Coordinates are screen fractions,
// x to the right and y downwards. Shapes live in fixed pools: queuing allocates nothing.
#include <cstdint>
#include <memory>

#include "foundation/math.h"

class Graphics;
struct ScreenVertex;

namespace math {
class Spline2D;
}

// One ScreenVertex at the pixel position plus the screen offset, z 0, rhw 1.
void MakeScreenVertex(ScreenVertex& v, uint32_t colour, float x, float y, float u, float v_);

namespace dd {

// Vertices of one frame's outlines, drawn whenever the array is nearly full.
class LineBatch {
 public:
  static constexpr int32_t kCapacity = 3000;

  LineBatch();
  ~LineBatch();
  void Begin(Graphics* graphics, float screenWidth, float screenHeight);
  void AddPoint(const math::Vec2& p, uint32_t colour);
  void AddLine(const math::Vec2& a, const math::Vec2& b, uint32_t colour);
  // Draws what is queued as a line list and empties the batch.
  void FlushLines();
  // Draws what is queued as a triangle list, zeroes and empties the batch.
  void FlushTriangles();

  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  int32_t GetCount() const { return m_count; }

 private:
  void Vertex(const math::Vec2& p, uint32_t colour);
  void MakeRoom();

  Graphics* m_pGraphics = nullptr;
  std::unique_ptr<ScreenVertex[]> m_pVertices;
  int32_t m_capacity = kCapacity;
  int32_t m_count = 0;
  float m_width = 0.0f;
  float m_height = 0.0f;
};

class PrimitiveBase {
 public:
  virtual ~PrimitiveBase() = default;
  virtual void Draw(LineBatch& batch) = 0;
};

class PrimitiveBase2D : public PrimitiveBase {};

class Line2D : public PrimitiveBase2D {
 public:
  void Set(const math::Vec2& start, const math::Vec2& end, uint32_t colour, bool arrow);
  void Draw(LineBatch& batch) override;

  uint32_t m_colour = 0;
  math::Vec2 m_start;
  math::Vec2 m_end;
  bool m_bArrow = false;
  math::Vec2 m_arrow[4];
};

class Box2D : public PrimitiveBase2D {
 public:
  void Draw(LineBatch& batch) override;

  uint32_t m_colour = 0;
  math::Vec2 m_corner1;
  math::Vec2 m_corner2;
  bool m_bFilled = false;
};

class Circle2D : public PrimitiveBase2D {
 public:
  void Draw(LineBatch& batch) override;

  uint32_t m_colour = 0;
  math::Vec2 m_centre;
  float m_radius = 0.0f;  // a fraction of the screen height
  bool m_bFilled = false;
};

class Spline2 : public PrimitiveBase2D {
 public:
  void Draw(LineBatch& batch) override;

  uint32_t m_colour = 0;
  math::Vec2 m_offset;
  math::Spline2D* m_pSpline = nullptr;  // not owned
  int32_t m_value = 0;
  bool m_bShowPoints = false;
};

class DebugDraw {
 public:
  static constexpr int32_t kMaxLines = 5000;
  static constexpr int32_t kMaxBoxes = 4000;
  static constexpr int32_t kMaxCircles = 1000;
  static constexpr int32_t kMaxSplines = 400;

  static DebugDraw& GetInstance();
  ~DebugDraw();

  void AddLine2D(const math::Vec2& start, const math::Vec2& end, uint32_t colour, bool arrow);
  void AddBox2D(const math::Vec2& corner1, const math::Vec2& corner2, uint32_t colour, bool filled);
  void AddCircle2D(const math::Vec2& centre, float radius, uint32_t colour, bool filled);
  void AddSpline2D(math::Spline2D* spline, int32_t value, uint32_t colour, bool showPoints, const math::Vec2& offset);
  // Draws every queued shape (lines, splines, boxes, circles) and empties the queues.
  void Render();

  int32_t GetLineCount() const { return m_lineCount; }
  int32_t GetBoxCount() const { return m_boxCount; }
  int32_t GetCircleCount() const { return m_circleCount; }
  int32_t GetSplineCount() const { return m_splineCount; }
  // Counts the changes of what is queued (a shape queued, the queues emptied): whoever draws
  // only on change compares it with the count at its last draw.
  uint32_t GetChanges() const { return m_changes; }
  const Line2D& GetLine(int32_t i) const { return m_lines[i]; }
  LineBatch& GetBatch() { return m_batch; }

 private:
  DebugDraw();
  DebugDraw(const DebugDraw&) = delete;
  DebugDraw& operator=(const DebugDraw&) = delete;

  int32_t m_lineCount = 0;
  int32_t m_splineCount = 0;
  int32_t m_boxCount = 0;
  int32_t m_circleCount = 0;
  uint32_t m_changes = 0;
  LineBatch m_batch;
  std::unique_ptr<Line2D[]> m_lines;
  std::unique_ptr<Box2D[]> m_boxes;
  std::unique_ptr<Circle2D[]> m_circles;
  std::unique_ptr<Spline2[]> m_splines;
};

}  // namespace dd
