-- The tripeaks tables: each names its card layout, the table played when it is cleared, its
-- number of waste piles (Decks, 1 or 2) and the suit of its cards (moon, number or stars).
TRIPEAKS_DATA = {
	{ Name = "tp_cellar", Layout = "levels/tripeaks_01.lua", NextLevel = "tp_cellar_2", Decks = 1, Suit = "moon" },
	{ Name = "tp_cellar_2", Layout = "levels/tripeaks_02.lua", NextLevel = "", Decks = 2, Suit = "stars" },
	-- The number cards on the first layout, for the replay list.
	{ Name = "tp_numbers", Layout = "levels/tripeaks_01.lua", Decks = 2, Suit = "number" },
}
