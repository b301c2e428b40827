-- Named tuning values read by the game code ("Data" is a number; the code holds the defaults).
Constants = {
	-- The pair-matching items: sideways wave frequency, wave and bob in 1/600 of the screen,
	-- speed range (the butterflies take theirs from BUTTERFLY_DATA).
	{ Name = "MatchItem_sineamp", Data = 0.7 },
	{ Name = "MatchItem_MaxSine", Data = 40 },
	{ Name = "MatchItem_BobHeight", Data = 10 },
	{ Name = "MatchItem_SPEED_MIN", Data = 0.1 },
	{ Name = "MatchItem_SPEED_MAX", Data = 0.1 },
}
