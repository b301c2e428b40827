#pragma once
// The playing world of one room: the room itself plus what lives on top of it while the player
// is there: the HUD, an open close-up, a running minigame, a dialogue, the light layer, short
// sprite animations, the darkening behind pop-ups and the fairy hint circle. Ticks the room,
// finds the hovered item and routes every mouse and key event.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/counter.h"
#include "game/zav_level.h"
#include "minigame/zav_minigame_world.h"
#include "platform/lua/weak_target.h"
#include "ui/ui_sprite.h"

struct lua_State;
class ZAVGameUI;
class ZAVGameZoomin;
class ZAVCutscene;
class ZAVDevPanels;
class ZAVRenderHelper;
class ZAVTutorial;
struct ItemData;
namespace input {
struct KeyState;
}
namespace part2d {
class Part2D;
}
namespace ui {
class UIWidget;
}
namespace vfx {
class Light;
}

class ZAVGame : public ZAVLevel, public ZAVMinigameWorld, public lua::WeakTarget {
 public:
  ZAVGame();
  ~ZAVGame() override;

  // Writes the table "Level" with an empty "Name" and "Music".
  void SaveExtra(WriteLua& writer) override;

  // Init, the room path stored in the profile, then the room; ticks once with 0.
  bool Load(const std::string& path) override;
  virtual bool IsCloseUp() const { return false; }
  void Init();
  void Shutdown();
  virtual void Render();
  // True when Render starts with the room's items and the first covers the screen opaquely.
  bool CoversScreen() const;
  void RenderEditorStatus();
  void RenderOverlays();
  void RenderMinigameOverlay();
  virtual void Tick(float dt);
  bool HasSubView() const { return false; }

  // Input slots: key pressed, key held, pointer moved, buttons, held button, drags, wheel.
  void TogglePause(int32_t key);
  void OnKey(int32_t key);
  void OnMouseMove(const math::Vec2& from, const math::Vec2& to);
  void OnMouseDown(int32_t button, const math::Vec2& point);
  virtual void OnMouseUp(int32_t button, const math::Vec2& point);
  void OnMouseButtonState(int32_t button, const math::Vec2& point);
  void OnMouseDrag(const math::Vec2& start, const math::Vec2& point);
  void OnMouseDragEnd(const math::Vec2& start, const math::Vec2& point);
  void OnMouseWheel(int32_t delta, const math::Vec2& point);

  // Builds the HUD when there is none and shows it; finds the game screen's widgets.
  void SetupScreen() override;
  void HidePauseMenu();
  void CloseSubView() {}

  void AddDimRequest(const void* owner, float level);
  void RemoveDimRequest(const void* owner);
  void RunScriptDelayed(const std::string& text, float seconds) override;
  void CancelDrag() override {
    m_bDragging = false;
    m_HeldPos = -1;
  }
  bool IsIdle() const;
  bool IsCloseUpShowing() const;
  bool IsDevPanelVisible() const;
  bool IsDraggingInventoryItem() const { return m_HeldPos != -1 && m_bDragging; }
  void CloseCloseUp();
  void ShowRandomSubmitFailText() override;

  // The fairy hint: the search (showing the circle unless only testing) and its display.
  bool FindHint(bool testOnly);
  void ShowHintAt(float x, float y);
  bool IsHintActive() const override;
  void StopHint() override;
  void UpdateHintEffect(float dt);
  void RenderHintEffect() override;

  // Minigames: built by the factory, drawn and fed by the world, ended when they ask to close.
  void StartMinigame(const std::string& id);
  void EndMinigame();
  void SkipMinigame();

  // The script interface ("ZAVGame" in Lua).
  bool ItemExists(const std::string& name) const;
  void DeleteItem(const std::string& name);
  void SetItemVisible(const std::string& name, bool visible);
  void SetItemShown(const std::string& name, bool shown);
  void SetShowHint(const std::string& name, bool show);
  void SetItemGlowable(const std::string& name, bool glow);
  void SetItemSparkling(const std::string& name, bool sparkle);
  void SetItemData(const std::string& name, const std::string& recordName);
  void StartCutscene(const std::string& storyName);
  void TransitionToInventory(const std::string& name);
  void StartZoomin(const std::string& path);
  void ShowTextBubble(float x, float y, const std::string& text, const std::string& portrait, float seconds) override;
  void SetInfoBarText(const std::string& text, bool sticky, bool force) override;
  void AddCenterItem(const std::string& name);
  void AddDifferentItem(const std::string& roomItemName, const std::string& itemName);
  void AddJournalEntry(const std::string& id);
  void ShowGetItemUI(const std::string& name);
  void OnGetItemPromptOk();
  void ShowJournal(const std::string& page);
  void HideJournal();
  void UnlockMagicJournal();
  void ShowFairy();
  void LoadLevel(const std::string& path);
  void ShowRandomFailText();
  void SkipTutorial();
  void StartTutorial();
  // "ZAVGame" and its methods.
  static void RegisterLua(lua_State* L);

  // What minigames ask of their world.
  bool HasHUD() const override { return m_pUI != nullptr; }
  bool IsPopupOpen() const override;
  bool IsDialogueOpen() const override { return m_pDialogue != nullptr; }
  math::Vec2 GetPointer() const override { return m_PointerPos; }
  void RemoveDimRequest(const ZAVMinigameBase* owner) override { RemoveDimRequest(static_cast<const void*>(owner)); }
  const ZAVMinigameBase* GetPreviousMinigame() const override { return m_pPrevMinigame; }
  void ShowFairyTextBubble(const std::string& text) override;
  void SlideInventoryIn() override;
  bool IsInputBlocked() const override { return m_bInputBlocked; }
  bool IsDraggingItem() const override { return IsDraggingInventoryItem(); }
  ZAVAnimationList& GetAnimations() override { return *m_pAnimations; }
  bool IsTextBubbleVisible() const override;
  void BringHUDToFront() override;
  // A solved minigame ending: the tutorial hears its panel name.
  void TellTutorialItemPickedUp(const std::string& name) override;
  // The first close-up minigame was solved: room releases wait until the tutorial clears it
  // (its skip question answered). Without a tutorial still running nothing would clear it.
  void BlockFirstCloseUpClicks() override;

