-- The attic of the tower, played as a hidden-object room: its layers, bottom first.
-- Written by tools/gen_combination_pictures.cpp.
Layers =
{
	{ Name = "#ho_tower_background", Image = "ho_tower/background.jpg", X = 0, Y = 0, Width = 1024, Height = 768, LayerID = 100 },
	{ Name = "ho_lantern", Image = "ho_tower/lantern.png", X = 80, Y = 290, Width = 56, Height = 70, LayerID = 10 },
	{ Name = "ho_scroll", Image = "ho_tower/scroll.png", X = 200, Y = 330, Width = 80, Height = 30, LayerID = 10 },
	{ Name = "ho_bottle", Image = "ho_tower/bottle.png", X = 300, Y = 300, Width = 36, Height = 60, LayerID = 10 },
	{ Name = "ho_spoon", Image = "ho_tower/spoon.png", X = 700, Y = 335, Width = 70, Height = 24, LayerID = 10 },
	{ Name = "ho_bell", Image = "ho_tower/bell.png", X = 820, Y = 300, Width = 50, Height = 60, LayerID = 10 },
	{ Name = "ho_key", Image = "ho_tower/key.png", X = 900, Y = 340, Width = 60, Height = 22, LayerID = 10 },
	{ Name = "ho_feather", Image = "ho_tower/feather.png", X = 90, Y = 500, Width = 70, Height = 40, LayerID = 10 },
	{ Name = "ho_shell", Image = "ho_tower/shell.png", X = 230, Y = 505, Width = 50, Height = 36, LayerID = 10 },
	{ Name = "ho_candle", Image = "ho_tower/candle.png", X = 720, Y = 470, Width = 30, Height = 70, LayerID = 10 },
	{ Name = "ho_book", Image = "ho_tower/book.png", X = 830, Y = 505, Width = 70, Height = 36, LayerID = 10 },
	{ Name = "ho_cup", Image = "ho_tower/cup.png", X = 470, Y = 480, Width = 50, Height = 40, LayerID = 10 },
	{ Name = "ho_compass", Image = "ho_tower/compass.png", X = 300, Y = 600, Width = 54, Height = 54, LayerID = 10 },
}
