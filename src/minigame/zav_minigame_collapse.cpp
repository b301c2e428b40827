/*
 * Plays a chain of levels from the "COLLAPSE_DATA" table in a single dwarven well. The constructor
 * picks the first level's record and swaps in that level's UI panel. StartLevel hides the lights
 * of levels not yet won and loads the well. Each Update ticks the well; once the well is frozen,
 * the minigame either lights one more light, loads the next level over kChainBackground, takes the
 * next level's panel and runs Init again, or, at the end of the chain, solves the minigame. Mouse
 * down, up and held events reach the well only away from interactive widgets.
 */
#include "minigame/zav_minigame_collapse.h"

#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/mouse_manager.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "gameflow/ui_popup.h"
#include "minigame/minigame_factory.h"
#include "minigame/zav_dwarven_well.h"
#include "minigame/zav_render_helper.h"
#include "ui/sprite_set.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

constexpr int32_t kCollapseKind = 8;
constexpr const char* kSpriteSet = "minigames/dwarven_sprites.lua";

// Handler for the reset button's release, hooked in InitUI with the minigame as receiver; before
// the first level is loaded there is no well, and nothing happens.
void ResetReleased(void* receiver, int32_t, ui::UIWidget*) {
  auto* game = static_cast<ZAVMinigameCollapse*>(receiver);
  if (game->m_pWell) game->m_pWell->ResetLevel();
}

// The well's EditableWell handlers take a button state rather than a number; the state is always
// marked as down (down = 1).
input::MouseButtonState Button(int32_t button) {
  input::MouseButtonState state;
  state.button = button;
  state.down = 1;
  return state;
}

// Keeps a click on a widget such as the reset button from also acting on the well.
bool OverWidget(const math::Vec2& position) { return ui::GetUIMan().IsPointOverInteractive(position); }

// Factory builder: param is the level name, checked against the table before anything is built.
ZAVMinigameBase* BuildCollapse(ZAVMinigameWorld* world, const std::string& kind, const std::string& param,
                               int32_t number) {
  // A level that is not in the table cannot be played: nothing is built (and no start recorded).
  if (!ZAVMinigameCollapseData::GetInstance().Find(param)) {
    LOG_WARNING << "Collapse level " << param << " is not in " << ZAVMinigameCollapseData::kFile;
    return nullptr;
  }
  return new ZAVMinigameCollapse(world, kind, param, number);
}

}  // namespace

// ---- level table -------------------------------------------------------------------------

bool ZAVMinigameCollapseData::Read(const script::LuaObject& entry, ZAVMinigameCollapse::CollapseLevelData& r,
                                   const std::string&) {
  r.Well = script::GetString(entry, "Well", "");
  r.UI = script::GetString(entry, "UI", "collapse");
  r.NextLevel = script::GetString(entry, "NextLevel", "");
  return true;
}

// ---- the minigame ------------------------------------------------------------------------

ZAVMinigameCollapse::ZAVMinigameCollapse(ZAVMinigameWorld* world, const std::string& kind,
                                         const std::string& levelName, int32_t number)
    : ZAVMinigameBase(world, kind, number) {
  m_pCurrentLevel = ZAVMinigameCollapseData::GetInstance().Find(levelName);
  // The base's panel is hidden first, so it stays hidden even when the level's own UI cannot be
  // loaded.
  if (m_pPanel) m_pPanel->SetIsVisible(false);
  if (!m_pCurrentLevel || m_pCurrentLevel->UI.empty()) return;
  ui::UIManager& man = ui::GetUIMan();
  // Comparing against this snapshot tells whether AddPanel loaded the panel now or returned one
  // already in the list; only a panel loaded now is owned by the minigame.
  const std::vector<ui::UIWidget*> before = man.GetPanels();
  ui::UIWidget* panel = man.AddPanel("ui/" + m_pCurrentLevel->UI + ".ui");
  if (!panel || panel == m_pPanel) return;
  const bool loadedNow = std::find(before.begin(), before.end(), panel) == before.end();
  // Taken out of the panel list so that only the minigame's render helper draws it.
  man.RemovePanel(panel, false);
  ReplacePanel(panel, loadedNow);
}

ZAVMinigameCollapse::~ZAVMinigameCollapse() { m_pWell.reset(); }

bool ZAVMinigameCollapse::SetLevel(const std::string& levelName, const std::string& backgroundFile) {
  const CollapseLevelData* level = ZAVMinigameCollapseData::GetInstance().Find(levelName);
  if (!level) {
    LOG_WARNING << "Collapse level " << levelName << " is not in " << ZAVMinigameCollapseData::kFile;
    return false;
  }
  m_pCurrentLevel = level;
  // The well is built once, on the first level, and made current; later levels reload it in place.
  if (!m_pWell) {
    m_pWell = std::make_unique<ZAVDwarvenWell>(0);
    ZAVDwarvenWell::SetCurrent(m_pWell.get());
  }
  return m_pWell->LoadLevel(level->Well, backgroundFile);
}

void ZAVMinigameCollapse::InitUI() {
  m_pResetButton = m_pPanel ? m_pPanel->GetWidgetByName("reset_btn") : nullptr;
  if (!m_pResetButton) {
    // Without the button the minigame still runs, only without resetting.
    LOG_WARNING << "Can't find widget reset_btnin panel " << GetPanelName();
    return;
  }
  m_pResetButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &ResetReleased);
}

