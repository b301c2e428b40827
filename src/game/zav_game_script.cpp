// The world's operations for room, item, dialogue and minigame scripts, and the Lua class
// "ZAVGame" that exposes them.
#include <cstdio>

#include "foundation/console.h"
#include "foundation/log.h"
#include "foundation/strman.h"
#include "game/game_inventory.h"
#include "game/item_database.h"
#include "game/zav_dialogue.h"
#include "game/zav_game.h"
#include "game/zav_game_item.h"
#include "game/zav_game_state.h"
#include "game/zav_game_ui.h"
#include "game/zav_game_zoomin.h"
#include "game/zav_journal.h"
#include "game/zav_rms.h"
#include "game/zav_tutorial.h"
#include "game/zav_vars.h"
#include "audio/audio_manager.h"
#include "gameflow/game_flow_manager.h"
#include "minigame/zav_animation.h"
#include "minigame/zav_minigame_base.h"
#include "platform/lua/bind.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

namespace {

// Variable index that UnlockMagicJournal sets to 1; the two sounds below are indexes passed to
// PlaySound.
constexpr int32_t kVarMagicJournal = 750;
constexpr int32_t kSoundCloseUp = 30;
constexpr int32_t kSoundDialogue = 79;

}  // namespace

// The search ignores case and returns the first match in the room's item order, or null.
ZAVGameItem* ZAVGame::FindFirstItem(const std::string& name) const {
  for (ZAVGameItem* item : m_Items)
    if (lang::EqualNoCase(item->m_Name, name)) return item;
  return nullptr;
}

ItemData* ZAVGame::FirstRecord(const std::string& name) const {
  ZAVGameItem* item = FindFirstItem(name);
  return item ? item->m_pItemData : nullptr;
}

void ZAVGame::DeleteItem(const std::string& name) {
  // The scan runs backwards, so of several items with the same name the last one is removed, and
  // only one per call.
  for (size_t i = m_Items.size(); i-- > 0;) {
    ZAVGameItem* item = m_Items[i];
    if (!lang::EqualNoCase(item->m_Name, name)) continue;
    RemoveItemAt(static_cast<int32_t>(i));
    // This name check is case-sensitive, unlike the search above. For this item a 0.1 second fade
    // starts and a sprite animation is added.
    if (item->m_Name == "rm007_item_001") {
      item->StartFade(0.1f, 0.1f, 0.0f);
      m_pAnimations->Add(new ZAVAnimationSprite(1.5f, math::Vec2(0.72f, 0.48f), math::Vec2(-0.1f, 0.3f),
                                                "spr_pigeon_001", true));
    }
    // The last-clicked pointer is cleared so it does not point at the removed item.
    if (m_pLastClickedItem == item) m_pLastClickedItem = nullptr;
    return;
  }
}

void ZAVGame::SetItemVisible(const std::string& name, bool visible) {
  ZAVGameItem* item = FindFirstItem(name);
  if (!item) return;
  // Visibility is kept twice: in m_bEnabled and, inverted, in the record's IsVisible. IsEnabled
  // reads the record when there is one.
  item->m_bEnabled = visible;
  if (item->m_pItemData) item->m_pItemData->IsVisible = !visible;
}

void ZAVGame::SetItemShown(const std::string& name, bool shown) {
  ZAVGameItem* item = FindFirstItem(name);
  if (!item) return;
  if (item->m_pItemData) item->m_pItemData->IsShown = shown;
  // Fade particles are switched on, and the fade always starts from the far end: 0 to 1 when
  // showing, 1 to 0 when hiding, over one second.
  item->m_bFadeEffectOn = true;
  item->StartFade(1.0f, shown ? 0.0f : 1.0f, shown ? 1.0f : 0.0f);
}

void ZAVGame::SetShowHint(const std::string& name, bool show) {
  // This looks the item up through FindItem, not FindFirstItem.
  ZAVGameItem* item = FindItem(name);
  if (item && item->m_pItemData) item->m_pItemData->ShowHint = show;
}

void ZAVGame::SetItemGlowable(const std::string& name, bool glow) {
  // Glow and sparkle are set on the record, which all items using that record share.
  if (ItemData* record = FirstRecord(name)) record->IsGlowing = glow;
}

void ZAVGame::SetItemSparkling(const std::string& name, bool sparkle) {
  if (ItemData* record = FirstRecord(name)) record->IsSparkling = sparkle;
}

void ZAVGame::SetItemData(const std::string& name, const std::string& recordName) {
  ZAVGameItem* item = FindItem(name);
  ItemData* record = ItemDatabase::GetInstance().Find(recordName);
  // The record is swapped only when both the item and the record are found. Effects acquired in
  // Init stay the old record's.
  if (item && record) item->m_pItemData = record;
}

