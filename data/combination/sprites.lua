-- The combination minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "combination_badge", ImageFile = "combination/badge.png", SpriteC = 1 },
}
