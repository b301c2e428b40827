-- Tripeaks, second table: two towers of 30 cards; the middle row lies face down until the
-- cards below it are gone.
TableTop = {
	Width = 26,
	Height = 12,
	Layers = {
		{ LayerID = 0, Tiles = {
			{ X = 7, Y = 0, Name = "card", Value = 0 },
			{ X = 17, Y = 0, Name = "card", Value = 0 },
		} },
		{ LayerID = 1, Tiles = {
			{ X = 6, Y = 1, Name = "card", Value = 0 },
			{ X = 8, Y = 1, Name = "card", Value = 0 },
			{ X = 16, Y = 1, Name = "card", Value = 0 },
			{ X = 18, Y = 1, Name = "card", Value = 0 },
		} },
		{ LayerID = 2, Tiles = {
			{ X = 5, Y = 2, Name = "card_unturn", Value = 0 },
			{ X = 7, Y = 2, Name = "card_unturn", Value = 0 },
			{ X = 9, Y = 2, Name = "card_unturn", Value = 0 },
			{ X = 15, Y = 2, Name = "card_unturn", Value = 0 },
			{ X = 17, Y = 2, Name = "card_unturn", Value = 0 },
			{ X = 19, Y = 2, Name = "card_unturn", Value = 0 },
		} },
		{ LayerID = 3, Tiles = {
			{ X = 4, Y = 3, Name = "card", Value = 0 },
			{ X = 6, Y = 3, Name = "card", Value = 0 },
			{ X = 8, Y = 3, Name = "card", Value = 0 },
			{ X = 10, Y = 3, Name = "card", Value = 0 },
			{ X = 14, Y = 3, Name = "card", Value = 0 },
			{ X = 16, Y = 3, Name = "card", Value = 0 },
			{ X = 18, Y = 3, Name = "card", Value = 0 },
			{ X = 20, Y = 3, Name = "card", Value = 0 },
		} },
		{ LayerID = 4, Tiles = {
			{ X = 3, Y = 4, Name = "card", Value = 0 },
			{ X = 5, Y = 4, Name = "card", Value = 0 },
			{ X = 7, Y = 4, Name = "card", Value = 0 },
			{ X = 9, Y = 4, Name = "card", Value = 0 },
			{ X = 11, Y = 4, Name = "card", Value = 0 },
			{ X = 13, Y = 4, Name = "card", Value = 0 },
			{ X = 15, Y = 4, Name = "card", Value = 0 },
			{ X = 17, Y = 4, Name = "card", Value = 0 },
			{ X = 19, Y = 4, Name = "card", Value = 0 },
			{ X = 21, Y = 4, Name = "card", Value = 0 },
		} },
	},
}
