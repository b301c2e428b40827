-- Rune mahjong levels: the board file of each level's stones, the panel it plays in, the level
-- that follows it, and how often each of the 24 runes is dealt (Tile_Rune_24 is the end rune,
-- which the boards place themselves). RJ_CELLAR_1 and RJ_CELLAR_2 are the cellar's chain;
-- MAHJONG01 to MAHJONG03 are the arcade series of the main menu.
MAHJONG_DATA = {
	{
		Name = "RJ_CELLAR_1", Layout = "levels/runejong_01.lua", UI = "mahjong_cellar", NextLevel = "RJ_CELLAR_2",
		Tile_Rune_1 = 3, Tile_Rune_2 = 3, Tile_Rune_3 = 3, Tile_Rune_4 = 3, Tile_Rune_5 = 2, Tile_Rune_6 = 2,
		Tile_Rune_7 = 2, Tile_Rune_8 = 2,
	},
	{
		Name = "RJ_CELLAR_2", Layout = "levels/runejong_02.lua", UI = "mahjong_cellar",
		Tile_Rune_1 = 2, Tile_Rune_2 = 2, Tile_Rune_3 = 2, Tile_Rune_4 = 2, Tile_Rune_5 = 2, Tile_Rune_6 = 2,
		Tile_Rune_7 = 2, Tile_Rune_8 = 2, Tile_Rune_9 = 1, Tile_Rune_10 = 1, Tile_Rune_11 = 1, Tile_Rune_12 = 1,
	},
	{
		Name = "MAHJONG01", Layout = "levels/runejong_bonus_01.lua", UI = "mahjong",
		Tile_Rune_1 = 2, Tile_Rune_3 = 2, Tile_Rune_5 = 2, Tile_Rune_7 = 2, Tile_Rune_9 = 2, Tile_Rune_11 = 2,
	},
	{
		Name = "MAHJONG02", Layout = "levels/runejong_bonus_02.lua", UI = "mahjong",
		Tile_Rune_2 = 2, Tile_Rune_4 = 2, Tile_Rune_6 = 2, Tile_Rune_8 = 2, Tile_Rune_10 = 2, Tile_Rune_12 = 2,
		Tile_Rune_14 = 1, Tile_Rune_16 = 1,
	},
	{
		Name = "MAHJONG03", Layout = "levels/runejong_bonus_03.lua", UI = "mahjong",
		Tile_Rune_13 = 2, Tile_Rune_14 = 2, Tile_Rune_15 = 2, Tile_Rune_16 = 2, Tile_Rune_17 = 2, Tile_Rune_18 = 2,
		Tile_Rune_19 = 2, Tile_Rune_20 = 2, Tile_Rune_21 = 1, Tile_Rune_22 = 1, Tile_Rune_23 = 1,
	},
}
