/*
 * Holds a tile board. A TableBase owns a list of TableLayer objects, each a row-major grid of
 * half-tile cells whose tiles it deletes on destruction, plus a list of decorations sorted by
 * layer. A tile covers 2 x 2 cells, so placement keeps other tiles out of its 3 x 3 neighbourhood,
 * and neighbours are looked up two cells away. Tiles point back to their layer and to the board's
 * sprite batch. Update and Render walk the backdrop, layers, editor, decorations, shuffle and
 * effects in a fixed order, and the editor, when set, receives all input.
 */
#include "scene/table_base.h"

#include <algorithm>

#include "foundation/crt_rand.h"
#include "foundation/game_application.h"
#include "graphics/sprite_batch.h"
#include "scene/table_editor.h"
#include "scene/table_shuffle.h"

namespace tabletop {

namespace {
// Toward zero; huge quotients (a zero tile size) stay far outside any grid, NaN gives 0.
int32_t Truncate(float f) { return f == f ? int32_t(std::clamp(f, -1.0e6f, 1.0e6f)) : 0; }
}  // namespace

// True without an application object, or when it reports cheating; SetEditor is gated on it.
bool DeveloperToolsAllowed() { return !g_pGameApp || g_pGameApp->IsCheating(); }

// ---- tile --------------------------------------------------------------------------------

TableTile::TableTile(const std::string& name, int32_t value) : m_Name(name), m_Value(value) {}

TableBase* TableTile::GetTable() const { return m_pLayer ? m_pLayer->GetTable() : nullptr; }

// Needs the tile to be on a layer, as GetPosition does.
int32_t TableTile::GetLayerIndex() const { return m_pLayer->m_LayerID; }

math::Vec2 TableTile::GetPosition() const {
  return m_pLayer->GetTable()->CellToPosition(m_Column, m_Row) + m_pLayer->GetOffset();
}

void TableTile::Update(float dt) {
  m_Face.Update(dt);
  m_LeftEdge.Update(dt);
  m_BottomEdge.Update(dt);
}

void TableTile::Draw(ui::UISprite& sprite, const math::Vec2& pos, const math::Vec2& size) {
  sprite.SetPlacement(pos, size, 0.0f, m_Tint);
  // With a batch the sprite is queued and drawn at Flush; without one it is drawn at once.
  if (m_pBatch) m_pBatch->Queue(&sprite, pos);
  else sprite.Render();
}

void TableTile::RenderFace() {
  const TableBase* t = GetTable();
  Draw(m_Face, GetPosition(), t->TilesToSize(1.0f, 1.0f));
}

void TableTile::RenderLeftEdge() {
  const TableBase* t = GetTable();
  Draw(m_LeftEdge, GetPosition() - math::Vec2(t->m_LeftEdgeSize.x, 0.0f), t->m_LeftEdgeSize);
}

void TableTile::DrawBottomEdgeAt(const math::Vec2& tilePos) {
  const TableBase* t = GetTable();
  // The edge sits under the tile, shifted left by the left edge's width, so both edges meet at the
  // corner.
  const math::Vec2 pos = tilePos + math::Vec2(-t->m_LeftEdgeSize.x, t->m_TileSize.y);
  m_BottomEdge.SetPlacement(pos, t->m_BottomEdgeSize, 0.0f, m_Tint);
  // A tile down to the right stands in front of the edge's right part.
  if (const TableTile* next = m_pLayer->GetTile(m_Column + 1, m_Row + 2)) {
    const math::Vec2 clip =
        next->GetPosition() + math::Vec2(t->m_BottomEdgeSize.x * 0.5f, t->m_BottomEdgeSize.y);
    if (m_pBatch) m_pBatch->AddSpriteClipped(&m_BottomEdge, math::Vec2(0.0f, 0.0f), clip);
    else m_BottomEdge.RenderClipped(math::Vec2(0.0f, 0.0f), clip);
    return;
  }
  if (m_pBatch) m_pBatch->Queue(&m_BottomEdge, pos);
  else m_BottomEdge.Render();
}

void TableTile::RenderBottomEdge() { DrawBottomEdgeAt(GetPosition()); }

void TableTile::Render() {
  // Edges show only where no tile sits two cells to the left or two cells below. The face is
  // skipped when the next layer up has a tile in this exact cell.
  if (!m_pLayer->IsOccupied(m_Column - 2, m_Row)) RenderLeftEdge();
  if (!m_pLayer->IsOccupied(m_Column, m_Row + 2)) RenderBottomEdge();
  if (!m_pLayer->IsCoveredAbove(m_Column, m_Row)) RenderFace();
}

void TableTile::RenderAtPosition(const math::Vec2& position, bool edges, ui::UISprite* sprite) {
  const TableBase* t = GetTable();
  if (edges) {
    if (!m_pLayer->IsOccupied(m_Column - 2, m_Row))
      Draw(m_LeftEdge, position - math::Vec2(t->m_LeftEdgeSize.x, 0.0f), t->m_LeftEdgeSize);
    // The occupancy tests use the tile's own cells, not the given position.
    if (!m_pLayer->IsOccupied(m_Column, m_Row + 2)) DrawBottomEdgeAt(position);
  }
  // A given sprite replaces the face for this draw only.
  Draw(sprite ? *sprite : m_Face, position, t->TilesToSize(1.0f, 1.0f));
}

void TableTile::RenderAt(const math::Vec2& position) { RenderAtPosition(position, false, nullptr); }

// ---- layer -------------------------------------------------------------------------------

TableLayer::TableLayer(TableBase* table, int32_t layerId)
    : m_LayerID(layerId),
      m_pTable(table),
      m_Width(std::max(table->m_Width, 0)),
      m_Height(std::max(table->m_Height, 0)),
      m_Cells(size_t(m_Width) * size_t(m_Height), nullptr) {}

TableLayer::~TableLayer() {
  // The layer owns its tiles; RemoveTile hands a tile back without deleting it.
  for (TableTile* tile : m_Cells) delete tile;
}

TableTile* TableLayer::GetTile(int32_t column, int32_t row) const {
  // Cells are row-major: (2, 1) on a 5-wide layer is slot 7.
  return Inside(column, row) ? m_Cells[size_t(column + row * m_Width)] : nullptr;
}

bool TableLayer::CanPlace(int32_t column, int32_t row) const {
  if (!Inside(column, row)) return false;
  // E.g. a tile at (4, 4) blocks (3..5, 3..5); a tile may stand at (6, 4), touching it.
  for (int32_t r = row - 1; r <= row + 1; ++r)
    for (int32_t c = column - 1; c <= column + 1; ++c)
      if (GetTile(c, r)) return false;
  return true;
}

int32_t TableLayer::CountTiles() const {
  return int32_t(std::count_if(m_Cells.begin(), m_Cells.end(), [](const TableTile* t) { return t != nullptr; }));
}

bool TableLayer::RemoveTile(TableTile* tile) {
  if (!tile || tile->m_pLayer != this || GetTile(tile->m_Column, tile->m_Row) != tile) return false;
  Cell(tile->m_Column, tile->m_Row) = nullptr;
  tile->m_pLayer = nullptr;
  return true;
}

bool TableLayer::PlaceTile(TableTile* tile, int32_t column, int32_t row) {
  // A tile already on this layer is refused, even for a move to another cell. A tile on another
  // layer is taken off it only after the target cell is known to be free.
  if (!tile || tile->m_pLayer == this || !CanPlace(column, row)) return false;
  if (tile->m_pLayer) tile->m_pLayer->RemoveTile(tile);
  Cell(column, row) = tile;
  tile->m_Column = column;
  tile->m_Row = row;
  tile->m_pLayer = this;
  // The tile takes the board's current batch; SetSpriteBatch updates tiles already placed.
  tile->m_pBatch = m_pTable->GetSpriteBatch();
  return true;
}

bool TableLayer::IsCoveredAbove(int32_t column, int32_t row) const {
  const auto& layers = m_pTable->GetLayers();
  for (size_t i = 0; i + 1 < layers.size(); ++i)
    if (layers[i].get() == this) return layers[i + 1]->GetTile(column, row) != nullptr;
  return false;
}

math::Vec2 TableLayer::GetOffset() const {
  const float id = float(m_LayerID);
  // E.g. layer 2 with a left edge 4 wide and a bottom edge 6 high gives (8, -12) minus the scroll.
  return math::Vec2(id * m_pTable->m_LeftEdgeSize.x, -id * m_pTable->m_BottomEdgeSize.y) - m_pTable->m_Scroll;
}

void TableLayer::GetVisibleRange(int32_t& firstColumn, int32_t& lastColumn, int32_t& firstRow,
                                 int32_t& lastRow) const {
  const math::Vec2 d = -GetOffset();
  const float hw = m_pTable->m_TileSize.x * 0.5f, hh = m_pTable->m_TileSize.y * 0.5f;
  const auto cell = Truncate;
  // E.g. d.x = 40 with half a tile of 16 gives columns 1 to trunc(41 / 16) = 2. The max with 0
  // keeps the clamp bounds in order for an empty layer.
  firstColumn = std::clamp(cell(d.x / hw) - 1, 0, std::max(m_Width - 1, 0));
  lastColumn = std::clamp(cell((d.x + 1.0f) / hw), 0, std::max(m_Width - 1, 0));
  firstRow = std::clamp(cell(d.y / hh) - 1, 0, std::max(m_Height - 1, 0));
  lastRow = std::clamp(cell((d.y + 1.0f) / hh), 0, std::max(m_Height - 1, 0));
}

void TableLayer::Update(float dt) {
  // Without this, an empty layer would still get the range 0..0 and read a cell that does not
  // exist.
  if (m_Width <= 0 || m_Height <= 0) return;
  int32_t c0, c1, r0, r1;
  GetVisibleRange(c0, c1, r0, r1);
  for (int32_t c = c0; c <= c1; ++c)
    for (int32_t r = r0; r <= r1; ++r)
      if (TableTile* t = Cell(c, r)) t->Update(dt);
}

void TableLayer::Render(bool columnsAscending) {
  if (m_Width <= 0 || m_Height <= 0) return;
  int32_t c0, c1, r0, r1;
  GetVisibleRange(c0, c1, r0, r1);
  if (columnsAscending) {
    for (int32_t c = c0; c <= c1; ++c)
      for (int32_t r = r0; r <= r1; ++r)
        if (TableTile* t = Cell(c, r)) t->Render();
    return;
  }
  // Descending order walks the visible columns from right to left, but every row of each.
  for (int32_t c = c1; c >= c0; --c)
    for (int32_t r = 0; r < m_Height; ++r)
      if (TableTile* t = Cell(c, r)) t->Render();
}

void TableLayer::RenderOverlays() {
  if (m_Width <= 0 || m_Height <= 0) return;
  int32_t c0, c1, r0, r1;
  GetVisibleRange(c0, c1, r0, r1);
  for (int32_t c = c0; c <= c1; ++c)
    for (int32_t r = r0; r <= r1; ++r)
      if (TableTile* t = Cell(c, r)) t->RenderOverlay();
}

// ---- decoration --------------------------------------------------------------------------

void TableDeco::SetImage(const std::string& name) {
  m_Sprite.Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  m_ImageName = name;
}

void TableDeco::Update(float dt) { m_Sprite.Update(dt); }

void TableDeco::Render(const math::Vec2& offset) { RenderAt(m_Pos - offset); }

void TableDeco::RenderAt(const math::Vec2& position) {
  m_Sprite.m_Pos = position;
  m_Sprite.Render();
}

bool TableDeco::HitTest(const math::Vec2& point) const {
  math::Vec2 size = m_Sprite.m_Size;
  // For orientations 1 and 3, width and height swap; the box starts at m_Pos and includes its
  // edges.
  if (m_Sprite.m_Orientation == 1 || m_Sprite.m_Orientation == 3) std::swap(size.x, size.y);
  return point.x >= m_Pos.x && point.y >= m_Pos.y && point.x <= m_Pos.x + size.x && point.y <= m_Pos.y + size.y;
}

// ---- balanced random values --------------------------------------------------------------

TableRandom::TableRandom(int32_t count, int32_t maxPerValue)
    : m_Count(std::max(count, 1)), m_Max(maxPerValue), m_Counters(size_t(std::max(count, 1)), 0) {}

void TableRandom::Reset() {
  m_Drawn = 0;
  std::fill(m_Counters.begin(), m_Counters.end(), 0);
}

int32_t TableRandom::Next() {
  // A round ends after m_Count draws; then every value is available again.
  if (m_Drawn >= m_Count) Reset();
  const int32_t start = CrtRand() % m_Count;
  // Starts at a random value and takes the first one still under its cap, so each returned value
  // is in 1..m_Count. E.g. count 3 with cap 1: each round returns 1, 2 and 3 once each, in some
  // order.
  for (int32_t k = 0; k < m_Count; ++k) {
    const int32_t i = (start + k) % m_Count;
    if (m_Counters[size_t(i)] < m_Max) {
      ++m_Counters[size_t(i)];
      ++m_Drawn;
      return i + 1;
    }
  }
  // Reached only when the cap is below 1, since fewer than m_Count draws in a round leave some
  // counter under a cap of 1 or more.
  Reset();
  return CrtRand() % m_Count + 1;
}

// ---- board -------------------------------------------------------------------------------

TableBase::TableBase(bool withBackdrop) : backdrop::TransientAddon(withBackdrop) {}

TableBase::~TableBase() {
  // The brush's tile or decoration may be on the board; the brush goes while the board lives.
  if (m_pEditor) m_pEditor->SetBrush(nullptr);
  // Tiles of a shuffle are the layers'; the shuffle goes first.
  m_pShuffle.reset();
  m_Layers.clear();
  m_Decos.clear();
}

math::Vec2 TableBase::CellToPosition(int32_t column, int32_t row) const {
  // Each cell is half a tile. E.g. tile 64 x 32 with origin (0, 0): cell (3, 2) is at (96, 32),
  // and PositionToCell maps (100, 40) back to (3, 2).
  return math::Vec2(float(column) * m_TileSize.x * 0.5f + m_Origin.x, float(row) * m_TileSize.y * 0.5f + m_Origin.y);
}

math::Vec2 TableBase::TilesToSize(float columns, float rows) const {
  return math::Vec2(columns * m_TileSize.x, rows * m_TileSize.y);
}

void TableBase::PositionToCell(const math::Vec2& position, int32_t& column, int32_t& row) const {
  column = Truncate((position.x - m_Origin.x) / (m_TileSize.x * 0.5f));
  row = Truncate((position.y - m_Origin.y) / (m_TileSize.y * 0.5f));
}

TableLayer* TableBase::FindLayer(int32_t index) const {
  return index >= 0 && index < GetLayerCount() ? m_Layers[size_t(index)].get() : nullptr;
}

TableTile* TableBase::GetTopTileAt(int32_t column, int32_t row) const {
  // Top layer first, exact cell only.
  for (auto it = m_Layers.rbegin(); it != m_Layers.rend(); ++it)
    if (TableTile* t = (*it)->GetTile(column, row)) return t;
  return nullptr;
}

TableTile* TableBase::PickTile(const math::Vec2& position) const {
  for (auto it = m_Layers.rbegin(); it != m_Layers.rend(); ++it) {
    const TableLayer& layer = **it;
    const float id = float(layer.m_LayerID);
    // Removes the layer's per-id shift; the scroll is not removed here.
    const math::Vec2 p = position - math::Vec2(id * m_LeftEdgeSize.x, -id * m_BottomEdgeSize.y);
    int32_t c, r;
    PositionToCell(p, c, r);
    // A tile at (c - 1, r - 1) spans cells c - 1..c and r - 1..r, so these four cells hold every
    // tile that can cover the point.
    const int32_t cells[4][2] = {{c, r}, {c - 1, r}, {c, r - 1}, {c - 1, r - 1}};
    for (const auto& cell : cells)
      if (TableTile* t = layer.GetTile(cell[0], cell[1])) return t;
  }
  return nullptr;
}

TableLayer* TableBase::IsTileFree(TableTile* tile) {
  if (m_Layers.empty() || !tile || !tile->m_pLayer) return nullptr;
  const int32_t id = tile->GetLayerIndex();
  for (int32_t r = tile->m_Row - 1; r <= tile->m_Row + 1; ++r)
    for (int32_t c = tile->m_Column - 1; c <= tile->m_Column + 1; ++c) {
      const TableTile* top = GetTopTileAt(c, r);
      // The tile is blocked when, in any cell of its 3 x 3 neighbourhood, the topmost tile sits on
      // a higher layer.
      if (top && top->GetLayerIndex() > id) return nullptr;
    }
  // Returns the tile's layer when it is free; an index outside the list falls back to the first
  // layer.
  return id >= 0 && id < GetLayerCount() ? m_Layers[size_t(id)].get() : m_Layers.front().get();
}

TableLayer* TableBase::AppendLayer() {
  // The new layer's id is its index.
  m_Layers.push_back(std::make_unique<TableLayer>(this, GetLayerCount()));
  return m_Layers.back().get();
}

bool TableBase::AddTile(TableTile* tile, int32_t layer, int32_t column, int32_t row) {
  int32_t index = std::max(layer, 0);
  if (index >= GetLayerCount()) {
    // An empty top layer is reused instead of stacking another. E.g. with two layers, tiles on the
    // top one and layer 5 asked for, layer 2 is appended and used. If placement then fails, the
    // new layer stays, empty.
    if (m_Layers.empty() || m_Layers.back()->CountTiles() > 0) AppendLayer();
    index = GetLayerCount() - 1;
  }
  index = std::min(index, GetLayerCount() - 1);
  return m_Layers[size_t(index)]->PlaceTile(tile, column, row);
}

bool TableBase::RemoveTile(TableTile* tile) {
  for (auto it = m_Layers.rbegin(); it != m_Layers.rend(); ++it)
    if ((*it)->RemoveTile(tile)) return true;
  return false;
}

void TableBase::ForEachTile(TileCallback fn, void* user, int32_t flags) {
  // The callback gets the cell's slot by reference, together with the board and the user pointer.
  auto visit = [&](TableLayer& layer) { layer.ForEachTile([&](TableTile*& slot) { fn(slot, this, user); }, flags); };
  // Bit 1 walks the layers from the top down.
  if (flags & 1)
    for (auto it = m_Layers.rbegin(); it != m_Layers.rend(); ++it) visit(**it);
  else
    for (auto& layer : m_Layers) visit(*layer);
}

bool TableBase::AddDeco(TableDeco* deco) {
  // Removing first keeps a decoration from being listed twice; the board then owns it.
  RemoveDeco(deco);
  m_Decos.emplace_back(deco);
  // std::sort may reorder decorations of equal m_Layer; Render splits the sorted list at layer 5.
  std::sort(m_Decos.begin(), m_Decos.end(), [](const auto& a, const auto& b) { return a->m_Layer < b->m_Layer; });
  return true;
}

bool TableBase::RemoveDeco(TableDeco* deco) {
  auto it = std::find_if(m_Decos.begin(), m_Decos.end(), [deco](const auto& d) { return d.get() == deco; });
  if (it == m_Decos.end()) return false;
  // Released before erase, so the decoration is not deleted and the caller owns it again.
  it->release();
  m_Decos.erase(it);
  return true;
}

TableDeco* TableBase::FindDecoAt(const math::Vec2& position) const {
  // Goes in list order, so the lowest-layer decoration under the point wins.
  for (const auto& d : m_Decos)
    if (d->HitTest(position)) return d.get();
  return nullptr;
}

void TableBase::SetBackgroundImage(const std::string& name) {
  m_Background.Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  m_Background.SetUVs(math::Vec2(0.0f, 0.0f), math::Vec2(0.78125f, 0.5859375f));
  m_Background.SetPlacement(math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), 0.0f, 0xFFFFFFFFu);
}

