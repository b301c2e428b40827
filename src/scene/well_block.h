#pragma once
// The pieces of a block well: blocks of one or more cells that slide between cells and fall
// into empty cells below them, and pictures placed on the well's grid in front of or behind
// the blocks. Colours are indexes with fixed names used by the well file.
#include <cstdint>
#include <string>

#include "foundation/counter.h"
#include "foundation/math.h"
#include "ui/ui_sprite.h"

class SpriteBatch;

namespace well {

class BaseWell;

enum : int32_t {
  kColourRed = 2,
  kColourNone = 30,
  kColourEmpty = 31,
  kColourFilled = 32,
  kColourAny = 34,
};

// "none" for 30 and for any index outside 0..34.
std::string ColourToName(int32_t colour);
// Case-insensitive, first match in index order; an unknown name is red.
int32_t NameToColour(const std::string& name);

enum BlockState : int32_t {
  kBlockNormal = 0,
  kBlockGone = 3,  // never set here; counts as not alive
  kBlockDestroyed = 4,
  kBlockDiscarded = 5,
  kBlockTagged = 6,
};

class BaseBlock {
 public:
  explicit BaseBlock(BaseWell* well);
  virtual ~BaseBlock();
  BaseBlock(const BaseBlock&) = delete;
  BaseBlock& operator=(const BaseBlock&) = delete;

  virtual void Hook1() = 0;
  virtual std::string GetTypeName() const = 0;
  virtual void Render(const math::Vec2& pos);
  virtual void RenderBatched(SpriteBatch& batch);
  virtual void RenderClippedAt(const math::Vec2& pos, const math::Vec2& clipMin, const math::Vec2& clipMax);
  virtual void RenderBatchedClipped(SpriteBatch& batch, int32_t ignored, const math::Vec2& clipMin,
                                    const math::Vec2& clipMax);
  // Slides toward the destination and runs the timer; true while still moving.
  virtual bool Update(float dt);
  virtual void SetSize(int32_t width, int32_t height);
  virtual void OnPlaced() {}
  virtual void OnDestroyed() {}
  virtual void Hook11() {}
  virtual BaseBlock* FindSupport();
  virtual void Settle();
  virtual void Hook14() {}
  virtual void OnTimer() {}
  virtual void OnAnimationEnd() {}
  virtual void Tag() { m_State = kBlockTagged; }
  virtual void Untag() { m_State = kBlockNormal; }
  virtual void SetColour(int32_t colour) { m_Colour = colour; }
  virtual bool MatchesColour(int32_t colour) const;
  virtual void SetState(int32_t state) { m_State = state; }
  virtual void Fall();
  virtual void Destroy();
  virtual float Query24() const { return 0.0f; }
  virtual float Query25() const { return 1.0f; }
  virtual float Query26() const { return 0.0f; }
  virtual float Query27() const { return 1.0f; }
  virtual bool CanConnect() const { return true; }

  // The destination cell (where the grid enters the block).
  void GetCell(int32_t& column, int32_t& row) const {
    column = m_DestColumn;
    row = m_DestRow;
  }
  void GetSize(int32_t& width, int32_t& height) const {
    width = m_Width;
    height = m_Height;
  }
  const math::Vec2& GetSpriteSize() const { return m_SpriteSize; }
  math::Vec2 GetPosition() const;
  // The block lands on the cell at once; the well hears of a move from an earlier cell.
  void SetCell(int32_t column, int32_t row);
  // Drawn exactly at the position, its cell being the one under it.
  void SetPositionFree(const math::Vec2& pos);
  // Starts a slide unless another block holds the cell; answers the block there (or this).
  BaseBlock* MoveTo(int32_t column, int32_t row);
  void Discard() { m_State = kBlockDiscarded; }
  bool IsAlive() const { return m_State != kBlockGone && m_State != kBlockDestroyed && m_State != kBlockDiscarded; }
  void Draw() { Render(GetPosition()); }

  BaseWell* m_pWell;
  int32_t m_Colour = kColourRed;
  int32_t m_State = kBlockNormal;
  int32_t m_Width = 1;
  int32_t m_Height = 1;
  math::Vec2 m_SpriteSize;
  bool m_bMoving = false;
  uint32_t m_Tint = 0xFFFFFFFFu;
  int32_t m_Column = -1;
  int32_t m_Row = -1;
  int32_t m_DestColumn = 0;
  int32_t m_DestRow = 0;
  math::Vec2 m_MoveOffset{0.0f, 0.0f};
  math::Vec2 m_DrawOffset{0.0f, 0.0f};
  ui::UISprite m_Sprite;
  math::Counter m_Timer{-1.0f};
};

class BaseDecoration {
 public:
  explicit BaseDecoration(BaseWell* well) : m_pWell(well) {}
  virtual ~BaseDecoration() = default;
  BaseDecoration(const BaseDecoration&) = delete;
  BaseDecoration& operator=(const BaseDecoration&) = delete;

  // The picture at its native size.
  virtual void SetImage(const std::string& name);
  virtual void Render();
  virtual void RenderAt(const math::Vec2& pos);
  virtual void Update(float dt);
  virtual void Hook5() {}
  virtual void Hook6() {}
  virtual void OnAnimationEnd() {}

  void SetCell(int32_t column, int32_t row, const math::Vec2& offset);
  // The cell under the position, the rest as offset.
  void SetPosition(const math::Vec2& pos);
  math::Vec2 GetDrawPosition() const;
  const math::Vec2& GetSize() const { return m_Size; }
  bool HitTest(const math::Vec2& pos) const;
  void RenderClipped(const math::Vec2& clipMin, const math::Vec2& clipMax);

  BaseWell* m_pWell;
  int32_t m_Column = 0;
  int32_t m_Row = 0;
  math::Vec2 m_Size{0.0f, 0.0f};
  math::Vec2 m_Offset{0.0f, 0.0f};
  uint32_t m_Tint = 0xFFFFFFFFu;
  ui::UISprite m_Sprite;
  std::string m_ImageName;
  int32_t m_Layer = 3;
  int32_t m_Rotation = 0;
};

}  // namespace well
