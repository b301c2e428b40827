/*
 * Lightning bolts are built by recursive midpoint displacement. Each split pushes the midpoint
 * sideways by a random share of the segment's length, the share shrinks at each level, and some
 * splits queue a dimmer side branch that BuildShape grows after the trunk. A bolt waits out its
 * delay and then runs one strike whose quads fade from full to clear. Update counts each finished
 * strike, calls back for striking bolts, and then either rebuilds the shape for the next strike or
 * removes the bolt.
 */
#include "scene/lightning.h"

#include <algorithm>
#include <cmath>

#include "foundation/crt_rand.h"
#include "foundation/random.h"
#include "graphics/graphics.h"

namespace vfx {

Lightning::Lightning(int32_t userValue) : SFXSet(userValue) {
  m_Sprite.Create("effects/lightning.png", math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
}

Lightning::~Lightning() = default;

// This gives a recursion depth, not a segment count: the trunk gets 2^depth segments, so a length
// of 0.15 gives depth 4 and 16 segments.
int32_t Lightning::SegmentCountForLength(float length) {
  if (length < 0.1f) return 3;
  if (length < 0.2f) return 4;
  if (length < 0.4f) return 5;
  return 6;
}

void Lightning::BuildShape(LightningBolt& bolt) {
  const int32_t depth = SegmentCountForLength((bolt.m_To - bolt.m_From).Magnitude());
  Subdivide(bolt, bolt.m_From, bolt.m_To, m_InitialOffset, depth, 1.0f);
  // Branches are grown first in, first out. A branch may queue more, but each has one less depth
  // than its parent and depth 0 queues none, so the loop ends.
  while (!bolt.m_PendingBranches.empty()) {
    const LightningBranch branch = bolt.m_PendingBranches.front();
    bolt.m_PendingBranches.pop_front();
    Subdivide(bolt, branch.from, branch.to, branch.range, branch.depth, branch.brightness);
  }
}

LightningBolt* Lightning::MakeBolt(const math::Vec2& from, const math::Vec2& to) {
  auto bolt = std::make_unique<LightningBolt>();
  bolt->m_Delay.Start(m_StrikeDuration / 2.0f);
  bolt->m_Strike.Start(m_StrikeDuration);
  bolt->m_StrikeLimit = m_StrikeCount;
  bolt->m_From = from;
  bolt->m_To = to;
  BuildShape(*bolt);
  m_Bolts.push_back(std::move(bolt));
  return m_Bolts.back().get();
}

void Lightning::Subdivide(LightningBolt& bolt, const math::Vec2& a, const math::Vec2& b, float range, int32_t depth,
                          float brightness) {
  if (depth <= 0) {
    LightningSegment segment;
    segment.from = a;
    segment.to = b;
    segment.normal = math::Vec2(-(b.y - a.y), b.x - a.x);
    segment.normal.Normalize();
    segment.brightness = brightness;
    segment.range = range;
    bolt.m_Segments.push_back(segment);
    return;
  }
  const math::Vec2 d = b - a;
  const math::Vec2 side(-d.y, d.x);
  // Because side is d turned a quarter and is as long as d, the midpoint moves by up to range
  // times the length: 0.14 on 0.2 moves it at most 0.028.
  const float k = math::Random::GetInstance().RandFloat(-range, range);
  const math::Vec2 m = a + d / 2.0f + side * k;
  const float next = range * m_OffsetDecay;
  Subdivide(bolt, a, m, next, depth - 1, brightness);
  Subdivide(bolt, m, b, next, depth - 1, brightness);
  // The chance is a percentage, so 30 branches about three splits in ten. The branch carries on
  // the first half's direction, scaled by m_BranchLength, and bends to a random side.
  if (CrtRand() % 100 < m_BranchChance) {
    float spread = m_BranchSpread;
    if (CrtRand() & 1) spread = -spread;
    LightningBranch branch;
    branch.from = m;
    branch.to = m + (m - a) * m_BranchLength + side * spread;
    branch.range = next;
    branch.brightness = brightness * m_BranchBrightness;
    branch.depth = depth - 1;
    bolt.m_PendingBranches.push_back(branch);
  }
}

LightningBolt* Lightning::AddBolt(const math::Vec2& from, const math::Vec2& to, LightningCallback callback,
                                  int32_t userValue) {
  LightningBolt* first = MakeBolt(from, to);
  LightningBolt* second = MakeBolt(from, to);
  // Both bolts share the callback and its value, but only the first calls back, and its delay is
  // set as already expired so that it strikes at once.
  first->m_pCallback = second->m_pCallback = callback;
  first->m_UserValue = second->m_UserValue = userValue;
  first->m_bStriking = true;
  first->m_Delay.m_remaining = -1.0f;
  second->m_bStriking = false;
  return second;
}

void Lightning::Update(float dt) {
  // Both passes walk backwards so that erasing by index leaves unvisited bolts in place. A bolt
  // whose delay and strike have both run out has just finished a strike.
  for (size_t i = m_Bolts.size(); i-- > 0;) {
    LightningBolt& bolt = *m_Bolts[i];
    if (bolt.m_Delay.m_remaining < 0.0f && bolt.m_Strike.m_remaining < 0.0f) {
      ++bolt.m_StrikesDone;
      if (bolt.m_bStriking && bolt.m_pCallback)
        bolt.m_pCallback(bolt.m_From, bolt.m_To, bolt.m_StrikesDone, bolt.m_UserValue);
    }
  }
  for (size_t i = m_Bolts.size(); i-- > 0;) {
    LightningBolt& bolt = *m_Bolts[i];
    if (bolt.m_Delay.m_remaining >= 0.0f) {
      bolt.m_Delay.Advance(dt);
    } else if (bolt.m_Strike.m_remaining >= 0.0f) {
      bolt.m_Strike.Advance(dt);
    } else if (bolt.m_StrikesDone < bolt.m_StrikeLimit) {
      bolt.m_Segments.clear();
      // Only the strike timer restarts and the delay stays expired, so later strikes follow at
      // once with a new shape.
      bolt.m_Strike.m_remaining = bolt.m_Strike.m_duration;
      BuildShape(bolt);
    } else {
      m_Bolts.erase(m_Bolts.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void Lightning::Render(const math::Vec2& o, float s) {
  if (m_Bolts.empty()) return;
  Graphics* g = Graphics::GetInstance();
  if (!g) return;
  const float W = float(ScreenMetrics.Width), H = float(ScreenMetrics.Height);
  math::Random& random = math::Random::GetInstance();
  // One random jitter shared by every bolt this frame makes the whole effect shake together.
  const float jx = random.RandFloat(2.0f * s / H, 2.0f * s / W);
  const float jy = random.RandFloat(2.0f * s / H, 2.0f * s / W);
  const math::Vec2 jitter(jx, jy);
  m_Sprite.Bind();
  const math::Vec2 uv[4] = {m_Sprite.m_UV1,
                            {m_Sprite.m_UV1.x, m_Sprite.m_UV2.y},
                            {m_Sprite.m_UV2.x, m_Sprite.m_UV1.y},
                            m_Sprite.m_UV2};
  const float h = m_Thickness / W;
  ScreenVertex* v = GetScratchVertices();
  int32_t count = 0;
  for (const auto& bolt : m_Bolts) {
    if (bolt->m_Delay.m_remaining >= 0.0f) continue;
    const float duration = bolt->m_Strike.m_duration;
    // t runs from 0 to 1 over the strike and fades alpha to zero, and a zero duration counts as
    // finished.
    const float t = std::clamp(duration != 0.0f ? 1.0f - bolt->m_Strike.m_remaining / duration : 1.0f, 0.0f, 1.0f);
    const std::vector<LightningSegment>& segments = bolt->m_Segments;
    for (size_t i = 0; i < segments.size(); ++i) {
      const LightningSegment& seg = segments[i];
      const math::Vec2 q0 = (seg.from + jitter - o) * s;
      const math::Vec2 q1 = (seg.to + jitter - o) * s;
      // At joints the two segments' normals are averaged so that neighbouring quads meet without
      // gaps, while the chain's ends use their own normal.
      const math::Vec2 start = (i > 0 ? (seg.normal + segments[i - 1].normal) / 2.0f : seg.normal) * h;
      const math::Vec2 end = (i + 1 < segments.size() ? (seg.normal + segments[i + 1].normal) / 2.0f : seg.normal) * h;
      const math::Vec2 corners[4] = {q0 - start, q0 + start, q1 - end, q1 + end};
      const uint32_t colour =
          PackColour(m_Color[0], m_Color[1], m_Color[2], (1.0f - t) * seg.brightness * m_Color[3]);
      const uint32_t colours[4] = {colour, colour, colour, colour};
      // The buffer is drawn and emptied before a quad could overrun it.
      if (count + 12 >= kScratchVertexCount) {
        g->DrawVertices(v, count, Graphics::TriangleList);
        count = 0;
      }
      count += BuildRectQuad(v + count, uv, corners, colours);
    }
  }
  if (count > 0) g->DrawVertices(v, count, Graphics::TriangleList);
}

}  // namespace vfx
