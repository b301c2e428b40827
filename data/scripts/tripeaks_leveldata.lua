-- Tripeaks level settings, chosen by number (SetLevel(n) selects entry n). Decks sets how evenly
-- the card values are dealt: within every eight cards no value comes more than Decks times.
TRIPEAKS_LEVELDATA = {
	{ Name = "easy", DeckImage = "tp015a_back_001", Layout = "levels/tripeaks_01.lua", Decks = 1,
		Special_Wild = 0, Special_Redeal = 0, Special_Reshuffle = 0, Reshuffle_Count = 2 },
	{ Name = "loose", DeckImage = "tp015a_back_001", Layout = "levels/tripeaks_02.lua", Decks = 2,
		Special_Wild = 0, Special_Redeal = 0, Special_Reshuffle = 0, Reshuffle_Count = 2 },
}
