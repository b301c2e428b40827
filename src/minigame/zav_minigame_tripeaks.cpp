/*
 * Runs tripeaks as a minigame. A record from TRIPEAKS_DATA names a layout, a deck count, a suit
 * and a next record, and LoadLevel builds a ZAVTriTable from it that holds the board, updates it
 * and draws it. When the board is emptied, Update moves to the next record in the chain or solves
 * the game, and afterwards leaves once no reward remains to show. A click reaches the table only
 * when the release follows the press closely in time and place. The Lua bindings expose the table
 * and the current game through s_pCurrent, and calls that replace or clear the table wait until
 * the UI manager's dispatch has returned.
 */
#include "minigame/zav_minigame_tripeaks.h"

#include <chrono>
#include <cmath>

#include "foundation/console.h"
#include "foundation/file_io.h"
#include "foundation/log.h"
#include "foundation/scripthelper.h"
#include "foundation/strman.h"
#include "minigame/minigame_factory.h"
#include "minigame/tripeaks_table.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {
constexpr int32_t kTripeaksKind = 2;

// Milliseconds of the steady clock cut to 32 bits; the unsigned difference taken in OnMouseUp
// stays correct across the wrap.
uint32_t SystemTicks() {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return uint32_t(ms.count());
}

// The tripeaks game running now, for the editor scripts.
ZAVMinigameTripeaks* s_pCurrent = nullptr;

ZAVMinigameBase* BuildTripeaks(ZAVMinigameWorld* world, const std::string& kind, const std::string& param,
                               int32_t number) {
  // A record that cannot be played builds nothing (and so records no start).
  if (!ZAVMinigameTripeaks::IsPlayable(ZAVMinigameTripeaksData::GetInstance().Find(param), param)) return nullptr;
  return new ZAVMinigameTripeaks(world, kind, param, number);
}
}  // namespace

// ---- TRIPEAKS_DATA -----------------------------------------------------------------------

int32_t ZAVMinigameTripeaksData::SuitOf(const std::string& word) {
  // Suit words compare without regard to case; an empty or unknown word is suit 0.
  if (lang::EqualNoCase(word, "moon")) return 1;
  if (lang::EqualNoCase(word, "number")) return 2;
  if (lang::EqualNoCase(word, "stars")) return 3;
  return 0;
}

bool ZAVMinigameTripeaksData::Read(const script::LuaObject& entry, TripeaksLevelData& r, const std::string&) {
  r.Layout = script::GetString(entry, "Layout", "");
  r.NextLevel = script::GetString(entry, "NextLevel", "");
  // A missing Decks reads as 0, which IsPlayable refuses.
  r.Decks = script::GetInt(entry, "Decks", 0);
  r.Suit = SuitOf(script::GetString(entry, "Suit", ""));
  return true;
}

// ---- TRIPEAKS_LEVELDATA ------------------------------------------------------------------

bool ZAVTriData::Read(const std::string& file) {
  // Each entry of TRIPEAKS_LEVELDATA appends one level. String fields absent from the entry keep
  // the Level's own defaults, Decks defaults to 1, and specialTotal sums the wild, redeal and
  // reshuffle counts.
  return script::ReadRecordFile(file, "TRIPEAKS_LEVELDATA", [&](const script::LuaObject& entry) {
    auto level = std::make_unique<Level>();
    level->name = script::GetString(entry, "Name", level->name);
    level->layout = script::GetString(entry, "Layout", level->layout);
    level->decks = script::GetInt(entry, "Decks", 1);
    level->deckImage = script::GetString(entry, "DeckImage", level->deckImage);
    level->wild = script::GetInt(entry, "Special_Wild", 0);
    level->redeal = script::GetInt(entry, "Special_Redeal", 0);
    level->reshuffle = script::GetInt(entry, "Special_Reshuffle", 0);
    level->reshuffleCount = script::GetInt(entry, "Reshuffle_Count", 0);
    level->specialTotal = level->wild + level->redeal + level->reshuffle;
    m_Levels.push_back(std::move(level));
  });
}

// ---- the minigame ------------------------------------------------------------------------

ZAVMinigameTripeaks::ZAVMinigameTripeaks(ZAVMinigameWorld* world, const std::string& panelName,
                                         const std::string& recordName, int32_t number)
    : ZAVMinigameBase(world, panelName, number) {
  m_pRecord = ZAVMinigameTripeaksData::GetInstance().Find(recordName);
  // The click timing in OnMouseDown and OnMouseUp reads ticks through this function pointer.
  m_pTicks = &SystemTicks;
  // The newest game replaces any earlier one as the game that scripts reach.
  s_pCurrent = this;
}

