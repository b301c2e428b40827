#include "foundation/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <set>

#include "foundation/counter.h"
#include "foundation/crt_rand.h"
#include "foundation/ramp.h"
#include "foundation/random.h"
#include "foundation/timeanddate.h"

namespace {

using math::Vec2;

TEST(Vec, Basics) {
  Vec2 z;
  z.Normalize();
  EXPECT_EQ(z.x, 0.0f);
  EXPECT_EQ(z.y, 0.0f);
  Vec2 v(3.0f, 4.0f);
  EXPECT_EQ(v.Magnitude(), 5.0f);
  EXPECT_EQ(v.Dot(Vec2(1.0f, 2.0f)), 11.0f);
  Vec2 s = 2.0f * v - v / 2.0f;
  EXPECT_FLOAT_EQ(s.x, 4.5f);
  EXPECT_FLOAT_EQ(s.y, 6.0f);
  v.Normalize();
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  Vec2 r(1.0f, 0.0f);
  r.Rotate(90.0f);  // with the factor 0.01745, not exactly pi/2
  EXPECT_FLOAT_EQ(r.x, std::cos(90.0f * 0.01745f));
  EXPECT_FLOAT_EQ(r.y, std::sin(90.0f * 0.01745f));
  math::Vec3 p = math::PerpendicularFromZ(math::Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(p.y, 1.0f);
  p = math::PerpendicularFromZ(math::Vec3(0.0f, 0.0f, 1.0f));  // falls back to the Y axis
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  p = math::PerpendicularFromX(math::Vec3(0.0f, 1.0f, 0.0f));
  EXPECT_FLOAT_EQ(p.z, 1.0f);
  math::Mat4 m;
  EXPECT_EQ(m.Copy()[0], 1.0f);
  EXPECT_EQ(m.Copy()[1], 0.0f);
  EXPECT_EQ(m.Copy()[15], 1.0f);
}

TEST(Vec, AnglesAndRects) {
  EXPECT_FLOAT_EQ(math::AngleBetween(Vec2(0, 0), Vec2(0, 1)), 180.0f);
  EXPECT_NEAR(math::AngleBetween(Vec2(0, 0), Vec2(1, 0)), 270.0f, 1e-3f);  // x difference first
  // One-sided: B to the right of A overlaps; the test from B's side sees a negative difference.
  Vec2 a0(0, 0), a1(1, 1), b0(0.5f, 0.5f), b1(2, 2), c0(3, 3), c1(4, 4);
  EXPECT_TRUE(math::RectsOverlap(a0, a1, b0, b1));
  EXPECT_TRUE(math::RectsOverlap(b0, b1, a0, a1));
  EXPECT_FALSE(math::RectsOverlap(a0, a1, c0, c1));
  EXPECT_TRUE(math::RectsOverlap(c0, c1, a0, a1));  // hence both calls for a symmetric test
}

TEST(Counter, UpdateClampsAndProgress) {
  math::Counter c(2.0f);
  c.Update(0.5f);
  EXPECT_FALSE(c.IsDone());
  EXPECT_FLOAT_EQ(c.GetProgress(), 0.25f);
  c.Update(100.0f);
  EXPECT_EQ(c.GetRemaining(), -0.00001f);
  EXPECT_TRUE(c.IsDone());
  EXPECT_EQ(c.GetProgress(), 1.0f);
  c.Advance(1.0f);  // Advance alone does not clamp
  EXPECT_FLOAT_EQ(c.GetRemaining(), -1.00001f);
}

TEST(AngleTurner, ShortWayRound) {
  math::AngleTurner t(40.0f);
  t.SetAngle(350.0f);
  t.SetTarget(10.0f);
  float lowest = 360.0f;
  for (int i = 0; i < 8; ++i) {
    t.Update(0.125f);
    if (t.GetAngle() > 180.0f) lowest = std::min(lowest, t.GetAngle());
  }
  EXPECT_EQ(t.GetAngle(), 10.0f);
  EXPECT_GE(lowest, 350.0f);  // never turned the long way
  math::Vec2 d = t.GetDirection();
  EXPECT_FLOAT_EQ(d.x, -std::sin(10.0f * 0.01745f));
}

TEST(Ramp, TableFromKeys) {
  math::Ramp r;
  r.AddValue(0.0f, 0.0f);
  r.AddValue(1.0f, 1.0f);
  r.Recalc();
  EXPECT_EQ(r.GetValue(0.5f), 128.0f / 255.0f);
  EXPECT_EQ(r.GetValue(-0.1f), 0.0f);
  EXPECT_EQ(r.GetValue(1.0f), 1.0f);
  EXPECT_EQ(r.GetValue(7.0f), 1.0f);

  // The table spans the keys' own range, whatever their positions; keys are sorted.
  math::Ramp s;
  s.AddValue(10.0f, 0.75f);
  s.AddValue(2.0f, 0.25f);
  s.AddValue(4.0f, 0.5f);
  s.AddValue(0.0f, 5.0f);  // position clamped to 1
  s.Recalc();
  EXPECT_EQ(s.GetValue(0.0f), 2.0f);
  EXPECT_EQ(s.GetValue(0.999f), 0.0f);
  EXPECT_EQ(s.GetKeys().back().position, 1.0f);

  math::Ramp one;
  one.AddValue(5.0f, 0.5f);
  one.Recalc();
  EXPECT_TRUE(one.GetKeys().empty());
  EXPECT_EQ(one.GetValue(0.5f), 0.0f);
}

TEST(Spline, LengthsPositionsAndProjection) {
  math::Spline2D s;
  EXPECT_EQ(s.GetPositionAt(0.5f, 0).x, 0.0f);  // fewer than two points
  for (int i = 0; i < 4; ++i) s.AddPoint(Vec2(float(i), 0.0f));
  EXPECT_NEAR(s.GetTotalLength(), 3.0f, 1e-4f);
  // The middle segment of evenly spaced points is linear in its parameter.
  EXPECT_NEAR(s.GetPositionAt(1.5f, 0).x, 1.5f, 1e-4f);
  EXPECT_NEAR(s.GetPositionAt(0.5f, 2).x, 1.5f, 1e-4f);
  EXPECT_NEAR(s.GetPositionAt(1.25f, 1).x, 1.25f, 1e-4f);
  // The end segments repeat their end point: 0.5 (2 + 2t + t^2 - t^3) on the last one.
  EXPECT_NEAR(s.GetPositionAt(2.5f, 0).x, 2.0f + 0.5625f, 1e-4f);
  EXPECT_EQ(s.GetPositionAt(5.0f, 0).x, 3.0f);
  EXPECT_EQ(s.GetPositionAt(9.0f, 1).x, 3.0f);
  EXPECT_EQ(s.GetPositionAt(-1.0f, 0).x, 0.0f);

  float dist = 0.0f;
  Vec2 at;
  EXPECT_TRUE(s.ProjectPoint(Vec2(1.5f, 0.01f), 0.0f, dist, &at));
  EXPECT_NEAR(dist, 1.5f, 1e-3f);
  EXPECT_NEAR(at.x, 1.5f, 1e-3f);
  EXPECT_FALSE(s.ProjectPoint(Vec2(1.5f, 0.5f), 0.02f, dist, nullptr));

  int idx = -1;
  EXPECT_TRUE(s.FindPoint(Vec2(1.01f, 0.0f), idx, 0.0f));
  EXPECT_EQ(idx, 1);
  EXPECT_FALSE(s.FindPoint(Vec2(1.5f, 0.0f), idx, 0.1f));

  // Vertical distances are divided by the aspect.
  math::Spline2D tall;
  tall.m_aspect = 2.0f;
  tall.AddPoint(Vec2(0, 0));
  tall.AddPoint(Vec2(0, 1));
  EXPECT_NEAR(tall.GetTotalLength(), 0.5f, 1e-4f);
}

TEST(Spline, EditsInvalidateEveryAffectedSegment) {
  math::Spline2D s;
  for (int i = 0; i < 4; ++i) s.AddPoint(Vec2(float(i), 0.0f));
  float before = s.GetSegmentLength(1);
  s.GetTotalLength();
  s.SetPoint(3, Vec2(3.0f, 2.0f));  // shapes segment 1 through the curve's tangent
  math::Spline2D fresh;
  for (int i = 0; i < 3; ++i) fresh.AddPoint(Vec2(float(i), 0.0f));
  fresh.AddPoint(Vec2(3.0f, 2.0f));
  EXPECT_NE(s.GetSegmentLength(1), before);
  EXPECT_EQ(s.GetSegmentLength(1), fresh.GetSegmentLength(1));
  EXPECT_EQ(s.GetTotalLength(), fresh.GetTotalLength());

  s.RemovePoint(0);
  EXPECT_EQ(s.GetPointCount(), 3);
  EXPECT_EQ(s.GetPoint(0)->x, 1.0f);
  EXPECT_EQ(s.GetPoint(3), nullptr);
  s.InsertPoint(Vec2(0.5f, 0.0f), 0);
  EXPECT_EQ(s.GetPoint(0)->x, 0.5f);
  s.InsertPoint(Vec2(9.0f, 0.0f), 99);
  EXPECT_EQ(s.GetPoint(4)->x, 9.0f);

  math::SplineCache2D full(0.001f);
  for (int i = 0; i < 50; ++i) full.AddPoint(Vec2(float(i), 0.0f));
  full.InsertPoint(Vec2(-1.0f, 0.0f), 0);
  EXPECT_EQ(full.GetPointCount(), 50);
  EXPECT_EQ(full.GetPoint(0)->x, 0.0f);
  full.Clear();
  EXPECT_EQ(full.GetPointCount(), 0);
}

TEST(Random, FixedSeedGivesFixedSequence) {
  math::Random r(4357u);
  const uint32_t expect[] = {3510405877u, 4290933890u, 2191955339u, 564929546u, 152112058u};
  for (uint32_t e : expect) EXPECT_EQ(r.Next(), e);
  // The seed is made odd: an even seed gives the sequence of the next odd one.
  math::Random even(4356u);
  EXPECT_EQ(even.Next(), 3510405877u);
}

TEST(Random, Ranges) {
  math::Random r(1u), twin(1u);
  EXPECT_EQ(r.RandInt(5, 5), 5);  // draws nothing
  EXPECT_EQ(r.Next(), twin.Next());

  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    int v = r.RandInt(9, 2);
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 9);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 8u);

