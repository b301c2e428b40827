#pragma once
// A room played as a hidden-object minigame: the HUD's clue list names some of the room's
// items; a click on a listed one greys its clue and flies the item to it, where it fades out.
// Five misses in a row spin the pointer for a while. Found items stay found across plays.
#include <string>
#include <vector>

#include "foundation/counter.h"
#include "foundation/math.h"
#include "game/zav_level.h"
#include "minigame/zav_minigame_base.h"

class ZAVGameItem;
namespace part2d {
class Part2D;
}
namespace ui {
class UIListWidget;
}

struct FoundItemFlight {
  ZAVGameItem* item = nullptr;  // owned by the room
  math::Vec2 position;          // top-left corner of the flying copy
  math::Vec2 target;
  bool flying = false;
  float scale = 1.0f;
  float targetScale = 1.0f;
};

class ZAVMinigameHiddenObj : public ZAVMinigameBase, public ZAVLevel {
 public:
  static constexpr int32_t kHelpShownVar = 27;
  static constexpr int32_t kMissesToSpin = 5;
  static constexpr uint32_t kGrey = 0xFF808080u;

  ZAVMinigameHiddenObj(ZAVMinigameWorld* world, const std::string& panelName, const std::string& roomText,
                       int32_t number);
  ~ZAVMinigameHiddenObj() override;
  bool UsesInventory() override { return true; }
  bool ShowGameScreenOnExit() override { return true; }
  void InitUI() override;
  void StartLevel() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  void RenderAboveHUD() override;
  void OnMouseUp(int32_t button, const math::Vec2& position) override;
  bool ShowHint() override;
  std::string GetRenderWindowName() override { return "render_window"; }

  // The room item's number in the room items, or -1.
  int32_t IndexOf(const ZAVGameItem* item) const;
  bool HasFlight(const ZAVGameItem* item) const;
  // The item's clue cell; false when it is not listed.
  bool FindClue(const ZAVGameItem* item, int32_t* row, int32_t* column) const;

  std::string m_RoomText;
  ui::UIListWidget* m_pClueList = nullptr;
  std::vector<FoundItemFlight> m_Flights;
  int32_t m_ClueCount = 9;
  std::vector<ZAVGameItem*> m_RoomItems;
  part2d::Part2D* m_pSparkle = nullptr;
  bool m_bListShown = true;
  bool m_bFading = false;
  math::Vec2 m_SpinCentre;
  math::Counter m_HelpTimer{60.0f};
  math::Counter m_SpinTimer{0.0f};
  int32_t m_MissCount = 0;
  float m_SpinRadius = 0.0f;
  float m_SpinTargetRadius = 0.0f;
  int32_t m_Rows = 3;
  int32_t m_Columns = 3;

 private:
  void Miss();
  void Find(ZAVGameItem* item);
  void UpdateFlights(float dt);
};
