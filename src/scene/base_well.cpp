/*
 * Keeps a well of blocks on a grid of cells and steps it on a fixed clock, then reads and writes
 * it as a Lua data file. BaseWell holds the geometry, the queue of timed placements, the
 * decorations and the file sections, and calls virtual hooks for the parts only a subclass keeps.
 * GameWell keeps the block list and an occupancy grid rebuilt lazily from it whenever m_bGridDirty
 * is set. Each Update advances the blocks; a due step rebuilds the grid, lets blocks fall, places
 * queued blocks and moves dead ones to m_RemovedBlocks. Blocks are deleted in DeleteOwnedBlocks,
 * Clear, RestoreSnapshot or RemoveBlock.
 */
#include "scene/base_well.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "foundation/frame_timer.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/write_lua.h"
#include "graphics/sprite_batch.h"

namespace well {

namespace {

// Due times of queued placements are absolute values of this clock, so a delay of 0.5 queued at
// 12.0 becomes due at 12.5.
float Now() { return util::FrameTimer::GetInstance().GetTotalTime(); }

}  // namespace

// ---- base well ---------------------------------------------------------------------------

BaseWell::BaseWell(int32_t gameValue) : m_GameValue(gameValue) {}

// Passes an empty list because the base keeps no block list; after ~GameWell has run, the queue
// and removed list are already empty here.
BaseWell::~BaseWell() {
  std::vector<BaseBlock*> none;
  DeleteOwnedBlocks(none);
}

// Gathers the listed, queued and removed blocks into one set, so a block held in two places (say
// in m_Blocks and m_RemovedBlocks) is deleted once. The containers are emptied before any delete,
// so none keeps a dangling pointer.
void BaseWell::DeleteOwnedBlocks(std::vector<BaseBlock*>& listed) {
  std::unordered_set<BaseBlock*> owned(listed.begin(), listed.end());
  for (const TimedPlacement& p : m_Queue) owned.insert(p.block);
  owned.insert(m_RemovedBlocks.begin(), m_RemovedBlocks.end());
  owned.erase(nullptr);
  listed.clear();
  m_Queue.clear();
  m_RemovedBlocks.clear();
  for (BaseBlock* block : owned) delete block;
}

// Column 3 with cells of 0.02, origin x 0.1 and no scroll gives x = 0.06 + 0.1 = 0.16.
math::Vec2 BaseWell::CellToPosition(int32_t column, int32_t row) const {
  return math::Vec2(static_cast<float>(column) * m_CellSize.x - m_Scroll.x + m_Origin.x,
                    static_cast<float>(row) * m_CellSize.y - m_Scroll.y + m_Origin.y);
}

math::Vec2 BaseWell::CellsToSize(int32_t columns, int32_t rows) const {
  return math::Vec2(static_cast<float>(columns) * m_CellSize.x, static_cast<float>(rows) * m_CellSize.y);
}

// The cast truncates toward zero: x 0.05 past the origin with 0.02 cells gives column 2, and x
// -0.01 gives column 0, not -1.
void BaseWell::PositionToCell(const math::Vec2& pos, int32_t& column, int32_t& row) const {
  const math::Vec2 p = pos - m_Origin + m_Scroll;
  column = static_cast<int32_t>(p.x / m_CellSize.x);
  row = static_cast<int32_t>(p.y / m_CellSize.y);
}

// Reads the grid as last built; no rebuild happens here.
BaseBlock* BaseWell::GetBlockAt(const math::Vec2& pos) const {
  int32_t column = 0, row = 0;
  PositionToCell(pos, column, row);
  return GetBlockAtCell(column, row);
}

// A move only marks the grid stale; the rebuild waits for the next reader or step.
void BaseWell::OnBlockMoved(BaseBlock*, int32_t, int32_t, int32_t, int32_t) { InvalidateGrid(); }

BaseBlock* BaseWell::SpawnBlock(int32_t, int32_t, int32_t) { return nullptr; }

void BaseWell::SetGrid(int32_t columns, int32_t rows, const math::Vec2& origin, const math::Vec2& areaSize,
                       const math::Vec2& cellSize) {
  // Negative counts become 0, giving an empty grid in which IsInGrid is false everywhere.
  m_Columns = std::max(columns, 0);
  m_Rows = std::max(rows, 0);
  m_Origin = origin;
  m_AreaSize = areaSize;
  m_CellSize = cellSize;
}

void BaseWell::PlaceBlockDelayed(BaseBlock* block, int32_t column, int32_t row, float delay) {
  // Delays of 0 or below bypass the queue entirely; ReadBlocks relies on this when loading with
  // delay -1.
  if (delay <= 0.0f) {
    PlaceBlock(block, column, row);
    return;
  }
  m_Queue.push_back({block, Now() + delay, column, row});
  // New entries go on the back unsorted; RunDueEvents sorts once before it next pops.
  m_bUnsorted = true;
  // Keeps the next Update seeing the well as moving, so OnSettled waits until the placement has
  // happened and blocks have stopped.
  m_bMoving = true;
}

void BaseWell::GetBlocksInRect(int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow,
                               std::vector<BaseBlock*>& out) {
  // The grid must reflect m_Blocks before cells are read, else moved or new blocks would be
  // missed.
  RebuildGrid();
  std::unordered_set<BaseBlock*> met;
  // A block's own cell comes first in this order whenever it lies inside the rectangle.
  for (int32_t c = firstColumn; c <= lastColumn; ++c)
    for (int32_t r = firstRow; r <= lastRow; ++r) {
      BaseBlock* block = GetBlockAtCell(c, r);
      // A block covering several cells is reported once, at the first of its cells met.
      if (block && met.insert(block).second) out.push_back(block);
    }
}

int32_t BaseWell::CountConnected(int32_t column, int32_t row, std::vector<GridCell>& cells, int32_t colour) {
  // The cells must cover the whole grid; a shorter vector yields 0 without looking at any cell.
  if (cells.size() < static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows)) return 0;
  // Depth first with a stack of its own, so that a large group cannot overflow the call stack.
  // A cell is met once: the mark alone would not stop a search for the colour "filled".
  int32_t count = 0;
  std::vector<bool> met(cells.size(), false);
  std::vector<std::pair<int32_t, int32_t>> pending{{column, row}};
  while (!pending.empty()) {
    const auto [c, r] = pending.back();
    pending.pop_back();
    if (!IsInGrid(c, r)) continue;
    const size_t index = static_cast<size_t>(CellIndex(c, r));
    GridCell& cell = cells[index];
    if (met[index]) continue;
    met[index] = true;
    if (!cell.block || !cell.block->IsAlive() || !cell.block->CanConnect()) continue;
    // Cells marked kColourAny join a search for any colour.
    if (cell.colour != colour && cell.colour != kColourAny) continue;
    cell.colour = kColourFilled;
    // The recolouring lives only in the grid; marking it stale lets the next rebuild restore the
    // block colours. Three connected red cells give 3 and read kColourFilled until then.
    InvalidateGrid();
    ++count;
    pending.push_back({c, r + 1});
    pending.push_back({c, r - 1});
    pending.push_back({c + 1, r});
    pending.push_back({c - 1, r});
  }
  return count;
}

