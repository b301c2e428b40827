#pragma once
// The journal pop-up of the HUD: one page per unlocked story entry. Only what the HUD asks of
// it lives here so far; the journal's pages come later.
#include <string>

#include "foundation/math.h"

class ZAVGameUI;
namespace ui {
class UIWidget;
}

class ZAVJournal {
 public:
  explicit ZAVJournal(ZAVGameUI* ui) : m_pUI(ui) {}
  virtual ~ZAVJournal() = default;
  ZAVJournal(const ZAVJournal&) = delete;
  ZAVJournal& operator=(const ZAVJournal&) = delete;

  virtual void SetupUI() {}
  virtual void Show(const std::string& id) {}
  virtual void Hide();
  virtual void Tick(float dt) {}
  virtual void RebuildEntries() {}

  void AddEntry(const std::string& id) {}
  void HidePanel();
  // Over an opaque pixel of one of the journal's widgets.
  bool IsOverJournal(const math::Vec2& point) const { return false; }
  ui::UIWidget* GetPanel() const { return m_pMainPanel; }

 protected:
  ui::UIWidget* m_pMainPanel = nullptr;
  ZAVGameUI* m_pUI;
};