ZAVMinigameTripeaks::~ZAVMinigameTripeaks() {
  InvalidateWeakRefs();
  // Cleared only when it is still this game, so a newer game registered since is kept.
  if (s_pCurrent == this) s_pCurrent = nullptr;
  // A button's release handler is cleared only while it still points at this game; a handler set
  // by another receiver is left alone.
  for (ui::UIWidget* w : {m_pRestartButton, m_pReshuffleButton})
    if (w && w->m_Handlers[ui::EVENT_LMB_RELEASE].receiver == this)
      w->SetEventHandler(ui::EVENT_LMB_RELEASE, ui::EventHandler{});
  // The table goes last, once the buttons can no longer reach it.
  m_pTable.reset();
}

bool ZAVMinigameTripeaks::IsPlayable(const TripeaksLevelData* record, const std::string& name) {
  if (!record) {
    LOG_WARNING << "Tripeaks level " << name << " is not in " << ZAVMinigameTripeaksData::kFile;
    return false;
  }
  if (record->Layout.empty()) {
    LOG_WARNING << "Tripeaks level " << name << " has no Layout";
    return false;
  }
  // Decks must be 1 or 2; e.g. 0, which is what a missing field reads as, or 3 is refused with a
  // warning.
  if (record->Decks < 1 || record->Decks > 2) {
    LOG_WARNING << "Tripeaks level " << name << " needs Decks of 1 or 2 (the table holds two piles), not "
                << record->Decks;
    return false;
  }
  return true;
}

void ZAVMinigameTripeaks::InitUI() {
  if (!m_pPanel) return;
  m_pRestartButton = m_pPanel->GetWidgetByName("tripeaks_restart_btn");
  if (!m_pRestartButton)
    LOG_WARNING << "Can't find widget tripeaks_restart_btnin panel " << m_pPanel->GetName();
  m_pReshuffleButton = m_pPanel->GetWidgetByName("tripeaks_reshuffle_btn");
  if (!m_pReshuffleButton)
    LOG_WARNING << "Can't find widget tripeaks_reshuffle_btnin panel " << m_pPanel->GetName();
  // The handlers get this game back as the void pointer. Reshuffle does nothing while no table
  // exists.
  if (m_pRestartButton)
    m_pRestartButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, [](void* self, int32_t, ui::UIWidget*) {
      static_cast<ZAVMinigameTripeaks*>(self)->Restart();
    });
  if (m_pReshuffleButton)
    m_pReshuffleButton->SetEventHandler(ui::EVENT_LMB_RELEASE, this, [](void* self, int32_t, ui::UIWidget*) {
      if (ZAVTriTable* table = static_cast<ZAVMinigameTripeaks*>(self)->GetTable()) table->Reshuffle();
    });
}

void ZAVMinigameTripeaks::LoadLevel(const std::string& recordName, const std::string& background) {
  const TripeaksLevelData* record = ZAVMinigameTripeaksData::GetInstance().Find(recordName);
  // The old table is dropped before the check, so a refused record leaves an empty board, and
  // m_pRecord still names the last playable record.
  m_pTable.reset();
  // No table is built from a record that cannot be played; the board stays empty.
  if (!IsPlayable(record, recordName)) return;
  m_pRecord = record;
  m_pTable = std::make_unique<ZAVTriTable>(record->Suit, record->Decks);
  m_pTable->m_pHostPanel = m_pPanel;
  m_pTable->Load(record->Layout, background);
}

void ZAVMinigameTripeaks::LoadNextLevel(bool forward) {
  if (!m_pTable) return;
  std::string next;
  // The table's file name is stepped to the next or previous number, and that file is loaded only
  // if it exists, with an empty background.
  if (util::StepFileNumber(m_pTable->m_FileName, next, forward) && util::FileExists(next)) m_pTable->Load(next, "");
}

void ZAVMinigameTripeaks::SaveLevel(const std::string& file) {
  if (m_pTable) m_pTable->Save(file);
}

void ZAVMinigameTripeaks::ShutdownLevel() { m_pTable.reset(); }

void ZAVMinigameTripeaks::ClearAll() {
  if (m_pTable) m_pTable->Clear(tabletop::TableBase::kAll);
}

