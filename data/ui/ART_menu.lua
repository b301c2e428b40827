-- Background scene of the main menu: the night sky over the hills, a lantern swinging by the
-- right edge (clear of the buttons, beside the rune stones' page, and far enough from the edge
-- that it swings whole inside the picture) and a cat asleep on the hill below the buttons.
BGScene = {
	Info = {
		BackgroundImg = "ui_img/menu_scene.png",
	},
	Background = {
		{
			Type = "biped",
			Biped = "bganim/lantern_swing.sbp",
			Pos = { 0.895, -0.270834 },
			Sort = -1,
		},
		{
			Type = "biped",
			Biped = "bganim/cat_sleep.sbp",
			Pos = { 0.40, 0.87 },
			Sort = -1,
		},
	},
}
