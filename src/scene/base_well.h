#pragma once
// The block well of the falling-block games: a grid of cells holding blocks, a fixed 0.05 s
// step that rebuilds the occupancy grid, lets blocks fall, places queued blocks and removes
// dead ones, decorations drawn behind and in front of the blocks, and the well file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"
#include "foundation/random.h"
#include "scene/well_block.h"

struct lua_State;
class WriteLua;
class SpriteBatch;
namespace script {
class LuaObject;
}

namespace well {

// Something drawn with the well (an overlay between the back decorations and the blocks, or an
// attached effect).
class WellAddOn {
 public:
  virtual ~WellAddOn() = default;
  virtual void Update(float dt) = 0;
  virtual void Render() = 0;
  bool m_bActive = true;
};

struct GridCell {
  BaseBlock* block = nullptr;
  int32_t colour = 0;
};

// Sections of the well file.
enum WellFileFlags : int32_t {
  kWellBlocks = 1,
  kWellDecorations = 2,
  kWellGameData = 4,
  kWellInfo = 8,
  kWellAll = -1,
};

class BaseWell {
 public:
  static constexpr float kStepTime = 0.05f;
  // What a well file may give: block cells and sizes within this many cells (far beyond any
  // well, small enough that no sum of them overflows), and this many blocks and decorations.
  static constexpr int32_t kMaxFileCells = 1024;
  static constexpr int32_t kMaxFileEntries = 4096;

  struct TimedPlacement {
    BaseBlock* block;
    float due;
    int32_t column;
    int32_t row;
  };
  struct SnapshotRecord {
    int32_t column, row;
    std::string type;
    int32_t colour;
    int32_t width, height;
  };

  explicit BaseWell(int32_t gameValue);
  virtual ~BaseWell();
  BaseWell(const BaseWell&) = delete;
  BaseWell& operator=(const BaseWell&) = delete;

  virtual void Clear() = 0;
  virtual void OnSettled() = 0;
  virtual void GetBlocksOfColour(int32_t colour, std::vector<BaseBlock*>& out) const = 0;
  virtual BaseBlock* GetBlock(int32_t index) const = 0;
  virtual BaseBlock* GetBlockAt(const math::Vec2& pos) const;
  virtual BaseBlock* GetBlockAtCell(int32_t column, int32_t row) const = 0;
  virtual void RemoveBlock(BaseBlock* block, bool del) = 0;
  virtual void PlaceBlock(BaseBlock* block, int32_t column, int32_t row) = 0;
  // The game's factory; width and height 0 mean the kind's own size.
  virtual BaseBlock* CreateBlock(const std::string& type, const std::string& colourName, int32_t column, int32_t row,
                                 int32_t width, int32_t height) = 0;
  virtual bool Save(const std::string& file, int32_t flags);
  virtual bool Save(const std::string& file) { return Save(file, kWellAll); }
  virtual void Hook12() {}
  virtual void Render();
  virtual void Update(float dt);
  virtual BaseBlock* SpawnBlock(int32_t column, int32_t row, int32_t ignored);
  virtual bool Load(const std::string& file, int32_t ignored, int32_t flags);
  virtual bool Load(const std::string& file, int32_t ignored) { return Load(file, ignored, kWellAll); }
  virtual void WriteGameData(WriteLua& writer) {}
  virtual void ReadGameData(lua_State* L) {}
  virtual void WriteHeader(WriteLua& writer) {}
  virtual bool AcceptFile(lua_State* L) { return true; }
  virtual int32_t GetBlockCount() const { return 0; }
  virtual void OnBlockMoved(BaseBlock* block, int32_t oldColumn, int32_t oldRow, int32_t column, int32_t row);
  virtual void InvalidateGrid() {}
  virtual bool IsEffectActive() const { return m_pEffect && m_pEffect->m_bActive; }
  virtual bool IsFrozen() const { return m_bFrozen; }
  virtual void Freeze() { m_bFrozen = true; }
  virtual void Unfreeze() { m_bFrozen = false; }
  virtual bool Hook29() { return true; }
  virtual WellAddOn* GetOverlay() const { return m_pOverlay.get(); }
  virtual bool Hook31() { return false; }
  virtual bool SkipsDecorationsOnLoad() const { return false; }
  virtual bool IsEditing() const { return false; }
  virtual void Hook34(int32_t) {}
  virtual const std::string& GetName() const { return m_Name; }
  virtual void SetName(const std::string& name) { m_Name = name; }
  virtual const std::string& GetBackground() const { return m_BackgroundName; }
  virtual void SetBackground(const std::string& name) { m_BackgroundName = name; }
  // Width and height are not used: the size comes from the picture.
  virtual BaseDecoration* CreateDecoration(const std::string& picture, int32_t column, int32_t row, int32_t width,
                                           int32_t height, const math::Vec2& offset, int32_t layer,
                                           int32_t rotation);
  virtual void Step();
  virtual void RunDueEvents();
  virtual void RemoveDeadBlocks() = 0;
  virtual void ReadBlocks(lua_State* L, float delay);
  virtual void WriteBlocks(WriteLua& writer);
  virtual void ReadDecorations(lua_State* L);
  virtual void WriteDecorations(WriteLua& writer);
  virtual void ReadInfo(lua_State* L);
  virtual void WriteInfo(WriteLua& writer);
  virtual void RebuildGrid() {}
  virtual void SetGrid(int32_t columns, int32_t rows, const math::Vec2& origin, const math::Vec2& areaSize,
                       const math::Vec2& cellSize);
  virtual void UpdateBlocks(float dt) = 0;
  virtual void SettleBlocks() = 0;

