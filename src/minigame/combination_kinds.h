#pragma once
// The builders of the combination close-ups, the experiment and the hidden-object room.
void RegisterCombinationKinds();