BaseDecoration* BaseWell::CreateDecoration(const std::string& picture, int32_t column, int32_t row, int32_t,
                                           int32_t, const math::Vec2& offset, int32_t layer, int32_t rotation) {
  auto* decoration = new BaseDecoration(this);
  decoration->SetImage(picture);
  decoration->SetCell(column, row, offset);
  // Negative layers become 0, which always lands in the back pass (layer below 3).
  decoration->m_Layer = std::max(layer, 0);
  decoration->m_Rotation = rotation;
  // The well takes ownership here; the decoration is freed when erased from m_Decorations.
  AddDecoration(decoration);
  return decoration;
}

void BaseWell::AddDecoration(BaseDecoration* decoration) {
  m_Decorations.emplace_back(decoration);
  // Re-sorted on every add, highest layer first; std::sort does not keep the order of equal
  // layers.
  std::sort(m_Decorations.begin(), m_Decorations.end(),
            [](const auto& a, const auto& b) { return a->m_Layer > b->m_Layer; });
}

void BaseWell::DeleteDecoration(BaseDecoration* decoration) {
  auto it = std::find_if(m_Decorations.begin(), m_Decorations.end(),
                         [decoration](const auto& d) { return d.get() == decoration; });
  // Erasing the unique_ptr deletes the decoration.
  if (it != m_Decorations.end()) m_Decorations.erase(it);
}

