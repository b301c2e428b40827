/*
 * Implements two curve types. Ramp sorts its keys by position and fills a 256-entry table by
 * straight-line interpolation; lookups then read one entry with no further math. Spline2D owns
 * heap points and interpolates Catmull-Rom segments through them. It caches each segment's sampled
 * length on the segment's start point and caches the total separately. Every edit calls
 * Invalidate, and that call resets these caches.
 */
#include "foundation/ramp.h"

#include <algorithm>
#include <cstring>

namespace math {

// ---------------------------------------------------------------------------
// Ramp

Ramp::Ramp() { std::fill(std::begin(m_table), std::end(m_table), 0.0f); }

// The negated test also sends NaN to 0.
void Ramp::AddValue(float value, float position) {
  if (!(position >= 0.0f)) position = 0.0f;
  if (position > 1.0f) position = 1.0f;
  m_keys.push_back(Key{value, position});
}

namespace {
// Maps a key position to an entry relative to the key range. With a = 0.2 and span 0.5, position
// 0.45 gives 0.25 / 0.5 * 256 = 128. The last key gives 256 and is clamped to 255.
int TableIndex(float pos, float a, float span) {
  if (span == 0.0f) return 0;  // all keys at one position
  float f = (pos - a) / span * 256.0f;
  if (!(f >= 0.0f)) return 0;
  if (f >= 255.0f) return 255;
  return static_cast<int>(f);
}
}  // namespace

void Ramp::Recalc() {
  // With fewer than two keys there is nothing to interpolate, so the keys are dropped and the
  // table is zeroed.
  if (m_keys.size() < 2) {
    m_keys.clear();
    std::fill(std::begin(m_table), std::end(m_table), 0.0f);
    return;
  }
  // stable_sort keeps keys of equal position in the order they were added, and that order decides
  // which value ends up on their shared entry.
  std::stable_sort(m_keys.begin(), m_keys.end(), [](const Key& l, const Key& r) { return l.position < r.position; });
  float a = m_keys.front().position;
  float span = m_keys.back().position - a;
  for (size_t i = 0; i + 1 < m_keys.size(); ++i) {
    float u = m_keys[i].value, w = m_keys[i + 1].value;
    int f = TableIndex(m_keys[i].position, a, span);
    int g = TableIndex(m_keys[i + 1].position, a, span);
    // When two keys land on one entry, the entry takes the first key's value. A following segment
    // then overwrites it with its own start value.
    if (f == g) {
      m_table[f] = u;
      continue;
    }
    // The fill includes both ends, so neighbouring segments write their shared border entry twice.
    // For example, f = 0, g = 4, u = 0 and w = 1 give 0, 0.25, 0.5, 0.75 and 1.
    for (int k = 0; k <= g - f; ++k)
      m_table[f + k] = u + static_cast<float>(k) * (w - u) / static_cast<float>(g - f);
  }
}

// Reads the entry at floor(x * 256) without interpolating. So x = 0.5 reads entry 128. A negative
// or NaN x reads entry 0, and an x of 1 or more reads entry 255.
float Ramp::GetValue(float x) const {
  float f = x * 256.0f;
  if (!(f >= 0.0f)) return m_table[0];
  if (f >= 256.0f) return m_table[255];
  return m_table[static_cast<int>(f)];
}

// ---------------------------------------------------------------------------
// Spline2D

Spline2D::Spline2D() = default;

Spline2D::~Spline2D() {
  for (Point* p : m_points) delete p;
  m_points.clear();
}

void Spline2D::FreePoint(Point* p) { delete p; }

// Frees each point through the overridable FreePoint and marks the total length as not yet
// computed.
void Spline2D::Clear() {
  for (Point* p : m_points) FreePoint(p);
  m_points.clear();
  m_totalLength = -1.0f;
}

void Spline2D::Invalidate(int index) {
  // A point shapes the segments from two before it to the one that starts at it.
  for (int i = index - 2; i <= index + 1; ++i)
    if (i >= 0 && i < GetPointCount()) m_points[i]->segmentLength = -1.0f;
  m_totalLength = -1.0f;
}

void Spline2D::InsertPoint(const Vec2& p, int index) {
  if (GetPointCount() >= m_maxPoints) return;
  Point* pt = new Point;
  pt->x = p.x;
  pt->y = p.y;
  if (index >= 0 && index < GetPointCount()) {
    m_points.insert(m_points.begin() + index, pt);
  } else {
    // The real appended index is passed to Invalidate so that the segments before the new last
    // point lose their cached lengths.
    index = GetPointCount();
    m_points.push_back(pt);
  }
  Invalidate(index);
}

void Spline2D::RemovePoint(int index) {
  if (index < 0 || index >= GetPointCount()) return;
  FreePoint(m_points[index]);
  m_points.erase(m_points.begin() + index);
  Invalidate(index);
  // Together the two calls reset segments index - 3 through index + 1. That range covers each
  // segment whose four points changed with the erase.
  Invalidate(index - 1);
}

void Spline2D::SetPoint(int index, const Vec2& p) {
  if (index < 0 || index >= GetPointCount()) return;
  m_points[index]->x = p.x;
  m_points[index]->y = p.y;
  Invalidate(index);
}

Spline2D::Point* Spline2D::GetPoint(int index) {
  return index >= 0 && index < GetPointCount() ? m_points[index] : nullptr;
}

const Spline2D::Point* Spline2D::GetPoint(int index) const {
  return index >= 0 && index < GetPointCount() ? m_points[index] : nullptr;
}

bool Spline2D::FindPoint(const Vec2& p, int& outIndex, float radius) const {
  float r = radius <= 0.0f ? m_pickRadius : radius;
  for (int i = 0; i < GetPointCount(); ++i) {
    float dx = m_points[i]->x - p.x;
    float dy = (m_points[i]->y - p.y) / m_aspect;
    if (std::sqrt(dx * dx + dy * dy) < r) {
      outIndex = i;
      return true;
    }
  }
  return false;
}

// Uses points index - 1 through index + 2. At t = 1 the weights give p1 a total of 2 - 5 + 3 = 0
// and p2 a total of 1 + 4 - 3 = 2, so the result after the halving is exactly p2.
Vec2 Spline2D::InterpolateSegment(int index, float t) const {
  int n = GetPointCount();
  if (n < 2) return Vec2();
  if (index < 0) return m_points.front()->Pos();
  if (index >= n - 1) return m_points.back()->Pos();
  Vec2 p1 = m_points[index]->Pos();
  Vec2 p2 = m_points[index + 1]->Pos();
  if (t < 0.0f) return p1;
  if (t > 1.0f) return p2;
  // The first segment repeats p1 as its p0, and the last segment repeats p2 as its p3.
  Vec2 p0 = index == 0 ? m_points[0]->Pos() : m_points[index - 1]->Pos();
  Vec2 p3 = index + 2 < n ? m_points[index + 2]->Pos() : p2;
  float t2 = t * t, t3 = t2 * t;
  Vec2 r = p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3;
  return r * 0.5f;
}

// Approximates arc length by m_samples straight chords, with y scaled as in FindPoint. The result
// stays cached until Invalidate sets it back to -1.
float Spline2D::GetSegmentLength(int index) {
  if (index < 0 || index >= GetPointCount() - 1) return 0.0f;
  Point* pt = m_points[index];
  if (pt->segmentLength >= 0.0f) return pt->segmentLength;
  float len = 0.0f;
  Vec2 prev = pt->Pos();
  for (int s = 1; s <= m_samples; ++s) {
    Vec2 cur = InterpolateSegment(index, static_cast<float>(s) / static_cast<float>(m_samples));
    float dx = cur.x - prev.x;
    float dy = (cur.y - prev.y) / m_aspect;
    len += std::sqrt(dx * dx + dy * dy);
    prev = cur;
  }
  pt->segmentLength = len;
  return len;
}

float Spline2D::GetTotalLength() {
  if (m_totalLength >= 0.0f) return m_totalLength;
  float total = 0.0f;
  for (int i = 0; i + 1 < GetPointCount(); ++i) total += GetSegmentLength(i);
  m_totalLength = total;
  return total;
}

Vec2 Spline2D::GetPositionAt(float parameter, int mode) {
  int n = GetPointCount();
  if (n < 2) return Vec2();
  if (parameter <= 0.0f) return m_points.front()->Pos();
  // A fraction is turned into a distance along the whole spline. Distance mode then walks the
  // segment lengths: with lengths 2 and 3, a distance of 3.5 lands in segment 1 at t = 0.5.
  if (mode == BY_FRACTION) return GetPositionAt(parameter * GetTotalLength(), BY_DISTANCE);
  if (mode == BY_SEGMENT) {
    // A parameter at or past the last segment index is passed on as a fraction, and any fraction
    // of 1 or more reaches the last point.
    if (parameter >= static_cast<float>(n - 1)) return GetPositionAt(parameter, BY_FRACTION);
    int i = static_cast<int>(parameter);
    float len = GetSegmentLength(i);
    // The part past the segment's start is divided by that segment's length. With length 2, a
    // parameter of 1.5 gives t = 0.25 on segment 1.
    float t = len > 0.0f ? (parameter - static_cast<float>(i)) / len : 0.0f;
    return InterpolateSegment(i, t);
  }
  float rest = parameter;
  if (rest >= GetTotalLength()) return m_points.back()->Pos();
  for (int i = 0; i + 1 < n; ++i) {
    float len = GetSegmentLength(i);
    if (rest < len) return InterpolateSegment(i, rest / len);
    rest -= len;
  }
  return m_points.back()->Pos();
}

bool Spline2D::ProjectPoint(const Vec2& p, float tolerance, float& outDistance, Vec2* outPosition) {
  int n = GetPointCount();
  if (n < 2) return false;
  if (tolerance <= 0.0f) tolerance = m_projectTolerance;
  // The coarse radius may grow to m_samples tolerances or to a tenth of the total length,
  // whichever is smaller. With 20 samples, tolerance 0.02 and a total of 3, the limit is 0.3, so
  // radii from 0.02 to 0.28 are tried.
  float limit = static_cast<float>(m_samples) * tolerance;
  float total = GetTotalLength();
  if (limit > 0.1f * total) limit = 0.1f * total;

  // Coarse: the first control segment within a growing radius.
  int segment = -1;
  float r = tolerance;
  for (int grow = 1; segment < 0; ++grow) {
    if (grow > 1) {
      r = static_cast<float>(grow) * tolerance;
      if (!(r < limit)) break;
    }
    for (int j = 0; j + 1 < n && segment < 0; ++j) {
      Vec2 a = m_points[j]->Pos();
      Vec2 d = m_points[j + 1]->Pos() - a;
      float dd = d.Dot(d);
      if (dd <= 0.0f) continue;
      float t = (p - a).Dot(d) / dd;
      // Only a foot strictly inside the straight line between two control points counts. So p must
      // lie beside some span of the control polygon.
      if (t > 0.0f && t < 1.0f && (a + d * t - p).Magnitude() < r) segment = j;
    }
  }
  if (segment < 0) return false;

  // Fine: the nearest chord of the sampled curve.
  float best = -1.0f, bestT = 0.0f;
  Vec2 prev = InterpolateSegment(segment, 0.0f);
  for (int c = 0; c < m_samples; ++c) {
    Vec2 next = InterpolateSegment(segment, static_cast<float>(c + 1) / static_cast<float>(m_samples));
    Vec2 e = next - prev;
    float ee = e.Dot(e);
    float u = ee > 0.0f ? (p - prev).Dot(e) / ee : 0.0f;
    if (u >= 0.0f && u <= 1.0f) {
      float dist = (prev + e * u - p).Magnitude();
      if (best < 0.0f || dist < best) {
        best = dist;
        bestT = (static_cast<float>(c) + u) / static_cast<float>(m_samples);
      }
    }
    prev = next;
  }
  // The fine distance must still be within tolerance, even when the coarse pass needed a larger
  // radius.
  if (best < 0.0f || best > tolerance) return false;
  float before = 0.0f;
  for (int i = 0; i < segment; ++i) before += GetSegmentLength(i);
  // The distance of the hit is the lengths of the earlier segments plus the hit's fraction of this
  // segment's length.
  outDistance = before + bestT * GetSegmentLength(segment);
  if (outPosition) *outPosition = GetPositionAt(outDistance, BY_DISTANCE);
  return true;
}

// ---------------------------------------------------------------------------

SplineCache2D::SplineCache2D(float value) : m_value(value) {}
SplineCache2D::~SplineCache2D() = default;

}  // namespace math
