-- The close-up cu001_item001: its layers, bottom first. Written by tools/gen_rooms.
Layers =
{
	{ Name = "#cu001_item001_inside", Image = "cu001_item001/inside.png", X = 262, Y = 159, Width = 500, Height = 400, LayerID = 100 },
	{ Name = "cu001_lantern", Image = "cu001_item001/lantern.png", X = 447, Y = 300, Width = 130, Height = 170, LayerID = 10 },
}
