#include "scene/bg_scene.h"

#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "graphics/graphics.h"

namespace background {

BGScene::BGScene() {
  const float w = ScreenMetrics.Width > 0 ? static_cast<float>(ScreenMetrics.Width) : 1024.0f;
  const float h = ScreenMetrics.Height > 0 ? static_cast<float>(ScreenMetrics.Height) : 768.0f;
  m_TileSize = math::Vec2(512.0f / w, 512.0f / h);
}

BGScene::~BGScene() { Clear(); }

bool BGScene::Load(const std::string& fileName) {
  lua_State* L = script::RunDataFile(fileName);
  if (!L) {
    LOG_ERROR << "Unable to load Background " << fileName << "!";
    return false;
  }
  m_FileName = fileName;
  ReadGlobal(L, false);
  script::CloseLuaState(L);
  return true;
}

bool BGScene::ReadGlobal(lua_State*, bool) {
  Clear();
  // Tiles, elements and paths are not built yet: the scene stays empty.
  return true;
}

void BGScene::SetBackground(const std::string&) {
  // No tiles are built yet: the scene is left without a background picture.
}

void BGScene::Clear() {
  // No editor, elements, paths or tile pictures exist yet.
}

void BGScene::ReleaseResources() {}

void BGScene::SetScroll(const math::Vec2& pos) {
  m_Scroll = pos;
  const float view = 1.0f / m_Zoom;
  if (m_Scroll.x < m_Min.x) m_Scroll.x = m_Min.x;
  if (m_Scroll.x > m_Max.x - view) m_Scroll.x = m_Max.x - view;
  if (m_Scroll.y < m_Min.y) m_Scroll.y = m_Min.y;
  if (m_Scroll.y > m_Max.y - view) m_Scroll.y = m_Max.y - view;
}

bool BGScene::EdgeScroll(const math::Vec2& pointer, float dt) {
  const float s = 0.8f * dt;
  if (pointer.x < 0.02f) SetScroll(math::Vec2(m_Scroll.x - s, m_Scroll.y));
  else if (pointer.x > 0.98f) SetScroll(math::Vec2(m_Scroll.x + s, m_Scroll.y));
  if (pointer.y < 0.02f) SetScroll(math::Vec2(m_Scroll.x, m_Scroll.y - s));
  else if (pointer.y > 0.98f) SetScroll(math::Vec2(m_Scroll.x, m_Scroll.y + s));
  return true;
}

void BGScene::Update(float) { SetScroll(m_Scroll); }

void BGScene::RenderBack(float zoom) { m_Zoom = zoom; }

void BGScene::RenderFront(float zoom) { m_Zoom = zoom; }

// Input goes to the open editor only, and none opens yet.
void BGScene::OnMouseDown(const input::MouseButtonState&, const math::Vec2&) {}
void BGScene::OnMouseUp(const input::MouseButtonState&, const math::Vec2&) {}
void BGScene::OnMouseMove(const math::Vec2&, const math::Vec2&) {}
void BGScene::OnMouseWheel(int32_t, const math::Vec2&) {}
void BGScene::OnKeyDown(const input::KeyState&) {}
void BGScene::OnKeyHeld(const input::KeyState&) {}

}  // namespace background