void ZAVMinigameCollapse::StartLevel() {
  if (m_pPanel) {
    if (ui::UIWidget* lights = m_pPanel->GetWidgetByName("lights_panel")) {
      lights->GetChildren(m_Lights);
      // Lights of levels already won keep their state; with 2 won, lights 2 and above are hidden.
      // A negative count acts as 0.
      for (size_t i = size_t(std::max(m_WonLevels, 0)); i < m_Lights.size(); ++i) m_Lights[i]->SetIsVisible(false);
    } else {
      LOG_WARNING << "Can't find widget lights_panelin panel " << GetPanelName();
    }
  }
  // Here the level's own well file also serves as the background file; later levels of the chain
  // use kChainBackground.
  if (m_pCurrentLevel) SetLevel(m_pCurrentLevel->Name, m_pCurrentLevel->Well);
}

void ZAVMinigameCollapse::ShowLight(int32_t index) {
  // An index past the last light is ignored, so a chain longer than the row of lights is not cut
  // short.
  if (index >= 0 && size_t(index) < m_Lights.size()) m_Lights[size_t(index)]->SetIsVisible(true);
}

void ZAVMinigameCollapse::TakePanel(const std::string& uiName) {
  ui::UIManager& man = ui::GetUIMan();
  ui::UIWidget* panel = man.AddPanel("ui/" + uiName + ".ui");
  if (!panel || panel == m_pPanel) return;
  // Only the render helper draws the new panel; the old one goes, not drawn twice.
  man.RemovePanel(panel, false);
  SwapLevelPanel(panel);
  // Drops the pointers into the old panel, which is deleted once dispatch is over.
  m_Lights.clear();
  m_pResetButton = nullptr;
}

void ZAVMinigameCollapse::Update(float dt) {
  ZAVMinigameBase::Update(dt);
  if (!m_pWell) return;
  m_pWell->Update(dt);
  if (!m_pWell->IsFrozen() || !m_pCurrentLevel) return;
  const CollapseLevelData* next = m_pCurrentLevel->NextLevel.empty()
                                      ? nullptr
                                      : ZAVMinigameCollapseData::GetInstance().Find(m_pCurrentLevel->NextLevel);
  // An empty NextLevel ends the chain quietly; a named level missing from the table is logged
  // before ending it.
  if (!next) {
    if (!m_pCurrentLevel->NextLevel.empty())
      LOG_WARNING << "Collapse level " << m_pCurrentLevel->NextLevel << " is not in "
                  << ZAVMinigameCollapseData::kFile << ": the chain ends here";
    ShowLight(m_WonLevels);
    // The well stays frozen on later updates, and this guard keeps OnSolved to a single call.
    if (!m_bSolved) OnSolved();
    return;
  }
  // The light is lit before the count rises: with 0 levels won, light 0 turns on and the count
  // becomes 1.
  ShowLight(m_WonLevels);
  ++m_WonLevels;
  SetLevel(next->Name, kChainBackground);
  if (!next->UI.empty()) TakePanel(next->UI);
  Init();
}

bool ZAVMinigameCollapse::CoversScreen() const { return m_pWell && m_pWell->BackgroundCoversScreen(); }

void ZAVMinigameCollapse::Render(const math::Vec2&, const math::Vec2&) {
  if (!m_pWell) return;
  m_pWell->Render();
  m_pWell->RenderEffects();
}

void ZAVMinigameCollapse::OnKeyDown(int32_t key) {
  if (m_pWell && !console::Console::GetInstance().IsShown()) m_pWell->OnKey(key);
}

void ZAVMinigameCollapse::OnMouseMove(const math::Vec2& from, const math::Vec2& to) {
  if (m_pWell) m_pWell->OnMouseMove(from, to);
}

void ZAVMinigameCollapse::OnMouseDown(int32_t button, const math::Vec2& position) {
  if (m_pWell && !OverWidget(position)) m_pWell->OnMouseDown(button, position);
}

void ZAVMinigameCollapse::OnMouseUp(int32_t button, const math::Vec2& position) {
  ZAVMinigameBase::OnMouseUp(button, position);
  // The base sees the release first (for example the click that continues); the well gets it only
  // away from widgets.
  if (m_pWell && !OverWidget(position)) m_pWell->well::EditableWell::OnMouseUp(Button(button), position);
}

void ZAVMinigameCollapse::OnMouseHeld(int32_t button, const math::Vec2& position) {
  if (m_pWell && !OverWidget(position)) m_pWell->well::EditableWell::OnMouseHeld(Button(button), position);
}

void ZAVMinigameCollapse::OnMouseWheel(int32_t delta, const math::Vec2& position) {
  // The wheel is not filtered by widgets.
  if (m_pWell) m_pWell->well::EditableWell::OnMouseWheel(delta, position);
}

// ---- registration ------------------------------------------------------------------------

void RegisterCollapseKinds() { minigame::SetKindBuilder(kCollapseKind, &BuildCollapse); }

void LoadDwarvenGame(lua_State* L) {
  ZAVDwarvenWell::RegisterLuaBindings(L);
  ZAVMinigameCollapseData::GetInstance();
  ui::SpriteSet::GetInstance().Load(kSpriteSet);
  // The notice of a stuck well; the well hooks its OK button and closes it itself.
  gameflow::UIPopupManager& popups = gameflow::UIPopupManager::GetInstance();
  // The popup is added only when it is missing, so a second call does not load it again.
  if (!popups.GetPopup("no_moves_left")) popups.AddPopup("ui/no_moves_left.ui", "");
}
