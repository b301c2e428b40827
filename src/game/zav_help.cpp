/*
 * Runs the single help pop-up. SetupPanel finds the "help" panel's picture, text and arrow
 * widgets, wires the arrows to PrevPage and NextPage, and binds the close button to a console
 * command that ends the pop-up; it then draws the current page. Every page change goes through
 * Refresh, which greys each arrow at its bound and builds the picture name and text key from the
 * page number. Show swaps the pause pop-up for the help pop-up through console commands, and
 * m_Page lives in the instance, so reopening shows the page last seen.
 */
#include "game/zav_help.h"

#include <cstdio>

#include "foundation/console.h"
#include "game/zav_ui_helpers.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {
void CloseReleased(void*, int32_t, ui::UIWidget*) { console::Console::GetInstance().Do("END_POPUP(\"help\",\"HelpBG\")"); }
void LeftReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVHelpScreen*>(receiver)->PrevPage(); }
void RightReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVHelpScreen*>(receiver)->NextPage(); }
}  // namespace

ZAVHelpScreen& ZAVHelpScreen::GetInstance() {
  static ZAVHelpScreen instance;
  return instance;
}

std::string ZAVHelpScreen::ImageName(int32_t page) {
  char buf[32];
  // "%.3d" pads to three digits, so page 4 gives "ui_help_004".
  std::snprintf(buf, sizeof(buf), "ui_help_%.3d", page);
  return buf;
}

// Unpadded, unlike the picture name: page 4 gives "HELP_4_TEXT".
std::string ZAVHelpScreen::TextKey(int32_t page) { return "HELP_" + std::to_string(page) + "_TEXT"; }

void ZAVHelpScreen::SetupPanel() {
  m_pPanel = ui::GetUIMan().GetPanel("help");
  if (!m_pPanel) return;
  ui::UIWidget* close = zavui::FindInPanel(m_pPanel, "close_button");
  m_pImage = zavui::FindInPanel(m_pPanel, "image");
  m_pText = zavui::FindInPanel(m_pPanel, "text");
  m_pLeftArrow = zavui::FindInPanel(m_pPanel, "leftarrow");
  m_pRightArrow = zavui::FindInPanel(m_pPanel, "rightarrow");
  if (close) close->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &CloseReleased);
  if (m_pLeftArrow) m_pLeftArrow->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &LeftReleased);
  if (m_pRightArrow) m_pRightArrow->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &RightReleased);
  // Draws the page stored in m_Page, so the widgets match it from the start.
  Refresh();
}

void ZAVHelpScreen::Show() {
  console::Console& console = console::Console::GetInstance();
  console.Do("END_POPUP('pause','SettingBG')");
  console.Do("START_POPUP('help','HelpBG')");
}

void ZAVHelpScreen::PrevPage() {
  if (m_Page <= 1) return;
  --m_Page;
  Refresh();
}

void ZAVHelpScreen::NextPage() {
  // The check is strict, so with m_LastPage 8 page 8 still advances to 9, and the pages run from 1
  // to 9.
  if (m_Page > m_LastPage) return;
  ++m_Page;
  Refresh();
}

void ZAVHelpScreen::Refresh() {
  zavui::SetGreyed(m_pLeftArrow, m_Page <= 1);
  // Uses the same test as NextPage, so the right arrow greys exactly when NextPage would do
  // nothing (page 9 with m_LastPage 8).
  zavui::SetGreyed(m_pRightArrow, m_Page > m_LastPage);
  if (m_pImage) m_pImage->SetImage(0, ImageName(m_Page));
  if (m_pText) m_pText->SetText(TextKey(m_Page));
}
