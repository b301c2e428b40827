/*
 * Turns a parsed shape into triangle lists, one batch per fill style that yields triangles and one
 * per line style that yields strips. For each fill, FillContours flattens every edge that has that
 * fill on exactly one side, orients it, and chains the pieces into contours by matching rounded
 * end points. Tessellate then feeds those contours to a GLU tessellator whose callbacks share a
 * TessState and append triangle vertices to the batch. Strokes instead chain each path's connected
 * edges into polylines, and Stroke widens each polyline into a strip of quads. FlattenEdge is
 * shared by both routes and picks its step count from how far the curve bends.
 */
#include "platform/flash/swf_mesh.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <utility>

namespace gameswf {

namespace {

// Caps the chords per quadratic edge, so a huge curve or a tiny tolerance still adds at most 64
// points per edge.
constexpr int kMaxCurveSteps = 64;

// Reaches the callbacks as the polygon data pointer given to gluTessBeginPolygon: out receives the
// vertices, and extra keeps invented coordinates alive until tessellation ends.
struct TessState {
  // A deque is used because GLU holds on to these addresses, and push_back on a deque never moves
  // the elements already stored.
  std::deque<std::array<GLdouble, 3>> extra;  // points made by the combine callback
  std::vector<Point>* out = nullptr;
};

// Begin and end carry nothing to keep, since every three consecutive vertices already make one
// triangle.
void APIENTRY OnBegin(GLenum, void*) {}
void APIENTRY OnEdgeFlag(GLboolean, void*) {}  // its presence keeps the output to plain triangles
void APIENTRY OnEnd(void*) {}
// Each vertex is narrowed to float and appended, so three consecutive appends form one triangle.
void APIENTRY OnVertex(void* vertex, void* data) {
  auto* s = static_cast<TessState*>(data);
  const GLdouble* v = static_cast<const GLdouble*>(vertex);
  s->out->push_back({static_cast<float>(v[0]), static_cast<float>(v[1])});
}
// Called where contours cross; the new position is stored in state.extra and passed back as its
// own vertex data, so OnVertex reads it like any input vertex. The neighbour weights are ignored
// because only positions are carried.
void APIENTRY OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** result, void* data) {
  auto* s = static_cast<TessState*>(data);
  s->extra.push_back({coords[0], coords[1], 0.0});
  *result = s->extra.back().data();
}
// Errors are ignored; a polygon GLU rejects just yields fewer or no triangles.
void APIENTRY OnError(GLenum, void*) {}

using Polyline = std::vector<Point>;

// Edges of one fill style, each oriented so that the fill lies on the same side, joined into
// closed contours where their ends meet.
std::vector<Polyline> FillContours(const ShapeDef& shape, uint32_t style, float tolerance) {
  // One flattened edge, start point included; used marks it as already taken into a contour.
  struct Piece {
    Polyline points;
    bool used = false;
  };
  std::vector<Piece> pieces;
  for (const Path& p : shape.paths) {
    if (p.fill0 != style && p.fill1 != style) continue;
    // Such edges lie inside the fill, so adding them would only create spurious internal contours.
    if (p.fill0 == style && p.fill1 == style) continue;  // same fill on both sides: no boundary
    for (const Edge& e : p.edges) {
      Piece piece;
      piece.points.push_back({float(e.x0), float(e.y0)});
      FlattenEdge(e, tolerance, piece.points);
      // Reversing the pieces that have the style on fill0 makes every piece run with the style on
      // the same side, so pieces from both kinds of path chain head to tail; an edge A→B with the
      // style on fill0 becomes B→A.
      if (p.fill0 == style) std::reverse(piece.points.begin(), piece.points.end());
      pieces.push_back(std::move(piece));
    }
  }
  // Ends meet when they round to the same whole twips, so 10.4 and 9.6 both give the key 10.
  auto key = [](Point p) { return std::make_pair(std::lround(p.x), std::lround(p.y)); };
  // A multimap, because several pieces may start at the same point.
  std::multimap<std::pair<long, long>, size_t> starts;
  for (size_t i = 0; i < pieces.size(); ++i) starts.emplace(key(pieces[i].points.front()), i);
  std::vector<Polyline> contours;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].used) continue;
    Polyline c = pieces[i].points;
    pieces[i].used = true;
    const auto first = key(c.front());
    // Each piece is used once, so this walk ends.
    for (;;) {
      const auto end = key(c.back());
      // The size check keeps a single two-point piece whose start and end share a key from
      // counting as a closed contour by itself.
      if (end == first && c.size() > 2) break;
      size_t next = pieces.size();
      // The first unused piece starting at the current end is taken; if there is none, the chain
      // stays open, and GLU still treats the contour as closed back to its start.
      auto range = starts.equal_range(end);
      for (auto it = range.first; it != range.second; ++it)
        if (!pieces[it->second].used) {
          next = it->second;
          break;
        }
      if (next == pieces.size()) break;
      pieces[next].used = true;
      // The next piece's first point is skipped because it repeats the current end.
      c.insert(c.end(), pieces[next].points.begin() + 1, pieces[next].points.end());
    }
    // Fewer than three points enclose no area.
    if (c.size() >= 3) contours.push_back(std::move(c));
  }
  return contours;
}

