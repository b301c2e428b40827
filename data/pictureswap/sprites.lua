-- The pictureswap minigames' pictures by name (drawn by tools/gen_menu_pictures.cpp).
Sprites =
{
	{ Name = "pictureswap_badge", ImageFile = "pictureswap/badge.png", SpriteC = 1 },
}