void BaseWell::Update(float dt) {
  const bool wasMoving = m_bMoving;
  // Cleared before UpdateBlocks so it ends true only if some block still reports movement this
  // frame.
  m_bMoving = false;
  UpdateBlocks(dt);
  m_ElapsedTime += dt;
  m_StepClock.Advance(dt);
  // At most one Step runs per Update, however long dt is.
  if (m_StepClock.m_remaining < 0.0f) {
    m_StepClock.Start(kStepTime);
    Step();
  }
  // Runs only on the frame movement stops: moving last frame, still this frame.
  if (wasMoving && !m_bMoving) {
    OnSettled();
    RemoveDeadBlocks();
  }
  if (m_pEffect) m_pEffect->Update(dt);
  if (m_pOverlay) m_pOverlay->Update(dt);
}

void BaseWell::Step() {
  RebuildGrid();
  SettleBlocks();
  RunDueEvents();
  RemoveDeadBlocks();
  InvalidateGrid();
}

void BaseWell::RunDueEvents() {
  if (m_Queue.empty()) return;
  if (m_bUnsorted) {
    // Sorted latest-due first so the earliest entry sits at the back, where pop_back is cheap.
    std::sort(m_Queue.begin(), m_Queue.end(), [](const auto& a, const auto& b) { return a.due > b.due; });
    m_bUnsorted = false;
  }
  // With dues 3.2 and 3.5 at time 3.4, the 3.2 entry is placed and 3.5 waits.
  while (!m_Queue.empty() && m_Queue.back().due < Now()) {
    const TimedPlacement p = m_Queue.back();
    m_Queue.pop_back();
    // Each placement sees a current grid, including blocks placed by earlier entries of this loop.
    RebuildGrid();
    PlaceBlock(p.block, p.column, p.row);
    InvalidateGrid();
  }
}

void BaseWell::Render() {
  // The base draws only the attached effect; GameWell draws decorations, overlay and blocks before
  // calling this.
  if (m_pEffect) m_pEffect->Render();
}

void BaseWell::DrawSprite(ui::UISprite& sprite) {
  // With a batch set the sprite is only queued; it is drawn when the batch is.
  if (m_pDrawBatch) m_pDrawBatch->Draw(&sprite);
  else sprite.Render();
}

// ---- the well file -----------------------------------------------------------------------

bool BaseWell::Load(const std::string& file, int32_t, int32_t flags) {
  // Set before reading so warnings from FileEntryCount and ReadBlocks name the file.
  m_FileName = file;
  lua_State* L = script::RunDataFile(file);
  if (!L) {
    LOG_ERROR << "Unable to load well from file " << file << "!";
    return false;
  }
  // A file the subclass rejects reads no section, yet its Lua state is still closed below.
  const bool accepted = AcceptFile(L);
  if (accepted) {
    // A delay of -1 places each block at once instead of queueing it.
    if (flags & kWellBlocks) ReadBlocks(L, -1.0f);
    // When the hook says skip, both decorations and info are left as they were.
    if (!SkipsDecorationsOnLoad()) {
      if (flags & kWellDecorations) ReadDecorations(L);
      if (flags & kWellInfo) ReadInfo(L);
    }
    if (flags & kWellGameData) ReadGameData(L);
  }
  script::CloseLuaState(L);
  return accepted;
}

bool BaseWell::Save(const std::string& file, int32_t flags) {
  WriteLua writer;
  // Nothing is written if the file cannot be opened; the result is then that of Commit.
  if (!writer.OpenAtomic(file)) return false;
  WriteHeader(writer);
  if (flags & kWellBlocks) WriteBlocks(writer);
  // An empty decoration list writes no section at all.
  if ((flags & kWellDecorations) && !m_Decorations.empty()) WriteDecorations(writer);
  if (flags & kWellGameData) WriteGameData(writer);
  if (flags & kWellInfo) WriteInfo(writer);
  return writer.Commit();
}

int32_t BaseWell::FileEntryCount(const script::LuaObject& list, const char* name) const {
  const int32_t count = list.GetLength();
  // A list of 5000 entries logs a warning and yields 4096.
  if (count <= kMaxFileEntries) return count;
  LOG_WARNING << m_FileName << ": " << count << " " << name << ", only the first " << kMaxFileEntries << " are read";
  return kMaxFileEntries;
}

