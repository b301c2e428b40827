-- Background scene of the screen-effects demo: empty (the state draws its own backdrop).
BGScene = {
	Info = {
		BackgroundImg = "",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
