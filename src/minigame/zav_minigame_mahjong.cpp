/*
 * Runs a mahjong board (ZAVRuneTable) inside a minigame panel. The level comes from the shared
 * ZAVRuneData, which is also consulted for the next level of a chain and for an optional
 * replacement panel. Update advances the board. When the board is done, Update either loads the
 * next chained level, swapping panels if its UI differs, or reports the minigame solved and
 * enables the Next button. Next steps through the arcade levels named MAHJONGnn and unlocks each
 * one in the profile store; Exit leaves and, when solved, unlocks the following level. The rest
 * registers the kind builder and the Lua methods of RuneTable.
 */
#include "minigame/zav_minigame_mahjong.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/console.h"
#include "foundation/log.h"
#include "game/zav_rms.h"
#include "game/zav_vars.h"
#include "minigame/minigame_factory.h"
#include "minigame/zav_rune_data.h"
#include "platform/lua/bind.h"
#include "ui/sprite_set.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

constexpr int32_t kMahjongKind = 3;

// Each handler casts back the receiver passed to SetEventHandler, which InitUI and SetNextEnabled
// set to the minigame.
void RestartReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVMinigameMahjong*>(receiver)->StartLevel(); }
void ExitReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVMinigameMahjong*>(receiver)->OnExitReleased(); }
void NextReleased(void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVMinigameMahjong*>(receiver)->OnNextReleased(); }

void ClearHandler(ui::UIWidget* w, const void* receiver) {
  // A handler that a different receiver installed is left alone.
  if (w && w->m_Handlers[ui::EVENT_LMB_RELEASE].receiver == receiver)
    w->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
}

ui::UIWidget* FindIn(ui::UIWidget* panel, const char* name) {
  ui::UIWidget* w = panel ? panel->GetWidgetByName(name) : nullptr;
  if (!w && panel) LOG_WARNING << "Can't find widget " << name << "in panel " << panel->GetName();
  return w;
}

// The arcade levels the profile store keeps: 1 .. 25.
void Unlock(int32_t level) {
  // Out-of-range numbers are ignored, so unlocking past the last level does nothing.
  if (level < 1 || level > ZAVMinigameMahjong::kLastArcadeLevel) return;
  if (ZAVRMS* rms = ZAVRMS::GetInstance()) rms->UnlockArcadeLevel(level);
}

int32_t ArcadeNumberOfName(const std::string& name) {
  int32_t n = 0;
  char rest = 0;
  // Only an exact match counts. "MAHJONG07" gives 7, while "MAHJONG07b" matches two fields and
  // "MAHJONGX" none, so both give 0.
  if (std::sscanf(name.c_str(), "MAHJONG%d%c", &n, &rest) == 1 && n >= 1 && n <= ZAVMinigameMahjong::kLastArcadeLevel)
    return n;
  return 0;
}

ZAVMinigameBase* BuildMahjong(ZAVMinigameWorld* world, const std::string& kind, const std::string& param,
                              int32_t number) {
  return new ZAVMinigameMahjong(world, kind, param, number);
}

}  // namespace

// Reads the number between the last underscore and the last dot. For example, "bonus_12.txt" gives
// 12. Empty, non-digit, negative or over-9999 parts give 0, and so does a name starting with the
// underscore.
int32_t ArcadeLevelOf(const std::string& levelText) {
  const size_t underscore = levelText.rfind('_');
  const size_t dot = levelText.rfind('.');
  if (underscore == std::string::npos || underscore == 0 || dot == std::string::npos || dot <= underscore + 1) return 0;
  const std::string digits = levelText.substr(underscore + 1, dot - underscore - 1);
  char* end = nullptr;
  const long n = std::strtol(digits.c_str(), &end, 10);
  if (!end || *end != '\0' || n < 0 || n > 9999) return 0;
  return int32_t(n);
}

