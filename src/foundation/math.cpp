/*
 * Implements the free vector helpers and the angle turner declared in math.h; each function works
 * only on its arguments, and AngleTurner keeps its current angle and target within 0..360 once
 * Update has run.
 */
#include "foundation/math.h"

namespace math {

namespace {
Vec3 UnitCross(const Vec3& a, const Vec3& b) {
  Vec3 c = a.Cross(b);
  c.Normalize();
  return c;
}
}  // namespace

Vec3 PerpendicularFromZ(const Vec3& v) {
  // When v lies almost along z, its cross product with the z axis would be close to zero, so the y
  // axis is used instead.
  if (std::fabs(v.z) > 0.99f) return UnitCross(Vec3(0.0f, 1.0f, 0.0f), v);
  return UnitCross(Vec3(0.0f, 0.0f, 1.0f), v);
}

Vec3 PerpendicularFromX(const Vec3& v) {
  if (std::fabs(v.x) > 0.99f) return UnitCross(Vec3(0.0f, 1.0f, 0.0f), v);
  return UnitCross(Vec3(1.0f, 0.0f, 0.0f), v);
}

float AngleBetween(const Vec2& a, const Vec2& b) { return std::atan2(b.x - a.x, b.y - a.y) * kRadToDeg + 180.0f; }

bool RectsOverlap(const Vec2& aMin, const Vec2& aMax, const Vec2& bMin, const Vec2& bMax) {
  Vec2 aCentre = (aMin + aMax) * 0.5f, aHalf = (aMax - aMin) * 0.5f;
  Vec2 bCentre = (bMin + bMax) * 0.5f, bHalf = (bMax - bMin) * 0.5f;
  return bCentre.x - aCentre.x < aHalf.x + bHalf.x && bCentre.y - aCentre.y < aHalf.y + bHalf.y;
}

void AngleTurner::Update(float dt) {
  float step = dt * m_speed;
  float d = std::fabs(m_target - m_current);
  // Example: current 350, target 10 gives d = 340, so step turns negative; target is below
  // current, so subtracting the negative step raises current past 360, where it wraps to near 0.
  if (d > 180.0f) step = -step;  // the short way round, through 0/360
  if (d < std::fabs(step))
    m_current = m_target;
  else if (m_target > m_current)
    m_current += step;
  else
    m_current -= step;
  if (m_bSnap && std::fabs(m_speed) > std::fabs(m_target - m_current)) m_current = m_target;
  if (m_current > 360.0f)
    m_current -= 360.0f;
  else if (m_current < 0.0f)
    m_current += 360.0f;
  if (m_target > 360.0f)
    m_target -= 360.0f;
  else if (m_target < 0.0f)
    m_target += 360.0f;
}

Vec2 AngleTurner::GetDirection() const {
  float r = m_current * kDegToRad;
  // sin(r + 1.57079) is about cos r, so angle 0 gives (0, -1) and angle 90 gives (-1, 0).
  return Vec2(-std::sin(r), -std::sin(r + 1.57079f));
}

}  // namespace math
