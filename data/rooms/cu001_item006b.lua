-- The close-up cu001_item006b: its layers, bottom first. Written by tools/gen_rooms.
Layers =
{
	{ Name = "#cu001_item006b_view", Image = "cu001_item006b/view.png", X = 262, Y = 159, Width = 500, Height = 400, LayerID = 100 },
	{ Name = "cu001_tower", Image = "cu001_item006b/tower.png", X = 602, Y = 230, Width = 90, Height = 200, LayerID = 10 },
}
