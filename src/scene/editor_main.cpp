/*
 * Routes raw input to the active brush and panel, runs the editor-wide key commands, snaps the
 * pointer to a grid and keeps numbered autosaves that back undo and redo. Brushes come from
 * registrations looked up by key; SetBrush and DropBrush delete the old brush after telling the
 * panel to forget it. Render stores scroll and zoom, which OnMouseMove and GetMouseScenePosition
 * read later, so they see the values of the last render. Autosave counters live in a static map
 * keyed by history name, shared by every editor with that name for the whole run.
 */
#include "scene/editor_main.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "foundation/frame_timer.h"
#include "foundation/game_application.h"
#include "foundation/game_script.h"
#include "foundation/keyboard_manager.h"
#include "foundation/log.h"
#include "foundation/strman.h"
#include "graphics/font_manager.h"
#include "scene/editor_spriteset.h"
#include "ui/ui_manager.h"

namespace editor {

namespace {

// Windows virtual-key codes, matched against the integers that OnKeyDown and OnKeyHeld receive.
constexpr int32_t kKeyShift = 16;
constexpr int32_t kKeyControl = 17;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyDown = 40;
constexpr int32_t kKeyInsert = 45;
constexpr int32_t kKeyDelete = 46;
constexpr int32_t kKeyD = 68;
constexpr int32_t kKeyG = 71;
constexpr int32_t kKeyH = 72;
constexpr int32_t kKeyU = 85;
constexpr int32_t kKeyV = 86;
constexpr int32_t kKeyX = 88;
constexpr int32_t kKeyZ = 90;
constexpr int32_t kKeyF9 = 120;
constexpr int32_t kKeyF10 = 121;

// Index of the next autosave and count of usable ones, per history name, for the whole run.
struct History {
  // index is the slot the next Autosave writes; count is set to index after each write, so it is
  // the length of the current line of autosaves.
  int32_t index = 0;
  int32_t count = 0;
};

History& HistoryOf(const std::string& name) {
  // operator[] creates a zeroed History for a name not seen before, so a new name starts at slot 0
  // with nothing to undo.
  static std::map<std::string, History> s_histories;
  return s_histories[name];
}

// A history name usable as a folder name: the file's path with its separators flattened.
std::string HistoryFolder(const std::string& name) {
  // Every character outside letters, digits, '_' and '-' becomes '_', e.g. "levels/a.lua" gives
  // "levels_a_lua".
  std::string out;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-';
    out += plain ? c : '_';
  }
  return out;
}

}  // namespace

std::string FileDialog(bool save, const std::string& title) {
  GameScript own;  // the dialogs keep no state of their own
  // The application's script is used when one exists; otherwise a local GameScript opens the
  // dialog.
  GameScript* script = g_pGameApp && g_pGameApp->GetScript() ? g_pGameApp->GetScript() : &own;
  return save ? script->GetSaveFileEx("lua", title, "", "") : script->GetOpenFileEx("lua", title, "", "");
}

// ---- brush base ----------------------------------------------------------------------------

void EditorBrush::ChangeAlpha(float step) {
  m_Alpha += step;
  // Clamps to 0..1, so holding Insert or Delete past either end has no further effect.
  if (m_Alpha < 0.0f) m_Alpha = 0.0f;
  if (m_Alpha > 1.0f) m_Alpha = 1.0f;
}

void EditorBrush::DrawStatusText() { FontManager::GetInstance().Print(math::Vec2(0.01f, 0.5f), "%s", m_StatusText.c_str()); }

math::Vec2 EditorBrush::GetScroll() const { return m_pEditor->GetEditorScroll(); }

math::Vec2 EditorBrush::GetMouseScenePosition() const {
  // Pointer is in screen units and is divided by zoom before adding scroll: scroll (1, 0), pointer
  // (0.4, 0.2) and zoom 2 give (1.2, 0.1).
  return m_pEditor->GetEditorScroll() + m_pEditor->GetPointer() / m_pEditor->GetEditorZoom();
}

// ---- editor --------------------------------------------------------------------------------

EditorMain::EditorMain(GameBase* game) : m_pGame(game) {
  m_History = game ? game->GetHistoryName() : std::string();
  // Writes slot 0 of the history before any edit, so the first state can be restored; without a
  // game nothing is written.
  Autosave();
}

EditorMain::~EditorMain() {
  m_pBrush.reset();
  m_pPanel.reset();
}

void EditorMain::RegisterBrush(const std::string& name, int32_t key, std::function<EditorBrush*(EditorMain*)> create) {
  // The name test ignores case and skips registrations without a create function, so those never
  // block a new one.
  for (const BrushRegistration& r : m_Brushes)
    if (r.create && lang::EqualNoCase(r.name, name)) return;
  m_Brushes.push_back(BrushRegistration{name, key, std::move(create)});
}

