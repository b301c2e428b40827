/*
 * Queues 2D debug shapes in fixed pools and draws them all in Render through a LineBatch, which
 * turns screen fractions into pixel vertices. The Add methods drop a shape wholly off screen or
 * one whose pool is full. Render sets an untextured, alpha-blended state, has each shape append
 * its vertices, flushes the rest and empties the queues. A filled box or circle first flushes
 * pending lines, then draws its fill as a triangle list and adds its outline as lines, so one
 * batch switches primitive type during a frame.
 */
#include "graphics/debug_draw.h"

#include <cmath>
#include <cstring>

#include "foundation/ramp.h"
#include "graphics/graphics.h"

void MakeScreenVertex(ScreenVertex& v, uint32_t colour, float x, float y, float u, float v_) {
  // The screen offset is added after the fraction has been scaled to pixels.
  v.x = x + float(GetScreenOffsetX());
  v.y = y + float(GetScreenOffsetY());
  v.z = 0.0f;
  v.rhw = 1.0f;
  v.colour = colour;
  v.u = u;
  v.v = v_;
}

namespace dd {

namespace {
// The fill colours are fixed; the colour a caller passes only draws the outline.
constexpr uint32_t kBoxFill = 0x80FF3A3Au;
constexpr uint32_t kCircleFill = 0x3AFF3A3Au;
// Sixteen steps make about 6.2832, so rim[16] lands back on rim[0] and closes the outline.
constexpr float kCircleStep = 0.39269876f;  // a sixteenth of 6.28318
constexpr int kCircleSegments = 16;
}  // namespace

// ---- line batch ----

LineBatch::LineBatch() = default;
LineBatch::~LineBatch() = default;

void LineBatch::Begin(Graphics* graphics, float screenWidth, float screenHeight) {
  m_pGraphics = graphics;
  m_width = screenWidth;
  m_height = screenHeight;
  m_count = 0;
  m_capacity = kCapacity;
  if (!m_pVertices) {
    // Allocated once, on the first Begin, and reused; later Begins only reset the count.
    m_pVertices.reset(new ScreenVertex[size_t(kCapacity)]);
    std::memset(static_cast<void*>(m_pVertices.get()), 0, sizeof(ScreenVertex) * size_t(kCapacity));
  }
}

void LineBatch::Vertex(const math::Vec2& p, uint32_t colour) {
  // A vertex past capacity is dropped without notice.
  if (m_count >= m_capacity) return;
  // Point (0.5, 0.25) on an 800 x 600 screen becomes pixel (400, 150) before the offset.
  MakeScreenVertex(m_pVertices[size_t(m_count++)], colour, m_width * p.x, m_height * p.y, 0.0f, 0.0f);
}

void LineBatch::MakeRoom() {
  // Flushes when fewer than three slots are free, so a line's two vertices fit: with capacity
  // 3000, a count of 2998 flushes but 2997 does not. Fills follow FlushLines and add at most 48
  // points, so this never flushes a fill as lines.
  if (m_count + 2 >= m_capacity && m_count > 0) FlushLines();
}

void LineBatch::AddPoint(const math::Vec2& p, uint32_t colour) {
  MakeRoom();
  Vertex(p, colour);
}

void LineBatch::AddLine(const math::Vec2& a, const math::Vec2& b, uint32_t colour) {
  MakeRoom();
  Vertex(a, colour);
  Vertex(b, colour);
}

void LineBatch::FlushLines() {
  if (m_count > 0 && m_pGraphics) m_pGraphics->DrawVertices(m_pVertices.get(), m_count, Graphics::LineList);
  m_count = 0;
}

void LineBatch::FlushTriangles() {
  if (m_count > 0 && m_pGraphics)
    m_pGraphics->DrawVertices(m_pVertices.get(), m_count, Graphics::TriangleList);
  // Only the vertices in use are zeroed.
  std::memset(static_cast<void*>(m_pVertices.get()), 0, sizeof(ScreenVertex) * size_t(m_count));
  m_count = 0;
}

// ---- shapes ----

void Line2D::Set(const math::Vec2& start, const math::Vec2& end, uint32_t colour, bool arrow) {
  m_start = start;
  m_end = end;
  m_colour = colour;
  m_bArrow = arrow;
  if (arrow) {
    math::Vec2 d = end - start;
    // The wings sit 80% of the way along, a tenth of the line's length to each side: from (0,0) to
    // (1,0) they are (0.8,-0.1) and (0.8,0.1).
    math::Vec2 side = math::Vec2(d.y, -d.x) * 0.1f;
    m_arrow[0] = end;
    m_arrow[1] = end - d * 0.2f + side;
    m_arrow[2] = end;
    m_arrow[3] = end - d * 0.2f - side;
  }
}

void Line2D::Draw(LineBatch& batch) {
  batch.AddLine(m_start, m_end, m_colour);
  if (m_bArrow)
    for (const auto& p : m_arrow) batch.AddLine(m_end, p, m_colour);
}

void Box2D::Draw(LineBatch& batch) {
  // The corners may come in any order; min and max make them top-left and bottom-right.
  float left = std::fmin(m_corner1.x, m_corner2.x), right = std::fmax(m_corner1.x, m_corner2.x);
  float top = std::fmin(m_corner1.y, m_corner2.y), bottom = std::fmax(m_corner1.y, m_corner2.y);
  math::Vec2 tl(left, top), tr(right, top), br(right, bottom), bl(left, bottom);
  // The fill is two triangles, tl-tr-br and tl-br-bl.
  if (m_bFilled) {
    batch.FlushLines();
    batch.AddPoint(tl, kBoxFill);
    batch.AddPoint(tr, kBoxFill);
    batch.AddPoint(br, kBoxFill);
    batch.AddPoint(tl, kBoxFill);
    batch.AddPoint(br, kBoxFill);
    batch.AddPoint(bl, kBoxFill);
    batch.FlushTriangles();
  }
  batch.AddLine(tl, tr, m_colour);
  batch.AddLine(tr, br, m_colour);
  batch.AddLine(br, bl, m_colour);
  batch.AddLine(bl, tl, m_colour);
}

void Circle2D::Draw(LineBatch& batch) {
  // The x radius is scaled so the circle stays round: on 800 x 600 the aspect is 0.75, and radius
  // 0.1 gives 0.075 x 800 = 60 pixels across and 0.1 x 600 = 60 down.
  float aspect = batch.GetWidth() != 0.0f ? batch.GetHeight() / batch.GetWidth() : 1.0f;
  math::Vec2 rim[kCircleSegments + 1];
  for (int k = 0; k <= kCircleSegments; ++k) {
    float a = float(k) * kCircleStep;
    rim[k] = m_centre + math::Vec2(std::cos(a) * m_radius * aspect, std::sin(a) * m_radius);
  }
  // The fill is a fan of 16 triangles, 48 points in all.
  if (m_bFilled) {
    batch.FlushLines();
    for (int k = 0; k < kCircleSegments; ++k) {
      batch.AddPoint(m_centre, kCircleFill);
      batch.AddPoint(rim[k], kCircleFill);
      batch.AddPoint(rim[k + 1], kCircleFill);
    }
    batch.FlushTriangles();
  }
  for (int k = 0; k < kCircleSegments; ++k) batch.AddLine(rim[k], rim[k + 1], m_colour);
}

void Spline2::Draw(LineBatch& batch) {
  // The spline is not owned and must outlive the queue; fewer than two points draws nothing.
  if (!m_pSpline || m_pSpline->GetPointCount() < 2) return;
  int count = m_pSpline->GetPointCount();
  int n = m_pSpline->m_countSetting;
  // Each segment from point i to point i+1 is drawn as n straight pieces sampled at s/n. An n of
  // zero or less draws no curve, but the point markers are still drawn.
  for (int i = 0; i + 1 < count && n > 0; ++i) {
    math::Vec2 prev = m_pSpline->GetPoint(i)->Pos() - m_offset;
    for (int s = 1; s <= n; ++s) {
      math::Vec2 p = m_pSpline->InterpolateSegment(i, float(s) / float(n)) - m_offset;
      batch.AddLine(prev, p, m_colour);
      prev = p;
    }
  }
  if (m_bShowPoints) {
    // Half-size of each point marker: 5 pixels each way on an 800 x 600 screen.
    const math::Vec2 h(0.00625f, 0.008333334f);
    for (int i = 0; i < count; ++i) {
      math::Vec2 p = m_pSpline->GetPoint(i)->Pos() - m_offset;
      math::Vec2 a(p.x - h.x, p.y - h.y), b(p.x + h.x, p.y - h.y), c(p.x + h.x, p.y + h.y), d(p.x - h.x, p.y + h.y);
      batch.AddLine(a, b, m_colour);
      batch.AddLine(b, c, m_colour);
      batch.AddLine(c, d, m_colour);
      batch.AddLine(d, a, m_colour);
    }
  }
}

// ---- the queues ----

DebugDraw& DebugDraw::GetInstance() {
  // Built on the first call and kept for the life of the process.
  static DebugDraw instance;
  return instance;
}

DebugDraw::DebugDraw()
    : m_lines(new Line2D[kMaxLines]),
      m_boxes(new Box2D[kMaxBoxes]),
      m_circles(new Circle2D[kMaxCircles]),
      m_splines(new Spline2[kMaxSplines]) {}

DebugDraw::~DebugDraw() = default;

namespace {
// Only shapes that lie wholly past one edge are rejected; a line with its ends off screen on
// different sides is kept.
bool BothOutside(const math::Vec2& a, const math::Vec2& b) {
  return (a.x < 0.0f && b.x < 0.0f) || (a.x > 1.0f && b.x > 1.0f) || (a.y < 0.0f && b.y < 0.0f) ||
         (a.y > 1.0f && b.y > 1.0f);
}
}  // namespace

// A full pool takes no more shapes until the next Render.
void DebugDraw::AddLine2D(const math::Vec2& start, const math::Vec2& end, uint32_t colour, bool arrow) {
  // When the pool is full, the shape is dropped and the count is not changed.
  if (BothOutside(start, end) || m_lineCount >= kMaxLines) return;
  m_lines[m_lineCount++].Set(start, end, colour, arrow);
  ++m_changes;
}

void DebugDraw::AddBox2D(const math::Vec2& corner1, const math::Vec2& corner2, uint32_t colour, bool filled) {
  if (BothOutside(corner1, corner2) || m_boxCount >= kMaxBoxes) return;
  Box2D& b = m_boxes[m_boxCount++];
  b.m_colour = colour;
  b.m_corner1 = corner1;
  b.m_corner2 = corner2;
  b.m_bFilled = filled;
  ++m_changes;
}

void DebugDraw::AddCircle2D(const math::Vec2& centre, float radius, uint32_t colour, bool filled) {
  // The visibility test uses the radius on both axes, not scaled by the aspect.
  if (centre.x + radius < 0.0f || centre.y + radius < 0.0f || centre.x - radius > 1.0f || centre.y - radius > 1.0f)
    return;
  if (m_circleCount >= kMaxCircles) return;
  Circle2D& c = m_circles[m_circleCount++];
  c.m_colour = colour;
  c.m_centre = centre;
  c.m_radius = radius;
  c.m_bFilled = filled;
  ++m_changes;
}

void DebugDraw::AddSpline2D(math::Spline2D* spline, int32_t value, uint32_t colour, bool showPoints,
                            const math::Vec2& offset) {
  // Splines get no visibility test.
  if (m_splineCount >= kMaxSplines) return;
  Spline2& s = m_splines[m_splineCount++];
  s.m_colour = colour;
  s.m_offset = offset;
  s.m_pSpline = spline;
  s.m_value = value;
  s.m_bShowPoints = showPoints;
  ++m_changes;
}

void DebugDraw::Render() {
  Graphics* g = Graphics::GetInstance();
  if (g) {
    // The batch takes the current screen size each frame.
    m_batch.Begin(g, float(ScreenMetrics.Width), float(ScreenMetrics.Height));

    g->SetTransform(Graphics::World, math::Mat4());
    g->BindTexture(0, nullptr);
    g->SetRenderState(Graphics::ZTest, 0);
    g->SetRenderState(Graphics::ZWrite, 0);
    g->SetRenderState(Graphics::Lighting, 0);
    g->SetRenderState(Graphics::AlphaBlend, 1);
    g->SetRenderState(Graphics::SrcBlend, Graphics::SrcAlpha);
    g->SetRenderState(Graphics::DestBlend, Graphics::InvSrcAlpha);
    // Stage 0: colour and alpha from the vertex colour alone; stage 1 off.
    g->SetTextureStageState(0, Graphics::ColorOp, Graphics::StageSelectArg1);
    g->SetTextureStageState(0, Graphics::ColorArg1, Graphics::StageDiffuse);
    g->SetTextureStageState(0, Graphics::AlphaOp, Graphics::StageSelectArg1);
    g->SetTextureStageState(0, Graphics::AlphaArg1, Graphics::StageDiffuse);
    g->SetTextureStageState(1, Graphics::ColorOp, Graphics::StageDisable);
    g->SetTextureStageState(1, Graphics::AlphaOp, Graphics::StageDisable);

    // A later filled shape flushes the outlines queued before it, so earlier shapes still draw
    // first.
    for (int32_t i = 0; i < m_lineCount; ++i) m_lines[i].Draw(m_batch);
    for (int32_t i = 0; i < m_splineCount; ++i) m_splines[i].Draw(m_batch);
    for (int32_t i = 0; i < m_boxCount; ++i) m_boxes[i].Draw(m_batch);
    for (int32_t i = 0; i < m_circleCount; ++i) m_circles[i].Draw(m_batch);
    // Draws the outlines still pending at the end.
    m_batch.FlushLines();
  }
  // Without a renderer the queues are still emptied and the change is still counted.
  if (m_lineCount + m_splineCount + m_boxCount + m_circleCount > 0) ++m_changes;
  m_lineCount = m_splineCount = m_boxCount = m_circleCount = 0;
}

}  // namespace dd
