/*
 * The Tripeaks level editor: keys to toggle it, deal fresh values, load, save, run editing scripts
 * and step through levels, plus an on-screen overlay. ZAVTriTable::OnKey routes every key. F1
 * opens or closes the editor through StartEditor and ShutdownEditor, and every other editor key
 * works only while m_pTriEditor exists. Opening the editor clears the waste piles, and closing it
 * deals the board's values and piles again. The overlay shows the help text, the card count and
 * deck estimate, the current file and two centre guide lines.
 */
#include "foundation/console.h"
#include "foundation/game_script.h"
#include "foundation/keyboard_manager.h"
#include "graphics/font.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "minigame/tripeaks_table.h"
#include "minigame/zav_editor_util.h"

namespace {
enum Key : int32_t {
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyB = 66,
  kKeyC = 67,
  kKeyD = 68,
  kKeyT = 84,
  kKeyX = 88,
  kKeyF1 = 112,
  kKeyF2 = 113,
  kKeyF7 = 118,
  kKeyF8 = 119,
  kKeyF9 = 120,
};

// The single %d pair takes the tile count and the deck estimate count / 24 + 1.
constexpr const char* kHelp =
    "F1 - Toggle Editor\nF2 - Reset Numbers\nF7 - Load\nF8 - Save\nF9 - Exit\nB  - Backgrounds\nC  - Cards\n"
    "D  - Decals\nT  - Transients\n\nCtrl+PgUp - Load prev level\nCtrl+PgDn - Load next level\n\n"
    "# of Cards: %d / %d deck(s)";

void RunLua(const char* text) { console::Console::GetInstance().Do(text); }
}  // namespace

ZAVTriEditor::ZAVTriEditor(ZAVTriTable* table) : TableEditor(table) {}

void ZAVTriEditor::OnMouseWheel(int32_t step, const math::Vec2& position) {
  // The shared editor utility gets the wheel first; the table editor sees it only when the utility
  // returns false.
  if (ZAVEditorUtil::GetInstance().OnMouseWheel(step, position)) return;
  TableEditor::OnMouseWheel(step, position);
}

void ZAVTriTable::StartEditor() {
  // Does nothing while a shuffle animation runs or an editor is already open.
  if (m_pTriEditor || m_pShuffle) return;
  auto editor = std::make_unique<ZAVTriEditor>(this);
  // Only profiles that may use the developer tools get an editor.
  if (!SetEditor(editor.get())) return;
  // Waste piles are not part of an edited layout, so they leave the board while editing.
  RemovePileCards();
  m_pTriEditor = std::move(editor);
  if (m_pBackdrop) m_pBackdrop->ResetPositions();
}

void ZAVTriTable::ShutdownEditor() {
  if (m_pShuffle || !m_pTriEditor) return;
  // The brush is dropped before the editor is detached and destroyed.
  m_pTriEditor->SetBrush(nullptr);
  SetEditor(nullptr);
  m_pTriEditor.reset();
  RemovePileCards();
  // Board values and new pile cards are dealt before free cards are marked for play.
  DealCardValues();
  RefreshFreeCards();
}

void ZAVTriTable::ResetBrush() {
  if (m_pTriEditor) m_pTriEditor->SetTileBrush("card", 0);
}

void ZAVTriTable::OnKey(int32_t key) {
  TableBase::OnKey(key);
  // While the console is shown, keys go no further than the base table.
  if (console::Console::GetInstance().IsShown()) return;
  if (key == kKeyF1) {
    if (!m_pTriEditor) {
      StartEditor();
      ResetBrush();
    } else {
      ShutdownEditor();
    }
  }
  // Every key below works only with the editor open.
  if (!m_pTriEditor) return;
  const bool control = input::IsControlDown();
  switch (key) {
    case kKeyPageUp:
      if (control) RunLua("Tripeaks_LoadNext(false)");
      break;
    case kKeyPageDown:
      if (control) RunLua("Tripeaks_LoadNext(true)");
      break;
    case kKeyB:
      RunLua("EditTPBackgrounds()");
      break;
    case kKeyC:
      RunLua("EditTPCards()");
      break;
    case kKeyD:
      RunLua("EditTPDecals()");
      break;
    case kKeyT:
      RunLua("EditTPTransients()");
      break;
    case kKeyX:
      if (control) RunLua("Tripeaks_ClearAll()");
      break;
    case kKeyF2:
      // The brush's preview card leaves the board before the cards are dealt anew.
      if (tabletop::TableBrush* brush = m_pTriEditor->GetBrush()) brush->Lift();
      DealCardValues();
      break;
    case kKeyF7:
      LoadFromDialog();
      break;
    case kKeyF8:
      SaveFromKey();
      break;
    case kKeyF9:
      RunLua("StopTPEditor()");
      break;
    default:
      break;
  }
}

void ZAVTriTable::LoadFromDialog() {
  const std::string file = GameScript().GetOpenFileEx("lua", "Load Tripeaks Table File", "level", "");
  if (file.empty()) return;
  Clear(kInfo);
  Load(file, kBackground);
  ResetBrush();
}

void ZAVTriTable::SaveFromKey() {
  // Ctrl+F8 saves silently to the current file, and does nothing if none is known. Plain F8 asks
  // for a file name.
  if (input::IsControlDown()) {
    if (!m_FileName.empty()) Save(m_FileName);
  } else {
    const std::string file = GameScript().GetSaveFileEx("lua", "Save Tripeaks Table File", "level", "");
    if (!file.empty()) Save(file);
  }
  ResetBrush();
}

void ZAVTriTable::RenderEditorOverlay() {
  // The brush preview is lifted so that it is not counted as a board tile.
  if (tabletop::TableBrush* brush = m_pTriEditor ? m_pTriEditor->GetBrush() : nullptr) brush->Lift();
  const int32_t n = CountAllTiles();
  FontManager& fonts = FontManager::GetInstance();
  // For example, 30 tiles shows 30 / 2 decks, and 23 tiles shows 23 / 1.
  fonts.Print(math::Vec2(0.01f, 0.1f), kHelp, n, n / 24 + 1);
  Font* font = fonts.GetDefaultFont();
  const float h = font ? font->GetLineHeight() : 0.0f;
  fonts.Print(math::Vec2(h, 1.0f - 2.0f * h), "CURRENT LEVEL: %s", m_FileName.empty() ? "none" : m_FileName.c_str());
  Graphics* g = Graphics::GetInstance();
  if (!g) return;
  ScreenVertex v[12];
  // Both quads share v. The second is written from the count the first one returned.
  int32_t count = BuildLineQuad(math::Vec2(0.5f, 0.0f), math::Vec2(0.5f, 1.0f), 0.000625f, 0x7FFFFFFFu, v);
  count += BuildLineQuad(math::Vec2(0.0f, 0.5f), math::Vec2(1.0f, 0.5f), 0.00083333f, 0x7FFFFFFFu, v + count);
  g->BindTexture(0, nullptr);
  g->DrawVertices(v, count, Graphics::TriangleList);
}
