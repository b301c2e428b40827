#pragma once
// 2D particle effects: an effect is an ordered list of emitter groups. Each group owns a fixed
// number of particle records, spawns them in a birth box, moves them in straight lines that its
// forces bend, ages them over a random life, draws each as a textured quad whose size and colour
// follow its age, and on a death can feed a particle to another group of the same effect.
// Effects are read from and written to ".p2d" Lua files.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/data_budget.h"
#include "foundation/math.h"
#include "platform/lua/weak_target.h"
#include "ui/ui_sprite.h"

struct lua_State;
class WriteLua;

namespace script {
class LuaObject;
}

namespace part2d {

class Part2D;
class P2DForce;
class PartDie;

struct Particle {
  math::Vec2 m_Pos;
  math::Vec2 m_Dir;  // unit length, or zero
  // The particle moves by m_Dir x m_Speed a second; a bounce stores a reversed heading and a
  // negative speed.
  float m_Speed = 0.0f;
  math::Vec2 m_StartSize;
  math::Vec2 m_SizeChange;  // end size minus start size
  uint8_t m_Alive = 0;
  uint8_t m_Dying = 0;
  math::Counter m_Life;
  float m_AnimTime = 0.0f;
};

// The particle arrays of every group in the process draw on this together: effects of widgets,
// scene elements, drops and their splashes, and the cache's copies. A group whose array does not
// fit in what is left gets no particles, and the effect's file is named in the log once.
inline constexpr size_t kParticleBudgetBytes = size_t(128) << 20;
util::DataBudget& ParticleBudget();

// Sets the heading and speed from a velocity (the group's MinSpeedMag is applied by the group).
void SetMotion(Particle& p, const math::Vec2& v);

// Scripts may keep a group they were handed past its effect: a call on it once it is gone is a
// script error.
class PartGroup : public lua::WeakTarget {
 public:
  // Capacity above which SetMaxC cuts (a log line says so).
  static constexpr int32_t kMaxParticles = 100000;
  static constexpr int kRampSize = 256;

  explicit PartGroup(Part2D* owner);
  ~PartGroup();
  PartGroup(const PartGroup&) = delete;
  PartGroup& operator=(const PartGroup&) = delete;

  // New capacity: every particle is lost; 0 or less, or an array the particle budget cannot
  // hold, leaves no array (capacity 0).
  void SetMaxC(int32_t count);
  int32_t GetMaxC() const { return m_MaxC; }
  int32_t GetLiveC() const { return m_LiveC; }
  Particle* GetParticles() const { return m_pParticles.get(); }
  void ClearParticles();

  // An empty name changes nothing; any other loads the sprite-set sprite or picture file.
  void SetImage(const std::string& name);
  const std::string& GetImage() const { return m_Image; }
  void AddColor(float r, float g, float b, float a);
  void ClearColors();
  void RecalcColors();
  uint32_t GetRampColor(int index) const { return m_Ramp[index]; }

  // Adds dt to the accumulator; true (one period taken off) when it exceeds a positive period.
  bool ShouldGenerate(float dt);
  // Starts a free particle near a position; null when the group is full.
  Particle* SpawnParticle(const math::Vec2& pos);
  // As SpawnParticle, then the motion is the velocity (no MinSpeedMag).
  Particle* SpawnWithVelocity(const math::Vec2& pos, const math::Vec2& velocity);
  // The timed emission: one particle at a random point of pos .. pos + size when the timer fires.
  bool Emit(float dt, const math::Vec2& pos, const math::Vec2& size);
  bool Update(float dt);
  bool Render(const math::Vec2& offset, float scale, const math::Vec2& clipMin, const math::Vec2& clipMax);
  // The live particles of every group, in the order given, drawn as Render draws them but
  // together (one draw call as long as the layer's buffer holds them): the groups must share
  // their picture and blending. True when anything was drawn.
  static bool RenderBatch(PartGroup* const* groups, size_t count, const math::Vec2& offset, float scale);
  // Settings, colour keys, death action and forces of another group; not its particles.
  void CopyFrom(const PartGroup& source);

  // A force of that kind name (case ignored) appended to the list; null for an unknown kind.
  P2DForce* CreateForce(const std::string& kind);
  void RemoveForce(P2DForce* force);
  const std::vector<std::unique_ptr<P2DForce>>& GetForces() const { return m_Forces; }
  PartDie* GetPartDie() const { return m_pPartDie.get(); }
  void SetPartDie(PartDie* action);

  // One entry of an effect file's "Part2D" list; source names the file in log lines.
  bool Read(const script::LuaObject& table, const std::string& source);
  void Write(WriteLua& out) const;

  // Whether the group takes part in emission, movement and drawing at all.
  bool IsReady() const { return m_bActive && m_Sprite.IsLoaded() && m_pParticles; }

