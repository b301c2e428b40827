-- Background scene of the main menu: the night sky over the hills, a lantern swinging behind
-- the Play button and a cat asleep on the Quit button, in front of the panel.
BGScene = {
	Info = {
		BackgroundImg = "ui_img/menu_scene.png",
	},
	Background = {
		{
			Type = "biped",
			Biped = "bganim/lantern_swing.sbp",
			Pos = { 0.58422, -0.270834 },
			Sort = -1,
		},
		{
			Type = "biped",
			Biped = "bganim/cat_sleep.sbp",
			Pos = { 0.52776, 0.608082 },
			Sort = 1,
		},
	},
}
