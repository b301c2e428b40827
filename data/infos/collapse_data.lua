-- The collapse levels: each plays a dwarven well file; NextLevel chains the next level of the
-- same minigame, and the last level of a chain solves it. UI names the panel file of a level.
COLLAPSE_DATA = {
	{ Name = "cl_cellar_01", Well = "levels/collapse_01.lua", UI = "collapse", NextLevel = "cl_cellar_02" },
	{ Name = "cl_cellar_02", Well = "levels/collapse_02.lua", UI = "collapse" },
}
