#pragma once
// 2D particle effects: an effect is an ordered list of emitter groups, each with a fixed
// number of particle records. So far the groups keep their capacity, birth spread, lifespans
// and emission period; particles are born, age and die, but nothing is drawn yet.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"

struct lua_State;

namespace part2d {

class Part2D;

struct Particle {
  math::Vec2 m_Pos;
  uint8_t m_Alive = 0;
  uint8_t m_Dying = 0;
  math::Counter m_Life;
};

class PartGroup {
 public:
  explicit PartGroup(Part2D* owner);
  ~PartGroup();
  PartGroup(const PartGroup&) = delete;
  PartGroup& operator=(const PartGroup&) = delete;

  // New capacity: every particle is lost.
  void SetMaxC(int32_t count);
  int32_t GetMaxC() const { return m_MaxC; }
  int32_t GetLiveC() const { return m_LiveC; }
  void ClearParticles();
  // Adds dt to the accumulator; true (one period taken off) when it exceeds a positive period.
  bool ShouldGenerate(float dt);
  // Starts a free particle at a screen position; null when every particle is alive.
  Particle* SpawnParticle(const math::Vec2& pos);
  bool Update(float dt);
  bool Render(const math::Vec2& offset, float scale, const math::Vec2& clipMin, const math::Vec2& clipMax);

  Part2D* m_pOwner;
  math::Vec2 m_FuzzyBirth{0.0f, 0.0f};
  math::Vec2 m_Lifespan{0.4f, 1.0f};
  bool m_bIsSecondary = false;
  std::string m_Image;
  float m_GenRate = 1.0f / 60.0f;
  float m_GenAccum = 0.0f;

 private:
  Particle* FindFreeParticle();

  std::unique_ptr<Particle[]> m_pParticles;
  int32_t m_MaxC = 0;
  int32_t m_LiveC = 0;
  int32_t m_SearchCursor = 0;
};

class Part2D {
 public:
  Part2D();
  ~Part2D();
  Part2D(const Part2D&) = delete;
  Part2D& operator=(const Part2D&) = delete;

  // Runs the ".p2d" file and appends one group per table of its list "Part2D".
  bool Load(const std::string& name);
  bool Save(const std::string& name);
  PartGroup* CreateGroup();
  int32_t GroupC() const { return static_cast<int32_t>(m_Groups.size()); }
  PartGroup* GetGroup(uint32_t index) const;
  bool Update(float dt);
  bool Render(const math::Vec2& offset, float scale, const math::Vec2& clipMin, const math::Vec2& clipMax);
  void ClearParticles();
  // One particle in every primary group at a random point of the segment a..b.
  void SpawnOnLine(const math::Vec2& a, const math::Vec2& b);
  Particle* SpawnInFirstGroup(const math::Vec2& pos);

  const std::string& GetName() const { return m_Name; }

  std::string m_Name;
  std::vector<PartGroup*> m_Groups;
  math::Vec2 m_Origin{0.0f, 0.0f};
};

// The Lua classes "PartGroup" and "Part2D".
void RegisterLuaClasses(lua_State* L);

}  // namespace part2d