void Tessellate(const std::vector<Polyline>& contours, bool nonZero, std::vector<Point>& out) {
  // If no tessellator can be made, out is left unchanged and the style gets no batch.
  GLUtesselator* tess = gluNewTess();
  if (!tess) return;
  TessState state;
  state.out = &out;
  // The _DATA callback forms are used so that each callback receives &state.
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<void(APIENTRY*)()>(&OnBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(APIENTRY*)()>(&OnVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<void(APIENTRY*)()>(&OnEnd));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(APIENTRY*)()>(&OnCombine));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(APIENTRY*)()>(&OnEdgeFlag));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void(APIENTRY*)()>(&OnError));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, nonZero ? GLU_TESS_WINDING_NONZERO : GLU_TESS_WINDING_ODD);
  // A fixed normal means GLU need not derive the plane from the points, which matters when
  // contours are nearly degenerate.
  gluTessNormal(tess, 0.0, 0.0, 1.0);
  // GLU keeps these pointers until gluTessEndPolygon returns, so the coordinates must stay in
  // place while more are added.
  std::deque<std::array<GLdouble, 3>> coords;
  gluTessBeginPolygon(tess, &state);
  for (const Polyline& c : contours) {
    gluTessBeginContour(tess);
    for (const Point& p : c) {
      coords.push_back({p.x, p.y, 0.0});
      gluTessVertex(tess, coords.back().data(), coords.back().data());
    }
    gluTessEndContour(tess);
  }
  // The triangles are emitted during this call, through OnVertex.
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  // Drops a trailing partial triangle; for example, 7 vertices become 6.
  out.resize(out.size() / 3 * 3);
}

// A strip along the polyline, half the width on each side, mitred joins (limited).
void Stroke(const Polyline& line, float width, std::vector<Point>& out) {
  // A single point has no segment to widen.
  if (line.size() < 2) return;
  const float h = width * 0.5f;
  // A line whose ends lie within half a twip of each other is treated as closed, so the end joins
  // use the wrap-around segment instead of a square end.
  const bool closed = std::fabs(line.front().x - line.back().x) < 0.5f && std::fabs(line.front().y - line.back().y) < 0.5f;
  const size_t n = line.size();
  // Returns the unit left normal, or zero for a segment shorter than 1e-4 twips.
  auto normal = [&](size_t i) {  // of segment i -> i+1
    float dx = line[i + 1].x - line[i].x, dy = line[i + 1].y - line[i].y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-4f) return Point{0.0f, 0.0f};
    return Point{-dy / len, dx / len};
  };
  std::vector<Point> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    // a is the normal of the segment entering point i and b of the segment leaving it. On a closed
    // line, n-2 is the last real segment, because the last point repeats the first.
    Point a = i > 0 ? normal(i - 1) : (closed ? normal(n - 2) : normal(0));
    Point b = i + 1 < n ? normal(i) : (closed ? normal(0) : normal(n - 2));
    Point m{a.x + b.x, a.y + b.y};
    float len = std::sqrt(m.x * m.x + m.y * m.y);
    // The normals cancel on a 180° turn or when both segments are degenerate; the offset then
    // falls back to one unscaled normal.
    if (len < 1e-4f) {
      m = b.x == 0.0f && b.y == 0.0f ? a : b;
    } else {
      m.x /= len;
      m.y /= len;
      // cosHalf is the cosine of half the turn. Dividing by it keeps both strip edges a half width
      // from the segments; a 90° turn gives cosHalf ≈ 0.707 and scale ≈ 1.414.
      float cosHalf = m.x * b.x + m.y * b.y;
      float scale = 1.0f / std::max(cosHalf, 0.5f);  // miter at most twice the half width
      m.x *= scale;
      m.y *= scale;
    }
    left[i] = {line[i].x + m.x * h, line[i].y + m.y * h};
    right[i] = {line[i].x - m.x * h, line[i].y - m.y * h};
  }
  // Each segment becomes a quad made of two triangles that share the left[i+1] to right[i]
  // diagonal.
  for (size_t i = 0; i + 1 < n; ++i) {
    out.insert(out.end(), {left[i], right[i], left[i + 1], left[i + 1], right[i], right[i + 1]});
  }
}

}  // namespace

