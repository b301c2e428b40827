-- The garden room's storm (the room's layer "$garden", drawn over its other layers): the moon
-- and clouds drifting over the night sky, lightning over the sea (a near bolt every four seconds
-- and a far flash out in the clouds, animated decals), the goblin door and the mushroom ring
-- glowing, rain splashing on the lawn (above the HUD's info bar) and fireflies over it. No
-- picture of its own: the room's background shows through.
BGScene = {
	Info = {
		BackgroundImg = "",
	},
	Background = {
		{ Type = "decal", SpriteImg = "rooms/garden/moon.png", Pos = { 0.09, 0.01 }, Size = { 0.125, 0.1667 }, Sort = -5 },
		{ Type = "decal", SpriteImg = "garden_lightning_near", Pos = { 0.23, 0.08 }, Size = { 0.125, 0.4167 }, Sort = -4, Additive = 1 },
		{ Type = "decal", SpriteImg = "garden_lightning_far", Pos = { 0.58, 0.2 }, Size = { 0.0625, 0.3 }, Sort = -4, Additive = 1 },
		{ Type = "pandecal", SpriteImg = "decals/cloud.png", Pos = { 0.05, 0.0 }, Size = { 0.25, 0.11 }, Dir = { 0.018, 0 }, Sort = -3, Alpha = 0.85 },
		{ Type = "pandecal", SpriteImg = "decals/cloud.png", Pos = { 0.45, 0.05 }, Size = { 0.3, 0.09 }, Dir = { 0.012, 0 }, Sort = -3, Alpha = 0.7 },
		{ Type = "pandecal", SpriteImg = "decals/cloud.png", Pos = { 0.8, -0.02 }, Size = { 0.2, 0.1 }, Dir = { 0.025, 0 }, Sort = -2, Alpha = 0.8 },
		{ Type = "glowdecal", SpriteImg = "decals/lantern_glow.png", Pos = { 0.1172, 0.7266 }, Size = { 0.1074, 0.1432 }, Sort = -1 },
		{ Type = "glowdecal", SpriteImg = "rooms/garden/glow_green.png", Pos = { 0.2246, 0.7331 }, Size = { 0.1758, 0.1563 }, Sort = -1 },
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
			To = { 0.5, 0.715 },
			WiggleZone = { 0.55, 0.085 },
			Acceleration = 3.0,
			Frequency = 0.015,
		},
		{ Type = "partsys", PartSys = "effects/garden_fireflies.p2d", Pos = { 0.03, 0.62 }, Size = { 0.94, 0.28 }, Sort = 2 },
	},
}
