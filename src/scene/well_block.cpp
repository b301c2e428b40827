/*
 * Maps colour indexes to names and places blocks and decorations on the well's grid. A block's
 * drawn position is its cell's position plus a slide offset and a draw offset. Update grows the
 * slide offset toward the destination cell, snaps the block with SetCell on arrival, then lets
 * Settle start a fall. Decorations keep a cell plus a free offset and draw at their image's native
 * size, turned by their rotation. Each render path draws directly, queues into a batch, or uses a
 * clipped draw when the box crosses the clip edges.
 */
#include "scene/well_block.h"

#include <cmath>
#include <strings.h>

#include "graphics/sprite_batch.h"
#include "scene/base_well.h"

namespace well {

namespace {

// The index is the colour value, so order matters: "none" appears at 30 and at 33, and a name
// lookup always finds 30.
constexpr const char* kColourNames[] = {
    "blue",     "green",    "red",      "yellow",    "purple",    "black",     "turqoise",  "orange",  "pink",
    "violet",   "cyan",     "white",    "aqua",      "beige",     "coral",     "indigo",    "ivory",   "lime",
    "generic1", "generic2", "generic3", "generic4",  "generic5",  "generic6",  "generic7",  "generic8", "generic9",
    "generic10", "generic11", "generic12", "none",   "empty",     "filled",    "none",      "any",
};
// Thirty-five names, so valid colours run from 0 to 34, with kColourAny last.
constexpr int32_t kColourCount = static_cast<int32_t>(sizeof(kColourNames) / sizeof(kColourNames[0]));

// The far edges are strict: a box ending exactly on clipMax counts as crossing it and takes the
// clipped path.
bool Inside(const math::Vec2& pos, const math::Vec2& size, const math::Vec2& clipMin, const math::Vec2& clipMax) {
  return pos.x >= clipMin.x && pos.y >= clipMin.y && pos.x + size.x < clipMax.x && pos.y + size.y < clipMax.y;
}

}  // namespace

std::string ColourToName(int32_t colour) {
  if (colour < 0 || colour >= kColourCount) return "none";
  return kColourNames[colour];
}

int32_t NameToColour(const std::string& name) {
  for (int32_t i = 0; i < kColourCount; ++i)
    if (strcasecmp(name.c_str(), kColourNames[i]) == 0) return i;
  // Falling back to red matches the colour a new block starts with.
  return kColourRed;
}

// ---- block -------------------------------------------------------------------------------

BaseBlock::BaseBlock(BaseWell* well) : m_pWell(well) { m_SpriteSize = well->CellsToSize(m_Width, m_Height); }

BaseBlock::~BaseBlock() = default;

math::Vec2 BaseBlock::GetPosition() const {
  // m_MoveOffset is the slide progress away from the current cell; m_DrawOffset is not changed
  // anywhere in this file.
  return m_pWell->CellToPosition(m_Column, m_Row) + m_MoveOffset + m_DrawOffset;
}

void BaseBlock::SetCell(int32_t column, int32_t row) {
  // A block never placed has column -1, so its first SetCell does not report a move to the well.
  const int32_t oldColumn = m_Column, oldRow = m_Row;
  m_Column = m_DestColumn = column;
  m_Row = m_DestRow = row;
  if (oldColumn >= 0) m_pWell->OnBlockMoved(this, oldColumn, oldRow, column, row);
  // Clearing the offset and the moving flag drops any slide in progress and draws the block
  // exactly on the cell.
  m_MoveOffset = math::Vec2(0.0f, 0.0f);
  m_bMoving = false;
}

void BaseBlock::SetPositionFree(const math::Vec2& pos) {
  int32_t column = 0, row = 0;
  m_pWell->PositionToCell(pos, column, row);
  m_Column = m_DestColumn = column;
  m_Row = m_DestRow = row;
  // Unlike SetCell, the well is not told and m_bMoving is left as it is; the remainder becomes
  // m_MoveOffset, so GetPosition returns pos when m_DrawOffset is zero.
  m_MoveOffset = pos - m_pWell->CellToPosition(column, row);
}

BaseBlock* BaseBlock::MoveTo(int32_t column, int32_t row) {
  BaseBlock* there = m_pWell->GetBlockAtCell(column, row);
  // A cell held by another block refuses the move and returns that block; otherwise the result is
  // null or this block itself.
  if (there && there != this) return there;
  m_DestColumn = column;
  m_DestRow = row;
  // A move to the current cell starts no slide.
  m_bMoving = m_DestColumn != m_Column || m_DestRow != m_Row;
  return there;
}

void BaseBlock::SetSize(int32_t width, int32_t height) {
  m_Width = width;
  m_Height = height;
  m_SpriteSize = m_pWell->CellsToSize(width, height);
}

bool BaseBlock::MatchesColour(int32_t colour) const {
  return colour == kColourAny || m_Colour == kColourAny || colour == m_Colour;
}

void BaseBlock::Destroy() {
  if (m_State == kBlockDestroyed || m_State == kBlockDiscarded) return;
  OnDestroyed();
  m_State = kBlockDestroyed;
}

bool BaseBlock::Update(float dt) {
  if (!m_Sprite.Update(dt)) OnAnimationEnd();
  if (m_bMoving) {
    const math::Vec2 target = m_pWell->CellToPosition(m_DestColumn, m_DestRow);
    const math::Vec2 drawn = m_pWell->CellToPosition(m_Column, m_Row) + m_MoveOffset;
    const float dx = target.x - drawn.x, dy = target.y - drawn.y;
    // Each axis moves by a fixed step per frame: with 10 to go and a step of 4, the offset grows
    // by 4, then by 4 again, and with 2 left the axis counts as arrived.
    const float step = dt * m_pWell->m_BlockSpeed;
    bool arrivedX = true, arrivedY = true;
    if (std::fabs(dx) >= step) {
      m_MoveOffset.x += dx > 0.0f ? step : -step;
      arrivedX = false;
    }
    if (std::fabs(dy) >= step) {
      m_MoveOffset.y += dy > 0.0f ? step : -step;
      arrivedY = false;
    }
    if (arrivedX && arrivedY) {
      // SetCell snaps off the leftover distance of less than one step and clears the offset.
      SetCell(m_DestColumn, m_DestRow);
      // Settle may start a new slide at once through Fall, so the flag returned below can still be
      // true after arrival.
      Settle();
    }
  }
  // The timer runs only with a positive duration; once the remaining time drops below zero it
  // fires and restarts at the full duration, so it repeats.
  if (m_Timer.m_duration > 0.0f) {
    m_Timer.Advance(dt);
    if (m_Timer.m_remaining < 0.0f) {
      OnTimer();
      m_Timer.m_remaining = m_Timer.m_duration;
    }
  }
  return m_bMoving;
}

void BaseBlock::Fall() {
  // Unplaced blocks and blocks already sliding do not fall.
  if (m_bMoving || m_Column < 0 || m_Row < 0) return;
  // A block on the bottom row, or one reaching past the right edge, has no row beneath it to
  // check.
  if (m_Column + m_Width > m_pWell->GetColumns() || m_Row + m_Height >= m_pWell->GetRows()) return;
  // Every cell under the block's full width must be empty: for a two-wide block at column 3, row
  // 5, height 1, that is (3,6) and (4,6).
  for (int32_t c = m_Column; c < m_Column + m_Width; ++c)
    if (m_pWell->GetBlockAtCell(c, m_Row + m_Height)) return;
  // The block falls one row at a time; arriving runs Settle, which calls Fall again.
  MoveTo(m_Column, m_Row + 1);
}

void BaseBlock::Settle() {
  Fall();
  // Only the block under the leftmost column is told.
  BaseBlock* below = m_pWell->GetBlockAtCell(m_Column, m_Row + m_Height);
  if (below && below != this) below->FindSupport();
}

BaseBlock* BaseBlock::FindSupport() {
  BaseBlock* below = m_pWell->GetBlockAtCell(m_Column, m_Row + m_Height);
  // Passes the call down the stack of blocks below; this version always ends with null.
  if (below && below != this) below->FindSupport();
  return nullptr;
}

void BaseBlock::Render(const math::Vec2& pos) {
  if (!m_Sprite.IsLoaded()) return;
  m_Sprite.SetPlacement(pos, m_SpriteSize, 0.0f, m_Tint);
  m_pWell->DrawSprite(m_Sprite);
}

void BaseBlock::RenderBatched(SpriteBatch& batch) {
  if (!m_Sprite.IsLoaded()) return;
  m_Sprite.SetPlacement(GetPosition(), m_SpriteSize, 0.0f, m_Tint);
  batch.Queue(&m_Sprite, GetPosition());
}

void BaseBlock::RenderClippedAt(const math::Vec2& pos, const math::Vec2& clipMin, const math::Vec2& clipMax) {
  if (!m_Sprite.IsLoaded()) return;
  // When the box lies wholly inside the clip box, the plain draw through the well is used.
  if (Inside(pos, m_SpriteSize, clipMin, clipMax)) {
    Render(pos);
    return;
  }
  m_Sprite.SetPlacement(pos, m_SpriteSize, 0.0f, m_Tint);
  m_Sprite.RenderClipped(clipMin, clipMax);
}

void BaseBlock::RenderBatchedClipped(SpriteBatch& batch, int32_t, const math::Vec2& clipMin,
                                     const math::Vec2& clipMax) {
  if (!m_Sprite.IsLoaded()) return;
  const math::Vec2 pos = GetPosition();
  m_Sprite.SetPlacement(pos, m_SpriteSize, 0.0f, m_Tint);
  // A box crossing the clip edges goes through the batch's clipped path instead of being queued at
  // a position.
  if (Inside(pos, m_SpriteSize, clipMin, clipMax)) batch.Queue(&m_Sprite, pos);
  else batch.AddSpriteClipped(&m_Sprite, clipMin, clipMax);
}

// ---- decoration --------------------------------------------------------------------------

void BaseDecoration::SetImage(const std::string& name) {
  m_ImageName = name;
  m_Sprite.Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  // The image size at scale 1 becomes the drawn size.
  m_Size = m_Sprite.GetImageSize(1.0f);
}

math::Vec2 BaseDecoration::GetDrawPosition() const { return m_pWell->CellToPosition(m_Column, m_Row) + m_Offset; }

void BaseDecoration::Render() { RenderAt(GetDrawPosition()); }

void BaseDecoration::RenderAt(const math::Vec2& pos) {
  if (!m_Sprite.IsLoaded()) return;
  m_Sprite.SetPlacement(pos, m_Size, 0.0f, m_Tint);
  // The orientation is set on every draw, so the sprite always shows the current rotation.
  m_Sprite.m_Orientation = m_Rotation;
  m_Sprite.Render();
}

void BaseDecoration::Update(float dt) {
  if (!m_Sprite.Update(dt)) OnAnimationEnd();
}

void BaseDecoration::SetCell(int32_t column, int32_t row, const math::Vec2& offset) {
  m_Column = column;
  m_Row = row;
  m_Offset = offset;
}

void BaseDecoration::SetPosition(const math::Vec2& pos) {
  m_pWell->PositionToCell(pos, m_Column, m_Row);
  // Keeps the exact position: the cell under it plus the remainder as offset.
  m_Offset = pos - m_pWell->CellToPosition(m_Column, m_Row);
}

bool BaseDecoration::HitTest(const math::Vec2& pos) const {
  const math::Vec2 p = GetDrawPosition();
  // Rotations 1 and 3 swap the box's width and height; points on the edges count as hits.
  const bool turned = m_Rotation == 1 || m_Rotation == 3;
  const float w = turned ? m_Size.y : m_Size.x, h = turned ? m_Size.x : m_Size.y;
  return pos.x >= p.x && pos.x <= p.x + w && pos.y >= p.y && pos.y <= p.y + h;
}

void BaseDecoration::RenderClipped(const math::Vec2& clipMin, const math::Vec2& clipMax) {
  if (!m_Sprite.IsLoaded()) return;
  const math::Vec2 p = GetDrawPosition();
  // When the box lies wholly inside the clip box, the plain draw path is used.
  if (Inside(p, m_Size, clipMin, clipMax)) {
    RenderAt(p);
    return;
  }
  m_Sprite.SetPlacement(p, m_Size, 0.0f, m_Tint);
  m_Sprite.m_Orientation = m_Rotation;
  m_Sprite.RenderClipped(clipMin, clipMax);
}

}  // namespace well
