#pragma once
// What a minigame needs of the world that owns it (the playing world implements it).
#include <string>

#include "foundation/math.h"

class ZAVAnimationList;
namespace ui {
class UIListWidget;
}
class ZAVMinigameBase;

class ZAVMinigameWorld {
 public:
  virtual ~ZAVMinigameWorld() = default;
  virtual bool HasHUD() const = 0;
  // A HUD popup (text bubble, found item, question, journal) is open.
  virtual bool IsPopupOpen() const = 0;
  virtual bool IsDialogueOpen() const = 0;
  // The pointer in screen fractions.
  virtual math::Vec2 GetPointer() const = 0;
  virtual void RemoveDimRequest(const ZAVMinigameBase* owner) = 0;
  // The first close-up was solved: room clicks are ignored until the tutorial clears the block.
  virtual void BlockFirstCloseUpClicks() {}
  // Runs the Lua text once the delay has passed.
  virtual void RunScriptDelayed(const std::string& text, float seconds) {}
  // Tells the HUD's tutorial, when there is one, that this name was picked up.
  virtual void TellTutorialItemPickedUp(const std::string& name) {}
  // Moves the HUD panel to the front of the panel list.
  virtual void BringHUDToFront() {}
  // A minigame pushed aside by a newer one and still closing, or null.
  virtual const ZAVMinigameBase* GetPreviousMinigame() const = 0;
  virtual void ShowFairyTextBubble(const std::string& text) = 0;
  virtual void SetInfoBarText(const std::string& text, bool hold, bool force) = 0;
  virtual void SlideInventoryIn() = 0;
  virtual bool IsInputBlocked() const = 0;
  virtual bool IsDraggingItem() const = 0;
  virtual bool IsHintActive() const = 0;
  virtual void StopHint() = 0;
  virtual void ShowRandomSubmitFailText() = 0;
  virtual void SetupScreen() = 0;
  virtual ZAVAnimationList& GetAnimations() = 0;
  // The HUD's text bubble is open.
  virtual bool IsTextBubbleVisible() const { return false; }
  // Opens the HUD's text bubble at a point with a text, a portrait and a time in seconds.
  virtual void ShowTextBubble(float x, float y, const std::string& text, const std::string& portrait, float seconds) {}
  // Flies the named inventory entry from the point into the HUD's inventory bar.
  virtual void StartItemFlight(const std::string& name, const math::Vec2& from) {}
  // Tells the HUD's tutorial, when there is one, that the named item was used.
  virtual void TellTutorialItemUsed(const std::string& name) {}
  // The HUD has a button under the pointer (its tooltip is up).
  virtual bool IsHUDButtonUnderPointer() { return false; }

  // The hidden-object room's use of the HUD's "inventory_ho" panel.
  // The clue list ("inv_list"), or null without a HUD.
  virtual ui::UIListWidget* GetClueList() { return nullptr; }
  virtual void SetInventoryListVisible(bool visible) {}
  virtual void SetInventorySlotsVisible(bool visible) {}
  // The title widget translates the key.
  virtual void SetInventoryTitle(const std::string& key) {}
  virtual void SetHiddenObjectPanelVisible(bool visible) {}
  // Shows the HUD's item panel with a text.
  virtual void ShowItemPanel(const std::string& text) {}
  virtual void SetItemQuantityText(const std::string& text) {}
  virtual bool IsFairyTextBubbleOpen() const { return false; }
  // Drops whatever the pointer holds or drags.
  virtual void CancelDrag() {}
  // While blocked no click reaches the room or the minigame.
  virtual void SetInputBlocked(bool blocked) {}
  virtual void ShowHintAt(const math::Vec2& point) {}
  virtual void RenderHintEffect() {}
};
