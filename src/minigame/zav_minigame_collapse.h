#pragma once
// The collapse minigame: hosts one dwarven well and plays a chain of well levels from
// "COLLAPSE_DATA" one after the other; a row of lights shows the levels won, and the last
// level of the chain solves the minigame.
#include <memory>
#include <string>
#include <vector>

#include "foundation/record_table.h"
#include "minigame/zav_minigame_base.h"

class ZAVDwarvenWell;
struct lua_State;

class ZAVMinigameCollapse : public ZAVMinigameBase {
 public:
  static constexpr const char* kChainBackground = "levels/pixie_background_01.lua";

  struct CollapseLevelData {
    std::string Name;
    std::string Well;
    std::string UI = "collapse";
    std::string NextLevel;
  };

  ZAVMinigameCollapse(ZAVMinigameWorld* world, const std::string& kind, const std::string& levelName,
                      int32_t number);
  ~ZAVMinigameCollapse() override;

  void InitUI() override;
  void StartLevel() override;
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  bool CoversScreen() const override;
  void OnKeyDown(int32_t key) override;
  void OnMouseMove(const math::Vec2& from, const math::Vec2& to) override;
  void OnMouseDown(int32_t button, const math::Vec2& position) override;
  void OnMouseUp(int32_t button, const math::Vec2& position) override;
  void OnMouseHeld(int32_t button, const math::Vec2& position) override;
  void OnMouseWheel(int32_t delta, const math::Vec2& position) override;
  std::string GetRenderWindowName() override { return "render_window"; }

  // Makes the named level current and loads its well over the background file.
  bool SetLevel(const std::string& levelName, const std::string& backgroundFile);
  bool HasLevel() const { return m_pCurrentLevel != nullptr; }

  std::unique_ptr<ZAVDwarvenWell> m_pWell;
  ui::UIWidget* m_pResetButton = nullptr;
  const CollapseLevelData* m_pCurrentLevel = nullptr;
  std::vector<ui::UIWidget*> m_Lights;
  int32_t m_WonLevels = 0;

 private:
  void ShowLight(int32_t index);
  // The next level's panel takes the place of the current one.
  void TakePanel(const std::string& uiName);
};

class ZAVMinigameCollapseData
    : public script::NamedRecordTable<ZAVMinigameCollapseData, ZAVMinigameCollapse::CollapseLevelData> {
 public:
  static constexpr const char* kFile = "infos/collapse_data.lua";
  static constexpr const char* kTable = "COLLAPSE_DATA";

  bool Read(const script::LuaObject& entry, ZAVMinigameCollapse::CollapseLevelData& r, const std::string& fileName);
};

// The collapse kind of the minigame factory.
void RegisterCollapseKinds();
// What the game application sets up for the dwarven well at start: its Lua class, the
// collapse table and the well's pictures.
void LoadDwarvenGame(lua_State* L);