void BaseWell::ReadBlocks(lua_State* L, float delay) {
  const script::LuaObject list = script::GetGlobal(L, "Blocks");
  for (int32_t n = 1, count = FileEntryCount(list, "Blocks"); n <= count; ++n) {
    const script::LuaObject entry = list.GetByIndex(n);
    const int32_t x = script::GetInt(entry, "X", 0), y = script::GetInt(entry, "Y", 0);
    const int32_t width = script::GetInt(entry, "Width", 0), height = script::GetInt(entry, "Height", 0);
    const std::string where = "Blocks[" + std::to_string(n) + "]";
    // Widened to 64 bits so abs of INT32_MIN cannot overflow; any value beyond 1024 cells drops
    // the entry.
    if (std::max({std::abs(int64_t{x}), std::abs(int64_t{y}), std::abs(int64_t{width}), std::abs(int64_t{height})}) >
        kMaxFileCells) {
      LOG_WARNING << m_FileName << ": " << where << " at " << x << ", " << y << " of " << width << " x " << height
                  << " cells is out of range; left out";
      continue;
    }
    const std::string type = script::GetString(entry, "Type", "normal");
    // Missing fields default to a "normal" block coloured "red"; width and height 0 ask for the
    // kind's own size.
    BaseBlock* block = CreateBlock(type, script::GetString(entry, "Color", "red"), x, y, width, height);
    if (!block) {
      LOG_WARNING << m_FileName << ": " << where << ".Type \"" << type << "\" is not a block type; left out";
      continue;
    }
    PlaceBlockDelayed(block, x, y, delay);
  }
}

void BaseWell::WriteBlocks(WriteLua& writer) {
  std::vector<BaseBlock*> blocks;
  GetAllBlocks(blocks);
  writer.BeginTable("Blocks");
  for (BaseBlock* block : blocks) {
    // Blocks whose sprite never loaded are not saved.
    if (!block->m_Sprite.IsLoaded()) continue;
    int32_t column = 0, row = 0, width = 0, height = 0;
    block->GetCell(column, row);
    block->GetSize(width, height);
    writer.BeginTable("");
    writer.WriteString("Type", block->GetTypeName());
    writer.WriteString("Color", ColourToName(block->m_Colour));
    writer.WriteInt("X", column);
    writer.WriteInt("Y", row);
    writer.WriteInt("Width", width);
    writer.WriteInt("Height", height);
    writer.EndTable(true);
  }
  writer.EndTable(false);
}

void BaseWell::ReadDecorations(lua_State* L) {
  const script::LuaObject list = script::GetGlobal(L, "Decorations");
  for (int32_t n = 1, count = FileEntryCount(list, "Decorations"); n <= count; ++n) {
    const script::LuaObject entry = list.GetByIndex(n);
    const std::string image = script::GetString(entry, "Image", "");
    // Entries without an image are skipped silently.
    if (image.empty()) continue;
    CreateDecoration(image, script::GetInt(entry, "X", 0), script::GetInt(entry, "Y", 0),
                     script::GetInt(entry, "Width", 0), script::GetInt(entry, "Height", 0),
                     math::Vec2(script::GetFloat(entry, "OffsetX", 0.0f), script::GetFloat(entry, "OffsetY", 0.0f)),
                     script::GetInt(entry, "Layer", 3), script::GetInt(entry, "Rotation", 0));
  }
}

void BaseWell::WriteDecorations(WriteLua& writer) {
  writer.BeginTable("Decorations");
  for (const auto& d : m_Decorations) {
    writer.BeginTable("");
    // Width and height are not stored, since CreateDecoration ignores them.
    writer.WriteString("Image", d->m_ImageName);
    writer.WriteInt("X", d->m_Column);
    writer.WriteInt("Y", d->m_Row);
    writer.WriteFloat("OffsetX", d->m_Offset.x);
    writer.WriteFloat("OffsetY", d->m_Offset.y);
    writer.WriteInt("Layer", d->m_Layer);
    writer.WriteInt("Rotation", d->m_Rotation);
    writer.EndTable(true);
  }
  writer.EndTable(false);
}

void BaseWell::ReadInfo(lua_State* L) {
  const script::LuaObject info = script::GetGlobal(L, "Info");
  // A file with no Info table keeps the current background and effect names.
  if (!info.IsTable()) return;
  m_InfoBackground = script::GetString(info, "Background", "random");
  m_EffectName = script::GetString(info, "Effect", "none");
}

void BaseWell::WriteInfo(WriteLua& writer) {
  writer.BeginTable("Info");
  writer.WriteString("Background", m_InfoBackground);
  writer.WriteString("Effect", m_EffectName);
  writer.EndTable(false);
}

