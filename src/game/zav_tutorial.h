#pragma once
// The tutorial of the first room: a step kept in the profile, moved on by game events. Only
// what the HUD and the world ask of it lives here so far.
#include <cstdint>
#include <string>

#include "foundation/math.h"

class ZAVGameUI;

class ZAVTutorial {
 public:
  explicit ZAVTutorial(ZAVGameUI* ui) : m_pUI(ui) {}
  virtual ~ZAVTutorial() = default;
  ZAVTutorial(const ZAVTutorial&) = delete;
  ZAVTutorial& operator=(const ZAVTutorial&) = delete;

  virtual void Tick(float dt) {}
  virtual void Render() {}

  void LoadStep() {}
  void SetStep(int32_t step) { m_Step = step; }
  int32_t GetStep() const { return m_Step; }
  bool IsActive() const { return false; }
  bool IsPointInSpotlight(const math::Vec2& point) const { return false; }
  void OnClick(const math::Vec2& point) {}
  void HidePopupPanel() {}
  void OnItemArrived(const std::string& item) {}
  void OnItemUsed(const std::string& item) {}
  void OnViewOpened(const std::string& name) {}
  void OnViewClosed(const std::string& name) {}

 private:
  ZAVGameUI* m_pUI;
  int32_t m_Step = 0;
};
