#pragma once
// Rune mahjong as a minigame: the rune board inside the minigame frame; levels of the rune
// data follow their chain, and in the arcade series the Next button walks the arcade levels.
#include <memory>
#include <string>

#include "minigame/zav_minigame_base.h"
#include "minigame/zav_rune_table.h"

struct lua_State;

class ZAVMinigameMahjong : public ZAVMinigameBase {
 public:
  static constexpr const char* kBackground = "levels/runejong_background_01.lua";
  static constexpr int32_t kLastArcadeLevel = 25;

  ZAVMinigameMahjong(ZAVMinigameWorld* world, const std::string& kind, const std::string& level, int32_t number);
  ~ZAVMinigameMahjong() override;

  void InitUI() override;
  void StartLevel() override { LoadLevel(kBackground); }
  void Update(float dt) override;
  void Render(const math::Vec2& topLeft, const math::Vec2& bottomRight) override;
  bool CoversScreen() const override;
  void OnKeyDown(int32_t key) override;
  void OnMouseMove(const math::Vec2& from, const math::Vec2& to) override;
  void OnMouseDown(int32_t button, const math::Vec2& position) override;
  void OnMouseHeld(int32_t button, const math::Vec2& position) override;
  void OnMouseWheel(int32_t delta, const math::Vec2& position) override;
  std::string GetRenderWindowName() override { return "render_window"; }

  void LoadLevel(const std::string& background);
  void OnExitReleased();
  void OnNextReleased();

  std::unique_ptr<ZAVRuneTable> m_pTable;
  ui::UIWidget* m_pNextButton = nullptr;
  ui::UIWidget* m_pRestartButton = nullptr;
  std::string m_LevelText;
  // The arcade level being played (1 .. 25); 0 outside the arcade series.
  int32_t m_ArcadeLevel = 0;

 private:
  // The panel file ("ui/" + name + ".ui") the panel was loaded from.
  std::string m_PanelUI;
  void SetNextEnabled(bool enabled);
};

// The arcade level number a level text names: the digits between its last "_" and its last
// "."; 0 when there are none.
int32_t ArcadeLevelOf(const std::string& levelText);

// The kind builder of "mahjong" for the factory.
void RegisterMahjongKinds();
// The Lua class "RuneTable" and the global "GetRunejongBoard" in the game's script state, and
// the board's sprite set.
void RegisterMahjongGame(lua_State* L);
