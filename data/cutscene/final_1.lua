-- Scene of final page 1: one painted picture (the beacon burning over the sea).
BGScene = {
	Info = {
		BackgroundImg = "story/final_1.jpg",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