void EditorMain::SetBrush(EditorBrush* brush) {
  DropBrush();
  m_pBrush.reset(brush);
}

void EditorMain::DropBrush() {
  // A picker that outlives its brush hands its choices to nobody.
  if (m_pPanel && m_pBrush) m_pPanel->ForgetBrush(m_pBrush.get());
  m_pBrush.reset();
}

EditorBrush* EditorMain::CreateBrushForKey(int32_t key) {
  for (const BrushRegistration& r : m_Brushes) {
    // Only the first registration with the key is tried; if its create returns null, later ones
    // with the same key are not.
    if (!r.create || r.key != key) continue;
    EditorBrush* brush = r.create(this);
    if (brush) brush->m_Name = r.name;
    return brush;
  }
  return nullptr;
}

EditorPanel* EditorMain::OpenImagePanel(EditorBrush* brush, const std::string& title) {
  // The old panel is destroyed before the new one is built.
  m_pPanel.reset();
  m_pPanel = std::make_unique<SpriteSetPanel>(brush, title);
  return m_pPanel.get();
}

EditorPanel* EditorMain::OpenListPanel(EditorBrush* brush, const std::string& title) {
  m_pPanel.reset();
  m_pPanel = std::make_unique<SelectionPanel>(brush, title);
  return m_pPanel.get();
}

void EditorMain::DeletePanel() { m_pPanel.reset(); }

bool EditorMain::IsPanelShowing() const { return m_pPanel && m_pPanel->IsShowing(); }

void EditorMain::TogglePanel() {
  if (!m_pPanel) return;
  m_pPanel->Show(!m_pPanel->IsShowing());
}

void EditorMain::Update(float seconds) {
  if (m_pBrush) {
    m_pBrush->Update(seconds);
    // Checked again because the brush's Update can reach the editor through m_pEditor and change
    // or drop the brush.
    if (m_pBrush && m_pBrush->IsFinished()) DropBrush();
  }
  if (m_pPanel) m_pPanel->Update(seconds);
}

void EditorMain::Render(const math::Vec2& scroll, float zoom) {
  // While a panel shows, nothing is drawn and scroll and zoom keep their last values.
  if (IsPanelShowing()) return;
  m_Scroll = scroll;
  m_Zoom = zoom;
  if (m_pBrush) m_pBrush->Render(scroll, zoom);
  if (!m_bShowHelp) return;
  FontManager& fonts = FontManager::GetInstance();
  // The texts are formats: they may carry printf directives of their own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
  if (m_pBrush)
    fonts.Print(math::Vec2(0.5f, 0.1f), m_pBrush->m_StatusText.c_str());
  else
    fonts.Print(math::Vec2(0.01f, 0.1f), m_HelpText.c_str());
#pragma GCC diagnostic pop
}

void EditorMain::OnKeyDown(int32_t key) {
  // Ctrl+X redoes and Ctrl+Z undoes, only while a brush is active; otherwise these keys fall
  // through to brush creation.
  if (m_pBrush && input::IsControlDown() && (key == kKeyX || key == kKeyZ)) {
    if (key == kKeyX)
      Redo();
    else
      Undo();
    return;
  }
  switch (key) {
    case kKeyShift:
      if (m_pBrush) m_pBrush->OnShiftKey();
      return;
    case kKeyControl:
      if (m_pBrush) m_pBrush->OnControlKey();
      return;
    case kKeySpace:
      // The panel goes first, so DropBrush has no panel to notify.
      m_pPanel.reset();
      DropBrush();
      return;
    case kKeyD:
      m_bDebugDraw = !m_bDebugDraw;
      return;
    case kKeyG:
      m_bSnap = !m_bSnap;
      return;
    case kKeyH:
      m_bShowHelp = !m_bShowHelp;
      return;
    case kKeyU:
      ui::GetUIMan().SetShowUI(!ui::GetUIMan().GetShowUI());
      return;
    case kKeyV:
      TogglePanel();
      return;
    case kKeyF9: {
      const std::string path = FileDialog(true, "Save level File");
      // A result of three characters or fewer, including "" from a cancelled dialog, is treated as
      // no choice.
      if (path.size() > 3 && m_pGame) m_pGame->Save(path);
      return;
    }
    case kKeyF10: {
      const std::string path = FileDialog(false, "Load level File");
      if (path.size() > 3 && m_pGame) {
        m_pGame->BeforeLoad();
        m_pGame->Load(path);
      }
      return;
    }
    default:
      break;
  }
  // Any other key selects a registered brush; an unregistered key leaves the current brush in
  // place.
  if (EditorBrush* brush = CreateBrushForKey(key)) SetBrush(brush);
}

