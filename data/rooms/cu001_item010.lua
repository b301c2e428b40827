-- The close-up cu001_item010: its layers, bottom first. Written by tools/gen_rooms.
Layers =
{
	{ Name = "#cu001_item010_inside", Image = "cu001_item010/inside.png", X = 262, Y = 159, Width = 500, Height = 400, LayerID = 100 },
	{ Name = "cu001_frame", Image = "cu001_item010/frame.png", X = 442, Y = 300, Width = 140, Height = 170, LayerID = 10 },
}