void ZAVGame::StartCutscene(const std::string& storyName) {
  // The previous dialogue's dim request is removed and the dialogue is deleted first, so at most
  // one dialogue and one dialogue dim entry exist.
  RemoveDimRequest(static_cast<const void*>(m_pDialogue));
  delete m_pDialogue;
  m_pDialogue = nullptr;
  CancelDrag();
  m_pDialogue = new ZAVCutscene(storyName, this);
  // The new dialogue is raised first and the HUD after it, so the HUD ends up in front.
  m_pDialogue->BringToFront();
  if (m_pUI) m_pUI->BringToFront();
  // The dim request is keyed by the dialogue's pointer, which is how it is removed again.
  AddDimRequest(static_cast<const void*>(m_pDialogue), 0.5f);
  PlaySound(kSoundDialogue);
}

void ZAVGame::FlyToInventory(const std::string& itemName, ZAVGameItem* roomItem, const math::Vec2& start) {
  GameInventory& inventory = GameInventory::GetInstance();
  // The item goes into the inventory before the search, so FindItem can report its slot for the
  // flight. Without a HUD the item is still added, but nothing flies.
  inventory.AddItemByName(itemName, true, false);
  int32_t position = -1;
  if (inventory.FindItem(itemName, &position) && m_pUI) m_pUI->StartItemFlight(position, start, roomItem);
}

void ZAVGame::TransitionToInventory(const std::string& name) {
  ZAVGameItem* item = FindFirstItem(name);
  if (!item) return;
  // The flight starts from the item's middle, and the item is then disabled both in its flag and
  // in its record.
  FlyToInventory(name, item, item->m_Sprite.m_Pos + item->m_Sprite.m_Size * 0.5f);
  item->m_bEnabled = false;
  if (item->m_pItemData) item->m_pItemData->IsVisible = true;
}

void ZAVGame::AddCenterItem(const std::string& name) {
  // Only names with a record are added; they fly from the middle of the screen.
  if (!ItemDatabase::GetInstance().Find(name)) return;
  FlyToInventory(name, nullptr, math::Vec2(0.5f, 0.5f));
}

void ZAVGame::AddDifferentItem(const std::string& roomItemName, const std::string& itemName) {
  ZAVGameItem* item = FindItem(roomItemName);
  if (!item) return;
  FlyToInventory(itemName, item, item->m_Sprite.m_Pos + item->m_Sprite.m_Size * 0.5f);
  item->m_bEnabled = false;
  if (item->m_pItemData) item->m_pItemData->IsVisible = true;
  GameInventory& inventory = GameInventory::GetInstance();
  // For this multi-part item the counter is seeded from the collected count when it is 0, then
  // raised by one. Example: collected 2 of 3 gives 0, then 2, then 3, which reaches the maximum
  // and holds the room's clicks.
  if (lang::EqualNoCase(itemName, "rm001_item_011") && inventory.FindItem(itemName) && m_pUI) {
    // The last part of this multi-part item holds the room's clicks until it lands.
    const ItemData* record = inventory.GetItemData(itemName);
    if (m_pUI->GetPartCounter() == 0 && record) m_pUI->SetPartCounter(record->CollectedCount);
    m_pUI->SetPartCounter(m_pUI->GetPartCounter() + 1);
    if (record && m_pUI->GetPartCounter() >= record->MaxQuantity) m_bClickHold = true;
  }
  // The room item's three pickup scripts are queued in order, for its own record.
  if (const ItemData* record = item->m_pItemData) {
    QueueItemScript(record->PickupScript, record->StringID);
    QueueItemScript(record->PickupScript2, record->StringID);
    QueueItemScript(record->PickupScript3, record->StringID);
  }
}

void ZAVGame::StartZoomin(const std::string& path) {
  // Close-ups open only with a HUD that has a tutorial.
  if (!m_pUI || !m_pUI->GetTutorial()) return;
  // An open close-up is closed first; otherwise the close countdown is set to one second. Either
  // happens even when the room below turns out to be cleared.
  if (m_pCloseUp)
    CloseCloseUp();
  else
    m_CloseCountdown = 1.0f;
  const std::string name = RoomNameOf(path);
  ZAVRMS* rms = ZAVRMS::GetInstance();
  // A cleared close-up room is not opened again.
  if (rms && !name.empty() && rms->IsRoomCleared(name)) return;
  m_pCloseUp = new ZAVGameZoomin(this);
  m_pCloseUp->Load(path);
  m_pUI->GetTutorial()->OnViewOpened(m_pCloseUp->m_Name);
  PlaySound(kSoundCloseUp);
  // The close-up dims the room at 0.75, under a request keyed by its own pointer.
  AddDimRequest(static_cast<const void*>(m_pCloseUp), 0.75f);
}

