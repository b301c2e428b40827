-- The cellar: its layers, bottom first. Written by tools/gen_rooms.
Layers =
{
	{ Name = "#cellar_background", Image = "cellar/background.jpg", X = 0, Y = 0, Width = 1024, Height = 768, LayerID = 100 },
	{ Name = "rm004_well", Image = "cellar/well.png", X = 400, Y = 330, Width = 240, Height = 260, LayerID = 20 },
	{ Name = "rm004_cat", Image = "cellar/cat.png", X = 720, Y = 515, Width = 200, Height = 120, LayerID = 15 },
	{ Name = "rm004_bottle", Image = "cellar/bottle.png", X = 170, Y = 520, Width = 60, Height = 110, LayerID = 5 },
	{ Name = "rm004_coin", Image = "cellar/coin.png", X = 660, Y = 590, Width = 44, Height = 44, LayerID = 5 },
	{ Name = "rm004_coin_box", Image = "cellar/coin_box.png", X = 760, Y = 390, Width = 140, Height = 110, LayerID = 12 },
	{ Name = "rm004_stairs", Image = "cellar/stairs.png", X = 30, Y = 380, Width = 200, Height = 200, LayerID = 30 },
	{ Name = "rm004_cards", Image = "cellar/cards.png", X = 240, Y = 578, Width = 150, Height = 110, LayerID = 12 },
	{ Name = "rm004_runes", Image = "cellar/runes.png", X = 640, Y = 150, Width = 140, Height = 130, LayerID = 22 },
	{ Name = "rm004_flasks", Image = "cellar/flasks.png", X = 260, Y = 170, Width = 130, Height = 150, LayerID = 22 },
	{ Name = "$cellar", Image = "", X = 0, Y = 0, Width = 1024, Height = 768, LayerID = 14 },
}
