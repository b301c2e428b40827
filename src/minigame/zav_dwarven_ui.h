#pragma once
// The dwarven well's heads-up display: the click budget and quotas on the panel
// "dwarven_game", and the bonus panel "dwarven_bonus" with the reset button. Owns no widgets.
#include <array>

class ZAVDwarvenWell;
namespace math {
struct Vec2;
}
namespace ui {
class UIWidget;
}

class ZAVDwarvenUI {
 public:
  explicit ZAVDwarvenUI(ZAVDwarvenWell* owner) : m_pOwner(owner) {}
  virtual ~ZAVDwarvenUI();
  ZAVDwarvenUI(const ZAVDwarvenUI&) = delete;
  ZAVDwarvenUI& operator=(const ZAVDwarvenUI&) = delete;

  // Finds the panels and widgets; the bonus panel goes to the back, hidden.
  void Init();
  void SetGameVisible(bool on);
  void ToggleVisible();
  bool GetClicksCentre(math::Vec2& out) const;
  void ShowBonus(bool on);
  void ShowBlocksPopup(int value);
  void SetClicks(int count);
  void SetQuotas(const int* values, int count);
  void HighlightQuota(int index, bool on);
  void SetResetEnabled(bool on);

  ui::UIWidget* m_pGamePanel = nullptr;
  ui::UIWidget* m_pScore = nullptr;
  ui::UIWidget* m_pBlocksPopup = nullptr;
  ui::UIWidget* m_pBlockSize = nullptr;
  ui::UIWidget* m_pPoints = nullptr;
  ui::UIWidget* m_pClicks = nullptr;
  ui::UIWidget* m_pClicksPanel = nullptr;
  std::array<ui::UIWidget*, 6> m_pQuotas{};
  ui::UIWidget* m_pBonusPanel = nullptr;
  int m_Highlighted = -1;
  ZAVDwarvenWell* m_pOwner;
};
