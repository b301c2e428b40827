-- Animated sprites of the scene effects: the garden's rain drop and its splash.
Sprites =
{
	{ Name = "rain_drop", ImageFile = "effects/rain_drop.png", SpriteC = 4, FrameTime = 12 },
	{ Name = "rain_splash", ImageFile = "effects/rain_splash.png", SpriteC = 4, FrameTime = 20 },
	{ Name = "ps_harbour", ImageFile = "pictureswap/ps_harbour.jpg", SpriteC = 1 },
	{ Name = "ps_garden", ImageFile = "pictureswap/ps_garden.jpg", SpriteC = 1 },
}
