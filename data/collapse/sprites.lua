-- The collapse minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "collapse_badge", ImageFile = "collapse/badge.png", SpriteC = 1 },
}
