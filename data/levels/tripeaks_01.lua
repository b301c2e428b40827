-- Tripeaks, first table: three peaks of 28 cards. Each row lies half a card lower than the one
-- before and one layer higher, so every card is covered by the two cards below it.
TableTop = {
	Width = 26,
	Height = 12,
	Layers = {
		{ LayerID = 0, Tiles = {
			{ X = 6, Y = 0, Name = "card", Value = 0 },
			{ X = 12, Y = 0, Name = "card", Value = 0 },
			{ X = 18, Y = 0, Name = "card", Value = 0 },
		} },
		{ LayerID = 1, Tiles = {
			{ X = 5, Y = 1, Name = "card", Value = 0 },
			{ X = 7, Y = 1, Name = "card", Value = 0 },
			{ X = 11, Y = 1, Name = "card", Value = 0 },
			{ X = 13, Y = 1, Name = "card", Value = 0 },
			{ X = 17, Y = 1, Name = "card", Value = 0 },
			{ X = 19, Y = 1, Name = "card", Value = 0 },
		} },
		{ LayerID = 2, Tiles = {
			{ X = 4, Y = 2, Name = "card", Value = 0 },
			{ X = 6, Y = 2, Name = "card", Value = 0 },
			{ X = 8, Y = 2, Name = "card", Value = 0 },
			{ X = 10, Y = 2, Name = "card", Value = 0 },
			{ X = 12, Y = 2, Name = "card", Value = 0 },
			{ X = 14, Y = 2, Name = "card", Value = 0 },
			{ X = 16, Y = 2, Name = "card", Value = 0 },
			{ X = 18, Y = 2, Name = "card", Value = 0 },
			{ X = 20, Y = 2, Name = "card", Value = 0 },
		} },
		{ LayerID = 3, Tiles = {
			{ X = 3, Y = 3, Name = "card", Value = 0 },
			{ X = 5, Y = 3, Name = "card", Value = 0 },
			{ X = 7, Y = 3, Name = "card", Value = 0 },
			{ X = 9, Y = 3, Name = "card", Value = 0 },
			{ X = 11, Y = 3, Name = "card", Value = 0 },
			{ X = 13, Y = 3, Name = "card", Value = 0 },
			{ X = 15, Y = 3, Name = "card", Value = 0 },
			{ X = 17, Y = 3, Name = "card", Value = 0 },
			{ X = 19, Y = 3, Name = "card", Value = 0 },
			{ X = 21, Y = 3, Name = "card", Value = 0 },
		} },
	},
}
