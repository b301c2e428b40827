-- The bedroom: its layers, bottom first. Written by tools/gen_rooms.
Layers =
{
	{ Name = "#bedroom_background", Image = "bedroom/background.jpg", X = 0, Y = 0, Width = 1024, Height = 768, LayerID = 100 },
	{ Name = "rm001_chest", Image = "bedroom/chest.png", X = 548, Y = 445, Width = 190, Height = 150, LayerID = 20 },
	{ Name = "rm001_item_003", Image = "bedroom/key.png", X = 250, Y = 640, Width = 70, Height = 70, LayerID = 5 },
	{ Name = "rm001_lens_1", Image = "bedroom/lens_1.png", X = 140, Y = 560, Width = 48, Height = 48, LayerID = 6 },
	{ Name = "rm001_lens_2", Image = "bedroom/lens_2.png", X = 850, Y = 580, Width = 48, Height = 48, LayerID = 6 },
	{ Name = "rm001_lens_3", Image = "bedroom/lens_3.png", X = 470, Y = 300, Width = 40, Height = 40, LayerID = 6 },
	{ Name = "rm001_candle", Image = "bedroom/candle.png", X = 840, Y = 380, Width = 70, Height = 110, LayerID = 15 },
	{ Name = "rm001_fairy", Image = "bedroom/fairy.png", X = 700, Y = 240, Width = 110, Height = 110, LayerID = 10, BlendMode = "BlendMode.SCREEN" },
	{ Name = "rm001_door", Image = "bedroom/door.png", X = 900, Y = 250, Width = 124, Height = 280, LayerID = 30 },
	{ Name = "rm001_chest_open", Image = "bedroom/chest_open.png", X = 548, Y = 445, Width = 190, Height = 150, LayerID = 21 },
	{ Name = "rm001_key_hook", Image = "bedroom/key_hook.png", X = 490, Y = 386, Width = 24, Height = 44, LayerID = 35 },
	{ Name = "rm001_lamp", Image = "bedroom/lamp.png", X = 760, Y = 408, Width = 40, Height = 68, LayerID = 16 },
	{ Name = "rm001_shelf", Image = "bedroom/shelf.png", X = 47, Y = 288, Width = 110, Height = 76, LayerID = 35 },
	{ Name = "rm001_window", Image = "bedroom/window.png", X = 392, Y = 96, Width = 236, Height = 190, LayerID = 40 },
}
