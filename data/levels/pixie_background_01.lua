-- The background of the chained collapse levels: the cellar wall, its lanterns and the
-- drifting dust; the blocks come from each level's own file.
Blocks = {
}

Decorations = {
	{ Image = "minigames/dwarven/lantern.png", X = 1, Y = 1, OffsetX = 0, OffsetY = 0, Layer = 4, Rotation = 0 },
	{ Image = "minigames/dwarven/lantern.png", X = 21, Y = 1, OffsetX = 0, OffsetY = 0, Layer = 4, Rotation = 0 },
}

Transient = {
	{ Image = "minigames/dwarven/dust.png", Pos = { 0.15, 0.25 }, Dir = { 0.01, 0.003 }, Layer = 0 },
	{ Image = "minigames/dwarven/dust.png", Pos = { 0.7, 0.7 }, Dir = { -0.01, -0.004 }, Layer = 0 },
}

Info = {
	Background = "minigames/dwarven/cellar.jpg",
	Effect = "none",
}