void ZAVGame::ShowTextBubble(float x, float y, const std::string& text, const std::string& portrait, float seconds) {
  if (m_pUI) m_pUI->ShowTextBubble(x, y, text, portrait, seconds);
}

void ZAVGame::AddJournalEntry(const std::string& id) {
  if (m_pUI && m_pUI->GetJournal()) m_pUI->GetJournal()->AddEntry(id);
}

void ZAVGame::ShowGetItemUI(const std::string& name) {
  // Without the pop-up nothing happens. A name with no record returns before the pop-up starts.
  if (!m_pFoundItemPopup) return;
  if (ui::UIWidget* image = m_pFoundItemPopup->GetWidgetByName("rakeimg")) {
    const ItemData* record = ItemDatabase::GetInstance().Find(name);
    if (!record) {
      LOG_WARNING << "item not found in ShowGetItemUI";
      return;
    }
    image->SetImage(0, record->LargeIcon);
    image->SizeToImage();
    // The image is ticked once before its size is read, so that it can be centered on (0.215,
    // 0.3).
    image->Tick(0.001f);
    image->SetPosition(math::Vec2(0.215f, 0.3f) - image->GetSize() * 0.5f);
    // The name waits here until OK is pressed; only then is the item added.
    m_PendingFoundItem = name;
    if (ui::UIWidget* ok = m_pFoundItemPopup->GetWidgetByName("PromptOK")) {
      ok->SetEventHandler(ui::EVENT_LMB_RELEASE, this,
                          [](void* receiver, int32_t, ui::UIWidget*) { static_cast<ZAVGame*>(receiver)->OnGetItemPromptOk(); });
      m_bPromptHandlerSet = true;
    } else {
      LOG_WARNING << "Can't find widget PromptOKin panel " << m_pFoundItemPopup->GetName();
    }
  }
  // The pop-up is started only when it is not already visible.
  if (!m_pFoundItemPopup->GetIsVisible()) console::Console::GetInstance().Do("START_POPUP('found_rake','PromptBG')");
}

void ZAVGame::OnGetItemPromptOk() {
  // The pending name is cleared after adding, so a second OK adds nothing.
  if (m_PendingFoundItem.empty()) return;
  GameInventory::GetInstance().AddItemByName(m_PendingFoundItem, false, true);
  m_PendingFoundItem.clear();
  console::Console::GetInstance().Do("END_POPUP('found_rake','PromptBG')");
}

void ZAVGame::ShowJournal(const std::string& page) {
  // The journal's pop-up script may end the room: that waits until this returns.
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  // The drag is cancelled even when there is no journal to show.
  CancelDrag();
  if (!m_pUI || !m_pUI->GetJournal()) return;
  m_pUI->GetJournal()->Show(page);
  // The journal's dim request is keyed by the HUD's pointer.
  AddDimRequest(static_cast<const void*>(m_pUI), 0.75f);
}

void ZAVGame::HideJournal() {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  if (m_pUI) m_pUI->HideJournal();
}

void ZAVGame::UnlockMagicJournal() { ZAVVars::SetInt(kVarMagicJournal, 1); }

void ZAVGame::ShowFairy() {
  if (m_pUI) m_pUI->ShowFairy();
}

void ZAVGame::LoadLevel(const std::string& path) {
  if (auto* state = dynamic_cast<ZAVGameState*>(gameflow::GameFlowManager::GetInstance().Find("game")))
    state->LoadLevel(path);
}

void ZAVGame::SkipTutorial() {
  // The tutorial's pop-up and step scripts may end the room: that waits until this returns.
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  // Both skipping and starting clear the first close-up block, which lets room clicks through
  // again.
  m_bFirstCloseUpBlock = false;
  if (ZAVTutorial* tutorial = GetTutorial()) tutorial->SetStep(ZAVTutorial::kFinished);
}

void ZAVGame::StartTutorial() {
  ui::UIManager::DispatchScope scope(ui::GetUIMan());
  m_bFirstCloseUpBlock = false;
  if (ZAVTutorial* tutorial = GetTutorial()) tutorial->SetStep(4);
}

bool ZAVGame::IsMinigameSolved() const { return m_pMinigame && m_pMinigame->m_bSolved; }

bool ZAVGame::IsDialogueReading() const { return m_pDialogue && m_pDialogue->m_State == ZAVCutscene::kReading; }

