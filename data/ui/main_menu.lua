-- Background scene of the main menu: empty (the panel draws its own picture).
BGScene = {
	Info = {
		BackgroundImg = "",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
