-- The count minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "count_badge", ImageFile = "count/badge.png", SpriteC = 1 },
}