// ---- game well ---------------------------------------------------------------------------

GameWell::~GameWell() { DeleteOwnedBlocks(m_Blocks); }

// Appends to out without clearing it, so results of several calls accumulate.
void GameWell::GetBlocksOfColour(int32_t colour, std::vector<BaseBlock*>& out) const {
  for (BaseBlock* block : m_Blocks)
    if (block->m_Colour == colour) out.push_back(block);
}

BaseBlock* GameWell::GetBlock(int32_t index) const {
  // Out of range, including negative, returns null.
  if (index < 0 || index >= static_cast<int32_t>(m_Blocks.size())) return nullptr;
  return m_Blocks[static_cast<size_t>(index)];
}

BaseBlock* GameWell::GetBlockAtCell(int32_t column, int32_t row) const {
  // Before SetGrid has sized the grid, every cell reads as empty.
  if (!IsInGrid(column, row) || m_Grid.empty()) return nullptr;
  return m_Grid[static_cast<size_t>(CellIndex(column, row))].block;
}

void GameWell::RemoveBlock(BaseBlock* block, bool del) {
  auto it = std::find(m_Blocks.begin(), m_Blocks.end(), block);
  // Only the first matching entry is removed; an unlisted block is left untouched.
  if (it == m_Blocks.end()) return;
  m_Blocks.erase(it);
  // A block listed twice stays owned by its other entry.
  if (del && std::find(m_Blocks.begin(), m_Blocks.end(), block) == m_Blocks.end()) {
    ForgetInGrid(block);
    delete block;
  }
  m_bGridDirty = true;
}

void GameWell::ForgetInGrid(const BaseBlock* block) {
  // Without this, GetBlockAtCell could return the deleted block until the next rebuild.
  for (GridCell& cell : m_Grid)
    if (cell.block == block) cell = {nullptr, kColourEmpty};
}

void GameWell::PlaceBlock(BaseBlock* block, int32_t column, int32_t row) {
  if (!block) return;
  // Rebuilt first so the grid is current while SetCell and OnPlaced run.
  RebuildGrid();
  block->SetCell(column, row);
  m_Blocks.push_back(block);
  block->OnPlaced();
  m_bGridDirty = true;
}

void GameWell::SetGrid(int32_t columns, int32_t rows, const math::Vec2& origin, const math::Vec2& areaSize,
                       const math::Vec2& cellSize) {
  BaseWell::SetGrid(columns, rows, origin, areaSize, cellSize);
  // Every cell is reset to empty, sized columns times rows.
  m_Grid.assign(static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows), GridCell{});
  m_bGridDirty = true;
}

void GameWell::RebuildGrid() {
  if (!m_bGridDirty) return;
  for (GridCell& cell : m_Grid) cell = {nullptr, kColourEmpty};
  for (BaseBlock* block : m_Blocks) {
    // Destroyed and discarded blocks leave their cells free for the rest.
    if (block->m_State == kBlockDestroyed || block->m_State == kBlockDiscarded) continue;
    // Only the block's cells inside the grid, whatever its size.
    const auto span = [](int32_t first, int32_t size, int32_t limit, int32_t& from, int32_t& to) {
      // Clamped in 64 bits: a block at column -1 and width 3 in 10 columns covers columns 0 and 1.
      from = static_cast<int32_t>(std::clamp<int64_t>(first, 0, limit));
      to = static_cast<int32_t>(std::clamp<int64_t>(int64_t{first} + size, 0, limit));
    };
    int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    span(block->m_DestColumn, block->m_Width, m_Columns, c0, c1);
    span(block->m_DestRow, block->m_Height, m_Rows, r0, r1);
    for (int32_t c = c0; c < c1; ++c)
      for (int32_t r = r0; r < r1; ++r) {
        GridCell& cell = m_Grid[static_cast<size_t>(CellIndex(c, r))];
        // The first block in m_Blocks order keeps a shared cell; a later one overlapping it is
        // marked discarded for RemoveDeadBlocks.
        if (cell.block && cell.block != block) block->m_State = kBlockDiscarded;
        else cell = {block, block->m_Colour};
      }
  }
  m_bGridDirty = false;
}

void GameWell::UpdateBlocks(float dt) {
  // Every block is updated; any that reports true marks the grid stale and the well as moving.
  for (size_t i = 0; i < m_Blocks.size(); ++i)
    if (m_Blocks[i]->Update(dt)) {
      m_bGridDirty = true;
      m_bMoving = true;
    }
}

