-- The cellar room's scene (the room's layer "$cellar", over the cat's cushion): the keeper's cat
-- asleep on the cushion, flicking its tail, and water dripping from the vault beside her.
BGScene = {
	Info = {
		BackgroundImg = "",
	},
	Background = {
		{
			Type = "biped",
			Biped = "bganim/cat_tail.sbp",
			Pos = { 0.7061, 0.7604 },
			Sort = 1,
		},
		{
			Type = "VFXDrop",
			Pos = { 0, 0 },
			Size = { 1, 1 },
			Sort = 2,
			VFXName = "Drip",
			DropSprite = "rain_drop",
			SplashSprite = "rain_splash",
			From = { 0.645, 0.0 },
			To = { 0.645, 0.76 },
			Acceleration = 2.0,
			Frequency = 1.2,
			RandomDelay = 1.5,
		},
	},
}
