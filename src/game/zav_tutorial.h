#pragma once
// The tutorial of the first room: a step kept in the profile (variable 25) that the game's
// events move on. Some steps put a spotlight on a point (a ring of spinning particles shrinking
// onto it, with the room darkened around it by a light layer), some show a pop-up text; while
// either shows the tutorial is active and the world limits clicks to the spotlight. Step 19
// means finished or skipped: nothing changes it any more.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/math.h"

struct ItemData;

namespace part2d {
class Part2D;
}
namespace ui {
class UIWidget;
}
namespace vfx {
class LightLayer;
class Light;
}  // namespace vfx

class ZAVTutorial {
 public:
  static constexpr int32_t kStepVar = 25;
  static constexpr int32_t kFinished = 19;
  static constexpr const char* kEffectFile = "effects/tutorial.p2d";

  ZAVTutorial();
  virtual ~ZAVTutorial();
  ZAVTutorial(const ZAVTutorial&) = delete;
  ZAVTutorial& operator=(const ZAVTutorial&) = delete;

  virtual void Tick(float dt);
  virtual void Render();

  void LoadStep();
  void SetStep(int32_t step);
  int32_t GetStep() const { return m_Step; }
  bool IsActive() const;
  bool IsPointInSpotlight(const math::Vec2& point) const;
  void OnClick(const math::Vec2& point);
  void HidePopupPanel();

  // Game events.
  void OnDialogueClosed(const std::string& story);
  void OnViewOpened(const std::string& name);
  void OnViewClosed(const std::string& name);
  void OnMinigameFinished(const std::string& panel);
  void OnItemArrived(const ItemData* record);
  void OnItemUsed(const ItemData* record);

  // The text key of a step's pop-up ("missing text" for steps without one).
  static std::string GetStepText(int32_t step);
  bool IsPopupVisible() const;

  bool m_bSpotlight = false;
  bool m_bFastSpin = false;
  float m_Radius = 0.0f;
  float m_TargetRadius = 0.0f;
  float m_AngleA = 0.0f;
  float m_AngleB = 0.0f;
  math::Vec2 m_Centre;
  part2d::Part2D* m_pEffect = nullptr;  // owned
  int32_t m_Step = 0;
  ui::UIWidget* m_pPopupPanel = nullptr;
  ui::UIWidget* m_pTextLabel = nullptr;
  std::unique_ptr<vfx::LightLayer> m_pLightLayer;
  vfx::Light* m_pLight = nullptr;

 private:
  void ShowPopup();
  void HidePopup();
  void StartSpotlight(const math::Vec2& centre, float radius);
  void EndSpotlight();
  void UpdateLight();
};
