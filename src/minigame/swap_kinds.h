#pragma once
// The jigsaw, picture swap and part swap kinds of the minigame factory.

// Installs their builders with the factory.
void RegisterSwapKinds();
