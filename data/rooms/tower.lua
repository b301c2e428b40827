-- The tower: its layers, bottom first. Written by tools/gen_rooms.
Layers =
{
	{ Name = "#tower_background", Image = "tower/background.jpg", X = 0, Y = 0, Width = 1024, Height = 768, LayerID = 100 },
	{ Name = "rm005_beacon", Image = "tower/beacon.png", X = 420, Y = 300, Width = 190, Height = 260, LayerID = 20 },
	{ Name = "rm005_beacon_lit", Image = "tower/beacon_lit.png", X = 420, Y = 300, Width = 190, Height = 260, LayerID = 20 },
	{ Name = "rm005_harp", Image = "tower/harp.png", X = 120, Y = 320, Width = 160, Height = 240, LayerID = 15 },
	{ Name = "rm005_musicbox", Image = "tower/musicbox.png", X = 760, Y = 440, Width = 150, Height = 120, LayerID = 15 },
	{ Name = "rm005_bell", Image = "tower/bell.png", X = 660, Y = 540, Width = 70, Height = 80, LayerID = 5 },
	{ Name = "rm005_stairs", Image = "tower/stairs.png", X = 864, Y = 470, Width = 160, Height = 160, LayerID = 30 },
	{ Name = "rm005_attic", Image = "tower/attic.png", X = 790, Y = 20, Width = 140, Height = 380, LayerID = 25 },
}
