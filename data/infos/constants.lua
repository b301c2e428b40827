-- Named tuning numbers of the game, read once at start-up; a missing name takes the default
-- the code gives it.
Constants =
{
	{ Name = "HINT_DISPLAY_TIME", Data = 20 },        -- seconds the fairy's hint circle stays
	{ Name = "CU_FADE_TIME", Data = 0.5 },            -- seconds a close-up's items fade in or out
	{ Name = "SKIP_BUTTON_DELAY", Data = 30 },        -- seconds before a minigame can be skipped
	{ Name = "COMBINATION_FADEIN_TIME", Data = 0.5 }, -- seconds a minigame panel fades in
}