// The block is set only while a tutorial exists and has not finished.
void ZAVGame::BlockFirstCloseUpClicks() {
  const ZAVTutorial* tutorial = GetTutorial();
  if (tutorial && tutorial->GetStep() != ZAVTutorial::kFinished) m_bFirstCloseUpBlock = true;
}

namespace {

// Script-side wrappers that take the world by reference. The info bar text is set only with a HUD
// and is never forced.
void AddAmbientFromScript(ZAVGame& world, const std::string& name) { world.AddAmbient(name); }
void SetLightFromScript(ZAVGame& world, bool enabled) { world.SetLightEnabled(enabled); }
void ToggleLightFromScript(ZAVGame& world) { world.ToggleLight(); }
void SetInfoBarFromScript(ZAVGame& world, const std::string& text, bool sticky) {
  if (world.HasHUD()) world.SetInfoBarText(text, sticky, false);
}

// A script's call that ends a minigame, a dialogue or a close-up: while the world's own code (or
// the object's) runs, it waits until that returns.
void StartMinigameFromScript(ZAVGame& world, const std::string& id) {
  ui::GetUIMan().CallAfterDispatch(&world, &ZAVGame::StartMinigame, id);
}
void EndMinigameFromScript(ZAVGame& world) { ui::GetUIMan().CallAfterDispatch(&world, &ZAVGame::EndMinigame); }
void StartCutsceneFromScript(ZAVGame& world, const std::string& name) {
  ui::GetUIMan().CallAfterDispatch(&world, &ZAVGame::StartCutscene, name);
}
void StartZoominFromScript(ZAVGame& world, const std::string& path) {
  ui::GetUIMan().CallAfterDispatch(&world, &ZAVGame::StartZoomin, path);
}

}  // namespace

void ZAVGame::RegisterLua(lua_State* L) {
  // A null Lua state registers nothing.
  if (!L) return;
  // Most Lua names map straight to the methods. StartMinigame, EndMinigame, StartCutscene and
  // StartZoomin go through the deferred wrappers above.
  lua::Class<ZAVGame>(L, "ZAVGame")
      .Method("AddAmbient", &AddAmbientFromScript)
      .Method("StartMinigame", &StartMinigameFromScript)
      .Method("EndMinigame", &EndMinigameFromScript)
      .Method("SkipMinigame", &ZAVGame::SkipMinigame)
      .Method("DeleteItem", &ZAVGame::DeleteItem)
      .Method("ItemExists", &ZAVGame::ItemExists)
      .Method("SetItemVisible", &ZAVGame::SetItemVisible)
      .Method("SetItemShown", &ZAVGame::SetItemShown)
      .Method("SetShowHint", &ZAVGame::SetShowHint)
      .Method("SetItemGlowable", &ZAVGame::SetItemGlowable)
      .Method("SetItemSparkling", &ZAVGame::SetItemSparkling)
      .Method("SetItemData", &ZAVGame::SetItemData)
      .Method("SetLightEnabled", &SetLightFromScript)
      .Method("ToggleLight", &ToggleLightFromScript)
      .Method("StartCutscene", &StartCutsceneFromScript)
      .Method("TransitionToInventory", &ZAVGame::TransitionToInventory)
      .Method("StartZoomin", &StartZoominFromScript)
      .Method("ShowTextBubble", &ZAVGame::ShowTextBubble)
      .Method("SetInfoBarText", &SetInfoBarFromScript)
      .Method("AddCenterItem", &ZAVGame::AddCenterItem)
      .Method("AddDifferentItem", &ZAVGame::AddDifferentItem)
      .Method("AddJournalEntry", &ZAVGame::AddJournalEntry)
      .Method("ShowGetItemUI", &ZAVGame::ShowGetItemUI)
      .Method("ShowJournal", &ZAVGame::ShowJournal)
      .Method("HideJournal", &ZAVGame::HideJournal)
      .Method("UnlockMagicJournal", &ZAVGame::UnlockMagicJournal)
      .Method("ShowFairy", &ZAVGame::ShowFairy)
      .Method("LoadLevel", &ZAVGame::LoadLevel)
      .Method("ShowRandomFailText", &ZAVGame::ShowRandomFailText)
      .Method("SkipTutorial", &ZAVGame::SkipTutorial)
      .Method("StartTutorial", &ZAVGame::StartTutorial)
      .Method("IsMinigameRunning", &ZAVGame::IsMinigameRunning)
      .Method("IsMinigameSolved", &ZAVGame::IsMinigameSolved)
      .Method("IsDialogueReading", &ZAVGame::IsDialogueReading);
}