void TableBase::SetShuffle(TableShuffle* shuffle) { m_pShuffle.reset(shuffle); }

void TableBase::SetSpriteBatch(std::unique_ptr<SpriteBatch> batch) {
  m_pBatch = std::move(batch);
  // Re-points every placed tile; a null batch makes the tiles draw directly.
  for (auto& layer : m_Layers)
    for (TableTile* tile : layer->m_Cells)
      if (tile) tile->m_pBatch = m_pBatch.get();
}

bool TableBase::SetEditor(TableEditor* editor) {
  // Only a non-null editor is refused; clearing always succeeds. The board does not own the
  // editor.
  if (editor && !DeveloperToolsAllowed()) return false;
  m_pEditor = editor;
  return true;
}

void TableBase::SetDeco(const std::string& picture) {
  if (m_pEditor) m_pEditor->SetDecoBrush(picture);
}

void TableBase::SetTransient(const std::string& picture) {
  if (m_pEditor) m_pEditor->SetTransientBrush(picture);
}

void TableBase::SetTile(const std::string& name, int32_t value) {
  if (m_pEditor) m_pEditor->SetTileBrush(name, value);
}

void TableBase::Clear(int32_t flags) {
  // This happens whatever the flags, since a shuffle works on tiles of the layers.
  m_pShuffle.reset();
  // The brush keeps its own tile or decoration out of what is deleted.
  TableBrush* brush = m_pEditor ? m_pEditor->GetBrush() : nullptr;
  if (brush) brush->Lift();
  if (flags & kLayers) m_Layers.clear();
  if (flags & kDecos) m_Decos.clear();
  // Returns the brush's tile or decoration after the lists are emptied.
  if (brush) brush->PutBack();
}

