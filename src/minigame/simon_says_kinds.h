#pragma once
// The sequence games (cooking, harp, ballerina) and the counting games (chimes, goblin doors,
// mushrooms): their builders and the small helpers they share.
#include <string>

namespace ui {
class UIWidget;
}

namespace minigame {

// Installs the builders of "simonsays", "count_mushroom", "count_goblin" and "count_chimes".
void RegisterSimonKinds();

// The host's descendant of that name; a missing one is logged as the minigame base does.
ui::UIWidget* FindKindWidget(ui::UIWidget* host, const std::string& name);
// Plays a sound event at once (nothing without an audio manager).
void PlayKindSound(const std::string& name);
// The note sound of a root and a number ("%s%d").
std::string NoteName(const std::string& root, int value);

}  // namespace minigame
