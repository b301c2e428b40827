-- The rune mahjong table every board is laid out on: the grid of half-stone cells, the stone
-- slab with a lantern's glow in one corner under the stones, and slow motes of light.
TableTop = {
	Width = 35,
	Height = 16,
	Background = "backgrounds/runejong_board.png",
	Decos = {
		{ Pos = { 0.02, 0.7 }, Image = "decals/lantern_glow.png", Layer = 2, Rotation = 0 },
	},
}

Transient = {
	{ Image = "decals/mote.png", Pos = { 0.2, 0.8 }, Dir = { 0.006, -0.012 }, Layer = 0 },
	{ Image = "decals/mote.png", Pos = { 0.6, 0.3 }, Dir = { -0.008, -0.006 }, Layer = 0 },
	{ Image = "decals/mote.png", Pos = { 0.85, 0.9 }, Dir = { -0.004, -0.015 }, Layer = 0 },
}
