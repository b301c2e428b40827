/*
 * Adapts the generic well editor to the dwarven well. It adds block-colour cycling from the mouse
 * wheel and the left and right keys, a T key that switches to placing the well's moving backdrop
 * items, and file dialogs for saving and loading levels. Mode changes first run a console script,
 * then go through SetMode, which drops the current brush. Every well operation goes through
 * DwarvenWell(), which is null when the edited well is not a ZAVDwarvenWell; each such method then
 * returns early. TransientBrush places an item in two clicks and, between them, draws the line and
 * its length.
 */
#include "minigame/zav_dwarven_editor.h"

#include <cmath>
#include <cstdio>

#include "foundation/console.h"
#include "foundation/game_script.h"
#include "foundation/keyboard_manager.h"
#include "graphics/font_manager.h"
#include "graphics/graphics.h"
#include "minigame/zav_dwarven_well.h"
#include "minigame/zav_editor_util.h"

namespace {

// Indexed by m_ColourIndex; the order here is the cycling order, and each name becomes part of a
// "normal[...]" block type.
constexpr const char* kColourNames[ZAVDwarvenEditor::kColourCount] = {"red",   "green",  "blue", "yellow",
                                                                       "white", "violet", "black"};
constexpr int32_t kKeyLeft = 37;
constexpr int32_t kKeyRight = 39;
constexpr int32_t kKeyT = 84;

// Hands one script line to the console singleton; mode changes, exit and clear-all are all driven
// through it.
void Run(const char* text) { console::Console::GetInstance().Do(text); }

}  // namespace

ZAVDwarvenEditor::ZAVDwarvenEditor(well::EditableWell* well) : well::WellEditor(well) {
  // The base help text is framed by the F6 line above it and the dwarven colour and delete
  // controls below it.
  m_HelpOverride = "F6  - Toggle UI visibility\n" + well::kWellEditorHelp +
                   "\n\nMouse Wheel - Change block color\nLeft/Right - Change block color\nRight Click - Delete block";
}

const char* ZAVDwarvenEditor::ColourName(int32_t index) {
  // An out-of-range index falls back to the first name, so both ColourName(7) and ColourName(-1)
  // give "red".
  return index >= 0 && index < kColourCount ? kColourNames[index] : kColourNames[0];
}

ZAVDwarvenWell* ZAVDwarvenEditor::DwarvenWell() const { return dynamic_cast<ZAVDwarvenWell*>(m_pWell); }

void ZAVDwarvenEditor::SetMode(int32_t mode) {
  m_EditMode = mode;
  // Dropping the brush here means a brush made for the old mode never carries into the new one.
  DropBrush();
  m_HelpExtra = "\n";
}

void ZAVDwarvenEditor::OnMouseWheel(int32_t notches, const math::Vec2& pos) {
  // The editor utility sees the wheel first; when it consumes the event, neither the base editor
  // nor the colour cycle runs.
  if (ZAVEditorUtil::GetInstance().OnMouseWheel(notches, pos)) return;
  well::WellEditor::OnMouseWheel(notches, pos);
  // In block mode the wheel also steps the colour, but only by one per event, whatever the notch
  // count.
  if (m_EditMode == kModeBlocks) CycleColour(notches > 0);
}

void ZAVDwarvenEditor::OnKey(int32_t key) {
  switch (key) {
    case kKeyLeft: CycleColour(false); break;
    case kKeyRight: CycleColour(true); break;
    case kKeyT: EditTransient(); break;
    default: well::WellEditor::OnKey(key); break;
  }
}

void ZAVDwarvenEditor::CycleColour(bool forward) {
  // Wraps both ways: forward from 6 gives (6+1)%7 = 0, backward from 0 gives (0+7-1)%7 = 6; adding
  // kColourCount first keeps the left operand non-negative.
  m_ColourIndex = forward ? (m_ColourIndex + 1) % kColourCount : (m_ColourIndex + kColourCount - 1) % kColourCount;
  char type[64];
  std::snprintf(type, sizeof(type), "normal[%s]", kColourNames[m_ColourIndex]);
  // Passes the built type to the base editor's block pick handler with an empty second argument;
  // for index 2 the type is "normal[blue]".
  OnBlockPicked(type, "");
}

void ZAVDwarvenEditor::EditBackground() {
  Run("Dwarven_EditBackground()");
  SetMode(kModeBackground);
}

void ZAVDwarvenEditor::EditDecals() {
  Run("Dwarven_EditDecals()");
  SetMode(kModeDecorations);
}

// Block mode runs no script; only the mode and the brush change.
void ZAVDwarvenEditor::EditBlocks() { SetMode(kModeBlocks); }

void ZAVDwarvenEditor::EditTransient() {
  Run("Dwarven_EditTransient()");
  SetMode(kModeBackdrop);
}

void ZAVDwarvenEditor::SaveLevel(bool control) {
  ZAVDwarvenWell* well = DwarvenWell();
  if (!well) return;
  std::string file;
  // With control held, the level is written to the well's current file name and no dialog is
  // shown.
  if (control) file = well->GetFileName();
  else file = GameScript().GetSaveFileEx("lua", "Save Ruzozuz Azezoz Level", "level", "");
  // A cancelled dialog or a well with no file name gives an empty string, and nothing is written.
  if (file.empty()) return;
  well->Save(file);
}

void ZAVDwarvenEditor::LoadLevel() {
  ZAVDwarvenWell* well = DwarvenWell();
  if (!well) return;
  const std::string file = GameScript().GetOpenFileEx("lua", "Load Ruzozuz Azezoz Level", "level", "");
  if (file.empty()) return;
  // Clearing first keeps the loaded level from adding to the blocks and backdrop items already in
  // the well.
  well->Clear();
  well->Load(file, -1, well::kWellAll);
}

