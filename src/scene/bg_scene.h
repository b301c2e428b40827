#pragma once
// The background scene of a screen: a grid of tiles (or one background picture), elements
// drawn behind and in front of whatever the owner draws, paths and way-points, a scroll
// position and a zoom. Scene units are fractions of the screen at zoom 1; the view shows
// scroll .. scroll + 1/zoom and a point p is drawn at (p - scroll) x zoom.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "foundation/ramp.h"
#include "scene/bg_element.h"
#include "scene/editor_main.h"
#include "ui/ui_sprite.h"

struct lua_State;
class WriteLua;

namespace script {
class LuaObject;
}
namespace util {
class DataBudget;
}

namespace background {

class BGEditor;
class BGScene;

// The size element files and room layers are stored at.
extern math::Vec2 DesignSize;

struct BGTile {
  ui::UISprite sprite;
  std::string image;
  int32_t x = 0;
  int32_t y = 0;
  int32_t rot = 0;  // orientation code of the quad
};

struct BGPath {
  explicit BGPath(BGScene* owner) : m_pOwner(owner), m_Spline(0.001f) {}
  BGScene* m_pOwner;
  math::SplineCache2D m_Spline;
  int32_t m_ID = 0;
};

struct BGWaypoint {
  math::Vec2 m_Pos{0.0f, 0.0f};
  int32_t m_ID = 0;
};

class BGScene : public editor::GameBase {
 public:
  BGScene();
  ~BGScene() override;
  BGScene(const BGScene&) = delete;
  BGScene& operator=(const BGScene&) = delete;

