-- The garden: its layers, bottom first. Written by tools/gen_rooms.
Layers =
{
	{ Name = "#garden_background", Image = "garden/background.jpg", X = 0, Y = 0, Width = 1024, Height = 768, LayerID = 100 },
	{ Name = "rm003_goblin_door", Image = "garden/goblin_door.png", X = 120, Y = 480, Width = 110, Height = 140, LayerID = 20 },
	{ Name = "rm003_butterflies", Image = "garden/butterflies.png", X = 840, Y = 470, Width = 150, Height = 130, LayerID = 12 },
	{ Name = "rm003_gate", Image = "garden/gate.png", X = 560, Y = 420, Width = 260, Height = 200, LayerID = 15 },
	{ Name = "rm003_path", Image = "garden/path.png", X = 640, Y = 400, Width = 120, Height = 160, LayerID = 25 },
	{ Name = "rm003_shell", Image = "garden/shell.png", X = 450, Y = 566, Width = 70, Height = 60, LayerID = 5 },
	{ Name = "rm003_feather", Image = "garden/feather.png", X = 900, Y = 556, Width = 80, Height = 80, LayerID = 5 },
	{ Name = "rm003_back", Image = "garden/back.png", X = 20, Y = 500, Width = 100, Height = 120, LayerID = 30 },
	{ Name = "rm003_mushrooms", Image = "garden/mushrooms.png", X = 250, Y = 560, Width = 140, Height = 90, LayerID = 10 },
	{ Name = "rm003_puzzle", Image = "garden/puzzle.png", X = 270, Y = 440, Width = 150, Height = 120, LayerID = 18 },
	{ Name = "rm003_puzzle_done", Image = "garden/puzzle_done.png", X = 270, Y = 440, Width = 150, Height = 120, LayerID = 18 },
	{ Name = "rm003_easel", Image = "garden/easel.png", X = 430, Y = 330, Width = 120, Height = 200, LayerID = 18 },
	{ Name = "$garden", Image = "", X = 0, Y = 0, Width = 1024, Height = 768, LayerID = 2 },
}
