-- Minigame numbers: a minigame records being started and completed in the profile under
-- Number + 100. The demo holds no minigames yet.
MINIGAME_DATA = {
	-- The pair-matching minigames: the butterflies of the garden, the counterfeit coins of the cellar.
	{ Name = "BUTTERFLY1", Number = 61 },
	{ Name = "cf001a", Number = 63 },
}
