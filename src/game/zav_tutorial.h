#pragma once
// The first room's tutorial. This minimal version is never active: it only answers the
// world's questions and ignores the views it is told about.
#include <cstdint>
#include <string>

#include "foundation/math.h"

class ZAVGameUI;

class ZAVTutorial {
 public:
  explicit ZAVTutorial(ZAVGameUI* ui) : m_pUI(ui) {}
  virtual ~ZAVTutorial() = default;

  void LoadStep() {}
  void SetStep(int32_t step) { m_Step = step; }
  bool IsActive() const { return false; }
  bool IsPointInSpotlight(const math::Vec2&) const { return false; }
  void OnClick(const math::Vec2&) {}
  void HidePopupPanel() {}
  void OnViewOpened(const std::string&) {}
  void OnViewClosed(const std::string&) {}
  void Tick(float) {}

  ZAVGameUI* m_pUI;
  int32_t m_Step = 0;
};
