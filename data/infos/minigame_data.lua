-- Minigame numbers: a minigame records being started and completed in the profile under
-- Number + 100. A minigame started as "kind[param]" is named by its param, one without a param
-- by its whole identifier.
MINIGAME_DATA = {
	-- The sequence and counting games.
	{ Name = "ss011a", Group = "workshop", Number = 21 },
	{ Name = "count_chimes", Group = "workshop", Number = 22 },
	{ Name = "count_goblin", Group = "garden", Number = 23 },
	{ Name = "count_mushroom", Group = "garden", Number = 24 },
	{ Name = "ss018a", Group = "tower", Number = 25 },
	{ Name = "ss003a", Group = "tower", Number = 26 },
	{ Name = "jg001a", Group = "garden", Number = 60 },
	{ Name = "psw_harbour", Group = "garden", Number = 61 },
	{ Name = "ps002a", Group = "workshop", Number = 62 },
	-- The pair-matching minigames: the butterflies of the garden, the counterfeit coins of the cellar.
	{ Name = "BUTTERFLY1", Group = "garden", Number = 64 },
	{ Name = "cf001a", Group = "cellar", Number = 63 },
	-- Rune mahjong in the cellar: two chained boards.
	{ Name = "RJ_CELLAR_1", Group = "cellar", Number = 140 },
	-- Tripeaks in the cellar: the moon table chains to the star table.
	{ Name = "tp_cellar", Group = "cellar", Number = 120 },
	-- The dwarven well under the cellar (the collapse chain).
	{ Name = "cl_cellar_01", Group = "cellar", Number = 170 },
	-- The combination close-ups, the experiment and the hidden-object room.
	{ Name = "cu001_item001", Group = "bedroom", Number = 100 },
	{ Name = "cb020a", Group = "workshop", Number = 101 },
	{ Name = "cb017b_2", Group = "workshop", Number = 102 },
	{ Name = "ex001a", Group = "cellar", Number = 103 },
	{ Name = "rooms/ho_tower.lua", Group = "tower", Number = 104 },
	-- The lantern's lens frame in the bedroom's chest (the tutorial's lock).
	{ Name = "cb001a", Group = "bedroom", Number = 105 },
}
