/*
 * Holds one full-screen background picture and a list of small pictures that drift at constant
 * velocities and wrap around the screen's edges, all placed in screen fractions. Items are kept
 * sorted by layer, drawn in list order over the background and picked in reverse, so the one drawn
 * last wins. LoadFile runs a Lua data file and reads its globals, and SaveFile writes items at
 * their start positions. TransientAddon owns an optional backdrop and forwards to it, answering
 * null or doing nothing without one.
 */
#include "scene/transient_backdrop.h"

#include <algorithm>

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "graphics/graphics.h"
#include "graphics/image.h"

namespace backdrop {

// ---- item --------------------------------------------------------------------------------

void TransientItem::SetImage(const std::string& image, const math::Vec2& pos, const math::Vec2& dir) {
  m_ImageName = image;
  // Only the position is kept in step here; Render rebuilds the full placement each frame.
  m_Sprite.Create(image, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  m_Pos = m_StartPos = pos;
  m_Dir = dir;
  m_Sprite.m_Pos = m_Pos;
}

// The answer is the sprite's Update result, whether or not the item drifts; a zero velocity skips
// the drift.
bool TransientItem::Update(float dt, bool moving) {
  const bool result = m_Sprite.Update(dt);
  if (moving && m_Dir.x * m_Dir.x + m_Dir.y * m_Dir.y > 0.0f) {
    m_Pos = m_Pos + m_Dir * dt;
    // Out over one edge, back in just outside the opposite one.
    const math::Vec2 s = m_Sprite.m_Size;
    // Example: with width 0.1, x reaching 1.02 becomes -0.1, just off the left edge, and an item
    // whose right edge passes below 0 reappears at x = 1.
    if (m_Pos.x > 1.0f) m_Pos.x = -s.x;
    else if (m_Pos.x + s.x < 0.0f) m_Pos.x = 1.0f;
    if (m_Pos.y > 1.0f) m_Pos.y = -s.y;
    else if (m_Pos.y + s.y < 0.0f) m_Pos.y = 1.0f;
    m_Sprite.m_Pos = m_Pos;
  }
  return result;
}

bool TransientItem::Render() {
  if (!m_bVisible || !m_Sprite.IsLoaded()) return false;
  // Placement comes from m_Pos at the sprite's own size, unrotated and untinted.
  m_Sprite.SetPlacement(m_Pos, m_Sprite.m_Size, 0.0f, 0xFFFFFFFFu);
  m_Sprite.Render();
  return true;
}

bool TransientItem::HitTest(const math::Vec2& point) const { return m_bVisible && m_Sprite.Contains(point); }

// ---- backdrop ----------------------------------------------------------------------------

TransientBackdrop::~TransientBackdrop() { TransientBackdrop::Clear(); }

void TransientBackdrop::Clear() {
  m_Items.clear();
  m_Background.Release();
}

// Animations advance every frame; items drift only when moving is set.
void TransientBackdrop::Update(float dt, bool moving) {
  if (m_Background.IsLoaded()) m_Background.Update(dt);
  for (auto& item : m_Items) item->Update(dt, moving);
}

void TransientBackdrop::RenderBackground() {
  if (m_Background.IsLoaded()) m_Background.Render();
}

void TransientBackdrop::RenderItems() {
  // PixelSnapping is shared, so its value is put back for whatever draws next.
  const bool snapping = PixelSnapping;
  PixelSnapping = false;
  for (auto& item : m_Items) item->Render();
  PixelSnapping = snapping;
}

void TransientBackdrop::Render() {
  // Background first so every item lies over it.
  RenderBackground();
  RenderItems();
}

void TransientBackdrop::SetBackground(const std::string& image) {
  m_Background.Create(image, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  // A picture that fails to load gets no placement.
  if (!m_Background.IsLoaded()) return;
  // Only a plain image without sprite animation is cropped. Example: a 2048×768 image on a
  // 1024×768 screen gets UVs up to (0.5, 1), its left half.
  if (!m_Background.GetSprite() && m_Background.GetImage()) {
    const float w = static_cast<float>(ScreenMetrics.Width), h = static_cast<float>(ScreenMetrics.Height);
    const float iw = static_cast<float>(m_Background.GetImage()->GetWidth());
    const float ih = static_cast<float>(m_Background.GetImage()->GetHeight());
    m_Background.SetUVs(math::Vec2(0.0f, 0.0f), math::Vec2(w < iw ? w / iw : 1.0f, h < ih ? h / ih : 1.0f));
  }
  // Either way the picture is stretched over the whole screen.
  m_Background.SetPlacement(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), 0.0f, 0xFFFFFFFFu);
}

TransientItem* TransientBackdrop::AddItem(const std::string& image, const math::Vec2& pos, const math::Vec2& dir,
                                          int32_t layer) {
  auto item = std::make_unique<TransientItem>(this);
  item->SetImage(image, pos, dir);
  item->m_Layer = layer;
  TransientItem* result = item.get();
  // Inserted before the first item of a higher layer. Example: with layers 0, 0, 2, a new layer-1
  // item lands third, between them.
  auto at = std::find_if(m_Items.begin(), m_Items.end(), [layer](const auto& i) { return i->m_Layer > layer; });
  m_Items.insert(at, std::move(item));
  // The backdrop keeps ownership; the pointer stays valid until the item is removed or cleared.
  return result;
}

TransientItem* TransientBackdrop::PickItem(const math::Vec2& point) const {
  // Searched from the end, as later items are drawn over earlier ones.
  for (auto it = m_Items.rbegin(); it != m_Items.rend(); ++it)
    if ((*it)->m_bVisible && (*it)->m_Sprite.Contains(point)) return it->get();
  return nullptr;
}

void TransientBackdrop::RemoveItem(TransientItem* item, bool del) {
  auto it = std::find_if(m_Items.begin(), m_Items.end(), [item](const auto& i) { return i.get() == item; });
  if (it == m_Items.end()) return;
  // Ownership is released first so erase does not delete the item.
  if (!del) it->release();
  m_Items.erase(it);
}

void TransientBackdrop::ResetPositions() {
  for (auto& item : m_Items) {
    // Returns items to where they were loaded or added, which is also what Save writes.
    item->m_Pos = item->m_StartPos;
    item->m_Sprite.m_Pos = item->m_Pos;
  }
}

bool TransientBackdrop::Load(lua_State* L) {
  const script::LuaObject list = script::GetGlobal(L, "Transient");
  for (int32_t n = 1, count = list.GetLength(); n <= count; ++n) {
    const script::LuaObject entry = list.GetByIndex(n);
    const std::string image = script::GetString(entry, "Image", "");
    // Entries without an image are skipped; missing Pos and Dir are zero and Layer is 0.
    if (image.empty()) continue;
    AddItem(image, script::GetVec2(entry, "Pos", math::Vec2(0.0f, 0.0f)),
            script::GetVec2(entry, "Dir", math::Vec2(0.0f, 0.0f)), script::GetInt(entry, "Layer", 0));
  }
  const script::LuaObject background = script::GetGlobal(L, "Transient_Background");
  const std::string image = script::GetString(background, "Image", "");
  // The background is read even when there is no Transient list.
  if (!image.empty()) SetBackground(image);
  // The answer says only whether the list exists, not how many items loaded.
  return list.IsTable();
}

void TransientBackdrop::Save(WriteLua& writer) const {
  // An empty item list writes no Transient table, so loading that file answers false.
  if (!m_Items.empty()) {
    writer.BeginTable("Transient");
    for (const auto& item : m_Items) {
      writer.BeginTable("");
      writer.WriteString("Image", item->m_ImageName);
      // Start position, not the current one, so saving does not bake in the drift.
      writer.WriteVec2("Pos", item->m_StartPos);
      writer.WriteVec2("Dir", item->m_Dir);
      writer.WriteInt("Layer", item->m_Layer);
      writer.EndTable(true);
    }
    writer.EndTable(false);
  }
  if (m_Background.IsLoaded()) {
    writer.BeginTable("Transient_Background");
    writer.WriteString("Image", m_Background.GetImageName());
    writer.EndTable(false);
  }
}

bool TransientBackdrop::LoadFile(const std::string& path, bool clearFirst) {
  if (clearFirst) Clear();
  // The name is recorded before the file runs, so it changes even when loading fails.
  m_FileName = path;
  lua_State* L = script::RunDataFile(path);
  if (!L) {
    LOG_ERROR << "Unable to load transient backdrop from file " << path << "!";
    return false;
  }
  const bool result = Load(L);
  // Closed only after Load has read everything it needs from the state.
  script::CloseLuaState(L);
  return result;
}

bool TransientBackdrop::SaveFile(const std::string& path) {
  WriteLua writer;
  // The file name changes only when the atomic write commits.
  if (!writer.OpenAtomic(path)) return false;
  Save(writer);
  if (!writer.Commit()) return false;
  m_FileName = path;
  return true;
}

// ---- add-on ------------------------------------------------------------------------------

TransientAddon::TransientAddon(bool create) {
  // Without create no backdrop exists, and the forwarding calls answer null or do nothing.
  if (create) m_pBackdrop = std::make_unique<TransientBackdrop>();
}

TransientAddon::~TransientAddon() = default;

TransientItem* TransientAddon::AddTransient(const std::string& image, const math::Vec2& pos, const math::Vec2& dir,
                                            int32_t layer) {
  return m_pBackdrop ? m_pBackdrop->AddItem(image, pos, dir, layer) : nullptr;
}

TransientItem* TransientAddon::PickTransient(const math::Vec2& point) const {
  return m_pBackdrop ? m_pBackdrop->PickItem(point) : nullptr;
}

void TransientAddon::RemoveTransient(TransientItem* item, bool del) {
  if (m_pBackdrop) m_pBackdrop->RemoveItem(item, del);
}

}  // namespace backdrop
