/*
 * Loads, draws and applies the particle forces of an effect, and runs its death actions. Each
 * force reads its keys with defaults in Load. Apply walks the particle array, skips particles that
 * are not alive, and changes velocity, position or the dying flag. Forces that change velocity
 * read it as heading times speed and hand the new sum to SetMotion. Death actions pass a
 * percentage test, look up a group of their owner effect and spawn one particle there.
 */
#include "scene/part2d_force.h"

#include <cmath>

#include "foundation/crt_rand.h"
#include "foundation/random.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "graphics/debug_draw.h"
#include "scene/part2d.h"

namespace part2d {

namespace {

math::Vec2 Normalized(math::Vec2 v) {
  v.Normalize();
  return v;
}

math::Vec2 Velocity(const Particle& p) { return p.m_Dir * p.m_Speed; }

// trunc(probability x 100); values no test can reach are held inside the int range.
int32_t Percentage(float probability) {
  // E.g. 0.255 gives 25; NaN fails the first test and gives -1000.
  const float p = probability * 100.0f;
  if (!(p > -1000.0f)) return -1000;
  if (p > 1000.0f) return 1000;
  return static_cast<int32_t>(p);
}

}  // namespace

// ------------------------------------------------------------------ attractor

bool P2DForceAttractor::Load(const script::LuaObject& t) {
  m_Offset = script::GetVec2(t, "Offset", math::Vec2(0.0f, 0.0f));
  m_Magnitude = script::GetFloat(t, "Magnitude", 1.0f);
  const std::string kind = lang::ToLowerAscii(script::GetString(t, "AttractorType", "Constant"));
  if (kind == "linear") m_Kind = Linear;
  else if (kind == "invlinear") m_Kind = InvLinear;
  else if (kind == "invsqr") m_Kind = InvSqr;
  else m_Kind = Constant;
  return true;
}

bool P2DForceAttractor::DrawDebug(const math::Vec2& point) {
  dd::DebugDraw::GetInstance().AddCircle2D(point + m_Offset, m_Magnitude * 0.1f, 0xFFFFFFFFu, false);
  return true;
}

bool P2DForceAttractor::Apply(const math::Vec2& origin, Particle* particles, int32_t count, float dt) {
  const math::Vec2 centre = origin + m_Offset;
  // dt is folded into the magnitude, so each update adds Magnitude x dt, scaled by the kind's
  // distance rule.
  const float m = m_Magnitude * dt;
  for (int32_t i = 0; i < count; ++i) {
    Particle& p = particles[i];
    if (!p.m_Alive) continue;
    const math::Vec2 d = centre - p.m_Pos;
    const float len = d.Magnitude();
    math::Vec2 a;
    // With d = (3, 4) (length 5) and m = 1: Linear adds (3, 4), InvLinear adds (0.12, 0.16) of
    // length 1/5, InvSqr adds a vector of length 1/25, and Constant adds (0.6, 0.8).
    switch (m_Kind) {
      case Linear: a = d * m; break;
      case InvLinear: a = d * (1.0f / len) * (1.0f / len) * m; break;
      case InvSqr: a = d * (1.0f / len) * (1.0f / len) * (1.0f / len) * m; break;
      default: a = Normalized(d) * m; break;
    }
    SetMotion(p, Velocity(p) + a);
  }
  return true;
}

// ------------------------------------------------------------------ linear

bool P2DForceLinear::Load(const script::LuaObject& t) {
  m_Force = script::GetVec2(t, "Force", math::Vec2(0.0f, -0.98f));
  return true;
}

bool P2DForceLinear::DrawDebug(const math::Vec2& point) {
  dd::DebugDraw::GetInstance().AddLine2D(point, point + m_Force * 0.1f, 0xFFFF0000u, true);
  return true;
}

bool P2DForceLinear::Apply(const math::Vec2&, Particle* particles, int32_t count, float dt) {
  const math::Vec2 a = m_Force * dt;
  for (int32_t i = 0; i < count; ++i) {
    Particle& p = particles[i];
    if (p.m_Alive) SetMotion(p, Velocity(p) + a);
  }
  return true;
}

// ------------------------------------------------------------------ kill plane

bool P2DForceKillPlane::Load(const script::LuaObject& t) {
  m_Height = script::GetFloat(t, "Height", 0.0f);
  return true;
}

bool P2DForceKillPlane::DrawDebug(const math::Vec2& point) {
  dd::DebugDraw::GetInstance().AddLine2D(math::Vec2(-1.0f, m_Height), point + math::Vec2(1.0f, m_Height),
                                         0xFFFFFFFFu, false);
  return true;
}

bool P2DForceKillPlane::Apply(const math::Vec2&, Particle* particles, int32_t count, float) {
  for (int32_t i = 0; i < count; ++i) {
    Particle& p = particles[i];
    // Only sets the dying flag on particles above the height; nothing is removed here.
    if (p.m_Alive && p.m_Pos.y > m_Height) p.m_Dying = 1;
  }
  return true;
}

// ------------------------------------------------------------------ circle

int32_t P2DForceSphereEx::ParseAction(const std::string& text) {
  const std::string action = lang::ToLowerAscii(text);
  if (action == "bounce") return Bounce;
  if (action == "kill") return Kill;
  return Move;
}

bool P2DForceSphereEx::Load(const script::LuaObject& t) {
  m_Offset = script::GetVec2(t, "Offset", math::Vec2(0.0f, 0.0f));
  m_Magnitude = script::GetFloat(t, "Magnitude", 0.1f);
  // Apply compares against the square, so the squared radius must be rewritten whenever
  // m_Magnitude changes; Load keeps the two together.
  m_RadiusSqr = m_Magnitude * m_Magnitude;
  m_BounceForce = script::GetFloat(t, "BounceForce", 0.9f);
  m_Action = ParseAction(script::GetString(t, "Action", "Move"));
  return true;
}

bool P2DForceSphereEx::DrawDebug(const math::Vec2& point) {
  dd::DebugDraw::GetInstance().AddCircle2D(point + m_Offset, m_Magnitude, 0x0050FF00u, false);
  return true;
}

bool P2DForceSphereEx::Apply(const math::Vec2& origin, Particle* particles, int32_t count, float) {
  const math::Vec2 centre = origin + m_Offset;
  for (int32_t i = 0; i < count; ++i) {
    Particle& p = particles[i];
    if (!p.m_Alive) continue;
    const math::Vec2 d = centre - p.m_Pos;
    // Only particles strictly inside the circle are handled; a NaN distance also skips.
    if (!(m_RadiusSqr > d.MagSqr())) continue;
    if (m_Action == Kill) {
      p.m_Dying = 1;
      continue;
    }
    const math::Vec2 n = Normalized(d);
    // n points from the particle to the centre, so the particle lands on the edge on its own side.
    p.m_Pos = centre - n * m_Magnitude;
    if (m_Action != Bounce) continue;
    // The mirrored heading, reversed, with a negative speed.
    const math::Vec2 q = n * (2.0f * p.m_Dir.Dot(n)) - p.m_Dir;
    // E.g. heading (0, 1) with n = (0, 1) gives q = (0, 1), so the heading stays and speed s
    // becomes -0.9s: the velocity now points away from the centre.
    const float oldSpeed = p.m_Speed;
    p.m_Dir = Normalized(q);
    // A mirror keeps length, so q is as long as the old heading, and a heading that is not unit
    // length scales the new speed.
    p.m_Speed = -(q.Magnitude() * m_BounceForce * oldSpeed);
  }
  return true;
}

// ------------------------------------------------------------------ path

bool P2DForcePath::Load(const script::LuaObject& t) {
  m_Speed = script::GetFloat(t, "Speed", 1.0f);
  m_Amplitude = script::GetFloat(t, "Amplitude", 1.0f);
  m_bClosePath = script::GetBool(t, "ClosePath", false);
  m_MinSpeed = script::GetFloat(t, "MinSpeed", 0.0f);
  return true;
}

bool P2DForcePath::Apply(const math::Vec2&, Particle* particles, int32_t count, float) {
  for (int32_t i = 0; i < count; ++i) {
    Particle& p = particles[i];
    if (!p.m_Alive) continue;
    const float t = p.m_Life.GetProgress();
    float w = std::sin(t * m_Speed);
    // The second factor is zero at progress 0 and close to zero at progress 1, pinning the wobble
    // at both ends.
    if (m_bClosePath) w *= std::sin(t * 3.14f);
    w *= m_Amplitude;
    if (m_MinSpeed > p.m_Speed) p.m_Speed = m_MinSpeed;
    p.m_Dir.Normalize();
    const math::Vec2 side(p.m_Dir.y, -p.m_Dir.x);
    // For a positive speed this is heading plus w times side, normalized. Side is the heading
    // rotated by a right angle, (x, y) to (y, -x), and w = 1 turns the heading 45 degrees towards
    // it. Speed is changed only by the minimum.
    p.m_Dir = Normalized(p.m_Dir * p.m_Speed + side * (p.m_Speed * w));
  }
  return true;
}

// ------------------------------------------------------------------ steer

bool P2DForceSteer::Load(const script::LuaObject& t) {
  m_SteeringForce = script::GetFloat(t, "SteeringForce", 1.0f);
  m_MaxSpeed = script::GetFloat(t, "MaxSpeed", 1.0f);
  m_Destination = script::GetVec2(t, "Destination", math::Vec2(0.0f, 0.0f));
  return true;
}

bool P2DForceSteer::Apply(const math::Vec2&, Particle* particles, int32_t count, float dt) {
  for (int32_t i = 0; i < count; ++i) {
    Particle& p = particles[i];
    if (!p.m_Alive) continue;
    // d points from the destination to the particle at full speed; subtracting it pulls the
    // heading towards the destination.
    const math::Vec2 d = Normalized(p.m_Pos - m_Destination) * m_MaxSpeed;
    const math::Vec2 v = Velocity(p);
    // E.g. v = (1, 0), d = (0, 1) and dt x SteeringForce = 0.5: v - (d - v) x 0.5 = (1.5, -0.5),
    // then normalized. The speed is then forced to MaxSpeed whatever it was.
    p.m_Dir = Normalized(v - (d - v) * (dt * m_SteeringForce));
    p.m_Speed = m_MaxSpeed;
  }
  return true;
}

// ------------------------------------------------------------------ death actions

PartGroup* PartDie::Target() const {
  // A percentage of 100 or more skips the draw; otherwise a draw of CrtRand() % 100 at or above it
  // cancels the action.
  if (m_Percentage < 100 && CrtRand() % 100 >= m_Percentage) return nullptr;
  return m_pOwner ? m_pOwner->GetGroup(static_cast<uint32_t>(m_Group)) : nullptr;
}

void PartDie::Execute(const Particle& dying) {
  if (PartGroup* g = Target()) g->SpawnParticle(dying.m_Pos);
}

void PartDieDirection::Execute(const Particle& dying) {
  PartGroup* g = Target();
  if (!g) return;
  const math::Vec2 r = math::Random::GetInstance().RandVec2InBox(g->m_MinSpeed, g->m_MaxSpeed);
  const math::Vec2& u = dying.m_Dir;
  // E.g. heading (1, 0), r = (0, 2) and speed 3: across is (0, -1), so v = ((0, -1) x 0 - (1, 0) x
  // 2) x 3 = (-6, 0), straight back along the path.
  const math::Vec2 v = (math::Vec2(u.y, -u.x) * r.x - u * r.y) * dying.m_Speed;
  g->SpawnWithVelocity(dying.m_Pos, v);
}

PartDie* ReadPartDie(const script::LuaObject& table, Part2D* owner) {
  if (!table.IsTable()) return nullptr;
  // Defaults are type part_rebirth, group 0 and probability 1.0, which becomes percentage 100 and
  // always fires.
  const std::string type = lang::ToLowerAscii(script::GetString(table, "Type", "part_rebirth"));
  const int32_t group = script::GetInt(table, "Group", 0);
  const int32_t percentage = Percentage(script::GetFloat(table, "Probability", 1.0f));
  if (type == "part_rebirth") return new PartDie(owner, group, percentage);
  if (type == "part_direction") return new PartDieDirection(owner, group, percentage);
  return nullptr;
}

PartDie* ClonePartDie(const PartDie* action, Part2D* owner) {
  if (!action) return nullptr;
  // Dispatch goes by GetType, so a new kind of death action needs its own line here as well as in
  // ReadPartDie. Group and percentage are copied; only the owner changes.
  const std::string type = action->GetType();
  if (type == "part_rebirth") return new PartDie(owner, action->m_Group, action->m_Percentage);
  if (type == "part_direction") return new PartDieDirection(owner, action->m_Group, action->m_Percentage);
  return nullptr;
}

}  // namespace part2d
