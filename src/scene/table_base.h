#pragma once
// The tile board of the layered card and tile games: layers of half-tile cells holding tiles
// that cover two by two cells, decorations under and over the tiles, an optional backdrop, a
// running shuffle, an effects owner and an optional editor. The game derives the board and the
// tile and supplies the tile factory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math.h"
#include "scene/transient_backdrop.h"
#include "ui/ui_sprite.h"

struct lua_State;
class SpriteBatch;
class WriteLua;

namespace script {
class LuaObject;
}

namespace tabletop {

class TableBase;
class TableLayer;
class TableShuffle;
class TableSFX;
class TableEditor;

class TableTile {
 public:
  enum State : int32_t { kNormal = 0, kSelected = 2, kDisabled = 3, kHighlighted = 4 };

  TableTile(const std::string& name, int32_t value);
  virtual ~TableTile() = default;
  TableTile(const TableTile&) = delete;
  TableTile& operator=(const TableTile&) = delete;

  virtual void Update(float dt);
  virtual void RenderAt(const math::Vec2& position);
  // Edges where no neighbour of the layer hides them, then the face unless covered above.
  virtual void Render();
  virtual void RenderOverlay() {}
  virtual void SetSelected() { m_State = kSelected; }
  virtual void SetNormal() { m_State = kNormal; }
  virtual void SetDisabled() { m_State = kDisabled; }
  virtual void SetHighlighted() { m_State = kHighlighted; }
  virtual bool TryConsume() { return false; }
  virtual void RenderFace();
  virtual void RenderLeftEdge();
  virtual void RenderBottomEdge();

  // A tile in flight: edges (when wanted and not hidden by the layer), then the sprite (the
  // face when null). The tile must be on a layer.
  void RenderAtPosition(const math::Vec2& position, bool edges, ui::UISprite* sprite);
  // Screen position of the top-left corner; the tile must be on a layer.
  math::Vec2 GetPosition() const;
  TableLayer* GetLayer() const { return m_pLayer; }
  TableBase* GetTable() const;
  int32_t GetLayerIndex() const;

  TableLayer* m_pLayer = nullptr;
  int32_t m_Column = 0;
  int32_t m_Row = 0;
  std::string m_Name;
  int32_t m_Value;
  ui::UISprite m_Face;
  ui::UISprite m_LeftEdge;
  ui::UISprite m_BottomEdge;
  uint32_t m_Tint = 0xFFFFFFFFu;
  int32_t m_State = kNormal;
  bool m_bSaved = true;
  SpriteBatch* m_pBatch = nullptr;

 private:
  // Through the batch when there is one, else straight to the renderer.
  void Draw(ui::UISprite& sprite, const math::Vec2& pos, const math::Vec2& size);
  void DrawBottomEdgeAt(const math::Vec2& pos);
};

class TableLayer {
 public:
  TableLayer(TableBase* table, int32_t layerId);
  virtual ~TableLayer();
  TableLayer(const TableLayer&) = delete;
  TableLayer& operator=(const TableLayer&) = delete;

  virtual void Update(float dt);
  virtual void Render(bool columnsAscending);
  virtual void RenderOverlays();
  virtual void Read(const script::LuaObject& layer);
  virtual void Write(WriteLua& writer);
  // False outside the grid, next to a tile, or when the tile is already on this layer.
  virtual bool PlaceTile(TableTile* tile, int32_t column, int32_t row);

  TableTile* GetTile(int32_t column, int32_t row) const;
  bool IsOccupied(int32_t column, int32_t row) const { return GetTile(column, row) != nullptr; }
  // No tile in the 3 x 3 cells around the cell (inside the grid).
  bool CanPlace(int32_t column, int32_t row) const;
  int32_t CountTiles() const;
  bool RemoveTile(TableTile* tile);
  // The next layer up holds a tile anchored at the cell.
  bool IsCoveredAbove(int32_t column, int32_t row) const;
  // (LayerID x left-edge width, -LayerID x bottom-edge height) minus the board's scroll.
  math::Vec2 GetOffset() const;
  void GetVisibleRange(int32_t& firstColumn, int32_t& lastColumn, int32_t& firstRow, int32_t& lastRow) const;
  // Flags 2 columns downwards, 4 rows downwards, 8 column by column.
  template <typename Fn>
  void ForEachTile(Fn&& fn, int32_t flags);

