/*
 * Draws single rune tiles, fills the game panel's counters, and keeps the one-action undo log. A
 * tile builds its overlay pictures once, and RefreshPictures rebuilds its face and edge pictures
 * from m_Value, so the table calls it after changing a face. Render and RenderAt draw a
 * ground-layer shadow, the face, and at most one overlay. ZAVRuneUI looks up the panel's widgets
 * in Bind and writes clamped, zero-padded numbers into them. ZAVRuneUndo holds entries of only one
 * kind at a time.
 */
#include "minigame/zav_rune_tile.h"

#include <algorithm>
#include <cstdio>

#include "graphics/sprite_batch.h"
#include "minigame/zav_rune_table.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {
const math::Vec2 kUV1(0.0f, 0.0f), kUV2(1.0f, 1.0f);
const math::Vec2 kShadowShift(-0.018f, 0.018f);

std::string Format(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void Text(ui::UIWidget* w, const std::string& text) {
  if (w) w->SetText(text);
}
}  // namespace

// "%.3d" pads to three digits, so face 7 names "mj005a_face_007".
std::string FacePictureName(int32_t face) { return Format("mj005a_face_%.3d", face); }

// ---- tile --------------------------------------------------------------------------------

ZAVRuneTile::ZAVRuneTile(const std::string& name, int32_t value) : TableTile(name, value) {
  m_Selected.Create("mj005a_selected_001", kUV1, kUV2, false);
  m_HintOverlay.Create("rune_hint", kUV1, kUV2, false);
  m_MouseOver.Create("mj005a_mouseover_001", kUV1, kUV2, false);
  m_FaceDown.Create("rune_face_turnover", kUV1, kUV2, false);
  m_Shadow.Create("mj005a_shadow_001", kUV1, kUV2, false);
  RefreshPictures();
}

ZAVRuneTile::~ZAVRuneTile() = default;

void ZAVRuneTile::RefreshPictures() {
  m_Face.Create(FacePictureName(m_Value), kUV1, kUV2, false);
  // Faces above 23, which include the end rune 24 and the tray faces, use the second edge
  // pictures.
  const bool special = m_Value > 23;
  m_LeftEdge.Create(special ? "mj005a_left_002" : "mj005a_left_001", kUV1, kUV2, false);
  m_BottomEdge.Create(special ? "mj005a_bottom_002" : "mj005a_bottom_001", kUV1, kUV2, false);
}

void ZAVRuneTile::StartHintAnimation() {
  // A pulse already playing is not restarted.
  if (m_bHintAnimating) return;
  m_bHintAnimating = true;
  m_HintOverlay.m_AnimTime = 0.0f;
  m_HintOverlay.m_LoopCount = 0;
}

void ZAVRuneTile::Update(float dt) {
  TableTile::Update(dt);
  if (m_bHintAnimating) {
    m_HintOverlay.Update(dt);
    // The pulse ends after one full loop, or at once when the overlay has no sprite.
    if (m_HintOverlay.m_LoopCount > 0 || !m_HintOverlay.GetSprite()) m_bHintAnimating = false;
  }
}

void ZAVRuneTile::DrawAt(const math::Vec2& position) {
  RenderAtPosition(position, true, m_bFaceUp ? nullptr : &m_FaceDown);
  ui::UISprite* overlay = nullptr;
  // Overlay priority is selected, then mouse-over, then hint.
  if (m_State == kSelected) overlay = &m_Selected;
  else if (m_State == kHighlighted) overlay = &m_MouseOver;
  else if (m_bHint) overlay = &m_HintOverlay;
  if (overlay) RenderAtPosition(position, true, overlay);
}

void ZAVRuneTile::DrawShadow(const math::Vec2& position) {
  // The shadow is shifted by kShadowShift and sized to one tile.
  const math::Vec2 pos = position + kShadowShift;
  m_Shadow.SetPlacement(pos, GetTable()->TilesToSize(1.0f, 1.0f), 0.0f, 0xFFFFFFFFu);
  if (m_pBatch) m_pBatch->Queue(&m_Shadow, pos);
  else m_Shadow.Render();
}

void ZAVRuneTile::Render() {
  if (!m_pLayer) return;
  tabletop::TableBase* table = GetTable();
  math::Vec2 pos = table->CellToPosition(m_Column, m_Row);
  // Only ground-layer tiles cast a shadow, drawn at the cell before the layer offset is added.
  if (m_pLayer->m_LayerID == 0) DrawShadow(pos);
  pos += m_pLayer->GetOffset();
  if (m_bFaceUp) {
    TableTile::Render();
  } else {
    RenderAtPosition(pos, true, &m_FaceDown);
  }
  ui::UISprite* overlay = nullptr;
  if (m_State == kSelected) overlay = &m_Selected;
  else if (m_State == kHighlighted) overlay = &m_MouseOver;
  else if (m_bHint) overlay = &m_HintOverlay;
  if (overlay) RenderAtPosition(pos, true, overlay);
}

