-- Scene of final page 3: one painted picture (dawn over the cliff).
BGScene = {
	Info = {
		BackgroundImg = "story/final_3.jpg",
		Min = { 0, 0 },
		Max = { 1, 1 },
	},
	Background = {},
	Paths = {},
}
