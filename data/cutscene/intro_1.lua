-- Scene of intro page 1: one painted picture.
BGScene = {
	Info = {
		BackgroundImg = "story/intro_1.jpg",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
