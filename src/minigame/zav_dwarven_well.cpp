/*
 * Runs the dwarven click-to-clear minigame on a fixed grid. A click on two or more joined blocks
 * of one colour destroys them with particles and shatter effects, while walls and special kinds
 * activate on their own; quotas and a click budget from ZAVDwarvenData decide when play stops.
 * While m_pEditor is set, input goes to the editor, settling is skipped, and Update's move and end
 * checks are off. LoadLevel clears the well, reads the files and rebuilds the HUD, then either
 * reopens the editor or calls StartLevel, which rolls specials and resets the quotas and clicks. A
 * static current-well pointer and Lua bindings let scripts reach the well, and deferred calls keep
 * resets and editor changes out of running dispatches.
 */
#include "minigame/zav_dwarven_well.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "foundation/console.h"
#include "foundation/game_application.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "minigame/zav_dwarven_block.h"
#include "minigame/zav_dwarven_data.h"
#include "minigame/zav_dwarven_editor.h"
#include "minigame/zav_dwarven_ui.h"
#include "platform/lua/bind.h"
#include "scene/part2d.h"
#include "scene/part2d_cache.h"
#include "scene/vfx_shatter.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

constexpr float kCellWidth = 0.041015625f;
constexpr float kCellHeight = 0.0546875f;
constexpr float kCounterTime = 0.25f;
constexpr float kIdleAfterClick = 0.5f;
constexpr float kPulseTime = 1.5f;
constexpr const char* kParticles = "effects/collapse_explode.p2d";

// Set from outside through SetCurrent; the destructor clears it if it still points at the well
// being destroyed.
ZAVDwarvenWell* s_pCurrent = nullptr;

ZAVDwarvenBlock* AsDwarven(well::BaseBlock* block) { return dynamic_cast<ZAVDwarvenBlock*>(block); }

// Puts a counter back at its full duration; Update treats a remaining time below zero as expired.
void Restart(math::Counter& counter) { counter.m_remaining = counter.m_duration; }

// Handler for the no-moves notice's OK button; receiver is the well registered in CheckMoves.
void PromptReleased(void* receiver, int32_t, ui::UIWidget*) {
  static_cast<ZAVDwarvenWell*>(receiver)->ReloadAfterNoMoves();
}

ZAVDwarvenWell* LuaGetDwarvenWell() { return ZAVDwarvenWell::GetCurrent(); }

// The centre of a block that a click acts on now, or (-1, -1): a block with a neighbour of its
// colour (a group, looked for column by column), else a special (paint first, the row slicer
// last). Scripts that point at the well.
math::Vec2 LuaClickableBlock(ZAVDwarvenWell* w) {
  const math::Vec2 none(-1.0f, -1.0f);
  // Nothing counts as clickable while any block moves or the well is frozen.
  if (!w->IsStill() || w->IsFrozen()) return none;
  w->RebuildGrid();
  // A block takes part only if it is alive, resting and able to connect.
  auto joins = [](const well::BaseBlock* b) { return b && b->IsAlive() && !b->m_bMoving && b->CanConnect(); };
  for (int32_t c = 0; c < w->GetColumns(); ++c)
    for (int32_t r = 0; r < w->GetRows(); ++r) {
      const well::BaseBlock* b = w->GetBlockAtCell(c, r);
      // Blocks with kColourNone or above are never the centre, but a kColourAny neighbour still
      // matches any colour.
      if (!joins(b) || b->m_Colour >= well::kColourNone) continue;
      for (const well::BaseBlock* n : {w->GetBlockAtCell(c + 1, r), w->GetBlockAtCell(c, r + 1),
                                       w->GetBlockAtCell(c - 1, r), w->GetBlockAtCell(c, r - 1)})
        if (n != b && joins(n) && (n->m_Colour == b->m_Colour || n->m_Colour == well::kColourAny))
          return w->CellToPosition(c, r) + w->GetCellSize() * 0.5f;
    }
  // This list's order sets the priority of the second pass: paint first, the row slicer last.
  for (int32_t kind : {ZAVDwarvenBlock::kPaint, ZAVDwarvenBlock::kBomb, ZAVDwarvenBlock::kVSlicer,
                       ZAVDwarvenBlock::kHSlicer})
    for (well::BaseBlock* b : w->GetBlocks()) {
      const auto* block = dynamic_cast<const ZAVDwarvenBlock*>(b);
      if (block && block->m_Kind == kind && block->IsAlive()) return b->GetPosition() + b->GetSpriteSize() * 0.5f;
    }
  return none;
}

