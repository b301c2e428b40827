-- Background scene of the garden scene demo (F10 on the main menu): clouds drifting over the
-- night sky of its own garden picture, the two lanterns by the path glowing, and rain splashing
-- on the lawn.
BGScene = {
	Info = {
		BackgroundImg = "backgrounds/garden.png",
	},
	-- The picture is 1024 x 1024 pixels: the scene could scroll down a third of a screen, and
	-- the lawn goes on there.
	Background = {
		{ Type = "pandecal", SpriteImg = "decals/cloud.png", Pos = { 0.08, 0.05 }, Size = { 0.25, 0.1667 }, Dir = { 0.018, 0 }, Sort = -3, Alpha = 0.9 },
		{ Type = "pandecal", SpriteImg = "decals/cloud.png", Pos = { 0.5, 0.14 }, Size = { 0.31, 0.2 }, Dir = { 0.012, 0 }, Sort = -3, Alpha = 0.7 },
		{ Type = "pandecal", SpriteImg = "decals/cloud.png", Pos = { 0.84, 0.02 }, Size = { 0.2, 0.1333 }, Dir = { 0.025, 0 }, Sort = -2, Alpha = 0.8 },
		{ Type = "glowdecal", SpriteImg = "decals/lantern_glow.png", Pos = { 0.2305, 0.4766 }, Size = { 0.125, 0.1667 }, Sort = -1 },
		{ Type = "glowdecal", SpriteImg = "decals/lantern_glow.png", Pos = { 0.6445, 0.4766 }, Size = { 0.125, 0.1667 }, Sort = -1 },
		{
			Type = "VFXDrop",
			Pos = { 0, 0 },
			Size = { 1, 1 },
			Sort = 1,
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
	},
}
