-- Sprites of the scene effects: the garden's rain drop and its splash; the lit fairy.
Sprites =
{
	{ Name = "rain_drop", ImageFile = "effects/rain_drop.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "rain_splash", ImageFile = "effects/rain_splash.png", SpriteC = 4, FrameTime = 20 },
	-- The fairy lit up, flying to the hint button when the first close-up is solved.
	{ Name = "ui_fairy_on", ImageFile = "effects/fairy_on.png", SpriteC = 1 },
}
