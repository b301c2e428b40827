-- Scene of intro page 2: one painted picture.
BGScene = {
	Info = {
		BackgroundImg = "story/intro_2.jpg",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
