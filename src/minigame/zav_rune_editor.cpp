// The rune mahjong board editor: opening and closing with the tile-count checks, the key
// bindings, the file commands and the help overlay.
#include "foundation/console.h"
#include "graphics/font_manager.h"
#include "foundation/game_application.h"
#include "foundation/game_script.h"
#include "foundation/keyboard_manager.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "minigame/zav_editor_util.h"
#include "minigame/zav_rune_table.h"
#include "platform/window/system.h"

namespace {

enum Key : int32_t {
  kCtrl = 17,
  kPageUp = 33,
  kPageDown = 34,
  kLeft = 37,
  kUp = 38,
  kRight = 39,
  kDown = 40,
  kB = 66,
  kC = 67,
  kD = 68,
  kX = 88,
  kF1 = 112,
  kF7 = 118,
  kF8 = 119,
  kF9 = 120,
};

void Run(const char* script) { console::Console::GetInstance().Do(script); }

// When the application has no script, the caller's local GameScript is used. The pointer is
// therefore good only while the caller's frame lives.
GameScript* Script(GameScript& own) { return g_pGameApp && g_pGameApp->GetScript() ? g_pGameApp->GetScript() : &own; }

}  // namespace

void ZAVRuneEditor::OnMouseWheel(int32_t step, const math::Vec2& position) {
  // The editor utility gets the wheel first. If it takes the step, the table editor never sees it.
  if (ZAVEditorUtil::GetInstance().OnMouseWheel(step, position)) return;
  TableEditor::OnMouseWheel(step, position);
}

void ZAVRuneEditor::OnKey(int32_t key) {
  if (!m_pBrush) return;
  if (key == kUp) m_pBrush->ChangeLayer(1);
  else if (key == kDown) m_pBrush->ChangeLayer(-1);
}

void ZAVRuneTable::StartRJEditor() {
  // This does nothing while an editor or a shuffle is already running.
  if (m_pEditor || m_pShuffle) return;
  RestoreTileLook(m_pFirst);
  m_pFirst = nullptr;
  auto editor = std::make_unique<ZAVRuneEditor>(this);
  // If SetEditor refuses, the new editor is destroyed at the end of scope. The table takes
  // ownership only after the editor is accepted.
  if (!SetEditor(editor.get())) return;
  m_pOwnedEditor = std::move(editor);
  m_BrushFace = 1;
  m_pEditor->SetTileBrush("card", 1);
}

bool ZAVRuneTable::CheckSavable() {
  if (m_pEditor && m_pEditor->GetBrush()) m_pEditor->GetBrush()->Lift();
  CountTiles();
  // Tiles leave the board in pairs, so a board must have a nonzero, even count. For example, 0
  // tiles or 7 tiles block the save.
  if (m_TileCount < 1) {
    win::ShowMessageBox(nullptr, "No tiles!", "Cannot Save");
    return false;
  }
  if (m_TileCount % 2 != 0) {
    win::ShowMessageBox(nullptr, "Odd number of tiles!", "Cannot Save");
    return false;
  }
  return true;
}

void ZAVRuneTable::ShutdownRJEditor() {
  // If the board cannot be saved, the editor stays open. The message box has already told why.
  if (!m_pEditor || !CheckSavable()) return;
  m_pEditor->SetBrush(nullptr);
  // The editor is detached before its owner frees it, so the table never holds a pointer to a
  // destroyed editor.
  SetEditor(nullptr);
  m_pOwnedEditor.reset();
  DealFaces();
  ClearTray();
  RecountPairs(3);
}

void ZAVRuneTable::SaveBoardCommand(bool quick) {
  if (!CheckSavable()) return;
  // Ctrl+F8 rewrites the current file without a dialog. If no file has been loaded or saved yet,
  // it does nothing.
  if (quick) {
    if (!m_FileName.empty()) Save(m_FileName);
    return;
  }
  GameScript own;
  const std::string path = Script(own)->GetSaveFileEx("lua", "Save Well File", "level", "");
  if (!path.empty()) Save(path);
}

