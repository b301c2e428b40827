#pragma once
// The help pop-up reached from the pause pop-up: nine pages of a picture and a text, turned
// with two arrows. The page survives closing and reopening.
#include <cstdint>
#include <string>

namespace ui {
class UIWidget;
}

class ZAVHelpScreen {
 public:
  static ZAVHelpScreen& GetInstance();

  // Finds the panel "help" and wires its buttons (the main menu calls it once the panels exist).
  void SetupPanel();
  // From the pause pop-up: closes it and opens the help.
  void Show();
  void PrevPage();
  void NextPage();
  void Refresh();

  static std::string ImageName(int32_t page);
  static std::string TextKey(int32_t page);

  int32_t m_Page = 1;
  int32_t m_LastPage = 8;  // "next" advances while the page is at most this
  ui::UIWidget* m_pPanel = nullptr;
  ui::UIWidget* m_pImage = nullptr;
  ui::UIWidget* m_pText = nullptr;
  ui::UIWidget* m_pLeftArrow = nullptr;
  ui::UIWidget* m_pRightArrow = nullptr;

 private:
  ZAVHelpScreen() = default;
};
