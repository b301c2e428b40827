#pragma once
// Small helpers shared by the HUD's pop-ups: widget lookups that log what is missing, panels
// found by name or loaded once, game sounds by number, and the design-space metrics.
#include <cstdint>
#include <string>

namespace gameflow {
class UIPopup;
}
namespace ui {
class UIWidget;
}

namespace zavui {

constexpr int32_t kDesignWidth = 1024;
constexpr int32_t kDesignHeight = 768;

// The child of that name anywhere below the panel; null (and a warning) when missing.
ui::UIWidget* FindInPanel(ui::UIWidget* panel, const std::string& name);
// The widget of that name in all panels, else the panel loaded from the file; null when
// neither exists.
ui::UIWidget* FindOrLoadPanel(const std::string& name, const std::string& file);
// Plays one of the game's numbered sounds.
void PlaySound(int32_t index);
// Greys a widget out (0.5) or shows it plain.
void SetGreyed(ui::UIWidget* widget, bool greyed);
// The pop-up of that name while it shows and is not on its way out; null otherwise.
gameflow::UIPopup* ShownPopup(const char* name);
// Escape on an open yes/no question: answers "no" as its button does. False when none is open.
bool AnswerQuestionNo();

}  // namespace zavui
