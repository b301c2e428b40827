-- Background scene of the garden scene demo: the garden room's own scene.
dofile("backgrounds/garden.lua")