  // Accessors of the script class.
  math::Vec2 GetFuzzyBirth() const { return m_FuzzyBirth; }
  void SetFuzzyBirth(const math::Vec2& v) { m_FuzzyBirth = v; }
  void SetSize(const math::Vec2& fromMin, const math::Vec2& fromMax, const math::Vec2& toMin, const math::Vec2& toMax);
  math::Vec2 GetSizeFromMin() const { return m_SizeFromMin; }
  math::Vec2 GetSizeFromMax() const { return m_SizeFromMax; }
  math::Vec2 GetSizeToMin() const { return m_SizeToMin; }
  math::Vec2 GetSizeToMax() const { return m_SizeToMax; }
  math::Vec2 GetMinSpeed() const { return m_MinSpeed; }
  math::Vec2 GetMaxSpeed() const { return m_MaxSpeed; }
  float GetMinSpeedMag() const { return m_MinSpeedMag; }
  void SetInitialSpeed(const math::Vec2& minSpeed, const math::Vec2& maxSpeed, float minMag);
  math::Vec2 GetLifespan() const { return m_Lifespan; }
  void SetLifespan(const math::Vec2& v) { m_Lifespan = v; }
  bool GetAdditive() const { return m_bAdditive; }
  void SetAdditive(bool b) { m_bAdditive = b; }
  bool GetLockRect() const { return m_bLockRect; }
  void SetLockRect(bool b) { m_bLockRect = b; }
  bool GetLockSize() const { return m_bLockSize; }
  void SetLockSize(bool b) { m_bLockSize = b; }
  float GetStretchSpeed() const { return m_StretchSpeed; }
  void SetStretchSpeed(float s) { m_StretchSpeed = s; }
  bool IsActive() const { return m_bActive; }
  void SetActive(bool b) { m_bActive = b; }
  float GetGenRate() const { return m_GenRate; }
  void SetGenRate(float r) { m_GenRate = r; }

  Part2D* m_pOwner;
  math::Vec2 m_FuzzyBirth{0.0f, 0.0f};
  math::Vec2 m_SizeFromMin{0.0f, 0.0f};
  math::Vec2 m_SizeFromMax{0.0f, 0.0f};
  math::Vec2 m_SizeToMin{0.1f, 0.01f};
  math::Vec2 m_SizeToMax{0.1f, 0.01f};
  math::Vec2 m_MinSpeed{0.0f, 0.0f};
  math::Vec2 m_MaxSpeed{0.0f, 0.0f};
  float m_MinSpeedMag = -1.0f;
  math::Vec2 m_Lifespan{0.4f, 1.0f};
  bool m_bAdditive = false;
  bool m_bLockRect = true;
  bool m_bLockSize = false;
  bool m_bActive = true;
  bool m_bRenderDebug = false;
  bool m_bIsSecondary = false;
  int32_t m_TriggerIndex = -1;
  std::string m_Image;
  ui::UISprite m_Sprite;
  float m_StretchSpeed = 0.0f;
  std::vector<math::Vec4> m_Color;
  float m_GenRate = 1.0f / 60.0f;
  float m_GenAccum = 0.0f;

 private:
  Particle* FindFreeParticle();
  // Each live particle's quad: put(from, to, half width, colour, uv1, uv2).
  template <class Put>
  void ForEachQuad(const math::Vec2& offset, float scale, Put&& put) const;
  // The velocity with MinSpeedMag and the standstill heading.
  void SetVelocity(Particle& p, const math::Vec2& v) const;
  void AddForceFromTable(const script::LuaObject& entry);

  // Frees the array; its bytes go back to the particle budget.
  void FreeParticles();

  std::unique_ptr<Particle[]> m_pParticles;
  util::DataBudget::Lease m_ParticleBytes;  // the array's bytes, from the particle budget
  int32_t m_MaxC = 0;
  int32_t m_LiveC = 0;
  int32_t m_SearchCursor = 0;
  std::vector<std::unique_ptr<P2DForce>> m_Forces;
  uint32_t m_Ramp[kRampSize];
  std::unique_ptr<PartDie> m_pPartDie;
};

// Scripts may keep an effect past its widget (or a new effect file): a call on it once it is gone
// is a script error.
class Part2D : public lua::WeakTarget {
 public:
  // Entries of an effect file's lists ("Part2D", "Forces", "Color") read at most.
  static constexpr int32_t kMaxFileGroups = 256;
  static constexpr int32_t kMaxFileForces = 256;
  static constexpr int32_t kMaxFileColors = 1024;

  Part2D();
  ~Part2D();
  Part2D(const Part2D&) = delete;
  Part2D& operator=(const Part2D&) = delete;

  // Runs the ".p2d" file and appends one group per table of its list "Part2D".
  bool Load(const std::string& name);
  // Writes every group (forces and RenderDebug are not written); the name becomes the path.
  bool Save(const std::string& name);
  // Appends a group of capacity 100.
  PartGroup* CreateGroup();
  int32_t GroupC() const { return static_cast<int32_t>(m_Groups.size()); }
  PartGroup* GetGroup(uint32_t index) const;
  bool Update(float dt);
  // Every primary group's timed emission over pos .. pos + size; true when a timer fired.
  bool Emit(float dt, const math::Vec2& pos, const math::Vec2& size);
  bool Render(const math::Vec2& offset, float scale, const math::Vec2& clipMin, const math::Vec2& clipMax);
  void ClearParticles();
  Particle* SpawnInFirstGroup(const math::Vec2& pos);
  // One particle in every primary group.
  void SpawnAtPoint(const math::Vec2& pos);
  void SpawnMany(int32_t count, const math::Vec2& pos);
  // One particle in every primary group at a random point of the segment a..b.
  void SpawnOnLine(const math::Vec2& a, const math::Vec2& b);
  bool HasLiveParticles() const;
  // A copy (name and groups, no particles, origin not copied) into target, or a new effect.
  Part2D* Clone(Part2D* target) const;

  const std::string& GetName() const { return m_Name; }

  std::string m_Name;
  std::vector<PartGroup*> m_Groups;
  math::Vec2 m_Origin{0.0f, 0.0f};

 private:
  void DeleteGroups();
};

// The script classes: "PartGroup", then "Part2D".
void RegisterPartGroupClass(lua_State* L);
void RegisterLuaClasses(lua_State* L);

}  // namespace part2d
