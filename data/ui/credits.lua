-- Background scene of the credits screen: empty (the panel draws its own picture).
BGScene = {
	Info = {
		BackgroundImg = "",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