void ZAVMinigameTripeaks::Restart() {
  // Rebuilds the current record from scratch under the default background.
  if (m_pRecord) LoadLevel(m_pRecord->Name, ZAVTriTable::kBackground);
}

// Script level numbers start at 1, while ZAVTriData counts from 0.
void ZAVMinigameTripeaks::SetLevel(int32_t n) { ZAVTriData::GetInstance().SetLevel(n - 1); }

void ZAVMinigameTripeaks::Update(float dt) {
  ZAVMinigameBase::Update(dt);
  // Nothing runs while closing or without a table, e.g. after a refused LoadLevel.
  if (m_bClosing || !m_pTable) return;
  m_pTable->Update(dt);
  // Only an emptied board goes on; e.g. a single card left keeps the game running.
  if (m_pTable->GetBoardCardCount() != 0) return;
  if (!m_bSolved) {
    // A chain naming a record that is missing or cannot be played ends at this table.
    const std::string next = m_pRecord ? m_pRecord->NextLevel : std::string();
    if (!next.empty() && IsPlayable(ZAVMinigameTripeaksData::GetInstance().Find(next), next))
      LoadLevel(next, ZAVTriTable::kBackground);
    else
      OnSolved();
  } else if (m_Rewards.empty() || m_bRewardsDone) {
    // No reward left to show: no continue click is awaited.
    Leave();
  }
}

// Without a table, the game does not cover the screen.
bool ZAVMinigameTripeaks::CoversScreen() const { return m_pTable && m_pTable->BackgroundCoversScreen(); }

void ZAVMinigameTripeaks::Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) {
  if (m_pTable) m_pTable->RenderBoard();
  ZAVMinigameBase::Render(topLeft, bottomRight);
}

void ZAVMinigameTripeaks::OnKeyDown(int32_t key) {
  if (m_pTable) m_pTable->OnKey(key);
}

void ZAVMinigameTripeaks::OnMouseDown(int32_t, const math::Vec2& position) {
  // The press of any button is stamped, and OnMouseUp compares the release with it.
  m_MouseDownTime = m_pTicks();
  m_MouseDownPos = position;
}

void ZAVMinigameTripeaks::OnMouseUp(int32_t button, const math::Vec2& position) {
  // A solved game waits for the release that continues it.
  if (m_bSolved) {
    ZAVMinigameBase::OnMouseUp(button, position);
    return;
  }
  // Releases over interactive UI belong to the UI, not to the table.
  if (ui::GetUIMan().IsPointOverInteractive(position) || !m_pTable) return;
  const uint32_t held = m_pTicks() - m_MouseDownTime;
  // A click counts only when released within 1000 ms and within 0.01 of the press on each axis;
  // e.g. a press at (0.50, 0.50) released at (0.505, 0.50) after 300 ms reaches the table, while
  // one released at (0.52, 0.50) does not.
  if (held <= 1000u && std::fabs(position.x - m_MouseDownPos.x) < 0.01f &&
      std::fabs(position.y - m_MouseDownPos.y) < 0.01f)
    m_pTable->OnMouseButton(button, position);
}

// ---- Lua ---------------------------------------------------------------------------------

