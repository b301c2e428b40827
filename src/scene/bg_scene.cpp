/*
 * Runs a scrolling background scene: a tile grid that repeats in every direction, two element
 * lists kept ascending by Sort (behind for negative Sort, front otherwise), spline paths and
 * numbered way-points. RenderBack draws the tiles then the behind list, and RenderFront draws the
 * front list then the editor; both store the zoom that Update and SetScroll use, so a render each
 * frame keeps scrolling limits current. Scenes come from the Lua global "BGScene" through
 * ReadTable and are written back by WriteTable with the same keys. The editor, opened by a key,
 * receives all mouse and key input and may hold an element that autosaves leave out.
 */
#include "scene/bg_scene.h"

#include <algorithm>
#include <cmath>

#include "foundation/game_application.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "foundation/scripthelper.h"
#include "foundation/vfs.h"
#include "foundation/write_lua.h"
#include "graphics/debug_draw.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "platform/lua/bind.h"
#include "scene/bg_editor.h"
#include "ui/ui_manager.h"

namespace background {

// A global read by DesignToScreen, so every element load scales against its current value.
math::Vec2 DesignSize(1024.0f, 768.0f);

namespace {

// A grid larger than this is refused: a scene file cannot ask for unbounded memory.
constexpr int64_t kMaxTiles = 65536;
// Any number of a scene file (units, layers, degrees, counts) is held within this.
constexpr int32_t kMaxSceneNumber = 1000000;

float ScreenW() { return ScreenMetrics.Width > 0 ? static_cast<float>(ScreenMetrics.Width) : 1024.0f; }
float ScreenH() { return ScreenMetrics.Height > 0 ? static_cast<float>(ScreenMetrics.Height) : 768.0f; }

// Whole part toward zero, held to a range an index can take.
int64_t TruncIndex(float v) {
  // Only NaN fails v == v; it maps to index 0.
  if (!(v == v)) return 0;
  // Clamping before the cast keeps the conversion defined for infinities and huge values.
  return static_cast<int64_t>(std::clamp(v, -1.0e9f, 1.0e9f));
}

// Keeps the list ascending by key with equal keys in insertion order.
template <typename T, typename Key>
void InsertSorted(std::vector<std::unique_ptr<T>>& list, std::unique_ptr<T> item, Key key) {
  // Walks back from the end past every larger key, so an equal key lands after existing ones, e.g.
  // inserting 2 into keys [1, 3, 3] stops at position 1 and inserting 3 goes to the end.
  size_t pos = list.size();
  while (pos > 0 && key(*item) < key(*list[pos - 1])) --pos;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), std::move(item));
}

}  // namespace

// 512 pixels in screen units, e.g. 0.5 across a 1024-wide screen.
BGScene::BGScene() : m_TileSize(512.0f / ScreenW(), 512.0f / ScreenH()) {}

BGScene::~BGScene() {
  // The editor goes first, so it is gone before the elements it may point at are deleted.
  CloseEditor();
  Clear();
  m_pTiles.reset();
}

// ---- grid --------------------------------------------------------------------------------

void BGScene::SetGrid(int32_t columns, int32_t rows, const math::Vec2& tileSize) {
  // Negative counts become zero, which gives an empty grid with no extent.
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  // Widened to 64 bits so the product cannot overflow; e.g. 300 x 300 = 90000 exceeds 65536 and
  // the current grid stays unchanged.
  if (int64_t(columns) * rows > kMaxTiles) {
    LOG_ERROR << "Scene grid of " << columns << " x " << rows << " tiles is too large";
    return;
  }
  std::unique_ptr<BGTile[]> old = std::move(m_pTiles);
  const int32_t oldW = m_GridW, oldH = m_GridH;
  m_GridW = columns;
  m_GridH = rows;
  m_TileSize = tileSize;
  m_pTiles = std::make_unique<BGTile[]>(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < columns; ++i) {
      BGTile& cell = m_pTiles[static_cast<size_t>(j) * columns + i];
      // Cells inside both the old and new bounds keep their coordinates, rotation and image name;
      // new cells are numbered by their own column and row.
      if (old && i < oldW && j < oldH) {
        const BGTile& was = old[static_cast<size_t>(j) * oldW + i];
        cell.x = was.x;
        cell.y = was.y;
        cell.rot = was.rot;
        cell.image = was.image;
      } else {
        cell.x = i;
        cell.y = j;
      }
    }
  }
  // The scroll limits are reset to the grid's extent, replacing any Min and Max read from a file.
  m_Min = math::Vec2(0.0f, 0.0f);
  m_Max = math::Vec2(static_cast<float>(columns) * tileSize.x, static_cast<float>(rows) * tileSize.y);
}

