-- Background scene of the story screen: empty (the picture story draws the pages).
BGScene = {
	Info = {
		BackgroundImg = "",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
