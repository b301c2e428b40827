#pragma once
// The builders of the combination close-ups, the experiment and the hidden-object room.
void RegisterCombinationKinds();
// Loads the named pictures of the combination close-ups ("minigames/combination_sprites.lua").
void LoadCombinationSprites();