  // Geometry.
  math::Vec2 CellToPosition(int32_t column, int32_t row) const;
  math::Vec2 CellsToSize(int32_t columns, int32_t rows) const;
  void PositionToCell(const math::Vec2& pos, int32_t& column, int32_t& row) const;
  bool IsInGrid(int32_t column, int32_t row) const {
    return column >= 0 && row >= 0 && column < m_Columns && row < m_Rows;
  }
  // 0 outside the grid: callers check the bounds first.
  int32_t CellIndex(int32_t column, int32_t row) const { return IsInGrid(column, row) ? column + row * m_Columns : 0; }

  // A delay not above 0 places at once; otherwise the block waits in the queue (owned by it).
  void PlaceBlockDelayed(BaseBlock* block, int32_t column, int32_t row, float delay);
  // Each block met in the rectangle (bounds included) once, column by column, top to bottom.
  void GetBlocksInRect(int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow,
                       std::vector<BaseBlock*>& out);
  void GetAllBlocks(std::vector<BaseBlock*>& out) { GetBlocksInRect(0, 0, m_Columns, m_Rows, out); }
  // The size of the group of connected cells of the colour (or "any") from the cell; visited
  // cells read "filled" until the next rebuild.
  int32_t CountConnected(int32_t column, int32_t row, std::vector<GridCell>& cells, int32_t colour);

  // Sorted by layer, highest first.
  void AddDecoration(BaseDecoration* decoration);
  void ClearDecorations() { m_Decorations.clear(); }
  // Takes the decoration out of the list and deletes it; nothing when it is not listed.
  void DeleteDecoration(BaseDecoration* decoration);
  const std::vector<std::unique_ptr<BaseDecoration>>& GetDecorations() const { return m_Decorations; }

  void SetOverlay(std::unique_ptr<WellAddOn> overlay) { m_pOverlay = std::move(overlay); }
  void SetEffect(WellAddOn* effect) { m_pEffect = effect; }
  const std::string& GetFileName() const { return m_FileName; }
  int32_t GetColumns() const { return m_Columns; }
  int32_t GetRows() const { return m_Rows; }
  const math::Vec2& GetCellSize() const { return m_CellSize; }
  bool IsMoving() const { return m_bMoving; }
  const std::vector<TimedPlacement>& GetQueue() const { return m_Queue; }

