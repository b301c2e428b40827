-- The ho_tower: its layers, bottom first. Written by tools/gen_rooms.
Layers =
{
	{ Name = "#ho_tower_background", Image = "ho_tower/background.jpg", X = 0, Y = 0, Width = 1024, Height = 768, LayerID = 100 },
	{ Name = "ho_lantern", Image = "ho_tower/lantern.png", X = 80, Y = 284, Width = 60, Height = 76, LayerID = 10 },
	{ Name = "ho_scroll", Image = "ho_tower/scroll.png", X = 196, Y = 330, Width = 90, Height = 30, LayerID = 10 },
	{ Name = "ho_bottle", Image = "ho_tower/bottle.png", X = 300, Y = 296, Width = 38, Height = 66, LayerID = 10 },
	{ Name = "ho_spoon", Image = "ho_tower/spoon.png", X = 700, Y = 340, Width = 78, Height = 22, LayerID = 10 },
	{ Name = "ho_bell", Image = "ho_tower/bell.png", X = 818, Y = 296, Width = 54, Height = 66, LayerID = 10 },
	{ Name = "ho_key", Image = "ho_tower/key.png", X = 892, Y = 330, Width = 80, Height = 32, LayerID = 10 },
	{ Name = "ho_feather", Image = "ho_tower/feather.png", X = 84, Y = 494, Width = 84, Height = 48, LayerID = 10 },
	{ Name = "ho_shell", Image = "ho_tower/shell.png", X = 228, Y = 500, Width = 60, Height = 42, LayerID = 10 },
	{ Name = "ho_candle", Image = "ho_tower/candle.png", X = 722, Y = 462, Width = 32, Height = 82, LayerID = 10 },
	{ Name = "ho_book", Image = "ho_tower/book.png", X = 826, Y = 508, Width = 80, Height = 34, LayerID = 10 },
	{ Name = "ho_cup", Image = "ho_tower/cup.png", X = 486, Y = 478, Width = 56, Height = 44, LayerID = 10 },
	{ Name = "ho_compass", Image = "ho_tower/compass.png", X = 296, Y = 600, Width = 56, Height = 60, LayerID = 10 },
}
