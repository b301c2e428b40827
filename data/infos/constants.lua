-- Named tuning values read by the game code ("Data" is a number; the code holds the defaults).
Constants = {
	-- The sequence games: cooking, harp and the music box.
	{ Name = "COOKING_MAX_ROUNDS", Data = 5 },
	{ Name = "COOKING_PREVIEWTIME", Data = 1.0 },
	{ Name = "COOKING_WRONG_ANSWER_DELAY", Data = 2.0 },
	{ Name = "COOKING_CORRECT_ANSWER_DELAY", Data = 2.0 },
	{ Name = "HARP_MAX_ROUNDS", Data = 5 },
	{ Name = "HARP_START_COUNT", Data = 1 },
	{ Name = "HARP_PREVIEWTIME", Data = 1.0 },
	{ Name = "BALLERINA_MAX_ROUNDS", Data = 1 },
	{ Name = "BALLERINA_START_COUNT", Data = 5 },
	-- The counting games: chimes, goblin doors and mushrooms.
	{ Name = "COUNT_CHIMES_MAX_ROUNDS", Data = 3 },
	{ Name = "COUNT_CHIMES_STARTING_NUMBER", Data = 3 },
	{ Name = "COUNT_CHIMES_PREVIEWTIME", Data = 1.0 },
	{ Name = "COUNT_CHIMES_WRONG_ANSWER_DELAY", Data = 1.0 },
	{ Name = "COUNT_CHIMES_CORRECT_ANSWER_DELAY", Data = 1.0 },
	{ Name = "COUNT_CHIMES_START_DELAY", Data = 1.0 },
	{ Name = "COUNT_GOBLIN_MAX_ROUNDS", Data = 8 },
	{ Name = "COUNT_GOBLIN_STARTING_DOORS", Data = 1 },
	{ Name = "COUNT_GOBLIN_PREVIEWTIME", Data = 2.0 },
	{ Name = "COUNT_GOBLIN_WRONG_ANSWER_DELAY", Data = 2.0 },
	{ Name = "COUNT_GOBLIN_CORRECT_ANSWER_DELAY", Data = 2.0 },
	{ Name = "COUNT_GOBLIN_START_DELAY", Data = 1.0 },
	{ Name = "GOBLIN_COUNT_SLIT_SPEED", Data = 1.0 },
	{ Name = "COUNT_MAX_ROUNDS", Data = 6 },
	{ Name = "COUNT_STARTING_MUSHROOMS", Data = 1 },
	{ Name = "COUNT_PREVIEWTIME", Data = 2.0 },
	{ Name = "COUNT_WRONG_ANSWER_DELAY", Data = 2.0 },
	{ Name = "COUNT_CORRECT_ANSWER_DELAY", Data = 2.0 },
	{ Name = "COUNT_MUSHROOM_SCALE_SPEED", Data = 1.0 },
	{ Name = "COUNT_MUSHROOM_POP_SIZE", Data = 1.3 },
	-- The pair-matching items: sideways wave frequency, wave and bob in 1/600 of the screen,
	-- speed range (the butterflies take theirs from BUTTERFLY_DATA).
	{ Name = "MatchItem_sineamp", Data = 0.7 },
	{ Name = "MatchItem_MaxSine", Data = 40 },
	{ Name = "MatchItem_BobHeight", Data = 10 },
	{ Name = "MatchItem_SPEED_MIN", Data = 0.1 },
	{ Name = "MatchItem_SPEED_MAX", Data = 0.1 },
	-- The playing world and the minigame frame.
	{ Name = "HINT_DISPLAY_TIME", Data = 20 },        -- seconds the fairy's hint circle stays
	{ Name = "CU_FADE_TIME", Data = 0.5 },            -- seconds a close-up's items fade in or out
	{ Name = "SKIP_BUTTON_DELAY", Data = 30 },        -- seconds before a minigame can be skipped
	{ Name = "COMBINATION_FADEIN_TIME", Data = 0.5 }, -- seconds a minigame panel fades in
	-- The in-game HUD: seconds an info bar text stays after the pointer left, its fade step
	-- per frame (on a 0..255 scale), and the seconds the fairy hint button takes to recharge.
	{ Name = "INFO_BAR_DISPLAY_TIME", Data = 1.0 },
	{ Name = "INFO_BAR_FADE_SPEED", Data = 1.0 },
	{ Name = "HINT_BUTTON_DELAY", Data = 30.0 },
}
