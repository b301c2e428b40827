/*
 * Board editing through one brush at a time, driven by the editor's mouse and key handlers. The
 * tile brush keeps a red preview tile from the game's factory and moves it to the cell under the
 * pointer on every Render. Apply commits that tile at full tint and makes a fresh preview. The
 * decoration brush keeps its decoration on the board and moves it with the pointer. The transient
 * brush takes two clicks, a start point and an end point, and then adds a drifting backdrop item.
 * Before each board query, the editor calls Lift to take the brush's own object off the board and
 * PutBack to return it, so picking and deleting never find it.
 */
#include "scene/table_editor.h"

#include <algorithm>

#include "foundation/keyboard_manager.h"
#include "foundation/mouse_manager.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "scene/table_base.h"
#include "ui/ui_manager.h"

namespace tabletop {

namespace {
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kKeyH = 72;
// Highest layer that the decoration and transient brushes can reach with the wheel.
constexpr int32_t kMaxDecoLayer = 100;
}  // namespace

TableBase* TableBrush::GetTable() const { return m_pEditor->GetTable(); }

// ---- tile brush --------------------------------------------------------------------------

TableTileBrush::TableTileBrush(TableEditor* editor, const std::string& name, int32_t value)
    : TableBrush(editor, name), m_Value(value) {
  // A null result from the factory leaves the brush inert, since Render, Lift and Apply each test
  // m_pTile first.
  m_pTile = GetTable()->CreateTile(name, value);
}

TableTileBrush::~TableTileBrush() {
  // The tile is taken off its layer before it is deleted, so no cell is left pointing at freed
  // memory.
  if (!m_pTile) return;
  GetTable()->RemoveTile(m_pTile);
  delete m_pTile;
}

bool TableTileBrush::PlaceUnderPointer() {
  TableBase* t = GetTable();
  int32_t column, row;
  // PositionToCell works in board coordinates, so the scroll is added to the pointer.
  t->PositionToCell(m_Pos + t->m_Scroll, column, row);
  return t->AddTile(m_pTile, m_Layer, column, row);
}

void TableTileBrush::Render() {
  if (!m_pTile) return;
  // Taking the tile off and placing it again each frame makes the preview follow the pointer; if
  // placing fails, the tile stays off the board, still held by the brush.
  GetTable()->RemoveTile(m_pTile);
  m_pTile->m_Tint = 0xFFFF0000u;
  PlaceUnderPointer();
}

void TableTileBrush::Lift() {
  if (m_pTile) GetTable()->RemoveTile(m_pTile);
}

void TableTileBrush::Apply() {
  if (!m_pTile) return;
  GetTable()->RemoveTile(m_pTile);
  m_pTile->m_Tint = 0xFFFFFFFFu;
  // If the board refuses the cell, the tile is deleted; if it is accepted, it stays on the board
  // and the brush stops referring to it.
  if (!PlaceUnderPointer()) delete m_pTile;
  // A new preview tile is made in both cases; the red tint comes back on the next Render.
  m_pTile = GetTable()->CreateTile(m_Name, m_Value);
}

void TableTileBrush::ChangeLayer(int32_t step) {
  // The upper bound is the layer count, one past the last index, which AddTile takes as a request
  // for a new top layer; with 3 layers the brush can reach 0 to 3.
  m_Layer = std::clamp(m_Layer + step, 0, GetTable()->GetLayerCount());
}

// ---- decoration brush --------------------------------------------------------------------

TableDecoBrush::TableDecoBrush(TableEditor* editor, const std::string& picture) : TableBrush(editor, picture) {
  m_Layer = 5;
  // The new decoration goes on the board at once, so it is drawn while it follows the pointer.
  m_pDeco = NewDeco();
}

TableDecoBrush::~TableDecoBrush() {
  // A lifted decoration is held only by the brush; one still on the board is taken off first, so
  // the board keeps no pointer to it.
  if (!m_bLifted) GetTable()->RemoveDeco(m_pDeco);
  delete m_pDeco;
}

TableDeco* TableDecoBrush::NewDeco() {
  auto* deco = new TableDeco();
  deco->SetImage(m_Name);
  deco->m_Layer = m_Layer;
  GetTable()->AddDeco(deco);
  return deco;
}

// Subtracting half the picture's size centres it on the pointer.
void TableDecoBrush::Render() { m_pDeco->m_Pos = m_Pos - m_pDeco->m_Sprite.m_Size * 0.5f; }

void TableDecoBrush::Apply() {
  if (m_bLifted) PutBack();
  // The decoration just placed is left with the board, and a new one with the same picture and
  // layer becomes the brush's.
  m_pDeco = NewDeco();
}

void TableDecoBrush::Rotate(int32_t step) {
  int32_t o = m_pDeco->m_Sprite.m_Orientation + step;
  // Wraps around: 3 plus 1 gives 0, and 0 minus 1 gives 3.
  if (o < 0) o = 3;
  if (o > 3) o = 0;
  m_pDeco->m_Sprite.m_Orientation = o;
}

void TableDecoBrush::ChangeLayer(int32_t step) {
  m_Layer = std::clamp(m_Layer + step, 0, kMaxDecoLayer);
  const bool onBoard = !m_bLifted;
  // AddDeco keeps the list sorted by layer, so an on-board decoration is taken out and added again
  // around the change; a lifted one only gets its new layer.
  if (onBoard) GetTable()->RemoveDeco(m_pDeco);
  m_pDeco->m_Layer = m_Layer;
  if (onBoard) GetTable()->AddDeco(m_pDeco);
}

void TableDecoBrush::Lift() {
  if (m_bLifted) return;
  GetTable()->RemoveDeco(m_pDeco);
  m_bLifted = true;
}

void TableDecoBrush::PutBack() {
  if (!m_bLifted) return;
  GetTable()->AddDeco(m_pDeco);
  m_bLifted = false;
}

// ---- transient brush ---------------------------------------------------------------------

TableTransientBrush::TableTransientBrush(TableEditor* editor, const std::string& picture)
    : TableBrush(editor, picture) {
  m_Layer = 5;
  m_Sprite.Create(picture, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
}

void TableTransientBrush::SetPosition(const math::Vec2& position) {
  const math::Vec2 half = m_Sprite.m_Size * 0.5f;
  m_Pos = position - half;
  // Once the start is fixed, a move shorter than 0.00125 snaps back to the start. With Shift held,
  // the first such move locks an axis. For d = (0.3, 0.1), |y| < |x| gives lock 2, which keeps y
  // at the start's. Releasing Shift clears the lock.
  if (m_bStarted) {
    const math::Vec2 d = m_Pos - m_Start;
    if (d.Magnitude() < 0.00125f) {
      m_Pos = m_Start;
    } else if (input::IsShiftDown()) {
      if (m_AxisLock == 0) m_AxisLock = std::fabs(d.y) < std::fabs(d.x) ? 2 : 1;
    } else {
      m_AxisLock = 0;
    }
    if (m_AxisLock == 1) m_Pos.x = m_Start.x;
    else if (m_AxisLock == 2) m_Pos.y = m_Start.y;
  }
  // While a start is set, the marker stays at the start point, and the line drawn in Render shows
  // the current end.
  if (m_Sprite.IsLoaded())
    m_Sprite.SetPlacement(m_bStarted ? m_Start : m_Pos, m_Sprite.m_Size, 0.0f, 0xFFFFFFFFu);
}

void TableTransientBrush::Apply() {
  // The first click only records the start point.
  if (!m_bStarted) {
    m_Start = m_Pos;
    m_bStarted = true;
    return;
  }
  // The second click adds the item at the start, with the offset to the end point, then resets for
  // the next pair.
  GetTable()->AddTransient(m_Name, m_Start, m_Pos - m_Start, m_Layer);
  m_bStarted = false;
  m_AxisLock = 0;
}

void TableTransientBrush::ChangeLayer(int32_t step) { m_Layer = std::clamp(m_Layer + step, 0, kMaxDecoLayer); }

void TableTransientBrush::Render() {
  if (m_Sprite.IsLoaded()) m_Sprite.Render();
  if (!m_bStarted) return;
  const math::Vec2 half = m_Sprite.m_Size * 0.5f;
  if (Graphics* g = Graphics::GetInstance()) {
    ScreenVertex v[6];
    // A yellow line runs between the centres of the start and end sprites, drawn untextured.
    const int32_t n = BuildLineQuad(m_Start + half, m_Pos + half, 0.000625f, 0xFFFFFF00u, v);
    g->BindTexture(0, nullptr);
    g->DrawVertices(v, n, Graphics::TriangleList);
  }
  const math::Vec2 mid = (m_Start + m_Pos) * 0.5f + half;
  // The line's length is printed at its midpoint.
  FontManager::GetInstance().Print(mid, "%f", (m_Pos - m_Start).Magnitude());
}

// ---- editor ------------------------------------------------------------------------------

TableEditor::TableEditor(TableBase* table) : m_pTable(table) {}

TableEditor::~TableEditor() {
  // The brush goes first, while its m_pEditor can still reach the board, so its preview object
  // comes off the board.
  m_pBrush.reset();
  // A board is never left pointing at a closed editor.
  if (m_pTable && m_pTable->GetEditor() == this) m_pTable->SetEditor(nullptr);
}

void TableEditor::SetBrush(std::unique_ptr<TableBrush> brush) {
  m_pBrush.reset();
  m_pBrush = std::move(brush);
}

void TableEditor::SetTileBrush(const std::string& name, int32_t value) {
  // Only the tile brush repeats while the button is held; see OnMouseHeld.
  m_bPainting = true;
  // Dropping the old brush before building the new one takes its object off the board before the
  // new brush's constructor puts its own on.
  SetBrush(nullptr);
  SetBrush(std::make_unique<TableTileBrush>(this, name, value));
}

void TableEditor::SetDecoBrush(const std::string& picture) {
  m_bPainting = false;
  SetBrush(nullptr);
  SetBrush(std::make_unique<TableDecoBrush>(this, picture));
}

void TableEditor::SetTransientBrush(const std::string& picture) {
  m_bPainting = false;
  SetBrush(nullptr);
  SetBrush(std::make_unique<TableTransientBrush>(this, picture));
}

void TableEditor::Update(float) {
  if (!m_pBrush) return;
  FontManager& fonts = FontManager::GetInstance();
  fonts.Print(math::Vec2(0.01f, 0.01f), "Layer : %i", m_pBrush->m_Layer);
  // The brush's own tile or decoration is lifted so that the "Top" readout shows what lies beneath
  // it; the readout shows 0 where there is none.
  m_pBrush->Lift();
  const TableTile* top = m_pTable->PickTile(m_pBrush->m_Pos);
  fonts.Print(math::Vec2(0.01f, 0.02f), "Top : %i", top ? top->GetLayerIndex() : 0);
  m_pBrush->PutBack();
}

void TableEditor::Render() {
  if (m_pBrush) m_pBrush->Render();
  if (m_bShowHelp) FontManager::GetInstance().Print(math::Vec2(0.0f, 0.5f), "%s", m_HelpText.c_str());
}

void TableEditor::OnMouseButton(int32_t button, const math::Vec2& position) {
  // Clicks over a UI panel are left to the panel.
  if (!m_pBrush || ui::GetUIMan().IsPointOverPanel(position)) return;
  m_pBrush->SetPosition(position);
  if (button == 0) {
    m_pBrush->Apply();
    return;
  }
  if (button != 1) return;
  // Right-click deletes one thing per click: a decoration first, else a tile, else a backdrop
  // item. The brush is lifted so that its own object is neither found nor deleted.
  const math::Vec2 p = position + m_pTable->m_Scroll;
  m_pBrush->Lift();
  if (TableDeco* deco = m_pTable->FindDecoAt(p)) {
    m_pTable->RemoveDeco(deco);
    delete deco;
  } else if (TableTile* tile = m_pTable->PickTile(p)) {
    m_pTable->RemoveTile(tile);
    delete tile;
  } else if (backdrop::TransientItem* item = m_pTable->PickTransient(p)) {
    m_pTable->RemoveTransient(item, true);
  }
  m_pBrush->PutBack();
}

void TableEditor::OnMouseHeld(int32_t button, const math::Vec2& position) {
  // Holding the left button keeps painting tiles.
  if (m_bPainting && button == 0) OnMouseButton(0, position);
}

void TableEditor::OnMouseMove(const math::Vec2&, const math::Vec2& to) {
  if (m_pBrush) m_pBrush->SetPosition(to);
  // Moving with the right button down keeps deleting along the path.
  if (input::MouseManager::GetInstance().IsButtonDown(input::MOUSE_RIGHT)) OnMouseButton(1, to);
}

void TableEditor::OnMouseWheel(int32_t step, const math::Vec2&) {
  // Only the sign counts: a step of 3 still moves one layer, and a step of zero moves down.
  if (m_pBrush) m_pBrush->ChangeLayer(step > 0 ? 1 : -1);
}

void TableEditor::OnKey(int32_t key) {
  switch (key) {
    case kKeySpace:
      // Space drops the brush, taking its preview object off the board.
      SetBrush(nullptr);
      break;
    case kKeyUp:
      // For the tile brush, Rotate changes the layer.
      if (m_pBrush) m_pBrush->Rotate(1);
      break;
    case kKeyDown:
      if (m_pBrush) m_pBrush->Rotate(-1);
      break;
    case kKeyH:
      m_bShowHelp = !m_bShowHelp;
      break;
    default:
      break;
  }
}

}  // namespace tabletop