void FlattenEdge(const Edge& e, float tolerance, std::vector<Point>& out) {
  // A straight edge adds only its end point.
  if (!e.curve) {
    out.push_back({float(e.x1), float(e.y1)});
    return;
  }
  // The deviation of n chords from a quadratic is |p0 - 2c + p1| / (8 n^2).
  float dx = float(e.x0) - 2.0f * e.cx + e.x1, dy = float(e.y0) - 2.0f * e.cy + e.y1;
  float dd = std::sqrt(dx * dx + dy * dy);
  int n = static_cast<int>(std::ceil(std::sqrt(dd / (8.0f * std::max(tolerance, 0.01f)))));
  n = std::clamp(n, 1, kMaxCurveSteps);
  // t runs from 1/n to 1, so the start point is not repeated and the last point is exactly (x1,
  // y1), because u is 0 there.
  for (int i = 1; i <= n; ++i) {
    float t = float(i) / float(n), u = 1.0f - t;
    out.push_back({u * u * e.x0 + 2.0f * u * t * e.cx + t * t * e.x1, u * u * e.y0 + 2.0f * u * t * e.cy + t * t * e.y1});
  }
}

ShapeMesh BuildShapeMesh(const ShapeDef& shape, float tolerance, float minWidth) {
  ShapeMesh mesh;
  // Style numbers are 1-based because 0 in a path means no fill.
  for (uint32_t s = 1; s <= shape.fills.size(); ++s) {
    std::vector<Polyline> contours = FillContours(shape, s, tolerance);
    if (contours.empty()) continue;
    MeshBatch b;
    b.style = s;
    Tessellate(contours, shape.nonZero, b.triangles);
    if (!b.triangles.empty()) mesh.batches.push_back(std::move(b));
  }
  for (uint32_t s = 1; s <= shape.lines.size(); ++s) {
    MeshBatch b;
    b.style = s;
    b.line = true;
    // Thin lines are widened; for example, width 0 with minWidth 20 is drawn 20 twips wide.
    const float width = std::max(float(shape.lines[s - 1].width), minWidth);
    for (const Path& p : shape.paths) {
      if (p.line != s) continue;
      // Connected edges of the path form one polyline.
      Polyline line;
      for (const Edge& e : p.edges) {
        // An edge that does not begin where the last one ended (after rounding) ends the current
        // polyline. Stroke ignores the empty line present at the first edge.
        if (line.empty() || std::lround(line.back().x) != e.x0 || std::lround(line.back().y) != e.y0) {
          Stroke(line, width, b.triangles);
          line.assign(1, Point{float(e.x0), float(e.y0)});
        }
        FlattenEdge(e, tolerance, line);
      }
      // Strokes the last polyline of the path.
      Stroke(line, width, b.triangles);
    }
    if (!b.triangles.empty()) mesh.batches.push_back(std::move(b));
  }
  return mesh;
}

}  // namespace gameswf