void EditorMain::OnKeyHeld(int32_t key) {
  if (!m_pBrush) return;
  // Only the alpha steps use the frame time, 0.2 a second; rotation and layer change by a fixed
  // step per held event.
  const float dt = util::FrameTimer::GetInstance().GetFrameTime();
  switch (key) {
    case kKeyLeft: m_pBrush->Rotate(-1.0f); break;
    case kKeyRight: m_pBrush->Rotate(1.0f); break;
    case kKeyUp: m_pBrush->ChangeLayer(-1.0f); break;
    case kKeyDown: m_pBrush->ChangeLayer(1.0f); break;
    case kKeyInsert: m_pBrush->ChangeAlpha(0.2f * dt); break;
    case kKeyDelete: m_pBrush->ChangeAlpha(-0.2f * dt); break;
    default: break;
  }
}

void EditorMain::OnMouseMove(const math::Vec2& from, const math::Vec2& to) {
  m_Pointer = to;
  if (m_bSnap) {
    // Snaps to the cell in scene space and back: origin 0, cell 0.0125, scroll 0, x 0.03 gives
    // trunc(2.4) = 2 and x 0.025; trunc rounds negatives toward the origin.
    m_Pointer.x = m_GridOrigin.x + m_GridCell.x * std::trunc((to.x + m_Scroll.x - m_GridOrigin.x) / m_GridCell.x) - m_Scroll.x;
    m_Pointer.y = m_GridOrigin.y + m_GridCell.y * std::trunc((to.y + m_Scroll.y - m_GridOrigin.y) / m_GridCell.y) - m_Scroll.y;
  }
  // The drag passes the raw movement, not the snapped pointer.
  if (m_pBrush && input::IsShiftDown()) m_pBrush->OnShiftDrag(to - from);
}

void EditorMain::OnMouseDown(int32_t button, const math::Vec2& pos) {
  m_Pointer = pos;
  if (button == 0 && !IsPanelShowing() && m_pBrush) m_pBrush->OnMouseDown();
}

void EditorMain::OnMouseUp(int32_t button, const math::Vec2& pos) {
  m_Pointer = pos;
  // A release over an interactive UI element is ignored for every button, so neither picking nor
  // applying happens.
  if (ui::GetUIMan().IsPointOverInteractive(pos)) return;
  if (button == 1) {
    // A right release autosaves before the pick, so the state before picking can be restored.
    Autosave();
    if (!m_pBrush || !m_pBrush->Pick(pos)) PickElement(pos);
    return;
  }
  if (button != 0 || IsPanelShowing()) return;
  if (m_pBrush)
    m_pBrush->Apply();
  else
    ApplyWithoutBrush(pos);
}

void EditorMain::OnMouseWheel(int32_t notches) {
  if (IsPanelShowing()) {
    // One wheel notch scrolls the panel one step the opposite way.
    m_pPanel->Scroll(-notches);
    return;
  }
  if (m_pBrush) m_pBrush->Rotate(5.0f * static_cast<float>(notches));
}

// ---- autosaves -----------------------------------------------------------------------------

std::string EditorMain::AutosaveName(int32_t index) const {
  char name[32];
  // Index 7 gives "auto_007"; 1000 and above take more digits.
  std::snprintf(name, sizeof(name), "auto_%03i", index);
  const std::string relative =
      m_History.empty() ? std::string("autosave/") + name : "autosave/" + HistoryFolder(m_History) + "/" + name;
  if (g_pGameApp) return g_pGameApp->UserFilePath(relative);
  LOG_ERROR << "The autosave " << relative << " has no save folder to go to";
  // Callers test for this empty result and then skip the save or load.
  return std::string();
}

int32_t EditorMain::GetAutosaveIndex() const { return HistoryOf(m_History).index; }
int32_t EditorMain::GetAutosaveCount() const { return HistoryOf(m_History).count; }

void EditorMain::Autosave() {
  if (!m_pGame) return;
  History& h = HistoryOf(m_History);
  const std::string name = AutosaveName(h.index);
  if (name.empty()) return;
  m_pGame->SaveAutosave(name);
  h.index = h.index + 1;
  // Cutting count to index drops any redo slots: after saves 0..4 and two undos (index 3), an
  // autosave writes slot 3 and leaves index and count at 4.
  h.count = h.index;
}

void EditorMain::Undo() {
  History& h = HistoryOf(m_History);
  if (h.index <= 0 || !m_pGame) return;
  h.index = h.index - 1;
  // After saves 0, 1 and 2 (index 3), Undo loads auto_002, the newest save, then auto_001 on the
  // next call.
  if (const std::string name = AutosaveName(h.index); !name.empty()) m_pGame->LoadAutosave(name);
}

void EditorMain::Redo() {
  History& h = HistoryOf(m_History);
  // With count 3, Redo works only from index 0 or 1; from index 1 it loads auto_002.
  if (h.index >= h.count - 1 || !m_pGame) return;
  h.index = h.index + 1;
  if (const std::string name = AutosaveName(h.index); !name.empty()) m_pGame->LoadAutosave(name);
}

}  // namespace editor