// The editor scripts' way to close (or open) the editor; opening stays a cheat profile's. As a
// level reset, it waits while the well's code runs (the editor's keys run scripts, an update may
// open the no-moves notice): done once the outermost dispatch has returned, at once when none runs.
void LuaSetEditorOpen(ZAVDwarvenWell* well, bool open) {
  // Outside a cheat profile, only requests to close the editor are honoured.
  if (open && g_pGameApp && !g_pGameApp->IsCheating()) return;
  // The weak pointer lets a well destroyed before the deferred call runs be skipped instead of
  // touched.
  ui::GetUIMan().RunAfterDispatch([target = lua::WeakPtr<ZAVDwarvenWell>(well), open] {
    ZAVDwarvenWell* well = target.Get();
    // Acts only when the state would change: an open request while an editor is already open does
    // nothing.
    if (well && open != (well->GetEditor() != nullptr)) well->SetEditorOpen(open);
  });
}

// Deferred the same way, so the level is never reloaded inside the dispatch that asked for it.
void LuaResetLevel(ZAVDwarvenWell* well) { ui::GetUIMan().CallAfterDispatch(well, &ZAVDwarvenWell::ResetLevel); }

}  // namespace

ZAVDwarvenWell::ZAVDwarvenWell(int32_t gameValue)
    : well::GameWell(gameValue), backdrop::TransientAddon(true) {
  SetGrid(kColumns, kRows, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), math::Vec2(kCellWidth, kCellHeight));
  // Both counters start expired; StartLevel and OnSettled restart them.
  m_SettleCheck.m_remaining = -1.0f;
  m_EndCounter.m_remaining = -1.0f;
  m_ClickNumber.Load("effects/dwarven_clicknum.lua");
  // Released in the destructor through the same cache.
  m_pParticles = part2d::Part2DCache::GetInstance().Acquire(kParticles);
}

ZAVDwarvenWell::~ZAVDwarvenWell() {
  // Invalidated first, so deferred calls holding a weak pointer find it null for the rest of the
  // teardown.
  InvalidateWeakRefs();
  if (s_pCurrent == this) s_pCurrent = nullptr;
  // Detaches from the OK button so that a later press cannot call into this well.
  UnhookPrompt();
  m_HoverGroup.clear();
  m_pHUD.reset();
  m_BackgroundTiles.clear();
  m_Shatters.clear();
  if (m_pParticles) part2d::Part2DCache::GetInstance().Release(m_pParticles);
  m_pParticles = nullptr;
  // The editor's brush may hold a block of this well: it goes before the blocks.
  if (m_pEditor) m_pEditor->DropBrush();
}

ZAVDwarvenWell* ZAVDwarvenWell::GetCurrent() { return s_pCurrent; }
void ZAVDwarvenWell::SetCurrent(ZAVDwarvenWell* well) { s_pCurrent = well; }

void ZAVDwarvenWell::RegisterLuaBindings(lua_State* L) {
  if (!L) return;
  lua::Class<ZAVDwarvenWell>(L, "ZAVDwarvenWell")
      .Method("ResetLevel", &LuaResetLevel)
      .Method("SetEditorOpen", &LuaSetEditorOpen)
      .Method("GetClickableBlock", &LuaClickableBlock);
  lua::Def(L, "GetDwarvenWell", &LuaGetDwarvenWell);
}

// ---- the well table ----------------------------------------------------------------------

void ZAVDwarvenWell::Clear() {
  // The brush is dropped before any block goes, for the same reason as in the destructor.
  if (m_pEditor) m_pEditor->DropBrush();
  // Untagging before the base clear leaves no hover tags on blocks that survive it.
  UntagGroup(m_HoverGroup);
  // Backdrop items are read again with the level: without this every load would add to them.
  if (m_pBackdrop) m_pBackdrop->Clear();
  well::GameWell::Clear(-1);
}

void ZAVDwarvenWell::OnSettled() {
  // After settling, both the move check and the end check wait a full period again.
  Restart(m_SettleCheck);
  Restart(m_EndCounter);
}

well::BaseBlock* ZAVDwarvenWell::CreateBlock(const std::string& type, const std::string& colour, int32_t column,
                                             int32_t row, int32_t width, int32_t height) {
  ZAVDwarvenBlock* block = ZAVDwarvenBlock::Create(this, type, colour);
  if (!block) return nullptr;
  // A zero or negative size becomes a single cell.
  block->SetSize(width > 0 ? width : 1, height > 0 ? height : 1);
  block->SetCell(column, row);
  return block;
}

well::BaseBlock* ZAVDwarvenWell::CreateBlock(const std::string& type) {
  // The default block is of random colour, one cell in size, in cell (1, 1).
  return CreateBlock(type, "random", 1, 1, 1, 1);
}

bool ZAVDwarvenWell::Save(const std::string& file) {
  // The name is kept even when the write fails, so a later quick save targets the same file.
  m_FileName = file;
  if (!well::GameWell::Save(file, well::kWellAll)) return false;
  if (m_pEditor) m_pEditor->AddMessage("Level saved");
  return true;
}

void ZAVDwarvenWell::WriteGameData(WriteLua& writer) {
  // Backdrop items travel in the level file's game data; with no backdrop addon, nothing is
  // written or read.
  if (m_pBackdrop) m_pBackdrop->Save(writer);
}