  TableBase* GetTable() const { return m_pTable; }
  int32_t GetWidth() const { return m_Width; }
  int32_t GetHeight() const { return m_Height; }

  int32_t m_LayerID;

 private:
  friend class TableBase;
  TableTile*& Cell(int32_t column, int32_t row) { return m_Cells[size_t(column + row * m_Width)]; }
  bool Inside(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < m_Width && row < m_Height;
  }

  TableBase* m_pTable;
  int32_t m_Width;
  int32_t m_Height;
  std::vector<TableTile*> m_Cells;
};

class TableDeco {
 public:
  TableDeco() = default;
  virtual ~TableDeco() = default;
  TableDeco(const TableDeco&) = delete;
  TableDeco& operator=(const TableDeco&) = delete;

  virtual void SetImage(const std::string& name);
  virtual void Update(float dt);
  virtual void Render(const math::Vec2& offset);
  virtual void RenderAt(const math::Vec2& position);
  // The closed rectangle of the picture, turned a quarter for orientations 1 and 3.
  bool HitTest(const math::Vec2& point) const;

  ui::UISprite m_Sprite;
  std::string m_ImageName;
  int32_t m_Layer = 5;
  math::Vec2 m_Pos;
};

// Balanced values 1 .. count for dealing: no value more than a maximum times per count draws.
class TableRandom {
 public:
  TableRandom(int32_t count, int32_t maxPerValue);
  int32_t Next();

 private:
  void Reset();

  int32_t m_Count;
  int32_t m_Max;
  int32_t m_Drawn = 0;
  std::vector<int32_t> m_Counters;
};

class TableBase : public backdrop::TransientAddon {
 public:
  // Board file sections.
  enum Flags : int32_t { kInfo = 1, kLayers = 2, kDecos = 4, kExtra = 8, kAll = -1 };

  // With a backdrop when asked for.
  explicit TableBase(bool withBackdrop = false);
  ~TableBase() override;

  virtual void Update(float dt);
  virtual void Render(bool columnsAscending);
  // True when Render starts with a background that covers the whole screen.
  bool BackgroundCoversScreen() const { return m_Background.CoversScreen(); }
  virtual void RenderTileOverlays();
  virtual bool Load(const std::string& file, int32_t flags);
  virtual bool Load(const std::string& file) { return Load(file, kAll); }
  virtual bool Save(const std::string& file, int32_t flags);
  virtual bool Save(const std::string& file) { return Save(file, kAll); }
  virtual void Clear(int32_t flags);
  virtual void Clear() { Clear(kAll); }
  // A layer index past the end asks for a new top layer (an empty top layer is reused).
  virtual bool AddTile(TableTile* tile, int32_t layer, int32_t column, int32_t row);
  virtual TableTile* CreateTile(const std::string& name, int32_t value) = 0;
  virtual void OnMouseButton(int32_t button, const math::Vec2& position);
  virtual void OnMouseMove(const math::Vec2& from, const math::Vec2& to);
  virtual void OnMouseWheel(int32_t step, const math::Vec2& position);
  virtual void OnKey(int32_t key);
  // The layer at the tile's LayerID when no higher tile is anchored around it, else null.
  virtual TableLayer* IsTileFree(TableTile* tile);
  virtual void ReadGameData(lua_State*) {}
  virtual void WriteGameData(WriteLua&) {}
  virtual void ReadInfo(const script::LuaObject& table);
  virtual void WriteInfo(WriteLua& writer);
  virtual void ReadLayers(const script::LuaObject& table);
  virtual void WriteLayers(WriteLua& writer);
  virtual void ReadDecos(const script::LuaObject& table);
  virtual void WriteDecos(WriteLua& writer);
  virtual void ReadExtra(lua_State*) {}
  virtual void WriteExtra(WriteLua&) {}

