-- Rune mahjong, first board: 34 stones in three layers, a low pyramid; the two end runes
-- (value 24) lie under the second layer, one at each end, so the stones over them and beside
-- them must go first; every other stone is dealt a rune.
TableTop = {
	Width = 35,
	Height = 16,
	Layers = {
		{ LayerID = 0, Tiles = {
			{ X = 10, Y = 3, Name = "rune", Value = 0 },
			{ X = 12, Y = 3, Name = "rune", Value = 0 },
			{ X = 14, Y = 3, Name = "rune", Value = 0 },
			{ X = 16, Y = 3, Name = "rune", Value = 0 },
			{ X = 18, Y = 3, Name = "rune", Value = 0 },
			{ X = 20, Y = 3, Name = "rune", Value = 0 },
			{ X = 10, Y = 5, Name = "rune", Value = 0 },
			{ X = 12, Y = 5, Name = "rune", Value = 24 },
			{ X = 14, Y = 5, Name = "rune", Value = 0 },
			{ X = 16, Y = 5, Name = "rune", Value = 0 },
			{ X = 18, Y = 5, Name = "rune", Value = 0 },
			{ X = 20, Y = 5, Name = "rune", Value = 0 },
			{ X = 10, Y = 7, Name = "rune", Value = 0 },
			{ X = 12, Y = 7, Name = "rune", Value = 0 },
			{ X = 14, Y = 7, Name = "rune", Value = 0 },
			{ X = 16, Y = 7, Name = "rune", Value = 0 },
			{ X = 18, Y = 7, Name = "rune", Value = 24 },
			{ X = 20, Y = 7, Name = "rune", Value = 0 },
			{ X = 10, Y = 9, Name = "rune", Value = 0 },
			{ X = 12, Y = 9, Name = "rune", Value = 0 },
			{ X = 14, Y = 9, Name = "rune", Value = 0 },
			{ X = 16, Y = 9, Name = "rune", Value = 0 },
			{ X = 18, Y = 9, Name = "rune", Value = 0 },
			{ X = 20, Y = 9, Name = "rune", Value = 0 },
		} },
		{ LayerID = 1, Tiles = {
			{ X = 12, Y = 5, Name = "rune", Value = 0 },
			{ X = 14, Y = 5, Name = "rune", Value = 0 },
			{ X = 16, Y = 5, Name = "rune", Value = 0 },
			{ X = 18, Y = 5, Name = "rune", Value = 0 },
			{ X = 12, Y = 7, Name = "rune", Value = 0 },
			{ X = 14, Y = 7, Name = "rune", Value = 0 },
			{ X = 16, Y = 7, Name = "rune", Value = 0 },
			{ X = 18, Y = 7, Name = "rune", Value = 0 },
		} },
		{ LayerID = 2, Tiles = {
			{ X = 14, Y = 6, Name = "rune", Value = 0 },
			{ X = 16, Y = 6, Name = "rune", Value = 0 },
		} },
	},
}