  // The full 32-bit range: every word is a result, no division by zero.
  bool negative = false, positive = false;
  for (int i = 0; i < 64; ++i) {
    int v = r.RandInt(INT_MIN, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
  for (int i = 0; i < 100; ++i) {
    int v = r.RandInt(INT_MIN, 0);
    ASSERT_LE(v, 0);
  }

  EXPECT_LT(math::Random::UnitFromWord(0xFFFFFFFFu), 1.0f);
  EXPECT_LT(math::Random::UnitFromWord(0xFFFFFF80u), 1.0f);
  EXPECT_EQ(math::Random::UnitFromWord(0u), 0.0f);
  EXPECT_EQ(math::Random::UnitFromWord(0x80000000u), 0.5f);
  for (int i = 0; i < 1000; ++i) {
    float f = r.RandFloat(3.0f, -1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 3.0f);
  }
  EXPECT_EQ(r.RandFloat(2.5f, 2.5f), 2.5f);

  // Vectors draw y first.
  math::Random a(7u), b(7u);
  Vec2 v = a.RandVec2InBox(Vec2(0, 10), Vec2(1, 20));
  float y = b.RandFloat(10, 20);
  float x = b.RandFloat(0, 1);
  EXPECT_EQ(v.x, x);
  EXPECT_EQ(v.y, y);
}

TEST(CrtRand, RuntimeCompatibleSequence) {
  CrtSrand(1);
  const int expect[] = {41, 18467, 6334, 26500, 19169};
  for (int e : expect) EXPECT_EQ(CrtRand(), e);
  CrtSrand(1);
  EXPECT_EQ(CrtRand(), 41);
}

TEST(TimeAndDate, Days) {
  // 1970-01-04 (day 3) was a Sunday.
  EXPECT_EQ(TimeAndDate::FirstDayOfWeek(3, true), 3);
  EXPECT_EQ(TimeAndDate::FirstDayOfWeek(3, false), -3);
  EXPECT_EQ(TimeAndDate::FirstDayOfWeek(4, false), 4);
  EXPECT_EQ(TimeAndDate::MonthOfDay(31), 1);
  EXPECT_EQ(TimeAndDate::DayOfMonth(31), 1);
  EXPECT_EQ(TimeAndDate::DayOfMonth(0), 1);
  EXPECT_EQ(TimeAndDate::MonthOfDay(0), 0);

  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "XYZ-2", 1);  // two hours east of UTC, no daylight saving
  tzset();
  EXPECT_EQ(TimeAndDate::LocalDayFromTimeStamp(100 * 86400 - 3600), 100);
  EXPECT_EQ(TimeAndDate::LocalDayFromTimeStamp(100 * 86400 - 3 * 3600), 99);
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

}  // namespace