BGTile* BGScene::GetTile(int32_t column, int32_t row) {
  if (!m_pTiles || column < 0 || row < 0 || column >= m_GridW || row >= m_GridH) return nullptr;
  // Row-major storage: cell (column, row) sits at row x width + column.
  return &m_pTiles[static_cast<size_t>(row) * m_GridW + column];
}

void BGScene::SetTile(int32_t column, int32_t row, const std::string& image, int32_t rot) {
  BGTile* cell = GetTile(column, row);
  if (!cell) return;
  cell->image = image;
  cell->sprite.Create(image, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  cell->rot = rot;
  cell->sprite.m_Orientation = rot;
  // A picture that failed to load keeps its name and rotation, so it is still saved.
  if (!cell->sprite.IsLoaded()) return;
  // Leave out the outermost pixel of every edge so that neighbours do not bleed in.
  const float wpx = cell->sprite.m_Size.x * ScreenW();
  const float hpx = cell->sprite.m_Size.y * ScreenH();
  if (wpx <= 0.0f || hpx <= 0.0f) return;
  // For a picture 256 pixels wide the U range becomes 1/256 to 255/256.
  cell->sprite.SetUVs(math::Vec2(1.0f / wpx, 1.0f / hpx), math::Vec2(1.0f - 1.0f / wpx, 1.0f - 1.0f / hpx));
}

void BGScene::SetBackground(const std::string& image) {
  // Any grid is dropped before the picture is probed, so a picture that fails to load leaves the
  // scene without tiles.
  m_pTiles.reset();
  ui::UISprite probe;
  probe.Create(image, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  if (!probe.IsLoaded()) return;
  const math::Vec2 size = probe.m_Size;
  // The probe only measures the picture; SetTile creates the sprite that is drawn.
  probe.Release();
  SetGrid(1, 1, size);
  SetTile(0, 0, image, 0);
}

void BGScene::DeleteTiles() {
  m_GridW = 0;
  m_GridH = 0;
  m_pTiles.reset();
}

// ---- elements ----------------------------------------------------------------------------

void BGScene::AddElement(std::unique_ptr<BGElement> element) {
  if (!element) return;
  // Negative Sort goes behind the tiles and zero or above in front, each list kept sorted by
  // InsertSorted.
  auto& list = element->m_Sort < 0.0f ? m_Behind : m_Front;
  InsertSorted(list, std::move(element), [](const BGElement& e) { return e.m_Sort; });
}

bool BGScene::DetachElement(BGElement* element) {
  for (auto* list : {&m_Front, &m_Behind}) {
    for (size_t i = list->size(); i-- > 0;) {
      if ((*list)[i].get() != element) continue;
      (*list)[i].release();
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

// The front list is searched first and each list from its end, so the topmost pickable element
// under the point is deleted; kept is skipped so an element held by the editor survives.
bool BGScene::RemoveElementAt(const math::Vec2& point, const BGElement* kept) {
  for (auto* list : {&m_Front, &m_Behind}) {
    for (size_t i = list->size(); i-- > 0;) {
      const BGElement& e = *(*list)[i];
      if (&e == kept || !e.m_bPickable || !e.HitTest(point)) continue;
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

void BGScene::ResetElements() {
  for (auto* list : {&m_Front, &m_Behind})
    for (auto& e : *list)
      if (e->m_bHasSaved) e->Reset();
}

std::unique_ptr<BGElement> BGScene::CreateCustomElement(const std::string& typeName) {
  return CustomComponentFactory::GetInstance().CreateElement(typeName, this);
}

// ---- paths and way-points ------------------------------------------------------------------

void BGScene::SortPaths() {
  std::stable_sort(m_Paths.begin(), m_Paths.end(),
                   [](const std::unique_ptr<BGPath>& a, const std::unique_ptr<BGPath>& b) { return a->m_ID < b->m_ID; });
}

void BGScene::SortWaypoints() {
  std::stable_sort(
      m_Waypoints.begin(), m_Waypoints.end(),
      [](const std::unique_ptr<BGWaypoint>& a, const std::unique_ptr<BGWaypoint>& b) { return a->m_ID < b->m_ID; });
}

bool BGScene::AddPath(const std::vector<math::Vec2>& points, int32_t id) {
  // -1 takes the next number after the largest seen; any other id is used as given, duplicates
  // included.
  if (id == -1) id = ++m_LastPathID;
  auto path = std::make_unique<BGPath>(this);
  path->m_ID = id;
  path->m_Spline.Clear();
  for (const math::Vec2& p : points) path->m_Spline.AddPoint(p);
  m_Paths.push_back(std::move(path));
  SortPaths();
  return true;
}

BGPath* BGScene::FindPathAt(const math::Vec2& point) {
  for (auto& path : m_Paths) {
    float distance = 0.0f;
    // The first path in ID order passing within 0.0125 of the point is returned.
    if (path->m_Spline.ProjectPoint(point, 0.0125f, distance, nullptr)) return path.get();
  }
  return nullptr;
}

bool BGScene::RemovePathAt(const math::Vec2& point) {
  BGPath* hit = FindPathAt(point);
  if (!hit) return false;
  // Erasing deletes the path, so any pointer to it from FindPathAt is invalid afterwards.
  m_Paths.erase(std::find_if(m_Paths.begin(), m_Paths.end(), [hit](const auto& p) { return p.get() == hit; }));
  return true;
}

BGWaypoint* BGScene::AddWaypoint(const math::Vec2& pos, int32_t id) {
  // A negative id takes the smallest unused number from 1 to 253, e.g. with 1, 2 and 4 in use it
  // takes 3; when all are taken, 254.
  if (id < 0) {
    id = 254;
    for (int32_t candidate = 1; candidate <= 253; ++candidate) {
      if (!FindWaypoint(candidate)) {
        id = candidate;
        break;
      }
    }
  }
  auto wp = std::make_unique<BGWaypoint>();
  wp->m_Pos = pos;
  wp->m_ID = id;
  BGWaypoint* result = wp.get();
  m_Waypoints.push_back(std::move(wp));
  SortWaypoints();
  return result;
}

BGWaypoint* BGScene::FindWaypoint(int32_t id, int32_t* index) {
  for (size_t i = 0; i < m_Waypoints.size(); ++i) {
    if (m_Waypoints[i]->m_ID != id) continue;
    // The index is the position after the last sort by ID.
    if (index) *index = static_cast<int32_t>(i);
    return m_Waypoints[i].get();
  }
  return nullptr;
}

BGWaypoint* BGScene::FindWaypointAt(const math::Vec2& point, bool remove) {
  // The hit box is 3 pixels each way, converted to screen units.
  const float rx = 3.0f / ScreenW(), ry = 3.0f / ScreenH();
  for (size_t i = 0; i < m_Waypoints.size(); ++i) {
    BGWaypoint* wp = m_Waypoints[i].get();
    if (std::fabs(wp->m_Pos.x - point.x) > rx || std::fabs(wp->m_Pos.y - point.y) > ry) continue;
    if (remove) {
      // With remove set, ownership passes to the caller, who must delete the returned way-point.
      m_Waypoints[i].release();
      m_Waypoints.erase(m_Waypoints.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return wp;
  }
  return nullptr;
}

// ---- scroll and frame --------------------------------------------------------------------

void BGScene::SetScroll(const math::Vec2& pos) {
  m_Scroll = pos;
  // The view spans 1 / zoom scene units, e.g. at zoom 2 with Max.x 3 the scroll stops at 2.5.
  const float view = 1.0f / m_Zoom;
  if (m_Scroll.x < m_Min.x) m_Scroll.x = m_Min.x;
  // The upper bound is applied after the lower one, so when the scene is narrower than the view
  // the upper bound wins.
  if (m_Scroll.x > m_Max.x - view) m_Scroll.x = m_Max.x - view;
  if (m_Scroll.y < m_Min.y) m_Scroll.y = m_Min.y;
  if (m_Scroll.y > m_Max.y - view) m_Scroll.y = m_Max.y - view;
}

bool BGScene::EdgeScroll(const math::Vec2& pointer, float step) {
  // The pointer is in screen units; within 2% of an edge the view moves by 0.8 of the step on that
  // axis.
  const float s = 0.8f * step;
  if (pointer.x < 0.02f)
    SetScroll(math::Vec2(m_Scroll.x - s, m_Scroll.y));
  else if (pointer.x > 0.98f)
    SetScroll(math::Vec2(m_Scroll.x + s, m_Scroll.y));
  if (pointer.y < 0.02f)
    SetScroll(math::Vec2(m_Scroll.x, m_Scroll.y - s));
  else if (pointer.y > 0.98f)
    SetScroll(math::Vec2(m_Scroll.x, m_Scroll.y + s));
  // Always reports true.
  return true;
}

void BGScene::Update(float dt) {
  // Reclamping each frame keeps the scroll valid after a zoom change made by the last render.
  SetScroll(m_Scroll);
  if (m_pTiles)
    for (size_t i = 0, n = size_t(m_GridW) * size_t(m_GridH); i < n; ++i) m_pTiles[i].sprite.Update(dt);
  for (auto* list : {&m_Behind, &m_Front})
    for (auto& e : *list)
      if (e->IsVisible(m_Scroll, m_Zoom)) e->Update(dt);
  if (m_pEditor) m_pEditor->Update(dt);
}

void BGScene::DrawTiles() {
  if (!m_pTiles || m_GridW <= 0 || m_GridH <= 0) return;
  // Tiles smaller than a pixel are not drawn: the window of cells would be unbounded.
  if (!(m_TileSize.x >= 1.0f / ScreenW()) || !(m_TileSize.y >= 1.0f / ScreenH())) return;
  const int64_t cx = TruncIndex(m_Scroll.x / m_TileSize.x);
  const int64_t cy = TruncIndex(m_Scroll.y / m_TileSize.y);
  // Cells needed to cover one screen unit, plus one; e.g. tile 0.5 and scroll 1.2 give cx 2 and nx
  // 3, so columns -1 to 6 are tried.
  const int64_t nx = TruncIndex(1.0f / m_TileSize.x) + 1;
  const int64_t ny = TruncIndex(1.0f / m_TileSize.y) + 1;
  const float zoom = m_Zoom;
  for (int64_t i = cx - nx; i <= cx + nx + 1; ++i) {
    for (int64_t j = cy - ny; j <= cy + ny; ++j) {
      const math::Vec2 p(static_cast<float>(i) * m_TileSize.x, static_cast<float>(j) * m_TileSize.y);
      const math::Vec2 q = p + m_TileSize;
      // Only cells whose zoomed rectangle overlaps the unit screen are drawn.
      if (!((p.x - m_Scroll.x) * zoom < 1.0f && (p.y - m_Scroll.y) * zoom < 1.0f && (q.x - m_Scroll.x) * zoom > 0.0f &&
            (q.y - m_Scroll.y) * zoom > 0.0f))
        continue;
      // The grid repeats in every direction, mirrored at 0.
      const int64_t col = (i < 0 ? -i : i) % m_GridW;
      // Indices are folded by absolute value, e.g. with 3 columns i = -1, -2, -3 map to columns 1,
      // 2, 0.
      const int64_t row = (j < 0 ? -j : j) % m_GridH;
      ui::UISprite& sprite = m_pTiles[static_cast<size_t>(row * m_GridW + col)].sprite;
      sprite.m_Pos = (p - m_Scroll) * zoom;
      sprite.m_Size = m_TileSize * zoom;
      sprite.Render();
    }
  }
}

void BGScene::RenderBack(float zoom) {
  // The stored zoom is what Update and SetScroll use next frame.
  m_Zoom = zoom;
  DrawTiles();
  for (auto& e : m_Behind)
    if (e->IsVisible(m_Scroll, zoom)) e->Render(m_Scroll, zoom);
}

void BGScene::RenderFront(float zoom) {
  m_Zoom = zoom;
  // While the editor's panel shows, front elements are hidden so the panel is not covered.
  if (!m_pEditor || !m_pEditor->IsPanelShowing())
    for (auto& e : m_Front)
      if (e->IsVisible(m_Scroll, zoom)) e->Render(m_Scroll, zoom);
  if (!m_pEditor) return;
  m_pEditor->Render(m_Scroll, zoom);
  if (m_pEditor->IsDebugDrawOn()) DrawDebug(m_Scroll, zoom);
}

void BGScene::DrawDebug(const math::Vec2& scroll, float zoom) {
  for (auto* list : {&m_Front, &m_Behind})
    for (auto& e : *list) e->DrawDebug(scroll, zoom);
  dd::DebugDraw& dd = dd::DebugDraw::GetInstance();
  for (auto& path : m_Paths) {
    // The spline is offset by scroll x zoom, while the path label below is placed at the first
    // point minus scroll without zoom.
    dd.AddSpline2D(&path->m_Spline, 0, 0x64FFFFFFu, false, scroll * zoom);
    if (const math::Spline2D::Point* first = path->m_Spline.GetPoint(0))
      FontManager::GetInstance().Print(first->Pos() - scroll, "PATH_%i", path->m_ID);
  }
  const math::Vec2 r(3.0f / ScreenW(), 3.0f / ScreenH());
  for (auto& wp : m_Waypoints) {
    const math::Vec2 p = (wp->m_Pos - scroll) * zoom;
    dd.AddBox2D(p - r, p + r, 0xFFFF0000u, false);
    if (wp->m_ID >= 0) FontManager::GetInstance().Print(p, "WP_%i", wp->m_ID);
  }
}

void BGScene::ReleaseResources() {
  // Textures are unloaded but sprites and elements remain, so the scene can reload them.
  if (m_pTiles)
    for (size_t i = 0, n = size_t(m_GridW) * size_t(m_GridH); i < n; ++i) m_pTiles[i].sprite.UnloadTexture();
  for (auto* list : {&m_Behind, &m_Front})
    for (auto& e : *list) e->ReleaseResources();
}

void BGScene::Clear() {
  // The brush is dropped first so the editor holds no element while the lists empty.
  if (m_pEditor) m_pEditor->SetBrush(nullptr);
  // Front first, then behind; each element is out of its list before it is deleted.
  for (auto* list : {&m_Front, &m_Behind}) {
    std::vector<std::unique_ptr<BGElement>> gone;
    gone.swap(*list);
    gone.clear();
  }
  m_Paths.clear();
  m_Waypoints.clear();
  // Tile sprites are released, but the grid itself and its image names stay.
  m_pSplashBudget.reset();
  if (m_pTiles)
    for (size_t i = 0, n = size_t(m_GridW) * size_t(m_GridH); i < n; ++i) m_pTiles[i].sprite.Release();
}

void BGScene::Reset() {
  // Closing the editor also drops any brush and held element before the elements rewind.
  CloseEditor();
  if (m_pTiles)
    for (size_t i = 0, n = size_t(m_GridW) * size_t(m_GridH); i < n; ++i) m_pTiles[i].sprite.m_AnimTime = 0.0f;
  ResetElements();
}

math::Vec2 BGScene::DesignToScreen(const math::Vec2& v) {
  return math::Vec2(v.x * DesignSize.x / ScreenW(), v.y * DesignSize.y / ScreenH());
}

// The prefab gets an empty grid and clones of the elements touching the box, moved into the prefab
// and positioned relative to the high corner.
std::unique_ptr<BGScene> BGScene::CreatePrefab(const math::Vec2& low, const math::Vec2& high) {
  auto prefab = std::make_unique<BGScene>();
  prefab->SetGrid(0, 0, math::Vec2(0.0f, 0.0f));
  for (auto* list : {&m_Front, &m_Behind}) {
    for (auto& e : *list) {
      if (!e->Overlaps(low, high)) continue;
      std::unique_ptr<BGElement> copy = e->Clone();
      if (!copy) continue;
      // The clone is repointed to the prefab, since Clone builds it for this scene.
      copy->m_pScene = prefab.get();
      copy->m_Pos = e->m_Pos - high;
      copy->m_StartPos = copy->m_Pos;
      prefab->AddElement(std::move(copy));
    }
  }
  return prefab;
}

// ---- input: everything goes to the open editor ----------------------------------------------

void BGScene::OnMouseDown(const input::MouseButtonState& button, const math::Vec2& pos) {
  // Clicks over interactive UI are left to the UI and never reach the editor.
  if (!m_pEditor || ui::GetUIMan().IsPointOverInteractive(pos)) return;
  m_pEditor->OnMouseDown(button.button, pos);
}

void BGScene::OnMouseUp(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (!m_pEditor || ui::GetUIMan().IsPointOverInteractive(pos)) return;
  m_pEditor->OnMouseUp(button.button, pos);
}

void BGScene::OnMouseMove(const math::Vec2& oldPos, const math::Vec2& newPos) {
  if (m_pEditor) m_pEditor->OnMouseMove(oldPos, newPos);
}

void BGScene::OnMouseWheel(int32_t step, const math::Vec2&) {
  if (m_pEditor) m_pEditor->OnMouseWheel(step);
}

void BGScene::OnKeyDown(const input::KeyState& key) {
  // The editor key toggles: when closing, the key is not passed on; when opening, it also reaches
  // the new editor below.
  if (key.key == m_EditorKey) {
    if (m_pEditor) {
      CloseEditor();
      return;
    }
    // Developer tool: only for a profile named with the cheat word.
    if (g_pGameApp && !g_pGameApp->IsCheating()) return;
    m_pEditor = new BGEditor(this);
    // Custom brushes are registered anew on every opening, since each opening builds a new editor.
    CustomComponentFactory::GetInstance().RegisterBrushes(m_pEditor);
  }
  if (m_pEditor) m_pEditor->OnKeyDown(key.key);
}

void BGScene::OnKeyHeld(const input::KeyState& key) {
  if (m_pEditor) m_pEditor->OnKeyHeld(key.key);
}

void BGScene::CloseEditor() {
  BGEditor* editor = m_pEditor;
  // The member is cleared before deletion so code running while the editor is destroyed sees no
  // editor.
  m_pEditor = nullptr;
  delete editor;
}

bool BGScene::SaveAutosave(const std::string& path) {
  // The carried element is not part of the scene yet; the brush keeps it.
  std::unique_ptr<BGElement> held;
  BGElement* element = m_pEditor ? m_pEditor->GetHeldElement() : nullptr;
  // Detached only if it is actually in a list; it is re-added afterwards by Sort, so among equal
  // keys it moves to the end.
  if (element && DetachElement(element)) held.reset(element);
  // Unlike Save, the brush is kept so editing continues after the autosave.
  const bool ok = WriteFile(path);
  if (held) AddElement(std::move(held));
  return ok;
}

bool BGScene::LoadAutosave(const std::string& path) {
  const std::string name = m_FileName;
  const bool ok = Load(path);
  // The scene keeps its own file name, so a later save does not go to the autosave path.
  m_FileName = name;
  return ok;
}

// ---- files -------------------------------------------------------------------------------

namespace {

// An absolute path (a file chosen in a dialog) is read from the disk, never from a packed copy
// of the same name.
lua_State* RunSceneFile(const std::string& path) {
  // Paths not starting with a slash go through the normal data lookup.
  if (path.empty() || path[0] != '/') return script::RunDataFile(path);
  vfs::MemoryFile file;
  if (!vfs::FileSystem::GetInstance().LoadFromDisk(path, file)) return nullptr;
  lua_State* L = script::CreateDataState();
  if (L && !script::RunScriptBuffer(L, file)) {
    // A script that fails to run has its state closed, and the load reports failure.
    script::CloseLuaState(L);
    return nullptr;
  }
  return L;
}

}  // namespace

bool BGScene::Load(const std::string& path) {
  // The name is set even when loading fails.
  m_FileName = path;
  lua_State* L = RunSceneFile(path);
  if (!L) {
    LOG_ERROR << "Unable to load Background " << path << "!";
    return false;
  }
  ReadGlobal(L, true);
  script::CloseLuaState(L);
  return true;
}

bool BGScene::ReadGlobal(lua_State* L, bool build) {
  // A missing or non-table global still clears the scene, leaving it empty.
  ReadTable(script::GetGlobal(L, "BGScene"), build);
  return true;
}

// A sub-table of the scene file; a value of another type counts as missing, with a log line.
script::LuaObject BGScene::SubTable(const script::LuaObject& table, const char* key) const {
  script::LuaObject sub = table.GetByName(key);
  // A missing key passes through as nil so callers treat it like an absent section.
  if (sub.IsNil() || sub.IsTable()) return sub;
  LOG_WARNING << "Background " << m_FileName << ": \"" << key << "\" is not a table and is ignored";
  return script::LuaObject();
}

void BGScene::ReadTable(const script::LuaObject& table, bool build) {
  // Clearing first means a failed or partial file never mixes with the previous scene.
  Clear();
  if (!table.IsTable()) return;
  std::string first;
  // Every number is held within plus or minus 1000000 before any value is used, bounding sizes,
  // counts and positions.
  if (const int n = script::ClampNumbers(table, kMaxSceneNumber, first))
    LOG_WARNING << "Background " << m_FileName << ": " << n << " number" << (n == 1 ? " is" : "s are")
                << " out of range and held to +-" << kMaxSceneNumber << " (the first: " << first << ")";
  script::LuaObject info = SubTable(table, "Info");
  bool skipGrid = false;
  if (info.IsTable()) {
    m_BackgroundImage = script::GetString(info, "BackgroundImg", "");
    m_Min = script::GetVec2(info, "Min", math::Vec2(0.0f, 0.0f));
    m_Max = script::GetVec2(info, "Max", math::Vec2(1.0f, 1.0f));
    m_TileSize = script::GetVec2(info, "TileSize", m_TileSize);
    // Width and Height default to the current grid, so an Info without them reuses its size.
    const int32_t w = script::GetInt(info, "Width", m_GridW);
    const int32_t h = script::GetInt(info, "Height", m_GridH);
    if (w > 0 && h > 0) {
      if (!build) {
        // When not building, the grid is left untouched.
        skipGrid = true;
      } else {
        const math::Vec2 t = m_TileSize;
        if (!(t.x > 0.0f && t.y > 0.0f && std::isfinite(t.x) && std::isfinite(t.y))) {
          // Cells of no size would leave the grid without extent and its drawing without end.
          m_TileSize = math::Vec2(512.0f / ScreenW(), 512.0f / ScreenH());
          LOG_WARNING << "Background " << m_FileName << ": tile size " << t.x << " x " << t.y
                      << " is not usable; 512 pixels are used";
        }
        SetGrid(w, h, m_TileSize);
        script::LuaObject tiles = SubTable(table, "BackgroundTiles");
        if (tiles.IsTable() && m_GridW > 0 && m_GridH > 0) {
          const int32_t count = tiles.GetLength();
          for (int32_t n = 1; n <= count; ++n) {
            script::LuaObject cell = tiles.GetByIndex(n);
            if (!cell.IsTable()) continue;
            // Missing x and y default from the entry's order, row-major, e.g. entry 5 in a 3-wide
            // grid gives x 1, y 1; SetTile ignores cells outside the grid.
            SetTile(script::GetInt(cell, "x", (n - 1) % m_GridW), script::GetInt(cell, "y", (n - 1) / m_GridW),
                    script::GetString(cell, "Img", ""), script::GetInt(cell, "Rot", 0));
          }
        }
      }
    }
  }
  // A non-empty BackgroundImg replaces any grid built just above with a single tile of that
  // picture.
  if (build && !skipGrid && !m_BackgroundImage.empty()) SetBackground(m_BackgroundImage);

  script::LuaObject paths = SubTable(table, "Paths");
  if (paths.IsTable()) {
    const int32_t count = paths.GetLength();
    for (int32_t n = 1; n <= count; ++n) {
      script::LuaObject entry = paths.GetByIndex(n);
      if (!entry.IsTable()) continue;
      const int32_t id = script::GetInt(entry, "ID", -1);
      script::LuaObject nodes = entry.GetByName("Nodes");
      // An entry without "Nodes" adds no path; a node that is not a pair is read as (0, 0).
      if (nodes.IsNil()) continue;
      std::vector<math::Vec2> points;
      const int32_t nodeCount = nodes.GetLength();
      for (int32_t k = 1; k <= nodeCount; ++k)
        points.push_back(script::ToVec2(nodes.GetByIndex(k), math::Vec2(0.0f, 0.0f)));
      AddPath(points, id);
    }
  }
  SortPaths();
  // The counter is rebuilt from the largest loaded ID, so new paths continue after it; with none
  // it restarts at 0.
  m_LastPathID = 0;
  for (auto& path : m_Paths) m_LastPathID = std::max(m_LastPathID, path->m_ID);

  script::LuaObject elements = SubTable(table, "Background");
  if (elements.IsTable()) {
    const int32_t count = elements.GetLength();
    for (int32_t n = 1; n <= count; ++n)
      if (std::unique_ptr<BGElement> e = BGElement::FromTable(this, elements.GetByIndex(n))) AddElement(std::move(e));
  }

  script::LuaObject waypoints = SubTable(table, "Waypoints");
  if (waypoints.IsTable()) {
    const int32_t count = waypoints.GetLength();
    for (int32_t n = 1; n <= count; ++n) {
      script::LuaObject entry = waypoints.GetByIndex(n);
      if (!entry.IsTable()) continue;
      // A missing ID takes the next free number in AddWaypoint.
      AddWaypoint(script::GetVec2(entry, "Pos", math::Vec2(0.0f, 0.0f)), script::GetInt(entry, "ID", -1));
    }
  }
  SortWaypoints();
}

void BGScene::WriteTable(WriteLua& writer) {
  writer.BeginTable("Info");
  writer.WriteString("BackgroundImg", m_BackgroundImage);
  writer.WriteVec2("Min", m_Min);
  writer.WriteVec2("Max", m_Max);
  writer.WriteInt("Width", m_GridW);
  writer.WriteInt("Height", m_GridH);
  writer.WriteVec2("TileSize", m_TileSize);
  writer.EndTable(true);

  writer.BeginTable("Background");
  // Front is written before behind; loading sorts them back into place by Sort.
  for (auto* list : {&m_Front, &m_Behind}) {
    for (auto& e : *list) {
      writer.BeginTable("");
      e->Save(writer);
      writer.EndTable(true);
    }
  }
  writer.EndTable(true);

  writer.BeginTable("Paths");
  for (auto& path : m_Paths) {
    writer.BeginTable("");
    writer.WriteInt("ID", path->m_ID);
    writer.BeginTable("Nodes");
    // Nodes are written as bare pairs, matching the ToVec2 reading in ReadTable.
    for (int32_t k = 0; k < path->m_Spline.GetPointCount(); ++k) {
      const math::Spline2D::Point* p = path->m_Spline.GetPoint(k);
      writer.Print("{ %f, %f }, \n", p->x, p->y);
    }
    writer.EndTable(true);
    writer.EndTable(true);
  }
  writer.EndTable(true);

  if (m_pTiles) {
    writer.BeginTable("BackgroundTiles");
    // Cells are written in storage order, row-major, matching the default x and y that ReadTable
    // derives from order.
    for (size_t i = 0, n = size_t(m_GridW) * size_t(m_GridH); i < n; ++i) {
      const BGTile& cell = m_pTiles[i];
      writer.BeginTable("");
      writer.WriteString("Img", cell.image);
      writer.WriteInt("x", cell.x);
      writer.WriteInt("y", cell.y);
      writer.WriteInt("Rot", cell.rot);
      writer.EndTable(true);
    }
    writer.EndTable(true);
  }

  // The Waypoints table is left out entirely when there are none.
  if (!m_Waypoints.empty()) {
    writer.BeginTable("Waypoints");
    for (auto& wp : m_Waypoints) {
      writer.BeginTable("");
      writer.WriteVec2("Pos", wp->m_Pos);
      writer.WriteInt("ID", wp->m_ID);
      writer.EndTable(true);
    }
    writer.EndTable(true);
  }
}

bool BGScene::Save(const std::string& path) {
  // Dropping the brush first puts any held element back into the scene before writing.
  if (m_pEditor) m_pEditor->SetBrush(nullptr);
  return WriteFile(path);
}

bool BGScene::WriteFile(const std::string& path) {
  WriteLua writer;
  // Nothing is written when the file cannot be opened.
  if (!writer.OpenAtomic(path)) return false;
  writer.BeginTable("BGScene");
  WriteTable(writer);
  writer.EndTable(false);
  return writer.Commit();  // the writer has logged a failure
}

// ---- script interface --------------------------------------------------------------------

void RegisterLuaClasses(lua_State* L) {
  // Scripts can only set a background picture, save and load; everything else stays native.
  lua::Class<BGScene>(L, "BGScene")
      .Method("SetBackground", &BGScene::SetBackground)
      .Method("Save", &BGScene::Save)
      .Method("Load", &BGScene::Load);
}

}  // namespace background