  math::Vec2 CellToPosition(int32_t column, int32_t row) const;
  math::Vec2 TilesToSize(float columns, float rows) const;
  void PositionToCell(const math::Vec2& position, int32_t& column, int32_t& row) const;

  TableLayer* FindLayer(int32_t index) const;
  int32_t GetLayerCount() const { return int32_t(m_Layers.size()); }
  TableTile* GetTopTileAt(int32_t column, int32_t row) const;
  // The top-most tile under a board position (screen position plus scroll).
  TableTile* PickTile(const math::Vec2& position) const;
  // Takes the tile off its layer without deleting it.
  bool RemoveTile(TableTile* tile);
  // Calls fn(slot, board, user) for every occupied cell; the slot may be emptied or replaced.
  // Flag 1 layers from the top down; flags 2, 4 and 8 as for a layer.
  using TileCallback = void (*)(TableTile*& slot, TableBase* table, void* user);
  void ForEachTile(TileCallback fn, void* user, int32_t flags);

  // Taken over; kept sorted by layer.
  bool AddDeco(TableDeco* deco);
  // Given back to the caller.
  bool RemoveDeco(TableDeco* deco);
  TableDeco* FindDecoAt(const math::Vec2& position) const;
  const std::vector<std::unique_ptr<TableDeco>>& GetDecos() const { return m_Decos; }

  // The 800 x 600 picture at the top left of its texture, over the whole screen.
  void SetBackgroundImage(const std::string& name);
  // Taken over; the running one is deleted.
  void SetShuffle(TableShuffle* shuffle);
  TableShuffle* GetShuffle() const { return m_pShuffle.get(); }
  // Taken over; the tiles on the board draw through it from now on (null: one by one).
  void SetSpriteBatch(std::unique_ptr<SpriteBatch> batch);
  SpriteBatch* GetSpriteBatch() const { return m_pBatch.get(); }

  // The editor belongs to the game's board class. Refused (false) unless developer tools
  // are allowed in the current profile; null always closes.
  bool SetEditor(TableEditor* editor);
  TableEditor* GetEditor() const { return m_pEditor; }
  // Brush forwarders of the open editor; nothing without one.
  void SetDeco(const std::string& picture);
  void SetTransient(const std::string& picture);
  void SetTile(const std::string& name, int32_t value);

  std::string m_FileName;
  std::string m_ReadingFile;  // the board file read last, named in its log lines
  int32_t m_Width = 10;
  int32_t m_Height = 10;
  math::Vec2 m_TileSize;
  math::Vec2 m_LeftEdgeSize;
  math::Vec2 m_BottomEdgeSize;
  math::Vec2 m_Origin;
  math::Vec2 m_Scroll;
  TableSFX* m_pEffects = nullptr;
  ui::UISprite m_Background;

  const std::vector<std::unique_ptr<TableLayer>>& GetLayers() const { return m_Layers; }
  // Appends a layer with LayerID = its index, as AddTile does.
  TableLayer* AppendLayer();

 protected:
  std::vector<std::unique_ptr<TableLayer>> m_Layers;
  std::vector<std::unique_ptr<TableDeco>> m_Decos;
  std::unique_ptr<TableShuffle> m_pShuffle;
  TableEditor* m_pEditor = nullptr;
  std::unique_ptr<SpriteBatch> m_pBatch;
};

// Developer tools (the board editors) act only for a profile named with the cheat word, or
// when no application runs.
bool DeveloperToolsAllowed();

template <typename Fn>
void TableLayer::ForEachTile(Fn&& fn, int32_t flags) {
  const bool colDown = (flags & 2) != 0, rowDown = (flags & 4) != 0, byColumn = (flags & 8) != 0;
  const int32_t outer = byColumn ? m_Width : m_Height, inner = byColumn ? m_Height : m_Width;
  for (int32_t a = 0; a < outer; ++a) {
    for (int32_t b = 0; b < inner; ++b) {
      int32_t column = byColumn ? a : b, row = byColumn ? b : a;
      if (colDown) column = m_Width - 1 - column;
      if (rowDown) row = m_Height - 1 - row;
      TableTile*& slot = Cell(column, row);
      if (slot) fn(slot);
    }
  }
}

}  // namespace tabletop
