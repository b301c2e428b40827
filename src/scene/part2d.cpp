/*
 * Runs 2D particle effects: a Part2D holds PartGroups in order, and each group may own a particle
 * array leased from one process-wide byte budget. Load reads a Lua data file into groups through
 * PartGroup::Read, and Save writes them back through Write. Each frame, Emit lets primary groups
 * spawn on a timer. Update applies forces, then ages and moves each live particle, handing dying
 * ones to a death action or a trigger group. Render turns live particles into textured line quads
 * coloured from a 256-entry ramp. Secondary groups get particles only through those hand-offs and
 * explicit spawns.
 */
#include "scene/part2d.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "foundation/write_lua.h"
#include "graphics/graphics.h"
#include "scene/part2d_force.h"

namespace part2d {

namespace {

// Each channel as trunc(c x 255) modulo 256, packed 0xAARRGGBB.
uint32_t PackKey(const math::Vec4& c) { return PackColour(c.x, c.y, c.z, c.w); }

// A count read from a file, cut to a limit with a log line.
int32_t BoundCount(int32_t count, int32_t limit, const char* what, const std::string& source) {
  // Only values above the limit are cut; smaller values, negative ones included, pass through, and
  // the 1-based loops that use the result then read nothing.
  if (count <= limit) return count;
  LOG_WARNING << "Particle file " << source << ": " << what << " " << count << " is more than " << limit
              << ", only " << limit << " are read";
  return limit;
}

// Logs what a group of an effect file gives that the effect cannot use.
void CheckGroup(const script::LuaObject& t, const std::string& file, const std::string& where, int groups) {
  // A non-table entry gets no checks here; Load has already logged it.
  if (!t.IsTable()) return;
  script::CheckField(t, "Image", LUA_TSTRING, file, where);
  // MaxC uses the same default of 100 as Read, so a missing field draws no warning.
  if (script::GetInt(t, "MaxC", 100) < 0)
    LOG_WARNING << file << ": " << where << ".MaxC " << script::GetInt(t, "MaxC", 100) << " is below 0; no particles";
  // -1 means no trigger; groups counts only the table entries that became groups, so the index is
  // checked against the real group list.
  const int trigger = script::GetInt(t, "TriggerIndex", -1);
  if (trigger >= groups)
    LOG_WARNING << file << ": " << where << ".TriggerIndex " << trigger << " names no group of the " << groups;
  const script::LuaObject die = script::GetField(t, "PartDie");
  if (!die.IsTable()) return;
  // A missing Type counts as part_rebirth, and case is ignored before comparing.
  const std::string type = lang::ToLowerAscii(script::GetString(die, "Type", "part_rebirth"));
  if (type != "part_rebirth" && type != "part_direction")
    LOG_WARNING << file << ": " << where << ".PartDie.Type \"" << type << "\" is not a death action";
  const int group = script::GetInt(die, "Group", 0);
  if (group < 0 || group >= groups)
    LOG_WARNING << file << ": " << where << ".PartDie.Group " << group << " names no group of the " << groups;
}

}  // namespace

util::DataBudget& ParticleBudget() {
  // Never destroyed: effects held by other statics give their leases back at exit.
  static util::DataBudget* s_budget = new util::DataBudget(kParticleBudgetBytes);
  return *s_budget;
}

// Speed is the length taken before normalizing; unlike SetVelocity there is no MinSpeedMag floor
// and no standstill heading.
void SetMotion(Particle& p, const math::Vec2& v) {
  p.m_Dir = v;
  p.m_Speed = v.Magnitude();
  p.m_Dir.Normalize();
}

// ------------------------------------------------------------------ group

PartGroup::PartGroup(Part2D* owner) : m_pOwner(owner) { std::fill(std::begin(m_Ramp), std::end(m_Ramp), 0xFFFFFFFFu); }

// Weak references are cut first, so a script holding this group sees it gone before the sprite and
// array are released.
PartGroup::~PartGroup() {
  InvalidateWeakRefs();
  m_Sprite.Release();
  FreeParticles();
}

// Releasing the lease returns the bytes to ParticleBudget; counts and cursor drop to zero so
// IsReady is false and no scan reads the freed array.
void PartGroup::FreeParticles() {
  m_pParticles.reset();
  m_ParticleBytes.Release();
  m_MaxC = 0;
  m_LiveC = 0;
  m_SearchCursor = 0;
}

void PartGroup::SetMaxC(int32_t count) {
  if (count > kMaxParticles) {
    LOG_WARNING << "Particle group capacity " << count << " is more than " << kMaxParticles << ", cut to "
                << kMaxParticles;
    count = kMaxParticles;
  }
  // The old array is freed before the new one is asked for, so a resize can reuse the group's own
  // bytes; every early return leaves capacity 0.
  FreeParticles();
  if (count <= 0) return;
  const size_t bytes = sizeof(Particle) * static_cast<size_t>(count);
  util::DataBudget& budget = ParticleBudget();
  util::DataBudget::Lease lease = budget.Take(bytes);
  if (!lease) {
    const std::string& file = m_pOwner ? m_pOwner->GetName() : std::string();
    // Whether the warning is written depends on FirstRefusal for this file name; the group stays
    // without particles either way.
    if (budget.FirstRefusal(file))
      LOG_WARNING << "Particle effect " << file << ": the particles of every effect would take more than "
                  << (budget.GetLimit() >> 20) << " MB; groups past it get none";
    return;
  }
  // Particle's member defaults leave every new slot dead (m_Alive 0).
  m_pParticles.reset(new Particle[static_cast<size_t>(count)]);
  m_ParticleBytes = std::move(lease);
  m_MaxC = count;
}

void PartGroup::ClearParticles() {
  // Slots are only marked dead; the array and capacity stay, and no death action or trigger runs.
  for (int32_t i = 0; m_pParticles && i < m_MaxC; ++i) m_pParticles[i].m_Alive = 0;
  m_LiveC = 0;
  m_SearchCursor = 0;
}

void PartGroup::SetImage(const std::string& name) {
  if (name.empty()) return;
  m_Image = name;
  m_Sprite.Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
}

void PartGroup::AddColor(float r, float g, float b, float a) {
  m_Color.emplace_back(r, g, b, a);
  RecalcColors();
}

void PartGroup::ClearColors() {
  m_Color.clear();
  RecalcColors();
}

void PartGroup::RecalcColors() {
  const int n = static_cast<int>(m_Color.size());
  if (n == 0) {
    std::fill(std::begin(m_Ramp), std::end(m_Ramp), 0xFFFFFFFFu);
    return;
  }
  // Every key owns an equal share of the life and fades towards the next across it.
  const int step = kRampSize / n;
  int write = 0;
  // With more than 256 keys step is 0, this loop is skipped and the fill below paints the whole
  // ramp with the last key.
  for (int k = 0; k < n && step > 0; ++k) {
    const math::Vec4& key = m_Color[k];
    // The last key has no successor, so it fades into itself and stays flat.
    const math::Vec4& next = k + 1 < n ? m_Color[k + 1] : key;
    for (int j = 0; j < step; ++j)
      m_Ramp[write + j] = PackKey(key + (next - key) * (static_cast<float>(j) / static_cast<float>(step)));
    write += step;
  }
  const uint32_t last = PackKey(m_Color.back());
  // Slots left over by the integer division take the last key, e.g. slot 255 when there are 3
  // keys.
  for (int i = write; i < kRampSize; ++i) m_Ramp[i] = last;
}

bool PartGroup::ShouldGenerate(float dt) {
  // A period of zero or less turns the timed emission off.
  if (m_GenRate <= 0.0f) return false;
  m_GenAccum += dt;
  // At most one period is taken per call: period 0.1 and dt 0.25 leave 0.15 and return true once,
  // so a backlog grows while dt exceeds the period.
  if (m_GenAccum > m_GenRate) {
    m_GenAccum -= m_GenRate;
    return true;
  }
  return false;
}

Particle* PartGroup::FindFreeParticle() {
  // m_LiveC must match the alive slots; once it reaches capacity no scan is made.
  if (!m_pParticles || m_LiveC >= m_MaxC) return nullptr;
  // The scan starts at the cursor and wraps once; the cursor stays on the slot returned, which the
  // caller marks alive, so the next scan passes it at once.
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

void PartGroup::SetVelocity(Particle& p, const math::Vec2& v) const {
  p.m_Dir = v;
  const float len = v.Magnitude();
  p.m_Speed = len;
  // Only the stored speed is raised: MinSpeedMag 0.5 and velocity (0.06, 0.08), length 0.1, give
  // speed 0.5. The default -1 turns the floor off.
  if (m_MinSpeedMag > 0.0f && p.m_Speed <= m_MinSpeedMag) p.m_Speed = m_MinSpeedMag;
  // A standstill gets a fixed heading.
  if (len <= 0.001f) p.m_Dir = math::Vec2(1.0f, 1.3333334f);
  // (1, 1.3333334) normalizes to about (0.6, 0.8); the speed stays the tiny length or the
  // MinSpeedMag floor.
  p.m_Dir.Normalize();
}

Particle* PartGroup::SpawnParticle(const math::Vec2& pos) {
  Particle* p = FindFreeParticle();
  if (!p) return nullptr;
  math::Random& rnd = math::Random::GetInstance();
  // FuzzyBirth is a half-extent: the birth point lies within plus or minus FuzzyBirth of pos on
  // each axis.
  p->m_Pos = pos + rnd.RandVec2InBox(-m_FuzzyBirth, m_FuzzyBirth);
  p->m_StartSize = rnd.RandVec2InBox(m_SizeFromMin, m_SizeFromMax);
  // Kept as a change so the drawn size is StartSize + SizeChange x age fraction.
  p->m_SizeChange = rnd.RandVec2InBox(m_SizeToMin, m_SizeToMax) - p->m_StartSize;
  if (m_bLockSize) p->m_SizeChange = math::Vec2(0.0f, 0.0f);
  p->m_Alive = 1;
  p->m_Dying = 0;
  p->m_AnimTime = 0.0f;
  // The life is a random duration between Lifespan.x and Lifespan.y.
  p->m_Life.Start(rnd.RandFloat(m_Lifespan.x, m_Lifespan.y));
  SetVelocity(*p, rnd.RandVec2InBox(m_MinSpeed, m_MaxSpeed));
  // Applied after both sizes are drawn, so y follows x: a start size of (1, 2) becomes (1, 1).
  if (m_bLockRect) {
    p->m_StartSize.y = p->m_StartSize.x;
    p->m_SizeChange.y = p->m_SizeChange.x;
  }
  // Every successful spawn counts here and Update takes it off on death, which keeps
  // FindFreeParticle's full test correct.
  ++m_LiveC;
  return p;
}

Particle* PartGroup::SpawnWithVelocity(const math::Vec2& pos, const math::Vec2& velocity) {
  Particle* p = SpawnParticle(pos);
  if (!p) return nullptr;
  // Replaces the random motion from SpawnParticle, so MinSpeedMag is not applied; a zero velocity
  // gets heading (1, 1) normalized with speed 0.
  p->m_Dir = velocity;
  p->m_Speed = velocity.Magnitude();
  if (p->m_Speed <= 0.0f) p->m_Dir = math::Vec2(1.0f, 1.0f);
  p->m_Dir.Normalize();
  return p;
}

bool PartGroup::Emit(float dt, const math::Vec2& pos, const math::Vec2& size) {
  // A group that is not ready does not advance its timer either, so no backlog builds while it is
  // inactive.
  if (!IsReady()) return false;
  if (!ShouldGenerate(dt)) return false;
  // The spawn result is ignored: the timer fires and true is returned even when the group is full.
  SpawnParticle(math::Random::GetInstance().RandVec2InBox(pos, pos + size));
  return true;
}

bool PartGroup::Update(float dt) {
  if (!IsReady() || m_LiveC <= 0) return false;
  Particle* particles = m_pParticles.get();
  // Forces get the whole array, dead slots included, and the owner's origin; they run before aging
  // and movement.
  for (auto& force : m_Forces) force->Apply(m_pOwner->m_Origin, particles, m_MaxC, dt);

  ui::SpriteInstance* anim = m_Sprite.GetSprite();
  PartGroup* trigger = nullptr;
  // A negative index means no trigger, and a trigger naming this group is dropped, so deaths here
  // never refill the same group.
  if (m_TriggerIndex >= 0) {
    trigger = m_pOwner->GetGroup(static_cast<uint32_t>(m_TriggerIndex));
    if (trigger == this) trigger = nullptr;
  }
  for (int32_t i = 0; i < m_MaxC; ++i) {
    Particle& p = particles[i];
    if (!p.m_Alive) continue;
    p.m_Life.Advance(dt);
    // A particle whose life ran out still moves this frame and is removed further down in the same
    // pass.
    if (p.m_Life.GetRemaining() < 0.0f) p.m_Dying = 1;
    p.m_Pos += p.m_Dir * (p.m_Speed * dt);
    if (anim) {
      int32_t runs = 0;
      // Each particle keeps its own animation time; the run count is discarded.
      ui::SpriteEntryAdvance(anim, runs, p.m_AnimTime, dt, true);
    }
    if (p.m_Dying) {
      p.m_Alive = 0;
      --m_LiveC;
      // The death action runs on the particle after it is already marked dead.
      if (m_pPartDie) m_pPartDie->Execute(p);
      // The heading has length 1 or 0, so the new particle starts at speed 1 or 0; a later group
      // still to be updated in Part2D::Update advances it this frame.
      if (trigger) trigger->SpawnWithVelocity(p.m_Pos, p.m_Dir);
    }
  }
  return true;
}

template <class Put>
void PartGroup::ForEachQuad(const math::Vec2& offset, float scale, Put&& put) const {
  ui::SpriteInstance* anim = m_Sprite.GetSprite();
  // The inset UVs apply when there is no animated sprite; with one they are replaced for every
  // particle.
  math::Vec2 uv1(0.01f, 0.01f), uv2(0.99f, 0.99f);
  const Particle* particles = m_pParticles.get();
  // Each live particle, a quad along its direction.
  for (int32_t i = 0; i < m_MaxC; ++i) {
    const Particle& p = particles[i];
    if (!p.m_Alive) continue;
    // Age fraction, 0 at birth to 1 at death: 0.25 s left of a 1 s life gives 0.75 and ramp slot
    // 192.
    float t = 1.0f - p.m_Life.m_remaining / p.m_Life.m_duration;
    // Also catches the NaN that a zero duration can produce.
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const math::Vec2 size = (p.m_StartSize + p.m_SizeChange * t) * scale;
    const math::Vec2 centre = (p.m_Pos - offset) * scale;
    // Half the quad's length along the heading: the length is size.y plus StretchSpeed x speed,
    // and size.x gives the width.
    const math::Vec2 half = p.m_Dir * ((size.y + m_StretchSpeed * p.m_Speed) * 0.5f);
    // A fraction of 1 would give 256, so the index is held to the last slot.
    int ramp = static_cast<int>(t * 256.0f);
    if (ramp > kRampSize - 1) ramp = kRampSize - 1;
    if (anim) ui::SpriteEntryFrameUVsAtTime(anim, p.m_AnimTime, uv1, uv2);
    put(centre - half, centre + half, size.x * 0.5f, m_Ramp[ramp], uv1, uv2);
  }
}

bool PartGroup::Render(const math::Vec2& offset, float scale, const math::Vec2&, const math::Vec2&) {
  PartGroup* self = this;
  return RenderBatch(&self, 1, offset, scale);
}

bool PartGroup::RenderBatch(PartGroup* const* groups, size_t count, const math::Vec2& offset, float scale) {
  Graphics* gfx = Graphics::GetInstance();
  PartGroup* first = nullptr;
  int32_t live = 0;
  // Without a Graphics instance the loop does not run, first stays null and nothing is drawn.
  for (size_t n = 0; n < count && gfx; ++n) {
    PartGroup* group = groups[n];
    // live sums only the drawable groups, the same ones forEachQuad visits below, so the reserved
    // runs are filled exactly.
    if (!group->IsReady() || group->m_LiveC <= 0) continue;
    if (!first) first = group;
    live += group->m_LiveC;
    if (group->m_bRenderDebug)
      for (auto& force : group->m_Forces) force->DrawDebug(group->m_pOwner->m_Origin - offset);
  }
  // False when no group had particles to draw; the blend state is left untouched.
  if (!first) return false;
  // Every group's quads, in the order given, through the first one's picture and blending.
  auto forEachQuad = [&](auto&& put) {
    for (size_t n = 0; n < count; ++n) {
      const PartGroup* group = groups[n];
      if (group->IsReady() && group->m_LiveC > 0) group->ForEachQuad(offset, scale, put);
    }
  };

  // Only the first group's blending and texture are used for the whole batch.
  if (first->m_bAdditive) SetAdditiveBlend(*gfx, true);
  // Four corners a particle, written straight into the renderer's quad batch, asked for in runs:
  // a group's live count is the number of its live particles, so the runs hold them exactly.
  constexpr int32_t kMostQuads = Graphics::kMaxBatchVertices / 4;
  Image* texture = first->m_Sprite.LoadedImage();
  ScreenVertex* out = nullptr;
  int32_t room = 0;
  forEachQuad([&](const math::Vec2& from, const math::Vec2& to, float width, uint32_t colour, const math::Vec2& uv1,
                  const math::Vec2& uv2) {
    if (room == 0) {
      // Each run takes the smaller of the remaining count and what one batch holds: 65 live quads
      // give one run of 65 when kMostQuads is at least 65. The lower bound 1 keeps a run from
      // being empty.
      room = std::clamp(live, 1, kMostQuads);
      live -= room;
      out = gfx->QueueQuads(texture, Graphics::LineQuads, room * 4, false);
    }
    BuildTexturedLineCorners(from, to, width, colour, uv1, uv2, out);
    out += 4;
    --room;
  });
  // The queued runs are flushed before the blend mode is restored.
  gfx->DrawQuadBatch();
  if (first->m_bAdditive) SetAdditiveBlend(*gfx, false);
  return true;
}

void PartGroup::SetSize(const math::Vec2& fromMin, const math::Vec2& fromMax, const math::Vec2& toMin,
                        const math::Vec2& toMax) {
  m_SizeFromMin = fromMin;
  m_SizeFromMax = fromMax;
  m_SizeToMin = toMin;
  m_SizeToMax = toMax;
}

void PartGroup::SetInitialSpeed(const math::Vec2& minSpeed, const math::Vec2& maxSpeed, float minMag) {
  m_MinSpeed = minSpeed;
  m_MaxSpeed = maxSpeed;
  m_MinSpeedMag = minMag;
}

void PartGroup::CopyFrom(const PartGroup& source) {
  // Settings only: m_bActive and m_bRenderDebug are not copied, and the particles are not either,
  // since SetMaxC below builds a fresh array.
  m_bAdditive = source.m_bAdditive;
  m_bLockRect = source.m_bLockRect;
  m_bLockSize = source.m_bLockSize;
  m_FuzzyBirth = source.m_FuzzyBirth;
  SetSize(source.m_SizeFromMin, source.m_SizeFromMax, source.m_SizeToMin, source.m_SizeToMax);
  m_Lifespan = source.m_Lifespan;
  SetInitialSpeed(source.m_MinSpeed, source.m_MaxSpeed, source.m_MinSpeedMag);
  m_StretchSpeed = source.m_StretchSpeed;
  m_GenRate = source.m_GenRate;
  m_bIsSecondary = source.m_bIsSecondary;
  m_TriggerIndex = source.m_TriggerIndex;
  m_Image = source.m_Image;
  // Reloads the sprite from the copied name; an empty name keeps this group's current sprite.
  SetImage(m_Image);
  m_Color = source.m_Color;
  // The death action is cloned for this group's owner rather than shared with the source.
  m_pPartDie.reset(source.m_pPartDie ? ClonePartDie(source.m_pPartDie.get(), m_pOwner) : nullptr);
  RecalcColors();
  // The fresh array is taken from the budget, so the copy can end up with no particles even when
  // the source has them.
  SetMaxC(source.m_MaxC);
  // Cloned forces are appended after any forces this group already has.
  for (const auto& force : source.m_Forces) m_Forces.emplace_back(force->Clone());
}

P2DForce* PartGroup::CreateForce(const std::string& kind) {
  const std::string name = lang::ToLowerAscii(kind);
  P2DForce* force = nullptr;
  // Kinds are matched after lower-casing; an unknown kind creates and appends nothing.
  if (name == "attractor") force = new P2DForceAttractor();
  else if (name == "linear") force = new P2DForceLinear();
  else if (name == "killplane") force = new P2DForceKillPlane();
  else if (name == "sphereex") force = new P2DForceSphereEx();
  else if (name == "path") force = new P2DForcePath();
  else if (name == "steer") force = new P2DForceSteer();
  if (force) m_Forces.emplace_back(force);
  return force;
}

void PartGroup::RemoveForce(P2DForce* force) {
  // Matched by address; erasing the unique_ptr destroys the force, so the caller's pointer must
  // not be used afterwards.
  auto it = std::find_if(m_Forces.begin(), m_Forces.end(), [force](const auto& f) { return f.get() == force; });
  if (it != m_Forces.end()) m_Forces.erase(it);
}

void PartGroup::SetPartDie(PartDie* action) { m_pPartDie.reset(action); }

void PartGroup::AddForceFromTable(const script::LuaObject& entry) {
  if (!entry.IsTable()) return;
  // Type defaults to Linear; a force whose Load fails is removed again.
  P2DForce* force = CreateForce(script::GetString(entry, "Type", "Linear"));
  if (force && !force->Load(entry)) RemoveForce(force);
}

bool PartGroup::Read(const script::LuaObject& t, const std::string& source) {
  // The capacity is read first but applied last, through SetMaxC, after every other field.
  int32_t maxC = script::GetInt(t, "MaxC", 100);
  maxC = BoundCount(maxC, kMaxParticles, "MaxC", source);
  m_bAdditive = script::GetBool(t, "Additive", false);
  m_bLockRect = script::GetBool(t, "LockRect", false);
  m_bLockSize = script::GetBool(t, "LockSize", false);
  m_bRenderDebug = script::GetBool(t, "RenderDebug", false);
  m_FuzzyBirth = script::GetVec2(t, "FuzzyBirth", math::Vec2(0.0f, 0.0f));
  m_SizeFromMin = script::GetVec2(t, "SizeFromMin", math::Vec2(0.0f, 0.0f));
  m_SizeFromMax = script::GetVec2(t, "SizeFromMax", math::Vec2(0.0f, 0.0f));
  m_SizeToMin = script::GetVec2(t, "SizeToMin", math::Vec2(0.1f, 0.01f));
  m_SizeToMax = script::GetVec2(t, "SizeToMax", math::Vec2(0.1f, 0.01f));
  m_Lifespan = script::GetVec2(t, "Lifespan", math::Vec2(0.4f, 1.0f));
  m_MinSpeed = script::GetVec2(t, "MinSpeed", math::Vec2(0.0f, 0.0f));
  m_MaxSpeed = script::GetVec2(t, "MaxSpeed", math::Vec2(0.1f, 0.01f));
  m_MinSpeedMag = script::GetFloat(t, "MinSpeedMag", -1.0f);
  m_StretchSpeed = script::GetFloat(t, "StretchSpeed", 0.0f);
  m_GenRate = script::GetFloat(t, "GenRate", 0.016666668f);
  m_bIsSecondary = script::GetBool(t, "IsSecondary", false);
  m_TriggerIndex = script::GetInt(t, "TriggerIndex", -1);
  // A missing Image gives an empty name, which keeps any sprite the group already had.
  SetImage(script::GetString(t, "Image", ""));

  const script::LuaObject forces = script::GetField(t, "Forces");
  if (forces.IsTable()) {
    const int n = BoundCount(forces.GetLength(), Part2D::kMaxFileForces, "Forces", source);
    // Lua lists are 1-based, so entries 1..n are read.
    for (int i = 1; i <= n; ++i) AddForceFromTable(forces[i]);
  }
  const script::LuaObject colors = script::GetField(t, "Color");
  if (colors.IsTable()) {
    const int n = BoundCount(colors.GetLength(), Part2D::kMaxFileColors, "Color", source);
    // Colour keys are appended to any already present, with white passed to ToVec4 as the fallback
    // for each entry.
    m_Color.reserve(m_Color.size() + static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) m_Color.push_back(script::ToVec4(colors[i], math::Vec4(1.0f, 1.0f, 1.0f, 1.0f)));
  }
  // The death action is replaced on every read, whatever the file gives.
  m_pPartDie.reset(ReadPartDie(script::GetField(t, "PartDie"), m_pOwner));
  // The ramp is rebuilt once, after all colour keys are in.
  RecalcColors();
  SetMaxC(maxC);
  return true;
}

void PartGroup::Write(WriteLua& out) const {
  out.BeginTable("");
  out.WriteString("Image", m_Image);
  // The current capacity is written; a group the budget refused saves MaxC 0 rather than the
  // file's value.
  out.WriteInt("MaxC", m_MaxC);
  out.WriteInt("Additive", m_bAdditive ? 1 : 0);
  out.WriteInt("LockRect", m_bLockRect ? 1 : 0);
  out.WriteInt("LockSize", m_bLockSize ? 1 : 0);
  out.WriteVec2("FuzzyBirth", m_FuzzyBirth);
  out.WriteVec2("SizeFromMin", m_SizeFromMin);
  out.WriteVec2("SizeFromMax", m_SizeFromMax);
  out.WriteVec2("SizeToMin", m_SizeToMin);
  out.WriteVec2("SizeToMax", m_SizeToMax);
  out.WriteVec2("Lifespan", m_Lifespan);
  out.WriteVec2("MinSpeed", m_MinSpeed);
  out.WriteVec2("MaxSpeed", m_MaxSpeed);
  out.WriteFloat("StretchSpeed", m_StretchSpeed);
  out.WriteFloat("MinSpeedMag", m_MinSpeedMag);
  out.WriteFloat("GenRate", m_GenRate);
  out.WriteInt("IsSecondary", m_bIsSecondary ? 1 : 0);
  out.WriteInt("TriggerIndex", m_TriggerIndex);
  if (!m_Color.empty()) {
    out.BeginTable("Color");
    for (const math::Vec4& c : m_Color) out.PrintIndented("{ %f, %f, %f, %f }, ", c.x, c.y, c.z, c.w);
    out.EndTable(true);
  }
  if (m_pPartDie) {
    out.BeginTable("PartDie");
    out.WriteString("Type", m_pPartDie->GetType());
    out.WriteInt("Group", m_pPartDie->m_Group);
    // The death chance is kept as a percentage and written as a fraction, so 25 becomes 0.25.
    out.WriteFloat("Probability", static_cast<float>(m_pPartDie->m_Percentage) * 0.01f);
    out.EndTable(true);
  }
  out.EndTable(true);
}

// ------------------------------------------------------------------ effect

Part2D::Part2D() = default;

Part2D::~Part2D() {
  InvalidateWeakRefs();
  DeleteGroups();
}

void Part2D::DeleteGroups() {
  // Groups are raw pointers owned by the effect and deleted only here.
  for (PartGroup* g : m_Groups) delete g;
  m_Groups.clear();
}

bool Part2D::Load(const std::string& name) {
  // False only when the file cannot be run; a file without Part2D still loads, with a warning.
  lua_State* L = script::RunDataFile(name);
  if (!L) {
    LOG_ERROR << "\t Error loading Particle system object " << name;
    return false;
  }
  m_Name = name;
  {
    const script::LuaObject list = script::GetGlobal(L, "Part2D");
    if (list.IsTable()) {
      const int n = BoundCount(list.GetLength(), kMaxFileGroups, "Part2D", name);
      int groups = 0;
      // Groups are appended after any the effect already has; non-table entries are skipped, so
      // later groups shift down in index.
      for (int i = 1; i <= n; ++i) {
        const script::LuaObject t = list[i];
        if (!t.IsTable()) {
          LOG_WARNING << name << ": Part2D[" << i << "] is a " << script::TypeName(t.Type()) << ", not a table";
          continue;
        }
        auto* g = new PartGroup(this);
        g->Read(t, name);
        m_Groups.push_back(g);
        ++groups;
      }
      // A second pass, so that each check knows the final group count.
      for (int i = 1; i <= n; ++i) CheckGroup(list[i], name, "Part2D[" + std::to_string(i) + "]", groups);
    } else {
      LOG_WARNING << name << ": the effect has no table Part2D";
    }
  }
  // The Lua state is closed only after every LuaObject taken from it has left scope at the brace
  // above.
  script::CloseLuaState(L);
  return true;
}

bool Part2D::Save(const std::string& name) {
  // The name changes even if opening the file then fails.
  m_Name = name;
  WriteLua out;
  if (!out.Open(name)) return false;
  out.BeginTable("Part2D");
  for (const PartGroup* g : m_Groups) g->Write(out);
  out.EndTable(false);
  out.Close();
  return true;
}

PartGroup* Part2D::CreateGroup() {
  auto* g = new PartGroup(this);
  m_Groups.push_back(g);
  // Warns from the sixth group on, but the group is still created.
  if (m_Groups.size() >= 6)
    LOG_ERROR << "You're creating a VERY VERY big particle system. Are you sure you know what you're doing?";
  g->SetMaxC(100);
  return g;
}

// An index past the end gives null.
PartGroup* Part2D::GetGroup(uint32_t index) const { return index < m_Groups.size() ? m_Groups[index] : nullptr; }

bool Part2D::Update(float dt) {
  if (m_Groups.empty()) return false;
  // A death action may spawn into any group; the list itself never changes here.
  for (PartGroup* g : m_Groups) g->Update(dt);
  return true;
}

bool Part2D::Emit(float dt, const math::Vec2& pos, const math::Vec2& size) {
  bool fired = false;
  for (PartGroup* g : m_Groups)
    if (!g->m_bIsSecondary && g->Emit(dt, pos, size)) fired = true;
  return fired;
}

bool Part2D::Render(const math::Vec2& offset, float scale, const math::Vec2& clipMin, const math::Vec2& clipMax) {
  // Each group is drawn as its own batch; the result is true even when nothing was drawn.
  for (PartGroup* g : m_Groups) g->Render(offset, scale, clipMin, clipMax);
  return true;
}

void Part2D::ClearParticles() {
  for (PartGroup* g : m_Groups) g->ClearParticles();
}

Particle* Part2D::SpawnInFirstGroup(const math::Vec2& pos) {
  // Spawns into group 0 even when that group is secondary.
  return m_Groups.empty() ? nullptr : m_Groups[0]->SpawnParticle(pos);
}

void Part2D::SpawnAtPoint(const math::Vec2& pos) {
  for (PartGroup* g : m_Groups)
    if (!g->m_bIsSecondary) g->SpawnParticle(pos);
}

void Part2D::SpawnMany(int32_t count, const math::Vec2& pos) {
  // Each round spawns at most one particle per primary group; a full group is simply skipped.
  for (int32_t i = 0; i < count; ++i) SpawnAtPoint(pos);
}

void Part2D::SpawnOnLine(const math::Vec2& a, const math::Vec2& b) {
  for (PartGroup* g : m_Groups) {
    if (g->m_bIsSecondary) continue;
    // Each group gets its own random point on the segment.
    const float t = math::Random::GetInstance().RandFloat(0.0f, 1.0f);
    g->SpawnParticle(a + (b - a) * t);
  }
}

bool Part2D::HasLiveParticles() const {
  for (const PartGroup* g : m_Groups)
    if (g->m_bActive && g->GetLiveC() > 0) return true;
  return false;
}

Part2D* Part2D::Clone(Part2D* target) const {
  // An existing target loses its groups first but keeps its origin.
  if (target) target->DeleteGroups();
  else target = new Part2D();
  target->m_Name = m_Name;
  for (const PartGroup* source : m_Groups) {
    // Each copy is owned by target, so its trigger indices and death actions refer to the clone's
    // groups.
    auto* g = new PartGroup(target);
    g->CopyFrom(*source);
    target->m_Groups.push_back(g);
  }
  return target;
}

}  // namespace part2d