void ZAVDwarvenWell::ReadGameData(lua_State* L) {
  if (m_pBackdrop) m_pBackdrop->Load(L);
}

void ZAVDwarvenWell::ReadInfo(lua_State* L) {
  well::GameWell::ReadInfo(L);
  // Only a concrete image name replaces the background; "random" and "none" keep the current one.
  if (m_InfoBackground != "random" && m_InfoBackground != "none") m_BackgroundName = m_InfoBackground;
}

void ZAVDwarvenWell::SettleBlocks() {
  // While editing, blocks stay where they are placed.
  if (!m_pEditor) well::GameWell::SettleBlocks();
}

void ZAVDwarvenWell::RemoveFromHoverGroup(const well::BaseBlock* block) {
  // Removes every occurrence of the block, not just the first.
  m_HoverGroup.erase(std::remove(m_HoverGroup.begin(), m_HoverGroup.end(), block), m_HoverGroup.end());
}

void ZAVDwarvenWell::RemoveDeadBlocks() {
  // Dead blocks leave the hover group before the base removes them, so the group never holds their
  // pointers afterwards.
  for (well::BaseBlock* block : m_Blocks)
    if (block->m_State == well::kBlockDestroyed || block->m_State == well::kBlockDiscarded)
      RemoveFromHoverGroup(block);
  well::GameWell::RemoveDeadBlocks();
}

void ZAVDwarvenWell::RemoveBlock(well::BaseBlock* block, bool del) {
  RemoveFromHoverGroup(block);
  well::GameWell::RemoveBlock(block, del);
}

// ---- the editable table ------------------------------------------------------------------

bool ZAVDwarvenWell::SetBackgroundImage(const std::string& name) {
  m_BackgroundName = name;
  // An empty name still goes to the base, but it leaves m_InfoBackground as it was.
  if (!name.empty()) m_InfoBackground = name;
  return well::EditableWell::SetBackgroundImage(name);
}

well::BaseDecoration* ZAVDwarvenWell::CreateDecoration(const std::string& picture) {
  auto* decoration = new well::BaseDecoration(this);
  decoration->SetImage(picture);
  // AddDecoration puts it among m_Decorations, which FindDecorationAt and RemoveDecoration work
  // on.
  AddDecoration(decoration);
  return decoration;
}

well::BaseDecoration* ZAVDwarvenWell::FindDecorationAt(const math::Vec2& pos) {
  // The first hit in list order wins.
  for (const auto& d : m_Decorations)
    if (d->HitTest(pos)) return d.get();
  return nullptr;
}

void ZAVDwarvenWell::RemoveDecoration(well::BaseDecoration* decoration) { DeleteDecoration(decoration); }

void ZAVDwarvenWell::OnKey(const input::KeyState& key) { OnKey(key.key); }

void ZAVDwarvenWell::OnKey(int32_t key) {
  // F6 toggles the HUD only while editing; during play it is swallowed.
  if (key == kKeyF6) {
    if (m_pHUD && m_pEditor) m_pHUD->ToggleVisible();
    return;
  }
  // Any other key is passed on as a fresh press, with both down and changed set.
  input::KeyState state;
  state.key = key;
  state.down = 1;
  state.changed = 1;
  well::EditableWell::OnKey(state);
}

void ZAVDwarvenWell::SetEditorOpen(bool open) {
  // Any existing editor goes first, so opening always builds a new one.
  m_pEditor.reset();
  if (!open) {
    if (m_pHUD) m_pHUD->SetGameVisible(true);
    // Closing restarts the level, which rolls the specials again and resets the quotas and clicks.
    StartLevel();
    return;
  }
  m_pEditor = std::make_unique<ZAVDwarvenEditor>(this);
  // Specials become plain blocks so the editor works on normal and wall blocks only.
  ConvertSpecialsForEditor();
  if (m_pBackdrop) m_pBackdrop->ResetPositions();
}

void ZAVDwarvenWell::ConvertSpecialsForEditor() {
  // Iterates over a copy, because RemoveBlock and CreateBlock change m_Blocks inside the loop.
  const std::vector<well::BaseBlock*> blocks = m_Blocks;
  for (well::BaseBlock* block : blocks) {
    const std::string type = block->GetTypeName();
    // Normal and wall types stay; any other type becomes a red normal block with the same cell and
    // size.
    if (type.find("normal") != std::string::npos || type.find("wall") != std::string::npos) continue;
    int32_t column = 0, row = 0, width = 1, height = 1;
    block->GetCell(column, row);
    block->GetSize(width, height);
    RemoveBlock(block, true);
    if (well::BaseBlock* normal = CreateBlock("normal", "red", column, row, width, height)) {
      PlaceBlockDelayed(normal, column, row, -1.0f);
      InvalidateGrid();
    }
  }
  InvalidateGrid();
  RebuildGrid();
  // The tiles are refreshed without clearing, so empty cells keep the tiles they had.
  for (size_t i = 0; i < m_BackgroundTiles.size(); ++i) UpdateBackgroundTile(int32_t(i), false);
}

