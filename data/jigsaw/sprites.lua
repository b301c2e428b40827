-- The jigsaw minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "jigsaw_badge", ImageFile = "jigsaw/badge.png", SpriteC = 1 },
}