  int32_t m_GameValue;
  std::string m_Name;
  std::string m_BackgroundName;
  std::unique_ptr<WellAddOn> m_pOverlay;
  std::vector<TimedPlacement> m_Queue;
  bool m_bUnsorted = false;
  int32_t m_Columns = 0;
  int32_t m_Rows = 0;
  math::Vec2 m_CellSize{0.02f, 0.02f};
  math::Vec2 m_Origin{0.0f, 0.0f};
  math::Vec2 m_AreaSize{0.0f, 0.0f};
  float m_BlockSpeed = 1.0f;
  math::Vec2 m_Scroll{0.0f, 0.0f};
  bool m_bMoving = false;
  bool m_bFrozen = false;
  WellAddOn* m_pEffect = nullptr;  // not owned
  math::Counter m_StepClock{kStepTime};
  std::string m_InfoBackground;
  std::string m_EffectName;
  std::vector<SnapshotRecord> m_Snapshot;
  std::vector<std::unique_ptr<BaseDecoration>> m_Decorations;
  std::string m_FileName;
  float m_ElapsedTime = 0.0f;
  std::vector<BaseBlock*> m_RemovedBlocks;  // owned
  math::Random m_Random;

  // Draws a placed sprite of the well's: queued while a batch collects the well's drawing,
  // else at once.
  void DrawSprite(ui::UISprite& sprite);
  SpriteBatch* m_pDrawBatch = nullptr;  // not owned; set only while a batch collects

 protected:
  // Every block the well owns anywhere, each deleted once.
  void DeleteOwnedBlocks(std::vector<BaseBlock*>& listed);
  // The length of a list of the well file, at most kMaxFileEntries (more is logged).
  int32_t FileEntryCount(const script::LuaObject& list, const char* name) const;
};

class GameWell : public BaseWell {
 public:
  explicit GameWell(int32_t gameValue) : BaseWell(gameValue) {}
  ~GameWell() override;

  void Clear() override { Clear(-1); }
  void OnSettled() override {}
  void GetBlocksOfColour(int32_t colour, std::vector<BaseBlock*>& out) const override;
  BaseBlock* GetBlock(int32_t index) const override;
  BaseBlock* GetBlockAtCell(int32_t column, int32_t row) const override;
  void RemoveBlock(BaseBlock* block, bool del) override;
  void PlaceBlock(BaseBlock* block, int32_t column, int32_t row) override;
  BaseBlock* CreateBlock(const std::string&, const std::string&, int32_t, int32_t, int32_t, int32_t) override {
    return nullptr;
  }
  void Render() override;
  int32_t GetBlockCount() const override { return static_cast<int32_t>(m_Blocks.size()); }
  void InvalidateGrid() override { m_bGridDirty = true; }
  void RemoveDeadBlocks() override;
  void RebuildGrid() override;
  void SetGrid(int32_t columns, int32_t rows, const math::Vec2& origin, const math::Vec2& areaSize,
               const math::Vec2& cellSize) override;
  void UpdateBlocks(float dt) override;
  void SettleBlocks() override;
  // Flag 2 deletes the decorations, flag 1 the listed blocks.
  virtual bool Clear(int32_t flags);
  virtual void SnapshotBlocks();
  virtual void RestoreSnapshot();

  // One pass of decorations, clipped on the flagged axes to the well's area.
  void RenderDecorations(bool clipX, bool clipY, bool backPass);

  const std::vector<BaseBlock*>& GetBlocks() const { return m_Blocks; }
  std::vector<GridCell>& GetGrid() { return m_Grid; }

  std::vector<BaseBlock*> m_Blocks;  // owned
 protected:
  // The grid is rebuilt only at the next step: a deleted block must not linger in it.
  void ForgetInGrid(const BaseBlock* block);

 public:
  std::vector<GridCell> m_Grid;
  bool m_bGridDirty = true;
};

}  // namespace well
