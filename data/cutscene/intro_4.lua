-- Scene of intro page 4: one painted picture.
BGScene = {
	Info = {
		BackgroundImg = "story/intro_4.jpg",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
