/*
 * Drives the developer panels "rooms" and "items" of the playing world. Init finds and hides both
 * panels, wires every numbered room button and fills the current items page; SetupScreen wires the
 * exit and page buttons; Shutdown and the destructor clear those handlers again. Buttons reach
 * this object through small free functions that cast the receiver back, so every wired handler
 * points here until it is cleared. A room button queues a level load under one tag; an item entry
 * adds that item to the inventory and starts an item flight from the entry.
 */
#include "game/zav_dev_panels.h"

#include <cstdio>

#include "foundation/game_application.h"
#include "foundation/write_lua.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_game.h"
#include "game/zav_game_ui.h"
#include "game/zav_ui_helpers.h"
#include "gameflow/game_flow_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// Every queued room jump carries this tag, so a newer jump can cancel an older one.
constexpr const char* kRoomJumpTag = "dev_room_jump";

// Formats one number into a widget name, e.g. "entry%d" with 3 gives "entry3"; snprintf truncates
// anything beyond 63 characters.
std::string Numbered(const char* format, int32_t n) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), format, n);
  return buf;
}

// The receiver is the pointer passed to SetEventHandler; these functions turn the widget callback
// into a member call.
ZAVDevPanels* Self(void* receiver) { return static_cast<ZAVDevPanels*>(receiver); }
void RoomEntry(void* r, int32_t, ui::UIWidget* w) { Self(r)->OnRoomEntryReleased(w); }
void ItemEntry(void* r, int32_t, ui::UIWidget* w) { Self(r)->OnItemEntryReleased(w); }
void PrevPage(void* r, int32_t, ui::UIWidget*) { Self(r)->OnItemsPrevPage(); }
void NextPage(void* r, int32_t, ui::UIWidget*) { Self(r)->OnItemsNextPage(); }
void RoomsExit(void* r, int32_t, ui::UIWidget*) { Self(r)->OnRoomsExitReleased(); }
void ItemsExit(void* r, int32_t, ui::UIWidget*) { Self(r)->OnItemsExitReleased(); }

// A null panel is ignored.
void Toggle(ui::UIWidget* panel) {
  if (panel) panel->SetIsVisible(!panel->GetIsVisible());
}

}  // namespace

ZAVDevPanels::ZAVDevPanels(ZAVGame* world) : m_pWorld(world) {}

// The panels outlive the world: no button may keep pointing here.
ZAVDevPanels::~ZAVDevPanels() {
  // Entry handlers go first, then each panel's exit, prev and next buttons get an empty handler.
  Shutdown();
  const ui::EventHandler none{};
  for (ui::UIWidget* panel : {m_pRoomsPanel, m_pItemsPanel}) {
    if (!panel) continue;
    for (const char* name : {"exit_btn", "prev_btn", "next_btn"})
      if (ui::UIWidget* w = panel->GetWidgetByName(name)) w->SetEventHandler(ui::EVENT_LMB_RELEASE, none);
  }
}

ui::UIWidget* ZAVDevPanels::Find(ui::UIWidget* panel, const std::string& name) const {
  return zavui::FindInPanel(panel, name);
}

void ZAVDevPanels::Init() {
  ui::UIManager& man = ui::GetUIMan();
  m_pRoomsPanel = man.GetPanel("rooms");
  m_pItemsPanel = man.GetPanel("items");
  // Both start hidden; only the cheat keys show them.
  if (m_pRoomsPanel) m_pRoomsPanel->SetIsVisible(false);
  if (m_pItemsPanel) m_pItemsPanel->SetIsVisible(false);
  WireRoomsPanel();
  FillItemsPanel();
}

void ZAVDevPanels::SetupScreen() {
  // With the items panel missing, only the rooms exit button is wired.
  if (ui::UIWidget* w = m_pRoomsPanel ? Find(m_pRoomsPanel, "exit_btn") : nullptr)
    w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &RoomsExit);
  if (!m_pItemsPanel) return;
  if (ui::UIWidget* w = Find(m_pItemsPanel, "exit_btn")) w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &ItemsExit);
  if (ui::UIWidget* w = Find(m_pItemsPanel, "prev_btn")) w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &PrevPage);
  if (ui::UIWidget* w = Find(m_pItemsPanel, "next_btn")) w->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &NextPage);
}

void ZAVDevPanels::WireRoomsPanel() {
  if (!m_pRoomsPanel) return;
  // The first missing number ends the buttons (and is logged).
  for (int32_t n = 0;; ++n) {
    ui::UIWidget* entry = Find(m_pRoomsPanel, Numbered("entry%d", n));
    if (!entry) break;
    // All room buttons share one handler; the released widget tells which room.
    entry->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &RoomEntry);
  }
}

void ZAVDevPanels::Shutdown() {
  const ui::EventHandler none{};
  if (m_pItemsPanel) {
    if (ui::UIWidget* entries = Find(m_pItemsPanel, "entries_panel")) {
      // The number of children in entries_panel is the slot count, the same count FillItemsPanel
      // fills.
      const int32_t count = static_cast<int32_t>(entries->Count());
      for (int32_t i = 0; i < count; ++i)
        if (ui::UIWidget* name = Find(m_pItemsPanel, Numbered("entry%d_name", i)))
          name->SetEventHandler(ui::EVENT_LMB_RELEASE, none);
    }
  }
  if (m_pRoomsPanel) {
    // The same walk as WireRoomsPanel, so exactly the wired buttons are cleared.
    for (int32_t n = 0;; ++n) {
      ui::UIWidget* entry = Find(m_pRoomsPanel, Numbered("entry%d", n));
      if (!entry) break;
      entry->SetEventHandler(ui::EVENT_LMB_RELEASE, none);
    }
  }
}

