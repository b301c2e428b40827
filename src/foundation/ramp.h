#pragma once
// A 256-entry float ramp built from keys, and a 2D Catmull-Rom spline with cached lengths.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/math.h"

namespace math {

class Ramp {
 public:
  struct Key {
    float value;
    float position;
  };

  Ramp();
  // Appends a key; the position is clamped to 0..1.
  void AddValue(float value, float position);
  // Rebuilds the table: first key at entry 0, last key at entry 255.
  void Recalc();
  float GetValue(float x) const;

  const std::vector<Key>& GetKeys() const { return m_keys; }
  const float* GetTable() const { return m_table; }

 private:
  std::vector<Key> m_keys;
  float m_table[256];
};

using FloatRamp = Ramp;

class Spline2D {
 public:
  struct Point {
    float x = 0.0f, y = 0.0f;
    float segmentLength = -1.0f;  // of the segment that starts here; -1 until computed
    float reserved = 0.0f;
    Vec2 Pos() const { return Vec2(x, y); }
  };
  enum PositionMode { BY_DISTANCE = 0, BY_SEGMENT = 1, BY_FRACTION = 2 };

  Spline2D();
  virtual ~Spline2D();
  Spline2D(const Spline2D&) = delete;
  Spline2D& operator=(const Spline2D&) = delete;

  virtual void Clear();

  void AddPoint(const Vec2& p) { InsertPoint(p, -1); }
  // Before the point at index; any index outside the list appends. Nothing when full.
  void InsertPoint(const Vec2& p, int index);
  void RemovePoint(int index);
  void SetPoint(int index, const Vec2& p);
  Point* GetPoint(int index);
  const Point* GetPoint(int index) const;
  int GetPointCount() const { return static_cast<int>(m_points.size()); }

  // The first control point closer than radius (0 or less: the pick radius).
  bool FindPoint(const Vec2& p, int& outIndex, float radius) const;

  float GetSegmentLength(int index);
  float GetTotalLength();
  Vec2 InterpolateSegment(int index, float t) const;
  Vec2 GetPositionAt(float parameter, int mode);
  // Distance along the spline of the point's projection, when within tolerance.
  bool ProjectPoint(const Vec2& p, float tolerance, float& outDistance, Vec2* outPosition);

  int m_maxPoints = 50;
  int m_countSetting = 10;
  int m_samples = 20;
  float m_aspect = 1.0f;
  float m_pickRadius = 0.02f;
  float m_projectTolerance = 0.02f;

 protected:
  virtual void FreePoint(Point* p);
  void Invalidate(int index);

  std::vector<Point*> m_points;
  float m_totalLength = -1.0f;
};

class SplineCache2D : public Spline2D {
 public:
  explicit SplineCache2D(float value);
  ~SplineCache2D() override;

  float GetValue() const { return m_value; }

 private:
  std::unique_ptr<uint8_t[]> m_pCache;
  float m_value;
};

}  // namespace math
