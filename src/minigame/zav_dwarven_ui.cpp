/*
 * Looks up the dwarven game and bonus panels once in Init, then drives their widgets on the well's
 * behalf: the click count, the quotas, the block-size popup and the bonus panel's reset button.
 * Every setter checks its widget for null, so a layout that lacks a widget only loses that part of
 * the display. ShowBonus raises the bonus panel when showing it, lowers it when hiding it, and
 * sets the clicks panel to the opposite state. At most one quota slot carries the selected image,
 * and m_Highlighted tracks which one.
 */
#include "minigame/zav_dwarven_ui.h"

#include <algorithm>
#include <string>

#include "foundation/math.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {
constexpr const char* kQuotaOpen = "dwarven_quota_uncheck";
constexpr const char* kQuotaSelected = "dwarven_quota_selected";
constexpr const char* kQuotaUnused = "dwarven_quota_unused";
}  // namespace

// The game panel goes with the HUD: it would stay over the screen that follows the well.
ZAVDwarvenUI::~ZAVDwarvenUI() {
  ShowBonus(false);
  SetGameVisible(false);
}

void ZAVDwarvenUI::Init() {
  ui::UIManager& manager = ui::GetUIMan();
  m_pGamePanel = manager.GetPanel("dwarven_game");
  if (m_pGamePanel) {
    m_pScore = m_pGamePanel->GetWidgetByName("dwarven_score");
    m_pBlocksPopup = m_pGamePanel->GetWidgetByName("dwarven_blocks_popup");
    m_pBlockSize = m_pGamePanel->GetWidgetByName("dwarven_blocksize");
    m_pPoints = m_pGamePanel->GetWidgetByName("dwarven_points");
    m_pClicks = m_pGamePanel->GetWidgetByName("dwarven_clicks");
    m_pClicksPanel = m_pGamePanel->GetWidgetByName("dwarven_clicks_panel");
    // Widget names count from 1: slot 0 is dwarven_quota_1 and slot 5 is dwarven_quota_6.
    for (size_t i = 0; i < m_pQuotas.size(); ++i)
      m_pQuotas[i] = m_pGamePanel->GetWidgetByName("dwarven_quota_" + std::to_string(i + 1));
  }
  m_pBonusPanel = manager.GetPanel("dwarven_bonus");
  if (m_pBonusPanel) {
    // The bonus panel starts at the back and hidden; ShowBonus brings it forward.
    manager.PushPanelToBack(m_pBonusPanel);
    m_pBonusPanel->SetIsVisible(false);
  }
}

void ZAVDwarvenUI::SetGameVisible(bool on) {
  if (m_pGamePanel) m_pGamePanel->SetIsVisible(on);
}

void ZAVDwarvenUI::ToggleVisible() {
  if (m_pGamePanel) m_pGamePanel->SetIsVisible(!m_pGamePanel->GetIsVisible());
  // Whatever the game panel's new state, the clicks panel ends up shown and the bonus panel
  // hidden.
  if (m_pClicksPanel) m_pClicksPanel->SetIsVisible(true);
  if (m_pBonusPanel) m_pBonusPanel->SetIsVisible(false);
}

bool ZAVDwarvenUI::GetClicksCentre(math::Vec2& out) const {
  if (!m_pClicks) return false;
  out = m_pClicks->GetPosition() + m_pClicks->GetSize() * 0.5f;
  return true;
}

void ZAVDwarvenUI::ShowBonus(bool on) {
  if (!m_pBonusPanel) return;
  ui::UIManager& manager = ui::GetUIMan();
  if (on) {
    m_pBonusPanel->SetIsVisible(true);
    // Shown before it is raised; when hiding, it is lowered first and hidden after.
    manager.PushPanelToFront(m_pBonusPanel);
  } else {
    manager.PushPanelToBack(m_pBonusPanel);
    m_pBonusPanel->SetIsVisible(false);
  }
  if (m_pClicksPanel) m_pClicksPanel->SetIsVisible(!on);
}

void ZAVDwarvenUI::ShowBlocksPopup(int value) {
  if (m_pBlocksPopup) m_pBlocksPopup->SetIsVisible(true);
  if (m_pBlockSize) m_pBlockSize->SetText(std::to_string(value));
}

void ZAVDwarvenUI::SetClicks(int count) {
  // Clamped for display only: -3 shows 0 and 1234 shows 999.
  if (m_pClicks) m_pClicks->SetText(std::to_string(std::clamp(count, 0, 999)));
}

void ZAVDwarvenUI::SetQuotas(const int* values, int count) {
  // New quotas drop any highlight, because every used slot gets the open image again below.
  m_Highlighted = -1;
  for (int i = 0; i < int(m_pQuotas.size()); ++i) {
    ui::UIWidget* w = m_pQuotas[size_t(i)];
    if (!w) continue;
    // Slots past count are blanked: a count of 3 fills slots 0 to 2 and marks slots 3 to 5 as
    // unused.
    if (i < count) {
      w->SetImage(0, kQuotaOpen);
      w->SetText(std::to_string(values[i]));
    } else {
      w->SetImage(0, kQuotaUnused);
      w->SetText("");
    }
  }
}

void ZAVDwarvenUI::HighlightQuota(int index, bool on) {
  ui::UIWidget* w = index >= 0 && index < int(m_pQuotas.size()) ? m_pQuotas[size_t(index)] : nullptr;
  // Switching off only restores the open image; it does not touch m_Highlighted.
  if (!on) {
    if (w) w->SetImage(0, kQuotaOpen);
    return;
  }
  // The inner call passes false and returns above, so the recursion is never more than one level
  // deep.
  if (m_Highlighted >= 0) {
    const int previous = m_Highlighted;
    HighlightQuota(previous, false);
    m_Highlighted = -1;
  }
  // An out-of-range index only clears the previous highlight.
  if (w) {
    w->SetImage(0, kQuotaSelected);
    m_Highlighted = index;
  }
}

void ZAVDwarvenUI::SetResetEnabled(bool on) {
  ui::UIWidget* reset = m_pBonusPanel ? m_pBonusPanel->GetWidgetByName("reset_button") : nullptr;
  if (!reset) return;
  reset->SetIsActive(on);
  // A disabled button is also dimmed to half brightness.
  if (on) reset->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
  else reset->SetColor(0.5f, 0.5f, 0.5f, 1.0f);
}