void TableBase::Update(float dt) {
  // The backdrop is told whether no editor is set.
  if (m_pBackdrop) m_pBackdrop->Update(dt, m_pEditor == nullptr);
  for (auto& layer : m_Layers) layer->Update(dt);
  if (m_pEditor) m_pEditor->Update(dt);
  for (auto& deco : m_Decos) deco->Update(dt);
  if (m_pShuffle) {
    m_pShuffle->Update(dt);
    // A finished shuffle is deleted here, and the layers draw again from the next Render.
    if (m_pShuffle->IsFinished()) m_pShuffle.reset();
  }
  if (m_pEffects) m_pEffects->Update(dt);
}

void TableBase::Render(bool columnsAscending) {
  if (m_Background.IsLoaded()) m_Background.Render();
  if (m_pBackdrop) {
    m_pBackdrop->RenderBackground();
    m_pBackdrop->RenderItems();
  }
  if (m_pEditor) m_pEditor->Render();
  const math::Vec2 zero(0.0f, 0.0f);
  // Decorations below layer 5 draw under the tiles and the rest over them; the list is sorted by
  // layer.
  for (auto& deco : m_Decos)
    if (deco->m_Layer < 5) deco->Render(zero);
  if (m_pBatch) m_pBatch->Reset();
  // While a shuffle exists it draws in place of the layers, between the batch reset and the flush.
  if (m_pShuffle) m_pShuffle->Render();
  else
    for (auto& layer : m_Layers) layer->Render(columnsAscending);
  if (m_pBatch) m_pBatch->Flush(zero, false);
  for (auto& deco : m_Decos)
    if (deco->m_Layer >= 5) deco->Render(zero);
  if (m_pEffects) m_pEffects->Render();
}

void TableBase::RenderTileOverlays() {
  for (auto& layer : m_Layers) layer->RenderOverlays();
}

// Input reaches only the editor; without one it is ignored.
void TableBase::OnMouseButton(int32_t button, const math::Vec2& position) {
  if (m_pEditor) m_pEditor->OnMouseButton(button, position);
}

void TableBase::OnMouseMove(const math::Vec2& from, const math::Vec2& to) {
  if (m_pEditor) m_pEditor->OnMouseMove(from, to);
}

void TableBase::OnMouseWheel(int32_t step, const math::Vec2& position) {
  if (m_pEditor) m_pEditor->OnMouseWheel(step, position);
}

void TableBase::OnKey(int32_t key) {
  if (m_pEditor) m_pEditor->OnKey(key);
}

}  // namespace tabletop
