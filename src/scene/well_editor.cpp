/*
 * EditableWell owns an optional WellEditor and passes mouse and key input to it only while it is
 * open. When developer tools are allowed, one key opens or closes it. The editor holds at most one
 * brush: a BlockBrush keeps a block outside the well that follows the cursor, while a DecalBrush
 * keeps its decoration inside the well's own list. Left clicks place the brush, or copy what lies
 * under the cursor into a new brush; right clicks delete it, and in paint mode a held button
 * repeats this once for each new cell. Keys choose modes, layers and files, and Render draws the
 * brush and the text overlays.
 */
#include "scene/well_editor.h"

#include <algorithm>

#include "foundation/game_application.h"
#include "foundation/game_script.h"
#include "foundation/keyboard_manager.h"
#include "foundation/mouse_manager.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "scene/base_well.h"

namespace well {

// Shown as the title unless m_HelpOverride is set.
const std::string kWellEditorHelp =
    "F7  - Load\nF8  - Save\nF9  - Exit\nB   - Background\nD   - Decorations\nK   - Blocks\nX   - Clear Brush\n"
    ".,  - Layer Up/Down\n/   - Toggle Brush Mode";

namespace {

enum EditorKeys : int32_t {
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyPaintMode = 47,
  kKeyB = 66,
  kKeyD = 68,
  kKeyK = 75,
  kKeyX = 88,
  kKeyF7 = 118,
  kKeyF8 = 119,
  kKeyF9 = 120,
  kKeyComma = 188,
  kKeyPeriod = 190,
};

// Developer tools act only for a profile named with the cheat word.
bool ToolsAllowed() { return !g_pGameApp || g_pGameApp->IsCheating(); }

float DefaultLineHeight() {
  Font* font = FontManager::GetInstance().GetDefaultFont();
  // With no default font the height is 0, and the message lines would then print on top of one
  // another.
  return font ? font->GetLineHeight() : 0.0f;
}

}  // namespace

// ---- editable well -----------------------------------------------------------------------

EditableWell::EditableWell() = default;

EditableWell::~EditableWell() {
  // The well's parts are gone by now: brushes must not reach back into it.
  if (m_pEditor) m_pEditor->m_pWell = nullptr;
  // Because the back pointer is already null, brush destructors see no owner, so a DecalBrush does
  // not try to remove its decoration from a well that is going away.
  m_pEditor.reset();
  m_Background.Release();
}

bool EditableWell::SetBackgroundImage(const std::string& name) {
  // An empty name fails and leaves the current background untouched.
  if (name.empty()) return false;
  return m_Background.Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
}

void EditableWell::OnMouseHeld(const input::MouseButtonState& button, const math::Vec2& pos) {
  // Mouse events are dropped while the editor is closed.
  if (m_pEditor) m_pEditor->OnMouseHeld(button.button, pos);
}

void EditableWell::OnMouseUp(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (m_pEditor) m_pEditor->OnMouseUp(button.button, pos);
}

void EditableWell::OnMouseWheel(int32_t notches, const math::Vec2& pos) {
  if (m_pEditor) m_pEditor->OnMouseWheel(notches, pos);
}

void EditableWell::OnMouseDown(const input::MouseButtonState& button, const math::Vec2& pos) {
  if (m_pEditor) m_pEditor->OnMouseDown(button.button, pos);
}

void EditableWell::OnMouseMove(const math::Vec2& from, const math::Vec2& to) {
  if (m_pEditor) m_pEditor->OnMouseMove(from, to);
}

void EditableWell::OnKey(const input::KeyState& key) {
  if (key.key == kKeyEditor) {
    // The toggle key is used up even when tools are not allowed, so it never reaches an open
    // editor.
    if (ToolsAllowed()) SetEditorOpen(!m_pEditor);
    return;
  }
  if (m_pEditor) m_pEditor->OnKey(key.key);
}

void EditableWell::UpdateBackground(float dt) {
  if (m_Background.IsLoaded()) m_Background.Update(dt);
}

void EditableWell::UpdateEditor(float dt) {
  if (m_pEditor) m_pEditor->Update(dt);
}

void EditableWell::RenderBackground() {
  if (m_Background.IsLoaded()) m_Background.Render();
}

// ---- brushes -----------------------------------------------------------------------------

WellBrush::WellBrush(WellEditor* editor, const std::string& name) : m_pEditor(editor), m_ObjectName(name) {}

// Null once the owning well is being destroyed; Well() and the brushes check for this.
EditableWell* WellBrush::Owner() const { return m_pEditor->m_pWell; }

BaseWell* WellBrush::Well() const { return Owner() ? Owner()->GetWell() : nullptr; }

BlockBrush::BlockBrush(WellEditor* editor, const std::string& type) : WellBrush(editor, type) {
  // CreateBlock may give nothing, which leaves the brush empty; every method checks m_pBlock.
  if (Owner()) m_pBlock = Owner()->CreateBlock(type);
}

BlockBrush::~BlockBrush() { Drop(); }

void BlockBrush::Drop() {
  // The brush owns the held block until Apply hands it to the well.
  delete m_pBlock;
  m_pBlock = nullptr;
}

void BlockBrush::Update(float dt) {
  if (m_pBlock) m_pBlock->Update(dt);
}

void BlockBrush::Render() {
  if (m_pBlock) m_pBlock->Draw();
}

void BlockBrush::SetPosition(const math::Vec2& pos) {
  BaseWell* well = Well();
  if (!m_pBlock || !well) return;
  math::Vec2 p = pos;
  int32_t column = 0, row = 0, width = 1, height = 1;
  m_pBlock->GetSize(width, height);
  well->PositionToCell(pos, column, row);
  const math::Vec2 cell = well->GetCellSize();
  // Keep the whole block inside the grid.
  if (column + width > well->GetColumns()) p.x -= static_cast<float>(column + width - well->GetColumns()) * cell.x;
  if (row + height > well->GetRows()) p.y -= static_cast<float>(row + height - well->GetRows()) * cell.y;
  // Stepping back half a cell puts the cursor at the centre of the block's first cell; Apply adds
  // the half cell back to find that cell.
  m_Pos = p - cell * 0.5f;
  m_pBlock->SetPositionFree(m_Pos);
}

void BlockBrush::Apply() {
  BaseWell* well = Well();
  if (!m_pBlock || !well) return;
  int32_t column = 0, row = 0, width = 1, height = 1;
  well->PositionToCell(m_Pos + well->GetCellSize() * 0.5f, column, row);
  m_pBlock->GetSize(width, height);
  std::vector<BaseBlock*> covered;
  well->GetBlocksInRect(column, row, column + width - 1, row + height - 1, covered);
  // Blocks overlapping the target rectangle are removed first, so the placed block shares no cell
  // with them.
  for (BaseBlock* block : covered) well->RemoveBlock(block, true);
  BaseBlock* placed = m_pBlock;
  // Cleared before placing, because the well now holds the block.
  m_pBlock = nullptr;
  well->PlaceBlock(placed, column, row);
  // A fresh block of the same type becomes the next brush block, at the last brush position.
  m_pBlock = Owner()->CreateBlock(m_ObjectName);
  if (m_pBlock) m_pBlock->SetPositionFree(m_Pos);
}

DecalBrush::DecalBrush(WellEditor* editor, const std::string& picture) : WellBrush(editor, picture) {
  if (!Owner()) return;
  // The decoration goes into the well at once; Held() then expects to find it in the well's
  // decoration list.
  m_pDecoration = Owner()->CreateDecoration(picture);
  if (m_pDecoration) {
    m_pDecoration->m_Layer = std::max(editor->m_Layer, 0);
    m_pDecoration->m_Rotation = 0;
  }
}

DecalBrush::~DecalBrush() { RemoveHeld(); }

BaseDecoration* DecalBrush::Held() {
  BaseWell* well = Well();
  // A linear search on every call, which spots a decoration the well has already deleted.
  if (m_pDecoration && well)
    for (const auto& d : well->GetDecorations())
      if (d.get() == m_pDecoration) return m_pDecoration;
  // Gone with the well, or cleared from it behind the brush's back.
  m_pDecoration = nullptr;
  return nullptr;
}

void DecalBrush::RemoveHeld() {
  // Removal happens only while the decoration is still in the well.
  if (Held()) Owner()->RemoveDecoration(m_pDecoration);
  m_pDecoration = nullptr;
}

void DecalBrush::MakeHeld() {
  if (!Owner()) return;
  m_pDecoration = Owner()->CreateDecoration(m_ObjectName);
  if (!m_pDecoration) return;
  // The new decoration takes the brush's last position and rotation.
  m_pDecoration->SetPosition(m_Pos);
  m_pDecoration->m_Rotation = m_Rotation;
  m_pDecoration->m_Sprite.m_Orientation = m_Rotation;
  m_pDecoration->m_Layer = std::max(m_pEditor->m_Layer, 0);
}

void DecalBrush::SetPosition(const math::Vec2& pos) {
  if (!Held()) return;
  m_Pos = pos - m_pDecoration->GetSize() * 0.5f;
  m_pDecoration->SetPosition(m_Pos);
}

void DecalBrush::Apply() {
  if (!Held()) return;
  m_pDecoration->SetPosition(m_Pos);
  m_pDecoration->m_Rotation = m_Rotation;
  m_pDecoration->m_Sprite.m_Orientation = m_Rotation;
  // Apply leaves the current decoration fixed in the well and creates another one to follow the
  // cursor.
  MakeHeld();
}

void DecalBrush::Turn(int32_t step) {
  // Zero or negative steps turn back by one, so 0 becomes 3; positive steps turn forward by one,
  // so 3 wraps to 0. The size of the step is ignored.
  m_Rotation = step <= 0 ? (m_Rotation + 3) % 4 : (m_Rotation + 1) % 4;
  if (!Held()) return;
  m_pDecoration->m_Rotation = m_Rotation;
  m_pDecoration->m_Sprite.m_Orientation = m_Rotation;
}

void DecalBrush::SetLayer(int32_t layer) {
  // Negative layers are clamped to 0.
  if (Held()) m_pDecoration->m_Layer = std::max(layer, 0);
}

void DecalBrush::Grab() {
  // Recreates the held decoration after it has left the well, such as after a right-click delete.
  if (!Held()) MakeHeld();
}

// ---- editor ------------------------------------------------------------------------------

WellEditor::WellEditor(EditableWell* well) : m_pWell(well) {}

WellEditor::~WellEditor() { m_pBrush.reset(); }

void WellEditor::DropBrush() { m_pBrush.reset(); }

void WellEditor::SetBrush(std::unique_ptr<WellBrush> brush) {
  // The old brush is destroyed before the new one is stored, so a DecalBrush removes its held
  // decoration first.
  m_pBrush.reset();
  m_pBrush = std::move(brush);
}

bool WellEditor::SaveLevelTo(const std::string& title, const std::string& folder, bool ask) {
  BaseWell* well = m_pWell ? m_pWell->GetWell() : nullptr;
  if (!well) return false;
  std::string file = m_pWell->GetFileName();
  // A file dialog opens when asked for or when the well has no file yet.
  if (ask || file.empty()) file = GameScript().GetSaveFileEx("lua", title, folder, "");
  // Names of three characters or fewer, including an empty one, are refused.
  if (file.size() <= 3) return false;
  return well->Save(file);
}

bool WellEditor::LoadLevelFrom(const std::string& title, const std::string& folder) {
  BaseWell* well = m_pWell ? m_pWell->GetWell() : nullptr;
  if (!well) return false;
  const std::string file = GameScript().GetOpenFileEx("lua", title, folder, "");
  if (file.size() <= 3) return false;
  // The well is cleared only once a usable name is given, so a refused dialog keeps the current
  // level.
  well->Clear();
  return well->Load(file, 0);
}

void WellEditor::AddMessage(const std::string& text) {
  // Overwrites the oldest message in a ring of kMessageCount slots.
  m_Messages[static_cast<size_t>(m_NextMessage)] = text;
  m_NextMessage = (m_NextMessage + 1) % kMessageCount;
}

std::array<std::string, WellEditor::kMessageCount - 1> WellEditor::GetShownMessages() const {
  std::array<std::string, kMessageCount - 1> shown;
  // The slot at m_NextMessage holds the oldest message and is skipped; the rest run oldest first
  // and end with the newest. For example, with four slots and the next index at 1, the order is
  // slots 2, 3, 0.
  for (int32_t i = 1; i < kMessageCount; ++i)
    shown[static_cast<size_t>(i - 1)] = m_Messages[static_cast<size_t>((m_NextMessage + i) % kMessageCount)];
  return shown;
}

bool WellEditor::UpdateLastCell(int32_t column, int32_t row) {
  // A value of -1 means no previous cell, so the first call after a reset always reports a change.
  if (m_LastColumn >= 0 && m_LastRow >= 0 && column == m_LastColumn && row == m_LastRow) return false;
  m_LastColumn = column;
  m_LastRow = row;
  return true;
}

void WellEditor::Update(float dt) {
  // An inactive brush is neither updated nor drawn.
  if (m_pBrush && m_pBrush->m_bActive) m_pBrush->Update(dt);
}

bool WellEditor::DeleteUnder(const math::Vec2& pos) {
  BaseWell* well = m_pWell ? m_pWell->GetWell() : nullptr;
  if (!well) return false;
  // A block wins over a decoration at the same point; if there is neither, the hook is tried again
  // with mode 1.
  if (BaseBlock* block = well->GetBlockAt(pos)) {
    well->RemoveBlock(block, true);
    return true;
  }
  if (BaseDecoration* decoration = m_pWell->FindDecorationAt(pos)) {
    m_pWell->RemoveDecoration(decoration);
    return true;
  }
  OnRightClickHook(pos, 1);
  return false;
}

void WellEditor::OnMouseDown(int32_t button, const math::Vec2& pos) {
  BaseWell* well = m_pWell ? m_pWell->GetWell() : nullptr;
  if (!well) return;
  // The brush moves to the click first, so Apply places it under the cursor.
  if (m_pBrush) m_pBrush->SetPosition(pos);
  // Forgets the last cell so the click acts even on the cell where the previous drag ended.
  m_LastColumn = m_LastRow = -1;
  int32_t column = 0, row = 0;
  well->PositionToCell(pos, column, row);
  if (button == input::MOUSE_RIGHT) {
    // The brush's Delete comes before the lookup and its Grab after it; for a DecalBrush, Grab
    // recreates the held decoration if it is no longer in the well.
    if (m_pBrush) m_pBrush->Delete();
    if (!OnRightClickHook(pos, 0)) {
      // Checked before deleting, because DeleteUnder only reports success and not what it removed.
      const bool wasBlock = well->GetBlockAt(pos) != nullptr;
      const bool wasDecoration = !wasBlock && m_pWell->FindDecorationAt(pos) != nullptr;
      DeleteUnder(pos);
      if (wasBlock) AddMessage("Delete block");
      else if (wasDecoration) AddMessage("Delete decal");
      if (m_pBrush) m_pBrush->Grab();
    }
  } else if (button == input::MOUSE_LEFT) {
    if (m_pBrush) {
      AddMessage("Place brush");
      // Apply places a copy, then SetPosition brings the brush's next object under the cursor.
      m_pBrush->Apply();
      m_pBrush->SetPosition(pos);
    } else if (!OnLeftClickHook(pos, 0)) {
      if (BaseBlock* block = well->GetBlockAt(pos)) {
        SetBrush(std::make_unique<BlockBrush>(this, block->GetTypeName()));
        m_EditMode = 3;
        AddMessage("Copy block");
      } else if (BaseDecoration* decoration = m_pWell->FindDecorationAt(pos)) {
        SetBrush(std::make_unique<DecalBrush>(this, decoration->m_ImageName));
        m_EditMode = 2;
        AddMessage("Copy brush");
      } else if (!OnLeftClickHook(pos, 1)) {
        // Nothing was copied and the hook declined, so the method returns without recording the
        // cell.
        return;
      }
      if (m_pBrush) m_pBrush->SetPosition(pos);
      OnCopied();
    }
  } else {
    return;
  }
  // Recording the cell stops a held drag that follows from acting again on the same cell.
  UpdateLastCell(column, row);
}

void WellEditor::OnMouseHeld(int32_t button, const math::Vec2& pos) {
  BaseWell* well = m_pWell ? m_pWell->GetWell() : nullptr;
  if (!well) return;
  if (m_pBrush) m_pBrush->SetPosition(pos);
  // Outside paint mode, holding a button only drags the brush.
  if (!m_bPaintMode) return;
  int32_t column = 0, row = 0;
  well->PositionToCell(pos, column, row);
  if (button == input::MOUSE_LEFT) {
    // Acts once for each cell the cursor enters, not once per frame.
    if (m_pBrush && UpdateLastCell(column, row)) {
      m_pBrush->Apply();
      m_pBrush->SetPosition(pos);
    }
  } else if (button == input::MOUSE_RIGHT && UpdateLastCell(column, row)) {
    if (m_pBrush) m_pBrush->Delete();
    if (!OnRightClickHook(pos, 0)) DeleteUnder(pos);
    if (m_pBrush) m_pBrush->Grab();
  }
}

void WellEditor::OnMouseUp(int32_t, const math::Vec2& pos) {
  if (m_pBrush) m_pBrush->SetPosition(pos);
  // The next press or drag starts fresh.
  m_LastColumn = m_LastRow = -1;
}

void WellEditor::OnMouseMove(const math::Vec2&, const math::Vec2& to) {
  if (m_pBrush) m_pBrush->SetPosition(to);
}

void WellEditor::OnMouseWheel(int32_t notches, const math::Vec2& pos) {
  if (!m_pBrush) return;
  m_pBrush->SetPosition(pos);
  // Turn gets the signed notch count; DecalBrush uses only its sign.
  m_pBrush->Turn(notches);
}

void WellEditor::OnKey(int32_t key) {
  const bool control = input::IsControlDown();
  switch (key) {
    case kKeyPageUp:
      // The page keys act only with Control held.
      if (!control) return;
      AddMessage("Load Prev level");
      LoadAdjacentLevel(false);
      break;
    case kKeyPageDown:
      if (!control) return;
      AddMessage("Load Next level");
      LoadAdjacentLevel(true);
      break;
    case kKeyPaintMode:
      m_bPaintMode = !m_bPaintMode;
      // Switching modes forgets the last cell, so the next paint acts at once.
      m_LastColumn = m_LastRow = -1;
      break;
    case kKeyB:
      AddMessage("Edit background");
      EditBackground();
      break;
    case kKeyD:
      AddMessage("Edit decals");
      EditDecals();
      break;
    case kKeyK:
      AddMessage("Edit blocks");
      EditBlocks();
      break;
    case kKeyX:
      // Control-X clears everything; plain X drops only the brush, and logs nothing when there is
      // none.
      if (control) {
        AddMessage("Clear all");
        ClearAll();
      } else if (m_pBrush) {
        AddMessage("Clear brush");
        DropBrush();
      }
      break;
    case kKeyF7:
      AddMessage("Load level");
      LoadLevel();
      break;
    case kKeyF8:
      AddMessage("Save level");
      SaveLevel(control);
      break;
    case kKeyF9:
      AddMessage("Exit Editor");
      ExitEditor();
      break;
    case kKeyComma:
      // The comma key stops at layer 0; the period key has no upper limit.
      if (m_Layer > 0) --m_Layer;
      if (m_pBrush) m_pBrush->SetLayer(m_Layer);
      break;
    case kKeyPeriod:
      ++m_Layer;
      if (m_pBrush) m_pBrush->SetLayer(m_Layer);
      break;
    default:
      break;
  }
}

void WellEditor::TakePicked(std::unique_ptr<WellBrush> brush, const std::string& targetType, std::string& stored,
                            const char* addText) {
  SetBrush(std::move(brush));
  // The new brush appears under the current mouse position right away.
  m_pBrush->SetPosition(input::MouseManager::GetInstance().GetPosition());
  m_pBrush->SetLayer(m_Layer);
  // An empty target type keeps the one stored from an earlier pick, and the brush gets the stored
  // type either way. For example, a pick with target "rock" logs "Add decal to type: [rock]".
  if (!targetType.empty()) {
    stored = targetType;
    AddMessage(addText + targetType + "]");
  }
  m_pBrush->m_TargetType = stored;
}

void WellEditor::OnDecalPicked(const std::string& picture, const std::string& targetType) {
  AddMessage("Decal selected");
  TakePicked(std::make_unique<DecalBrush>(this, picture), targetType, m_DecorationType, "Add decal to type: [");
}

void WellEditor::OnBlockPicked(const std::string& type, const std::string& targetType) {
  AddMessage("Block selected");
  TakePicked(std::make_unique<BlockBrush>(this, type), targetType, m_BlockType, "Add block to type: [");
}

void WellEditor::Render() {
  // The brush is drawn first so the text lies over it.
  if (m_pBrush && m_pBrush->m_bActive) m_pBrush->Render();
  DrawTitle();
  DrawMessages();
  DrawFile();
  DrawGuides();
}

void WellEditor::DrawTitle() {
  // An override replaces the built-in help, and any extra text is added on a new line.
  std::string text = m_HelpOverride.empty() ? kWellEditorHelp : m_HelpOverride;
  if (!m_HelpExtra.empty()) text += "\n" + m_HelpExtra;
  FontManager::GetInstance().Print(m_HelpPos, "%s", text.c_str());
}

void WellEditor::DrawMessages() {
  const float h = DefaultLineHeight();
  math::Vec2 pos = m_LogPos;
  for (const std::string& line : GetShownMessages()) {
    // Empty slots print as "." so each line keeps its place.
    FontManager::GetInstance().Print(pos, "%s", line.empty() ? "." : line.c_str());
    pos.y += h;
  }
  FontManager::GetInstance().Print(pos, "> \n[ Brush Layer: %d ] [ Brush Mode: %s ]", m_Layer,
                                   m_bPaintMode ? "paint" : "single");
}

void WellEditor::DrawFile() {
  const float h = DefaultLineHeight();
  const std::string file = m_pWell ? m_pWell->GetFileName() : std::string();
  // Placed one line height from the left and two line heights above 1.0.
  FontManager::GetInstance().Print(math::Vec2(h, 1.0f - 2.0f * h), "CURRENT FILE: %s",
                                   file.empty() ? "none" : file.c_str());
}

void WellEditor::DrawGuides() {
  Graphics* g = Graphics::GetInstance();
  if (!g) return;
  ScreenVertex v[12];
  // Falls back to 768 when the screen height is not known, which keeps the horizontal line's
  // thickness finite.
  const float height = ScreenMetrics.Height > 0 ? static_cast<float>(ScreenMetrics.Height) : 768.0f;
  int32_t n = BuildLineQuad(math::Vec2(0.5f, 0.0f), math::Vec2(0.5f, 1.0f), 0.000625f, 0x7FFFFFFFu, v);
  n += BuildLineQuad(math::Vec2(0.0f, 0.5f), math::Vec2(1.0f, 0.5f), 0.5f / height, 0x7FFFFFFFu, v + n);
  g->BindTexture(0, nullptr);
  // n counts the vertices from both BuildLineQuad calls, so v must hold both quads.
  g->DrawVertices(v, n, Graphics::TriangleList);
}

}  // namespace well