  // The HUD as the hidden-object room and the combination close-ups use it.
  void StartItemFlight(const std::string& name, const math::Vec2& from) override;
  void TellTutorialItemUsed(const std::string& name) override;
  bool IsHUDButtonUnderPointer() override;
  ui::UIListWidget* GetClueList() override;
  void SetInventoryListVisible(bool visible) override;
  void SetInventorySlotsVisible(bool visible) override;
  void SetInventoryTitle(const std::string& key) override;
  void SetHiddenObjectPanelVisible(bool visible) override;
  void ShowItemPanel(const std::string& text) override;
  void SetItemQuantityText(const std::string& text) override;
  bool IsFairyTextBubbleOpen() const override;
  // A minigame's block outlasts the game state's per-frame reset of the flag until lifted.
  void SetInputBlocked(bool blocked) override;
  void ShowHintAt(const math::Vec2& point) override { ShowHintAt(point.x, point.y); }
  bool m_bMinigameInputBlock = false;

  // The last text the world put on the info bar (empty when it cleared it).
  const std::string& GetInfoBarText() const { return m_InfoBarText; }
  float GetDarkening() const { return m_Darkening; }
  ZAVTutorial* GetTutorial() const;
  ZAVGameUI* GetUI() const { return m_pUI; }
  ZAVGameZoomin* GetCloseUp() const { return m_pCloseUp; }
  ZAVMinigameBase* GetMinigame() const { return m_pMinigame; }
  bool IsMinigameRunning() const { return m_pMinigame != nullptr; }
  // The running minigame is solved (by play or skipped); false without one.
  bool IsMinigameSolved() const;
  // The dialogue's portrait has slid in to rest: its page turns at a click.
  bool IsDialogueReading() const;
  ZAVCutscene* GetDialogue() const { return m_pDialogue; }

  ZAVGameUI* m_pUI = nullptr;  // owned, except in a close-up
  std::unique_ptr<ZAVAnimationList> m_pAnimations;
  ui::UIWidget* m_pGameScreen = nullptr;
  ZAVGameItem* m_pLastClickedItem = nullptr;
  ZAVRenderHelper* m_pRenderHelper = nullptr;
  ZAVRenderHelper* m_pPrevRenderHelper = nullptr;
  ZAVMinigameBase* m_pMinigame = nullptr;
  ZAVMinigameBase* m_pPrevMinigame = nullptr;
  int32_t m_HeldPos = -1;
  bool m_bDragging = false;
  std::string m_RoomTitle;
  std::string m_MusicName;
  math::Vec2 m_PointerPos{0.0f, 0.0f};
  bool m_bStatusLine = false;
  bool m_bClickArmed = false;
  bool m_bClickHold = false;
  bool m_bFirstCloseUpBlock = false;
  ZAVGameZoomin* m_pCloseUp = nullptr;
  float m_CloseCountdown = -1.0f;
  ui::UISprite m_DarkSprite;
  std::unique_ptr<ZAVDevPanels> m_pDevPanels;  // rooms only, made by Init
  ZAVCutscene* m_pDialogue = nullptr;
  ui::UIWidget* m_pPausePanel = nullptr;
  ui::UIWidget* m_pSettingsPanel = nullptr;
  ui::UIWidget* m_pMinigameControlPanel = nullptr;
  math::Counter m_IdleCounter;
  math::Counter m_WorldScriptCounter;
  std::string m_WorldScript;
  math::Vec2 m_HintPoint{0.0f, 0.0f};
  bool m_bHintActive = false;
  bool m_bHintShrinking = false;
  bool m_bInputBlocked = false;
  float m_HintTimeLeft = 0.0f;
  float m_HintRadius = 0.0f;
  float m_HintTargetRadius = 0.0f;
  float m_HintAngle = 0.0f;
  float m_HintWobble = 0.0f;
  part2d::Part2D* m_pHintEffect = nullptr;
  ui::UIWidget* m_pFoundItemPopup = nullptr;
  std::string m_PendingFoundItem;
  vfx::Light* m_pLight = nullptr;  // the room's light sprite, owned by the light layer

 protected:
  // Deletes what the world owns (each once), for Shutdown and the destructor.
  void DeleteOwned();
  // Set by a close-up: it saves itself and borrows its opener's HUD.
  bool m_bIsCloseUp = false;

 private:
  ui::UIWidget* FindIn(ui::UIWidget* panel, const std::string& name) const;
  ZAVGameItem* FindFirstItem(const std::string& name) const;
  ItemData* FirstRecord(const std::string& name) const;
  // Starts the flight of an inventory entry into the bar and takes the room item away.
  void FlyToInventory(const std::string& itemName, ZAVGameItem* roomItem, const math::Vec2& start);
  void UpdateHover();
  // Plays one of the game's sounds at full volume.
  static void PlaySound(int32_t index);

  std::string m_InfoBarText;
  bool m_bPromptHandlerSet = false;
  float m_Darkening = 0.0f;
  std::vector<std::pair<const void*, float>> m_DimRequests;
};
