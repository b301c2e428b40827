#pragma once
// What each room's file gives the program: its room, and the pictures that go with it.
#include <vector>

#include "common.h"

namespace gen_rooms {

Room Bedroom();
Room Workshop();
Room Garden();
Room Cellar();
Room Tower();
// The attic under the beacon, played as the hidden-object room "ho_tower".
Room Attic();

// The bedroom's close-ups (close_ups.cpp).
std::vector<CloseUp> CloseUps();
// The chest's lens frame as the combination "cb001a" shows it (close_ups.cpp).
std::vector<WidgetPicture> WidgetPictures();

// The garden scene's pictures in "rooms/garden/" (garden.cpp).
bool WriteGardenScenePictures(const fs::path& root);

}  // namespace gen_rooms
