-- Sprites of the loading screen, available before anything else is loaded.
Sprites =
{
	{ Name = "loading_backdrop", ImageFile = "ui_img/menu_bg.png", SpriteC = 1 },
	{ Name = "loading_bar_empty", ImageFile = "ui_img/bar_empty.png", SpriteC = 1 },
	{ Name = "loading_bar_full", ImageFile = "ui_img/bar_full.png", SpriteC = 1 },
}
