-- Background scene of the game screen: empty (the room draws itself).
BGScene = {
	Info = {
		BackgroundImg = "",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