ZAVMinigameMahjong::ZAVMinigameMahjong(ZAVMinigameWorld* world, const std::string& kind, const std::string& level,
                                       int32_t number)
    : ZAVMinigameBase(world, kind, number) {
  ZAVRuneData& data = ZAVRuneData::GetInstance();
  // The shared rune data must have the level selected before its layout and UI are read.
  data.SelectLevel(level);
  m_LevelText = data.GetLayout();
  m_ArcadeLevel = ArcadeNumberOfName(level);
  if (m_pPanel) m_pPanel->SetIsVisible(false);
  const std::string ui = data.GetUI();
  // The kind's own panel is the default level panel; another one replaces it.
  m_PanelUI = kind;
  if (!ui.empty() && ui != kind) {
    ui::UIManager& man = ui::GetUIMan();
    if (ui::UIWidget* panel = man.AddPanel("ui/" + ui + ".ui")) {
      man.RemovePanel(panel, false);
      ReplacePanel(panel, true);
      m_PanelUI = ui;
    }
  }
  // Set after any panel replacement.
  m_bClickToContinue = false;
}

ZAVMinigameMahjong::~ZAVMinigameMahjong() {
  // The buttons' handlers hold this pointer; they are cleared so the widgets stop calling into a
  // destroyed minigame.
  ClearHandler(m_pRestartButton, this);
  ClearHandler(m_pNextButton, this);
  if (m_pPanel) ClearHandler(m_pPanel->GetWidgetByName("exit_btn"), this);
  // The board is released here, before the base part is destroyed.
  m_pTable.reset();
}

void ZAVMinigameMahjong::InitUI() {
  m_pRestartButton = FindIn(m_pPanel, "restart_btn");
  ui::UIWidget* exit = FindIn(m_pPanel, "exit_btn");
  m_pNextButton = FindIn(m_pPanel, "next_btn");
  if (m_pRestartButton) m_pRestartButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &RestartReleased);
  if (exit) exit->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &ExitReleased);
  // Next stays disabled until a board chain is solved.
  SetNextEnabled(false);
}

void ZAVMinigameMahjong::SetNextEnabled(bool enabled) {
  if (!m_pNextButton) return;
  // Disabling leaves any installed handler in place; the button is only greyed to half brightness
  // and made inactive.
  if (enabled) m_pNextButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &NextReleased);
  const float c = enabled ? 1.0f : 0.5f;
  m_pNextButton->SetColor(c, c, c, 1.0f);
  m_pNextButton->SetIsActive(enabled);
}

void ZAVMinigameMahjong::LoadLevel(const std::string& background) {
  // The board is created once and reused. Load always reads the layout of the level currently
  // selected in the rune data.
  if (!m_pTable) m_pTable = std::make_unique<ZAVRuneTable>();
  m_pTable->SetHostPanel(m_pPanel);
  m_pTable->Load(ZAVRuneData::GetInstance().GetLayout(), background);
}

void ZAVMinigameMahjong::Update(float dt) {
  ZAVMinigameBase::Update(dt);
  if (!m_pTable) return;
  m_pTable->Update(dt);
  if (!m_pTable->m_bDone) return;
  ZAVRuneData& data = ZAVRuneData::GetInstance();
  const std::string next = data.GetNextLevel();
  if (next.empty()) {
    // While closing, a finished board is not reported again.
    if (m_bClosing) return;
    OnSolved();
    // For a bonus layout, the arcade number is taken from its text, so Next and Exit carry on from
    // there. For example, "bonus_07.txt" sets 7.
    if (m_LevelText.find("bonus") != std::string::npos) {
      const int32_t n = ArcadeLevelOf(m_LevelText);
      if (n > 0) m_ArcadeLevel = n;
    }
    SetNextEnabled(true);
    return;
  }
  // The chain goes on: the next level is selected before LoadLevel reads its layout.
  data.SelectLevel(next);
  LoadLevel(kBackground);
  m_LevelText = data.GetLayout();
  const std::string ui = data.GetUI();
  if (!ui.empty() && ui != m_PanelUI) {
    ui::UIManager& man = ui::GetUIMan();
    if (ui::UIWidget* panel = man.AddPanel("ui/" + ui + ".ui")) {
      man.RemovePanel(panel, false);
      SwapLevelPanel(panel);
      m_PanelUI = ui;
      // m_pPanel changed with the swap, so the board and its UI are pointed at the new panel.
      m_pTable->SetHostPanel(m_pPanel);
      if (m_pTable->m_pUI) m_pTable->m_pUI->Bind(m_pPanel);
    }
  }
  // The base is initialised again for every chained level.
  ZAVMinigameBase::Init();
}

