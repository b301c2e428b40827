#pragma once
// The playing world of one room: the room itself plus what lives on top of it while the player
// is there. Ticks the room, finds the hovered item, darkens the room behind pop-ups and turns
// releases in the room into the items' scripts.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/counter.h"
#include "game/zav_level.h"

class ZAVGameUI;

class ZAVGame : public ZAVLevel {
 public:
  ZAVGame();
  ~ZAVGame() override;

  void SaveExtra(WriteLua& writer) override;

  // Init, the room path stored in the profile, then the room; ticks once with 0.
  bool Load(const std::string& path) override;
  void Init();
  void Shutdown();
  void Tick(float dt);
  void Render();
  void RenderOverlays();

  // A key pressed: Escape opens or closes the pause pop-up; page up and down pick the scene.
  void TogglePause(int32_t key);
  void OnMouseMove(const math::Vec2& from, const math::Vec2& to);
  void OnMouseDown(int32_t button, const math::Vec2& point);
  void OnMouseUp(int32_t button, const math::Vec2& point);
  // Held buttons, drags, the wheel and held keys: nothing in a room without minigame or editor.
  void OnMouseButtonState(int32_t, const math::Vec2&) {}
  void OnMouseDrag(const math::Vec2&, const math::Vec2&) {}
  void OnMouseDragEnd(const math::Vec2&, const math::Vec2&) {}
  void OnMouseWheel(int32_t, const math::Vec2&) {}
  void OnKey(int32_t) {}

  void AddDimRequest(const void* owner, float level);
  void RemoveDimRequest(const void* owner);
  void RunScriptDelayed(const std::string& text, float seconds);
  void CancelDrag() {
    m_bDragging = false;
    m_HeldPos = -1;
  }
  bool IsIdle() const { return m_bReady; }
  bool IsDraggingInventoryItem() const { return m_HeldPos != -1 && m_bDragging; }
  // Some item of the room carries that name.
  bool ItemExists(const std::string& name) const;

  // The HUD: built by SetupScreen (once per world), shown, and deleted with the world.
  void SetupScreen();
  void HidePauseMenu();
  ZAVGameUI* GetUI() const { return m_pUI; }
  bool IsMinigameRunning() const { return false; }
  bool IsCloseUpShowing() const { return false; }
  bool IsDialogueOpen() const { return false; }
  // The hint: a hintable item of the room (inventory items first); shown unless only testing.
  bool FindHint(bool testOnly);
  void ShowHintAt(float x, float y);
  bool IsHintActive() const;
  void ShowJournal(const std::string& name);
  // Adds the item of the room to the inventory and flies it into the bar.
  void TransitionToInventory(const std::string& name);
  void AddCenterItem(const std::string& name);
  void SetInfoBarText(const std::string& text, bool sticky);
  void ShowTextBubble(float x, float y, const std::string& text, const std::string& portrait, float seconds);
  void ShowFairy();
  void LoadLevel(const std::string& path);
  // The class "ZAVGame" for the room and item scripts.
  static void RegisterLua(lua_State* L);

  ZAVGameUI* m_pUI = nullptr;  // owned
  float m_HintTimeLeft = 0.0f;

  // The info bar's text: the hovered item's name, or the description of the item pressed.
  const std::string& GetInfoBarText() const { return m_InfoBarText; }
  float GetDarkening() const { return m_Darkening; }

  ZAVGameItem* m_pLastClickedItem = nullptr;
  int32_t m_HeldPos = -1;
  bool m_bDragging = false;
  math::Vec2 m_PointerPos{0.0f, 0.0f};
  bool m_bClickArmed = false;
  bool m_bClickHold = false;
  bool m_bInputBlocked = false;
  bool m_bStatusLine = false;
  math::Counter m_IdleCounter;
  math::Counter m_WorldScriptCounter;
  std::string m_WorldScript;

 private:
  std::string m_InfoBarText;
  float m_Darkening = 0.0f;
  std::vector<std::pair<const void*, float>> m_DimRequests;
};