void ZAVRuneTile::RenderAt(const math::Vec2& position) {
  if (!m_pLayer) return;
  if (m_pLayer->m_LayerID == 0) DrawShadow(position);
  DrawAt(position);
}

void ZAVRuneTile::SetSelected() {
  TableTile::SetSelected();
  // Picking or hovering a hinted tile pulses the other hinted tiles of its rune through the table.
  if (m_bHint)
    if (auto* table = dynamic_cast<ZAVRuneTable*>(m_pLayer ? GetTable() : nullptr)) table->FlashMatchingHints(this);
}

void ZAVRuneTile::SetNormal() {
  TableTile::SetNormal();
  m_Tint = 0xFFFFFFFFu;
}

void ZAVRuneTile::SetDisabled() {
  TableTile::SetDisabled();
  // Disabled tiles draw with a darker tint, which SetNormal replaces with full white.
  m_Tint = 0xFF7F7F7Fu;
}

void ZAVRuneTile::SetHighlighted() {
  TableTile::SetHighlighted();
  if (m_bHint)
    if (auto* table = dynamic_cast<ZAVRuneTable*>(m_pLayer ? GetTable() : nullptr)) table->FlashMatchingHints(this);
}

// ---- panel counters ----------------------------------------------------------------------

void ZAVRuneUI::Bind(ui::UIWidget* fallback) {
  // Every widget pointer is reset first so a missing panel or widget leaves none from an earlier
  // bind.
  m_pUndo = m_pScore = m_pTimer = m_pPairs = m_pTiles = m_pReshuffleBtn = m_pReshuffleVal = nullptr;
  m_pPanel = ui::GetUIMan().GetPanel("runejong_game");
  // The fallback is used only when it carries the same panel name.
  if (!m_pPanel && fallback && fallback->GetName() == "runejong_game") m_pPanel = fallback;
  if (!m_pPanel) return;
  m_pUndo = m_pPanel->GetWidgetByName("undo_button");
  m_pTimer = m_pPanel->GetWidgetByName("runejong_timer");
  m_pPairs = m_pPanel->GetWidgetByName("runejong_pairs");
  m_pTiles = m_pPanel->GetWidgetByName("runejong_tiles");
  m_pScore = m_pPanel->GetWidgetByName("runejong_score");
  m_pReshuffleBtn = m_pPanel->GetWidgetByName("reshuffle_btn");
  m_pReshuffleVal = m_pPanel->GetWidgetByName("reshuffle_val");
}

// Two digits, clamped to 99: 5 shows "05" and 120 shows "99".
void ZAVRuneUI::SetPairs(int32_t count) { Text(m_pPairs, Format("%.2d", std::min(count, 99))); }

void ZAVRuneUI::SetTiles(int32_t count) { Text(m_pTiles, Format("%.3d", std::min(count, 999))); }

// Three digits, clamped to 999: 1234 seconds shows "999".
void ZAVRuneUI::SetTimer(int32_t seconds) { Text(m_pTimer, Format("%.3d", std::min(seconds, 999))); }

void ZAVRuneUI::SetReshuffles(int32_t count) {
  if (!m_pReshuffleBtn || !m_pReshuffleVal) return;
  // At zero or below the button is greyed out and made inactive.
  if (count <= 0) {
    m_pReshuffleVal->SetText("0");
    m_pReshuffleBtn->SetColor(0.3f, 0.3f, 0.3f, 1.0f);
    m_pReshuffleBtn->SetIsActive(false);
  } else {
    m_pReshuffleVal->SetText(Format("%d", std::min(count, 99)));
    m_pReshuffleBtn->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_pReshuffleBtn->SetIsActive(true);
  }
}

// ---- undo log ----------------------------------------------------------------------------

bool ZAVRuneUndo::Record(tabletop::TableTile* tile, int32_t kind) {
  auto entry = std::make_unique<Entry>();
  entry->column = tile->m_Column;
  entry->row = tile->m_Row;
  entry->face = tile->m_Value;
  // A tile on no layer is logged on layer 0.
  entry->layer = tile->m_pLayer ? tile->m_pLayer->m_LayerID : 0;
  entry->name = tile->m_Name;
  bool same = true;
  if (m_Kind == kNone) {
    m_Kind = kind;
  } else if (m_Kind != kind) {
    Clear();
    m_Kind = kind;
    same = false;
  }
  m_Entries.push_back(std::move(entry));
  return same;
}

void ZAVRuneUndo::Clear() {
  m_Entries.clear();
  m_Kind = kNone;
}
