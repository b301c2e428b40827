#pragma once
// The developer panels of the playing world: "rooms", one button per room to jump to, and
// "items", pages of inventory items to take. Keys R (82) and I (73) show and hide them, only
// for a profile named with the cheat word; while either shows the room ignores the mouse.
#include <cstdint>
#include <string>

class ZAVGame;

namespace ui {
class UIWidget;
}

class ZAVDevPanels {
 public:
  static constexpr int32_t kKeyItems = 73;
  static constexpr int32_t kKeyRooms = 82;

  explicit ZAVDevPanels(ZAVGame* world);
  ~ZAVDevPanels();
  ZAVDevPanels(const ZAVDevPanels&) = delete;
  ZAVDevPanels& operator=(const ZAVDevPanels&) = delete;

  // The world's Init: finds and hides the panels, wires the room buttons, fills the items page.
  void Init();
  // The world's screen set-up: the exit and page buttons.
  void SetupScreen();
  // The world's shutdown: every entry handler is cleared.
  void Shutdown();

  void WireRoomsPanel();
  void FillItemsPanel();
  void OnRoomEntryReleased(ui::UIWidget* widget);
  void OnItemEntryReleased(ui::UIWidget* widget);
  void OnItemsPrevPage();
  void OnItemsNextPage();
  void OnRoomsExitReleased();
  void OnItemsExitReleased();

  // Keys 73 and 82; false for any other key or a profile without cheating. The rooms panel does
  // not open over a close-up or minigame.
  bool OnKeyDown(int32_t key, bool viewOpen);
  bool IsAnyVisible() const;

  ZAVGame* m_pWorld = nullptr;
  ui::UIWidget* m_pRoomsPanel = nullptr;
  ui::UIWidget* m_pItemsPanel = nullptr;
  int32_t m_ItemsPage = 0;

 private:
  ui::UIWidget* Find(ui::UIWidget* panel, const std::string& name) const;
};