bool ZAVMinigameMahjong::CoversScreen() const { return m_pTable && m_pTable->BackgroundCoversScreen(); }

void ZAVMinigameMahjong::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  if (m_pTable) {
    m_pTable->RenderWithEditorOverlay();
    m_pTable->DrawArmedPowerCursor();
  }
  ZAVMinigameBase::Render(topLeft, bottomRight);
}

void ZAVMinigameMahjong::OnKeyDown(int32_t key) {
  // Keys go to the console instead while it is shown.
  if (m_pTable && !console::Console::GetInstance().IsShown()) m_pTable->OnKey(key);
}

void ZAVMinigameMahjong::OnMouseMove(const math::Vec2& from, const math::Vec2& to) {
  ZAVMinigameBase::OnMouseMove(from, to);
  if (m_pTable) m_pTable->OnMouseMove(from, to);
}

void ZAVMinigameMahjong::OnMouseDown(int32_t button, const math::Vec2& position) {
  // Clicks over interactive UI stay with the UI, and no board clicks are taken while closing.
  if (!m_pTable || m_bClosing || ui::GetUIMan().IsPointOverInteractive(position)) return;
  m_pTable->OnMouseButton(button, position);
}

void ZAVMinigameMahjong::OnMouseHeld(int32_t button, const math::Vec2& position) {
  if (!m_pTable || m_bClosing || ui::GetUIMan().IsPointOverInteractive(position)) return;
  m_pTable->OnMouseHeld(button, position);
}

void ZAVMinigameMahjong::OnMouseWheel(int32_t delta, const math::Vec2& position) {
  // Unlike the mouse buttons, the wheel is passed on even while closing or over UI.
  if (m_pTable) m_pTable->OnMouseWheel(delta, position);
}

void ZAVMinigameMahjong::OnExitReleased() {
  Leave();
  // For a non-arcade board, m_ArcadeLevel is 0, so solving and exiting unlocks level 1.
  if (m_bSolved) Unlock(m_ArcadeLevel + 1);
  m_bSolved = false;
  m_CloseDelay = 0.0f;
}

void ZAVMinigameMahjong::OnNextReleased() {
  m_bSolved = false;
  // A non-arcade board, with 0, leads to level 1.
  const int32_t level = std::max(m_ArcadeLevel, 0) + 1;
  char name[32];
  // Two-digit padding: level 3 gives "MAHJONG03" and level 12 gives "MAHJONG12".
  std::snprintf(name, sizeof name, "MAHJONG%.2d", level);
  // Past the last arcade level (of the store, or of the data) the series ends.
  if (m_ArcadeLevel >= kLastArcadeLevel || !ZAVRuneData::GetInstance().HasLevel(name)) {
    m_bClosing = true;
    m_CloseDelay = 0.0f;
    return;
  }
  m_bClosing = false;
  m_ArcadeLevel = level;
  // The level about to be played is unlocked before it is loaded.
  Unlock(m_ArcadeLevel);
  ZAVRuneData::GetInstance().SelectLevel(name);
  LoadLevel(kBackground);
  m_LevelText = name;
  // The board is played again: the completion of the last one is put away.
  if (m_pCompletedPanel) m_pCompletedPanel->SetIsVisible(false);
  m_CompletedDelay = -1.0f;
  m_bCompletedPanelClicked = false;
  // Only bit 0 of this minigame's variable is cleared and the other bits are kept; for example, 5
  // becomes 4.
  if (m_Number >= 0 && ZAVVars::TestBit(m_Number, 0)) ZAVVars::SetInt(m_Number, ZAVVars::GetInt(m_Number) & ~1);
  SetNextEnabled(false);
}