namespace {
ZAVMinigameTripeaks* GetTripeaks() { return s_pCurrent; }

// The centre of a card that can be played now, or (-1, -1) (also while cards fly): scripts
// that point at the table.
math::Vec2 LuaPlayableCard(ZAVTriTable* t) {
  math::Vec2 found(-1.0f, -1.0f);
  if (t->GetShuffle()) return found;
  // The first card in iteration order that is face up and has a target pile wins; its centre is
  // its position plus half the table's tile size.
  t->ForEachCard([&](tabletop::TableTile*& slot) {
    auto* card = dynamic_cast<ZAVTriTile*>(slot);
    if (found.x < 0.0f && card && !card->m_bFaceDown && t->FindTargetPile(card) >= 0)
      found = card->GetPosition() + t->m_TileSize * 0.5f;
  });
  return found;
}

// A script's call that replaces or clears the table (or its cards) waits while the game's code
// runs (an update, a key, a pop-up the table opened): done once the outermost dispatch has
// returned, at once when none runs.
void LuaLoadLevel(ZAVMinigameTripeaks* game, const std::string& record, const std::string& background) {
  ui::GetUIMan().CallAfterDispatch(game, &ZAVMinigameTripeaks::LoadLevel, record, background);
}
void LuaLoadNextLevel(ZAVMinigameTripeaks* game, bool forward) {
  ui::GetUIMan().CallAfterDispatch(game, &ZAVMinigameTripeaks::LoadNextLevel, forward);
}
void LuaShutdownLevel(ZAVMinigameTripeaks* game) {
  ui::GetUIMan().CallAfterDispatch(game, &ZAVMinigameTripeaks::ShutdownLevel);
}
void LuaClearAll(ZAVMinigameTripeaks* game) { ui::GetUIMan().CallAfterDispatch(game, &ZAVMinigameTripeaks::ClearAll); }
void LuaRestart(ZAVMinigameTripeaks* game) { ui::GetUIMan().CallAfterDispatch(game, &ZAVMinigameTripeaks::Restart); }
void LuaTableLoad(ZAVTriTable* t, const std::string& layout, const std::string& background) {
  // The table is held by a weak pointer and the strings are copied, so a table destroyed before
  // the deferred run is skipped.
  ui::GetUIMan().RunAfterDispatch([table = lua::WeakPtr<ZAVTriTable>(t), layout, background] {
    if (ZAVTriTable* t = table.Get()) t->Load(layout, background);
  });
}
void LuaStartEditor(ZAVTriTable* t) { ui::GetUIMan().CallAfterDispatch(t, &ZAVTriTable::StartEditor); }
void LuaShutdownEditor(ZAVTriTable* t) { ui::GetUIMan().CallAfterDispatch(t, &ZAVTriTable::ShutdownEditor); }
void LuaUndo(ZAVTriTable* t) { ui::GetUIMan().CallAfterDispatch(t, &ZAVTriTable::Undo); }
}  // namespace

void ZAVMinigameTripeaks::RegisterLuaBindings(lua_State* L) {
  if (!L) return;
  // Calls that only change the table's state run at once, while Load, Undo and the two editor
  // calls are deferred. EndTripeaks is accepted and does nothing.
  lua::Class<ZAVTriTable>(L, "TriTable")
      .Method("StartEditor", &LuaStartEditor)
      .Method("ShutdownEditor", &LuaShutdownEditor)
      .Method("SetDeco", +[](ZAVTriTable* t, const std::string& image) { t->SetDeco(image); })
      .Method("SetTransient", +[](ZAVTriTable* t, const std::string& image) { t->SetTransient(image); })
      .Method("SetTile", +[](ZAVTriTable* t, const std::string& name, int32_t value) { t->SetTile(name, value); })
      .Method("Load", &LuaTableLoad)
      .Method("Save", +[](ZAVTriTable* t, const std::string& file) { t->Save(file); })
      .Method("Undo", &LuaUndo)
      .Method("SetBackground", &ZAVTriTable::SetBackground)
      .Method("Reshuffle", &ZAVTriTable::Reshuffle)
      .Method("Redeal", &ZAVTriTable::Redeal)
      .Method("EndTripeaks", +[](ZAVTriTable*, bool) {})
      .Method("GetPlayableCard", &LuaPlayableCard);
  // LoadLevel, LoadNextLevel, ShutdownLevel, ClearAll and Restart go through the deferred
  // wrappers, while SaveLevel, SetLevel, LevelOver and GetTable run at once.
  lua::Class<ZAVMinigameTripeaks>(L, "ZAVMinigameTripeaks")
      .Method("LoadLevel", &LuaLoadLevel)
      .Method("LoadNextLevel", &LuaLoadNextLevel)
      .Method("SaveLevel", &ZAVMinigameTripeaks::SaveLevel)
      .Method("ShutdownLevel", &LuaShutdownLevel)
      .Method("ClearAll", &LuaClearAll)
      .Method("SetLevel", &ZAVMinigameTripeaks::SetLevel)
      .Method("LevelOver", &ZAVMinigameTripeaks::LevelOver)
      .Method("Restart", &LuaRestart)
      .Method("GetTable", &ZAVMinigameTripeaks::GetTable);
  // Scripts reach the current game through s_pCurrent, which is null before any game is built and
  // after the registered one is destroyed.
  lua::Def(L, "GetTripeaks", &GetTripeaks);
}

// Kind 2 of the factory builds tripeaks through BuildTripeaks, which refuses records that cannot
// be played.
void RegisterTripeaksKinds() { minigame::SetKindBuilder(kTripeaksKind, &BuildTripeaks); }

// The bindings go into the console's Lua state; a null state registers nothing.
void RegisterTripeaksLua() { ZAVMinigameTripeaks::RegisterLuaBindings(console::Console::GetInstance().GetLuaState()); }
