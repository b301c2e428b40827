-- Scene of final page 2: one painted picture (the keeper's note under the lamp).
BGScene = {
	Info = {
		BackgroundImg = "story/final_2.jpg",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
