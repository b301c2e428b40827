-- Ready-made drop effects the scene editor places: rain over a whole screen, a drip from a
-- roof edge and a slow trickle of sparks.
VFXDropCollection = {
	{
		VFXName = "Rain",
		DropSprite = "rain_drop",
		SplashSprite = "rain_splash",
		SplashPart = "effects/rain_splash.p2d",
		From = { 0.5, -0.05 },
		To = { 0.5, 0.8 },
		WiggleZone = { 0.55, 0.15 },
		Acceleration = 3.0,
		Frequency = 0.015,
	},
	{
		VFXName = "Drip",
		DropSprite = "rain_drop",
		SplashSprite = "rain_splash",
		From = { 0.5, 0.3 },
		To = { 0.5, 0.7 },
		Acceleration = 2.0,
		Frequency = 0.8,
		RandomDelay = 1.5,
	},
	{
		VFXName = "Sparks",
		DropPart = "effects/fireflies.p2d",
		From = { 0.5, 0.2 },
		To = { 0.5, 0.6 },
		WiggleZone = { 0.05, 0 },
		Acceleration = 0.4,
		Frequency = 0.5,
	},
}