void ZAVRuneTable::LoadBoardCommand() {
  GameScript own;
  const std::string path = Script(own)->GetOpenFileEx("lua", "Load Well File", "level", "");
  // A cancelled dialog returns before Clear, so the current board is kept.
  if (path.empty()) return;
  Clear(kAll);
  Load(path, "");
  m_BrushFace = 1;
  if (m_pEditor) m_pEditor->SetTileBrush("card", 1);
}

void ZAVRuneTable::OnKey(int32_t key) {
  TableBase::OnKey(key);
  // While the console is shown, no editor key is handled after the base table's handling.
  if (console::Console::GetInstance().IsShown()) return;
  if (key == kLeft || key == kRight) {
    m_BrushFace += key == kLeft ? -1 : 1;
    // The face wraps in both directions. Right from 24 gives 1, and left from 1 gives 0 and then
    // 24. The face changes even with no editor open.
    if (m_BrushFace > 24) m_BrushFace = 1;
    if (m_BrushFace <= 0) m_BrushFace = 24;
    if (m_pEditor) m_pEditor->SetTileBrush("card", m_BrushFace);
  }
  if (key == kF1) {
    // F1 handling ends here. Closing can fail the tile-count check, and then the editor stays
    // open.
    if (m_pEditor) ShutdownRJEditor();
    else StartRJEditor();
    return;
  }
  if (!m_pEditor) return;
  // Ctrl turns PageUp/PageDown into previous/next level, X into clearing everything, and F8 into a
  // quick save.
  const bool ctrl = input::KeyboardManager::GetInstance().IsKeyDown(kCtrl);
  switch (key) {
    case kPageUp:
      if (ctrl) Run("Runejong_LoadNext(false)");
      break;
    case kPageDown:
      if (ctrl) Run("Runejong_LoadNext(true)");
      break;
    case kB:
      Run("EditRJBackgrounds()");
      break;
    case kC:
      Run("EditRJCards()");
      break;
    case kD:
      Run("EditRJDecals()");
      break;
    case kX:
      if (ctrl) Run("Runejong_ClearAll()");
      break;
    case kF7:
      LoadBoardCommand();
      break;
    case kF8:
      SaveBoardCommand(ctrl);
      break;
    case kF9:
      Run("StopRJEditor()");
      break;
    default:
      break;
  }
}

void ZAVRuneTable::RenderWithEditorOverlay() {
  Render(true);
  if (!m_pEditor) return;
  FontManager& fonts = FontManager::GetInstance();
  fonts.Print(math::Vec2(0.01f, 0.1f), "%s",
              "F1 - Toggle Editor\nF7 - Load\nF8 - Save\nF9 - Exit\nC  - Cards\n\nMouse Wheel - Change Layer"
              "\nUp/Down - Change Layer\nRight Click - Delete Tile");
  const Font* font = fonts.GetDefaultFont();
  const float h = font ? font->GetLineHeight() : 0.0f;
  // The file line sits two line-heights above the bottom edge. Without a default font the height
  // is 0, and the line sits at the very bottom.
  fonts.Print(math::Vec2(0.01f, 1.0f - 2.0f * h), "CURRENT FILE: %s", m_FileName.empty() ? "none" : m_FileName.c_str());
  Graphics* g = Graphics::GetInstance();
  if (!g) return;
  ScreenVertex v[12];
  // BuildLineQuad returns the number of vertices it wrote. The second quad is written after the
  // first, and both fit in the 12 slots.
  int32_t n = BuildLineQuad(math::Vec2(0.5f, 0.0f), math::Vec2(0.5f, 1.0f), 0.000625f, 0x7FFFFFFFu, v);
  n += BuildLineQuad(math::Vec2(0.0f, 0.5f), math::Vec2(1.0f, 0.5f), 0.000833f, 0x7FFFFFFFu, v + n);
  // With no texture bound, the two lines through the screen centre are drawn as flat
  // half-transparent white.
  g->BindTexture(0, nullptr);
  g->DrawVertices(v, n, Graphics::TriangleList);
}
