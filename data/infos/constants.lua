-- Tuning constants the game reads by name (script::GetConstant); a missing name takes the
-- game's default.
Constants =
{
	-- The in-game HUD: seconds an info bar text stays after the pointer left, its fade step
	-- per frame (on a 0..255 scale), and the seconds the fairy hint button takes to recharge.
	{ Name = "INFO_BAR_DISPLAY_TIME", Data = 1.0 },
	{ Name = "INFO_BAR_FADE_SPEED", Data = 1.0 },
	{ Name = "HINT_BUTTON_DELAY", Data = 30.0 },
	-- Seconds the fairy's hint circle stays on the hinted item.
	{ Name = "HINT_DISPLAY_TIME", Data = 20.0 },
}