void GameWell::SettleBlocks() {
  for (size_t i = 0; i < m_Blocks.size(); ++i) m_Blocks[i]->Fall();
}

void GameWell::RemoveDeadBlocks() {
  // Each dead block once, even when it is listed twice.
  std::vector<BaseBlock*> dead;
  std::unordered_set<BaseBlock*> seen;
  for (BaseBlock* block : m_Blocks)
    if ((block->m_State == kBlockDestroyed || block->m_State == kBlockDiscarded) && seen.insert(block).second)
      dead.push_back(block);
  for (BaseBlock* block : dead) {
    // Only destroyed blocks get OnDestroyed; discarded ones are moved without it.
    if (block->m_State == kBlockDestroyed) block->OnDestroyed();
    m_Blocks.erase(std::remove(m_Blocks.begin(), m_Blocks.end(), block), m_Blocks.end());
    // Taken out of play but still owned, in m_RemovedBlocks, until DeleteOwnedBlocks frees them.
    m_RemovedBlocks.push_back(block);
    InvalidateGrid();
  }
}

bool GameWell::Clear(int32_t flags) {
  // Clear(-1) sets both flags and so empties decorations and blocks.
  if (flags & kWellDecorations) ClearDecorations();
  if (flags & kWellBlocks) {
    std::unordered_set<BaseBlock*> listed(m_Blocks.begin(), m_Blocks.end());
    m_Blocks.clear();
    // A block also kept among the removed ones is deleted with them.
    for (BaseBlock* removed : m_RemovedBlocks) listed.erase(removed);
    // Blocks still waiting in the queue stay owned by it.
    for (const TimedPlacement& p : m_Queue) listed.erase(p.block);
    for (BaseBlock* block : listed) {
      ForgetInGrid(block);
      delete block;
    }
  }
  InvalidateGrid();
  // Rebuilt at once, so the grid is empty on return.
  RebuildGrid();
  return true;
}

void GameWell::SnapshotBlocks() {
  m_Snapshot.clear();
  for (BaseBlock* block : m_Blocks)
    m_Snapshot.push_back(
        {block->m_DestColumn, block->m_DestRow, block->GetTypeName(), block->m_Colour, block->m_Width, block->m_Height});
}

void GameWell::RestoreSnapshot() {
  std::unordered_set<BaseBlock*> listed(m_Blocks.begin(), m_Blocks.end());
  m_Blocks.clear();
  // Blocks also in m_RemovedBlocks are left for that list to delete.
  for (BaseBlock* removed : m_RemovedBlocks) listed.erase(removed);
  for (BaseBlock* block : listed) {
    ForgetInGrid(block);
    delete block;
  }
  m_bGridDirty = true;
  for (const SnapshotRecord& r : m_Snapshot) {
    // Blocks come back through CreateBlock; with GameWell's own factory, which returns null, none
    // is recreated.
    BaseBlock* block = CreateBlock(r.type, ColourToName(r.colour), r.column, r.row, r.width, r.height);
    if (block) PlaceBlock(block, r.column, r.row);
  }
}

void GameWell::RenderDecorations(bool clipX, bool clipY, bool backPass) {
  const math::Vec2 clipMin(0.0f, 0.0f);
  // An unclipped axis is bounded at 1.0; a clipped one ends at the edge of the well's area.
  const math::Vec2 clipMax(clipX ? m_Origin.x + m_AreaSize.x : 1.0f, clipY ? m_Origin.y + m_AreaSize.y : 1.0f);
  for (const auto& d : m_Decorations) {
    // Layers below 3 draw in the back pass, the others in the front pass.
    if ((d->m_Layer < 3) != backPass) continue;
    if (clipX || clipY) d->RenderClipped(clipMin, clipMax);
    else d->Render();
  }
}

void GameWell::Render() {
  // Nothing is drawn before SetGrid has given the grid cells, not even the effect.
  if (m_Grid.empty()) return;
  // Back decorations, then overlay, blocks, front decorations and finally the effect.
  RenderDecorations(false, true, true);
  if (m_pOverlay) m_pOverlay->Render();
  for (BaseBlock* block : m_Blocks)
    if (block->m_Sprite.IsLoaded()) block->Draw();
  RenderDecorations(false, true, false);
  BaseWell::Render();
}

}  // namespace well
