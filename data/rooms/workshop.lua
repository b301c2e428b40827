-- The workshop: its layers, bottom first. Written by tools/gen_rooms.
Layers =
{
	{ Name = "#workshop_background", Image = "workshop/background.jpg", X = 0, Y = 0, Width = 1024, Height = 768, LayerID = 100 },
	{ Name = "rm002_stove", Image = "workshop/stove.png", X = 90, Y = 360, Width = 200, Height = 240, LayerID = 20 },
	{ Name = "rm002_clock", Image = "workshop/clock.png", X = 800, Y = 190, Width = 120, Height = 320, LayerID = 20 },
	{ Name = "rm002_mosaic", Image = "workshop/mosaic.png", X = 470, Y = 120, Width = 180, Height = 180, LayerID = 25 },
	{ Name = "rm002_mosaic_done", Image = "workshop/mosaic_done.png", X = 470, Y = 120, Width = 180, Height = 180, LayerID = 25 },
	{ Name = "rm002_switches", Image = "workshop/switches.png", X = 680, Y = 150, Width = 100, Height = 130, LayerID = 25 },
	{ Name = "rm002_switches_done", Image = "workshop/switches_done.png", X = 680, Y = 150, Width = 100, Height = 130, LayerID = 25 },
	{ Name = "rm002_gear", Image = "workshop/gear.png", X = 430, Y = 380, Width = 64, Height = 64, LayerID = 5 },
	{ Name = "rm002_cog", Image = "workshop/cog.png", X = 240, Y = 204, Width = 40, Height = 40, LayerID = 5 },
	{ Name = "rm002_oilcan", Image = "workshop/oilcan.png", X = 640, Y = 360, Width = 80, Height = 80, LayerID = 5 },
	{ Name = "rm002_door_left", Image = "workshop/door_left.png", X = 0, Y = 250, Width = 80, Height = 280, LayerID = 30 },
	{ Name = "rm002_door_right", Image = "workshop/door_right.png", X = 944, Y = 250, Width = 80, Height = 280, LayerID = 30 },
	{ Name = "rm002_hatch", Image = "workshop/hatch.png", X = 420, Y = 540, Width = 180, Height = 90, LayerID = 30 },
	{ Name = "rm002_clockwork", Image = "workshop/clockwork.png", X = 520, Y = 340, Width = 100, Height = 92, LayerID = 8 },
	{ Name = "rm002_fairy", Image = "workshop/fairy.png", X = 330, Y = 190, Width = 110, Height = 110, LayerID = 10, BlendMode = "BlendMode.SCREEN" },
}
