/*
 * Builds and runs the dwarven well's blocks from the kind and colour texts of a level, picking a
 * subclass and a sprite name per kind. Create parses a bracketed parameter, then sets kind, size,
 * parameter and colour in that order, and loads the sprite only after that, because the sprite
 * name depends on all of them. Each frame, Update drives the hop arc and the sparkle overlay
 * before handing over to the base block. Hops travel upward: a destroyed block, or a hop passing
 * its threshold, makes the block above hop. Special kinds act through Activate, either destroying
 * the cells around them through DestroyInRect or repainting their neighbours.
 */
#include "minigame/zav_dwarven_block.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "minigame/zav_dwarven_well.h"

namespace {

// Indexed by Kind. KindFromName takes the first name found as a substring in this order, so
// "normal[red]" gives kNormal, and text matching nothing gives kDefault.
constexpr const char* kKindNames[ZAVDwarvenBlock::kKindCount] = {
    "default", "normal", "gem", "wall", "blocker", "paint", "wild", "bomb", "hslicer", "vslicer"};

// Peak of the hop arc, applied to m_DrawOffset.y; it is negative.
constexpr float kHopHeight = -0.012f;
// Hop progress at which the block above starts its own hop.
constexpr float kHopPass = 0.2f;

std::string WithDefault(const char* prefix, const std::string& param) {
  return prefix + (param.empty() ? std::string("1") : param);
}

}  // namespace

// Starts with the special "none" colour; a remaining time of -1 reads as an already expired
// sparkle.
ZAVDwarvenBlock::ZAVDwarvenBlock(well::BaseWell* well) : well::BaseBlock(well) {
  m_Colour = kColourNoneSpecial;
  m_SparkleCounter.m_remaining = -1.0f;
}

ZAVDwarvenBlock::~ZAVDwarvenBlock() { m_SparkleSprite.Release(); }

std::string ZAVDwarvenBlock::KindName(int32_t kind) {
  // Out-of-range kinds read as "default".
  return kind >= 0 && kind < kKindCount ? kKindNames[kind] : kKindNames[0];
}

int32_t ZAVDwarvenBlock::KindFromName(const std::string& text) {
  for (int32_t k = 0; k < kKindCount; ++k)
    if (text.find(kKindNames[k]) != std::string::npos) return k;
  return kDefault;
}

// Normal and default kinds both fall through to the plain coloured gem picture; paint uses its
// parameter, or the colour name when there is none.
std::string ZAVDwarvenBlock::SpriteName(int32_t kind, int32_t colour, const std::string& param) {
  const std::string colourName = well::ColourToName(colour);
  switch (kind) {
    case kGem:
      return "dwarven_gem_" + colourName;
    case kWall:
      return "cl018a_wall_" + (param.empty() ? std::string("1") : param);
    case kBlocker:
      return WithDefault("dwarven_blocker_", param);
    case kPaint:
      return "dwarven_paint_" + (param.empty() ? colourName : param);
    case kWild:
      return "dwarven_tile_wild";
    case kBomb:
      return WithDefault("dwarven_bomb_", param);
    case kHSlicer:
      return WithDefault("dwarven_hslicer_", param);
    case kVSlicer:
      return WithDefault("dwarven_vslicer_", param);
    default:
      return "cl018a_gem_" + colourName;
  }
}

