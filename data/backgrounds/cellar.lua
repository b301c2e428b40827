-- Background scene of the cellar: the keeper's cat asleep on the flagstones, flicking its tail.
BGScene = {
	Info = {
		BackgroundImg = "",
	},
	Background = {
		{
			Type = "biped",
			Biped = "bganim/cat_tail.sbp",
			Pos = { 0.6, 0.78 },
			Sort = 1,
		},
	},
}