// ---- levels ------------------------------------------------------------------------------

bool ZAVDwarvenWell::LoadLevel(const std::string& levelFile, const std::string& backgroundFile) {
  // Read before Clear, which drops the editor's brush but not the editor.
  const bool editorWasOpen = m_pEditor != nullptr;
  m_LevelFile = levelFile;
  m_BackgroundFile = backgroundFile;
  m_bLevelReady = false;
  Clear();
  // A separate background file supplies every part except the blocks, and the level file supplies
  // only the blocks.
  if (!backgroundFile.empty() && backgroundFile != levelFile) {
    if (!Load(backgroundFile, -1, ~well::kWellBlocks)) return false;
    if (!Load(levelFile, -1, well::kWellBlocks)) return false;
  } else if (!Load(levelFile, -1, well::kWellAll)) {
    return false;
  }
  // Reapplies the name chosen in ReadInfo so the shown image matches it.
  if (!m_BackgroundName.empty()) SetBackgroundImage(m_BackgroundName);
  // The HUD is rebuilt on each load, so its widget pointers are looked up again.
  m_pHUD.reset();
  m_pHUD = std::make_unique<ZAVDwarvenUI>(this);
  m_pHUD->Init();
  m_pHUD->SetGameVisible(true);
  if (!m_PreviewSprite.IsLoaded())
    m_PreviewSprite.Create("dwarven_tile_highlight", math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
  if (editorWasOpen) {
    SetEditorOpen(true);
    if (m_pEditor) m_pEditor->AddMessage("Level loaded");
  } else {
    StartLevel();
  }
  return true;
}

void ZAVDwarvenWell::StartLevel() {
  Restart(m_SettleCheck);
  Restart(m_EndCounter);
  m_bFrozen = false;
  m_bPreviewShowing = false;
  m_bPulseActive = false;
  m_bPointerOverWell = false;
  m_bLevelReady = true;

  // The grid is rebuilt before the tiles so that each tile sees the loaded blocks.
  InvalidateGrid();
  RebuildGrid();
  BuildBackgroundTiles();

  ZAVDwarvenData& data = ZAVDwarvenData::GetInstance();
  // Iterates over a copy, because replaced blocks are removed from m_Blocks and new ones are
  // added.
  const std::vector<well::BaseBlock*> blocks = m_Blocks;
  for (well::BaseBlock* base : blocks) {
    ZAVDwarvenBlock* block = AsDwarven(base);
    // Only normal blocks can turn special; other blocks keep the sprites they have.
    if (!block || block->GetTypeName().find("normal") == std::string::npos) continue;
    // Blocks that stay normal load their sprite here; replaced blocks are created fresh with a
    // rolled kind and colour.
    if (!data.RollSpecial()) {
      block->LoadSprite();
      continue;
    }
    int32_t column = 0, row = 0, width = 1, height = 1;
    block->GetCell(column, row);
    block->GetSize(width, height);
    RemoveBlock(block, true);
    const int32_t kind = data.RollSpecialKind();
    const int32_t colour = data.RollColour();
    if (well::BaseBlock* special = CreateBlock(ZAVDwarvenBlock::KindName(kind), well::ColourToName(colour), column,
                                               row, width, height)) {
      PlaceBlockDelayed(special, column, row, -1.0f);
      InvalidateGrid();
    }
  }
  InvalidateGrid();
  RebuildGrid();
  for (size_t i = 0; i < m_BackgroundTiles.size(); ++i) UpdateBackgroundTile(int32_t(i), false);

  // Quotas are read until the first value below 2, up to six of them: 5, 3, 0, 4 gives a count of
  // 2 and ignores the 4.
  std::fill(std::begin(m_Quotas), std::end(m_Quotas), 0);
  m_QuotaCount = 0;
  for (int32_t i = 0; i < 6; ++i) {
    const int32_t quota = data.GetQuota(i);
    if (quota < 2) break;
    m_Quotas[i] = quota;
    m_QuotaCount = i + 1;
  }
  m_Clicks = data.GetClicksAvailable();

  if (m_pHUD) {
    m_pHUD->SetQuotas(m_Quotas, m_QuotaCount);
    m_pHUD->SetClicks(m_Clicks);
    m_pHUD->ShowBlocksPopup(0);
    // The click number starts at the clicks widget's centre, and OnMouseMove later moves it to the
    // pointer.
    m_pHUD->GetClicksCentre(m_ClickNumberPos);
    m_pHUD->ShowBonus(false);
    // A reset disabled the button: the level started again, so it may be pressed again.
    m_pHUD->SetResetEnabled(true);
  }
  // These flags clear only on a reload; a first start leaves m_bNoMovesShown as it is.
  if (m_bReloadPending) {
    m_bReloadPending = false;
    m_bNoMovesShown = false;
  }
}

void ZAVDwarvenWell::ResetLevel() {
  // Set before LoadLevel so that the StartLevel it reaches clears the no-moves state.
  m_bReloadPending = true;
  if (m_pHUD) m_pHUD->SetResetEnabled(false);
  LoadLevel(m_LevelFile, m_BackgroundFile);
}

void ZAVDwarvenWell::ReloadAfterNoMoves() {
  // The handler replaces the popup's own close: the notice is closed here.
  console::Console::GetInstance().Do(kNoMovesCloseScript);
  m_bNoMovesShown = false;
  m_bReloadPending = true;
  if (m_pHUD) m_pHUD->SetResetEnabled(false);
  LoadLevel(m_LevelFile, m_BackgroundFile);
}

void ZAVDwarvenWell::BuildBackgroundTiles() {
  m_BackgroundTiles.clear();
  for (int32_t i = 0; i < m_Columns * m_Rows; ++i) {
    auto tile = std::make_unique<BackgroundTile>();
    // Row-major order: with 10 columns, cell 23 is column 3, row 2.
    tile->column = i % m_Columns;
    tile->row = i / m_Columns;
    m_BackgroundTiles.push_back(std::move(tile));
    UpdateBackgroundTile(i, true);
  }
}

void ZAVDwarvenWell::UpdateBackgroundTile(int32_t cell, bool clear) {
  // Out-of-range cells are ignored.
  if (cell < 0 || size_t(cell) >= m_BackgroundTiles.size()) return;
  BackgroundTile& tile = *m_BackgroundTiles[size_t(cell)];
  ZAVDwarvenBlock* block = AsDwarven(GetBlockAtCell(tile.column, tile.row));
  if (block && block->IsDestructible()) {
    // Each tile shows one eighth of the texture, repeating every 8 cells: column 10, row 3 uses u
    // 2/8 and v 3/8.
    const math::Vec2 uv1(float(tile.column % 8) / 8.0f, float(tile.row % 8) / 8.0f);
    const math::Vec2 uv2 = uv1 + math::Vec2(0.125f, 0.125f);
    tile.sprite.Create("dwarven_bgtile_normal", uv1, uv2, false);
    // A sprite-set entry takes its frame's corners: the eighth is set again.
    tile.sprite.SetUVs(uv1, uv2);
    tile.hasTile = 1;
  } else if (!block && clear) {
    tile.sprite.Release();
    tile.hasTile = 0;
  }
}

// ---- groups ------------------------------------------------------------------------------

void ZAVDwarvenWell::UntagGroup(std::vector<well::BaseBlock*>& list) {
  for (well::BaseBlock* block : list)
    if (block->m_State != well::kBlockDestroyed && block->m_State != well::kBlockDiscarded) block->Untag();
  list.clear();
}

int32_t ZAVDwarvenWell::FindGroup(const math::Vec2& pos, std::vector<well::BaseBlock*>& list, bool tag) {
  int32_t column = 0, row = 0;
  PositionToCell(pos, column, row);
  // A position outside the grid drops the tags of the given list and gives 0.
  if (pos.x < m_Origin.x || pos.y < m_Origin.y || !IsInGrid(column, row)) {
    UntagGroup(list);
    return 0;
  }
  RebuildGrid();
  well::BaseBlock* block = GetBlockAtCell(column, row);
  if (!block) {
    UntagGroup(m_HoverGroup);
    return 0;
  }
  // Blocks with kColourNone or above never form a group.
  if (block->m_Colour >= well::kColourNone) {
    UntagGroup(list);
    return 0;
  }
  list.clear();
  // The grid is rebuilt fresh, because CountConnected marks the cells it reaches.
  InvalidateGrid();
  RebuildGrid();
  m_GroupColour = block->m_Colour;
  // The flood fill marks the joined cells of m_GroupColour as kColourFilled in m_Grid, and the
  // loop below reads the group from those marks.
  CountConnected(column, row, m_Grid, m_GroupColour);
  for (well::BaseBlock* b : m_Blocks) {
    if (!b->IsAlive()) continue;
    // Blocks are looked up by their destination cell, and a block counts only where that grid cell
    // points back at it.
    const well::GridCell* cell =
        IsInGrid(b->m_DestColumn, b->m_DestRow) ? &m_Grid[size_t(CellIndex(b->m_DestColumn, b->m_DestRow))] : nullptr;
    if (cell && cell->block == b && cell->colour == well::kColourFilled) list.push_back(b);
    else if (tag) b->Untag();
  }
  // A lone block is not a group: the call returns 1 and clears the hover tags.
  if (list.size() < 2) {
    UntagGroup(m_HoverGroup);
    return int32_t(list.size());
  }
  if (tag)
    for (well::BaseBlock* b : list)
      if (b->IsAlive()) b->Tag();
  return int32_t(list.size());
}

bool ZAVDwarvenWell::AllQuotasMet() const {
  for (int32_t i = 0; i < m_QuotaCount; ++i)
    if (m_Quotas[i] > 1) return false;
  return true;
}

bool ZAVDwarvenWell::PreviewQuota(int32_t size) {
  int32_t best = -1;
  for (int32_t i = 0; i < m_QuotaCount; ++i)
    if (m_Quotas[i] > 1 && m_Quotas[i] <= size && (best < 0 || m_Quotas[i] > m_Quotas[best])) best = i;
  if (best >= 0) {
    if (m_pHUD) m_pHUD->HighlightQuota(best, true);
    return true;
  }
  // With no quota reached, only the highlighted slot's image is restored.
  if (m_pHUD && m_pHUD->m_Highlighted >= 0) m_pHUD->HighlightQuota(m_pHUD->m_Highlighted, false);
  return false;
}

bool ZAVDwarvenWell::IsStill() const {
  for (const well::BaseBlock* block : m_Blocks)
    if (block->m_bMoving) return false;
  return true;
}

bool ZAVDwarvenWell::NothingLeftToClear() const {
  for (well::BaseBlock* base : m_Blocks) {
    const ZAVDwarvenBlock* block = AsDwarven(base);
    if (block && block->IsAlive() && block->IsDestructible()) return false;
  }
  return true;
}

void ZAVDwarvenWell::CheckMoves() {
  RebuildGrid();
  std::vector<well::BaseBlock*> scratch;
  int32_t moves = 0;
  for (int32_t c = 0; c < m_Columns; ++c)
    for (int32_t r = 0; r < m_Rows; ++r) {
      RebuildGrid();
      well::BaseBlock* block = GetBlockAtCell(c, r);
      if (!block) continue;
      // A moving block ends the check early; Update runs it again after the next settle period.
      if (block->m_bMoving) return;
      const math::Vec2 centre = CellToPosition(c, r) + m_CellSize * 0.5f;
      // A group of two or more means a move remains; tag is false, so no block is tagged.
      if (FindGroup(centre, scratch, false) > 1) {
        ++moves;
        UntagGroup(scratch);
        break;
      }
    }
  if (moves > 0) {
    UntagGroup(scratch);
    InvalidateGrid();
    RebuildGrid();
    return;
  }
  // With no moves left, the well freezes if nothing destructible remains; otherwise the notice
  // opens only once.
  m_bFrozen = NothingLeftToClear();
  if (m_bFrozen || m_bNoMovesShown) return;
  console::Console::GetInstance().Do(kNoMovesScript);
  m_bNoMovesShown = true;
  ui::UIWidget* panel = ui::GetUIMan().GetPanel("no_moves_left");
  if (!panel) return;
  ui::UIWidget* ok = panel->GetWidgetByName("PromptOK");
  if (!ok) {
    LOG_WARNING << "Can't find widget PromptOKin panel " << panel->GetName();
    return;
  }
  // Any earlier hook is removed before this well takes the OK button.
  UnhookPrompt();
  ok->SetEventHandler(ui::EVENT_LMB_RELEASE, static_cast<void*>(this), &PromptReleased);
  m_pPromptOK = ok;
  m_pPromptToken = ok->GetWeakToken();
  // The token is kept and referenced so UnhookPrompt can tell whether the widget still exists.
  lua::AddRef(m_pPromptToken);
}

void ZAVDwarvenWell::UnhookPrompt() {
  if (m_pPromptToken) {
    // The handler is cleared only if the widget still lives and its handler still targets this
    // well.
    if (m_pPromptToken->alive && m_pPromptOK &&
        m_pPromptOK->m_Handlers[ui::EVENT_LMB_RELEASE].receiver == static_cast<void*>(this))
      m_pPromptOK->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
    lua::Release(m_pPromptToken);
  }
  m_pPromptToken = nullptr;
  m_pPromptOK = nullptr;
}

// ---- input -------------------------------------------------------------------------------

void ZAVDwarvenWell::OnMouseDown(const input::MouseButtonState& button, const math::Vec2& pos) {
  OnMouseDown(button.button, pos);
}

void ZAVDwarvenWell::OnMouseDown(int32_t button, const math::Vec2& pos) {
  // While editing, every press goes to the editor.
  if (m_pEditor) {
    m_pEditor->OnMouseDown(button, pos);
    return;
  }
  RebuildGrid();
  ZAVDwarvenBlock* block = AsDwarven(GetBlockAt(pos));
  // Clicks are ignored while frozen, once every quota is met, and on dead or moving blocks.
  if (!block || IsFrozen() || AllQuotasMet() || !block->IsAlive() || block->m_bMoving) return;
  // Any accepted click holds off the move check for half a second.
  m_IdleTimer = kIdleAfterClick;
  // Kinds numbered kWall or higher activate directly, without a group search or the click check.
  if (block->m_Kind >= ZAVDwarvenBlock::kWall) {
    block->Activate();
    return;
  }
  if (m_Clicks < 1) return;
  const int32_t size = FindGroup(pos, m_HoverGroup, true);
  if (size < 2) return;
  ZAVDwarvenData::GetInstance().RollBonus(size);
  // Iterates over a copy, since destroying blocks may change the hover group.
  const std::vector<well::BaseBlock*> group = m_HoverGroup;
  for (well::BaseBlock* b : group) {
    b->Destroy();
    const math::Vec2 at = b->GetPosition();
    if (m_pParticles) m_pParticles->SpawnMany(1, at + b->GetSpriteSize() * 0.5f);
    auto shatter = std::make_unique<vfx::VFXShatterTriFX>(true);
    const ZAVDwarvenBlock* db = AsDwarven(b);
    // If the sprite cannot be loaded, the shatter is skipped; the particles were already spawned.
    if (!db || !shatter->SetImage(ZAVDwarvenBlock::SpriteName(db->m_Kind, db->m_Colour, ""), 4, 4)) continue;
    shatter->m_Position = at;
    shatter->SetDamping(0.5f);
    shatter->Explode(math::Vec2(0.25f, 0.33f), math::Vec2(0.33f, 1.0f), math::Vec2(45.0f, 270.0f),
                     math::Vec2(0.0f, 0.0f));
    m_Shatters.push_back(std::move(shatter));
  }
  m_HoverSize = 0;
  m_bHoverMeetsQuota = false;
  // The pulse runs only with 1 to 5 clicks left, and with fewer than 4 it is drawn at scale 1.5.
  if (m_Clicks >= 1 && m_Clicks <= 5) {
    m_bPulseActive = true;
    m_PulseTime = 0.0f;
    m_PulseScale = m_Clicks < 4 ? 1.5f : 1.0f;
  }
  if (audio::AudioManager* audio = audio::AudioManager::GetInstance()) audio->PlaySound("subgame_piece_gem", true);
}

void ZAVDwarvenWell::OnMouseMove(const math::Vec2& from, const math::Vec2& to) {
  if (m_pEditor) m_pEditor->OnMouseMove(from, to);
  // Following the pointer overrides the HUD position set in StartLevel.
  m_ClickNumberPos = to;
  m_bPointerOverWell = !m_pEditor && !ui::GetUIMan().IsPointOverPanel(to);
  if (m_pEditor) {
    m_PointerPos = to;
    return;
  }
  RebuildGrid();
  // Both the cell left and the cell entered sparkle.
  if (well::BaseBlock* block = GetBlockAt(from)) ZAVDwarvenBlock::Sparkle(block);
  if (well::BaseBlock* block = GetBlockAt(to)) ZAVDwarvenBlock::Sparkle(block);
  if (m_bMoving) return;
  // Hover previews stop when there are no quotas, when all are met, or when no clicks remain.
  if (m_QuotaCount == 0 || AllQuotasMet() || m_Clicks < 1) return;
  m_HoverSize = FindGroup(to, m_HoverGroup, true);
  if (m_HoverSize > 1) {
    m_bHoverMeetsQuota = PreviewQuota(m_HoverSize);
  } else {
    m_HoverSize = 0;
    m_bHoverMeetsQuota = false;
  }
  m_PointerPos = to;
}

// ---- frame -------------------------------------------------------------------------------

void ZAVDwarvenWell::Update(float dt) {
  // Whether blocks were moving before this frame's update decides which checks run below.
  const bool movedBefore = m_bMoving;
  UpdateBackground(dt);
  if (m_pBackdrop) m_pBackdrop->Update(dt, m_pEditor == nullptr);
  for (const auto& d : m_Decorations) d->Update(dt);
  if (m_bPreviewShowing) m_PreviewSprite.Update(dt);
  if (m_bPulseActive) {
    m_PulseTime += dt;
    if (m_PulseTime > kPulseTime) m_bPulseActive = false;
  }
  well::GameWell::Update(dt);
  UpdateEditor(dt);
  if (m_IdleTimer > 0.0f) m_IdleTimer -= dt;
  if (m_pParticles) m_pParticles->Update(dt);
  // Walks backwards so that erasing an entry does not skip the next one.
  for (size_t i = m_Shatters.size(); i-- > 0;) {
    m_Shatters[i]->Update(dt);
    // A shatter is removed once it has no live pieces, or if it never exploded.
    if (!m_Shatters[i]->IsExploded() || m_Shatters[i]->GetLiveCount() <= 0)
      m_Shatters.erase(m_Shatters.begin() + std::ptrdiff_t(i));
  }
  if (m_pEditor || !m_bLevelReady) return;
  if (!movedBefore) {
    // The move check runs only while blocks were at rest at the start of the frame, once per
    // settle period, and not within half a second of a click.
    m_SettleCheck.Advance(dt);
    if (m_SettleCheck.m_remaining < 0.0f) {
      Restart(m_SettleCheck);
      if (IsStill() && m_IdleTimer <= 0.0f) CheckMoves();
    }
  }
  // The end counter runs while blocks were moving and play is over. When it expires with the well
  // still, frozen follows AllQuotasMet; with blocks still moving, it restarts.
  if (movedBefore && (AllQuotasMet() || m_Clicks < 1)) {
    m_EndCounter.Advance(dt);
    if (m_EndCounter.m_remaining < 0.0f) {
      if (IsStill()) m_bFrozen = AllQuotasMet();
      else Restart(m_EndCounter);
    }
  }
  // The hover group is re-tagged at the last pointer position every frame, as blocks settle under
  // it.
  FindGroup(m_PointerPos, m_HoverGroup, true);
}

void ZAVDwarvenWell::Render() {
  RenderBackground();
  if (m_pBackdrop) m_pBackdrop->Render();
  RenderDecorations(false, false, true);
  // The tiles and blocks, many quads of a few pictures, go through one batch.
  m_pDrawBatch = m_pBatch.get();
  for (const auto& tile : m_BackgroundTiles) {
    if (!tile->hasTile || !tile->sprite.IsLoaded()) continue;
    tile->sprite.SetPlacement(CellToPosition(tile->column, tile->row), m_CellSize, 0.0f, 0xFFFFFFFFu);
    DrawSprite(tile->sprite);
  }
  for (well::BaseBlock* block : m_Blocks)
    if (block->m_Sprite.IsLoaded()) block->Draw();
  if (m_pBatch) m_pBatch->Flush(math::Vec2(0.0f, 0.0f), false);
  m_pDrawBatch = nullptr;
  RenderDecorations(false, false, false);
  well::BaseWell::Render();
  RenderEffectPreview();
  if (m_pEditor) m_pEditor->Render();
}

void ZAVDwarvenWell::RenderEffectPreview() {
  RebuildGrid();
  const math::Vec2 pointer = input::MouseManager::GetInstance().GetPosition();
  int32_t column = 0, row = 0;
  PositionToCell(pointer, column, row);
  const ZAVDwarvenBlock* block = AsDwarven(GetBlockAtCell(column, row));
  // The default rectangle is the 3x3 around the pointer, which is the bomb's area.
  int32_t c0 = column - 1, r0 = row - 1, c1 = column + 1, r1 = row + 1;
  bool blockers = true;
  switch (block ? block->m_Kind : 0) {
    case ZAVDwarvenBlock::kPaint: blockers = false; break;
    case ZAVDwarvenBlock::kBomb: break;
    // A slicer covers the full row, or for the vertical slicer the full column, through the
    // pointer.
    case ZAVDwarvenBlock::kHSlicer: c0 = 0; c1 = m_Columns - 1; r0 = r1 = row; break;
    case ZAVDwarvenBlock::kVSlicer: r0 = 0; r1 = m_Rows - 1; c0 = c1 = column; break;
    default: m_bPreviewShowing = false; return;
  }
  if (!m_PreviewSprite.IsLoaded()) return;
  std::vector<well::BaseBlock*> blocks;
  GetBlocksInRect(c0, r0, c1, r1, blocks);
  for (well::BaseBlock* b : blocks) {
    const ZAVDwarvenBlock* db = AsDwarven(b);
    // Walls are never highlighted, and paint skips blockers.
    if (!db || db->IsWall() || (!blockers && db->m_Kind == ZAVDwarvenBlock::kBlocker)) continue;
    m_PreviewSprite.SetPlacement(b->GetPosition(), b->GetSpriteSize(), 0.0f, 0xFFFFFFFFu);
    m_PreviewSprite.Render();
  }
  m_bPreviewShowing = true;
}

void ZAVDwarvenWell::RenderEffects() {
  if (m_pParticles) m_pParticles->Render(math::Vec2(0.0f, 0.0f), 1.0f, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f));
  for (const auto& shatter : m_Shatters) shatter->Render(math::Vec2(0.0f, 0.0f), 1.0f);
  if (m_pEditor || !m_bPointerOverWell || !m_bPulseActive) return;
  // Alpha fades from ceil(1.5 × 170) = 255 at the start to 0 at the end; at 1.0 s it is 85.
  const uint32_t alpha = uint32_t(uint8_t(std::ceil((kPulseTime - m_PulseTime) * 170.0f)));
  // The alpha goes in the top byte above red 0xFF0000.
  const uint32_t colour = (alpha << 24) + 0xFF0000u;
  // The scale grows from 1 to 2.5 times m_PulseScale over the pulse.
  const float scale = (m_PulseTime + 1.0f) * m_PulseScale;
  math::Vec2 size;
  m_ClickNumber.Measure(m_Clicks, size, false);
  // Centred horizontally on the position, with y growing by 0.1 per second of the pulse.
  const math::Vec2 at(m_ClickNumberPos.x - size.x * scale * 0.5f, m_ClickNumberPos.y + 0.1f * m_PulseTime);
  m_ClickNumber.Draw(m_Clicks, at, scale, false, colour);
}