ZAVDwarvenBlock* ZAVDwarvenBlock::Create(well::BaseWell* well, const std::string& type, const std::string& colour) {
  int32_t colourIndex = well::NameToColour(colour);
  std::string param;
  // The parameter is the text between the first '[' and the last ']'. It is taken only when '[' is
  // not the first character and the brackets hold at least one character: "bomb[3]" gives "3",
  // while "bomb[]" keeps the preset "1".
  const size_t open = type.find('[');
  const size_t close = type.rfind(']');
  if (open != std::string::npos && open > 0 && close != std::string::npos && close > open + 1)
    param = type.substr(open + 1, close - open - 1);
  const int32_t kind = KindFromName(type);
  ZAVDwarvenBlock* block = nullptr;
  switch (kind) {
    case kNormal: block = new ZAVDwarvenNormal(well); break;
    case kGem: block = new ZAVDwarvenGem(well); break;
    case kWall: block = new ZAVDwarvenWall(well); block->m_Param = "1"; break;
    case kBlocker: block = new ZAVDwarvenBlocker(well); block->m_Param = "1"; break;
    case kPaint: block = new ZAVDwarvenPaint(well); break;
    case kWild: block = new ZAVDwarvenWildGem(well); break;
    case kBomb: block = new ZAVDwarvenBomb(well); block->m_Param = "1"; break;
    case kHSlicer: block = new ZAVDwarvenHSlicer(well); block->m_Param = "1"; break;
    case kVSlicer: block = new ZAVDwarvenVSlicer(well); block->m_Param = "1"; break;
    // kDefault, meaning no known name, makes no block.
    default: return nullptr;
  }
  block->m_Kind = kind;
  block->SetSize(1, 1);
  // A normal block whose colour text says random takes its colour from the parameter instead: type
  // "normal[red]" with colour "random" comes out red.
  if (kind == kNormal && !param.empty() && colour.find("random") != std::string::npos)
    colourIndex = well::NameToColour(param);
  if (!param.empty()) block->m_Param = param;
  // Virtual, so the result depends on the kind. Normal blocks and gems keep the colour, most
  // specials store the none colour, and the wild gem stores any colour. Paint overwrites m_Param
  // with the colour's name, replacing any bracketed parameter.
  block->SetColour(colourIndex);
  // Comes last, because the sprite name depends on kind, colour and parameter.
  block->LoadSprite();
  return block;
}

