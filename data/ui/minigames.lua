-- Background scene of the minigame replay screen: the menu's night sky behind the list.
BGScene = {
	Info = {
		BackgroundImg = "ui_img/menu_scene.png",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
