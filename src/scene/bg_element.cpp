/*
 * Implements scene elements and the factory that builds them from a type name. The base class
 * keeps placement in screen units: Load converts file values from design size and snapshots them
 * so Reset can rewind, and Save writes them back. The particle-system and figure subclasses each
 * wrap one resource, an effect borrowed from the cache or an owned figure, and chain to the base
 * for the common keys. CreateElement maps the eight built-in names (case ignored) to their classes
 * and passes any other name to the singleton registry of custom components, which also hands their
 * brushes to the editor.
 */
#include "scene/bg_element.h"

#include <algorithm>

#include "foundation/random.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "foundation/write_lua.h"
#include "graphics/debug_draw.h"
#include "graphics/graphics.h"
#include "scene/bg_decal.h"
#include "scene/bg_editor.h"
#include "scene/bg_scene.h"
#include "scene/biped_anim.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"

namespace background {

namespace {

// Indexed by ElementKind, so the order must match KIND_PARTSYS (0) to KIND_BIPED (7); KIND_CUSTOM
// (9) and KIND_NONE (10) have no entry.
constexpr const char* kKindNames[] = {"partsys", "decal", "uvdecal", "bobdecal", "rotdecal", "glowdecal", "pandecal", "biped"};
constexpr int32_t kKindNameCount = 8;

// Falls back to 1024 x 768 while the screen size is unknown or zero, so divisions by these never
// divide by zero.
float ScreenW() { return ScreenMetrics.Width > 0 ? static_cast<float>(ScreenMetrics.Width) : 1024.0f; }
float ScreenH() { return ScreenMetrics.Height > 0 ? static_cast<float>(ScreenMetrics.Height) : 768.0f; }

}  // namespace

// ---- base --------------------------------------------------------------------------------

BGElement::BGElement(BGScene* scene) : m_pScene(scene), m_Radius(32.0f / ScreenW(), 32.0f / ScreenH()) {}

// The default radius is 32 pixels in screen units, e.g. 32 / 1024 = 0.03125 across a 1024-wide
// screen.
BGElement::~BGElement() = default;

math::Vec2 BGElement::ScreenCentre(const math::Vec2& scroll, float zoom) const {
  return (m_Pos - scroll + m_Size * 0.5f) * zoom;
}

// Checks the radius around the centre against the unit screen with a 0.05 margin, e.g. at zoom 1 a
// centre x of 1.08 with radius 0.04 gives 1.04 <= 1.05, so it still counts as visible.
bool BGElement::IsVisible(const math::Vec2& scroll, float zoom) const {
  const math::Vec2 c = ScreenCentre(scroll, zoom);
  const float rx = zoom * m_Radius.x, ry = zoom * m_Radius.y;
  return c.x - rx <= 1.05f && c.y - ry <= 1.05f && c.x + rx >= -0.05f && c.y + ry >= -0.05f;
}

// Works in scene units, not scrolled or zoomed, so the caller must pass a point in the same space
// as m_Pos.
bool BGElement::HitTest(const math::Vec2& point) const {
  return m_Pos.x <= point.x && point.x <= m_Pos.x + m_Size.x && m_Pos.y <= point.y && point.y <= m_Pos.y + m_Size.y;
}

// True whenever the rectangles touch or share an edge, so a zero-size element on the box border is
// included.
bool BGElement::Overlaps(const math::Vec2& low, const math::Vec2& high) const {
  return m_Pos.x <= high.x && m_Pos.y <= high.y && m_Pos.x + m_Size.x >= low.x && m_Pos.y + m_Size.y >= low.y;
}

void BGElement::Reset() {
  // An element never loaded keeps its current placement and only has its subclass state reset.
  if (m_bHasSaved) {
    m_Pos = m_SavedPos;
    m_Size = m_SavedSize;
    m_Dir = m_SavedDir;
    m_StartPos = m_SavedStartPos;
    m_Sort = m_SavedSort;
    m_Rotation = m_SavedRotation;
  }
  ResetState();
}

std::string BGElement::GetTypeName() const {
  // Custom components (kind 9) and unset kinds fall through to m_Name, so saving and cloning use
  // the registered name.
  if (m_Kind >= 0 && m_Kind < kKindNameCount) return kKindNames[m_Kind];
  return m_Name;
}

std::unique_ptr<BGElement> BGElement::Clone() const {
  // The copy is built by name, so a custom component clones only while it is still registered;
  // otherwise the result is null.
  std::unique_ptr<BGElement> copy = CreateElement(m_pScene, GetTypeName());
  if (copy) copy->CopyFrom(*this);
  return copy;
}

std::unique_ptr<BGElement> BGElement::FromTable(BGScene* scene, const script::LuaObject& table) {
  if (!table.IsTable()) return nullptr;
  const std::string type = script::GetString(table, "Type", "");
  // A missing or empty "Type" gives no element, and an unknown type gives null from CreateElement,
  // so callers must check.
  if (type.empty()) return nullptr;
  std::unique_ptr<BGElement> element = CreateElement(scene, type);
  if (element) element->Load(table);
  return element;
}

void BGElement::DrawDebug(const math::Vec2& scroll, float zoom) {
  const math::Vec2 c = ScreenCentre(scroll, zoom);
  const math::Vec2 half = m_Size * zoom * 0.5f;
  dd::DebugDraw::GetInstance().AddBox2D(c - half, c + half, 0xFFFF0000u, false);
}

void BGElement::Load(const script::LuaObject& table) {
  // DesignToScreen scales by design size over screen size, e.g. x 0.5 on a 2048-wide screen
  // becomes 0.5 x 1024 / 2048 = 0.25.
  m_Pos = BGScene::DesignToScreen(script::GetVec2(table, "Pos", math::Vec2(0.0f, 0.0f)));
  // A missing size keeps the size after construction (held in screen units already).
  script::LuaObject size = table.GetByName("Size");
  if (!size.IsNil()) m_Size = BGScene::DesignToScreen(script::ToVec2(size, m_Size));
  m_Dir = BGScene::DesignToScreen(script::GetVec2(table, "Dir", math::Vec2(0.0f, 0.0f)));
  m_Sort = script::GetFloat(table, "Sort", 0.0f);
  m_Rotation = script::GetFloat(table, "Rotation", 0.0f);
  // The start position and every saved field are taken from the values just read, so Reset returns
  // to the file's state.
  m_StartPos = m_Pos;
  m_SavedPos = m_Pos;
  m_SavedSize = m_Size;
  m_SavedDir = m_Dir;
  m_SavedStartPos = m_StartPos;
  m_SavedSort = m_Sort;
  m_SavedRotation = m_Rotation;
  m_bHasSaved = true;
}

// Values are written as held, in screen units.
void BGElement::Save(WriteLua& writer) {
  writer.WriteString("Type", GetTypeName());
  writer.WriteVec2("Pos", m_Pos);
  writer.WriteVec2("Size", m_Size);
  writer.WriteVec2("Dir", m_Dir);
  writer.WriteFloat("Sort", m_Sort);
  writer.WriteFloat("Rotation", m_Rotation);
}

void BGElement::RecalcRadius() {
  // For a size of (0.2, 0.1) this gives a radius of (0.1, 0.1), a square bound around the
  // rectangle.
  const float r = std::max(m_Size.x, m_Size.y) * 0.5f;
  m_Radius = math::Vec2(r, r);
}

void BGElement::CopyFrom(const BGElement& source) {
  m_Pos = source.m_Pos;
  m_Dir = source.m_Dir;
  m_Sort = source.m_Sort;
  m_Rotation = source.m_Rotation;
  m_SavedPos = source.m_SavedPos;
  m_SavedSize = source.m_SavedSize;
  m_SavedDir = source.m_SavedDir;
  m_SavedStartPos = source.m_SavedStartPos;
  m_SavedSort = source.m_SavedSort;
  m_SavedRotation = source.m_SavedRotation;
  m_bHasSaved = source.m_bHasSaved;
}

// ---- particle system ------------------------------------------------------------------------

BGPartSys::BGPartSys(BGScene* scene) : BGElement(scene) {
  m_Kind = KIND_PARTSYS;
  m_Size = math::Vec2(0.1f, 0.1f);
}

BGPartSys::~BGPartSys() {
  // Each Acquire is paired with one Release, here and in SetResourceName, so the cache can count
  // users of the effect.
  if (m_pEffect) part2d::Part2DCache::GetInstance().Release(m_pEffect);
}

void BGPartSys::SetResourceName(const std::string& name) {
  m_EffectName = name;
  // The old effect is released before the new one is acquired, even when the name is unchanged.
  if (m_pEffect) part2d::Part2DCache::GetInstance().Release(m_pEffect);
  m_pEffect = part2d::Part2DCache::GetInstance().Acquire(name);
}

void BGPartSys::Update(float dt) {
  if (!m_pEffect) return;
  m_pEffect->Update(dt);
  // Without a scene the effect is placed as if unscrolled at zoom 1.
  const math::Vec2 scroll = m_pScene ? m_pScene->GetScroll() : math::Vec2(0.0f, 0.0f);
  const float zoom = m_pScene ? m_pScene->GetZoom() : 1.0f;
  m_pEffect->m_Origin = ScreenCentre(scroll, zoom);
  // New particles are emitted inside the element's rectangle in scene units, while the origin
  // carries the on-screen centre.
  m_pEffect->Emit(dt, m_Pos, m_Size);
  // The full size, not half, is used as the visibility radius so particles drifting out of the
  // rectangle still keep the element updated.
  m_Radius = m_Size;
}

void BGPartSys::Render(const math::Vec2& scroll, float zoom) {
  if (!m_pEffect) return;
  // The origin is set again because the scroll and zoom passed to Render can differ from the
  // scene's values used in Update.
  m_pEffect->m_Origin = ScreenCentre(scroll, zoom);
  m_pEffect->Render(scroll, zoom, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
}

void BGPartSys::ResetState() {
  if (m_pEffect) m_pEffect->ClearParticles();
}

void BGPartSys::Load(const script::LuaObject& table) {
  BGElement::Load(table);
  SetResourceName(script::GetString(table, "PartSys", ""));
}

void BGPartSys::Save(WriteLua& writer) {
  BGElement::Save(writer);
  writer.WriteString("PartSys", m_EffectName);
}

void BGPartSys::CopyFrom(const BGElement& source) {
  BGElement::CopyFrom(source);
  if (const auto* other = dynamic_cast<const BGPartSys*>(&source)) m_EffectName = other->m_EffectName;
}

// ---- figure ------------------------------------------------------------------------------

BGBiped::BGBiped(BGScene* scene) : BGElement(scene) {
  m_Kind = KIND_BIPED;
  m_Size = math::Vec2(0.1f, 0.1f);
}

BGBiped::~BGBiped() = default;

void BGBiped::SetResourceName(const std::string& name) {
  m_AnimName = name;
  // An empty name records the name but keeps any figure already built.
  if (name.empty()) return;
  // Replacing the pointer destroys the previous figure, so pointers from GetBiped become invalid
  // after this call.
  m_pBiped = std::make_unique<bones::Biped>();
  m_pBiped->SetAnimation(name, false);
  m_pBiped->LoadImages();
  math::Vec2 min(0.0f, 0.0f), max(0.0f, 0.0f);
  m_pBiped->GetAnimationExtents(min, max);
  // The animation's extent overrides any size read from the file.
  m_Size = max - min;
  RecalcRadius();
}

void BGBiped::Update(float dt) {
  if (m_pBiped) m_pBiped->Update(dt);
}

void BGBiped::Render(const math::Vec2& scroll, float zoom) {
  if (!m_pBiped) return;
  m_pBiped->m_Scale = zoom;
  m_pBiped->m_Pos = ScreenCentre(scroll, zoom);
  m_pBiped->Render(math::Vec2(0.0f, 0.0f));
}

// Unlike the base, this keeps the two axes apart, e.g. size (0.2, 0.1) gives radius (0.1, 0.05).
void BGBiped::RecalcRadius() { m_Radius = m_Size * 0.5f; }

void BGBiped::ResetState() {
  if (m_pBiped) m_pBiped->m_Time = 0.0f;
}

void BGBiped::Load(const script::LuaObject& table) {
  BGElement::Load(table);
  const std::string anim = script::GetString(table, "Biped", "");
  const bool flipped = script::GetBool(table, "Flipped", false);
  SetResourceName(anim);
  // Flipping is applied after SetResourceName because the figure only exists once an animation
  // name is set; with no animation the flag is dropped.
  if (m_pBiped) m_pBiped->SetFlipped(flipped);
}

void BGBiped::Save(WriteLua& writer) {
  BGElement::Save(writer);
  writer.WriteString("Biped", m_AnimName);
  // Without a figure no "Flipped" key is written, and Load then reads false.
  if (m_pBiped) writer.WriteInt("Flipped", m_pBiped->IsFlipped() ? 1 : 0);
}

void BGBiped::CopyFrom(const BGElement& source) {
  BGElement::CopyFrom(source);
  if (const auto* other = dynamic_cast<const BGBiped*>(&source)) m_AnimName = other->m_AnimName;
}

// ---- factory -----------------------------------------------------------------------------

const char* ElementKindName(int32_t kind) {
  // Kinds 9 and 10 are outside the table and give an empty string.
  return kind >= 0 && kind < kKindNameCount ? kKindNames[kind] : "";
}

int32_t ElementKindFromName(const std::string& name) {
  for (int32_t kind = 0; kind < kKindNameCount; ++kind)
    if (lang::EqualNoCase(name, kKindNames[kind])) return kind;
  // A linear search; a custom name equal to a built-in one, ignoring case, always yields the
  // built-in kind.
  return KIND_NONE;
}

std::unique_ptr<BGElement> CreateElement(BGScene* scene, const std::string& typeName) {
  switch (ElementKindFromName(typeName)) {
    case KIND_PARTSYS:
      return std::make_unique<BGPartSys>(scene);
    case KIND_DECAL:
      return std::make_unique<BGDecal>(scene);
    case KIND_UVDECAL:
      return std::make_unique<BGUVDecal>(scene);
    case KIND_BOBDECAL:
      return std::make_unique<BGBobDecal>(scene);
    case KIND_ROTDECAL:
      return std::make_unique<BGRotDecal>(scene);
    case KIND_GLOWDECAL:
      return std::make_unique<BGGlowDecal>(scene);
    case KIND_PANDECAL:
      return std::make_unique<BGPanDecal>(scene);
    case KIND_BIPED:
      return std::make_unique<BGBiped>(scene);
    default:
      // Only names that match no built-in kind reach the registry.
      return CustomComponentFactory::GetInstance().CreateElement(typeName, scene);
  }
}

CustomComponentFactory& CustomComponentFactory::GetInstance() {
  static CustomComponentFactory s_factory;
  return s_factory;
}

void CustomComponentFactory::AddComponent(const std::string& name, ElementCreator element, int32_t editorKey,
                                          BrushCreator brush) {
  // The first registration of a name wins; later ones are ignored rather than replacing it.
  if (m_Components.Find(name)) return;
  auto* data = new CreateComponentData{name, editorKey, element, brush};
  // If the set refuses the entry, the data is deleted so nothing leaks.
  if (!m_Components.Add(name, data)) delete data;
}

std::unique_ptr<BGElement> CustomComponentFactory::CreateElement(const std::string& name, BGScene* scene) {
  const CreateComponentData* data = m_Components.Find(name);
  if (!data || !data->createElement) return nullptr;
  std::unique_ptr<BGElement> element(data->createElement(scene));
  if (!element) return nullptr;
  // The kind and name are stamped here so that GetTypeName returns the registered name and Clone
  // can find the creator again.
  element->m_Kind = KIND_CUSTOM;
  element->m_Name = name;
  return element;
}

void CustomComponentFactory::RegisterBrushes(BGEditor* editor) {
  if (!editor) return;
  for (const auto& entry : m_Components) {
    const CreateComponentData* data = entry.second;
    if (!data || !data->createBrush) continue;
    const BrushCreator create = data->createBrush;
    // The function pointer is captured by value; the cast assumes the editor that calls the brush
    // creator is the BGEditor it was registered with.
    editor->RegisterBrush(data->name, data->editorKey, [create](editor::EditorMain* e) -> editor::EditorBrush* {
      return create(static_cast<BGEditor*>(e));
    });
  }
}

void RegisterCustomComponent(const std::string& name, CustomComponentFactory::ElementCreator element,
                             int32_t editorKey, CustomComponentFactory::BrushCreator brush) {
  CustomComponentFactory::GetInstance().AddComponent(name, element, editorKey, brush);
}

}  // namespace background
