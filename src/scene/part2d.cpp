#include "scene/part2d.h"

#include <lua.hpp>

#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "platform/lua/bind.h"

namespace part2d {

// ------------------------------------------------------------------ group

PartGroup::PartGroup(Part2D* owner) : m_pOwner(owner) {}

PartGroup::~PartGroup() = default;

void PartGroup::SetMaxC(int32_t count) {
  m_MaxC = count;
  m_pParticles.reset(count > 0 ? new Particle[static_cast<size_t>(count)] : nullptr);
  m_LiveC = 0;
  m_SearchCursor = 0;
}

void PartGroup::ClearParticles() {
  for (int32_t i = 0; m_pParticles && i < m_MaxC; ++i) m_pParticles[i].m_Alive = 0;
  m_LiveC = 0;
  m_SearchCursor = 0;
}

bool PartGroup::ShouldGenerate(float dt) {
  if (m_GenRate <= 0.0f) return false;
  m_GenAccum += dt;
  if (m_GenAccum > m_GenRate) {
    m_GenAccum -= m_GenRate;
    return true;
  }
  return false;
}

Particle* PartGroup::FindFreeParticle() {
  if (!m_pParticles || m_LiveC >= m_MaxC) return nullptr;
  for (int32_t i = m_SearchCursor; i < m_MaxC; ++i)
    if (!m_pParticles[i].m_Alive) {
      m_SearchCursor = i;
      return &m_pParticles[i];
    }
  for (int32_t i = 0; i < m_SearchCursor; ++i)
    if (!m_pParticles[i].m_Alive) {
      m_SearchCursor = i;
      return &m_pParticles[i];
    }
  return nullptr;
}

Particle* PartGroup::SpawnParticle(const math::Vec2& pos) {
  Particle* p = FindFreeParticle();
  if (!p) return nullptr;
  math::Random& rnd = math::Random::GetInstance();
  p->m_Pos = pos + rnd.RandVec2InBox(-m_FuzzyBirth, m_FuzzyBirth);
  p->m_Alive = 1;
  p->m_Dying = 0;
  p->m_Life.Start(rnd.RandFloat(m_Lifespan.x, m_Lifespan.y));
  ++m_LiveC;
  return p;
}

bool PartGroup::Update(float dt) {
  if (!m_pParticles || m_LiveC <= 0) return false;
  for (int32_t i = 0; i < m_MaxC; ++i) {
    Particle& p = m_pParticles[i];
    if (!p.m_Alive) continue;
    p.m_Life.Advance(dt);
    if (p.m_Life.GetRemaining() < 0.0f) p.m_Dying = 1;
    if (p.m_Dying) {
      p.m_Alive = 0;
      --m_LiveC;
    }
  }
  return true;
}

// Particles have no pictures yet.
bool PartGroup::Render(const math::Vec2&, float, const math::Vec2&, const math::Vec2&) { return false; }

// ------------------------------------------------------------------ effect

Part2D::Part2D() = default;

Part2D::~Part2D() {
  for (PartGroup* g : m_Groups) delete g;
}

bool Part2D::Load(const std::string& name) {
  lua_State* L = script::RunDataFile(name);
  if (!L) {
    LOG_ERROR << "\t Error loading Particle system object " << name;
    return false;
  }
  {
    script::LuaObject list = script::GetGlobal(L, "Part2D");
    if (list.IsTable()) {
      const int n = static_cast<int>(list.GetTableCount());
      for (int i = 1; i <= n; ++i) {
        script::LuaObject t = list[i];
        if (!t.IsTable()) continue;
        PartGroup* g = CreateGroup();
        g->m_FuzzyBirth = script::GetVec2(t, "FuzzyBirth", math::Vec2(0.0f, 0.0f));
        g->m_Lifespan = script::GetVec2(t, "Lifespan", math::Vec2(0.4f, 1.0f));
        g->m_GenRate = script::GetFloat(t, "GenRate", 0.016666668f);
        g->m_bIsSecondary = script::GetBool(t, "IsSecondary", false);
        g->m_Image = script::GetString(t, "Image", "");
        g->SetMaxC(script::GetInt(t, "MaxC", 100));
      }
    }
  }
  script::CloseLuaState(L);
  m_Name = name;
  return true;
}

bool Part2D::Save(const std::string& name) {
  m_Name = name;
  WriteLua out;
  if (!out.Open(name)) return false;
  out.BeginTable("Part2D");
  for (PartGroup* g : m_Groups) {
    out.BeginTable("");
    out.WriteInt("MaxC", g->GetMaxC());
    out.WriteVec2("FuzzyBirth", g->m_FuzzyBirth);
    out.WriteVec2("Lifespan", g->m_Lifespan);
    out.WriteFloat("GenRate", g->m_GenRate);
    out.WriteInt("IsSecondary", g->m_bIsSecondary ? 1 : 0);
    out.WriteString("Image", g->m_Image);
    out.EndTable(true);
  }
  out.EndTable(false);
  out.Close();
  return true;
}

PartGroup* Part2D::CreateGroup() {
  auto* g = new PartGroup(this);
  m_Groups.push_back(g);
  return g;
}

PartGroup* Part2D::GetGroup(uint32_t index) const { return index < m_Groups.size() ? m_Groups[index] : nullptr; }

bool Part2D::Update(float dt) {
  if (m_Groups.empty()) return false;
  for (PartGroup* g : m_Groups) g->Update(dt);
  return true;
}

bool Part2D::Render(const math::Vec2& offset, float scale, const math::Vec2& clipMin, const math::Vec2& clipMax) {
  for (PartGroup* g : m_Groups) g->Render(offset, scale, clipMin, clipMax);
  return true;
}

void Part2D::ClearParticles() {
  for (PartGroup* g : m_Groups) g->ClearParticles();
}

void Part2D::SpawnOnLine(const math::Vec2& a, const math::Vec2& b) {
  for (PartGroup* g : m_Groups) {
    if (g->m_bIsSecondary) continue;
    const float t = math::Random::GetInstance().RandFloat(0.0f, 1.0f);
    g->SpawnParticle(a + (b - a) * t);
  }
}

Particle* Part2D::SpawnInFirstGroup(const math::Vec2& pos) {
  return m_Groups.empty() ? nullptr : m_Groups[0]->SpawnParticle(pos);
}

// ------------------------------------------------------------------ Lua

void RegisterLuaClasses(lua_State* L) {
  lua::Class<PartGroup>(L, "PartGroup")
      .Method("SetMaxC", &PartGroup::SetMaxC)
      .Method("GetMaxC", &PartGroup::GetMaxC)
      .Method("ClearParticles", &PartGroup::ClearParticles);
  lua::Class<Part2D>(L, "Part2D")
      .Method("Load", &Part2D::Load)
      .Method("Save", &Part2D::Save)
      .Method("GroupC", &Part2D::GroupC)
      .Method("GetGroup", &Part2D::GetGroup)
      .Method("ClearParticles", &Part2D::ClearParticles);
}

}  // namespace part2d