void ZAVDwarvenBlock::Sparkle(well::BaseBlock* base) {
  auto* block = dynamic_cast<ZAVDwarvenBlock*>(base);
  // Non-dwarven blocks, and kinds that refuse to sparkle (walls, blockers), are ignored.
  if (!block || !block->CanSparkle()) return;
  // Restarting the counter extends a running sparkle instead of starting a second one.
  block->m_SparkleCounter.m_remaining = block->m_SparkleCounter.m_duration;
  block->m_bSparkling = true;
  // The sprite is loaded on the first sparkle and then kept until the block is destroyed.
  if (!block->m_SparkleSprite.IsLoaded())
    block->m_SparkleSprite.Create("dwarven_tile_sparkle", math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
}

ZAVDwarvenWell* ZAVDwarvenBlock::DwarvenWell() const { return dynamic_cast<ZAVDwarvenWell*>(m_pWell); }

ZAVDwarvenBlock* ZAVDwarvenBlock::BlockAbove() const {
  // Row 0 has no cell above it.
  if (m_DestRow <= 0) return nullptr;
  return dynamic_cast<ZAVDwarvenBlock*>(m_pWell->GetBlockAtCell(m_DestColumn, m_DestRow - 1));
}

void ZAVDwarvenBlock::LoadPicture(const std::string& name) {
  m_Sprite.Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
}

void ZAVDwarvenBlock::LoadSprite() {
  std::string name = GetSpriteName();
  // Tagged blocks show the _selected variant of their sprite.
  if (m_State == well::kBlockTagged) name += "_selected";
  LoadPicture(name);
}

std::string ZAVDwarvenBlock::GetTypeName() const {
  return m_Param.empty() ? KindName(m_Kind) : KindName(m_Kind) + "[" + m_Param + "]";
}

void ZAVDwarvenBlock::Render(const math::Vec2& pos) {
  well::BaseBlock::Render(pos);
  if (m_bSparkling && m_SparkleSprite.IsLoaded()) {
    // Drawn over the block at the same position and with the block's own size.
    m_SparkleSprite.SetPlacement(pos, m_SpriteSize, 0.0f, 0xFFFFFFFFu);
    m_pWell->DrawSprite(m_SparkleSprite);
  }
}

bool ZAVDwarvenBlock::Update(float dt) {
  // Only living blocks hop; otherwise the draw offset is reset, so a block never stays lifted.
  if (m_bHopping && IsAlive()) {
    const float before = m_HopCounter.GetProgress();
    m_HopCounter.Advance(dt);
    // Fires once per hop, on the frame the progress crosses 0.2, so the hop climbs the column one
    // block at a time. Hop ignores a block that is already hopping.
    if (before < kHopPass && m_HopCounter.GetProgress() > kHopPass)
      if (ZAVDwarvenBlock* above = BlockAbove()) above->Hop();
    // Uses the progress from before this frame's advance. At progress 0.5 the offset is
    // sin(0.5·π)·-0.012 = -0.012; at 0 and 1 it is 0.
    m_DrawOffset.y = std::sin(before * 3.14159f) * kHopHeight;
    if (m_HopCounter.m_remaining < 0.0f) m_bHopping = false;
  } else {
    m_DrawOffset.y = 0.0f;
  }
  if (m_bSparkling) {
    m_SparkleCounter.Advance(dt);
    const bool animating = m_SparkleSprite.Update(dt);
    // The sparkle ends only when both the sprite's animation and the counter have run out,
    // whichever comes later.
    if (!animating && m_SparkleCounter.m_remaining < 0.0f) m_bSparkling = false;
  }
  return well::BaseBlock::Update(dt);
}

void ZAVDwarvenBlock::SetSize(int32_t width, int32_t height) { well::BaseBlock::SetSize(width, height); }

void ZAVDwarvenBlock::OnDestroyed() {
  if (ZAVDwarvenBlock* above = BlockAbove()) above->Hop();
}

void ZAVDwarvenBlock::Tag() {
  // Skips the sprite reload when the state is unchanged.
  if (m_State == well::kBlockTagged) return;
  m_State = well::kBlockTagged;
  LoadSprite();
}

void ZAVDwarvenBlock::Untag() {
  if (m_State == well::kBlockNormal) return;
  m_State = well::kBlockNormal;
  LoadSprite();
}

void ZAVDwarvenBlock::Fall() {
  // A hopping block does not start falling on this call.
  if (!m_bHopping) well::BaseBlock::Fall();
}

void ZAVDwarvenBlock::Hop() {
  // A running hop is not restarted, so a second trigger during the arc changes nothing.
  if (m_bHopping) return;
  m_bHopping = true;
  m_HopCounter.m_remaining = m_HopCounter.m_duration;
}

void ZAVDwarvenBlock::DestroyInRect(int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
  // Collects the blocks first and destroys them afterwards, skipping walls and anything else
  // indestructible. The calling block is destroyed last, even if it lies outside the rectangle.
  std::vector<well::BaseBlock*> blocks;
  m_pWell->GetBlocksInRect(c0, r0, c1, r1, blocks);
  for (well::BaseBlock* b : blocks) {
    auto* block = dynamic_cast<ZAVDwarvenBlock*>(b);
    if (block && block != this && block->IsDestructible()) block->Destroy();
  }
  Destroy();
}

// ---- kinds -------------------------------------------------------------------------------

void ZAVDwarvenGem::LoadSprite() {
  // The base picture is the plain coloured gem and the overlay is the gem kind's own sprite; both
  // switch to _selected together when tagged.
  const std::string suffix = m_State == well::kBlockTagged ? "_selected" : "";
  LoadPicture("cl018a_gem_" + well::ColourToName(m_Colour) + suffix);
  m_Overlay.Create(GetSpriteName() + suffix, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
}

void ZAVDwarvenGem::Render(const math::Vec2& pos) {
  ZAVDwarvenBlock::Render(pos);
  if (!m_Overlay.IsLoaded()) return;
  const math::Vec2 size = m_Overlay.GetImageSize(1.0f);
  // Centres the overlay on the block: a 64 by 64 block with a 48 by 48 overlay puts it 8 units in
  // on each axis.
  m_Overlay.SetPlacement(pos + (m_SpriteSize - size) * 0.5f, size, 0.0f, 0xFFFFFFFFu);
  m_pWell->DrawSprite(m_Overlay);
}

bool ZAVDwarvenGem::Update(float dt) {
  m_Overlay.Update(dt);
  return ZAVDwarvenBlock::Update(dt);
}

void ZAVDwarvenWall::LoadSprite() {
  LoadPicture(GetSpriteName());
  // Any parameter containing "invisible" hides the wall during play.
  m_bVisible = m_Param.find("invisible") == std::string::npos;
}

void ZAVDwarvenWall::Render(const math::Vec2& pos) {
  const ZAVDwarvenWell* w = DwarvenWell();
  // Invisible walls are still drawn while the editor is open.
  if (!m_bVisible && !(w && w->IsEditorOpen())) return;
  ZAVDwarvenBlock::Render(pos);
}

void ZAVDwarvenWall::SetSize(int32_t width, int32_t height) {
  // Only a parameter of exactly three characters, digit 'x' digit, overrides the size: "2x3" makes
  // the wall 2 wide and 3 tall, while "12x3" keeps the given size.
  if (m_Param.size() == 3 && std::isdigit(static_cast<unsigned char>(m_Param[0])) && m_Param[1] == 'x' &&
      std::isdigit(static_cast<unsigned char>(m_Param[2]))) {
    width = m_Param[0] - '0';
    height = m_Param[2] - '0';
  }
  ZAVDwarvenBlock::SetSize(width, height);
}

void ZAVDwarvenBlocker::Settle() {
  // The blocker breaks when its bottom edge reaches the floor, as with 8 rows, row 7 and height 1,
  // since 8 >= 8. Otherwise it breaks only when the cell right below its left column holds a wall.
  bool breaks = m_DestRow + m_Height >= m_pWell->GetRows();
  if (!breaks) {
    auto* below = dynamic_cast<ZAVDwarvenBlock*>(m_pWell->GetBlockAtCell(m_DestColumn, m_DestRow + m_Height));
    breaks = below && below->IsWall();
  }
  if (breaks) Destroy();
  // Base settling runs whether or not the blocker broke.
  ZAVDwarvenBlock::Settle();
}

void ZAVDwarvenPaint::PaintAround() {
  // The paint's colour is its parameter, which SetColour keeps as a colour name.
  const int32_t colour = well::NameToColour(m_Param);
  std::vector<well::BaseBlock*> blocks;
  m_pWell->GetBlocksInRect(m_DestColumn - 1, m_DestRow - 1, m_DestColumn + 1, m_DestRow + 1, blocks);
  for (well::BaseBlock* b : blocks) {
    auto* block = dynamic_cast<ZAVDwarvenBlock*>(b);
    // Only destructible neighbours in the 3 by 3 square are repainted; kinds whose SetColour
    // ignores the colour just reload their sprite.
    if (!block || block == this || !block->IsDestructible()) continue;
    block->SetColour(colour);
    block->LoadSprite();
  }
  // The paint block then leaves its cell, a normal block of its colour is placed there, and the
  // grid is invalidated for the change.
  Discard();
  well::BaseWell* w = m_pWell;
  if (well::BaseBlock* normal = w->CreateBlock("normal", well::ColourToName(colour), m_DestColumn, m_DestRow, 1, 1)) {
    w->PlaceBlockDelayed(normal, m_DestColumn, m_DestRow, -1.0f);
    w->InvalidateGrid();
  }
}

void ZAVDwarvenWildGem::LoadSprite() {
  if (m_State == well::kBlockTagged) {
    // When tagged, the wild gem shows the well's current group colour, and m_Shown remembers which
    // one.
    if (const ZAVDwarvenWell* w = DwarvenWell()) m_Shown = w->GetGroupColour();
    LoadPicture("cl018a_gem_" + well::ColourToName(m_Shown) + "_selected");
    return;
  }
  LoadPicture(GetSpriteName());
}

void ZAVDwarvenWildGem::Tag() {
  const ZAVDwarvenWell* w = DwarvenWell();
  // Tagging again reloads only if the group colour has changed, so the wild gem follows the group
  // it joins.
  if (m_State == well::kBlockTagged && (!w || m_Shown == w->GetGroupColour())) return;
  m_State = well::kBlockTagged;
  LoadSprite();
}

void ZAVDwarvenBomb::Explode() {
  // Clears the 3 by 3 square centred on the bomb.
  DestroyInRect(m_DestColumn - 1, m_DestRow - 1, m_DestColumn + 1, m_DestRow + 1);
}

// Clears the slicer's whole row, from column 0 to the last column.
void ZAVDwarvenHSlicer::SliceRow() { DestroyInRect(0, m_DestRow, m_pWell->GetColumns() - 1, m_DestRow); }

// Clears the slicer's whole column, from row 0 to the last row.
void ZAVDwarvenVSlicer::SliceColumn() { DestroyInRect(m_DestColumn, 0, m_DestColumn, m_pWell->GetRows() - 1); }