// ---- registration ------------------------------------------------------------------------

void RegisterMahjongKinds() { minigame::SetKindBuilder(kMahjongKind, &BuildMahjong); }

namespace {
void LuaSave(ZAVRuneTable* t, const std::string& file) { t->Save(file); }
void LuaSetBackground(ZAVRuneTable* t, const std::string& image) { t->SetBackground(image); }
// A script's new board, or its end of the editor, waits while the board's code runs (its update's
// no-moves prompt, an editor key): done once the outermost dispatch has returned, at once when
// none runs.
void LuaLoad(ZAVRuneTable* t, const std::string& layout, const std::string& background) {
  ui::GetUIMan().CallAfterDispatch(t, &ZAVRuneTable::Load, layout, background);
}
void LuaShutdownEditor(ZAVRuneTable* t) { ui::GetUIMan().CallAfterDispatch(t, &ZAVRuneTable::ShutdownRJEditor); }
void LuaSetDeco(ZAVRuneTable* t, const std::string& picture) { t->SetDeco(picture); }
void LuaSetTile(ZAVRuneTable* t, const std::string& name, int32_t value) { t->SetTile(name, value); }

// The centre of stone 1 or 2 of a pair that can be matched now: plain runes first, else the two
// end runes (tray stones left out); (-1, -1) when there is none: scripts that point at the board.
math::Vec2 LuaFreePair(ZAVRuneTable* t, int32_t which) {
  // No pair is offered while a shuffle is under way.
  if (t->GetShuffle()) return math::Vec2(-1.0f, -1.0f);
  const std::vector<ZAVRuneTile*> tiles = t->Tiles();
  // Plain runes have values below kEndRune and are tried first. End runes, equal to kEndRune, are
  // tried only when no plain pair is free.
  for (const bool ends : {false, true}) {
    for (size_t i = 0; i < tiles.size(); ++i) {
      const int32_t v = tiles[i]->m_Value;
      if ((ends ? v != ZAVRuneTable::kEndRune : v >= ZAVRuneTable::kEndRune) || !t->IsTileSelectable(tiles[i])) continue;
      // The pair is the first selectable stone with a later selectable stone of the same value.
      // which == 2 picks the later one; any other value picks the first.
      for (size_t j = i + 1; j < tiles.size(); ++j)
        if (tiles[j]->m_Value == v && t->IsTileSelectable(tiles[j]))
          return (which == 2 ? tiles[j] : tiles[i])->GetPosition() + t->m_TileSize * 0.5f;
    }
  }
  return math::Vec2(-1.0f, -1.0f);
}
}  // namespace

void RegisterMahjongGame(lua_State* L) {
  // The stone sprites are loaded even when there is no Lua state to bind.
  ui::SpriteSet::GetInstance().Load("minigames/mahjong/stones.lua");
  if (!L) return;
  lua::Class<ZAVRuneTable>(L, "RuneTable")
      .Method("StartRJEditor", &ZAVRuneTable::StartRJEditor)
      .Method("ShutdownRJEditor", &LuaShutdownEditor)
      .Method("SetDeco", &LuaSetDeco)
      .Method("SetTile", &LuaSetTile)
      .Method("Load", &LuaLoad)
      .Method("Save", &LuaSave)
      .Method("SetBackground", &LuaSetBackground)
      .Method("Undo", &ZAVRuneTable::Undo)
      .Method("Shuffle", &ZAVRuneTable::Shuffle)
      .Method("Hint", &ZAVRuneTable::Hint)
      .Method("EndRJ", &ZAVRuneTable::EndRJ)
      .Method("GetFreePair", &LuaFreePair);
  lua::Def(L, "GetRunejongBoard", &GetRunejongBoard);
}
