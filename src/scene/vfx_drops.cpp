/*
 * Simulates and draws drops that fall along a line with growing speed, splash at its end and are
 * then recycled, as a custom background element placed with an editor brush. VFXDrops starts drops
 * on a timer into a pool of records capped by kMaxDrops and by the byte size of its splash effect.
 * Each record falls, optionally trailing particles, then plays a splash sprite and its own copy of
 * the splash effect until both are done. BGDropFX wraps one VFXDrops in a scene, sharing one
 * splash byte budget across that scene, and VFXDropBrush places a preview element in three steps:
 * origin, destination, then frequency and gravity.
 */
#include "scene/vfx_drops.h"

#include <algorithm>
#include <cmath>

#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "foundation/keyboard_manager.h"
#include "graphics/debug_draw.h"
#include "graphics/font_manager.h"
#include "scene/bg_editor.h"
#include "scene/bg_scene.h"
#include "graphics/graphics.h"
#include "scene/part2d.h"
#include "ui/sprite_set.h"

namespace vfx {

// Default drop name and registry key; with "Collection" appended it is the global a template file
// defines.
const std::string VFXDropComponentName = "VFXDrop";

namespace {

float LengthSquared(const math::Vec2& v) { return v.x * v.x + v.y * v.y; }

float RandomUpTo(float bound) {
  // Uniform in -bound..bound; a bound of zero or less gives 0 without drawing a random number.
  return bound > 0.0f ? math::Random::GetInstance().RandFloat(-bound, bound) : 0.0f;
}

std::unique_ptr<part2d::Part2D> LoadEffect(const std::string& name) {
  // No name means no effect; otherwise the effect is returned whatever its Load answered.
  if (name.empty()) return nullptr;
  auto effect = std::make_unique<part2d::Part2D>();
  effect->Load(name);
  return effect;
}

// What a copy of the effect takes: its groups and their particle arrays.
size_t EffectBytes(const part2d::Part2D& effect) {
  // An estimate: the object, each group, and room for each group's maximum particle count, a
  // negative maximum counting as none.
  size_t bytes = sizeof(part2d::Part2D);
  for (const part2d::PartGroup* group : effect.m_Groups)
    bytes += sizeof(part2d::PartGroup) + sizeof(part2d::Particle) * static_cast<size_t>(std::max(group->GetMaxC(), 0));
  return bytes;
}

// Runs the sprite's animation forward; nothing for a plain picture.
void AdvanceFrame(const ui::UISprite& sprite, float& frameTime, float dt) {
  // A plain picture has no sprite instance and keeps its single frame.
  ui::SpriteInstance* entry = sprite.GetSprite();
  if (!entry) return;
  int32_t runs = 0;
  entry->Advance(runs, frameTime, dt, sprite.m_bLoop);
}

}  // namespace

VFXDrops::VFXDrops(int32_t userValue) : SFXSet(userValue) {}

VFXDrops::~VFXDrops() = default;

void VFXDrops::SetSprites(const std::string& dropSprite, const std::string& splashSprite, const std::string& dropPart,
                          const std::string& splashPart) {
  m_DropSprite.Create(dropSprite, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  m_SplashSprite.Create(splashSprite, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  m_DropSpriteName = dropSprite;
  m_SplashSpriteName = splashSprite;
  m_DropPartName = dropPart;
  m_SplashPartName = splashPart;
  // Native size at scale 1, or zero when the sprite fails; the drawn sizes equal these until
  // Render applies the zoom.
  m_DropSize = m_DropSprite.IsLoaded() ? m_DropSprite.GetImageSize(1.0f) : math::Vec2(0.0f, 0.0f);
  m_SplashSize = m_SplashSprite.IsLoaded() ? m_SplashSprite.GetImageSize(1.0f) : math::Vec2(0.0f, 0.0f);
  m_DropDrawn = m_DropSize;
  m_SplashDrawn = m_SplashSize;
  // Effects are loaded afresh from their names, so CopyFrom gets copies of its own.
  m_pDropEffect = LoadEffect(dropPart);
  m_pSplashProto = LoadEffect(splashPart);
  m_MaxDrops = kMaxDrops;
  m_SplashBytes = 0;
  if (m_pSplashProto) {
    const size_t each = EffectBytes(*m_pSplashProto);
    m_SplashBytes = each;
    // Caps the pool at how many splash copies kMaxSplashBytes holds, at least 1 and at most
    // kMaxDrops. Example: a copy taking a quarter of the limit allows 4 drops when kMaxDrops is 4
    // or more; one larger than the limit still allows 1.
    m_MaxDrops = static_cast<int32_t>(std::clamp<size_t>(kMaxSplashBytes / each, 1, kMaxDrops));
    if (m_MaxDrops < kMaxDrops)
      LOG_WARNING << "Splash effect " << splashPart << " takes " << each << " bytes a drop; " << m_MaxDrops
                  << " drops at most";
  }
  // With timer and delay at zero the first drop starts a full period later.
  m_Timer = 0.0f;
  m_Delay = 0.0f;
}

void VFXDrops::SetMotion(const math::Vec2& from, const math::Vec2& to, float acceleration, float frequency) {
  m_From = from;
  m_To = to;
  // An acceleration or frequency of zero or less keeps the previous value; the endpoints always
  // change.
  if (acceleration > 0.0f) m_Acceleration = acceleration;
  if (frequency > 0.0f) m_Frequency = frequency;
  const math::Vec2 d = to - from;
  const float length = std::sqrt(LengthSquared(d));
  // From and To closer than 0.0001 fall straight down (0, 1). Drops already falling keep the
  // direction they started with.
  m_Direction = length > 0.0001f ? d / length : math::Vec2(0.0f, 1.0f);
}

void VFXDrops::CopyFrom(const VFXDrops& source) {
  m_Name = source.m_Name;
  SetSprites(source.m_DropSpriteName, source.m_SplashSpriteName, source.m_DropPartName, source.m_SplashPartName);
  SetMotion(source.m_From, source.m_To, source.m_Acceleration, source.m_Frequency);
  m_WiggleZone = source.m_WiggleZone;
  m_RandomDelay = source.m_RandomDelay;
}

void VFXDrops::Load(const script::LuaObject& table) {
  // Without VFXName the component name is used; defaults run from (0.5, 0) to (0.5, 1) with
  // acceleration and frequency 1.
  m_Name = script::GetString(table, "VFXName", VFXDropComponentName);
  const std::string dropSprite = script::GetString(table, "DropSprite", "");
  const std::string splashSprite = script::GetString(table, "SplashSprite", "");
  const std::string dropPart = script::GetString(table, "DropPart", "");
  const std::string splashPart = script::GetString(table, "SplashPart", "");
  const math::Vec2 from = script::GetVec2(table, "From", math::Vec2(0.5f, 0.0f));
  const math::Vec2 to = script::GetVec2(table, "To", math::Vec2(0.5f, 1.0f));
  const math::Vec2 wiggle = script::GetVec2(table, "WiggleZone", math::Vec2(0.0f, 0.0f));
  const float acceleration = script::GetFloat(table, "Acceleration", 1.0f);
  const float frequency = script::GetFloat(table, "Frequency", 1.0f);
  const float randomDelay = script::GetFloat(table, "RandomDelay", 0.0f);
  SetSprites(dropSprite, splashSprite, dropPart, splashPart);
  SetMotion(from, to, acceleration, frequency);
  m_WiggleZone = wiggle;
  m_RandomDelay = randomDelay;
}

void VFXDrops::Save(WriteLua& writer) const {
  writer.WriteString("VFXName", m_Name);
  // Sprite names only when they loaded and optional fields only when set, so Load's defaults fill
  // the gaps on reading.
  if (m_DropSprite.IsLoaded()) writer.WriteString("DropSprite", m_DropSpriteName);
  if (m_SplashSprite.IsLoaded()) writer.WriteString("SplashSprite", m_SplashSpriteName);
  if (!m_DropPartName.empty()) writer.WriteString("DropPart", m_DropPartName);
  if (!m_SplashPartName.empty()) writer.WriteString("SplashPart", m_SplashPartName);
  writer.WriteVec2("From", m_From);
  writer.WriteVec2("To", m_To);
  writer.WriteFloat("Acceleration", m_Acceleration);
  writer.WriteFloat("Frequency", m_Frequency);
  if (m_RandomDelay > 0.0f) writer.WriteFloat("RandomDelay", m_RandomDelay);
  if (m_WiggleZone.x > 0.0f || m_WiggleZone.y > 0.0f) writer.WriteVec2("WiggleZone", m_WiggleZone);
}

void VFXDrops::ClearDrops() {
  // Records, their splash copies and charged bytes are kept for reuse; only the active flags and
  // count reset.
  for (DropRecord& drop : m_Drops) drop.m_bActive = false;
  m_ActiveCount = 0;
}

bool VFXDrops::StartDrop() {
  DropRecord* drop = nullptr;
  // A free record is searched for only when the count says one exists; otherwise the pool grows by
  // one up to m_MaxDrops, and false means every record is busy.
  if (m_ActiveCount < static_cast<int32_t>(m_Drops.size())) {
    for (DropRecord& d : m_Drops) {
      if (d.m_bActive) continue;
      drop = &d;
      break;
    }
  }
  if (!drop) {
    if (static_cast<int32_t>(m_Drops.size()) >= m_MaxDrops) return false;
    m_Drops.emplace_back();
    drop = &m_Drops.back();
    // Only a new record gets a splash copy, and only if the budget grants its bytes; a record
    // refused once stays without splash particles when reused.
    if (m_pSplashProto && ChargeSplash(*drop)) drop->m_pSplash.reset(m_pSplashProto->Clone(nullptr));
  }
  drop->m_bActive = true;
  ++m_ActiveCount;
  // Start and target share one random offset, so every path is parallel to From..To.
  const math::Vec2 w(RandomUpTo(m_WiggleZone.x), RandomUpTo(m_WiggleZone.y));
  drop->m_Pos = drop->m_Start = m_From + w;
  drop->m_Target = m_To + w;
  drop->m_Dir = m_Direction;
  drop->m_Speed = 0.0f;
  drop->m_Acceleration = m_Acceleration;
  drop->m_FrameTime = 0.0f;
  drop->m_bSplashing = false;
  float length = 1.0f;
  if (ui::SpriteInstance* entry = m_SplashSprite.GetSprite())
    length = static_cast<float>(entry->m_FrameCount) * entry->m_FrameTime;
  drop->m_SplashCounter.Start(length);
  return true;
}

bool VFXDrops::ChargeSplash(DropRecord& drop) {
  // No shared budget means no limit.
  if (!m_pBudget) return true;
  drop.m_SplashBytes = m_pBudget->Take(m_SplashBytes);
  // A zero answer from Take counts as refused.
  if (drop.m_SplashBytes) return true;
  // Warns only when FirstRefusal answers true for this owner; the limit is shown in MB by shifting
  // out 20 bits.
  if (m_pBudget->FirstRefusal(m_BudgetOwner))
    LOG_WARNING << "Scene " << m_BudgetOwner << ": the drops' splash effects would take more than "
                << (m_pBudget->GetLimit() >> 20) << " MB; more drops of " << m_Name
                << " fall without the particles of " << m_SplashPartName;
  return false;
}

void VFXDrops::MoveDrop(DropRecord& drop, float dt) {
  if (!drop.m_bSplashing) {
    // The trail effect emits over the drop's drawn rectangle centred on it.
    if (m_pDropEffect) m_pDropEffect->Emit(dt, drop.m_Pos - m_DropDrawn * 0.5f, m_DropDrawn);
    AdvanceFrame(m_DropSprite, drop.m_FrameTime, dt);
    const math::Vec2 old = drop.m_Pos;
    // Speed grows before the move, so the first step after start already moves the drop.
    drop.m_Speed += drop.m_Acceleration * dt;
    drop.m_Pos = drop.m_Pos + drop.m_Dir * (drop.m_Speed * dt);
    // Passing the target is found by the distance growing. Example: target y 1, old y 0.98, new y
    // 1.03: 0.02 becomes 0.03, so the drop is set onto the target.
    if (LengthSquared(drop.m_Target - drop.m_Pos) > LengthSquared(drop.m_Target - old)) {
      // Past the target: splash there.
      drop.m_Pos = drop.m_Target;
      drop.m_FrameTime = 0.0f;
      drop.m_bSplashing = true;
      if (drop.m_pSplash) {
        // Every group of the drop's splash copy is filled to its maximum count at the target.
        for (part2d::PartGroup* group : drop.m_pSplash->m_Groups)
          for (int32_t i = 0, n = group->GetMaxC(); i < n; ++i) group->SpawnParticle(drop.m_Pos);
      }
    }
    return;
  }
  // A negative remaining time means the splash sprite has finished.
  bool done = drop.m_SplashCounter.m_remaining < 0.0f;
  if (!done) {
    drop.m_SplashCounter.m_remaining -= dt;
    done = drop.m_SplashCounter.m_remaining < 0.0f;
  }
  // The sprite stops at its end, but the splash particles keep updating.
  if (!done) AdvanceFrame(m_SplashSprite, drop.m_FrameTime, dt);
  if (drop.m_pSplash) drop.m_pSplash->Update(dt);
  // Freed only once both the sprite time and the splash particles are spent, so particles are not
  // cut short.
  if (done && (!drop.m_pSplash || !drop.m_pSplash->HasLiveParticles())) {
    drop.m_bActive = false;
    if (drop.m_pSplash) drop.m_pSplash->ClearParticles();
    --m_ActiveCount;
  }
}

void VFXDrops::Update(float dt) {
  m_Timer += dt;
  bool started = false;
  if (m_Frequency > 0.0f) {
    // m_Frequency is the period between drops, and m_Delay waits on top of it. Example: period
    // 0.5, delay 0 and a 1.2 s timer start two drops, leaving 0.2.
    while (m_Delay + m_Frequency < m_Timer) {
      if (!StartDrop()) {
        // Every record is busy: the time that cannot be spent is dropped.
        m_Timer = m_Delay + std::fmod(m_Timer - m_Delay, m_Frequency);
        break;
      }
      started = true;
      m_Timer -= m_Frequency;
    }
  }
  // A new delay in 0..RandomDelay is drawn only after a start and applies before the next one.
  if (started) m_Delay = m_RandomDelay > 0.0f ? math::Random::GetInstance().RandFloat(0.0f, m_RandomDelay) : 0.0f;
  for (DropRecord& drop : m_Drops)
    if (drop.m_bActive) MoveDrop(drop, dt);
  // The trail effect is shared by all drops and updates once per frame.
  if (m_pDropEffect) m_pDropEffect->Update(dt);
}

void VFXDrops::DrawQuads(std::vector<Quad>& quads, ui::UISprite& sprite, const math::Vec2& size) {
  ui::SpriteInstance* entry = sprite.GetSprite();
  Graphics* g = Graphics::GetInstance();
  // The queue is emptied on every path, so quads never carry over to a later frame.
  if (!entry || !g || quads.empty()) {
    quads.clear();
    return;
  }
  // The texture is loaded on first use.
  if (!entry->m_pTexture) entry->LoadTexture();
  if (sprite.m_bAdditive) SetAdditiveBlend(*g, true);
  ScreenVertex* v = GetScratchVertices();
  int32_t count = 0;
  auto flush = [&] {
    if (count == 0) return;
    g->BindTexture(0, entry->m_pTexture);
    g->DrawVertices(v, count, Graphics::TriangleList);
    count = 0;
  };
  for (const Quad& q : quads) {
    // Flushes when the next quad's six vertices would pass the scratch buffer's size.
    if (count + 6 > kScratchVertexCount) flush();
    math::Vec2 uv1, uv2;
    // Each quad shows the frame at its own drop's animation time.
    entry->GetFrameUVsAtTime(q.frameTime, uv1, uv2);
    count += BuildOrientedQuad(sprite.m_Orientation, sprite.m_Color, q.pos, size, uv1, uv2, v + count);
  }
  flush();
  // Blending is put back only after the last batch.
  if (sprite.m_bAdditive) SetAdditiveBlend(*g, false);
  quads.clear();
}

void VFXDrops::Render(const math::Vec2& scroll, float zoom) {
  // Stored for MoveDrop's trail emission and GetBounds, which use the zoom of the last Render.
  m_DropDrawn = m_DropSize * zoom;
  m_SplashDrawn = m_SplashSize * zoom;
  const math::Vec2 unitMin(0.0f, 0.0f), unitMax(1.0f, 1.0f);
  if (m_pDropEffect) m_pDropEffect->Render(scroll, zoom, unitMin, unitMax);
  // A splash effect of one group (every copy alike) draws with the other drops' in one batch:
  // nothing else is drawn between them, so the pixels are those of one draw a drop.
  const bool batch = m_pSplashProto && m_pSplashProto->m_Groups.size() == 1;
  for (DropRecord& drop : m_Drops) {
    if (!drop.m_bActive) continue;
    if (!drop.m_bSplashing) {
      // Quads are placed by their top-left corner, half the drawn size off the drop's centre.
      if (m_DropSprite.IsLoaded()) m_DropQuads.push_back({drop.m_Pos - scroll - m_DropDrawn * 0.5f, drop.m_FrameTime});
      continue;
    }
    if (drop.m_pSplash) {
      if (batch)
        m_SplashGroups.push_back(drop.m_pSplash->m_Groups.front());
      else
        drop.m_pSplash->Render(scroll, zoom, unitMin, unitMax);
    }
    // The splash sprite shows only until its time runs out; the particles may last longer.
    if (!(drop.m_SplashCounter.m_remaining < 0.0f) && m_SplashSprite.IsLoaded())
      m_SplashQuads.push_back({drop.m_Target - scroll - m_SplashDrawn * 0.5f, drop.m_FrameTime});
  }
  // Draw order: batched splash particles, then drop sprites, then splash sprites.
  part2d::PartGroup::RenderBatch(m_SplashGroups.data(), m_SplashGroups.size(), scroll, zoom);
  m_SplashGroups.clear();
  DrawQuads(m_DropQuads, m_DropSprite, m_DropDrawn);
  DrawQuads(m_SplashQuads, m_SplashSprite, m_SplashDrawn);
}

void VFXDrops::GetBounds(math::Vec2& min, math::Vec2& max) const {
  // Spans To + WiggleZone and From - WiggleZone, grown by half the larger drawn size. Example:
  // From (0.5, 0), To (0.5, 1) and WiggleZone (0.1, 0) give x 0.4..0.6 and y 0..1 before the
  // growth.
  const math::Vec2 a = m_To + m_WiggleZone, b = m_From - m_WiggleZone;
  min = math::Vec2(std::min(a.x, b.x), std::min(a.y, b.y));
  max = math::Vec2(std::max(a.x, b.x), std::max(a.y, b.y));
  const math::Vec2 half(std::max(m_DropDrawn.x, m_SplashDrawn.x) * 0.5f, std::max(m_DropDrawn.y, m_SplashDrawn.y) * 0.5f);
  min = min - half;
  max = max + half;
}

void VFXDrops::DrawDebug(const math::Vec2& scroll) const {
  dd::DebugDraw& dd = dd::DebugDraw::GetInstance();
  // A radius of 5 pixels as a fraction of the screen width, taking 1024 when the width is unknown.
  const float w = ScreenMetrics.Width > 0 ? static_cast<float>(ScreenMetrics.Width) : 1024.0f;
  dd.AddCircle2D(m_From - scroll, 5.0f / w, 0xC800FF00u, false);
  dd.AddLine2D(m_From - scroll, m_To - scroll, 0xC800FF00u, false);
  // Boxes at both ends show where the wiggle can put a path's start and target.
  if (m_WiggleZone.x > 0.0f || m_WiggleZone.y > 0.0f) {
    dd.AddBox2D(m_From - m_WiggleZone - scroll, m_From + m_WiggleZone - scroll, 0x6400FF00u, false);
    dd.AddBox2D(m_To - m_WiggleZone - scroll, m_To + m_WiggleZone - scroll, 0x6400FF00u, false);
  }
}

bool LoadVFXDropCollection(const std::string& path, std::vector<std::unique_ptr<VFXDrops>>& templates) {
  // Cleared first, so a file that cannot run leaves no templates.
  templates.clear();
  lua_State* L = script::RunDataFile(path);
  if (!L) {
    LOG_ERROR << "Unable to load " << VFXDropComponentName << " collection " << path << "!";
    return false;
  }
  {
    // The inner block ends the list and entry objects before the state is closed; a file without
    // the list still answers true.
    const script::LuaObject list = script::GetGlobal(L, (VFXDropComponentName + "Collection").c_str());
    const int32_t count = list.GetLength();
    for (int32_t n = 1; n <= count; ++n) {
      script::LuaObject entry = list.GetByIndex(n);
      // Entries that are not tables are skipped.
      if (!entry.IsTable()) continue;
      auto drops = std::make_unique<VFXDrops>(0);
      drops->Load(entry);
      templates.push_back(std::move(drops));
    }
  }
  script::CloseLuaState(L);
  return true;
}

namespace {

background::BGElement* CreateDropElement(background::BGScene* scene) { return new background::BGDropFX(scene); }

editor::EditorBrush* CreateDropBrush(background::BGEditor* editor) {
  auto* brush = new editor::VFXDropBrush(editor);
  // Every brush loads the same fixed collection file.
  brush->LoadCollection("infos/vfx_drops.lua");
  return brush;
}

}  // namespace

void RegisterVFXDropComponent(int32_t editorKey) {
  // Registers once; later calls do nothing, whatever key they pass.
  static bool s_registered = false;
  if (s_registered) return;
  s_registered = true;
  background::RegisterCustomComponent(VFXDropComponentName, &CreateDropElement, editorKey, &CreateDropBrush);
}

}  // namespace vfx

namespace background {

BGDropFX::BGDropFX(BGScene* scene) : BGElement(scene), m_Drops(0) {
  m_Kind = KIND_CUSTOM;
  m_Name = vfx::VFXDropComponentName;
  if (!scene) return;
  // Every drop element of a scene charges its splash copies to one budget, created by the first of
  // them with kSceneSplashBytes; the scene's file name labels the warnings.
  std::shared_ptr<util::DataBudget>& budget = scene->DropSplashBudget();
  if (!budget) budget = std::make_shared<util::DataBudget>(vfx::kSceneSplashBytes);
  m_Drops.ShareSplashBudget(budget, scene->GetFileName());
}

BGDropFX::~BGDropFX() = default;

void BGDropFX::Render(const math::Vec2& scroll, float zoom) { m_Drops.Render(scroll, zoom); }

void BGDropFX::DrawDebug(const math::Vec2& scroll, float zoom) {
  BGElement::DrawDebug(scroll, zoom);
  m_Drops.DrawDebug(scroll);
}

void BGDropFX::Update(float dt) { m_Drops.Update(dt); }

void BGDropFX::Load(const script::LuaObject& table) {
  BGElement::Load(table);
  m_Drops.Load(table);
}

void BGDropFX::Save(WriteLua& writer) {
  BGElement::Save(writer);
  m_Drops.Save(writer);
}

// The element's box is the drops' bounds, from which the base class derives the radius.
void BGDropFX::RecalcRadius() {
  math::Vec2 min, max;
  m_Drops.GetBounds(min, max);
  m_Pos = min;
  m_Size = max - min;
  BGElement::RecalcRadius();
}

// Only deactivates the drops; records and splash copies are kept.
void BGDropFX::ReleaseResources() { m_Drops.ClearDrops(); }

void BGDropFX::CopyFrom(const BGElement& source) {
  BGElement::CopyFrom(source);
  // Drop settings are copied only from another drop element.
  if (const auto* other = dynamic_cast<const BGDropFX*>(&source)) m_Drops.CopyFrom(other->m_Drops);
}

}  // namespace background

namespace editor {

// ---- the drop brush ------------------------------------------------------------------------

VFXDropBrush::VFXDropBrush(EditorMain* editor) : EditorBrush(editor) {
  // A scene is taken only when the open editor is this brush's own; without one the brush places
  // nothing.
  background::BGEditor* open = background::BGEditor::GetOpenEditor();
  if (open && open == editor) m_pScene = open->GetScene();
}

VFXDropBrush::~VFXDropBrush() { DropElement(); }

void VFXDropBrush::DropElement() {
  if (!m_pElement) return;
  // The preview is deleted only when the scene gives it up; the pointer is cleared either way.
  if (m_pScene && m_pScene->DetachElement(m_pElement)) delete m_pElement;
  m_pElement = nullptr;
}

void VFXDropBrush::LoadCollection(const std::string& path) {
  // A collection that cannot run leaves the brush without a preview.
  if (!vfx::LoadVFXDropCollection(path, m_Templates)) return;
  Rotate(0.0f);
}

void VFXDropBrush::SetPrompt() {
  static const char* const kPrompts[3] = {"Place Drop Origin", "Place Destination",
                                          "Set Parameters; [CTRL] Accelerate Frequency [SHIFT] Accelerate Gravity"};
  // The step is clamped to the three prompts.
  m_StatusText = kPrompts[std::clamp(m_Step, 0, 2)];
}

void VFXDropBrush::Rotate(float direction) {
  if (m_Templates.empty() || !m_pScene) return;
  DropElement();
  const int32_t count = static_cast<int32_t>(m_Templates.size());
  // Wraps both ways. Example: with 3 templates, index 0 stepping back gives 2.
  if (direction > 0.0f)
    m_TemplateIndex = (m_TemplateIndex + 1) % count;
  else if (direction < 0.0f)
    m_TemplateIndex = m_TemplateIndex > 0 ? m_TemplateIndex - 1 : count - 1;
  // Keeps an index from a longer earlier collection in range.
  m_TemplateIndex = std::clamp(m_TemplateIndex, 0, count - 1);
  auto element = std::make_unique<background::BGDropFX>(m_pScene);
  element->m_Drops.CopyFrom(*m_Templates[static_cast<size_t>(m_TemplateIndex)]);
  element->m_Sort = m_Layer;
  m_Step = 0;
  m_Origin = m_pEditor->GetPointer();
  // The preview starts at the pointer, aimed 0.1 straight down.
  m_Destination = m_Origin + math::Vec2(0.0f, 0.1f);
  m_Frequency = 1.0f;
  m_Gravity = 1.0f;
  element->m_Drops.SetMotion(m_Origin, m_Destination, 1.0f, 1.0f);
  m_pElement = element.get();
  // The scene owns the preview; m_pElement is only a handle to it.
  m_pScene->AddElement(std::move(element));
  SetPrompt();
}

void VFXDropBrush::Update(float) {
  const math::Vec2 m = m_pEditor->GetPointer();
  if (m_Step == 0) {
    m_Origin = m;
    m_Destination = m + math::Vec2(0.0f, 0.1f);
  } else if (m_Step == 1) {
    m_Destination = m;
    // Shift locks the line to the axis the pointer moved further along. Example: origin (0.5, 0.2)
    // and pointer (0.55, 0.6): 0.4 ≥ 0.05, so the destination is (0.5, 0.6).
    if (input::IsShiftDown()) {
      if (std::fabs(m.y - m_Origin.y) >= std::fabs(m.x - m_Origin.x))
        m_Destination.x = m_Origin.x;
      else
        m_Destination.y = m_Origin.y;
    }
  } else {
    // Frequency is ten times the pointer's x (once with Control) and gravity once its y (ten times
    // with Shift). Example: x 0.3 gives 3.0, or 0.3 with Control; SetMotion ignores values of zero
    // or less, so x 0 keeps the last frequency.
    m_Frequency = input::IsControlDown() ? m.x * 1.0f : m.x * 10.0f;
    m_Gravity = input::IsShiftDown() ? m.y * 10.0f : m.y * 1.0f;
    SetPrompt();
  }
  if (!m_pElement) return;
  m_pElement->m_Drops.SetMotion(m_Origin, m_Destination, m_Gravity, m_Frequency);
  m_pElement->RecalcRadius();
}

void VFXDropBrush::Apply() {
  if (!m_pElement) return;
  m_pElement->m_Drops.SetMotion(m_Origin, m_Destination, m_Gravity, m_Frequency);
  m_pElement->RecalcRadius();
  // On the third step the element stays in the scene and a fresh preview of the same template is
  // built.
  if (m_Step == 2) {
    m_pElement = nullptr;  // placed: it stays in the scene
    Rotate(0.0f);
    return;
  }
  ++m_Step;
  SetPrompt();
}

bool VFXDropBrush::Pick(const math::Vec2& point) {
  // Example: scroll (1, 0), zoom 2 and a pointer at (0.5, 0.5) pick at (1.25, 0.25).
  if (!m_pScene) return false;
  // The editor hands over the pointer's screen position.
  return m_pScene->RemoveElementAt(GetScroll() + point / m_pEditor->GetEditorZoom(), m_pElement);
}

void VFXDropBrush::ChangeLayer(float step) {
  if (!m_pElement || !m_pScene) return;
  m_Layer += step;
  m_pElement->m_Sort = m_Layer;
  // Taking the element out and adding it again lets the scene place it by its new sort value, with
  // ownership back in the scene.
  if (m_pScene->DetachElement(m_pElement)) m_pScene->AddElement(std::unique_ptr<background::BGElement>(m_pElement));
}

void VFXDropBrush::Render(const math::Vec2& scroll, float zoom) {
  if (m_pElement) m_pElement->DrawDebug(scroll, zoom);
  // Help text only when the editor shows help; a name line moves the frequency line down.
  if (!m_pEditor->IsHelpShown()) return;
  FontManager& fonts = FontManager::GetInstance();
  fonts.Print(math::Vec2(0.02f, 0.675f),
              "Layer : %.1f. [Up/Down for single steps, PgUp/PgDown for steps of 10]. >0 is above the game board, ",
              m_Layer);
  float y = 0.675f;
  if (m_pElement && !m_pElement->m_Drops.GetName().empty()) {
    y = 0.7f;
    fonts.Print(math::Vec2(0.02f, y), "Name : %s", m_pElement->m_Drops.GetName().c_str());
  }
  if (m_Step == 2) fonts.Print(math::Vec2(0.02f, y + 0.025f), "Frequency: %5.2f\nGravity: %5.2f", m_Frequency, m_Gravity);
}

}  // namespace editor
