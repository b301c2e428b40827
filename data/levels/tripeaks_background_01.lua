-- The tripeaks table every level is laid out on: the grid of half-card cells (twelve rows: the
-- waste piles lie in the last but one, above the HUD's info bar), the felt table and leaves and
-- motes of light drifting over it (the leaves above the motes).
TableTop = {
	Width = 26,
	Height = 12,
	Background = "backgrounds/tripeaks_board.png",
}

Transient = {
	{ Image = "decals/mote.png", Pos = { 0.15, 0.2 }, Dir = { 0.01, -0.015 }, Layer = 0 },
	{ Image = "decals/mote.png", Pos = { 0.7, 0.6 }, Dir = { -0.012, -0.01 }, Layer = 0 },
	{ Image = "decals/mote.png", Pos = { 0.45, 0.85 }, Dir = { 0.008, -0.02 }, Layer = 0 },
	{ Image = "decals/leaf.png", Pos = { 0.1, 0.1 }, Dir = { 0.03, 0.02 }, Layer = 1 },
	{ Image = "decals/leaf.png", Pos = { 0.85, 0.7 }, Dir = { 0.035, 0.01 }, Layer = 1 },
}