  // GameBase.
  // Writes the table "BGScene" over the file at once; false (file unchanged, logged) when it
  // cannot be written.
  bool Save(const std::string& path) override;
  // The path becomes the file name; the file runs in a fresh Lua state and its table
  // "BGScene" is read with pictures; false (scene unchanged) when the file cannot be run.
  bool Load(const std::string& path) override;
  bool BeforeLoad() override { return true; }
  // Closes the editor, rewinds animated tiles and puts every element back to its saved state.
  void Reset() override;
  void OnMouseDown(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void OnMouseUp(const input::MouseButtonState& button, const math::Vec2& pos) override;
  void OnMouseMove(const math::Vec2& oldPos, const math::Vec2& newPos) override;
  void OnMouseWheel(int32_t step, const math::Vec2& pos) override;
  void OnKeyDown(const input::KeyState& key) override;
  void OnKeyHeld(const input::KeyState& key) override;
  // The history of a scene is that of its file.
  std::string GetHistoryName() const override { return m_FileName; }
  // Keeps the editor's brush; the element it carries is left out of the file.
  bool SaveAutosave(const std::string& path) override;
  // Keeps the scene's file name.
  bool LoadAutosave(const std::string& path) override;
  void CloseEditor();

  // Grid and background.
  // A grid of columns x rows cells keeping the names of the old cells that still fit; the
  // scroll bounds become (0, 0) .. the grid's size.
  void SetGrid(int32_t columns, int32_t rows, const math::Vec2& tileSize);
  void SetTile(int32_t column, int32_t row, const std::string& image, int32_t rot);
  // One tile holding the picture; the scroll bounds become its size.
  void SetBackground(const std::string& image);
  void DeleteTiles();

  // Elements: Sort below 0 behind, others in front; each list ascending by Sort, equal Sorts
  // in the order they were added.
  void AddElement(std::unique_ptr<BGElement> element);
  // Takes the element out of its list without deleting it; the caller owns it then.
  bool DetachElement(BGElement* element);
  // Deletes the topmost pickable element whose rectangle holds the point; kept is never taken.
  bool RemoveElementAt(const math::Vec2& point, const BGElement* kept = nullptr);
  void ResetElements();
  std::unique_ptr<BGElement> CreateCustomElement(const std::string& typeName);

  // Paths and way-points.
  bool AddPath(const std::vector<math::Vec2>& points, int32_t id);
  BGPath* FindPathAt(const math::Vec2& point);
  bool RemovePathAt(const math::Vec2& point);
  // A negative id takes the lowest free id from 1 to 253 (254 when all are taken).
  BGWaypoint* AddWaypoint(const math::Vec2& pos, int32_t id);
  BGWaypoint* FindWaypoint(int32_t id, int32_t* index = nullptr);
  // Within 3 pixels; with remove the way-point leaves the list and the caller owns it.
  BGWaypoint* FindWaypointAt(const math::Vec2& point, bool remove);

  // Scroll and frame.
  // Clamped per axis: raised to Min, then lowered to Max - 1/zoom.
  void SetScroll(const math::Vec2& pos);
  // Scrolls by 0.8 x step when the pointer is within 0.02 of an edge.
  bool EdgeScroll(const math::Vec2& pointer, float step);
  void Update(float dt);
  // Tiles and the elements behind; stores the zoom.
  void RenderBack(float zoom);
  // The elements in front, then the editor; stores the zoom.
  void RenderFront(float zoom);
  void DrawDebug(const math::Vec2& scroll, float zoom);
  void ReleaseResources();
  // Deletes elements, paths and way-points and releases the tile pictures; the grid stays.
  void Clear();
  // (x x 1024 / W, y x 768 / H).
  static math::Vec2 DesignToScreen(const math::Vec2& v);

  // Files.
  bool ReadGlobal(lua_State* L, bool build);
  void ReadTable(const script::LuaObject& table, bool build);
  void WriteTable(WriteLua& writer);
  // A new scene holding copies of the elements that overlap the box, moved by -high.
  std::unique_ptr<BGScene> CreatePrefab(const math::Vec2& low, const math::Vec2& high);

  // The open editor, or null.
  BGEditor* GetEditor() const { return m_pEditor; }
  const std::string& GetFileName() const { return m_FileName; }
  const math::Vec2& GetScroll() const { return m_Scroll; }
  float GetZoom() const { return m_Zoom; }
  void SetZoom(float zoom) { m_Zoom = zoom; }
  const math::Vec2& GetMin() const { return m_Min; }
  const math::Vec2& GetMax() const { return m_Max; }
  void SetBounds(const math::Vec2& min, const math::Vec2& max) {
    m_Min = min;
    m_Max = max;
  }
  const math::Vec2& GetTileSize() const { return m_TileSize; }
  int32_t GetGridWidth() const { return m_GridW; }
  int32_t GetGridHeight() const { return m_GridH; }
  // The cell at column and row, or null outside the grid or without tiles.
  BGTile* GetTile(int32_t column, int32_t row);
  bool HasTiles() const { return m_pTiles != nullptr; }
  const std::string& GetBackgroundImage() const { return m_BackgroundImage; }
  const std::vector<std::unique_ptr<BGElement>>& GetBehind() const { return m_Behind; }
  const std::vector<std::unique_ptr<BGElement>>& GetFront() const { return m_Front; }
  const std::vector<std::unique_ptr<BGPath>>& GetPaths() const { return m_Paths; }
  const std::vector<std::unique_ptr<BGWaypoint>>& GetWaypoints() const { return m_Waypoints; }
  int32_t GetLastPathID() const { return m_LastPathID; }
  // Shared by the drop effects of the scene's file (the first makes it); cleared with the scene.
  std::shared_ptr<util::DataBudget>& DropSplashBudget() { return m_pSplashBudget; }

 private:
  void DrawTiles();
  bool WriteFile(const std::string& path);
  script::LuaObject SubTable(const script::LuaObject& table, const char* key) const;
  void SortPaths();
  void SortWaypoints();

  math::Vec2 m_TileSize;
  int32_t m_GridW = 9;
  int32_t m_GridH = 9;
  std::unique_ptr<BGTile[]> m_pTiles;
  std::string m_BackgroundImage;
  math::Vec2 m_Min{0.0f, 0.0f};
  math::Vec2 m_Max{1.0f, 1.0f};
  std::vector<std::unique_ptr<BGElement>> m_Behind;
  std::vector<std::unique_ptr<BGElement>> m_Front;
  std::vector<std::unique_ptr<BGPath>> m_Paths;
  std::vector<std::unique_ptr<BGWaypoint>> m_Waypoints;
  BGEditor* m_pEditor = nullptr;  // owned
  int32_t m_LastPathID = 0;
  math::Vec2 m_Scroll{0.0f, 0.0f};
  float m_Zoom = 1.0f;
  int32_t m_EditorKey = 113;  // F2
  std::string m_FileName;
  std::shared_ptr<util::DataBudget> m_pSplashBudget;
};

// The Lua class "BGScene" ("SetBackground", "Save", "Load").
void RegisterLuaClasses(lua_State* L);

}  // namespace background