void ZAVDwarvenEditor::OpenLevel() {
  ZAVDwarvenWell* well = DwarvenWell();
  if (!well) return;
  // Same as LoadLevel, but with a generic open dialog filtered on ".lua".
  const std::string file = GameScript().GetOpenFileEx(".lua", "Open File", "", "");
  if (file.empty()) return;
  well->Clear();
  well->Load(file, -1, well::kWellAll);
}

// Exit and clear-all are pure script calls; the editor changes none of its own state for them.
void ZAVDwarvenEditor::ExitEditor() { Run("StartDwarvenEditor(false)"); }

void ZAVDwarvenEditor::ClearAll() { Run("Dwarven_ClearAll()"); }

bool ZAVDwarvenEditor::PickTransient(const math::Vec2& pos, bool pressed) {
  ZAVDwarvenWell* well = DwarvenWell();
  // Only the press acts; a release or a missing dwarven well reports the click as unhandled.
  if (!pressed || !well) return false;
  backdrop::TransientItem* item = well->PickTransient(pos);
  if (!item) return false;
  // Set directly rather than through SetMode, because SetMode would drop the brush made below and
  // replace the help text.
  m_EditMode = kModeBackdrop;
  // The brush shows the picked item's image while the item stays in the well, so completing the
  // placement adds a second item.
  auto brush = std::make_unique<TransientBrush>(this, item->m_ImageName);
  brush->SetLayer(m_Layer);
  brush->SetPosition(pos);
  SetBrush(std::move(brush));
  return true;
}

bool ZAVDwarvenEditor::DeleteTransient(const math::Vec2& pos, bool pressed) {
  ZAVDwarvenWell* well = DwarvenWell();
  if (!pressed || !well) return false;
  backdrop::TransientItem* item = well->PickTransient(pos);
  if (!item) return false;
  well->RemoveTransient(item, true);
  return true;
}

// ---- backdrop item brush -----------------------------------------------------------------

TransientBrush::TransientBrush(well::WellEditor* editor, const std::string& image) : ZAVEditorBaseBrush(editor, image) {
  // Builds the sprite from the image once the object is fully a TransientBrush.
  SetImage(image);
}

void TransientBrush::SetImage(const std::string& name) {
  m_Sprite.Create(name, math::Vec2(0.0f, 0.0f), math::Vec2(1.0f, 1.0f), false);
}

void TransientBrush::SetPosition(const math::Vec2& pointer) {
  // Centres the sprite on the pointer, since m_Pos is the sprite's top-left corner.
  m_Pos = pointer - m_Sprite.m_Size * 0.5f;
  if (m_bPlacing) {
    const math::Vec2 d = m_Start - m_Pos;
    // Within 0.00125 of the start, the end snaps onto the start, which gives a zero direction.
    if (std::sqrt(d.x * d.x + d.y * d.y) < 0.00125f) {
      m_Pos = m_Start;
    } else if (!input::IsShiftDown()) {
      // Releasing Shift unlocks the axis; the next move made with Shift down picks an axis again.
      m_AxisLock = 0;
    } else if (m_AxisLock == 0) {
      // The lock follows the larger distance. With dx 0.1 and dy 0.02 it picks 2, which keeps y at
      // the start so the drag stays horizontal; otherwise it picks 1, which keeps x.
      m_AxisLock = std::fabs(d.y) < std::fabs(d.x) ? 2 : 1;
    }
    if (m_AxisLock == 1) m_Pos.x = m_Start.x;
    else if (m_AxisLock == 2) m_Pos.y = m_Start.y;
  }
  // While placing, the sprite stays at the start, and the end shows only through the line that
  // Render draws.
  m_Sprite.SetPlacement(m_bPlacing ? m_Start : m_Pos, m_Sprite.m_Size, 0.0f, 0xFFFFFFFFu);
}

bool TransientBrush::ApplyPlaced() {
  // The first apply only records the start point; the item is added on the second apply.
  if (!m_bPlacing) {
    m_Start = m_Pos;
    m_bPlacing = true;
    return false;
  }
  if (auto* well = dynamic_cast<ZAVDwarvenWell*>(Owner()))
    well->AddTransient(m_ObjectName, m_Start, m_Pos - m_Start, m_Layer);
  // Placing ends even when the owner is not a dwarven well, so the next click starts a new item.
  m_bPlacing = false;
  return true;
}

void TransientBrush::Apply() { ApplyPlaced(); }

void TransientBrush::Render() {
  m_Sprite.Render();
  if (!m_bPlacing) return;
  const math::Vec2 half = m_Sprite.m_Size * 0.5f;
  // Half a sprite is added because m_Start and m_Pos are top-left corners; this runs the line
  // between the sprite centres.
  const math::Vec2 a = m_Start + half, b = m_Pos + half;
  if (Graphics* g = Graphics::GetInstance()) {
    ScreenVertex v[6];
    const int32_t n = BuildLineQuad(a, b, 0.000625f, 0xFFFFFF00u, v);
    // With no texture bound, the quad draws in its vertex colour.
    g->BindTexture(0, nullptr);
    g->DrawVertices(v, n, Graphics::TriangleList);
  }
  const math::Vec2 d = b - a;
  // Prints the line's length near its midpoint, shifted by half a sprite.
  FontManager::GetInstance().Print((a + b) * 0.5f + half, "%f", std::sqrt(d.x * d.x + d.y * d.y));
}
