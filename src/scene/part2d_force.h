#pragma once
// What acts on the particles of a group: forces applied in list order every update, and the
// death action run for every particle that dies.
#include <cstdint>
#include <string>

#include "foundation/math.h"

namespace script {
class LuaObject;
}

namespace part2d {

class Part2D;
struct Particle;

class P2DForce {
 public:
  virtual ~P2DForce() = default;
  // Reads the kind's keys from its table of the effect file.
  virtual bool Load(const script::LuaObject& table) = 0;
  // point: the effect's origin minus the drawing offset.
  virtual bool DrawDebug(const math::Vec2& point) = 0;
  virtual bool Apply(const math::Vec2& origin, Particle* particles, int32_t count, float dt) = 0;
  virtual P2DForce* Clone() const = 0;
};

class P2DForceAttractor : public P2DForce {
 public:
  enum Kind : int32_t { Constant = 0, Linear = 1, InvLinear = 2, InvSqr = 3 };
  bool Load(const script::LuaObject& table) override;
  bool DrawDebug(const math::Vec2& point) override;
  bool Apply(const math::Vec2& origin, Particle* particles, int32_t count, float dt) override;
  P2DForce* Clone() const override { return new P2DForceAttractor(*this); }

  math::Vec2 m_Offset{0.0f, 0.0f};
  int32_t m_Kind = Constant;
  float m_Magnitude = 1.0f;
};

class P2DForceLinear : public P2DForce {
 public:
  bool Load(const script::LuaObject& table) override;
  bool DrawDebug(const math::Vec2& point) override;
  bool Apply(const math::Vec2& origin, Particle* particles, int32_t count, float dt) override;
  P2DForce* Clone() const override { return new P2DForceLinear(*this); }

  math::Vec2 m_Force{0.0f, -0.98f};
};

class P2DForceKillPlane : public P2DForce {
 public:
  bool Load(const script::LuaObject& table) override;
  bool DrawDebug(const math::Vec2& point) override;
  bool Apply(const math::Vec2& origin, Particle* particles, int32_t count, float dt) override;
  P2DForce* Clone() const override { return new P2DForceKillPlane(*this); }

  float m_Height = 0.0f;
};

// A circle around origin + Offset that pushes particles back onto its edge, bounces or kills them.
class P2DForceSphereEx : public P2DForce {
 public:
  enum Action : int32_t { Move = 0, Bounce = 1, Kill = 2 };
  bool Load(const script::LuaObject& table) override;
  bool DrawDebug(const math::Vec2& point) override;
  bool Apply(const math::Vec2& origin, Particle* particles, int32_t count, float dt) override;
  P2DForce* Clone() const override { return new P2DForceSphereEx(*this); }
  // "bounce" 1, "kill" 2, anything else 0 (case ignored).
  static int32_t ParseAction(const std::string& text);

  math::Vec2 m_Offset{0.0f, 0.0f};
  float m_Magnitude = 0.1f;
  float m_RadiusSqr = 0.01f;
  float m_BounceForce = 0.9f;
  int32_t m_Action = Move;
};

// A wobble around the current heading over the particle's life.
class P2DForcePath : public P2DForce {
 public:
  bool Load(const script::LuaObject& table) override;
  bool DrawDebug(const math::Vec2&) override { return true; }
  bool Apply(const math::Vec2& origin, Particle* particles, int32_t count, float dt) override;
  P2DForce* Clone() const override { return new P2DForcePath(*this); }

  float m_Speed = 1.0f;
  float m_Amplitude = 1.0f;
  bool m_bClosePath = false;
  float m_MinSpeed = 0.0f;
};

// Turns particles towards a destination at a fixed speed.
class P2DForceSteer : public P2DForce {
 public:
  bool Load(const script::LuaObject& table) override;
  bool DrawDebug(const math::Vec2&) override { return true; }
  bool Apply(const math::Vec2& origin, Particle* particles, int32_t count, float dt) override;
  P2DForce* Clone() const override { return new P2DForceSteer(*this); }

  float m_SteeringForce = 1.0f;
  float m_MaxSpeed = 1.0f;
  math::Vec2 m_Destination{0.0f, 0.0f};
};

// "part_rebirth": a dying particle feeds one particle of a group of the same effect.
class PartDie {
 public:
  PartDie(Part2D* owner, int32_t group, int32_t percentage) : m_pOwner(owner), m_Group(group), m_Percentage(percentage) {}
  virtual ~PartDie() = default;
  virtual void Execute(const Particle& dying);
  virtual const char* GetType() const { return "part_rebirth"; }

  Part2D* m_pOwner;
  int32_t m_Group;
  int32_t m_Percentage;

 protected:
  // The chance test and the group lookup; null when nothing is to happen.
  class PartGroup* Target() const;
};

// "part_direction": the new particle's velocity is read from the target's speed box in the
// frame of the dying particle (x across its path, y against its motion), times its speed.
class PartDieDirection : public PartDie {
 public:
  using PartDie::PartDie;
  void Execute(const Particle& dying) override;
  const char* GetType() const override { return "part_direction"; }
};

// The death action of a "PartDie" table; null for anything else or an unknown "Type".
PartDie* ReadPartDie(const script::LuaObject& table, Part2D* owner);
// A copy that acts for another effect; null for an unknown kind.
PartDie* ClonePartDie(const PartDie* action, Part2D* owner);

}  // namespace part2d
