-- The close-up cu001_item006: its layers, bottom first. Written by tools/gen_rooms.
Layers =
{
	{ Name = "#cu001_item006_shelf", Image = "cu001_item006/shelf.png", X = 262, Y = 159, Width = 500, Height = 400, LayerID = 100 },
	{ Name = "cu001_notes", Image = "cu001_item006/notes.png", X = 532, Y = 300, Width = 150, Height = 110, LayerID = 10 },
}
