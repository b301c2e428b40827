-- Scene of intro page 3: one painted picture.
BGScene = {
	Info = {
		BackgroundImg = "story/intro_3.jpg",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