void ZAVDevPanels::FillItemsPanel() {
  if (!m_pItemsPanel) return;
  ui::UIWidget* entries = Find(m_pItemsPanel, "entries_panel");
  // Slots per page; without entries_panel the count is 0 and nothing is filled.
  const int32_t count = entries ? static_cast<int32_t>(entries->Count()) : 0;
  std::vector<const ItemData*> records;
  // Only records marked as inventory items, in the database's order.
  for (const ItemData* r : ItemDatabase::GetInstance().GetItems())
    if (r->IsInventoryItem) records.push_back(r);
  // Index of the page's first record: page 2 with 6 slots starts at record 12.
  size_t next = static_cast<size_t>(m_ItemsPage) * static_cast<size_t>(count);
  for (int32_t i = 0; i < count; ++i) {
    ui::UIWidget* bg = Find(m_pItemsPanel, Numbered("entry%d_bg", i));
    ui::UIWidget* icon = bg ? Find(bg, Numbered("entry%d", i)) : nullptr;
    ui::UIWidget* name = bg ? Find(bg, Numbered("entry%d_name", i)) : nullptr;
    // Slots past the last record get their icon and name hidden.
    if (next < records.size()) {
      const ItemData* r = records[next++];
      ui::UIWidget* human = bg ? Find(bg, Numbered("entry%d_human_name", i)) : nullptr;
      if (icon) {
        icon->SetImage(0, r->SmallIcon);
        icon->SetIsVisible(true);
      }
      if (name) {
        // The item's StringID is shown here, and the click handler reads this widget's source text
        // as the id.
        name->SetText(r->StringID);
        name->SetIsVisible(true);
        name->SetEventHandler(ui::EVENT_LMB_RELEASE, this, &ItemEntry);
      }
      if (human) {
        human->SetIsVisible(true);
        human->SetText(r->Name);
      }
    } else {
      if (icon) icon->SetIsVisible(false);
      if (name) name->SetIsVisible(false);
    }
  }
}

void ZAVDevPanels::OnRoomEntryReleased(ui::UIWidget* widget) {
  if (!widget) return;
  // The button's source text names the room file: "cellar" gives "rooms/cellar.lua".
  const std::string path = "rooms/" + widget->GetSourceText() + ".lua";
  // A jump queued before is replaced; the game's other queued scripts stay (the room left
  // cancels its own room scripts when it unloads).
  gameflow::GameFlowManager& flow = gameflow::GameFlowManager::GetInstance();
  flow.CancelTaggedScripts(kRoomJumpTag);
  // The path is escaped for the Lua string literal and runs with zero delay under the jump tag.
  flow.DelayScript("GetWorld():LoadLevel('" + WriteLua::Escape(path) + "')", 0.0f, kRoomJumpTag);
  if (m_pRoomsPanel) m_pRoomsPanel->SetIsVisible(false);
  if (m_pWorld) m_pWorld->m_bClickArmed = false;
}

void ZAVDevPanels::OnItemEntryReleased(ui::UIWidget* widget) {
  if (!widget) return;
  const std::string id = widget->GetSourceText();
  GameInventory& inventory = GameInventory::GetInstance();
  inventory.AddItemByName(id, false, false);
  int32_t position = -1;
  // The flight needs the item's slot, found after adding it, and the world's UI; otherwise only
  // the add happens.
  if (!inventory.FindItem(id, &position) || !m_pWorld || !m_pWorld->m_pUI) return;
  // The flight starts from the centre of the entry: its position plus half its size.
  m_pWorld->m_pUI->StartItemFlight(position, widget->GetPosition() + widget->GetSize() * 0.5f, nullptr);
}

void ZAVDevPanels::OnItemsPrevPage() {
  // The page never drops below 0; the next page has no upper bound, and a page past the end shows
  // every slot hidden.
  if (m_ItemsPage > 0) --m_ItemsPage;
  FillItemsPanel();
}

void ZAVDevPanels::OnItemsNextPage() {
  ++m_ItemsPage;
  FillItemsPanel();
}

void ZAVDevPanels::OnRoomsExitReleased() {
  if (m_pRoomsPanel) m_pRoomsPanel->SetIsVisible(false);
}

void ZAVDevPanels::OnItemsExitReleased() {
  if (m_pItemsPanel) m_pItemsPanel->SetIsVisible(false);
}

bool ZAVDevPanels::OnKeyDown(int32_t key, bool viewOpen) {
  // Any other key returns false, so the caller can handle it.
  if (key != kKeyItems && key != kKeyRooms) return false;
  // Without cheating even these keys are left to the caller.
  if (!g_pGameApp || !g_pGameApp->IsCheating()) return false;
  if (key == kKeyItems) {
    Toggle(m_pItemsPanel);
  } else if (m_pRoomsPanel) {
    if (m_pRoomsPanel->GetIsVisible()) m_pRoomsPanel->SetIsVisible(false);
    else if (!viewOpen) m_pRoomsPanel->SetIsVisible(true);
  }
  // Handled, even when the panel is missing.
  return true;
}

bool ZAVDevPanels::IsAnyVisible() const {
  return (m_pRoomsPanel && m_pRoomsPanel->GetIsVisible()) || (m_pItemsPanel && m_pItemsPanel->GetIsVisible());
}
